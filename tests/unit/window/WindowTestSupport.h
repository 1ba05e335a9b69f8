#pragma once
// Windows for the window layer's tests: one that records what it gets, one that paints text.
#include <functional>
#include <string>
#include <vector>

#include "platform/window/Dialog.h"
#include "platform/window/Display.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/WindowImpl.h"

namespace zeltest {

// Records every message, then lets `hook` answer it (hook clears nothing: unhandled by default).
class Recorder : public CWindowImpl<Recorder, CWindow, CWinTraits<WS_POPUP, 0>> {
 public:
  static zel::WndClassInfo GetWndClassInfo() { return {L"ZelTestRecorder", CS_DBLCLKS}; }
  static zel::MessageMap<Recorder> GetMessageMap() {
    static constexpr zel::MessageMapEntry<Recorder> map[] = {zel::OnMessageRange(0, 0xFFFF, &Recorder::OnAny)};
    return map;
  }
  LRESULT OnAny(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) {
    messages.push_back(message);
    handled = FALSE;
    return hook ? hook(message, wParam, lParam, handled) : 0;
  }
  bool Saw(UINT message) const;
  std::vector<UINT> messages;
  std::function<LRESULT(UINT, WPARAM, LPARAM, BOOL&)> hook;
};

// Fills itself with `fill` and writes `lines` from its top-left corner.
class TextWindow : public CWindowImpl<TextWindow, CWindow, CWinTraits<WS_POPUP, 0>> {
 public:
  static zel::WndClassInfo GetWndClassInfo() { return {L"ZelTestText", CS_DBLCLKS}; }
  static zel::MessageMap<TextWindow> GetMessageMap() {
    static constexpr zel::MessageMapEntry<TextWindow> map[] = {zel::OnMessage(WM_PAINT, &TextWindow::OnPaint)};
    return map;
  }
  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);
  wchar_t fill = L' ';
  std::vector<std::wstring> lines;
};

// Ends a wait that should have ended by itself: after `ms` the thread gets WM_QUIT with kFired.
class Watchdog {
 public:
  static constexpr int kFired = -999;
  explicit Watchdog(unsigned ms = 20000);
  ~Watchdog();

 private:
  UINT_PTR id_ = 0;
};

// Handles whatever earlier tests left in the calling thread's queue; a WM_QUIT is dropped.
void DrainQueue();

// Runs GetMessage/Translate/Dispatch until WM_QUIT; returns its code.
int RunUntilQuit();

}  // namespace zeltest
