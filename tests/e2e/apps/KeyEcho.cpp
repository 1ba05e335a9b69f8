// zel_keyecho: a window painted straight through the window layer on the terminal display. It
// shows every key, character and mouse message it gets, the text typed so far (with the text
// cursor after it), a line of Chinese to check columns, and optionally an image; the end-to-end
// tests read it off the screen. Ctrl+Q quits with the exit code of --exit-code (default 0);
// Ctrl+L clears the log and the text and repaints the whole terminal; F12 ends it the hard way
// chosen with --crash (segv, abort or throw).
//
//   zel_keyecho [--size COLSxROWS] [--image FILE] [--exit-code N] [--crash segv|abort|throw]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform/Strings.h"
#include "platform/image/ImageCells.h"
#include "platform/terminal/TerminalCheck.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/window/Display.h"
#include "platform/window/WindowImpl.h"
#include "KeyNames.h"

namespace {

struct Options {
  int columns = 0, rows = 0;  // 0: the window follows the screen
  std::wstring image;
  int exitCode = 0;
  // Empty means F12 does nothing; otherwise it holds one of segv, abort or throw, looked at only
  // when F12 is pressed.
  std::string crash;
};

// The colours of the frame and log, of the title in the top border, and of the typed-text field.
const zel::CellStyle kBody{zel::kWhite, zel::kBlue, 0};
const zel::CellStyle kTitle{zel::kYellow, zel::kBlue, zel::kAttrBold};
const zel::CellStyle kField{zel::kBlack, zel::kCyan, 0};

class EchoWindow : public CWindowImpl<EchoWindow, CWindow, CWinTraits<WS_POPUP, 0>> {
 public:
  // CS_DBLCLKS lets the window receive WM_LBUTTONDBLCLK, which DescribeMouseMessage reports as
  // LDBL.
  static zel::WndClassInfo GetWndClassInfo() { return {L"ZelKeyEcho", CS_DBLCLKS}; }
  static zel::MessageMap<EchoWindow> GetMessageMap() {
    // The key range from WM_KEYDOWN to WM_SYSCHAR covers key downs and ups, characters and dead
    // characters; the mouse range covers moves, buttons and the wheel.
    static constexpr zel::MessageMapEntry<EchoWindow> map[] = {
        zel::OnMessage(WM_PAINT, &EchoWindow::OnPaint),
        zel::OnMessageRange(WM_KEYDOWN, WM_SYSCHAR, &EchoWindow::OnKey),
        zel::OnMessageRange(WM_MOUSEMOVE, WM_MOUSEWHEEL, &EchoWindow::OnMouse),
        zel::OnMessage(WM_DESTROY, &EchoWindow::OnDestroy),
    };
    return map;
  }

  // Copied in by main before Create, because the handlers read it for the exit code, the crash
  // mode and the image.
  Options options;

 private:
  // last_ keeps the newest line for the LAST row. The log keeps at most 64 lines, dropping the
  // oldest, and every new line schedules a repaint.
  void Log(std::wstring line) {
    last_ = line;
    log_.push_back(std::move(line));
    while (log_.size() > 64) log_.pop_front();
    Invalidate();
  }

  LRESULT OnKey(UINT message, WPARAM wParam, LPARAM, BOOL&) {
    // Key releases are dropped here, so they are never logged.
    if (message == WM_KEYUP || message == WM_SYSKEYUP) return 0;
    // 0x8000 is the high bit of GetKeyState, which is set while Control is down.
    const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    // The quit code becomes the wParam of WM_QUIT, which main returns.
    if (message == WM_KEYDOWN && ctrl && wParam == 'Q') {
      PostQuitMessage(options.exitCode);
      return 0;
    }
    if (message == WM_KEYDOWN && ctrl && wParam == 'L') {
      log_.clear();
      last_.clear();
      text_.clear();
      clearing_ = true;  // the Ctrl+L character that follows is not logged either
      Invalidate();
      // Invalidate repaints only this window; RepaintScreen also redraws the rest of the terminal.
      zel::RepaintScreen();
      return 0;
    }
    // 0x0C is the control character that Ctrl+L produces; it is swallowed once and the flag is
    // cleared.
    if (clearing_ && message == WM_CHAR && wParam == 0x0C) {
      clearing_ = false;
      return 0;
    }
    // Crash returns when the mode matches none of the three names, and the key is then logged as
    // usual.
    if (message == WM_KEYDOWN && wParam == VK_F12 && !options.crash.empty()) Crash();
    // Characters from space up are added to the text; 0x08 is backspace, which removes the last
    // one and is logged like any other character.
    if (message == WM_CHAR && wParam >= 0x20) text_.push_back(static_cast<wchar_t>(wParam));
    if (message == WM_CHAR && wParam == 0x08 && !text_.empty()) text_.pop_back();
    Log(zeltest::DescribeKeyMessage(message, static_cast<UINT>(wParam), zeltest::CurrentModifiers()));
    return 0;
  }

  LRESULT OnMouse(UINT message, WPARAM wParam, LPARAM lParam, BOOL&) {
    // Moves are ignored; only buttons and the wheel are logged.
    if (message == WM_MOUSEMOVE) return 0;
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // Button messages carry client coordinates and are turned into screen cells; the wheel message
    // already carries screen coordinates.
    if (message != WM_MOUSEWHEEL) ClientToScreen(m_hWnd, &p);
    Log(zeltest::DescribeMouseMessage(message, wParam, p));
    return 0;
  }

  LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
    // Destroying the window also ends the loop in main, with the same exit code as Ctrl+Q.
    PostQuitMessage(options.exitCode);
    return 0;
  }

  void Crash() {
    if (options.crash == "segv") std::raise(SIGSEGV);
    if (options.crash == "abort") std::abort();
    if (options.crash == "throw") throw std::runtime_error("thrown on purpose");
  }

  LRESULT OnPaint(UINT, WPARAM, LPARAM, BOOL&);

  std::deque<std::wstring> log_;
  std::wstring last_;
  std::wstring text_;
  bool clearing_ = false;
};

LRESULT EchoWindow::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  PAINTSTRUCT ps;
  zel::Surface* s = zel::SurfaceFromDC(BeginPaint(m_hWnd, &ps));
  // Below 4 by 4 cells the frame and the text rows do not fit, so nothing is drawn, but EndPaint
  // is still called.
  if (s != nullptr && s->Width() >= 4 && s->Height() >= 4) {
    const int w = s->Width(), h = s->Height();
    s->Fill(RECT{0, 0, w, h}, U' ', kBody);
    // Border lines come first, then the four corners over their ends; the title is written into
    // the top border at column 2.
    s->Fill(RECT{1, 0, w - 1, 1}, U'\u2500', kBody);
    s->Fill(RECT{1, h - 1, w - 1, h}, U'\u2500', kBody);
    s->Fill(RECT{0, 1, 1, h - 1}, U'\u2502', kBody);
    s->Fill(RECT{w - 1, 1, w, h - 1}, U'\u2502', kBody);
    s->PutChar(0, 0, U'\u250C', kBody);
    s->PutChar(w - 1, 0, U'\u2510', kBody);
    s->PutChar(0, h - 1, U'\u2514', kBody);
    s->PutChar(w - 1, h - 1, U'\u2518', kBody);
    s->PutText(2, 0, L" 按键回显 Key echo ", kTitle);
    // Each Chinese character takes two columns, so the bars show whether double-width cells are
    // counted correctly.
    s->PutText(2, 1, L"中文|ABC|列对齐|", kBody);
    s->PutText(2, 2, L"LAST: " + last_, kBody);
    // PutText returns the column after the text, so the field starts right after the label and
    // caretX is where the next character goes.
    const int textEnd = s->PutText(2, 3, L"TEXT: ", kBody);
    s->Fill(RECT{textEnd, 3, w - 2, 4}, U' ', kField);
    // The clip rectangle keeps long text inside the field, which ends two columns before the right
    // edge.
    const int caretX = s->PutText(textEnd, 3, text_, kField, RECT{textEnd, 3, w - 2, 4});
    SetCaretPos(caretX, 3);
    int logRight = w - 1;
    // The image takes the right half only when the window is wider than 40 columns, and the log is
    // then clipped to the left half. For example, w = 80 gives imageLeft 40, logRight 39 and a
    // picture 39 cells wide.
    if (!options.image.empty() && w > 40) {
      const int imageLeft = w / 2;
      logRight = imageLeft - 1;
      const zel::Surface picture = zel::RenderImageFile(options.image, w - 1 - imageLeft, h - 6, kBody);
      s->Blit(picture, imageLeft, 5, RECT{imageLeft, 5, w - 1, h - 1});
    }
    const int rows = h - 6;
    const int first = std::max(0, static_cast<int>(log_.size()) - rows);
    for (int i = first, y = 5; i < static_cast<int>(log_.size()); ++i, ++y) {
      s->PutText(2, y, log_[static_cast<std::size_t>(i)], kBody, RECT{2, y, logRight, y + 1});
    }
  }
  EndPaint(m_hWnd, &ps);
  return 0;
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    // Each option takes the next argument as its value and skips it; a size that does not parse as
    // two numbers falls through to the usage error.
    if (a == "--size" && v != nullptr && std::sscanf(v, "%dx%d", &o.columns, &o.rows) == 2) ++i;
    else if (a == "--image" && v != nullptr) o.image = zel::Utf8ToWide(argv[++i]);
    else if (a == "--exit-code" && v != nullptr) o.exitCode = std::atoi(argv[++i]);
    else if (a == "--crash" && v != nullptr) o.crash = argv[++i];
    else return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: zel_keyecho [--size COLSxROWS] [--image FILE] [--exit-code N] [--crash segv|abort|throw]\n");
    // 64 is this program's exit code for a usage error.
    return 64;
  }
  zel::EnsureUtf8Locale();
  // Without an interactive terminal the program stops with code 1 before touching the display.
  if (!zel::RequireInteractiveTerminal("zel_keyecho")) return 1;
  std::string error;
  auto display = zel::InstallTerminalDisplay(&error);
  if (!display) {
    std::fprintf(stderr, "zel_keyecho: %s\n", error.c_str());
    return 1;
  }
  int code = 0;
  {
    EchoWindow window;
    window.options = options;
    // Both numbers must be positive for a fixed size; otherwise the window starts at the default
    // rectangle and is maximised to follow the screen.
    const bool fixed = options.columns > 0 && options.rows > 0;
    const RECT rect = fixed ? RECT{0, 0, options.columns, options.rows} : CWindow::rcDefault;
    window.Create(nullptr, rect, L"zel_keyecho", WS_POPUP | (fixed ? 0 : WS_MAXIMIZE));
    // A 1 by 1 caret, which each paint moves to the end of the typed text.
    CreateCaret(window, nullptr, 1, 1);
    ShowCaret(window);
    window.ShowWindow(SW_SHOW);
    window.SetFocus();
    MSG msg;
    for (;;) {
      // GetMessageW gives 0 on WM_QUIT, which ends the loop, and -1 on error, which is skipped.
      const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
      if (got == 0) break;
      if (got == -1) continue;
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // msg holds the WM_QUIT here, whose wParam is the code given to PostQuitMessage.
    code = static_cast<int>(msg.wParam);
    // After Ctrl+Q the window still exists and is destroyed here; OnDestroy then posts a second
    // quit that no loop reads.
    if (window.IsWindow()) window.DestroyWindow();
  }
  // The display is detached from the window layer before it is closed.
  zel::SetDisplay(nullptr);
  display->Close();
  return code;
}
