#pragma once
// A rectangle of character cells: what a window paints into and what the display shows.
//
// A cell holds one character of display width 1, or the first half of a width-2 character
// (Chinese, for example) whose second half is the next cell, a continuation cell. Widths come
// from wcwidth in a UTF-8 locale, independent of the process's locale; characters of width 0
// or control characters are not stored.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/WinWindows.h"

namespace zel {

using Color = std::int16_t;  // 0..255: an indexed colour; kDefaultColor: the terminal's own
constexpr Color kDefaultColor = -1;
// The eight basic indexed colours.
constexpr Color kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kMagenta = 5, kCyan = 6,
                kWhite = 7;

constexpr std::uint8_t kAttrBold = 1;
constexpr std::uint8_t kAttrUnderline = 2;
constexpr std::uint8_t kAttrReverse = 4;
constexpr std::uint8_t kAttrDim = 8;

struct CellStyle {
  Color fg = kDefaultColor;
  Color bg = kDefaultColor;
  std::uint8_t attrs = 0;
  bool operator==(const CellStyle&) const = default;
};

struct Cell {
  char32_t ch = U' ';      // U'\0' in a continuation cell
  std::uint8_t width = 1;  // 1, 2 (first half of a wide character), 0 (continuation)
  CellStyle style;
  bool operator==(const Cell&) const = default;
};

// Display width of one character: 0 (combining, control), 1 or 2.
int CharWidth(char32_t ch);
// Display width of a text: the sum of its characters' widths.
int TextWidth(std::wstring_view text);

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Clears to blanks of the default style.
  void Resize(int width, int height);
  void Clear(CellStyle style = {});

  // Out-of-range positions read as a blank.
  const Cell& At(int x, int y) const;
  // Writes a text from (x, y) on one row; characters left of 0 or past `clip` (default: the
  // surface) are cut, and a wide character that would be cut in half becomes a blank. Returns
  // the column after the text, as if nothing had been cut.
  int PutText(int x, int y, std::wstring_view text, CellStyle style);
  int PutText(int x, int y, std::wstring_view text, CellStyle style, const RECT& clip);
  void PutChar(int x, int y, char32_t ch, CellStyle style);
  void Fill(const RECT& rect, char32_t ch, CellStyle style);
  // Sets the style of the cells in `rect`, keeping their characters (for a focus mark, say).
  void SetStyle(const RECT& rect, CellStyle style);
  // Copies `source` with its top-left at (x, y), only inside `clip`; wide characters cut in half
  // by the clip become blanks.
  void Blit(const Surface& source, int x, int y, const RECT& clip);
  // Repairs halves of wide characters left alone by overlapping copies: they become blanks.
  void MendWideCharacters();

  // One line per row ending in '\n', wide characters once, continuation cells skipped.
  // With trimTrailing, blanks at the end of each row are dropped.
  std::wstring ToText(bool trimTrailing = true) const;
  std::wstring RowText(int y, bool trimTrailing = true) const;

 private:
  Cell& Mut(int x, int y) { return cells_[static_cast<std::size_t>(y) * width_ + x]; }
  void BlankCell(int x, int y);
  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;
};

// The surface behind an HDC from BeginPaint (null for a null HDC).
Surface* SurfaceFromDC(HDC dc);

}  // namespace zel
