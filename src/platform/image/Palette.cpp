/*
 * Converts between the 256 indexed colours and RGB. PaletteRgb takes the first sixteen from a
 * table, computes the 6x6x6 cube from the base-6 digits of the index, and computes the grey ramp
 * from a linear formula. Nearest scans an inclusive index range with a weighted squared distance.
 * NearestPaletteColor and ReduceColor both use Nearest, each over its own range. ColorLuminance
 * weights the RGB of an index.
 */
#include "platform/image/Palette.h"

#include <array>
#include <climits>

namespace zel {
namespace {

constexpr std::array<Rgba, 16> kBasic = {{
    {0x00, 0x00, 0x00, 255}, {0xcd, 0x00, 0x00, 255}, {0x00, 0xcd, 0x00, 255}, {0xcd, 0xcd, 0x00, 255},
    {0x00, 0x00, 0xee, 255}, {0xcd, 0x00, 0xcd, 255}, {0x00, 0xcd, 0xcd, 255}, {0xe5, 0xe5, 0xe5, 255},
    {0x7f, 0x7f, 0x7f, 255}, {0xff, 0x00, 0x00, 255}, {0x00, 0xff, 0x00, 255}, {0xff, 0xff, 0x00, 255},
    {0x5c, 0x5c, 0xff, 255}, {0xff, 0x00, 0xff, 255}, {0x00, 0xff, 0xff, 255}, {0xff, 0xff, 0xff, 255},
}};
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int Distance(Rgba a, Rgba b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  // Weighted so that the eye's sensitivity to green and red counts more than to blue.
  return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
}

// The range first..last is inclusive. Because the comparison is strict, a tie keeps the lowest
// index.
Color Nearest(Rgba rgb, int first, int last) {
  Color best = static_cast<Color>(first);
  int bestDistance = INT_MAX;
  for (int c = first; c <= last; ++c) {
    const int d = Distance(rgb, PaletteRgb(static_cast<Color>(c)));
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<Color>(c);
    }
  }
  return best;
}

}  // namespace

Rgba PaletteRgb(Color color) {
  if (color < 0 || color > 255) return {0, 0, 0, 255};
  if (color < 16) return kBasic[static_cast<std::size_t>(color)];
  if (color < 232) {
    // The cube index is read as three base-6 digits for red, green and blue. Example: colour
    // 16+36*2+6*1+3 takes kCubeLevels entries 2, 1 and 3.
    const int i = color - 16;
    return {static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i / 36)]),
            static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i / 6 % 6)]),
            static_cast<std::uint8_t>(kCubeLevels[static_cast<std::size_t>(i % 6)]), 255};
  }
  // The ramp steps by 10. Example: 232 gives 8 and 255 gives 238.
  const auto level = static_cast<std::uint8_t>(8 + 10 * (color - 232));
  return {level, level, level, 255};
}

Color NearestPaletteColor(Rgba rgb) { return Nearest(rgb, 16, 255); }

// Negative values are returned unchanged. A colour the terminal has is kept. Above that, 16 or
// more colours search 0..15. For 8 colours, bright 8..15 lose 8 (example: 12 becomes 4), and
// others search 0..7. Fewer than 8 colours give kDefaultColor.
Color ReduceColor(Color color, int colors) {
  if (color < 0) return color;
  if (color > 255) return kDefaultColor;
  if (color < colors) return color;
  if (colors >= 16) return Nearest(PaletteRgb(color), 0, 15);
  if (colors >= 8) return color < 16 ? static_cast<Color>(color - 8) : Nearest(PaletteRgb(color), 0, 7);
  return kDefaultColor;
}

int ColorLuminance(Color color) {
  const Rgba c = PaletteRgb(color);
  // The weights sum to 1000, so the result stays in 0..255.
  return (299 * c.r + 587 * c.g + 114 * c.b) / 1000;
}

}  // namespace zel
