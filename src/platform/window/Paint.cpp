// Invalidation, WM_PAINT, BeginPaint/EndPaint and the caret.
#include <algorithm>
#include <memory>

#include "platform/window/Internal.h"
#include "platform/window/WindowTree.h"

namespace zel::win {
namespace {

// The surface's address is the HDC handed out by BeginPaint. The context is therefore held through
// a unique_ptr, so the surface does not move when t_painting grows.
struct PaintContext {
  HWND hwnd = nullptr;
  zel::Surface surface;
};
// Painting is private to the painting thread until EndPaint publishes the surface.
thread_local std::vector<std::unique_ptr<PaintContext>> t_painting;

// The search is depth first, visiting a window before its children. A hidden or destroying window
// hides its whole subtree, and so does a minimized top-level window. Only windows of the given
// thread that the filter accepts are returned.
HWND FindInvalid(Tree& t, HWND hwnd, DWORD thread, const RetrievalFilter& filter) {
  Window* w = t.Find(hwnd);
  if (w == nullptr || (w->style & WS_VISIBLE) == 0 || w->destroying) return nullptr;
  if (w->parent == nullptr && (w->style & WS_MINIMIZE)) return nullptr;
  MSG probe;
  probe.hwnd = hwnd;
  probe.message = WM_PAINT;
  if (w->invalid && w->threadId == thread && filter.Matches(probe)) return hwnd;
  for (HWND c : w->children)
    if (HWND found = FindInvalid(t, c, thread, filter)) return found;
  return nullptr;
}

}  // namespace

bool NextPaintMessage(const RetrievalFilter& filter, MSG* out) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  // invalidWindows counts the invalid windows, so a count of zero skips the walk.
  if (t.invalidWindows == 0) return false;
  const DWORD self = ::GetCurrentThreadId();
  // Top-level windows are searched from the back of the list. The message is built, not dequeued,
  // so the window keeps being reported until BeginPaint or ValidateRect clears it, whatever the
  // remove flag.
  for (auto it = t.topLevels.rbegin(); it != t.topLevels.rend(); ++it) {
    if (HWND hwnd = FindInvalid(t, *it, self, filter)) {
      *out = MSG{};
      out->hwnd = hwnd;
      out->message = WM_PAINT;
      out->time = NowMs();
      out->pt = t.cursor;
      return true;
    }
  }
  return false;
}

void ForgetCaretOf(HWND hwnd) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  if (t.caret.hwnd == hwnd) t.caret = Caret{};
}

}  // namespace zel::win

using namespace zel::win;

zel::Surface* zel::SurfaceFromDC(HDC dc) {
  for (auto& context : t_painting)
    if (reinterpret_cast<HDC>(&context->surface) == dc) return &context->surface;
  return nullptr;
}

// The rectangle and the erase flag are ignored, so the whole window becomes invalid. A null handle
// invalidates every window and marks the screen for presenting.
BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  if (hwnd == nullptr) {
    for (auto& [key, w] : t.windows) t.SetInvalid(*w, true);
    t.MarkScreenDirty();
    return TRUE;
  }
  Window* w = t.Find(hwnd);
  if (w == nullptr) return FALSE;
  t.SetInvalid(*w, true);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  Window* w = t.Find(hwnd);
  if (w == nullptr) return FALSE;
  t.SetInvalid(*w, false);
  return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    Window* w = t.Find(hwnd);
    if (w == nullptr || w->threadId != ::GetCurrentThreadId()) return FALSE;
    // Having nothing to do still counts as success: a valid or hidden window returns TRUE without
    // a WM_PAINT.
    if (!w->invalid || !t.VisibleLocked(hwnd)) return TRUE;
  }
  // Called only after the lock is released, since the procedure may call BeginPaint, which takes
  // the tree lock.
  CallProc(hwnd, WM_PAINT, 0, 0);
  ValidateRect(hwnd, nullptr);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd) {
  std::vector<HWND> all;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    t.CollectTree(hwnd, all);
    // Every window of the subtree is marked before any painting starts. UpdateWindow then paints
    // only the windows of the calling thread; windows of other threads stay invalid for their own
    // loops.
    for (HWND h : all) t.SetInvalid(*t.Find(h), true);
  }
  if (all.empty()) return FALSE;
  for (HWND h : all) UpdateWindow(h);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
  if (paint == nullptr) return nullptr;
  auto context = std::make_unique<PaintContext>();
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    Window* w = t.Find(hwnd);
    if (w == nullptr || w->threadId != ::GetCurrentThreadId()) return nullptr;
    // The window is validated before the procedure draws, so an invalidation during painting marks
    // it again and yields another WM_PAINT.
    t.SetInvalid(*w, false);
    context->hwnd = hwnd;
    // The surface is a fresh one the size of the window, and fErase is always TRUE, so the whole
    // client area is repainted each time.
    context->surface.Resize(w->Width(), w->Height());
    paint->rcPaint = RECT{0, 0, w->Width(), w->Height()};
  }
  paint->fErase = TRUE;
  paint->hdc = reinterpret_cast<HDC>(&context->surface);
  t_painting.push_back(std::move(context));
  return paint->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  auto it = std::find_if(t_painting.begin(), t_painting.end(), [&](const auto& c) {
    return c->hwnd == hwnd && reinterpret_cast<HDC>(&c->surface) == paint->hdc;
  });
  // The HDC must come from BeginPaint for the same window on this same thread.
  if (it == t_painting.end()) return FALSE;
  std::unique_ptr<PaintContext> context = std::move(*it);
  t_painting.erase(it);
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  Window* w = t.Find(hwnd);
  // If the window was destroyed meanwhile, the painted surface is dropped together with the
  // context.
  if (w == nullptr) return FALSE;
  w->surface = std::move(context->surface);
  t.MarkScreenDirty();
  return TRUE;
}

BOOL CreateCaret(HWND hwnd, void*, int, int) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  if (t.Find(hwnd) == nullptr) return FALSE;
  t.caret = Caret{hwnd, POINT{}, 1};
  t.MarkScreenDirty();
  return TRUE;
}

BOOL DestroyCaret() {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  if (t.caret.hwnd == nullptr) return FALSE;
  t.caret = Caret{};
  t.MarkScreenDirty();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  if (t.caret.hwnd == nullptr) return FALSE;
  t.caret.pos = POINT{x, y};
  t.MarkScreenDirty();
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  // A null window matches whichever window owns the caret.
  if (t.caret.hwnd == nullptr || (hwnd != nullptr && hwnd != t.caret.hwnd)) return FALSE;
  // Hiding and showing nest: two HideCaret calls followed by one ShowCaret leave the caret hidden.
  // The count never drops below 0.
  if (t.caret.hidden > 0) --t.caret.hidden;
  t.MarkScreenDirty();
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  if (t.caret.hwnd == nullptr || (hwnd != nullptr && hwnd != t.caret.hwnd)) return FALSE;
  ++t.caret.hidden;
  t.MarkScreenDirty();
  return TRUE;
}
