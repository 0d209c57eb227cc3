// The resources on Windows: compiled into the executable by the resource script
// (windows/dashboard.rc) and found with the system's resource functions, so that the
// system's tools see them too. The icon is stored as Windows stores icons (a group entry
// and one entry per image); it is handed out as the same icon file the Linux build
// carries.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/resources.h"
#include "base/byte_order.h"
#include "base/windows_api.h"
#include "base/windows_text.h"

namespace app {
namespace {

std::span<const std::uint8_t> LoadData(const wchar_t* name, const wchar_t* type) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name, type);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) return {};
  return {static_cast<const std::uint8_t*>(data), SizeofResource(module, found)};
}

void PutLe16(std::vector<std::uint8_t>& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutLe32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  PutLe16(out, value & 0xFFFF);
  PutLe16(out, value >> 16);
}

// An icon file made of the group entry `group` and its images; nothing when the group
// or one of its images is damaged or missing.
std::optional<std::vector<std::uint8_t>> AssembleIconFile(std::span<const std::uint8_t> group) {
  // The group: reserved, type, count (2 bytes each), then 14 bytes an image, ending in
  // the image's resource number where the file has its offset.
  constexpr std::size_t kHeader = 6, kGroupEntry = 14, kFileEntry = 16;
  if (group.size() < kHeader) return std::nullopt;
  const unsigned count = base::ReadLittleEndian16(&group[4]);
  if (group.size() < kHeader + count * kGroupEntry) return std::nullopt;
  std::vector<std::uint8_t> file(group.begin(), group.begin() + kHeader);
  std::vector<std::uint8_t> images;
  const std::size_t data_start = kHeader + count * kFileEntry;
  for (unsigned i = 0; i < count; ++i) {
    const std::uint8_t* entry = &group[kHeader + i * kGroupEntry];
    const unsigned id = base::ReadLittleEndian16(entry + 12);
    const std::span<const std::uint8_t> image =
        LoadData(MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3) /* RT_ICON */);
    if (image.empty()) return std::nullopt;
    file.insert(file.end(), entry, entry + 8);  // size, colours, planes, bits
    PutLe32(file, static_cast<std::uint32_t>(image.size()));
    PutLe32(file, static_cast<std::uint32_t>(data_start + images.size()));
    images.insert(images.end(), image.begin(), image.end());
  }
  file.insert(file.end(), images.begin(), images.end());
  return file;
}

}  // namespace

std::span<const std::uint8_t> FindResource(std::string_view name) {
  const std::wstring wide = base::WideFromUtf8(name);
  const wchar_t* const wide_name = wide.c_str();
  if (const auto data = LoadData(wide_name, MAKEINTRESOURCEW(10) /* RT_RCDATA */); !data.empty()) {
    return data;
  }
  // Icons are put together once and kept for the life of the process, like the
  // resources themselves.
  static std::map<std::string, std::vector<std::uint8_t>, std::less<>> icons;
  if (const auto known = icons.find(name); known != icons.end()) return known->second;
  if (const auto group = LoadData(wide_name, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
      !group.empty()) {
    if (auto file = AssembleIconFile(group)) {
      return icons.emplace(std::string(name), std::move(*file)).first->second;
    }
  }
  throw EResNotFound("Resource " + std::string(name) + " not found");
}

}  // namespace app
