// Z-order, activation and focus. One active top-level window and one focus window per process.
#include <algorithm>

#include "platform/window/Internal.h"
#include "platform/window/RemoteWindows.h"
#include "platform/window/WindowTree.h"

namespace zel::win {
namespace {

// A window can take activation only while it exists, is not being destroyed, is enabled and is
// visible by VisibleLocked.
bool CanActivate(Tree& t, HWND hwnd) {
  Window* w = t.Find(hwnd);
  return w != nullptr && !w->destroying && (w->style & WS_DISABLED) == 0 && t.VisibleLocked(hwnd);
}

// Who takes over from a window that can no longer be active: its owner, else the topmost other.
HWND SuccessorLocked(Tree& t, HWND leaving) {
  Window* w = t.Find(leaving);
  if (w != nullptr && w->owner != nullptr && CanActivate(t, w->owner)) return w->owner;
  // topLevels is ordered with the topmost window last (see BringToTopLocked), so the reverse walk
  // finds the topmost candidate first.
  for (auto it = t.topLevels.rbegin(); it != t.topLevels.rend(); ++it)
    if (*it != leaving && CanActivate(t, *it)) return *it;
  return nullptr;
}

bool WithinLocked(Tree& t, HWND inner, HWND outer) {
  // Walks the parent chain up from inner; a window counts as within itself.
  for (Window* w = t.Find(inner); w != nullptr; w = t.Find(w->parent))
    if (w->handle == outer) return true;
  return false;
}

// The enabled popup a disabled window owns (a modal box), topmost first, recursively.
HWND EnabledPopupLocked(Tree& t, HWND root) {
  // The guard stops the walk along owned popups after 64 steps.
  for (int guard = 0; guard < 64; ++guard) {
    Window* w = t.Find(root);
    // Stops at the first window that is enabled or no longer exists. A popup found below may
    // itself be disabled, and the next pass then continues from it.
    if (w == nullptr || (w->style & WS_DISABLED) == 0) return root;
    HWND next = nullptr;
    for (auto it = t.topLevels.rbegin(); it != t.topLevels.rend() && next == nullptr; ++it) {
      Window* o = t.Find(*it);
      if (o->owner == root && !o->destroying && t.VisibleLocked(*it)) next = *it;
    }
    if (next == nullptr) return root;
    root = next;
  }
  return root;
}

}  // namespace

void BringToTopLocked(HWND hwnd) {
  Tree& t = Tree::Get();
  Window* w = t.Find(hwnd);
  if (w == nullptr) return;
  // SiblingsOf gives the list hwnd belongs to; moving hwnd to the back makes it topmost among its
  // siblings.
  std::vector<HWND>& siblings = t.SiblingsOf(*w);
  std::erase(siblings, hwnd);
  siblings.push_back(hwnd);
  // A child stops here. For a top-level window, each top-level window it owns is then raised after
  // it, in their current order, and their own owned windows after them, so all of them end above
  // the owner.
  if (w->parent != nullptr) return;
  // Owned windows stay above their owner, in their order.
  std::vector<HWND> owned;
  for (HWND top : t.topLevels)
    if (Window* o = t.Find(top); o != nullptr && o->owner == hwnd) owned.push_back(top);
  for (HWND o : owned) BringToTopLocked(o);
}

void GiveUpActivation(HWND hwnd) {
  HWND next = nullptr;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    // Only the active window gives up activation; for any other window the call does nothing.
    if (t.active == nullptr || t.active != hwnd) return;
    next = SuccessorLocked(t, hwnd);
  }
  // Called after the lock is released, because SetActiveWindow locks the tree itself and sends
  // messages.
  SetActiveWindow(next);
}

void DropFocusWithin(HWND hwnd) {
  HWND old = nullptr;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    if (t.focus == nullptr || !WithinLocked(t, t.focus, hwnd)) return;
    old = t.focus;
    t.focus = nullptr;
  }
  // The message is sent with no lock held, and focus is already null by then, so a handler that
  // calls GetFocus sees no focus.
  SendMessageW(old, WM_KILLFOCUS, 0, 0);
}

}  // namespace zel::win

using namespace zel::win;

HWND SetActiveWindow(HWND hwnd) {
  HWND old = nullptr;
  HWND target = nullptr;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    if (hwnd != nullptr && t.Find(hwnd) == nullptr) return nullptr;
    // A child is never made active itself: its top-level root is.
    target = hwnd == nullptr ? nullptr : t.RootOf(hwnd);
    old = t.active;
    // The target is raised and the screen is marked dirty even when it is already active.
    if (target != nullptr) BringToTopLocked(target);
    t.MarkScreenDirty();
    if (old == target) return old;
    t.active = target;
  }
  // The order is: focus inside the old window is dropped, then the old window gets WA_INACTIVE
  // with the new one in lParam, and then the new window gets WA_ACTIVE with the old one.
  if (old != nullptr) {
    DropFocusWithin(old);
    SendMessageW(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(target));
  }
  if (target != nullptr) SendMessageW(target, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), reinterpret_cast<LPARAM>(old));
  return old;
}

HWND GetActiveWindow() {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  return t.active;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

BOOL SetForegroundWindow(HWND hwnd) {
  // Remote handles are passed to the remote side, and the local tree is not consulted.
  if (IsRemoteHandle(hwnd)) return RemoteSetForegroundWindow(hwnd);
  HWND target = nullptr;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    if (t.Find(hwnd) == nullptr) return FALSE;
    // When a modal box has disabled a window, the box is activated instead: a disabled main window
    // that owns a visible dialog gives the dialog.
    target = EnabledPopupLocked(t, t.RootOf(hwnd));
  }
  SetActiveWindow(target);
  return TRUE;
}

BOOL BringWindowToTop(HWND hwnd) {
  bool topLevel = false;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    Window* w = t.Find(hwnd);
    if (w == nullptr) return FALSE;
    topLevel = w->parent == nullptr;
    BringToTopLocked(hwnd);
    t.MarkScreenDirty();
  }
  // Only a top-level window is made active; raising a child just reorders it among its siblings.
  if (topLevel) SetActiveWindow(hwnd);
  return TRUE;
}

HWND SetFocus(HWND hwnd) {
  // With null, focus is dropped from the focused window and activation stays as it is.
  if (hwnd == nullptr) {
    HWND old = GetFocus();
    if (old != nullptr) DropFocusWithin(old);
    return old;
  }
  HWND root = nullptr;
  bool activate = false;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    if (t.Find(hwnd) == nullptr) return nullptr;
    root = t.RootOf(hwnd);
    activate = t.active != root;
  }
  // Focusing a window inside a root that is not active first activates that root, which also drops
  // any focus in the old root.
  if (activate) SetActiveWindow(root);
  HWND old = nullptr;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    // Looked up again, because the window may have been destroyed while the activation messages
    // ran.
    if (t.Find(hwnd) == nullptr) return nullptr;
    old = t.focus;
    if (old == hwnd) return old;
    t.focus = hwnd;
  }
  // The old window learns the new focus in wParam before the new window learns the old one.
  if (old != nullptr) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  return t.focus;
}
