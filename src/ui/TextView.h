#pragma once
// A modal box for reading lines of text: the run log now, any long text later (a preview of what
// an apply will change, say). It is built from a page file of the theme (TextView.xml):
//
//   root   the frame, whose title gets the box's title
//   101    label: the text; its size in cells is the window onto the text
//   102    label (optional): which rows are shown, "12-30/200"
//   any    the key help line, as on every screen
//
// Up/Down, Page Up/Page Down, Home/End and the mouse wheel scroll; Esc, Enter and Ctrl+Q close
// the box. Lines longer than the window are wrapped, so nothing is cut off.
#include <string>
#include <vector>

#include "platform/window/WinMessages.h"

namespace zel {

// Lines cut into rows of at most `columns` cells (a Chinese character takes two); an empty line
// stays one empty row. `columns` below 2 counts as 2, so that a wide character always fits.
std::vector<std::wstring> WrapRows(const std::vector<std::wstring>& lines, int columns);

// The first row shown of `total` rows through a window of `rows` rows; never past the end.
class ScrollPosition {
 public:
  ScrollPosition(int total, int rows);
  int Top() const { return top_; }
  int Rows() const { return rows_; }
  int Total() const { return total_; }
  void MoveBy(int delta);
  void ToStart() { top_ = 0; }
  void ToEnd() { top_ = Last(); }
  // What label 102 shows: "first-last/total" in rows counted from 1 ("0/0" when empty).
  std::wstring Describe() const;

 private:
  int Last() const { return total_ > rows_ ? total_ - rows_ : 0; }
  int total_;
  int rows_;
  int top_ = 0;
};

enum class TextViewStart { Top, End };

// UI thread, with the UI engine loaded. Shows the box over `owner` (null: the active window)
// and returns when it is closed: true, or false with `error` when the page cannot be built.
bool ShowTextView(HWND owner, const std::wstring& pageFile, const std::wstring& title,
                  const std::vector<std::wstring>& lines, TextViewStart start, std::wstring* error = nullptr);

}  // namespace zel
