// FileSource on Windows: CreateFileW, ReadFile, names in UTF-16.

#include <algorithm>
#include <string>
#include <vector>

#include "base/exception.h"
#include "base/windows_api.h"
#include "base/windows_text.h"
#include "graphics/errors.h"
#include "graphics/file_source.h"

namespace graphics {

namespace {

// Why a file that opened is still no picture file, or an empty text for a regular file.
// The system's error texts have no words for these, so they are said as on POSIX systems.
// A directory never gets this far: it can't be opened as a file.
std::string NotRegularReason(HANDLE handle) {
  SetLastError(NO_ERROR);
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      break;
    case FILE_TYPE_CHAR:
      return "Is a device, not a regular file";
    case FILE_TYPE_PIPE:
      return "Is a named pipe, not a regular file";
    default:
      if (GetLastError() != NO_ERROR) return FileSource::SystemErrorText(GetLastError());
      return "Is not a regular file";
  }
  return {};
}

}  // namespace

std::string FileSource::AbsolutePath(const std::string& filename) {
  const std::wstring name = base::WideFromUtf8(filename);
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetFullPathNameW(name.c_str(), static_cast<DWORD>(path.size()), path.data(), nullptr);
    // A name the system can't make absolute (an empty one) is shown as given: the message
    // still says which file was meant.
    if (length == 0) return filename;
    if (length < path.size()) return base::Utf8FromWide(std::wstring_view(path.data(), length));
    path.resize(length);  // the size needed, with the terminating null
  }
}

std::string FileSource::SystemErrorText(SystemError error) { return base::SystemErrorText(error); }

FileSource::FileSource(const std::string& filename) : filename_(filename) {
  // While the file is open others may read it, but not write it: the open fails with the
  // system's sharing violation when another program holds it open for writing (or without
  // letting others read it), and nobody can start writing it while it is read. A directory
  // fails to open with the system's own words ("Access is denied", in the user's
  // language). Opening a device or a pipe doesn't wait, and only a regular file is read:
  // a console (CON), NUL or a pipe is refused here, which is clearer than whatever
  // reading it would do.
  HANDLE handle = CreateFileW(base::WideFromUtf8(filename).c_str(), GENERIC_READ, FILE_SHARE_READ,
                              nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  std::string reason;
  if (handle == INVALID_HANDLE_VALUE) {
    reason = SystemErrorText(GetLastError());
  } else {
    reason = NotRegularReason(handle);
    if (reason.empty()) {
      handle_ = handle;
      LARGE_INTEGER size{};
      if (GetFileSizeEx(handle, &size) && size.QuadPart > 0) {
        size_ = static_cast<std::uint64_t>(size.QuadPart);
      }
    } else {
      CloseHandle(handle);
    }
  }
  if (!reason.empty()) {
    throw base::EFOpenError("Cannot open file \"" + AbsolutePath(filename) + "\". " + reason);
  }
}

FileSource::~FileSource() {
  if (handle_ != nullptr) CloseHandle(handle_);
}

std::size_t FileSource::ReadSystem(std::uint8_t* into, std::size_t size) {
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(handle_, into, wanted, &got, nullptr)) {
    const DWORD error = GetLastError();
    // The end of the file, should the system say so as a failure.
    if (error != ERROR_HANDLE_EOF) {
      throw base::EReadError("Cannot read file \"" + AbsolutePath(filename_) + "\". " +
                             SystemErrorText(error));
    }
    got = 0;
  }
  read_ += got;
  return got;
}

}  // namespace graphics
