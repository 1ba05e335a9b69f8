// CWindow's helpers and the window procedure shared by every framework window.
#include "platform/window/WindowImpl.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "platform/Strings.h"
#include "platform/window/WindowTree.h"

// A left of CW_USEDEFAULT with right and bottom at 0 is the shape Create reads as both a default
// position and a default size.
const RECT CWindow::rcDefault{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};

namespace {

// The object whose window is being created on this thread: its first message binds it.
thread_local CWindowImplRoot* t_creating = nullptr;

CWindowImplRoot* InstanceOf(HWND hwnd) {
  zel::win::Tree& t = zel::win::Tree::Get();
  std::lock_guard lock(t.mutex);
  zel::win::Window* w = t.Find(hwnd);
  // `instance` is the object Bind stored, or null when no object is bound.
  return w == nullptr ? nullptr : static_cast<CWindowImplRoot*>(w->instance);
}

void Bind(HWND hwnd, CWindowImplRoot* object) {
  zel::win::Tree& t = zel::win::Tree::Get();
  std::lock_guard lock(t.mutex);
  if (zel::win::Window* w = t.Find(hwnd)) w->instance = object;
}

std::wstring GeneratedClassName(const char* typeName) {
  // Every window of one C++ type with no class name of its own shares this generated class.
  return L"ZelWindow:" + zel::Utf8ToWide(typeName);
}

}  // namespace

HWND CWindow::Create(const wchar_t* className, HWND parent, const RECT& rect, const wchar_t* name, DWORD style,
                     DWORD exStyle, UINT idOrMenu, void* param) {
  // A default rectangle stays a default: no arithmetic on CW_USEDEFAULT.
  const bool defaultPos = rect.left == CW_USEDEFAULT;
  // A default size is recognised only in rcDefault's exact shape. Otherwise the rectangle gives
  // the values: {2,3,42,13} becomes x=2, y=3 and 40x10.
  const bool defaultSize = rect.left == CW_USEDEFAULT && rect.right == 0 && rect.bottom == 0;
  const int x = defaultPos ? CW_USEDEFAULT : rect.left;
  const int y = defaultPos ? CW_USEDEFAULT : rect.top;
  const int w = defaultSize ? CW_USEDEFAULT : rect.right - rect.left;
  const int h = defaultSize ? CW_USEDEFAULT : rect.bottom - rect.top;
  // For a WS_CHILD window, CreateWindowExW takes this widened id as the control id.
  m_hWnd = ::CreateWindowExW(exStyle, className, name, style, x, y, w, h, parent,
                             reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(idOrMenu)), nullptr, param);
  return m_hWnd;
}

BOOL CWindow::DestroyWindow() {
  // On failure, m_hWnd is kept, for example when the call comes from another thread.
  if (!::DestroyWindow(m_hWnd)) return FALSE;
  m_hWnd = nullptr;
  return TRUE;
}

std::wstring CWindow::GetWindowText() const {
  // The length plus one leaves room for the terminator, and resizing to the copied count drops it
  // again.
  std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
  const int n = ::GetWindowTextW(m_hWnd, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

BOOL CWindow::MoveWindow(const RECT* rect, BOOL repaint) {
  if (rect == nullptr) return FALSE;
  return ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, repaint);
}

BOOL CWindow::CenterWindow(HWND center) {
  RECT mine;
  if (!::GetWindowRect(m_hWnd, &mine)) return FALSE;
  const bool child = (GetStyle() & WS_CHILD) != 0;
  // With no window given, a child centres on its parent and a top-level window on its owner.
  if (center == nullptr) center = child ? ::GetAncestor(m_hWnd, GA_PARENT) : ::GetWindow(m_hWnd, GW_OWNER);
  RECT area{0, 0, 0, 0};
  SIZE screen;
  ::GetScreenSize(&screen);
  // The screen is used when there is nothing to centre on or its rectangle cannot be read.
  if (center == nullptr || !::GetWindowRect(center, &area)) area = RECT{0, 0, screen.cx, screen.cy};
  const int w = mine.right - mine.left;
  const int h = mine.bottom - mine.top;
  POINT p{area.left + (area.right - area.left - w) / 2, area.top + (area.bottom - area.top - h) / 2};
  if (!child) {
    // A top-level window is kept on the screen. A 30-wide window centred on an owner at
    // {60,0,100,…} gets x=65, which is clamped to 80-30=50.
    p.x = std::max(0, std::min<int>(p.x, screen.cx - w));
    p.y = std::max(0, std::min<int>(p.y, screen.cy - h));
  } else {
    HWND parent = ::GetAncestor(m_hWnd, GA_PARENT);
    ::ScreenToClient(parent, &p);
  }
  return ::SetWindowPos(m_hWnd, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWindow::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
  if (!::IsWindow(m_hWnd)) return FALSE;
  const DWORD style = GetStyle();
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~remove) | add));
  // The style is already written, so SetWindowPos (for example with SWP_FRAMECHANGED) sees the new
  // value.
  if (flags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL CWindow::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
  if (!::IsWindow(m_hWnd)) return FALSE;
  const DWORD style = GetExStyle();
  ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, static_cast<LONG_PTR>((style & ~remove) | add));
  if (flags != 0) ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

CWindowImplRoot::~CWindowImplRoot() {
  if (m_hWnd == nullptr) return;
  HWND hwnd = m_hWnd;
  // Unbinding first sends WM_DESTROY and later messages to DefWindowProcW, not into the derived
  // object being destroyed.
  Bind(hwnd, nullptr);
  m_hWnd = nullptr;
  ::DestroyWindow(hwnd);  // fails harmlessly on another thread
}

LRESULT CWindowImplRoot::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

LRESULT CWindowImplRoot::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  CWindowImplRoot* self = InstanceOf(hwnd);
  // A window being created has no bound object when its first message arrives, so the object in
  // t_creating claims it. The exchange clears t_creating, so only one window can bind it.
  if (self == nullptr && t_creating != nullptr) {
    self = std::exchange(t_creating, nullptr);
    self->m_hWnd = hwnd;
    Bind(hwnd, self);
  }
  if (self == nullptr) return ::DefWindowProcW(hwnd, message, wParam, lParam);
  MSG current;
  current.hwnd = hwnd;
  current.message = message;
  current.wParam = wParam;
  current.lParam = lParam;
  // Handlers can cause nested messages, so the outer message pointer is saved and restored around
  // this one.
  const MSG* outer = std::exchange(self->m_pCurrentMsg, &current);
  LRESULT result = 0;
  if (!self->ProcessWindowMessage(hwnd, message, wParam, lParam, result)) result = self->DefWindowProc(message, wParam, lParam);
  self->m_pCurrentMsg = outer;
  // The window is unbound and m_hWnd cleared before OnFinalMessage, and `self` is not used
  // afterwards, so the object may delete itself there.
  if (message == WM_NCDESTROY) {
    Bind(hwnd, nullptr);
    self->m_hWnd = nullptr;
    self->OnFinalMessage(hwnd);
  }
  return result;
}

HWND CWindowImplRoot::CreateBound(const zel::WndClassInfo& info, const char* typeName, HWND parent,
                                  const RECT& rect, const wchar_t* name, DWORD style, DWORD exStyle, UINT idOrMenu,
                                  void* param) {
  if (m_hWnd != nullptr) return nullptr;  // one window per object
  const std::wstring className = info.name != nullptr ? std::wstring(info.name) : GeneratedClassName(typeName);
  WNDCLASSEXW existing;
  // The class is registered only when it is missing. Other WNDCLASSEXW fields keep their member
  // defaults.
  if (!::GetClassInfoExW(nullptr, className.c_str(), &existing)) {
    WNDCLASSEXW wc;
    wc.style = info.style;
    wc.lpfnWndProc = &CWindowImplRoot::WindowProc;
    wc.lpszClassName = className.c_str();
    ::RegisterClassExW(&wc);  // a race with another thread registering it too is harmless
  }
  // t_creating is cleared afterwards too, in case creation failed before any message reached
  // WindowProc.
  t_creating = this;
  HWND hwnd = CWindow::Create(className.c_str(), parent, rect, name, style, exStyle, idOrMenu, param);
  t_creating = nullptr;
  return hwnd;
}
