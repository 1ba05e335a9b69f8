/*
 * Recovers a QR code's module grid from a crisp, axis-aligned picture. The bounding box of dark
 * pixels gives the code's extent. The dark runs across and down from the box's top-left corner
 * measure the first finder, and so the module size in pixels. The width in modules must be a QR
 * version size (21, 25, ... 177). Each module is read from its centre pixel, and the three finder
 * corners are verified before the matrix is handed out.
 */
#include "platform/image/QrModules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace zel {
namespace {

// Transparent counts as light: a code saved on a transparent canvas still has a light ground.
bool IsDark(Rgba p) {
  // Pixels with alpha below 128 are light. Opaque ones are dark when their weighted luminance is
  // below 128.
  if (p.a < 128) return false;
  const int luminance = (299 * p.r + 587 * p.g + 114 * p.b) / 1000;
  return luminance < 128;
}

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
  bool Empty() const { return right < left; }
};

Box DarkBounds(const PixelImage& image) {
  // The box starts inverted so that the first dark pixel sets every side. Without any dark pixel,
  // right stays -1 and Empty() is true.
  Box box{image.width, image.height, -1, -1};
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!IsDark(image.At(x, y))) continue;
      box.left = std::min(box.left, x);
      box.right = std::max(box.right, x);
      box.top = std::min(box.top, y);
      box.bottom = std::max(box.bottom, y);
    }
  }
  return box;
}

int DarkRun(const PixelImage& image, int x, int y, int dx, int dy) {
  // Counts dark pixels from (x, y) in one direction. Leaving the image reads as transparent, hence
  // light, so the loop always ends.
  int n = 0;
  while (IsDark(image.At(x + n * dx, y + n * dy))) ++n;
  return n;
}

// A finder pattern: a dark 7x7 ring, a light ring, a dark 3x3 centre.
bool HasFinder(const ModuleMatrix& m, int left, int top) {
  // A module is expected light exactly at Chebyshev distance 2 from the centre (3,3). Example:
  // (1,3) gives max(2,0) = 2, so light. (0,3) gives 3, so dark.
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 7; ++x) {
      const bool expected = std::max(std::abs(x - 3), std::abs(y - 3)) != 2;
      if (m.At(left + x, top + y) != expected) return false;
    }
  }
  return true;
}

}  // namespace

bool ExtractQrModules(const PixelImage& image, ModuleMatrix& out) {
  out = {};
  const Box box = DarkBounds(image);
  if (box.Empty()) return false;
  // The top-left finder's outer ring is 7 modules wide and 7 high.
  const int across = DarkRun(image, box.left, box.top, 1, 0);
  const int down = DarkRun(image, box.left, box.top, 0, 1);
  // A 7-pixel minimum makes a module at least one pixel. The across and down runs may differ by
  // one pixel of rounding.
  if (across < 7 || std::abs(across - down) > 1) return false;
  const double module = across / 7.0;
  const int width = box.right - box.left + 1;
  const int height = box.bottom - box.top + 1;
  // Example: an across run of 14 gives a module of 2 pixels. A box 58 pixels wide then gives 29
  // modules, and (29-17)%4 == 0 accepts it.
  const int size = static_cast<int>(std::lround(width / module));
  // Width and height may differ by at most one module.
  if (std::abs(width - height) > module || size < 21 || size > 177 || (size - 17) % 4 != 0) return false;

  ModuleMatrix m;
  m.size = size;
  m.dark.resize(static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Example: with a 2-pixel module, module 0 is sampled at box.left+1 and module 1 at
      // box.left+3.
      const int px = box.left + static_cast<int>((x + 0.5) * module);
      const int py = box.top + static_cast<int>((y + 0.5) * module);
      m.dark[static_cast<std::size_t>(y) * size + x] = IsDark(image.At(px, py)) ? 1 : 0;
    }
  }
  // The bottom-right corner is not checked, as a QR code has no finder there.
  if (!HasFinder(m, 0, 0) || !HasFinder(m, size - 7, 0) || !HasFinder(m, 0, size - 7)) return false;
  out = std::move(m);
  return true;
}

}  // namespace zel
