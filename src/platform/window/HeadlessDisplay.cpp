/*
 * Keeps the last presented screen and caret in memory behind a mutex, because Present runs on the
 * display thread while tests read Dump, Screen and Caret from any thread. Resize stores the new
 * size and then calls DisplayResized, so the window layer lays out and repaints against the new
 * ScreenSize. The Inject, Click, MouseMove and Wheel helpers only forward to the Deliver
 * functions. The input they send reaches windows later, when a thread retrieves its messages.
 */
#include "platform/window/HeadlessDisplay.h"

namespace zel {

HeadlessDisplay::HeadlessDisplay(int columns, int rows) : size_{columns, rows}, screen_(columns, rows) {}

SIZE HeadlessDisplay::ScreenSize() const {
  std::lock_guard lock(mutex_);
  return size_;
}

void HeadlessDisplay::Present(const Surface& screen, const CaretState& caret) {
  std::lock_guard lock(mutex_);
  screen_ = screen;
  caret_ = caret;
}

std::wstring HeadlessDisplay::Dump(bool trimTrailing) const {
  std::lock_guard lock(mutex_);
  return screen_.ToText(trimTrailing);
}

Surface HeadlessDisplay::Screen() const {
  std::lock_guard lock(mutex_);
  return screen_;
}

CaretState HeadlessDisplay::Caret() const {
  std::lock_guard lock(mutex_);
  return caret_;
}

void HeadlessDisplay::Resize(int columns, int rows) {
  {
    std::lock_guard lock(mutex_);
    // The locked scope ends before DisplayResized, so the window layer never runs while mutex_ is
    // held; ScreenSize takes that same non-recursive mutex.
    size_ = SIZE{columns, rows};
  }
  DisplayResized();
}

void HeadlessDisplay::InjectKey(UINT virtualKey, UINT modifiers) { DeliverKey(virtualKey, modifiers); }

void HeadlessDisplay::InjectChar(char32_t ch, UINT modifiers) { DeliverChar(ch, modifiers); }

void HeadlessDisplay::InjectText(std::wstring_view text) {
  // Each wchar_t is delivered as its own character, so text is sent one code unit at a time with
  // no modifiers.
  for (wchar_t c : text) DeliverChar(static_cast<char32_t>(c));
}

void HeadlessDisplay::Click(int x, int y, UINT modifiers) {
  DeliverMouse(MouseAction::LeftDown, POINT{x, y}, modifiers);
  DeliverMouse(MouseAction::LeftUp, POINT{x, y}, modifiers);
}

void HeadlessDisplay::MouseMove(int x, int y) { DeliverMouse(MouseAction::Move, POINT{x, y}); }

void HeadlessDisplay::Wheel(int x, int y, int notches) {
  const MouseAction action = notches > 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
  // The absolute value of notches is the number of events: Wheel(x, y, -3) sends three WheelDown
  // events, and 0 sends none.
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) DeliverMouse(action, POINT{x, y});
}

std::shared_ptr<HeadlessDisplay> InstallHeadlessDisplay(int columns, int rows) {
  auto display = std::make_shared<HeadlessDisplay>(columns, rows);
  SetDisplay(display);
  return display;
}

}  // namespace zel
