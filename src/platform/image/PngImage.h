#pragma once
// PNG files as a grid of 8-bit RGBA pixels, whatever their bit depth, palette or interlacing.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  bool operator==(const Rgba&) const = default;
};

struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<Rgba> pixels;  // row by row, width * height

  bool Empty() const { return width <= 0 || height <= 0; }
  // Out-of-range positions read as transparent.
  Rgba At(int x, int y) const;
};

// Images above this many pixels on a side are refused: a screen of cells has no use for them
// and a crafted header must not make the program allocate gigabytes.
constexpr int kMaxImageSide = 4096;
// Files above this size are refused before they are read.
constexpr std::size_t kMaxPngFileBytes = 16u << 20;

// Decodes PNG bytes. On failure `out` is emptied and `error` (when given) tells why.
bool DecodePng(std::span<const std::uint8_t> bytes, PixelImage& out, std::wstring* error = nullptr);
// Reads and decodes a PNG file.
bool LoadPngFile(std::wstring_view path, PixelImage& out, std::wstring* error = nullptr);

}  // namespace zel
