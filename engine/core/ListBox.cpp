// The list box: rows are plain texts held by the element, so a list of ten thousand files costs
// one vector, and painting walks only the rows in view.
#include <algorithm>

#include "core/Element.h"
#include "core/Errors.h"

namespace zel::vane {

// Rows are whole cells; a frame takes one at the top and one at the bottom. Ten rows with a frame
// leave 8, and never fewer than 1.
int Element::VisibleRows() const {
  const RECT cells = VaneUnitsToCells(Rect());
  const int inner = (cells.bottom - cells.top) - (frame ? 2 : 0);
  return std::max(1, inner);
}

// Clamps `index` to the rows, or gives -1 on an empty list, then scrolls just enough to show it.
// With 20 rows, 8 shown and topRow 0, selecting 10 gives topRow 3. Returns whether anything moved,
// so callers repaint only then.
bool Element::SelectInternal(int index) {
  const int count = static_cast<int>(rows.size());
  const int before = selected;
  const int beforeTop = topRow;
  selected = count == 0 ? -1 : std::clamp(index, 0, count - 1);
  if (selected >= 0) {
    const int shown = VisibleRows();
    if (selected < topRow) topRow = selected;
    if (selected >= topRow + shown) topRow = selected - shown + 1;
  }
  // Keeps topRow in range even when there is no selection or the list got shorter.
  topRow = std::clamp(topRow, 0, std::max(0, count - VisibleRows()));
  return selected != before || topRow != beforeTop;
}

bool Element::ScrollInternal(int step) {
  const int before = topRow;
  topRow = std::clamp(topRow + step, 0, std::max(0, static_cast<int>(rows.size()) - VisibleRows()));
  return topRow != before;
}

// Replaces every row and resets scroll and selection. A negative `select` leaves no row selected.
// Refresh runs in every case.
HRESULT Element::SetRows(std::vector<std::wstring> newRows, int select) {
  EngineLock lock = LockEngine();
  rows = std::move(newRows);
  topRow = 0;
  selected = -1;
  if (select >= 0) SelectInternal(select);
  Refresh();
  return S_OK;
}

HRESULT Element::GetRowCount(int* count) {
  if (count == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *count = static_cast<int>(rows.size());
  return S_OK;
}

HRESULT Element::GetRow(int index, std::wstring* text) {
  if (text == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  if (index < 0 || index >= static_cast<int>(rows.size())) return Fail(E_INVALIDARG, L"GetRow: no such row");
  *text = rows[static_cast<std::size_t>(index)];
  return S_OK;
}

HRESULT Element::GetSelection(int* index) {
  if (index == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *index = selected;
  return S_OK;
}

HRESULT Element::SetSelection(int index) {
  EngineLock lock = LockEngine();
  // An out-of-range index is clamped rather than refused, unlike GetRow.
  if (SelectInternal(index)) Refresh();
  return S_OK;
}

HRESULT Element::GetTopRow(int* index) {
  if (index == nullptr) return E_POINTER;
  EngineLock lock = LockEngine();
  *index = topRow;
  return S_OK;
}

}  // namespace zel::vane
