#pragma once
// Texts measured by display width (a Chinese character takes two cells) and never cut inside a
// character.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zel::vane {

int DisplayWidth(std::wstring_view text);
int CharCells(wchar_t ch);  // 0 for control and combining characters

// Lines of at most `width` cells: breaks at line breaks, between words, between wide characters,
// and inside a word only when it does not fit a line alone. Spaces at a break are dropped.
std::vector<std::wstring> WrapText(std::wstring_view text, int width);
// The longest beginning of `text` that fits `width` cells.
std::wstring FitText(std::wstring_view text, int width);
// The end of `text` behind "…", in `width` cells; the whole text when it fits.
std::wstring TailText(std::wstring_view text, int width);

// What an edit field of `width` cells shows: the first character shown (kept from `scroll`
// when the cursor stays visible), the visible text and the cursor's column.
struct EditView {
  std::size_t scroll = 0;
  std::wstring visible;
  int caretColumn = 0;
};
EditView LayoutEdit(std::wstring_view text, std::size_t caret, std::size_t scroll, int width);

}  // namespace zel::vane
