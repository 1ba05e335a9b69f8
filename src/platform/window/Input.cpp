// Keyboard and mouse input from the display, routed when a thread retrieves it.
#include "platform/window/Internal.h"
#include "platform/window/WindowTree.h"

namespace zel::win {
namespace {

using zel::MouseAction;

// Keyboard input goes to the focus window, or to the active window when nothing has focus; the
// result may be null.
HWND KeyboardTargetLocked(Tree& t) { return t.focus != nullptr ? t.focus : t.active; }

// Wakes the thread that will most likely take the input (it decides again when it looks).
void Push(const RawInput& in) {
  // The input is appended under the tree mutex, so input from several threads keeps one order.
  // Only the likely target's queue and the display are woken; RouteRawInput picks the target again
  // when it looks.
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  t.rawInput.push_back(in);
  HWND target = in.kind == RawInput::Kind::Mouse ? HitTestLocked(t, in.cell) : KeyboardTargetLocked(t);
  if (Window* w = t.Find(target)) w->queue->Wake();
  t.WakeDisplay();
}

// Only Shift and Ctrl have MK_ flags; Alt is not carried in mouse wParam, though the raw modifiers
// still travel in lPrivate.
WPARAM MouseKeys(UINT modifiers) {
  WPARAM keys = 0;
  if (modifiers & zel::kModShift) keys |= MK_SHIFT;
  if (modifiers & zel::kModCtrl) keys |= MK_CONTROL;
  return keys;
}

MSG Base(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const RawInput& in, POINT cursor) {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = NowMs();
  m.pt = cursor;
  m.lPrivate = in.modifiers;
  return m;
}

void QueueKey(ThreadQueue& q, HWND target, const RawInput& in, POINT cursor) {
  // F10 is a system key; the character "y" has the same code and is not.
  const bool alt =
      (in.modifiers & zel::kModAlt) != 0 || (in.kind == RawInput::Kind::Key && in.code == VK_F10);
  // Bit 29 is the context flag that DefWindowProcW tests for Alt+F4; character and key messages
  // both carry it when alt is set.
  const LPARAM context = alt ? (LPARAM{1} << 29) : 0;
  if (in.kind == RawInput::Kind::Char) {
    q.PostInput(Base(target, alt ? WM_SYSCHAR : WM_CHAR, in.code, 1 | context, in, cursor));
    return;
  }
  q.PostInput(Base(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, in.code, 1 | context, in, cursor));
  // Key-up lParam: a repeat count of 1 plus bits 30 (previously down) and 31 (being released),
  // with the Alt context bit added.
  const LPARAM up = static_cast<LPARAM>(0xC0000001u) | context;
  q.PostInput(Base(target, alt ? WM_SYSKEYUP : WM_KEYUP, in.code, up, in, cursor));
}

void QueueMouse(ThreadQueue& q, HWND target, const RawInput& in, POINT client) {
  const WPARAM keys = MouseKeys(in.modifiers);
  // Client coordinates are truncated to 16 bits each, with x in the low word and y in the high
  // word.
  const LPARAM at = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
  const LPARAM screenAt = MAKELPARAM(static_cast<WORD>(in.cell.x), static_cast<WORD>(in.cell.y));
  switch (static_cast<MouseAction>(in.code)) {
    case MouseAction::LeftDown: q.PostInput(Base(target, WM_LBUTTONDOWN, keys | MK_LBUTTON, at, in, in.cell)); break;
    case MouseAction::LeftUp: q.PostInput(Base(target, WM_LBUTTONUP, keys, at, in, in.cell)); break;
    case MouseAction::RightDown: q.PostInput(Base(target, WM_RBUTTONDOWN, keys | MK_RBUTTON, at, in, in.cell)); break;
    case MouseAction::RightUp: q.PostInput(Base(target, WM_RBUTTONUP, keys, at, in, in.cell)); break;
    case MouseAction::Move: q.PostInput(Base(target, WM_MOUSEMOVE, keys, at, in, in.cell)); break;
    case MouseAction::WheelUp:
    case MouseAction::WheelDown: {
      // One notch is plus or minus WHEEL_DELTA. It is cast through SHORT so that a negative delta
      // packs into the high word as two's complement; for example, -120 becomes 0xFF88.
      const int delta = static_cast<MouseAction>(in.code) == MouseAction::WheelUp ? WHEEL_DELTA : -WHEEL_DELTA;
      const WPARAM w = MAKEWPARAM(static_cast<WORD>(keys), static_cast<WORD>(static_cast<SHORT>(delta)));
      // Wheel messages carry screen cells in lParam rather than client cells, unlike the button
      // and move messages.
      q.PostInput(Base(target, WM_MOUSEWHEEL, w, screenAt, in, in.cell));
      break;
    }
  }
}

// Only button presses activate a window or are refused by a disabled one; releases, moves and
// wheel events are not.
bool IsPress(const RawInput& in) {
  const auto a = static_cast<MouseAction>(in.code);
  return in.kind == RawInput::Kind::Mouse && (a == MouseAction::LeftDown || a == MouseAction::RightDown);
}

}  // namespace

// Takes raw input from the front of the shared list one item at a time, turning each item whose
// target belongs to this thread into messages in queue. It stops at the first item meant for
// another thread.
void RouteRawInput(ThreadQueue& queue) {
  const DWORD self = queue.ThreadId();
  for (;;) {
    RawInput in;
    HWND target = nullptr;
    HWND activate = nullptr;
    HWND refused = nullptr;  // a press on a window disabled by a modal box
    POINT client;
    POINT cursor;
    {
      Tree& t = Tree::Get();
      std::lock_guard lock(t.mutex);
      if (t.rawInput.empty()) return;
      in = t.rawInput.front();
      // Only mouse input moves the cursor; key messages carry the last mouse position as their pt.
      if (in.kind == RawInput::Kind::Mouse) t.cursor = in.cell;
      cursor = t.cursor;
      target = in.kind == RawInput::Kind::Mouse ? HitTestLocked(t, in.cell) : KeyboardTargetLocked(t);
      Window* w = t.Find(target);
      // Input aimed at another thread's window is left at the front and routing stops, so later
      // input cannot overtake it; that thread is woken to take it.
      if (w != nullptr && w->threadId != self) {
        w->queue->Wake();  // that thread takes it, in order
        return;
      }
      t.rawInput.pop_front();
      // Input with no target window is dropped, for example a click on empty screen, or a key when
      // no window has focus or is active.
      if (w == nullptr) continue;
      // A press on a window that does not accept input is dropped, and its top-level window is
      // handed to SetForegroundWindow once the locked scope ends.
      if (!t.EnabledForInput(target)) {
        if (IsPress(in)) refused = t.RootOf(target);
        target = nullptr;
      } else if (IsPress(in) && t.RootOf(target) != t.active) {
        activate = t.RootOf(target);
      }
      if (w != nullptr) {
        // Client cell = screen cell minus the window's screen origin; for example, cell (12,5) in
        // a window whose rect starts at (10,3) gives (2,2).
        const RECT r = t.ScreenRect(*w);
        client = POINT{in.cell.x - r.left, in.cell.y - r.top};
      }
    }
    if (refused != nullptr) SetForegroundWindow(refused);
    if (target == nullptr) continue;
    // Activation happens before the press is queued, so the top-level window is already active
    // when its press message is retrieved.
    if (activate != nullptr) SetActiveWindow(activate);
    if (in.kind == RawInput::Kind::Mouse) QueueMouse(queue, target, in, client);
    else QueueKey(queue, target, in, cursor);
  }
}

}  // namespace zel::win

using namespace zel::win;

// The Deliver functions only record raw input and wake threads; messages are built by
// RouteRawInput on the thread that retrieves them.
void zel::DeliverKey(UINT virtualKey, UINT modifiers) {
  Push(RawInput{RawInput::Kind::Key, virtualKey, modifiers, POINT{}});
}

void zel::DeliverChar(char32_t ch, UINT modifiers) {
  Push(RawInput{RawInput::Kind::Char, static_cast<UINT>(ch), modifiers, POINT{}});
}

void zel::DeliverMouse(MouseAction action, POINT cell, UINT modifiers) {
  Push(RawInput{RawInput::Kind::Mouse, static_cast<UINT>(action), modifiers, cell});
}
