#pragma once

#include <string>

#include "base/byte_source.h"
#include "graphics/geometry.h"

namespace graphics {

class Canvas;

// A picture of some kind that can read itself from a stream and draw itself.
class TGraphic {
 public:
  virtual ~TGraphic() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const = 0;
  // Reads the whole picture; on failure throws and the object stays as it was.
  virtual void LoadFromStream(base::ByteSource& source) = 0;
  virtual void Draw(Canvas& canvas, const Rect& dest) const = 0;
  // The kind's class name, as stored picture blocks name it ("TPngImage").
  virtual std::string ClassName() const = 0;
};

}  // namespace graphics
