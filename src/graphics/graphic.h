#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "graphics/canvas.h"
#include "graphics/errors.h"
#include "png/decoder.h"

namespace graphics {

// A picture of some kind that can read itself from a stream and draw itself.
class TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;
  // Reads the whole picture; on failure throws and the object stays as it was.
  virtual void LoadFromStream(png::Source& source) = 0;
  virtual void Draw(Canvas& canvas, const Rect& dest) const = 0;
  // The kind's class name, as stored picture blocks name it ("TPngImage").
  virtual std::string ClassName() const = 0;
};

// The PNG picture kind.
class TPngImage final : public TGraphic {
 public:
  int Width() const override { return static_cast<int>(image_.width); }
  int Height() const override { return static_cast<int>(image_.height); }
  bool Empty() const override { return image_.pixels.empty(); }
  void LoadFromStream(png::Source& source) override;
  void Draw(Canvas& canvas, const Rect& dest) const override;
  std::string ClassName() const override { return "TPngImage"; }

  png::TPngTransparencyMode TransparencyMode() const { return image_.transparency; }
  const png::Image& Image() const { return image_; }

 private:
  png::Image image_;
};

// The registry of picture kinds, by file extension and by class name.
using GraphicFactory = std::function<std::unique_ptr<TGraphic>()>;
// `extension` may be given with or without its leading full stop; a later registration
// of the same extension (without regard to case) takes the place of the earlier one.
void RegisterFileFormat(std::string extension, std::string description, std::string class_name,
                        GraphicFactory factory);
// Registers the PNG kind under "PNG", "Portable Network Graphics". Idempotent.
void RegisterPngFormat();

// A registered picture kind. Pointers returned by the lookups stay valid until the next
// registration.
struct FileFormat {
  std::string extension;  // without the full stop, as registered ("PNG")
  std::string description;
  std::string class_name;
  GraphicFactory factory;
};
// The kind registered for `extension` (without the full stop), compared without regard
// to case, or null.
const FileFormat* FindFileFormatByExtension(std::string_view extension);
// The kind of that exact class name, or null.
const FileFormat* FindFileFormatByClassName(std::string_view class_name);

// Holds at most one picture, which it owns. Replacing the picture fires OnChange.
class TPicture {
 public:
  TPicture() = default;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  const TGraphic* Graphic() const { return graphic_.get(); }
  bool Empty() const { return graphic_ == nullptr; }

  // Chooses the kind by the name's extension (without regard to case), opens the file
  // read-only by the name as given, reads it whole into a new picture, closes it, and
  // only then swaps the new picture in and fires OnChange. On any failure the old
  // picture stays untouched, no change is signalled, and the failure passes on:
  // base::EFOpenError "Cannot open file "<absolute path>". <system text>", the reader's
  // png::PngError, EReadError when the opened file can't be read, or EInvalidGraphic for
  // a name whose extension (the part after the last full stop of its last path
  // component) no kind claims. EInvalidGraphic and EReadError are in graphics/errors.h.
  void LoadFromFile(const std::string& filename);

  // Reads a stored picture block: a length byte, the kind's class name, then the
  // picture's own bytes. Same all-or-nothing rule; a block cut short or naming no
  // registered kind fails with EInvalidGraphic.
  void LoadFromData(std::span<const std::uint8_t> block);

  // Called after every replacement of the picture.
  std::function<void()> OnChange;

 private:
  void Assign(std::unique_ptr<TGraphic> graphic);
  std::unique_ptr<TGraphic> graphic_;
};

}  // namespace graphics
