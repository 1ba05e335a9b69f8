#pragma once
// The screen behind the windows. The window layer composes the visible windows by z-order into
// one surface of cells and hands it to the installed Display at idle moments; the Display shows
// it (a terminal, or memory for tests) and turns its input into messages with the Deliver*
// functions below.
//
// The thread that installs the display is the display thread: its message retrieval waits on
// the display's descriptors together with its queue, calls OnDescriptorReady when one is
// readable, and presents the screen whenever something changed and no message is waiting.
#include <memory>
#include <vector>

#include "platform/window/Surface.h"
#include "platform/window/WinMessages.h"

namespace zel {

struct CaretState {
  bool visible = false;
  POINT pos;  // screen cell
};

class Display {
 public:
  virtual ~Display() = default;
  // Columns and rows. After a change the display calls DisplayResized().
  virtual SIZE ScreenSize() const = 0;
  // The composed screen, on the display thread. The surface has ScreenSize()'s size.
  virtual void Present(const Surface& screen, const CaretState& caret) = 0;
  // Descriptors to wait on (tty input, a resize signal pipe or signalfd); asked before each wait.
  virtual std::vector<int> WaitDescriptors() { return {}; }
  // One of WaitDescriptors() is readable (or hung up): read everything there is without
  // blocking and deliver it. A descriptor that stays ready (hung up) must no longer be returned
  // by WaitDescriptors(), or the display thread would spin on it.
  virtual void OnDescriptorReady(int fd) { (void)fd; }
  virtual void Beep() {}
  // The next Present must draw every cell, not only what changed since the last one (after
  // RepaintScreen(): the terminal lost its contents, or another program drew over it).
  virtual void ForgetPresented() {}
};

// Installs the display on the calling thread (nullptr removes it) and repaints everything.
void SetDisplay(std::shared_ptr<Display> display);
std::shared_ptr<Display> GetDisplay();

// --- Input, callable from any thread ---------------------------------------------------------
// A key that has a virtual key code: Enter, Esc, Tab, Backspace, arrows, Home/End, Page Up/Down,
// Insert/Delete, F1..F12, Space, and letters or digits pressed with Ctrl or Alt. It goes to the
// focus window (else the active window) as WM_KEYDOWN + WM_KEYUP, with Alt as WM_SYSKEYDOWN +
// WM_SYSKEYUP; TranslateMessage adds the character a keyboard would type (Enter '\r', Esc 0x1B,
// Tab '\t', Backspace 0x08, Space, a letter or digit, Ctrl+letter 1..26).
void DeliverKey(UINT virtualKey, UINT modifiers = 0);
// Typed text that has no key code of its own (letters, punctuation, Chinese): WM_CHAR, or
// WM_SYSCHAR with Alt.
void DeliverChar(char32_t ch, UINT modifiers = 0);
enum class MouseAction { LeftDown, LeftUp, RightDown, RightUp, Move, WheelUp, WheelDown };
// A mouse event at a screen cell: it goes to the deepest visible window under the cell, in its
// client cells (WM_MOUSEWHEEL: screen cells, and it climbs to the parent when unhandled). A
// press activates the window's top-level window. Windows disabled (or under a modal box) get
// nothing; a press there brings the modal box forward instead.
void DeliverMouse(MouseAction action, POINT cell, UINT modifiers = 0);
// The display's size changed: maximised windows follow, everything is repainted.
void DisplayResized();
// Presents the whole screen again at the next idle moment, every cell of it (ForgetPresented).
void RepaintScreen();

// Handles every message waiting for the calling thread (paints included) without blocking,
// then presents the screen if this is the display thread. For tests and test drivers.
void PumpMessages();

}  // namespace zel
