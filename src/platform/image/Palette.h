#pragma once
// The 256 indexed colours of the xterm palette, and their reduction to smaller palettes. Cells
// carry indexed colours; a picture's true colours are matched to the palette once, and a
// terminal with 16 or 8 colours shows the nearest of its own.
#include "platform/image/PngImage.h"
#include "platform/window/Surface.h"

namespace zel {

// The usual RGB value of an indexed colour (0..255); black for anything else.
Rgba PaletteRgb(Color color);
// The palette entry nearest to a true colour, from the 6x6x6 cube and the grey ramp (16..255),
// whose values terminals agree on, unlike the first sixteen.
Color NearestPaletteColor(Rgba rgb);
// The colour a terminal with `colors` colours shows for `color`: itself when it has it, else the
// nearest of its own (bright 8..15 become their dim 0..7 on an 8-colour terminal).
// kDefaultColor stays.
Color ReduceColor(Color color, int colors);
// Perceived brightness 0..255 of an indexed colour.
int ColorLuminance(Color color);

}  // namespace zel
