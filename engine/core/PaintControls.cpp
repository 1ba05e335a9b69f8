// How each kind of control looks. Focused controls show the theme's focus marks in their first
// and last cell (the brackets of the unfocused look), so the focus is visible in plain text too.
#include <algorithm>

#include "core/Painter.h"
#include "core/TextLayout.h"

namespace zel::vane {
namespace {

// The one-cell-high row y, spanning the columns of cells.
RECT Row(const RECT& cells, int y) { return RECT{cells.left, y, cells.right, y + 1}; }

// Side-by-side intersection with the clip; unlike Painter.cpp's Intersect, the result is not
// collapsed when the rectangles do not overlap.
RECT Clipped(const RECT& r, const RECT& clip) {
  return RECT{std::max(r.left, clip.left), std::max(r.top, clip.top), std::min(r.right, clip.right),
              std::min(r.bottom, clip.bottom)};
}

// Writes `text` aligned inside [left, right) of row y.
void PutAligned(PaintState& state, int left, int right, int y, const std::wstring& text, Align align,
                zel::CellStyle style) {
  // The text is cut to the span's cells first, so used never exceeds width and x never starts left
  // of left.
  const int width = right - left;
  if (width <= 0) return;
  const std::wstring shown = FitText(text, width);
  const int used = DisplayWidth(shown);
  int x = left;
  // The spare cells are halved with the odd one on the right: width 10 and a 3-cell text give x =
  // left + 3, leaving 3 cells before and 4 after.
  if (align == Align::Center) x = left + (width - used) / 2;
  if (align == Align::Right) x = right - used;
  // Clipped to the span as well as the state's clip, so wide glyphs cannot spill past right.
  state.surface.PutText(x, y, shown, style, Clipped(RECT{left, y, right, y + 1}, state.clip));
}

// The two ends of a control: brackets, or the focus marks when it has the focus.
void PutEnds(PaintState& state, const RECT& cells, bool focused, zel::CellStyle style) {
  // Theme focus marks are cut to one cell so they take exactly the bracket's cell; the right end
  // goes in the last column, cells.right - 1.
  const std::wstring left = focused ? FitText(state.theme.focusLeft, 1) : L"[";
  const std::wstring right = focused ? FitText(state.theme.focusRight, 1) : L"]";
  state.surface.PutText(cells.left, cells.top, left, style, state.clip);
  state.surface.PutText(cells.right - 1, cells.top, right, style, state.clip);
}

void PaintLabel(Element& e, PaintState& state, const RECT& cells) {
  const zel::CellStyle style = StyleFor(e, state, false);
  // Without a skin the label paints only its text and leaves the background as it was.
  if (!e.skin.empty()) state.surface.Fill(Clipped(cells, state.clip), U' ', style);
  // The text wraps to the full width; lines beyond cells.bottom are dropped.
  const std::vector<std::wstring> lines = WrapText(e.Text(), cells.right - cells.left);
  for (std::size_t i = 0; i < lines.size() && cells.top + static_cast<int>(i) < cells.bottom; ++i)
    PutAligned(state, cells.left, cells.right, cells.top + static_cast<int>(i), lines[i], e.align, style);
}

void PaintEdit(Element& e, PaintState& state, const RECT& cells) {
  const bool focused = state.focus == &e;
  const zel::CellStyle style = StyleFor(e, state, focused);
  // Two columns are reserved for the ends, so a control narrower than three columns paints nothing
  // at all.
  const int width = cells.right - cells.left - 2;
  if (width < 1) return;
  std::wstring text = e.Text();
  // The mask has the same character count as the text, so the caret and scroll indexes still line
  // up with the real text.
  if (e.GetKind() == Kind::Password) text.assign(text.size(), state.theme.passwordMask);
  const RECT field{cells.left + 1, cells.top, cells.right - 1, cells.top + 1};
  state.surface.Fill(Clipped(field, state.clip), U' ', style);
  // Without the focus an edit shows its beginning (a path edit its end); with it, the part
  // around the cursor.
  std::wstring shown;
  if (!focused) {
    shown = e.HasOption(VANE_OPTION_PATH_EDIT) ? TailText(text, width) : FitText(text, width);
  } else {
    // LayoutEdit moves the scroll just enough to keep the caret plus one free cell in view.
    // Storing it back in the element makes the next paint start from this position instead of
    // jumping.
    const EditView view = LayoutEdit(text, e.caret, e.scroll, width);
    e.scroll = view.scroll;
    shown = view.visible;
    state.caretVisible = true;
    // The caret column is relative to field.left and is handed back through the state for placing
    // the text cursor after painting.
    state.caret = POINT{field.left + view.caretColumn, cells.top};
  }
  state.surface.PutText(field.left, cells.top, shown, style, Clipped(field, state.clip));
  // The ends use the unfocused style, so only the field shows the focus colors; buttons differ.
  PutEnds(state, cells, focused, StyleFor(e, state, false));
}

void PaintButton(Element& e, PaintState& state, const RECT& cells) {
  const bool focused = state.focus == &e;
  const zel::CellStyle style = StyleFor(e, state, focused);
  // The whole first row, ends included, is filled in the possibly focused style before the text
  // and ends overdraw it.
  state.surface.Fill(Clipped(Row(cells, cells.top), state.clip), U' ', style);
  PutAligned(state, cells.left + 1, cells.right - 1, cells.top, e.Text(), e.align, style);
  // Unlike edits and combos, the button's ends share its focused style.
  PutEnds(state, cells, focused, style);
}

void PaintCheckBox(Element& e, PaintState& state, const RECT& cells) {
  const bool focused = state.focus == &e;
  const zel::CellStyle style = StyleFor(e, state, false);
  const std::wstring mark = e.Checked() ? state.theme.checkOn : state.theme.checkOff;
  // The lead cell holds the focus mark or a blank. The column returned by PutText is where the
  // next piece starts.
  const std::wstring lead = focused ? FitText(state.theme.focusLeft, 1) : L" ";
  int x = state.surface.PutText(cells.left, cells.top, lead, style, state.clip);
  // Only the check mark takes the focus style; the lead and the text keep the plain style.
  x = state.surface.PutText(x, cells.top, mark, StyleFor(e, state, focused), Clipped(cells, state.clip));
  // One blank cell separates the mark from the text.
  PutAligned(state, x + 1, cells.right, cells.top, e.Text(), Align::Left, style);
}

void PaintCombo(Element& e, PaintState& state, const RECT& cells) {
  const bool focused = state.focus == &e;
  const zel::CellStyle style = StyleFor(e, state, focused);
  // inner excludes the two bracket cells.
  const RECT inner{cells.left + 1, cells.top, cells.right - 1, cells.top + 1};
  state.surface.Fill(Clipped(inner, state.clip), U' ', style);
  const std::wstring arrow = state.theme.comboArrow;
  const int arrowWidth = DisplayWidth(arrow);
  // The text area stops arrowWidth + 1 before inner.right, leaving a blank before the arrow. 12
  // columns with a one-cell arrow give 10 inner cells, 8 for text, a blank, and the arrow at
  // inner.right - 1.
  PutAligned(state, inner.left, inner.right - arrowWidth - 1, cells.top, e.Text(), Align::Left, style);
  state.surface.PutText(inner.right - arrowWidth, cells.top, arrow, style, Clipped(inner, state.clip));
  PutEnds(state, cells, focused, StyleFor(e, state, false));
}

void PaintImage(Element& e, PaintState& state, const RECT& cells) {
  // The registered painter gets the first chance; when it reports success, no placeholder is
  // drawn.
  if (state.images != nullptr && !e.imageFile.empty() &&
      state.images->PaintImage(e.imageFile.c_str(), &state.surface, Clipped(cells, state.clip)))
    return;
  const zel::CellStyle style = StyleFor(e, state, false);
  // Only the part after the last '/' is shown; a name without a slash is shown whole.
  const std::size_t slash = e.imageFile.find_last_of(L'/');
  const std::wstring name = slash == std::wstring::npos ? e.imageFile : e.imageFile.substr(slash + 1);
  // A framed placeholder needs at least 3 rows and 4 columns. The name is centered on the middle
  // row: 5 rows put it at cells.top + 2.
  if (cells.bottom - cells.top >= 3 && cells.right - cells.left >= 4) {
    DrawFrame(cells, L"", state, style, style);
    PutAligned(state, cells.left + 1, cells.right - 1, cells.top + (cells.bottom - cells.top - 1) / 2, name,
               Align::Center, style);
  } else {
    // Too small for a frame: the bracketed name goes on the first row, cut to the width.
    PutAligned(state, cells.left, cells.right, cells.top, L"[" + name + L"]", Align::Left, style);
  }
}

// One row of the drop-down. When it is the focus and enabled, it uses the selected role
// ("<skin>.selected", or "list.selected" without a skin). Its text starts one cell in.
void PaintRow(Element& e, PaintState& state, const RECT& cells) {
  // The drop-down passes its highlighted row as the focus.
  const zel::CellStyle style = state.focus == &e && e.EnabledInTree()
                                   ? state.theme.Style((e.skin.empty() ? std::wstring(L"list") : e.skin) + L".selected")
                                   : StyleFor(e, state, false);
  state.surface.Fill(Clipped(Row(cells, cells.top), state.clip), U' ', style);
  PutAligned(state, cells.left + 1, cells.right, cells.top, e.Text(), Align::Left, style);
}

// Only the rows in view are touched: a list of ten thousand rows paints as fast as one of ten.
void PaintListBox(Element& e, PaintState& state, const RECT& cells) {
  const bool focused = state.focus == &e;
  const zel::CellStyle style = StyleFor(e, state, false);
  // The whole box is cleared in the base style before the frame and rows are drawn over it.
  state.surface.Fill(Clipped(cells, state.clip), U' ', style);
  RECT inner = cells;
  if (e.frame) {
    // A focused list box draws its frame in the title style so the focus is visible on the border.
    const zel::CellStyle frame = focused ? state.theme.Style(L"title") : state.theme.Style(L"frame");
    DrawFrame(cells, e.Text(), state, frame, state.theme.Style(L"title"));
    inner = RECT{cells.left + 1, cells.top + 1, cells.right - 1, cells.bottom - 1};
  }
  const int shown = std::max(0, static_cast<int>(inner.bottom - inner.top));
  const int count = static_cast<int>(e.rows.size());
  // The top row is clamped so the last page is full: 100 rows with 10 shown allow topRow 0 to 90.
  // With fewer rows than fit, topRow is 0.
  e.topRow = std::clamp(e.topRow, 0, std::max(0, count - shown));
  // The scroll bar appears only when the rows overflow, and it takes the last inner column away
  // from the text.
  const bool bar = count > shown && shown > 0;
  const int textRight = inner.right - (bar ? 1 : 0);
  const zel::CellStyle selectedStyle =
      state.theme.Style((e.skin.empty() ? std::wstring(L"list") : e.skin) + L".selected");
  for (int y = 0; y < shown && e.topRow + y < count; ++y) {
    const int index = e.topRow + y;
    // The selection is highlighted only while the list and its ancestors are enabled.
    const bool selected = index == e.selected && e.EnabledInTree();
    const zel::CellStyle rowStyle = selected ? selectedStyle : style;
    const int row = inner.top + y;
    state.surface.Fill(Clipped(RECT{inner.left, row, textRight, row + 1}, state.clip), U' ', rowStyle);
    // The focus mark marks the selected row only while the list has focus. The text always starts
    // at inner.left + 1.
    if (selected && focused) state.surface.PutText(inner.left, row, FitText(state.theme.focusLeft, 1), rowStyle, state.clip);
    PutAligned(state, inner.left + 1, textRight, row, e.rows[static_cast<std::size_t>(index)], Align::Left, rowStyle);
  }
  if (!bar) return;
  const bool ascii = state.theme.asciiFrames;
  const int x = inner.right - 1;
  // A thumb where the view is, between the two arrows.
  const int track = std::max(1, shown - 2);
  // The thumb maps topRow 0..count - shown onto the first..last track cell; long long keeps the
  // product from overflowing. Shown 10 and count 100 give track 8: topRow 0 puts it at inner.top +
  // 1, and topRow 90 at inner.top + 1 + 90*7/90 = inner.top + 8, just above the down arrow.
  const int thumb = inner.top + 1 + static_cast<int>(static_cast<long long>(e.topRow) * (track - 1) /
                                                     std::max(1, count - shown));
  for (int y = inner.top; y < inner.bottom; ++y) {
    std::wstring mark = ascii ? L"|" : L"│";
    // Arrows are tested before the thumb, so on very short bars an arrow wins the cell.
    if (y == inner.top) mark = ascii ? L"^" : L"▲";
    else if (y == inner.bottom - 1) mark = ascii ? L"v" : L"▼";
    else if (y == thumb) mark = ascii ? L"#" : L"█";
    state.surface.PutText(x, y, mark, style, state.clip);
  }
}

}  // namespace

void PaintControl(Element& e, PaintState& state, const RECT& cells) {
  // An empty or inverted rectangle paints nothing for any kind.
  if (cells.right <= cells.left || cells.bottom <= cells.top) return;
  switch (e.GetKind()) {
    case Kind::Label: PaintLabel(e, state, cells); break;
    case Kind::Edit:
    case Kind::Password: PaintEdit(e, state, cells); break;
    case Kind::Button: PaintButton(e, state, cells); break;
    case Kind::CheckBox: PaintCheckBox(e, state, cells); break;
    case Kind::ComboBox: PaintCombo(e, state, cells); break;
    case Kind::Image: PaintImage(e, state, cells); break;
    case Kind::Row: PaintRow(e, state, cells); break;
    case Kind::ListBox: PaintListBox(e, state, cells); break;
    // Containers and lists draw nothing here; PaintNode paints them through PaintContainer.
    case Kind::Container:
    case Kind::List: break;
  }
}

}  // namespace zel::vane
