// Reading and changing a window's plain state: text, data, rectangle, relatives.
#include <algorithm>
#include <cwchar>

#include "platform/window/Internal.h"
#include "platform/window/RemoteWindows.h"
#include "platform/window/WindowTree.h"

namespace zel::win {

// Walks the top-level windows from the end of topLevels, the top of the z-order first. It takes
// the first one that is visible, not minimised and contains the point, then descends through the
// topmost child under the point at each level. Returns the deepest hit, or nullptr. The caller
// holds the mutex.
HWND HitTestLocked(Tree& t, POINT p) {
  for (auto top = t.topLevels.rbegin(); top != t.topLevels.rend(); ++top) {
    if (!t.VisibleLocked(*top)) continue;
    Window* w = t.Find(*top);
    // A top-level rect is in screen cells, so the screen point is tested directly.
    if (!Contains(w->rect, p)) continue;
    // Descend into the topmost visible child under the point, as long as there is one.
    for (;;) {
      const RECT origin = t.ScreenRect(*w);
      // The point is made relative to w's origin, e.g. a parent at screen (10,5) turns (12,7) into
      // (2,2).
      const POINT local{p.x - origin.left, p.y - origin.top};
      Window* hit = nullptr;
      for (auto c = w->children.rbegin(); c != w->children.rend() && hit == nullptr; ++c) {
        Window* child = t.Find(*c);
        // The parent chain has already passed, so a child needs only its own visible bit checked.
        if (child != nullptr && (child->style & WS_VISIBLE) && !child->destroying && Contains(child->rect, local))
          hit = child;
      }
      if (hit == nullptr) return w->handle;
      w = hit;
    }
  }
  return nullptr;
}

}  // namespace zel::win

using namespace zel::win;

namespace {

// Runs `f` on the window under the lock; `fallback` when there is no such window.
template <class R, class F>
R WithWindow(HWND hwnd, R fallback, F&& f) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  Window* w = t.Find(hwnd);
  return w == nullptr ? fallback : f(t, *w);
}

}  // namespace

BOOL IsWindow(HWND hwnd) {
  // A local window only has to exist in the table, even while it is being destroyed.
  if (IsRemoteHandle(hwnd)) return RemoteIsWindow(hwnd);
  return WithWindow(hwnd, FALSE, [](Tree&, Window&) { return TRUE; });
}

BOOL IsWindowVisible(HWND hwnd) {
  return WithWindow(hwnd, FALSE, [&](Tree& t, Window& w) {
    // Follows parent links until Find fails; unlike VisibleLocked, it ignores a minimised root and
    // the destroying flag.
    for (Window* p = &w; p != nullptr; p = t.Find(p->parent))
      if ((p->style & WS_VISIBLE) == 0) return FALSE;
    return TRUE;
  });
}

BOOL IsWindowEnabled(HWND hwnd) {
  return WithWindow(hwnd, FALSE, [](Tree&, Window& w) { return (w.style & WS_DISABLED) ? FALSE : TRUE; });
}

BOOL IsIconic(HWND hwnd) {
  return WithWindow(hwnd, FALSE, [](Tree&, Window& w) { return (w.style & WS_MINIMIZE) ? TRUE : FALSE; });
}

BOOL IsZoomed(HWND hwnd) {
  return WithWindow(hwnd, FALSE, [](Tree&, Window& w) { return (w.style & WS_MAXIMIZE) ? TRUE : FALSE; });
}

BOOL IsChild(HWND parent, HWND hwnd) {
  return WithWindow(hwnd, FALSE, [&](Tree& t, Window& w) {
    // The walk starts at the parent, so a window is not its own child, and owner links are not
    // followed.
    for (Window* p = t.Find(w.parent); p != nullptr; p = t.Find(p->parent))
      if (p->handle == parent) return TRUE;
    return FALSE;
  });
}

BOOL SetWindowTextW(HWND hwnd, const wchar_t* text) {
  return WithWindow(hwnd, FALSE, [&](Tree&, Window& w) {
    // A null text is stored as an empty title.
    w.title = text == nullptr ? L"" : text;
    return TRUE;
  });
}

int GetWindowTextW(HWND hwnd, wchar_t* buffer, int size) {
  if (buffer == nullptr || size <= 0) return 0;
  // The buffer is cleared first, so an unknown window still leaves an empty string.
  buffer[0] = 0;
  return WithWindow(hwnd, 0, [&](Tree&, Window& w) {
    // At most size-1 characters are copied, followed by a terminator; e.g. a 10-character title
    // with size 4 copies 3 characters and returns 3.
    const int n = std::min(static_cast<int>(w.title.size()), size - 1);
    std::wmemcpy(buffer, w.title.data(), static_cast<std::size_t>(n));
    buffer[n] = 0;
    return n;
  });
}

int GetWindowTextLengthW(HWND hwnd) {
  return WithWindow(hwnd, 0, [](Tree&, Window& w) { return static_cast<int>(w.title.size()); });
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
  return WithWindow(hwnd, LONG_PTR{0}, [&](Tree&, Window& w) -> LONG_PTR {
    switch (index) {
      case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w.proc);
      // Returns the parent for a child and the owner otherwise, the same as GetParent.
      case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>(w.parent ? w.parent : w.owner);
      case GWLP_ID: return w.id;
      case GWL_STYLE: return static_cast<LONG_PTR>(w.style);
      case GWL_EXSTYLE: return static_cast<LONG_PTR>(w.exStyle);
      case GWLP_USERDATA: return w.userData;
      default: return 0;
    }
  });
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
  return WithWindow(hwnd, LONG_PTR{0}, [&](Tree& t, Window& w) -> LONG_PTR {
    LONG_PTR old = 0;
    switch (index) {
      case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(w.proc);
        // A zero value leaves the procedure in place but still returns the old one.
        if (value != 0) w.proc = reinterpret_cast<WNDPROC>(value);
        return old;
      case GWLP_ID: old = w.id; w.id = value; return old;
      case GWL_STYLE:
        old = static_cast<LONG_PTR>(w.style);
        w.style = static_cast<DWORD>(value);
        // Only a style change marks the screen dirty; no message is sent and nothing is
        // invalidated.
        t.MarkScreenDirty();
        return old;
      case GWL_EXSTYLE: old = static_cast<LONG_PTR>(w.exStyle); w.exStyle = static_cast<DWORD>(value); return old;
      case GWLP_USERDATA: old = w.userData; w.userData = value; return old;
      default: return 0;
    }
  });
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  // For a remote handle, the thread id returned is 0 while the process id comes from
  // RemoteProcessId.
  if (IsRemoteHandle(hwnd)) {
    const DWORD pid = RemoteProcessId(hwnd);
    if (processId != nullptr) *processId = pid;
    return 0;
  }
  const DWORD tid = WithWindow(hwnd, DWORD{0}, [](Tree&, Window& w) { return w.threadId; });
  // An unknown local window has thread id 0, and then the process id is 0 too.
  if (processId != nullptr) *processId = tid == 0 ? 0 : ::GetCurrentProcessId();
  return tid;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  if (rect == nullptr) return FALSE;
  return WithWindow(hwnd, FALSE, [&](Tree& t, Window& w) { *rect = t.ScreenRect(w); return TRUE; });
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  if (rect == nullptr) return FALSE;
  // The client area is the whole rect moved to the origin; there is no frame.
  return WithWindow(hwnd, FALSE, [&](Tree&, Window& w) { *rect = RECT{0, 0, w.Width(), w.Height()}; return TRUE; });
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  if (point == nullptr) return FALSE;
  // The point changes in place, e.g. a child at {3,2} in a parent at {10,5} turns client (1,1)
  // into (14,8).
  return WithWindow(hwnd, FALSE, [&](Tree& t, Window& w) {
    const RECT r = t.ScreenRect(w);
    point->x += r.left;
    point->y += r.top;
    return TRUE;
  });
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  if (point == nullptr) return FALSE;
  return WithWindow(hwnd, FALSE, [&](Tree& t, Window& w) {
    const RECT r = t.ScreenRect(w);
    point->x -= r.left;
    point->y -= r.top;
    return TRUE;
  });
}

BOOL GetScreenSize(SIZE* size) {
  if (size == nullptr) return FALSE;
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  *size = t.screenSize;
  return TRUE;
}

HWND GetParent(HWND hwnd) {
  return WithWindow(hwnd, HWND{}, [](Tree&, Window& w) { return w.parent ? w.parent : w.owner; });
}

// GA_PARENT gives only the parent, which is nullptr for a top-level window. Any other flag gives
// the root, and GA_ROOTOWNER then follows owner links until a window has no owner or its owner is
// not found.
HWND GetAncestor(HWND hwnd, UINT flags) {
  return WithWindow(hwnd, HWND{}, [&](Tree& t, Window& w) -> HWND {
    if (flags == GA_PARENT) return w.parent;
    HWND root = t.RootOf(hwnd);
    if (flags == GA_ROOTOWNER)
      for (Window* o = t.Find(root); o != nullptr && o->owner != nullptr; o = t.Find(o->owner)) root = o->owner;
    return root;
  });
}

HWND GetWindow(HWND hwnd, UINT command) {
  return WithWindow(hwnd, HWND{}, [&](Tree& t, Window& w) -> HWND {
    // Sibling lists run bottom to top, so GW_CHILD and GW_HWNDFIRST take the last entry (the top),
    // and GW_HWNDNEXT steps down to the lower index.
    if (command == GW_OWNER) return w.owner;
    if (command == GW_CHILD) return w.children.empty() ? nullptr : w.children.back();
    const std::vector<HWND>& list = t.SiblingsOf(w);  // bottom to top
    if (list.empty()) return nullptr;
    if (command == GW_HWNDFIRST) return list.back();
    if (command == GW_HWNDLAST) return list.front();
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end()) return nullptr;
    if (command == GW_HWNDNEXT) return it == list.begin() ? nullptr : *(it - 1);
    if (command == GW_HWNDPREV) return it + 1 == list.end() ? nullptr : *(it + 1);
    return nullptr;
  });
}

HWND GetDlgItem(HWND parent, int id) {
  return WithWindow(parent, HWND{}, [&](Tree& t, Window& w) -> HWND {
    // Only direct children are searched, from the bottom of the z-order; the first one with the id
    // wins.
    for (HWND c : w.children)
      if (Window* child = t.Find(c); child != nullptr && child->id == id) return c;
    return nullptr;
  });
}

int GetDlgCtrlID(HWND hwnd) {
  // A LONG_PTR id is cut to int.
  return WithWindow(hwnd, 0, [](Tree&, Window& w) { return static_cast<int>(w.id); });
}

HWND WindowFromPoint(POINT screenPoint) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  return HitTestLocked(t, screenPoint);
}
