#pragma once
// A display that keeps the screen in memory: tests read it as text and inject input.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/window/Display.h"

namespace zel {

class HeadlessDisplay : public Display {
 public:
  explicit HeadlessDisplay(int columns = 80, int rows = 24);

  SIZE ScreenSize() const override;
  void Present(const Surface& screen, const CaretState& caret) override;

  // The screen as last presented: one line per row, each ending in '\n' (all rows, blank ones
  // too), a wide character written once, continuation cells skipped. With trimTrailing (the
  // default) the blanks at the end of each row are dropped; without it every row holds its
  // characters up to the last column.
  std::wstring Dump(bool trimTrailing = true) const;
  Surface Screen() const;
  CaretState Caret() const;

  // Changes the size and tells the window layer.
  void Resize(int columns, int rows);

  void InjectKey(UINT virtualKey, UINT modifiers = 0);
  void InjectChar(char32_t ch, UINT modifiers = 0);
  void InjectText(std::wstring_view text);  // one InjectChar per character
  void Click(int x, int y, UINT modifiers = 0);  // left press and release at a screen cell
  void MouseMove(int x, int y);
  void Wheel(int x, int y, int notches);  // positive: away from the user (up)

 private:
  mutable std::mutex mutex_;
  SIZE size_;
  Surface screen_;
  CaretState caret_;
};

// Creates a headless display, installs it on the calling thread and returns it.
std::shared_ptr<HeadlessDisplay> InstallHeadlessDisplay(int columns = 80, int rows = 24);

}  // namespace zel
