#pragma once
// The module matrix of a QR code image, found from its finder patterns. A code written by a tool
// is a crisp grid of square modules; reading the grid back lets the terminal draw one module per
// character cell instead of a blurred scaled picture that a phone could not scan.
#include <cstdint>
#include <vector>

#include "platform/image/PngImage.h"

namespace zel {

struct ModuleMatrix {
  int size = 0;                     // modules per side (21, 25, ... 177)
  std::vector<std::uint8_t> dark;   // row by row, 1 for a dark module

  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < size && y < size && dark[static_cast<std::size_t>(y) * size + x] != 0;
  }
};

// False when the image is not a QR code drawn on a square grid: no dark pixels, a grid size no
// QR version has, or finder patterns missing from the three corners.
bool ExtractQrModules(const PixelImage& image, ModuleMatrix& out);

}  // namespace zel
