/*
 * Walks an element tree depth-first and paints it cell by cell onto the state's surface. PaintNode
 * maps each shown element to cells with CellRect, hands containers and lists to PaintContainer and
 * every other kind to PaintControl. It then narrows the shared clip for the children and restores
 * it afterwards, so siblings never inherit a child's clip. StyleFor turns an element's skin, or
 * its kind's default role, into a theme style. DrawFrame draws the box and title shared by
 * containers, framed list boxes and image placeholders.
 */
#include "core/Painter.h"

#include <algorithm>

#include "core/TextLayout.h"

namespace zel::vane {
namespace {

// Overlap of a and b. A negative width or height is collapsed to zero, so a clip that misses
// entirely stays an empty, well-formed rectangle.
RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void PaintContainer(Element& e, PaintState& state, const RECT& cells) {
  // The background is filled only when a skin is set; otherwise what lies beneath shows through.
  if (!e.skin.empty()) state.surface.Fill(Intersect(cells, state.clip), U' ', StyleFor(e, state, false));
  if (!e.frame) return;
  // When the element or an ancestor is disabled, both the border and the title take the "disabled"
  // role.
  const bool disabled = !e.EnabledInTree();
  DrawFrame(cells, e.Text(), state, disabled ? state.theme.Style(L"disabled") : state.theme.Style(L"frame"),
            disabled ? state.theme.Style(L"disabled") : state.theme.Style(L"title"));
}

void PaintNode(Element& e, PaintState& state) {
  // A hidden element skips its whole subtree, children included.
  if (!e.Shown()) return;
  const RECT cells = CellRect(e, state);
  const RECT clip = state.clip;
  if (e.GetKind() == Kind::Container || e.GetKind() == Kind::List) {
    PaintContainer(e, state, cells);
  } else {
    PaintControl(e, state, cells);
  }
  // Children of a framed container are clipped inside the border so they cannot overwrite it.
  // Lists and unframed containers clip to their own cells, and children of controls keep the
  // parent's clip.
  if (e.GetKind() == Kind::Container && e.frame) {
    state.clip = Intersect(clip, RECT{cells.left + 1, cells.top + 1, cells.right - 1, cells.bottom - 1});
  } else if (e.GetKind() == Kind::Container || e.GetKind() == Kind::List) {
    state.clip = Intersect(clip, cells);
  }
  for (const ComPtr<Element>& c : e.Children()) PaintNode(*c, state);
  // Restored after the children so the next sibling paints under the clip this node received.
  state.clip = clip;
}

}  // namespace

RECT CellRect(const Element& element, const PaintState& state) {
  RECT r = VaneUnitsToCells(element.Rect());
  r.left += state.origin.x;
  r.right += state.origin.x;
  r.top += state.origin.y;
  r.bottom += state.origin.y;
  return r;
}

zel::CellStyle StyleFor(const Element& element, const PaintState& state, bool focused) {
  if (!element.EnabledInTree()) {
    zel::CellStyle s = state.theme.Style(element.skin.empty() ? DefaultRole(element.GetKind()) : element.skin);
    const zel::CellStyle d = state.theme.Style(L"disabled");
    // The disabled role's colors replace the base colors only where it sets one. Reverse video is
    // stripped from the base and the disabled attributes are ORed in. The focused flag plays no
    // part for a disabled element.
    if (d.fg != zel::kDefaultColor) s.fg = d.fg;
    if (d.bg != zel::kDefaultColor) s.bg = d.bg;
    s.attrs = static_cast<std::uint8_t>((s.attrs & ~zel::kAttrReverse) | d.attrs);
    return s;
  }
  std::wstring role = element.skin.empty() ? std::wstring(DefaultRole(element.GetKind())) : element.skin;
  if (focused) role += L".focus";
  return state.theme.Style(role);
}

void DrawFrame(const RECT& cells, const std::wstring& title, const PaintState& state, zel::CellStyle frame,
               zel::CellStyle titleStyle) {
  const int w = cells.right - cells.left;
  const int h = cells.bottom - cells.top;
  // A box needs at least two columns and two rows for its corners; anything smaller draws nothing.
  if (w < 2 || h < 2) return;
  const FrameChars f = state.theme.Frame();
  zel::Surface& s = state.surface;
  const RECT& clip = state.clip;
  std::wstring top(static_cast<std::size_t>(w), static_cast<wchar_t>(f.horizontal));
  top.front() = static_cast<wchar_t>(f.topLeft);
  top.back() = static_cast<wchar_t>(f.topRight);
  std::wstring bottom(static_cast<std::size_t>(w), static_cast<wchar_t>(f.horizontal));
  bottom.front() = static_cast<wchar_t>(f.bottomLeft);
  bottom.back() = static_cast<wchar_t>(f.bottomRight);
  s.PutText(cells.left, cells.top, top, frame, clip);
  s.PutText(cells.left, cells.bottom - 1, bottom, frame, clip);
  const std::wstring side(1, static_cast<wchar_t>(f.vertical));
  for (int y = cells.top + 1; y < cells.bottom - 1; ++y) {
    s.PutText(cells.left, y, side, frame, clip);
    s.PutText(cells.right - 1, y, side, frame, clip);
  }
  // A title appears only with more than four columns. It is cut to w - 6 cells and padded with a
  // space on each side, starting two cells in: w = 10 gives " abcd " from left + 2 to left + 7,
  // leaving a horizontal cell and the corner.
  if (!title.empty() && w > 4) {
    const std::wstring shown = L" " + FitText(title, w - 6) + L" ";
    s.PutText(cells.left + 2, cells.top, shown, titleStyle, clip);
  }
}

void PaintTree(Element& root, PaintState& state) { PaintNode(root, state); }

}  // namespace zel::vane
