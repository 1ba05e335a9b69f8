// Showing, hiding, minimising, enabling, moving and sizing windows.
#include <algorithm>
#include <cstring>

#include "platform/window/Internal.h"
#include "platform/window/RemoteWindows.h"
#include "platform/window/WindowTree.h"

using namespace zel::win;

namespace {

// What ApplyShow decided under the lock, handed back so that ShowWindow can send messages and
// change activation after the lock is released; found stays false for an unknown or dying window
// and for an unhandled command.
struct ShowPlan {
  bool found = false;
  bool wasVisible = false;
  bool topLevel = false;
  bool activate = false;
  bool deactivate = false;
  bool visibilityChanged = false;
  bool sized = false;
  // Restore and plain show commands leave this at SIZE_RESTORED.
  WPARAM sizeKind = SIZE_RESTORED;
  // The window's rectangle after the command: screen cells for a top-level window, parent client
  // cells for a child; it is set only when found is true.
  RECT rect;
};

// Applies the command to the window's state under the lock and says what must follow.
ShowPlan ApplyShow(HWND hwnd, int command) {
  ShowPlan plan;
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  Window* w = t.Find(hwnd);
  // A window that is being destroyed counts as missing, so ShowWindow returns FALSE and sends
  // nothing.
  if (w == nullptr || w->destroying) return plan;
  plan.found = true;
  plan.wasVisible = (w->style & WS_VISIBLE) != 0;
  plan.topLevel = w->parent == nullptr;
  const DWORD before = w->style;
  const RECT oldRect = w->rect;
  // Only a normal window's rect is its normal rectangle, so normalRect is saved only from a normal
  // state and put back only from a minimised or maximised one.
  const bool sizedState = (before & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
  switch (command) {
    case SW_HIDE:
      w->style &= ~WS_VISIBLE;
      plan.deactivate = true;
      break;
    case SW_MINIMIZE: case SW_SHOWMINIMIZED: case SW_SHOWMINNOACTIVE:
      // Minimising leaves rect as it is; a maximised window being minimised keeps the normalRect
      // it saved when it was maximised.
      if (!sizedState) w->normalRect = w->rect;
      w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE | WS_VISIBLE;
      plan.deactivate = true;
      plan.sizeKind = SIZE_MINIMIZED;
      break;
    case SW_SHOWMAXIMIZED:
      if (!sizedState) w->normalRect = w->rect;
      w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE | WS_VISIBLE;
      // Only a top-level window is stretched to the screen, e.g. {0, 0, 80, 24} on an 80x24
      // screen; a maximised child keeps its rect.
      if (plan.topLevel) w->rect = RECT{0, 0, t.screenSize.cx, t.screenSize.cy};
      plan.activate = true;
      plan.sizeKind = SIZE_MAXIMIZED;
      break;
    case SW_RESTORE: case SW_SHOWNORMAL: case SW_SHOWDEFAULT:
      if (sizedState) w->rect = w->normalRect;
      w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | WS_VISIBLE;
      plan.activate = true;
      break;
    case SW_SHOW:
      w->style |= WS_VISIBLE;
      plan.activate = true;
      break;
    case SW_SHOWNA: case SW_SHOWNOACTIVATE:
      w->style |= WS_VISIBLE;
      break;
    default:
      // An unhandled command changes nothing and reports not found, so ShowWindow returns FALSE
      // even for a visible window.
      plan.found = false;
      return plan;
  }
  // Activation follows only for top-level windows; for a child the command only changes its style
  // and rect.
  plan.activate = plan.activate && plan.topLevel;
  plan.deactivate = plan.deactivate && plan.topLevel;
  // The XOR keeps only bits that changed, so SW_SHOW on a window that is already visible sends no
  // WM_SHOWWINDOW.
  plan.visibilityChanged = ((before ^ w->style) & WS_VISIBLE) != 0;
  // This is also true when only the minimise or maximise bits flip, so minimising sends WM_SIZE
  // even though rect is unchanged.
  plan.sized = ((before ^ w->style) & (WS_MINIMIZE | WS_MAXIMIZE)) != 0 ||
               std::memcmp(&oldRect, &w->rect, sizeof oldRect) != 0;
  plan.rect = w->rect;
  // A minimised window is not invalidated for a size change; it is still invalidated below if it
  // has just become visible.
  if (plan.sized && !(w->style & WS_MINIMIZE)) t.SetInvalid(*w, true);
  if (plan.visibilityChanged && (w->style & WS_VISIBLE)) t.SetInvalid(*w, true);
  t.MarkScreenDirty();
  return plan;
}

}  // namespace

// State changes under the lock first, and messages go out only after ApplyShow returns, because
// window procedures must not run with the tree mutex held. Returns the earlier visibility, not
// success.
BOOL ShowWindow(HWND hwnd, int command) {
  if (IsRemoteHandle(hwnd)) return RemoteShowWindow(hwnd, command);
  const ShowPlan plan = ApplyShow(hwnd, command);
  if (!plan.found) return FALSE;
  if (plan.visibilityChanged) SendMessageW(hwnd, WM_SHOWWINDOW, command != SW_HIDE, 0);
  if (plan.sized) {
    // Width and height are cut to 16 bits each to fit MAKELPARAM.
    const WORD w = static_cast<WORD>(plan.rect.right - plan.rect.left);
    const WORD h = static_cast<WORD>(plan.rect.bottom - plan.rect.top);
    SendMessageW(hwnd, WM_SIZE, plan.sizeKind, MAKELPARAM(w, h));
  }
  if (plan.deactivate) GiveUpActivation(hwnd);
  // Focus is dropped for SW_HIDE on a child as well, although only a top-level window gives up
  // activation.
  if (command == SW_HIDE) DropFocusWithin(hwnd);
  if (plan.activate) SetActiveWindow(hwnd);
  return plan.wasVisible;
}

// Returns whether the window was disabled before the call; an unknown window also gives FALSE.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  bool wasDisabled = false;
  bool changed = false;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    Window* w = t.Find(hwnd);
    if (w == nullptr) return FALSE;
    wasDisabled = (w->style & WS_DISABLED) != 0;
    // This is true exactly when the request flips the state: disabled with a nonzero enable, or
    // enabled with enable FALSE.
    changed = wasDisabled == (enable != FALSE);
    if (enable) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
    if (changed) {
      t.SetInvalid(*w, true);
      t.MarkScreenDirty();
    }
  }
  if (changed) {
    // Focus is dropped before WM_ENABLE goes out, and both happen outside the lock.
    if (!enable) DropFocusWithin(hwnd);
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // Keeps the z-order and activation; with repaint FALSE, a resize does not invalidate the window.
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Coordinates are in the window's own space: screen for a top-level window, parent client for a
// child. Returns TRUE for any known window.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  constexpr int kLimit = 1 << 20;
  bool moved = false;
  bool sized = false;
  RECT r;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    Window* w = t.Find(hwnd);
    if (w == nullptr) return FALSE;
    r = w->rect;
    if (!(flags & SWP_NOMOVE)) {
      // Clamping to ±2^20 keeps x plus the width within int; moving keeps the old width and
      // height.
      x = std::clamp(x, -kLimit, kLimit);
      y = std::clamp(y, -kLimit, kLimit);
      r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    }
    if (!(flags & SWP_NOSIZE)) {
      // A negative size becomes 0, so this call never inverts the rectangle.
      r.right = r.left + std::clamp(cx, 0, kLimit);
      r.bottom = r.top + std::clamp(cy, 0, kLimit);
    }
    moved = r.left != w->rect.left || r.top != w->rect.top;
    sized = r.right - r.left != w->Width() || r.bottom - r.top != w->Height();
    w->rect = r;
    // While minimised or maximised, normalRect is left alone, so SW_RESTORE still brings back the
    // rectangle from before.
    if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normalRect = r;
    if (!(flags & SWP_NOZORDER)) {
      std::vector<HWND>& siblings = t.SiblingsOf(*w);
      // The sibling list runs bottom to top, so HWND_BOTTOM puts the window at index 0.
      if (insertAfter == HWND_BOTTOM) {
        std::erase(siblings, hwnd);
        siblings.insert(siblings.begin(), hwnd);
      } else if (insertAfter == HWND_TOP) {
        BringToTopLocked(hwnd);
      } else if (std::find(siblings.begin(), siblings.end(), insertAfter) != siblings.end() && insertAfter != hwnd) {
        std::erase(siblings, hwnd);
        siblings.insert(std::find(siblings.begin(), siblings.end(), insertAfter), hwnd);  // just below it
      }
    }
    if (sized && !(flags & SWP_NOREDRAW)) t.SetInvalid(*w, true);
    t.MarkScreenDirty();
  }
  // WM_MOVE and WM_SIZE go out after the lock is released, with each coordinate cut to 16 bits.
  if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(r.left), static_cast<WORD>(r.top)));
  if (sized)
    SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                 MAKELPARAM(static_cast<WORD>(r.right - r.left), static_cast<WORD>(r.bottom - r.top)));
  // Showing and hiding come after the move and size messages; SW_SHOWNA shows the window without
  // activating it.
  if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, SW_SHOWNA);
  if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
  return TRUE;
}
