#pragma once

#include "tools/artwork/canvas.h"

namespace artwork {

// The scene of the main window: the driver's own car seen from behind, in light warm
// grey on black, 153 x 103 pixels.
Canvas DrawScene();

}  // namespace artwork
