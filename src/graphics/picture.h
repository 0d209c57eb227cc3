#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "graphics/graphic.h"

namespace graphics {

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
  // png::EPngError, base::EReadError when the opened file can't be read, or
  // EInvalidGraphic (graphics/errors.h) for a name whose extension (the part after the
  // last full stop of its last path component) no kind claims.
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
