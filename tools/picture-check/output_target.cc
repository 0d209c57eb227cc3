#include "output_target.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <system_error>
#include <vector>

#include "base/exception.h"
#include "graphics/file_source.h"
#include "standard_streams.h"

namespace picture_check {
namespace {

// Links followed before a chain of them counts as a loop, as the system counts them.
constexpr int kMostLinks = 40;

std::string SystemText(int error) { return std::generic_category().message(error); }

FileIdentity IdentityOfStatus(const struct stat& status) { return {status.st_dev, status.st_ino}; }

// The folder `name` is in, as a name that reaches it from the current directory.
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// `folder` as messages show it: absolute, without a trailing "/.".
std::string ShownFolder(const std::string& folder) {
  std::string shown = graphics::FileSource::AbsolutePath(folder);
  if (shown.size() > 2 && shown.ends_with("/.")) shown.resize(shown.size() - 2);
  return shown;
}

// What the link `name` holds; throws with `prefix` when it can't be read.
std::string LinkTarget(const std::string& name, const std::string& prefix) {
  std::vector<char> target(256);
  for (;;) {
    const ssize_t size = readlink(name.c_str(), target.data(), target.size());
    if (size < 0) throw base::Exception(prefix + SystemText(errno));
    if (static_cast<std::size_t>(size) < target.size()) return std::string(target.data(), size);
    target.resize(target.size() * 2);
  }
}

// The name the links that `name` is made of end at: the file to replace, or where a new
// one goes when they end at nothing yet. A relative target is taken against the folder of
// its link, as the system takes it. Links inside the folder part need no following: the
// new file and the old one are reached through the same folder either way.
std::string FinalName(const std::string& name, const std::string& prefix) {
  std::string current = name;
  for (int link = 0; link <= kMostLinks; ++link) {
    struct stat status;
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    const std::string target = LinkTarget(current, prefix);
    current = target.starts_with('/') ? target : FolderOf(current) + "/" + target;
  }
  throw base::Exception(prefix + SystemText(ELOOP));
}

// The new file being written, while there is one: a signal that ends the tool removes it
// on the way out, so that nothing of a run that didn't finish stays behind.
std::atomic<const char*> temporary_name{nullptr};

extern "C" void RemoveTemporaryAndEnd(int signal) {
  if (const char* name = temporary_name.load()) unlink(name);
  // The handler was reset to the default on entry: the signal ends the tool as it would
  // have without us, once this returns.
  raise(signal);
}

void RemoveTemporaryOnSignals() {
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    struct sigaction current;
    // A signal that the caller had ignored stays ignored.
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) continue;
    struct sigaction removing = {};
    removing.sa_handler = RemoveTemporaryAndEnd;
    removing.sa_flags = SA_RESETHAND;
    sigemptyset(&removing.sa_mask);
    sigaction(signal, &removing, nullptr);
  }
}

// A name for a new file in `folder` that no one else is likely to use at once; the
// exclusive create decides.
std::string TemporaryName(const std::string& folder) {
  static unsigned serial = 0;
  char suffix[64];
  std::snprintf(
      suffix, sizeof suffix, "%ld-%llx-%u", static_cast<long>(getpid()),
      static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()),
      ++serial);
  return folder + "/.picture-check-" + suffix;
}

}  // namespace

std::optional<FileIdentity> IdentityOf(const std::string& name) {
  struct stat status;
  if (stat(name.c_str(), &status) != 0) return std::nullopt;
  return IdentityOfStatus(status);
}

OutputTarget::OutputTarget(std::string name, const std::optional<FileIdentity>& input)
    : name_(std::move(name)) {
  if (name_ == "-") {
    kind_ = Kind::kStandardOutput;
    return;
  }
  struct stat status;
  if (stat(name_.c_str(), &status) == 0) {
    existing_ = status;
    struct stat standard_output;
    if (fstat(1, &standard_output) == 0 &&
        IdentityOfStatus(status) == IdentityOfStatus(standard_output)) {
      kind_ = Kind::kStandardOutput;
      return;
    }
    if (input && IdentityOfStatus(status) == *input) {
      throw base::Exception(FailurePrefix() +
                            "It is the picture being checked, which is never written over");
    }
    if (S_ISDIR(status.st_mode)) throw base::Exception(FailurePrefix() + SystemText(EISDIR));
    if (!S_ISREG(status.st_mode)) {
      kind_ = Kind::kDirect;
      return;
    }
  } else if (const int error = errno; error != ENOENT || name_.ends_with('/')) {
    // A name that ends in a slash would be a folder: there is no file to make by it.
    throw base::Exception(FailurePrefix() + SystemText(error));
  }
  kind_ = Kind::kReplace;
  final_name_ = FinalName(name_, FailurePrefix());
  // A file its owner made read-only stays so, as it would for a program writing it in
  // place; the rename alone would not ask.
  if (existing_ && faccessat(AT_FDCWD, final_name_.c_str(), W_OK, AT_EACCESS) != 0) {
    const int error = errno;
    throw base::Exception(FailurePrefix() + SystemText(error));
  }
}

std::string OutputTarget::FailurePrefix() const {
  return std::string(existing_ ? "Cannot write file \"" : "Cannot create file \"") +
         graphics::FileSource::AbsolutePath(name_) + "\". ";
}

void OutputTarget::Write(const std::string& header, const void* body, std::size_t body_size) const {
  switch (kind_) {
    case Kind::kStandardOutput:
      WriteToStandardStream(1, header);
      WriteToStandardStream(1, std::string_view(static_cast<const char*>(body), body_size));
      return;
    case Kind::kDirect:
      WriteDirect(header, body, body_size);
      return;
    case Kind::kReplace:
      WriteReplacing(header, body, body_size);
      return;
  }
}

void OutputTarget::WriteDirect(const std::string& header, const void* body,
                               std::size_t body_size) const {
  // Opened as it is: no creating, no truncating (a device or a pipe has nothing to cut).
  int fd;
  do {
    fd = open(name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    throw base::Exception(FailurePrefix() + SystemText(error));
  }
  int error = WriteAll(fd, header.data(), header.size());
  if (error == 0) error = WriteAll(fd, body, body_size);
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throw base::Exception(FailurePrefix() + SystemText(error));
}

void OutputTarget::WriteReplacing(const std::string& header, const void* body,
                                  std::size_t body_size) const {
  const std::string folder = FolderOf(final_name_);
  static std::string temporary;  // outlives the signal handler's look at it
  RemoveTemporaryOnSignals();
  int fd = -1;
  int error = 0;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = TemporaryName(folder);
    // Created like any new file (the umask and the folder's default permissions apply),
    // or readable by its writer alone until it has the old file's permissions.
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC,
              existing_ ? 0600 : 0666);
    error = fd < 0 ? errno : 0;
    if (error != 0 && error != EEXIST && error != EINTR) break;
  }
  if (fd < 0) {
    throw base::Exception(FailurePrefix() + "No new file can be made in folder \"" +
                          ShownFolder(folder) + "\": " + SystemText(error));
  }
  temporary_name.store(temporary.c_str());
  if (existing_) {
    // The owner first, as a change of owner clears the set-user-ID and set-group-ID bits.
    // Only the superuser may give a file away; anyone else keeps the new file as their
    // own, as an editor that saves through a new file does.
    if ((existing_->st_uid != geteuid() || existing_->st_gid != getegid()) &&
        fchown(fd, existing_->st_uid, existing_->st_gid) != 0 && errno != EPERM) {
      error = errno;
    }
    if (error == 0 && fchmod(fd, existing_->st_mode & 07777) != 0) error = errno;
  }
  if (error == 0) error = WriteAll(fd, header.data(), header.size());
  if (error == 0) error = WriteAll(fd, body, body_size);
  // On the disk before it takes the old file's name, so that a crash leaves one or the
  // other whole. EINVAL: a file system with nothing to sync.
  if (error == 0 && fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(temporary.c_str(), final_name_.c_str()) != 0) error = errno;
  if (error != 0) unlink(temporary.c_str());
  temporary_name.store(nullptr);
  if (error != 0) throw base::Exception(FailurePrefix() + SystemText(error));
}

}  // namespace picture_check
