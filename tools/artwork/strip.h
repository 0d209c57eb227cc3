#pragma once

#include "tools/artwork/canvas.h"
#include "tools/artwork/label_font.h"

namespace artwork {

// The strip of the four automation modes, 170 x 566 pixels: a lit frame around four tiles,
// each with a pictogram above its label; the third tile, ACC, is the lit one.
Canvas DrawStrip(const LabelFont& font);

}  // namespace artwork
