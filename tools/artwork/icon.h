#pragma once

#include "tools/artwork/canvas.h"

namespace artwork {

// The application's icon at `size` x `size` pixels: the own car from behind under the
// green arrow of adaptive cruise control, on a rounded dark tile. The sizes 16 and 24 are
// drawn pixel by pixel so that they stay crisp; larger ones from shapes.
Canvas DrawIcon(int size);

}  // namespace artwork
