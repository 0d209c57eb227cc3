// Turns files of the repository into the application's resource table, a C++ source
// file compiled into the executable.
//
//   resgen OUT.cc [--icon-theme DIR ICON-NAME] [--files DIR] NAME=form:FILE
//          NAME=icon:PNG,PNG,... ...
//
// form  a stored window description in text form; every "{@picture.png}" in it becomes
//       the picture's stored block (a length byte, the kind's name "TPngImage", the PNG
//       file) written as hexadecimal lines, as descriptions carry binary properties.
// icon  PNG images of one icon at several sizes, packed as an icon file (ICO) whose
//       entries hold the PNG data.
// raw   the file's bytes as they are.
//
// With --icon-theme, the entries of the (one) icon resource are also written out as the
// files of a freedesktop icon theme, DIR/<size>x<size>/apps/ICON-NAME.png, so that the
// desktop's launchers show the very images the window carries. Sizes come from the images
// themselves; every image must be square.
//
// With --files, each resource's bytes are also written to DIR/NAME, for a Windows resource
// script to compile into the executable: the Windows build carries the same bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/byte_order.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

std::string Indentation(const std::string& text, std::size_t pos) {
  const auto line_start = text.rfind('\n', pos);
  std::size_t begin = line_start == std::string::npos ? 0 : line_start + 1;
  std::size_t end = begin;
  while (end < text.size() && text[end] == ' ') ++end;
  return text.substr(begin, end - begin);
}

// The picture block as description text: "{", lines of 64 hex digits, "}".
std::string PictureBlockText(const Bytes& png, const std::string& indent) {
  const std::string kind = "TPngImage";
  Bytes block(1 + kind.size() + png.size());
  block[0] = static_cast<std::uint8_t>(kind.size());
  std::copy(kind.begin(), kind.end(), block.begin() + 1);
  std::copy(png.begin(), png.end(), block.begin() + 1 + kind.size());
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "{";
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (i % 32 == 0) out += "\n" + indent + "  ";
    out += kHex[block[i] >> 4];
    out += kHex[block[i] & 15];
  }
  out += "}";
  return out;
}

Bytes Form(const std::string& path) {
  const Bytes raw = ReadFile(path);
  std::string text(raw.begin(), raw.end());
  std::string out;
  std::size_t pos = 0;
  while (true) {
    const auto open = text.find("{@", pos);
    if (open == std::string::npos) break;
    const auto close = text.find('}', open);
    if (close == std::string::npos) throw std::runtime_error("unterminated {@ in " + path);
    const std::string name = text.substr(open + 2, close - open - 2);
    out += text.substr(pos, open - pos);
    out += PictureBlockText(ReadFile(DirectoryOf(path) + "/" + name), Indentation(text, open));
    pos = close + 1;
  }
  out += text.substr(pos);
  return Bytes(out.begin(), out.end());
}

void PutLe16(Bytes& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void PutLe32(Bytes& b, std::uint32_t v) {
  PutLe16(b, v & 0xFFFF);
  PutLe16(b, v >> 16);
}

Bytes Icon(const std::string& list) {
  std::vector<Bytes> images;
  std::stringstream names(list);
  for (std::string name; std::getline(names, name, ',');) images.push_back(ReadFile(name));
  Bytes out;
  PutLe16(out, 0);  // reserved
  PutLe16(out, 1);  // icon
  PutLe16(out, static_cast<unsigned>(images.size()));
  std::uint32_t offset = 6 + 16 * static_cast<std::uint32_t>(images.size());
  for (const Bytes& png : images) {
    if (png.size() < 24) throw std::runtime_error("icon image is not a PNG file");
    const std::uint32_t w = base::ReadBigEndian32(&png[16]), h = base::ReadBigEndian32(&png[20]);
    out.push_back(w >= 256 ? 0 : static_cast<std::uint8_t>(w));
    out.push_back(h >= 256 ? 0 : static_cast<std::uint8_t>(h));
    out.push_back(0);  // no palette
    out.push_back(0);  // reserved
    PutLe16(out, 1);   // planes
    PutLe16(out, 32);  // bits per pixel
    PutLe32(out, static_cast<std::uint32_t>(png.size()));
    PutLe32(out, offset);
    offset += static_cast<std::uint32_t>(png.size());
  }
  for (const Bytes& png : images) out.insert(out.end(), png.begin(), png.end());
  return out;
}

void WriteBytes(const Bytes& data, const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

// Writes each PNG entry of a packed icon as DIR/<size>x<size>/apps/NAME.png.
void WriteIconTheme(const Bytes& ico, const std::string& dir, const std::string& name) {
  const unsigned count = base::ReadLittleEndian16(&ico[4]);
  for (unsigned i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * std::size_t{i};
    const std::uint32_t size = base::ReadLittleEndian32(&ico[entry + 8]);
    const std::uint32_t offset = base::ReadLittleEndian32(&ico[entry + 12]);
    const Bytes png(ico.begin() + offset, ico.begin() + offset + size);
    const std::uint32_t w = base::ReadBigEndian32(&png[16]), h = base::ReadBigEndian32(&png[20]);
    if (w != h) throw std::runtime_error("icon image is not square");
    const std::string side = std::to_string(w);
    const std::filesystem::path apps = std::filesystem::path(dir) / (side + "x" + side) / "apps";
    std::filesystem::create_directories(apps);
    const std::filesystem::path file = apps / (name + ".png");
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: resgen OUT.cc [--icon-theme DIR ICON-NAME] [--files DIR] "
                 "NAME=form|icon|raw:FILE[,FILE...] ...\n");
    return 2;
  }
  int first = 2;
  std::string theme_dir, theme_name, files_dir;
  for (;;) {
    const std::string option = first < argc ? argv[first] : "";
    if (option == "--icon-theme" && first + 2 < argc) {
      theme_dir = argv[first + 1];
      theme_name = argv[first + 2];
      first += 3;
    } else if (option == "--files" && first + 1 < argc) {
      files_dir = argv[first + 1];
      first += 2;
    } else {
      break;
    }
  }
  try {
    std::ostringstream cc;
    cc << "// Generated by resgen from files of the repository; do not edit.\n"
          "#include \"app/resources.h\"\n\nnamespace app {\nnamespace {\n";
    std::ostringstream table;
    int index = 0;
    int icons = 0;
    for (int i = first; i < argc; ++i) {
      const std::string arg = argv[i];
      const auto eq = arg.find('='), colon = arg.find(':');
      if (eq == std::string::npos || colon == std::string::npos || colon < eq) {
        throw std::runtime_error("bad argument " + arg);
      }
      const std::string name = arg.substr(0, eq);
      const std::string kind = arg.substr(eq + 1, colon - eq - 1);
      const std::string file = arg.substr(colon + 1);
      Bytes data = kind == "form"   ? Form(file)
                   : kind == "icon" ? Icon(file)
                   : kind == "raw"  ? ReadFile(file)
                                    : throw std::runtime_error("unknown kind " + kind);
      if (kind == "icon" && !theme_dir.empty()) {
        if (++icons > 1) throw std::runtime_error("--icon-theme needs exactly one icon");
        WriteIconTheme(data, theme_dir, theme_name);
      }
      if (!files_dir.empty()) WriteBytes(data, std::filesystem::path(files_dir) / name);
      cc << "const unsigned char kData" << index << "[] = {";
      for (std::size_t j = 0; j < data.size(); ++j) {
        if (j % 24 == 0) cc << "\n";
        cc << static_cast<unsigned>(data[j]) << ",";
      }
      cc << "};\n";
      table << "    {\"" << name << "\", {kData" << index << ", sizeof(kData" << index << ")}},\n";
      ++index;
    }
    if (!theme_dir.empty() && icons == 0) {
      throw std::runtime_error("--icon-theme needs exactly one icon");
    }
    cc << "}  // namespace\n\nconst ResourceEntry kResources[] = {\n"
       << table.str() << "};\nconst std::size_t kResourceCount = " << index
       << ";\n\n}  // namespace app\n";
    std::ofstream out(argv[1], std::ios::binary);
    out << cc.str();
    if (!out) throw std::runtime_error(std::string("cannot write ") + argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "resgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
