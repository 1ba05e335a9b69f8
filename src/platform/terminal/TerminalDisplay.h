#pragma once
// The display on a real terminal, through the curses library (the only code that includes it).
//
// Present gets the screen the window layer composed and writes only the cells that changed;
// colours are reduced to what the terminal has (none with NO_COLOR or without colours: then the
// light-on-dark relation of each cell is kept with reverse video); frames and symbols become
// ASCII where line drawing is unreliable. A screen smaller than the content shows a notice of the
// size needed, and every input but Ctrl+Q / Ctrl+C is dropped meanwhile. Input is read when the window layer's wait finds the terminal readable: the UI
// thread sleeps in poll() on the terminal, the resize notification and its queue, never polls.
#include <memory>
#include <mutex>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/TerminalTraits.h"
#include "platform/window/Display.h"

struct screen;  // the curses library's SCREEN
struct _win_st;  // its WINDOW

namespace zel {

class TerminalDisplay : public Display {
 public:
  // Takes over standard input and output (which must be a terminal); null and `error` on failure.
  static std::shared_ptr<TerminalDisplay> Open(std::string* error = nullptr);
  ~TerminalDisplay() override;
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  SIZE ScreenSize() const override;
  void Present(const Surface& screen, const CaretState& caret) override;
  std::vector<int> WaitDescriptors() override;
  void OnDescriptorReady(int fd) override;
  void Beep() override;

  const TerminalTraits& Traits() const { return traits_; }
  // Gives the terminal back (also done by the destructor); later calls do nothing.
  void Close();

  // The screen size the content needs: the larger of RequiredScreenSize() and the visible
  // top-level windows.
  static SIZE NeededScreenSize();
  // Whether the screen is smaller than the content needs, so that the notice hides it.
  bool ScreenTooSmall() const;
  // The keys that still act while the notice hides the screen: Ctrl+Q and Ctrl+C. Nothing
  // else may reach a window that nobody can see (a typed address and Alt+A would apply it).
  static bool IsCloseKey(const TerminalInput& input);
  // The notice shown instead of a screen that is too small, one line per entry.
  static std::vector<std::wstring> SmallScreenNotice(SIZE needed, SIZE now);

 private:
  struct PassKey {};

 public:
  explicit TerminalDisplay(PassKey) {}

 private:
  bool Start(std::string* error);
  void ReadInput();
  void ReadNotifications();
  void CheckSize();
  void Resume();
  void PaintCell(int x, int y, const Cell& cell, bool ascii);
  void PaintNotice(SIZE needed, SIZE now);
  void PlaceCaret(const CaretState& caret);
  int PairFor(Color fg, Color bg);

  std::unordered_map<std::uint32_t, int> pairs_;  // colours -> the library's colour pair
  mutable std::mutex sizeMutex_;
  SIZE size_;
  screen* screen_ = nullptr;
  _win_st* input_ = nullptr;  // a pad read for keys: reading it never refreshes the screen
  int inFd_ = -1;
  int outFd_ = -1;
  bool inputGone_ = false;
  int emptyReads_ = 0;
  TerminalTraits traits_;
  KeyDecoder decoder_;
  Surface shown_;  // what the terminal shows now
  bool repaintAll_ = true;
  bool lastAscii_ = false;
  bool noticeShown_ = false;
  int cursorVisible_ = -1;
};

// Opens the terminal display and installs it on the calling thread, which becomes the display
// thread. Null and `error` when the terminal cannot be used.
std::shared_ptr<TerminalDisplay> InstallTerminalDisplay(std::string* error = nullptr);

}  // namespace zel
