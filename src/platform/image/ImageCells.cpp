/*
 * Turns a PNG file into a surface of character cells sized to a box. RenderImageFile loads the
 * file and tries ExtractQrModules; a QR code goes to RenderQrCode, which draws it module for
 * module, and any other picture goes to RenderPicture, which scales it to fit. A file that cannot
 * be read, or a code that cannot fit, gives a wrapped text notice from NoticeSurface instead. Both
 * renderers first reduce pixels to Dots, then turn Dots into Cells: HalfBlockCell stacks two Dots
 * in one cell, and SolidCell fills a pair of cells for one Dot. PaintImageFile takes the ground
 * style from the target surface and blits the result into it, clipped.
 */
#include "platform/image/ImageCells.h"

#include <algorithm>
#include <cmath>

#include "platform/image/DisplayHints.h"
#include "platform/image/Palette.h"

namespace zel {
namespace {

constexpr Color kQrDark = kBlack;
constexpr Color kQrLight = 15;  // bright white; an 8-colour terminal shows its white
constexpr char32_t kUpperHalf = U'\u2580';
constexpr char32_t kLowerHalf = U'\u2584';

// A pixel of the picture after scaling: a palette colour, or transparent.
struct Dot {
  bool opaque = false;
  Color color = kDefaultColor;
};

// A blank in a colour; its foreground contrasts, so that a monochrome terminal, which keeps only
// the light-on-dark relation of a cell, still tells light from dark.
Cell SolidCell(Color color) {
  // A colour with luminance 128 or more gets a black foreground. Any darker colour gets colour 15.
  const Color fg = ColorLuminance(color) >= 128 ? kBlack : kQrLight;
  return {U' ', 1, {fg, color, 0}};
}

// The cases are tried in order. Two transparent dots give a blank in the background style. Two
// opaque dots of one colour give a solid cell, so no glyph is needed. A single opaque dot gives a
// half block in its colour over the background's bg. Two different colours give the upper half in
// the top colour over the bottom colour.
Cell HalfBlockCell(Dot top, Dot bottom, const CellStyle& background) {
  if (!top.opaque && !bottom.opaque) return {U' ', 1, background};
  if (top.opaque && bottom.opaque && top.color == bottom.color) return SolidCell(top.color);
  if (!bottom.opaque) return {kUpperHalf, 1, {top.color, background.bg, 0}};
  if (!top.opaque) return {kLowerHalf, 1, {bottom.color, background.bg, 0}};
  return {kUpperHalf, 1, {top.color, bottom.color, 0}};
}

// Averages the half-open pixel rectangle [x0,x1) x [y0,y1), weighting each channel by alpha so
// that transparent pixels add no colour. The result is transparent when the mean alpha is below
// 128. Example: one opaque red pixel next to one fully transparent pixel gives alpha 255 < 2*128,
// so the Dot is transparent.
Dot AverageArea(const PixelImage& image, int x0, int y0, int x1, int y1) {
  long r = 0, g = 0, b = 0, alpha = 0, count = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const Rgba p = image.At(x, y);
      r += p.r * p.a;
      g += p.g * p.a;
      b += p.b * p.a;
      alpha += p.a;
      ++count;
    }
  }
  // Passing this test means alpha is at least 128, so the divisions below never divide by zero.
  if (count == 0 || alpha < 128 * count) return {};
  const Rgba mean{static_cast<std::uint8_t>(r / alpha), static_cast<std::uint8_t>(g / alpha),
                  static_cast<std::uint8_t>(b / alpha), 255};
  return {true, NearestPaletteColor(mean)};
}

void PutCell(Surface& s, int x, int y, const Cell& cell) { s.PutChar(x, y, cell.ch, cell.style); }

// Lines of at most `width` columns, broken at any character (Chinese has no spaces to break at).
std::vector<std::wstring> WrapText(std::wstring_view text, int width) {
  // Starts with one empty line, so empty text yields a single empty line. The emptiness test below
  // puts a character wider than `width` on a line of its own instead of opening endless empty
  // lines.
  std::vector<std::wstring> lines(1);
  int used = 0;
  for (const wchar_t ch : text) {
    const int w = CharWidth(static_cast<char32_t>(ch));
    if (used + w > width && !lines.back().empty()) {
      lines.emplace_back();
      used = 0;
    }
    lines.back().push_back(ch);
    used += w;
  }
  return lines;
}

Surface NoticeSurface(std::wstring_view text, int columns, int rows, const CellStyle& background) {
  Surface s(columns, rows);
  s.Clear(background);
  if (columns <= 0 || rows <= 0) return s;
  const std::vector<std::wstring> lines = WrapText(text, columns);
  // Centres the block vertically. Example: 5 rows and 2 lines give first = 1. With more lines than
  // rows, first is 0 and the loop stops at the last row.
  const int first = std::max(0, (rows - static_cast<int>(lines.size())) / 2);
  for (int i = 0; i < static_cast<int>(lines.size()) && first + i < rows; ++i) {
    s.PutText(0, first + i, lines[static_cast<std::size_t>(i)], background);
  }
  return s;
}

}  // namespace

PictureGlyphs CurrentPictureGlyphs() {
  return UseBlockGlyphs() ? PictureGlyphs::HalfBlocks : PictureGlyphs::Spaces;
}

Surface RenderPicture(const PixelImage& image, int columns, int rows, PictureGlyphs glyphs,
                      CellStyle background) {
  // Negative sizes are clamped so the surface is never built with a negative size.
  Surface s(std::max(columns, 0), std::max(rows, 0));
  s.Clear(background);
  if (image.Empty() || columns <= 0 || rows <= 0) return s;
  const bool half = glyphs == PictureGlyphs::HalfBlocks;
  // With half blocks, each cell holds one dot across and two down. With spaces, one dot takes two
  // cells across. Example: a 10x5 box gives a 10x10 dot grid with half blocks, or a 5x5 grid with
  // spaces.
  const int gridW = half ? columns : columns / 2;
  const int gridH = half ? rows * 2 : rows;
  // With spaces and a single column, gridW is 0 and only the background is returned.
  if (gridW <= 0) return s;
  // The smaller ratio keeps the proportions. Example: a 200x100 image in a 10x10 grid gives scale
  // 0.05 and a 10x5 output.
  const double scale = std::min(static_cast<double>(gridW) / image.width, static_cast<double>(gridH) / image.height);
  // Clamping to at least 1 keeps a tiny or very elongated image visible as one dot.
  const int outW = std::clamp(static_cast<int>(std::lround(image.width * scale)), 1, gridW);
  const int outH = std::clamp(static_cast<int>(std::lround(image.height * scale)), 1, gridH);
  // Maps an output dot to its share of source pixels by integer proportion. The max(...+1) keeps
  // at least one pixel when upscaling. Rows at or past outH are transparent, which is the lower
  // half of the last cell when outH is odd.
  auto dot = [&](int ox, int oy) -> Dot {
    if (oy >= outH) return {};
    const int x0 = ox * image.width / outW, y0 = oy * image.height / outH;
    const int x1 = std::max(x0 + 1, (ox + 1) * image.width / outW);
    const int y1 = std::max(y0 + 1, (oy + 1) * image.height / outH);
    return AverageArea(image, x0, y0, x1, y1);
  };
  const int cellsW = half ? outW : outW * 2;
  // Rounds up. An odd outH leaves the lower half of the last cell row to the transparent dot
  // described above.
  const int cellsH = half ? (outH + 1) / 2 : outH;
  // Centring offsets. A picture narrower or shorter than the box leaves background on both sides.
  const int left = (columns - cellsW) / 2, top = (rows - cellsH) / 2;
  for (int cy = 0; cy < cellsH; ++cy) {
    for (int ox = 0; ox < outW; ++ox) {
      if (half) {
        PutCell(s, left + ox, top + cy, HalfBlockCell(dot(ox, 2 * cy), dot(ox, 2 * cy + 1), background));
      } else {
        const Dot d = dot(ox, cy);
        const Cell c = d.opaque ? SolidCell(d.color) : Cell{U' ', 1, background};
        PutCell(s, left + 2 * ox, top + cy, c);
        PutCell(s, left + 2 * ox + 1, top + cy, c);
      }
    }
  }
  return s;
}

// Example: 21 modules with a quiet zone of 4 give a total of 29, so 29x15 cells with half blocks
// or 58x29 with spaces.
SIZE QrCodeCells(int moduleCount, int quietZone, PictureGlyphs glyphs) {
  const int total = moduleCount + 2 * quietZone;
  if (glyphs == PictureGlyphs::HalfBlocks) return {total, (total + 1) / 2};
  return {2 * total, total};
}

bool RenderQrCode(const ModuleMatrix& modules, int columns, int rows, PictureGlyphs glyphs, Surface& out,
                  CellStyle background) {
  if (modules.size <= 0) return false;
  int quiet = 4;
  // The quiet zone shrinks one module at a time from 4 while the code is too big, stopping at 1.
  SIZE need = QrCodeCells(modules.size, quiet, glyphs);
  while (quiet > 1 && (need.cx > columns || need.cy > rows)) need = QrCodeCells(modules.size, --quiet, glyphs);
  // Returning here leaves `out` as the caller had it.
  if (need.cx > columns || need.cy > rows) return false;

  Surface s(columns, rows);
  s.Clear(background);
  const int left = (columns - need.cx) / 2, top = (rows - need.cy) / 2;
  auto dot = [&](int mx, int my) -> Dot {
    // Module coordinates are shifted by the quiet zone. ModuleMatrix::At reads false outside the
    // matrix, so the quiet zone comes out light. Every dot is opaque, so the code never shows the
    // background style.
    return {true, modules.At(mx - quiet, my - quiet) ? kQrDark : kQrLight};
  };
  const int total = modules.size + 2 * quiet;
  // Half blocks consume two module rows per cell row.
  for (int my = 0; my < total; my += glyphs == PictureGlyphs::HalfBlocks ? 2 : 1) {
    for (int mx = 0; mx < total; ++mx) {
      if (glyphs == PictureGlyphs::HalfBlocks) {
        // Below an odd last row lies more quiet zone.
        PutCell(s, left + mx, top + my / 2, HalfBlockCell(dot(mx, my), dot(mx, my + 1), background));
      } else {
        const Cell c = SolidCell(dot(mx, my).color);
        PutCell(s, left + 2 * mx, top + my, c);
        PutCell(s, left + 2 * mx + 1, top + my, c);
      }
    }
  }
  // `out` is assigned only once the whole code has been drawn.
  out = std::move(s);
  return true;
}

// Gives the needed size as "cx" x "cy" cells, with the path appended at the end.
std::wstring QrTooLargeNotice(std::wstring_view path, SIZE needed) {
  return L"窗口太小，无法显示二维码（需要 " + std::to_wstring(needed.cx) + L"x" + std::to_wstring(needed.cy) +
         L" 个字符）。请放大终端窗口，或打开图片文件：" + std::wstring(path);
}

std::wstring UnreadableImageNotice(std::wstring_view path) {
  return L"无法显示图片：" + std::wstring(path);
}

Surface RenderImageFile(std::wstring_view path, int columns, int rows, PictureGlyphs glyphs,
                        CellStyle background) {
  // Negative sizes become 0, so the notice and picture surfaces are never negative in size.
  columns = std::max(columns, 0);
  rows = std::max(rows, 0);
  PixelImage image;
  if (!LoadPngFile(path, image)) return NoticeSurface(UnreadableImageNotice(path), columns, rows, background);
  ModuleMatrix modules;
  // Any image without a recognisable QR grid is drawn as a scaled picture.
  if (!ExtractQrModules(image, modules)) return RenderPicture(image, columns, rows, glyphs, background);
  Surface s;
  if (RenderQrCode(modules, columns, rows, glyphs, s, background)) return s;
  // The needed size is reported with the smallest quiet zone RenderQrCode tries, 1 module.
  return NoticeSurface(QrTooLargeNotice(path, QrCodeCells(modules.size, 1, glyphs)), columns, rows, background);
}

bool PaintImageFile(const wchar_t* file, Surface* surface, const RECT& cells) {
  if (file == nullptr || surface == nullptr) return false;
  // Intersects the requested rectangle with the surface. The result may be empty when the
  // rectangle lies outside it.
  const RECT clip{std::max<LONG>(cells.left, 0), std::max<LONG>(cells.top, 0),
                  std::min<LONG>(cells.right, surface->Width()), std::min<LONG>(cells.bottom, surface->Height())};
  if (clip.right <= clip.left || clip.bottom <= clip.top) return false;
  // The cell under the clipped top-left corner supplies the style that shows through blanks and
  // transparent pixels.
  const CellStyle ground = surface->At(clip.left, clip.top).style;
  // The picture is rendered for the whole requested rectangle, not the clipped one, and is placed
  // at cells.left/top. The clip restricts what Blit writes.
  const Surface picture = RenderImageFile(file, cells.right - cells.left, cells.bottom - cells.top, ground);
  surface->Blit(picture, cells.left, cells.top, clip);
  return true;
}

}  // namespace zel
