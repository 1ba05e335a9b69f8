/*
 * Checks the cell renderers for pictures. RenderQrCode draws a module matrix inside a light quiet
 * zone: with half blocks each cell holds two modules stacked, and with spaces each module takes
 * two equal cells. QrCodeCells gives the cells such a drawing needs. RenderImageFile reads a PNG
 * and shows the code or a notice naming the file, and RenderPicture scales pixels keeping their
 * proportions. ReadModules turns a drawn surface back into a grid of dark and light modules,
 * compared with the grid Expected builds from the matrix.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

#include "ImageTestSupport.h"
#include "platform/Strings.h"
#include "platform/image/ImageCells.h"
#include "platform/image/Palette.h"

namespace {

using zel::PictureGlyphs;

// Whether a palette colour reads as dark, as a camera would see it.
bool Dark(zel::Color c) { return zel::ColorLuminance(c) < 128; }

// The module grid drawn in `s`, read back cell by cell: half blocks give two modules per cell
// (the upper one in the foreground colour of '▀', the lower one in the background), spaces
// give one module per two cells. Light is false, dark true.
std::vector<std::vector<bool>> ReadModules(const zel::Surface& s, PictureGlyphs glyphs) {
  std::vector<std::vector<bool>> rows;
  for (int y = 0; y < s.Height(); ++y) {
    std::vector<bool> upper, lower;
    // Half blocks give one module column per cell and spaces one per two cells.
    for (int x = 0; x < s.Width(); x += glyphs == PictureGlyphs::HalfBlocks ? 1 : 2) {
      const zel::Cell& c = s.At(x, y);
      // A space cell shows its background only, so the upper module reads the background too.
      const bool top = c.ch == U'\u2580' ? Dark(c.style.fg) : Dark(c.style.bg);
      const bool bottom = Dark(c.style.bg);
      upper.push_back(top);
      lower.push_back(bottom);
      if (glyphs == PictureGlyphs::Spaces) {
        EXPECT_EQ(c, s.At(x + 1, y)) << "a module is two equal cells";
        EXPECT_EQ(c.ch, U' ');
      }
    }
    rows.push_back(upper);
    if (glyphs == PictureGlyphs::HalfBlocks) rows.push_back(lower);
  }
  return rows;
}

// The expected grid: the code inside `quiet` light modules (and more light below an odd count).
std::vector<std::vector<bool>> Expected(const zel::ModuleMatrix& m, int quiet, std::size_t rows) {
  std::vector<std::vector<bool>> grid;
  // Positions in the quiet zone fall outside the code (x - quiet below 0 or at least m.size), and
  // the comparison relies on those reading as light; with quiet 4 a 21-module code spans 29
  // columns.
  const int total = m.size + 2 * quiet;
  for (std::size_t y = 0; y < rows; ++y) {
    std::vector<bool> row;
    for (int x = 0; x < total; ++x) row.push_back(m.At(x - quiet, static_cast<int>(y) - quiet));
    grid.push_back(row);
  }
  return grid;
}

TEST(ImageCells, QrCodeIsDrawnModuleForModuleWithAQuietZone) {
  const zel::ModuleMatrix code = imagetest::EncodeQr("otpauth://totp/Zel:admin?secret=JBFHX9CSUMMI2IFV");
  struct Case {
    PictureGlyphs glyphs;
    int quiet;
  };
  for (const Case c : {Case{PictureGlyphs::HalfBlocks, 4}, Case{PictureGlyphs::HalfBlocks, 1},
                       Case{PictureGlyphs::Spaces, 4}, Case{PictureGlyphs::Spaces, 2}}) {
    const SIZE need = zel::QrCodeCells(code.size, c.quiet, c.glyphs);
    zel::Surface s;
    ASSERT_TRUE(zel::RenderQrCode(code, need.cx, need.cy, c.glyphs, s)) << c.quiet;
    const auto read = ReadModules(s, c.glyphs);
    // Expected is built with the number of rows read, so the extra light half row below an odd
    // module count is compared as well.
    EXPECT_EQ(read, Expected(code, c.quiet, read.size())) << "quiet " << c.quiet;
  }
}

TEST(ImageCells, QrCodeIsCentredAndRefusedWhenItCannotFit) {
  const zel::ModuleMatrix code = imagetest::EncodeQr("hi");  // 21 modules
  zel::Surface s;
  ASSERT_TRUE(zel::RenderQrCode(code, 40, 20, PictureGlyphs::HalfBlocks, s));
  EXPECT_EQ(s.Width(), 40);
  EXPECT_EQ(s.Height(), 20);
  EXPECT_EQ(s.At(0, 0).ch, U' ');
  EXPECT_EQ(s.At(0, 0).style.bg, zel::kDefaultColor) << "outside the code: the given background";
  // 21 modules plus a quiet zone of 4 make 29 columns and 29 module rows, which is 15 cell rows.
  // Centred in 40 by 20 cells, the code starts at column 5 and row 2, a quiet-zone cell.
  EXPECT_FALSE(Dark(s.At((40 - 29) / 2, (20 - 15) / 2).style.bg)) << "quiet zone is light";
  const SIZE tight = zel::QrCodeCells(code.size, 1, PictureGlyphs::HalfBlocks);
  // tight is the size with a quiet zone of 1; one column or one row less than that is refused.
  EXPECT_FALSE(zel::RenderQrCode(code, tight.cx - 1, tight.cy, PictureGlyphs::HalfBlocks, s));
  EXPECT_FALSE(zel::RenderQrCode(code, tight.cx, tight.cy - 1, PictureGlyphs::HalfBlocks, s));
}

TEST(ImageCells, ImageFileShowsTheCodeOrANoticeNamingTheFile) {
  const zel::ModuleMatrix code = imagetest::EncodeQr("hi");
  const std::string path = imagetest::WriteTempFile("qr-cells", imagetest::EncodePng(imagetest::DrawQr(code, 3, 4), PNG_FORMAT_GRAY));
  const std::wstring wpath = zel::Utf8ToWide(path);

  const zel::Surface fits = zel::RenderImageFile(wpath, 40, 20, PictureGlyphs::HalfBlocks, {zel::kBlack, 15, 0});
  EXPECT_EQ(fits.ToText().find(L"二维码"), std::wstring::npos);
  const auto read = ReadModules(fits, PictureGlyphs::HalfBlocks);
  std::size_t darkCount = 0;
  // Counting dark modules checks that the code read from the file is drawn with exactly the code's
  // dark modules, wherever it is placed.
  for (const auto& row : read) darkCount += static_cast<std::size_t>(std::count(row.begin(), row.end(), true));
  EXPECT_EQ(darkCount, static_cast<std::size_t>(std::count(code.dark.begin(), code.dark.end(), 1)));

  // With spaces, 21 modules at two cells each need at least 42 columns, more than 30, so a notice
  // naming the file is drawn instead.
  const std::wstring small = zel::RenderImageFile(wpath, 30, 8, PictureGlyphs::Spaces).ToText(false);
  std::wstring joined;
  // The notice may run over several lines, so line breaks are dropped before searching for the
  // text and the path.
  for (wchar_t ch : small) {
    if (ch != L'\n') joined.push_back(ch);
  }
  EXPECT_NE(joined.find(L"窗口太小"), std::wstring::npos) << zel::WideToUtf8(small);
  EXPECT_NE(joined.find(wpath), std::wstring::npos) << zel::WideToUtf8(small);

  std::remove(path.c_str());
  const std::wstring missing = zel::RenderImageFile(wpath, 60, 4, PictureGlyphs::HalfBlocks).ToText();
  EXPECT_NE(missing.find(L"无法显示图片"), std::wstring::npos);
}

TEST(ImageCells, PictureUsesHalfBlocksOrColouredSpaces) {
  // Two columns: red over green, blue over transparent.
  zel::PixelImage image;
  image.width = 2;
  image.height = 2;
  // Pixels are stored row by row: red and blue on the upper row, green and a transparent pixel
  // below.
  image.pixels = {{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 255}, {0, 0, 0, 0}};
  const zel::CellStyle ground{zel::kWhite, zel::kBlue, 0};
  const zel::Color red = zel::NearestPaletteColor({255, 0, 0, 255});
  const zel::Color green = zel::NearestPaletteColor({0, 255, 0, 255});
  const zel::Color blue = zel::NearestPaletteColor({0, 0, 255, 255});

  const zel::Surface half = zel::RenderPicture(image, 2, 1, PictureGlyphs::HalfBlocks, ground);
  EXPECT_EQ(half.At(0, 0), (zel::Cell{U'\u2580', 1, {red, green, 0}}));
  // With half blocks, the upper pixel becomes the foreground and the lower pixel the background.
  EXPECT_EQ(half.At(1, 0), (zel::Cell{U'\u2580', 1, {blue, zel::kBlue, 0}})) << "transparent shows the ground";

  // With spaces, each pixel takes two cells across and one row, and a transparent pixel leaves a
  // plain space in the ground style.
  const zel::Surface spaces = zel::RenderPicture(image, 4, 2, PictureGlyphs::Spaces, ground);
  EXPECT_EQ(spaces.At(0, 0).style.bg, red);
  EXPECT_EQ(spaces.At(1, 0).style.bg, red);
  EXPECT_EQ(spaces.At(2, 0).style.bg, blue);
  EXPECT_EQ(spaces.At(0, 1).style.bg, green);
  EXPECT_EQ(spaces.At(2, 1), (zel::Cell{U' ', 1, ground}));
}

TEST(ImageCells, PictureKeepsItsProportionsAndIsCentred) {
  zel::PixelImage wide;
  wide.width = 8;
  wide.height = 2;
  wide.pixels.assign(16, {0, 0, 0, 255});
  // 8x2 pixels into 20x10 cells with half blocks: scaled x2.5 -> 20x5 pixels, 20x3 cells, centred.
  const zel::Surface s = zel::RenderPicture(wide, 20, 10, PictureGlyphs::HalfBlocks);
  int top = -1, bottom = -1;
  for (int y = 0; y < 10; ++y) {
    // A cell counts as drawn when its background is not the default or it holds a glyph; column 10
    // lies inside the picture, whose 3 rows centred in 10 start at (10 - 3) / 2 = 3.
    if (s.At(10, y).style.bg != zel::kDefaultColor || s.At(10, y).ch != U' ') {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  EXPECT_EQ(top, 3);
  EXPECT_EQ(bottom, 5);
}

}  // namespace
