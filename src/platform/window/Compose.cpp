// The display: installing it, composing the visible windows and presenting the screen.
#include <utility>

#include "platform/window/Internal.h"
#include "platform/window/WindowTree.h"

namespace zel::win {
namespace {

// Draws w and then its visible children depth-first into screen, each clipped to the visible part
// of its parent. w.rect is relative to origin, the parent's absolute top-left, and a later child
// covers an earlier one.
void DrawWindow(Tree& t, Window& w, POINT origin, const RECT& clip, zel::Surface& screen) {
  const RECT abs{origin.x + w.rect.left, origin.y + w.rect.top, origin.x + w.rect.right, origin.y + w.rect.bottom};
  const RECT visible = Intersect(clip, abs);
  if (RectEmpty(visible)) return;
  screen.Fill(visible, U' ', zel::CellStyle{});  // what the window has not painted yet is blank
  screen.Blit(w.surface, abs.left, abs.top, visible);
  for (HWND c : w.children) {
    Window* child = t.Find(c);
    if (child != nullptr && (child->style & WS_VISIBLE) && !child->destroying)
      DrawWindow(t, *child, POINT{abs.left, abs.top}, visible, screen);
  }
}

zel::CaretState CaretLocked(Tree& t) {
  zel::CaretState caret;
  Window* w = t.Find(t.caret.hwnd);
  // There is no caret when its window is gone, when it is hidden one or more times, or when the
  // window is not visible.
  if (w == nullptr || t.caret.hidden > 0 || !t.VisibleLocked(w->handle)) return caret;
  const RECT r = t.ScreenRect(*w);
  const POINT p{r.left + t.caret.pos.x, r.top + t.caret.pos.y};
  // The caret is shown only where it lies both inside its window and on the screen.
  if (!Contains(r, p) || !Contains(RECT{0, 0, t.screenSize.cx, t.screenSize.cy}, p)) return caret;
  caret.visible = true;
  caret.pos = p;
  return caret;
}

std::shared_ptr<zel::Display> CurrentDisplay() {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  return t.display;
}

// Maximised windows follow the screen; everything is painted again.
void ApplyScreenSize(SIZE size) {
  // The windows that were resized are collected under the lock, and their WM_SIZE is sent after it
  // is released.
  std::vector<std::pair<HWND, RECT>> resized;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    t.screenSize = size;
    for (HWND top : t.topLevels) {
      Window* w = t.Find(top);
      if (w->style & WS_MAXIMIZE) {
        w->rect = RECT{0, 0, size.cx, size.cy};
        resized.emplace_back(top, w->rect);
      }
    }
    for (auto& [key, w] : t.windows) t.SetInvalid(*w, true);
    t.MarkScreenDirty();
  }
  // Each resized rectangle starts at 0,0, so right and bottom are the new width and height.
  for (auto& [hwnd, r] : resized)
    SendMessageW(hwnd, WM_SIZE, SIZE_MAXIMIZED, MAKELPARAM(static_cast<WORD>(r.right), static_cast<WORD>(r.bottom)));
}

}  // namespace

bool IsDisplayThread() { return Tree::Get().displayThread.load() == ::GetCurrentThreadId(); }

std::vector<int> DisplayDescriptors() {
  if (!IsDisplayThread()) return {};
  auto display = CurrentDisplay();
  return display ? display->WaitDescriptors() : std::vector<int>{};
}

void DisplayDescriptorReady(int fd) {
  if (auto display = CurrentDisplay()) display->OnDescriptorReady(fd);
}

void PresentIfDirty() {
  zel::Surface screen;
  zel::CaretState caret;
  std::shared_ptr<zel::Display> display;
  bool full = false;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    // Only the display thread composes, and only after something has marked the screen dirty.
    if (!t.screenDirty || !t.display || t.displayThread.load() != ::GetCurrentThreadId()) return;
    t.screenDirty = false;
    // The flag is read and cleared together, so one repaint request leads to one ForgetPresented.
    full = std::exchange(t.fullRepaint, false);
    display = t.display;
    screen.Resize(t.screenSize.cx, t.screenSize.cy);
    const RECT all{0, 0, t.screenSize.cx, t.screenSize.cy};
    for (HWND top : t.topLevels)
      if (t.VisibleLocked(top)) DrawWindow(t, *t.Find(top), POINT{0, 0}, all, screen);
    screen.MendWideCharacters();
    caret = CaretLocked(t);
  }
  // Present works outside the lock, on the composed copy of the screen.
  if (full) display->ForgetPresented();
  display->Present(screen, caret);
}

}  // namespace zel::win

using namespace zel::win;

void zel::SetDisplay(std::shared_ptr<Display> display) {
  // Without a display, the screen size falls back to 80 by 24.
  const SIZE size = display ? display->ScreenSize() : SIZE{80, 24};
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    t.display = display;
    t.displayQueue = display ? ThreadQueue::Current() : nullptr;
    // The thread that installs the display becomes the one that presents and waits on its
    // descriptors.
    t.displayThread = display ? ::GetCurrentThreadId() : 0;
    t.fullRepaint = true;
  }
  // Maximised windows take the new size and every window is invalidated, so the first present
  // after a change of display repaints everything.
  ApplyScreenSize(size);
}

std::shared_ptr<zel::Display> zel::GetDisplay() { return CurrentDisplay(); }

void zel::DisplayResized() {
  if (auto display = CurrentDisplay()) ApplyScreenSize(display->ScreenSize());
}

void zel::RepaintScreen() {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  t.fullRepaint = true;
  t.MarkScreenDirty();
}
