#pragma once
// The process's windows, classes, z-order, activation, focus, caret and display (internal).
// One mutex guards it all. It is never held while a window procedure or a Display method runs;
// queue mutexes may be taken inside it (they never take it themselves).
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/window/Display.h"
#include "platform/window/Surface.h"
#include "platform/window/ThreadQueue.h"
#include "platform/window/WinWindows.h"

namespace zel::win {

// Private messages of the window layer, in the system's reserved range.
constexpr UINT kRemoteRequestMessage = 0x03E0;  // wParam: RemoteOp, lParam: argument

struct WindowClass {
  std::wstring name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  ATOM atom = 0;
  void* background = nullptr;
  void* cursor = nullptr;
  int windows = 0;
};

struct Window {
  HWND handle = nullptr;
  std::shared_ptr<WindowClass> cls;
  WNDPROC proc = nullptr;
  std::wstring title;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect;        // screen cells for a top-level window, parent client cells for a child
  RECT normalRect;  // the rectangle to restore after minimise or maximise
  HWND parent = nullptr;
  HWND owner = nullptr;
  DWORD threadId = 0;
  std::shared_ptr<ThreadQueue> queue;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  void* instance = nullptr;    // the framework object behind the window
  std::vector<HWND> children;  // bottom to top
  bool invalid = false;
  bool destroying = false;
  bool modal = false;      // EndDialog ends it (from DoModal's WM_INITDIALOG or RunModalLoop on)
  bool modalLoop = false;  // in RunModalLoop
  bool modalEnded = false;
  INT_PTR modalResult = 0;
  Surface surface;  // the last painted contents
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
};

// Keyboard and mouse input waiting to be routed; the target is chosen when a thread retrieves it,
// so that type-ahead follows focus changes made by earlier input.
struct RawInput {
  enum class Kind { Key, Char, Mouse } kind = Kind::Key;
  UINT code = 0;  // virtual key, character, or MouseAction
  UINT modifiers = 0;
  POINT cell;
};

struct Caret {
  HWND hwnd = nullptr;
  POINT pos;
  int hidden = 1;  // shown when 0 or less
};

class Tree {
 public:
  static Tree& Get();

  std::mutex mutex;
  std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
  std::vector<HWND> topLevels;  // bottom to top
  std::unordered_map<std::wstring, std::shared_ptr<WindowClass>> classes;  // by ClassKey
  ATOM nextAtom = 0xC000;
  std::uintptr_t nextSerial = 0x4000;
  HWND active = nullptr;
  HWND focus = nullptr;
  Caret caret;
  POINT cursor;
  int invalidWindows = 0;
  std::deque<RawInput> rawInput;
  // The display and what it shows.
  std::shared_ptr<Display> display;
  std::shared_ptr<ThreadQueue> displayQueue;
  std::atomic<DWORD> displayThread{0};
  SIZE screenSize{80, 24};
  bool screenDirty = true;
  bool fullRepaint = false;

  // --- everything below needs `mutex` held ---
  Window* Find(HWND hwnd);
  std::vector<HWND>& SiblingsOf(const Window& w);
  HWND RootOf(HWND hwnd);  // top-level ancestor (itself for a top-level window)
  bool VisibleLocked(HWND hwnd);       // it and its ancestors visible, no minimised root
  bool EnabledForInput(HWND hwnd);     // it and its ancestors enabled
  RECT ScreenRect(const Window& w);
  void CollectTree(HWND hwnd, std::vector<HWND>& out);  // the window and its descendants
  void SetInvalid(Window& w, bool invalid);
  // A thread must look at its queue again (paint, input); the display thread must present.
  void MarkScreenDirty();
  void WakeDisplay();
};

std::wstring ClassKey(std::wstring_view name);  // ASCII letters lower-cased
HWND MakeLocalHandle(std::uintptr_t serial);
bool IsRemoteHandle(HWND hwnd);
std::uintptr_t HandleValue(HWND hwnd);

// Runs a window procedure on this thread (0 for a window that is gone or belongs to another thread).
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

bool RectEmpty(const RECT& r);
RECT Intersect(const RECT& a, const RECT& b);
bool Contains(const RECT& r, POINT p);

}  // namespace zel::win
