#pragma once
// Windows with the Windows shapes: class registration, creation and destruction, state
// (visibility, enabled, text, rectangle), z-order, activation and focus, painting, and
// FindWindowW across the processes of the login session.
//
// Coordinates are character cells. A top-level window's rectangle is in screen cells, a child's
// in its parent's client cells; windows have no frame, so the client area is the whole window.
// A window belongs to the thread that created it: its procedure runs on that thread only, and
// DestroyWindow from another thread fails.
#include <string>

#include "platform/window/WinMessages.h"

// --- Styles ----------------------------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
// Position or size left to the system: full screen size, centred position.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// --- ShowWindow commands ---------------------------------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;

// --- Window data, relatives, SetWindowPos ----------------------------------------------------
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWLP_USERDATA = -21;
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;  // next lower in z-order
constexpr UINT GW_HWNDPREV = 3;  // next higher in z-order
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;      // topmost child
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
constexpr UINT GA_ROOTOWNER = 3;
inline const HWND HWND_TOP = nullptr;
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(std::uintptr_t{1});
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;

// --- Classes ---------------------------------------------------------------------------------
struct WNDCLASSEXW {
  UINT cbSize = sizeof(WNDCLASSEXW);
  UINT style = 0;
  WNDPROC lpfnWndProc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  void* hInstance = nullptr;
  void* hIcon = nullptr;
  void* hCursor = nullptr;
  void* hbrBackground = nullptr;
  const wchar_t* lpszMenuName = nullptr;
  const wchar_t* lpszClassName = nullptr;  // compared without regard to ASCII case
  void* hIconSm = nullptr;
};
struct CREATESTRUCTW {
  void* lpCreateParams = nullptr;
  void* hInstance = nullptr;
  HMENU hMenu = nullptr;
  HWND hwndParent = nullptr;
  int cy = 0;
  int cx = 0;
  int y = 0;
  int x = 0;
  LONG style = 0;
  const wchar_t* lpszName = nullptr;
  const wchar_t* lpszClass = nullptr;
  DWORD dwExStyle = 0;
};

// 0 when the name is taken or missing.
ATOM RegisterClassExW(const WNDCLASSEXW* windowClass);
// Fails while windows of the class exist.
BOOL UnregisterClassW(const wchar_t* className, void* instance);
BOOL GetClassInfoExW(void* instance, const wchar_t* className, WNDCLASSEXW* windowClass);
int GetClassNameW(HWND hwnd, wchar_t* buffer, int size);

// --- Creation and destruction ----------------------------------------------------------------
// Sends WM_NCCREATE (FALSE fails the creation) and WM_CREATE (-1 fails it) with a CREATESTRUCTW
// in lParam. A WS_CHILD window takes `menu` as its control id. With parent null and no WS_CHILD,
// `parent` is the owner of a top-level window. WS_VISIBLE shows the window at once.
HWND CreateWindowExW(DWORD exStyle, const wchar_t* className, const wchar_t* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu, void* instance,
                     void* param);
// The window gets WM_DESTROY while its children still exist; then its owned windows and its
// children are destroyed, each the same way; WM_NCDESTROY comes last. Must run on the window's
// thread.
BOOL DestroyWindow(HWND hwnd);
// WM_CLOSE -> DestroyWindow, WM_PAINT validates, Alt+F4 closes the top-level window,
// WM_SYSCOMMAND SC_CLOSE/SC_MINIMIZE/SC_MAXIMIZE/SC_RESTORE, WM_ACTIVATE gives focus,
// WM_MOUSEWHEEL goes on to the parent; everything else returns 0.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- State -----------------------------------------------------------------------------------
// TRUE for a window of this process and for a live window found in another process.
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);  // the window and all its ancestors have WS_VISIBLE (minimised too)
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
// Returns whether the window was visible before. Works on a window found in another process:
// there it asks the owner process, which carries the command out on its UI thread.
BOOL ShowWindow(HWND hwnd, int command);
// Returns nonzero when the window was disabled before. Sends WM_ENABLE.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL SetWindowTextW(HWND hwnd, const wchar_t* text);
int GetWindowTextW(HWND hwnd, wchar_t* buffer, int size);  // characters copied, terminated
int GetWindowTextLengthW(HWND hwnd);
LONG_PTR GetWindowLongPtrW(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value);  // returns the old value
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

BOOL GetWindowRect(HWND hwnd, RECT* rect);  // screen cells
BOOL GetClientRect(HWND hwnd, RECT* rect);  // {0, 0, width, height}
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL ClientToScreen(HWND hwnd, POINT* point);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL GetScreenSize(SIZE* size);  // the display's size in cells (80x24 without a display)

HWND GetParent(HWND hwnd);  // the parent of a child, the owner of a top-level window
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT command);
HWND GetDlgItem(HWND parent, int id);
int GetDlgCtrlID(HWND hwnd);
HWND WindowFromPoint(POINT screenPoint);

// --- Z-order, activation, focus --------------------------------------------------------------
// Raises the window (its top-level window, or the enabled popup it owns while it is disabled
// by a modal box) and activates it. Works on a window found in another process.
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
HWND SetActiveWindow(HWND hwnd);  // returns the previously active window
HWND GetActiveWindow();
BOOL BringWindowToTop(HWND hwnd);
HWND SetFocus(HWND hwnd);  // returns the window that had the focus
HWND GetFocus();

// --- Painting --------------------------------------------------------------------------------
// Windows paint into a surface of character cells (Surface.h): the HDC of BeginPaint. The
// whole window is repainted; `rect` is accepted for the shape only.
struct HDC__;
using HDC = HDC__*;
struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = TRUE;
  RECT rcPaint;
};
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL UpdateWindow(HWND hwnd);  // sends WM_PAINT now when the window is invalid
BOOL RedrawWindow(HWND hwnd);  // invalidates the window and its children, then updates them
// A blank surface of the window's size, cleared to the default colours.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
// Publishes the painted surface; the display shows it at the next idle moment.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// The text cursor: one per process, shown on the screen while its window is visible.
BOOL CreateCaret(HWND hwnd, void* bitmap, int width, int height);
BOOL DestroyCaret();
BOOL SetCaretPos(int x, int y);  // client cells of the caret's window
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);

// --- Finding windows -------------------------------------------------------------------------
// A top-level window of this process first (topmost first), else one of another process of the
// same user and login session. Either argument may be null (any class, any title). A window of
// another process comes back as a handle that IsWindow, ShowWindow, SetForegroundWindow and
// GetWindowThreadProcessId (process id only) accept.
HWND FindWindowW(const wchar_t* className, const wchar_t* windowName);

namespace zel {
// Narrows "this login session" to a scope of the caller's choosing, so that test processes
// running side by side do not find each other's windows. Affects windows published and searched
// afterwards; an empty scope restores the session itself.
void SetWindowSessionScopeForTests(const std::string& scope);
}  // namespace zel

// The plain names.
inline HWND FindWindow(const wchar_t* c, const wchar_t* w) { return FindWindowW(c, w); }
inline BOOL SetWindowText(HWND h, const wchar_t* t) { return SetWindowTextW(h, t); }
inline LRESULT DefWindowProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }
