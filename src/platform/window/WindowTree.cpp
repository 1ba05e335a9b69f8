/*
 * Implements Tree's lookup, hierarchy and geometry helpers on one process-wide instance, plus
 * handle encoding and rectangle arithmetic. Windows are stored by handle value, and parent links
 * are handles resolved through Find, so each walk up the tree stops where a link no longer
 * resolves. SetInvalid keeps invalidWindows equal to the number of windows marked invalid and
 * wakes the owning queue, while MarkScreenDirty wakes the display thread.
 */
#include "platform/window/WindowTree.h"

#include <algorithm>

namespace zel::win {

Tree& Tree::Get() {
  // A function-local static is built on the first call, and C++ makes that initialisation
  // thread-safe.
  static Tree tree;
  return tree;
}

Window* Tree::Find(HWND hwnd) {
  // A remote handle never resolves to a local window.
  if (hwnd == nullptr || IsRemoteHandle(hwnd)) return nullptr;
  auto it = windows.find(HandleValue(hwnd));
  return it == windows.end() ? nullptr : it->second.get();
}

std::vector<HWND>& Tree::SiblingsOf(const Window& w) {
  if (w.parent != nullptr) {
    if (Window* p = Find(w.parent)) return p->children;
  }
  // A child whose parent can no longer be found falls back to the top-level list.
  return topLevels;
}

HWND Tree::RootOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w != nullptr && w->parent != nullptr) {
    Window* p = Find(w->parent);
    if (p == nullptr) break;
    w = p;
  }
  return w == nullptr ? nullptr : w->handle;
}

bool Tree::VisibleLocked(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w != nullptr) {
    if ((w->style & WS_VISIBLE) == 0 || w->destroying) return false;
    if (w->parent == nullptr) return (w->style & WS_MINIMIZE) == 0;
    w = Find(w->parent);
  }
  return false;
}

bool Tree::EnabledForInput(HWND hwnd) {
  Window* w = Find(hwnd);
  if (w == nullptr) return false;
  for (; w != nullptr; w = w->parent ? Find(w->parent) : nullptr)
    if ((w->style & WS_DISABLED) != 0) return false;
  return true;
}

RECT Tree::ScreenRect(const Window& w) {
  RECT r = w.rect;
  for (Window* p = w.parent ? Find(w.parent) : nullptr; p != nullptr; p = p->parent ? Find(p->parent) : nullptr) {
    r.left += p->rect.left;
    r.right += p->rect.left;
    r.top += p->rect.top;
    r.bottom += p->rect.top;
  }
  return r;
}

void Tree::CollectTree(HWND hwnd, std::vector<HWND>& out) {
  Window* w = Find(hwnd);
  if (w == nullptr) return;
  out.push_back(hwnd);
  for (HWND c : w->children) CollectTree(c, out);
}

void Tree::SetInvalid(Window& w, bool invalid) {
  // Repeating the same value does nothing, which keeps invalidWindows an exact count.
  if (w.invalid == invalid) return;
  w.invalid = invalid;
  invalidWindows += invalid ? 1 : -1;
  if (invalid && w.queue) w.queue->Wake();
}

void Tree::MarkScreenDirty() {
  screenDirty = true;
  WakeDisplay();
}

void Tree::WakeDisplay() {
  // The display queue is not woken from its own thread.
  if (displayQueue && displayQueue->ThreadId() != ::GetCurrentThreadId()) displayQueue->Wake();
}

std::wstring ClassKey(std::wstring_view name) {
  std::wstring key(name);
  // Only ASCII A to Z are folded, so class lookups ignore case for ASCII letters only.
  for (wchar_t& c : key)
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  return key;
}

// Local handles are multiples of 4, handles of windows of other processes end in binary 10.
HWND MakeLocalHandle(std::uintptr_t serial) { return reinterpret_cast<HWND>(serial << 2); }
// Serial 5 gives handle 20, whose low bits are 00, so a local handle never has the 10 pattern.
bool IsRemoteHandle(HWND hwnd) { return (HandleValue(hwnd) & 3) == 2; }
std::uintptr_t HandleValue(HWND hwnd) { return reinterpret_cast<std::uintptr_t>(hwnd); }

bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  // An empty overlap is always returned as the all-zero rectangle.
  if (RectEmpty(r)) return RECT{};
  return r;
}

// Right and bottom are exclusive: a rect from 0 to 80 contains x from 0 to 79.
bool Contains(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace zel::win
