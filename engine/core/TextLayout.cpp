#include "core/TextLayout.h"

#include <algorithm>

#include "platform/window/Surface.h"

namespace zel::vane {

int CharCells(wchar_t ch) { return zel::CharWidth(static_cast<char32_t>(ch)); }

int DisplayWidth(std::wstring_view text) { return zel::TextWidth(text); }

std::wstring FitText(std::wstring_view text, int width) {
  std::wstring out;
  int used = 0;
  for (wchar_t ch : text) {
    const int w = CharCells(ch);
    if (used + w > width) break;
    used += w;
    if (w > 0) out.push_back(ch);
  }
  return out;
}

std::wstring TailText(std::wstring_view text, int width) {
  if (DisplayWidth(text) <= width) return std::wstring(text);
  if (width <= 0) return {};
  std::wstring tail;
  int used = 1;  // the ellipsis
  for (std::size_t i = text.size(); i-- > 0;) {
    const int w = CharCells(text[i]);
    if (used + w > width) break;
    used += w;
    tail.insert(tail.begin(), text[i]);
  }
  return L"…" + tail;
}

namespace {

// Breaks one paragraph (no line breaks in it) into lines.
void WrapParagraph(std::wstring_view text, int width, std::vector<std::wstring>& lines) {
  std::wstring line;
  int lineWidth = 0;
  std::size_t i = 0;
  auto flush = [&] {
    while (!line.empty() && line.back() == L' ') {
      line.pop_back();
      --lineWidth;
    }
    lines.push_back(std::move(line));
    line.clear();
    lineWidth = 0;
  };
  while (i < text.size()) {
    // The next unit: a run of spaces, one wide character, or a word of narrow characters.
    std::size_t end = i + 1;
    if (text[i] == L' ') {
      while (end < text.size() && text[end] == L' ') ++end;
    } else if (CharCells(text[i]) < 2) {
      while (end < text.size() && text[end] != L' ' && CharCells(text[end]) < 2) ++end;
    }
    std::wstring_view unit = text.substr(i, end - i);
    const int unitWidth = DisplayWidth(unit);
    if (unit.front() == L' ') {
      if (lineWidth + unitWidth <= width) {
        line.append(unit);
        lineWidth += unitWidth;
      } else if (!line.empty()) {
        flush();
      }
      i = end;
      continue;
    }
    if (lineWidth + unitWidth <= width) {
      line.append(unit);
      lineWidth += unitWidth;
      i = end;
      continue;
    }
    if (lineWidth > 0 && unitWidth <= width) {
      flush();
      continue;
    }
    // A word longer than a line: as much as fits, the rest on the next lines.
    std::wstring part = FitText(unit, width - lineWidth);
    if (part.empty()) {
      if (lineWidth == 0) {  // not even one character fits: skip it rather than loop
        ++i;
        continue;
      }
      flush();
      continue;
    }
    line += part;
    lineWidth += DisplayWidth(part);
    i += part.size();
    flush();
  }
  if (!line.empty() || lines.empty()) flush();
}

}  // namespace

std::vector<std::wstring> WrapText(std::wstring_view text, int width) {
  std::vector<std::wstring> lines;
  if (width <= 0) return lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nl = text.find(L'\n', start);
    std::wstring_view paragraph = text.substr(start, nl == std::wstring_view::npos ? text.npos : nl - start);
    if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.remove_suffix(1);
    std::vector<std::wstring> part;
    WrapParagraph(paragraph, width, part);
    lines.insert(lines.end(), part.begin(), part.end());
    if (nl == std::wstring_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

EditView LayoutEdit(std::wstring_view text, std::size_t caret, std::size_t scroll, int width) {
  EditView view;
  caret = std::min(caret, text.size());
  scroll = std::min(scroll, caret);
  if (width <= 0) {
    view.scroll = scroll;
    return view;
  }
  // The cursor needs one cell of its own after the characters before it.
  while (scroll < caret && DisplayWidth(text.substr(scroll, caret - scroll)) + 1 > width) ++scroll;
  // Scrolled further than needed (text deleted): show more of the beginning.
  while (scroll > 0 && DisplayWidth(text.substr(scroll - 1)) + 1 <= width) --scroll;
  view.scroll = scroll;
  view.caretColumn = DisplayWidth(text.substr(scroll, caret - scroll));
  view.visible = FitText(text.substr(scroll), width);
  return view;
}

}  // namespace zel::vane
