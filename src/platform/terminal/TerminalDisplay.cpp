// Taking over the terminal, giving it back, and reading its input.
#include "platform/terminal/TerminalDisplay.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/image/DisplayHints.h"
#include "platform/terminal/TerminalRestore.h"

namespace zel {
namespace {

// ESC is held this long for the rest of a key sequence; Alt+key arrives within it.
constexpr int kEscDelayMs = 25;
constexpr int kProbeTimeoutMs = 200;
constexpr mmask_t kMouseEvents = BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED |
                                 BUTTON4_PRESSED | BUTTON5_PRESSED | BUTTON_SHIFT | BUTTON_CTRL | BUTTON_ALT;

// A terminfo string, or empty when the terminal has none.
std::string Cap(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// Switches xterm mouse reports, in the extended form, on or off.
std::string MouseSequence(bool on) {
  if (Cap("kmous").empty()) return {};
  const std::string xm = Cap("XM");
  const std::string basic = xm.empty() ? std::string(on ? "\x1b[?1000h" : "\x1b[?1000l") : tiparm(xm.c_str(), on ? 1 : 0);
  return on ? basic + "\x1b[?1006h" : "\x1b[?1006l" + basic;
}

TerminalModes ScreenModes(int fd, const termios& original) {
  TerminalModes m;
  m.original = original;
  ::tcgetattr(fd, &m.program);
  m.leave = Cap("sgr0") + Cap("cnorm") + Cap("rmkx") + MouseSequence(false) + Cap("BD");
  const std::string rmcup = Cap("rmcup");
  // Some terminals take the cursor's visibility back from when the program's screen began.
  m.leave += (rmcup.empty() ? Cap("clear") : rmcup) + Cap("cnorm");
  m.enter = Cap("smcup") + Cap("smkx") + MouseSequence(true) + Cap("BE");
  return m;
}

bool TermHasAcs() { return !Cap("acsc").empty(); }

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// The library switches the terminal's mouse reports on, but its own reading of xterm reports
// merges or drops presses that arrive together with their release; the key decoder reads them
// instead, so the report prefix is taken out of the library's key table. The extended (SGR)
// form is asked for too: it has no column limit.
void EnableMouse(int fd) {
  mousemask(kMouseEvents, nullptr);
  mouseinterval(0);
  const std::string kmous = Cap("kmous");
  if (kmous.empty()) return;  // a console mouse through its own service stays with the library
  define_key(kmous.c_str(), 0);
  std::fflush(stdout);
  WriteAll(fd, MouseSequence(true));
}

}  // namespace

std::shared_ptr<TerminalDisplay> TerminalDisplay::Open(std::string* error) {
  auto display = std::make_shared<TerminalDisplay>(PassKey{});
  if (!display->Start(error)) return nullptr;
  return display;
}

bool TerminalDisplay::Start(std::string* error) {
  inFd_ = STDIN_FILENO;
  outFd_ = STDOUT_FILENO;
  termios original{};
  if (::isatty(inFd_) == 0 || ::isatty(outFd_) == 0 || ::tcgetattr(inFd_, &original) != 0) {
    if (error != nullptr) *error = "standard input and output must be a terminal";
    return false;
  }
  TraitInputs inputs = TraitInputsFromEnvironment();
  if (ShouldProbeAmbiguousWidth(inputs)) {
    termios raw = original;
    cfmakeraw(&raw);
    ::tcsetattr(inFd_, TCSANOW, &raw);
    inputs.probedAmbiguousWidth = ProbeAmbiguousWidth(outFd_, kProbeTimeoutMs);
    ::tcsetattr(inFd_, TCSANOW, &original);
  }
  InstallTerminalSignalHandlers();
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    if (error != nullptr) *error = "the terminal type is unknown";
    return false;
  }
  set_term(screen_);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);  // a screen update is never cut short by typing
  set_escdelay(kEscDelayMs);
  input_ = newpad(1, 1);
  keypad(input_, TRUE);
  nodelay(input_, TRUE);
  EnableMouse(outFd_);
  if (has_colors() && start_color() == OK) use_default_colors();
  inputs.colors = has_colors() ? COLORS : 0;
  inputs.hasAcs = TermHasAcs();
  traits_ = DecideTraits(inputs);
  SetGlyphSupport({traits_.lineDrawing, traits_.blockElements, traits_.ambiguousWide});

  const std::string paste = Cap("BE");
  if (!paste.empty() && !Cap("PS").empty() && !Cap("PE").empty()) {
    define_key(Cap("PS").c_str(), KeyDecoder::kPasteBegin);
    define_key(Cap("PE").c_str(), KeyDecoder::kPasteEnd);
    // Straight to the terminal: the library's own buffer may be reset before it is written.
    std::fflush(stdout);
    WriteAll(outFd_, paste);
  }
  size_ = SIZE{COLS, LINES};
  ArmTerminalRestore(outFd_, ScreenModes(inFd_, original));
  CheckSize();
  return true;
}

TerminalDisplay::~TerminalDisplay() { Close(); }

void TerminalDisplay::Close() {
  if (screen_ == nullptr) return;
  DisarmTerminalRestore();
  set_term(screen_);
  if (input_ != nullptr) delwin(input_);
  input_ = nullptr;
  endwin();
  std::fflush(stdout);
  WriteAll(outFd_, Cap("BD") + MouseSequence(false));
  delscreen(screen_);
  screen_ = nullptr;
}

SIZE TerminalDisplay::ScreenSize() const {
  std::lock_guard lock(sizeMutex_);
  return size_;
}

std::vector<int> TerminalDisplay::WaitDescriptors() {
  std::vector<int> fds;
  if (screen_ == nullptr) return fds;
  if (!inputGone_) fds.push_back(inFd_);
  if (TerminalNotifyFd() >= 0) fds.push_back(TerminalNotifyFd());
  return fds;
}

void TerminalDisplay::OnDescriptorReady(int fd) {
  if (screen_ == nullptr) return;
  if (fd == TerminalNotifyFd()) ReadNotifications();
  else if (fd == inFd_) ReadInput();
}

void TerminalDisplay::Beep() {
  if (screen_ != nullptr) beep();
}

void TerminalDisplay::ReadNotifications() {
  char buffer[64];
  bool resized = false, resumed = false;
  for (;;) {
    const ssize_t n = ::read(TerminalNotifyFd(), buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] == 'W') resized = true;
      if (buffer[i] == 'C') resumed = true;
    }
  }
  if (resumed) Resume();
  if (resized || resumed) CheckSize();
}

// The terminal hung up (or its descriptor broke): stop waiting on it, or the wait would spin.
// The hangup signal ends the program unless it is ignored.
void TerminalDisplay::ReadInput() {
  pollfd p{inFd_, POLLIN, 0};
  const bool hungUp = ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  std::vector<TerminalInput> out;
  bool any = false;
  for (;;) {
    wint_t ch = 0;
    const int rc = wget_wch(input_, &ch);
    if (rc == ERR) break;
    any = true;
    if (rc == KEY_CODE_YES && ch == KEY_MOUSE) {
      MEVENT ev{};
      if (getmouse(&ev) == OK) decoder_.FeedMouse(static_cast<std::uint32_t>(ev.bstate), ev.x, ev.y, out);
    } else if (rc == KEY_CODE_YES) {
      const char* name = keyname(static_cast<int>(ch));
      decoder_.FeedKey(static_cast<int>(ch), name != nullptr ? name : "", out);
    } else {
      decoder_.FeedChar(static_cast<char32_t>(ch), out);
    }
  }
  decoder_.Flush(out);
  // Hung up with nothing left, or readable yet nothing to read again and again: the end.
  emptyReads_ = any ? 0 : emptyReads_ + 1;
  if ((hungUp && !any) || emptyReads_ >= 64) inputGone_ = true;
  const bool hidden = ScreenTooSmall();
  for (const TerminalInput& in : out) {
    if (hidden && !IsCloseKey(in)) continue;
    DeliverTerminalInput(in);
  }
}

void TerminalDisplay::CheckSize() {
  winsize ws{};
  if (::ioctl(outFd_, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return;
  {
    std::lock_guard lock(sizeMutex_);
    if (size_.cx == ws.ws_col && size_.cy == ws.ws_row) return;
    size_ = SIZE{ws.ws_col, ws.ws_row};
  }
  resizeterm(ws.ws_row, ws.ws_col);
  repaintAll_ = true;
  clearok(curscr, TRUE);
  DisplayResized();
}

// Back from a stop: the terminal was given back meanwhile; everything is drawn again.
void TerminalDisplay::Resume() {
  repaintAll_ = true;
  cursorVisible_ = -1;
  clearok(curscr, TRUE);
  RepaintScreen();
}

}  // namespace zel

namespace zel {

std::shared_ptr<TerminalDisplay> InstallTerminalDisplay(std::string* error) {
  std::shared_ptr<TerminalDisplay> display = TerminalDisplay::Open(error);
  if (display) SetDisplay(display);
  return display;
}

}  // namespace zel
