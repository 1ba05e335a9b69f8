// Creating and destroying windows.
#include <algorithm>

#include "platform/window/Internal.h"
#include "platform/window/WindowTree.h"

namespace zel::win {
namespace {

// Keeps arithmetic on rectangles far from overflow whatever a caller passes.
constexpr int kCoordLimit = 1 << 20;
int Clamp(int v) { return std::clamp(v, -kCoordLimit, kCoordLimit); }

// For a child, CW_USEDEFAULT in x or width also replaces y or height, giving position (0,0) and
// size 0x0. A top-level window defaults to the screen size, or three quarters of it (at least 1)
// when owned. Its default position centres it on the owner's rectangle or the screen, never below
// 0. For example, an owned window on an 80x24 screen is 60x18, and centred on an owner at
// {0,0,80,24} it sits at (10,3).
RECT InitialRect(Tree& t, bool child, HWND owner, int x, int y, int width, int height) {
  if (child) {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  } else {
    const SIZE screen = t.screenSize;
    const bool owned = owner != nullptr;
    if (width == CW_USEDEFAULT) {
      width = owned ? std::max<int>(1, screen.cx * 3 / 4) : screen.cx;
      height = owned ? std::max<int>(1, screen.cy * 3 / 4) : screen.cy;
    }
    if (x == CW_USEDEFAULT) {
      RECT area{0, 0, screen.cx, screen.cy};
      if (Window* o = t.Find(owner)) area = o->rect;
      x = area.left + (area.right - area.left - width) / 2;
      y = area.top + (area.bottom - area.top - height) / 2;
      x = std::max(x, 0);
      y = std::max(y, 0);
    }
  }
  // Clamping after the defaults keeps x + width within twice kCoordLimit, and a negative size
  // becomes an empty rectangle.
  width = std::max(Clamp(width), 0);
  height = std::max(Clamp(height), 0);
  x = Clamp(x);
  y = Clamp(y);
  return RECT{x, y, x + width, y + height};
}

void EraseFrom(std::vector<HWND>& list, HWND hwnd) { std::erase(list, hwnd); }

// Under the lock, this removes the window's place among its siblings, its class count and its
// invalid mark. It also clears the caret, active and focus if they point at the window, releases
// the windows it owns, and kills its timers. Sent messages still waiting for it fail. The record
// is erased last.
void Unlink(HWND hwnd, std::wstring& className, bool& wasTopLevel) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  Window* w = t.Find(hwnd);
  if (w == nullptr) return;
  className = w->cls->name;
  wasTopLevel = w->parent == nullptr;
  EraseFrom(t.SiblingsOf(*w), hwnd);
  w->cls->windows--;
  t.SetInvalid(*w, false);
  if (t.caret.hwnd == hwnd) t.caret = Caret{};
  if (t.active == hwnd) t.active = nullptr;
  if (t.focus == hwnd) t.focus = nullptr;
  for (auto& [key, other] : t.windows)
    if (other->owner == hwnd) other->owner = nullptr;
  w->queue->KillTimersOf(hwnd);
  w->queue->FailSentTo(hwnd);
  t.windows.erase(HandleValue(hwnd));
  t.MarkScreenDirty();
}

// The `destroying` flag makes any repeated call return at once, for example one made from a
// WM_DESTROY handler, so each window is torn down once. Owned windows on other threads are only
// released, because DestroyWindow works only on the owner's thread.
void DestroyOne(HWND hwnd) {
  std::vector<HWND> owned;
  std::vector<HWND> children;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    Window* w = t.Find(hwnd);
    if (w == nullptr || w->destroying) return;
    w->destroying = true;
    for (HWND top : t.topLevels) {
      Window* o = t.Find(top);
      if (o != nullptr && o->owner == hwnd && !o->destroying) {
        if (o->threadId == w->threadId) owned.push_back(top);
        else o->owner = nullptr;
      }
    }
    t.MarkScreenDirty();
  }
  for (HWND o : owned) DestroyOne(o);
  GiveUpActivation(hwnd);  // after the owned windows, so that none of them takes over
  DropFocusWithin(hwnd);
  CallProc(hwnd, WM_DESTROY, 0, 0);
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    // The children are read after WM_DESTROY, because the handler may change them. They are copied
    // so that each DestroyOne can run with the lock released.
    if (Window* w = t.Find(hwnd)) children.assign(w->children.rbegin(), w->children.rend());
  }
  for (HWND c : children) DestroyOne(c);
  CallProc(hwnd, WM_NCDESTROY, 0, 0);
  std::wstring className;
  bool wasTopLevel = false;
  Unlink(hwnd, className, wasTopLevel);
  // This runs outside the lock and mirrors PublishTopLevelClass at creation; both happen only for
  // top-level windows.
  if (wasTopLevel) WithdrawTopLevelClass(className);
}

}  // namespace

// Removes the ending thread's windows, and the trees CollectTree gathers under them, without
// sending any messages. The same handle can be collected twice, so the list is sorted and made
// unique. Sibling lists and class counts are updated before any record is erased, so Find still
// resolves each handle in that loop. Owner, caret, active and focus links to the removed windows
// are then cleared by checking them with Find.
void OnThreadEnding(DWORD threadId) {
  std::vector<std::wstring> withdrawn;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    std::vector<HWND> gone;
    for (auto& [key, w] : t.windows)
      if (w->threadId == threadId) t.CollectTree(w->handle, gone);
    if (gone.empty()) return;
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    for (HWND hwnd : gone) {
      Window* w = t.Find(hwnd);
      EraseFrom(t.SiblingsOf(*w), hwnd);
      w->cls->windows--;
      t.SetInvalid(*w, false);
      if (w->parent == nullptr) withdrawn.push_back(w->cls->name);
    }
    for (HWND hwnd : gone) t.windows.erase(HandleValue(hwnd));
    for (auto& [key, w] : t.windows)
      if (t.Find(w->owner) == nullptr) w->owner = nullptr;
    if (t.Find(t.caret.hwnd) == nullptr) t.caret = Caret{};
    if (t.Find(t.active) == nullptr) t.active = nullptr;
    if (t.Find(t.focus) == nullptr) t.focus = nullptr;
    t.MarkScreenDirty();
  }
  // Withdrawal runs after the lock is released, as in DestroyOne.
  for (const std::wstring& name : withdrawn) WithdrawTopLevelClass(name);
}

}  // namespace zel::win

using namespace zel::win;

HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, void* instance, void* param) {
  if (className == nullptr) return nullptr;
  const bool child = (style & WS_CHILD) != 0;
  auto queue = ThreadQueue::Current();
  HWND hwnd = nullptr;
  std::wstring publishedName;
  RECT rect;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    auto cls = t.classes.find(ClassKey(className));
    if (cls == t.classes.end()) return nullptr;
    Window* p = t.Find(parent);
    // A parent that is given must exist and must not be in the middle of destruction, and a
    // WS_CHILD window needs one. For a top-level window, the parent's root becomes the owner.
    if ((parent != nullptr && (p == nullptr || p->destroying)) || (child && p == nullptr)) return nullptr;
    auto w = std::make_unique<Window>();
    hwnd = MakeLocalHandle(t.nextSerial++);
    w->handle = hwnd;
    w->cls = cls->second;
    w->proc = cls->second->proc;
    w->title = windowName == nullptr ? L"" : windowName;
    // WS_VISIBLE, WS_MINIMIZE and WS_MAXIMIZE are stored cleared. They are applied through
    // ShowWindow only after WM_CREATE succeeds.
    w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
    w->exStyle = exStyle;
    w->parent = child ? parent : nullptr;
    w->owner = child || p == nullptr ? nullptr : t.RootOf(parent);
    w->rect = w->normalRect = rect = InitialRect(t, child, w->owner, x, y, width, height);
    w->threadId = queue->ThreadId();
    w->queue = queue;
    w->id = child ? static_cast<LONG_PTR>(reinterpret_cast<std::uintptr_t>(menu)) : 0;
    cls->second->windows++;
    if (child) p->children.push_back(hwnd);
    else t.topLevels.push_back(hwnd);
    if (!child) publishedName = cls->second->name;
    Window& stored = *t.windows.emplace(HandleValue(hwnd), std::move(w)).first->second;
    // A new window starts out invalid, so its first WM_PAINT follows without an explicit
    // InvalidateRect.
    t.SetInvalid(stored, true);
  }
  // Only top-level class names are published, and after the lock is released.
  if (!publishedName.empty()) PublishTopLevelClass(publishedName);

  CREATESTRUCTW cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.right - rect.left;
  cs.cy = rect.bottom - rect.top;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  const LPARAM csParam = reinterpret_cast<LPARAM>(&cs);
  // Both messages carry a pointer to `cs` on this stack frame, valid only during the call. On
  // failure, DestroyOne sends WM_DESTROY and WM_NCDESTROY and unlinks the window.
  if (!CallProc(hwnd, WM_NCCREATE, 0, csParam) || CallProc(hwnd, WM_CREATE, 0, csParam) == -1) {
    DestroyOne(hwnd);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;  // destroyed while being created
  // MAKELPARAM keeps only 16 bits of each value, so a negative position arrives as a large
  // unsigned word.
  CallProc(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(cs.cx), static_cast<WORD>(cs.cy)));
  CallProc(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(cs.x), static_cast<WORD>(cs.y)));
  if ((style & WS_VISIBLE) != 0) {
    // When both bits are set, maximised wins over minimised.
    const int command = (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
                        : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                                : SW_SHOW;
    ShowWindow(hwnd, command);
  }
  return hwnd;
}

// The thread check runs under the lock, but DestroyOne is called after the lock is released,
// because it calls window procedures.
BOOL DestroyWindow(HWND hwnd) {
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    Window* w = t.Find(hwnd);
    if (w == nullptr || w->threadId != ::GetCurrentThreadId()) return FALSE;
  }
  DestroyOne(hwnd);
  return TRUE;
}
