// Font on Linux: FreeType renders, fontconfig finds faces by family, and the program
// carries a face of its own for systems where neither finds one.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/scope_guard.h"
#include "graphics/errors.h"
#include "graphics/font.h"
#include "graphics/font_fallback.h"
#include "graphics/font_sources.h"
#include "graphics/glyph.h"

namespace graphics {

namespace {

// The desktop's face, asked of fontconfig when a family has no face of its own.
constexpr const char* kFallbackFamily = "sans-serif";
constexpr int kDefaultCharacterHeight = 12;
// More than any answer of the lookup can need: a few file names.
constexpr std::size_t kMaxAnswer = 64 * 1024;

struct FontFile {
  std::string path;
  int index = 0;
};

// One face, opened once and kept for the life of the process; every font that uses it
// sizes it through a size object of its own.
struct Face {
  FT_Face face = nullptr;
  std::string path;  // empty for the face that the program carries
};

// The file name Wine gives a family's regular face: lower case, spaces as underscores
// ("MS Sans Serif" is ms_sans_serif.ttf). Empty for names that can't be a file name there.
std::string WineFileName(std::string_view family) {
  std::string name;
  for (const char c : family) {
    if (base::IsAsciiLetter(c) || (c >= '0' && c <= '9')) {
      name += base::AsciiLower(c);
    } else if (c == ' ' || c == '-' || c == '_') {
      name += c == ' ' ? '_' : c;
    } else {
      return {};
    }
  }
  return name.empty() ? name : name + ".ttf";
}

FT_Face OpenFace(FT_Library freetype, const FontFile& file) {
  FT_Face face = nullptr;
  if (FT_New_Face(freetype, file.path.c_str(), file.index, &face) != 0) return nullptr;
  return face;
}

// Whether `face` is the regular face of `family`, whatever the case of the name.
bool IsRegularFaceOf(FT_Face face, std::string_view family) {
  const bool regular = (face->style_flags & (FT_STYLE_FLAG_BOLD | FT_STYLE_FLAG_ITALIC)) == 0;
  return regular && face->family_name != nullptr &&
         base::EqualsIgnoringAsciiCase(face->family_name, family);
}

// The file in `directory` that would hold the application's own face of `family`; empty
// for names that can't be a file name there.
std::string OwnFilePath(const std::string& directory, std::string_view family) {
  const std::string name = WineFileName(family);
  return name.empty() ? name : directory + "/" + name;
}

// Opens the regular face of `family` in `directory` when the file named for it is there
// and its face really is of that family; nothing otherwise.
FT_Face OpenOwnFace(FT_Library freetype, const std::string& directory, std::string_view family) {
  const std::string path = OwnFilePath(directory, family);
  if (path.empty() || access(path.c_str(), R_OK) != 0) return nullptr;
  FT_Face face = OpenFace(freetype, FontFile{path, 0});
  if (face == nullptr) return nullptr;
  if (!IsRegularFaceOf(face, family)) {
    FT_Done_Face(face);
    return nullptr;
  }
  return face;
}

// --- Asking fontconfig, in a process of its own ---
//
// Fontconfig's set-up reads the whole configuration and the caches of every font
// directory. Where an allocation fails on the way it goes on with what it has, and later
// calls may then crash on the half-built rules; nothing it returns tells us so. It is
// therefore asked in a child process: a crash there costs the answer only, and the
// program goes on with the face that it carries. The configuration never lives in the
// program itself, which saves its memory too.
//
// Short of descriptors or memory, fontconfig also takes font directories that it can't
// open for empty ones and writes that into the caches that every program of the user
// (and, for root, of the system) reads from then on. So it is asked only with room to
// spare, and the program's own face serves otherwise.
constexpr std::size_t kSpareDescriptors = 16;
constexpr std::size_t kSpareAddressSpace = std::size_t{64} << 20;

// Whether the process could open kSpareDescriptors more files and map
// kSpareAddressSpace more memory. Takes a descriptor to copy.
bool HasRoomForFontconfig(int any_fd) {
  std::vector<int> spare;
  spare.reserve(kSpareDescriptors);
  while (spare.size() < kSpareDescriptors) {
    const int fd = dup(any_fd);
    if (fd < 0) break;
    spare.push_back(fd);
  }
  const bool descriptors = spare.size() == kSpareDescriptors;
  for (const int fd : spare) close(fd);
  void* memory = mmap(nullptr, kSpareAddressSpace, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (memory == MAP_FAILED) return false;
  munmap(memory, kSpareAddressSpace);
  return descriptors;
}

// Fontconfig's functions that the lookup calls. The library is loaded in the child alone:
// the program itself never calls it, and linked in it would be mapped and relocated at
// every start, also where the program's own face is found without it.
struct Fontconfig {
  decltype(&FcInitLoadConfigAndFonts) init_load_config_and_fonts = nullptr;
  decltype(&FcConfigAppFontAddDir) config_app_font_add_dir = nullptr;
  decltype(&FcPatternCreate) pattern_create = nullptr;
  decltype(&FcPatternAddString) pattern_add_string = nullptr;
  decltype(&FcConfigSubstitute) config_substitute = nullptr;
  decltype(&FcDefaultSubstitute) default_substitute = nullptr;
  decltype(&FcFontMatch) font_match = nullptr;
  decltype(&FcPatternGetString) pattern_get_string = nullptr;
  decltype(&FcPatternGetInteger) pattern_get_integer = nullptr;

  // Loads the library (its interface of version 1, which has kept these functions since
  // fontconfig 2.0); false when it or any of the functions is missing.
  bool Load() {
    void* library = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    const auto find = [library](auto& function, const char* name) {
      function =
          reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
      return function != nullptr;
    };
    return find(init_load_config_and_fonts, "FcInitLoadConfigAndFonts") &&
           find(config_app_font_add_dir, "FcConfigAppFontAddDir") &&
           find(pattern_create, "FcPatternCreate") &&
           find(pattern_add_string, "FcPatternAddString") &&
           find(config_substitute, "FcConfigSubstitute") &&
           find(default_substitute, "FcDefaultSubstitute") && find(font_match, "FcFontMatch") &&
           find(pattern_get_string, "FcPatternGetString") &&
           find(pattern_get_integer, "FcPatternGetInteger");
  }
};

bool WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The child's whole work: the file fontconfig matches for each family, as "INDEX PATH\0"
// records in the order of `families` (a family without one is left out). Ends the child.
[[noreturn]] void AnswerInChild(int answer_fd, const std::vector<std::string>& families,
                                const FontSources& sources) {
  // The child is a plain process: the program's signal handlers would act on the
  // program's own state.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &plain, nullptr);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // Standard input and output are of no use here; under a tight limit on descriptors
  // their numbers let the configuration's files open.
  for (int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    if (fd != answer_fd) close(fd);
  }
  if (!HasRoomForFontconfig(answer_fd)) _exit(1);
  if (!sources.fontconfig_file.empty()) {
    setenv("FONTCONFIG_FILE", sources.fontconfig_file.c_str(), /*overwrite=*/1);
  }
  Fontconfig fc;
  if (!fc.Load()) _exit(1);
  FcConfig* config = fc.init_load_config_and_fonts();
  if (config == nullptr) _exit(1);
  // Without the extra directory fontconfig's own fonts serve; that is no failure.
  if (access(sources.own_directory.c_str(), R_OK | X_OK) == 0) {
    fc.config_app_font_add_dir(config,
                               reinterpret_cast<const FcChar8*>(sources.own_directory.c_str()));
  }
  std::string answer;
  for (const std::string& family : families) {
    FcPattern* pattern = fc.pattern_create();
    if (pattern == nullptr) _exit(1);
    fc.pattern_add_string(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    if (!fc.config_substitute(config, pattern, FcMatchPattern)) _exit(1);
    fc.default_substitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = fc.font_match(config, pattern, &result);
    FcChar8* file = nullptr;
    int index = 0;
    if (match != nullptr && fc.pattern_get_string(match, FC_FILE, 0, &file) == FcResultMatch) {
      if (fc.pattern_get_integer(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      answer += std::to_string(index) + ' ' + reinterpret_cast<const char*>(file) + '\0';
    }
  }
  // No exit handlers: they belong to the program.
  _exit(WriteAll(answer_fd, answer) ? 0 : 1);
}

// Makes the end of children something to wait for: an ignored SIGCHLD, which a program
// may be handed by whoever started it, would leave the child's exit status to nobody.
// Returns whether it changed the disposition, in which case `saved` holds the one to put
// back.
bool MakeChildrenWaitable(struct sigaction& saved) {
  sigaction(SIGCHLD, nullptr, &saved);
  if (saved.sa_handler != SIG_IGN && (saved.sa_flags & SA_NOCLDWAIT) == 0) return false;
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  return sigaction(SIGCHLD, &plain, nullptr) == 0;
}

// The files fontconfig matches for `families`, best first; none when it can't be asked
// or fails in any way.
std::vector<FontFile> MatchWithFontconfig(const std::vector<std::string>& families,
                                          const FontSources& sources) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  struct sigaction saved_sigchld {};
  const bool sigchld_changed = MakeChildrenWaitable(saved_sigchld);
  const base::ScopeGuard restore_sigchld([&] {
    if (sigchld_changed) sigaction(SIGCHLD, &saved_sigchld, nullptr);
  });
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    return {};
  }
  if (child == 0) {
    close(fds[0]);
    AnswerInChild(fds[1], families, sources);
  }
  close(fds[1]);
  std::string answer;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
    // An answer this long is no answer; closing the pipe ends the child's writing.
    if (answer.size() > kMaxAnswer) break;
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return {};
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || answer.size() > kMaxAnswer) return {};
  std::vector<FontFile> files;
  for (std::size_t pos = 0; pos < answer.size();) {
    const std::size_t end = answer.find('\0', pos);
    if (end == std::string::npos) return {};
    const std::string record = answer.substr(pos, end - pos);
    pos = end + 1;
    const std::size_t space = record.find(' ');
    if (space == std::string::npos || space == 0 || space + 1 == record.size()) return {};
    FontFile file;
    file.path = record.substr(space + 1);
    for (std::size_t i = 0; i < space; ++i) {
      if (record[i] < '0' || record[i] > '9' || file.index > 0xFFFF) return {};
      file.index = file.index * 10 + (record[i] - '0');
    }
    files.push_back(std::move(file));
  }
  return files;
}

// --- The process's faces ---

// The FreeType library and the faces found, by family, for the life of the process:
// fonts come and go with every density change and every failure box, and none of them
// should need to look again.
class FaceRegistry {
 public:
  // The registry; throws EFontError when FreeType can't be started.
  static FaceRegistry& Get() {
    // Never destroyed: fonts that outlive the program's static objects keep their faces.
    static FaceRegistry* registry = nullptr;
    static std::mutex creation;
    std::lock_guard<std::mutex> lock(creation);
    if (registry == nullptr) {
      FT_Library freetype = nullptr;
      if (FT_Error error = FT_Init_FreeType(&freetype); error != 0) {
        throw EFontError("Could not start the FreeType library (error " + std::to_string(error) +
                         ")");
      }
      registry = new FaceRegistry(freetype);
    }
    return *registry;
  }

  FT_Library FreeType() const { return freetype_; }

  // The face for `family`: looked up at the first request, the same face afterwards.
  // Throws EFontError when not even the program's own face can be opened.
  const Face& FaceFor(const std::string& family) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string key;
    for (const char c : family) key += base::AsciiLower(c);
    if (auto it = families_.find(key); it != families_.end()) return *it->second;
    const Face& face = LookUp(family);
    families_.emplace(std::move(key), &face);
    return face;
  }

  void SetSources(const FontSources& sources) {
    std::lock_guard<std::mutex> lock(mutex_);
    sources_ = sources;
    families_.clear();
  }

  std::string FindOwnFile(const std::string& directory, std::string_view family) {
    std::lock_guard<std::mutex> lock(mutex_);
    FT_Face face = OpenOwnFace(freetype_, directory, family);
    if (face == nullptr) return {};
    FT_Done_Face(face);
    return OwnFilePath(directory, family);
  }

 private:
  explicit FaceRegistry(FT_Library freetype) : freetype_(freetype) {}

  const Face& LookUp(const std::string& family) {
    const std::string own_path = OwnFilePath(sources_.own_directory, family);
    if (const Face* face = Opened(own_path, 0)) {
      if (IsRegularFaceOf(face->face, family)) return *face;
    } else if (FT_Face face = OpenOwnFace(freetype_, sources_.own_directory, family)) {
      return Keep(face, own_path, 0);
    }
    const std::vector<std::string> families{family.empty() ? kFallbackFamily : family,
                                            kFallbackFamily};
    for (const FontFile& file : MatchWithFontconfig(families, sources_)) {
      if (const Face* face = Opened(file.path, file.index)) return *face;
      if (FT_Face face = OpenFace(freetype_, file)) return Keep(face, file.path, file.index);
    }
    return BuiltIn();
  }

  // The face of that file when it is open already.
  const Face* Opened(const std::string& path, int index) const {
    if (path.empty()) return nullptr;
    auto it = files_.find({path, index});
    return it != files_.end() ? it->second.get() : nullptr;
  }

  const Face& Keep(FT_Face face, const std::string& path, int index) {
    const auto [it, added] =
        files_.emplace(std::make_pair(path, index), std::make_unique<Face>(Face{face, path}));
    if (!added) FT_Done_Face(face);
    return *it->second;
  }

  const Face& BuiltIn() {
    if (built_in_ == nullptr) {
      const auto data = FallbackFaceData();
      FT_Face face = nullptr;
      if (FT_Error error = FT_New_Memory_Face(freetype_, data.data(),
                                              static_cast<FT_Long>(data.size()), 0, &face);
          error != 0) {
        throw EFontError("No font face could be opened, not even the program's own (error " +
                         std::to_string(error) + ")");
      }
      built_in_ = std::make_unique<Face>(Face{face, {}});
    }
    return *built_in_;
  }

  FT_Library freetype_;
  std::mutex mutex_;
  FontSources sources_;
  std::unordered_map<std::string, const Face*> families_;
  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> files_;
  std::unique_ptr<Face> built_in_;
};

// The design ascent and descent in font units, as a cell height is measured: the
// Windows metrics of the OS/2 table where the face has them, the horizontal header's
// otherwise.
std::pair<int, int> DesignAscentDescent(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 != nullptr && os2->usWinAscent + os2->usWinDescent > 0) {
    return {os2->usWinAscent, os2->usWinDescent};
  }
  return {face->ascender, -face->descender};
}

int RoundDiv(long numerator, long denominator) {
  return static_cast<int>((2 * numerator + denominator) / (2 * denominator));
}

std::string FamilyOf(FT_Face face) { return face->family_name != nullptr ? face->family_name : ""; }

// Sets the face's active size for `height` and returns its ascent and descent in pixels.
std::pair<int, int> SizeFace(FT_Face face, int height) {
  if (!FT_IS_SCALABLE(face)) {
    // A bitmap-only face: take the strike closest to the wanted height.
    int best = 0;
    const int wanted = height < 0 ? -height : height;
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      if (std::abs(face->available_sizes[i].height - wanted) <
          std::abs(face->available_sizes[best].height - wanted)) {
        best = i;
      }
    }
    if (face->num_fixed_sizes == 0 || FT_Select_Size(face, best) != 0) {
      throw EFontError("Could not size the font face \"" + FamilyOf(face) + "\"");
    }
    const FT_Size_Metrics& m = face->size->metrics;
    return {static_cast<int>((m.ascender + 63) >> 6), static_cast<int>((-m.descender + 63) >> 6)};
  }
  const auto [design_ascent, design_descent] = DesignAscentDescent(face);
  const long units = face->units_per_EM;
  const int cell_units = design_ascent + design_descent;
  int ppem;
  if (height < 0) {
    ppem = -height;
  } else {
    ppem = cell_units > 0 ? RoundDiv(static_cast<long>(height) * units, cell_units) : height;
  }
  if (ppem < 1) ppem = 1;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) {
    throw EFontError("Could not size the font face \"" + FamilyOf(face) + "\" to " +
                     std::to_string(ppem) + " pixels");
  }
  const int ascent = RoundDiv(static_cast<long>(design_ascent) * ppem, units);
  // A cell height is met exactly, as the description asked for it.
  const int descent =
      height > 0 ? height - ascent : RoundDiv(static_cast<long>(design_descent) * ppem, units);
  return {ascent, descent};
}

void CopyCoverage(const FT_Bitmap& bitmap, Glyph& glyph) {
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.rows, 0);
  for (int y = 0; y < glyph.rows; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    std::uint8_t* out = glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width;
    for (int x = 0; x < glyph.width; ++x) {
      switch (bitmap.pixel_mode) {
        case FT_PIXEL_MODE_MONO:
          out[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
          break;
        case FT_PIXEL_MODE_GRAY:
          out[x] = bitmap.num_grays == 256
                       ? row[x]
                       : static_cast<std::uint8_t>(row[x] * 255 / (bitmap.num_grays - 1));
          break;
        case FT_PIXEL_MODE_BGRA:
          out[x] = row[4 * x + 3];
          break;
        default:
          break;
      }
    }
  }
}

struct SizeDeleter {
  void operator()(FT_Size size) const { FT_Done_Size(size); }
};

}  // namespace

struct Font::Impl {
  const Face* face = nullptr;
  // This font's size of the shared face, made active before each use.
  std::unique_ptr<FT_SizeRec_, SizeDeleter> size;
  int ascent = 0;
  int descent = 0;
  // Glyphs are rendered once per font and kept; drawing the same text again only
  // copies coverage.
  mutable std::unordered_map<char32_t, Glyph> cache;

  const Glyph& GlyphFor(char32_t code_point) const;
};

const Glyph& Font::Impl::GlyphFor(char32_t code_point) const {
  if (auto it = cache.find(code_point); it != cache.end()) return it->second;
  Glyph glyph;
  FT_Face f = face->face;
  // A character the face lacks has index 0, its missing glyph. A glyph that can't be
  // rendered is drawn as nothing; text never fails to draw.
  const FT_UInt index = FT_Get_Char_Index(f, code_point);
  if (FT_Activate_Size(size.get()) == 0 && FT_Load_Glyph(f, index, FT_LOAD_DEFAULT) == 0) {
    FT_GlyphSlot slot = f->glyph;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    if (slot->format == FT_GLYPH_FORMAT_BITMAP ||
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      CopyCoverage(slot->bitmap, glyph);
    }
  }
  return cache.emplace(code_point, std::move(glyph)).first->second;
}

Font::Font(std::string family, int height)
    : family_(std::move(family)), height_(height), impl_(std::make_unique<Impl>()) {
  impl_->face = &FaceRegistry::Get().FaceFor(family_);
  FT_Face face = impl_->face->face;
  FT_Size size = nullptr;
  if (FT_New_Size(face, &size) != 0 || FT_Activate_Size(size) != 0) {
    if (size != nullptr) FT_Done_Size(size);
    throw EFontError("Could not size the font face \"" + FamilyOf(face) + "\"");
  }
  impl_->size.reset(size);
  const auto [ascent, descent] = SizeFace(face, height_ == 0 ? -kDefaultCharacterHeight : height_);
  impl_->ascent = ascent;
  impl_->descent = descent;
}

Font::~Font() = default;
Font::Font(Font&&) noexcept = default;
Font& Font::operator=(Font&&) noexcept = default;

int Font::Ascent() const { return impl_->ascent; }
int Font::Descent() const { return impl_->descent; }

const Glyph& Font::GlyphFor(char32_t code_point) const { return impl_->GlyphFor(code_point); }

std::string Font::FaceName() const { return FamilyOf(impl_->face->face); }

const std::string& Font::FilePath() const { return impl_->face->path; }

void PrepareFontFace(const std::string& family) { FaceRegistry::Get().FaceFor(family); }

void SetFontSources(const FontSources& sources) { FaceRegistry::Get().SetSources(sources); }

std::string FindOwnFontFile(const std::string& directory, std::string_view family) {
  return FaceRegistry::Get().FindOwnFile(directory, family);
}

}  // namespace graphics
