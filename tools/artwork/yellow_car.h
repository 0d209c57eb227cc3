#pragma once

#include "tools/artwork/canvas.h"

namespace artwork {

// A yellow car seen from behind, 145 x 89 pixels, transparent around it with a soft
// shadow beneath: the sample picture of a vehicle ahead.
Canvas DrawYellowCar();

}  // namespace artwork
