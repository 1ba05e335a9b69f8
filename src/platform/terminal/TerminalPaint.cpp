// Writing the composed screen to the terminal: changed cells only, colours the terminal has,
// ASCII stand-ins where needed, and the notice for a screen that is too small.
#include <curses.h>

#include <algorithm>

#include "platform/image/DisplayHints.h"
#include "platform/image/Palette.h"
#include "platform/terminal/TerminalDisplay.h"
#include "platform/window/WinWindows.h"

namespace zel {
namespace {

// Frame characters the curses library draws best itself (with the terminal's line-drawing set
// where the terminal has one).
const cchar_t* LineDrawing(char32_t ch) {
  switch (ch) {
    case U'\u2500': return WACS_HLINE;
    case U'\u2502': return WACS_VLINE;
    case U'\u250C': return WACS_ULCORNER;
    case U'\u2510': return WACS_URCORNER;
    case U'\u2514': return WACS_LLCORNER;
    case U'\u2518': return WACS_LRCORNER;
    case U'\u251C': return WACS_LTEE;
    case U'\u2524': return WACS_RTEE;
    case U'\u252C': return WACS_TTEE;
    case U'\u2534': return WACS_BTEE;
    case U'\u253C': return WACS_PLUS;
    case U'\u2550': return WACS_D_HLINE;
    case U'\u2551': return WACS_D_VLINE;
    case U'\u2554': return WACS_D_ULCORNER;
    case U'\u2557': return WACS_D_URCORNER;
    case U'\u255A': return WACS_D_LLCORNER;
    case U'\u255D': return WACS_D_LRCORNER;
    case U'\u2560': return WACS_D_LTEE;
    case U'\u2563': return WACS_D_RTEE;
    case U'\u2566': return WACS_D_TTEE;
    case U'\u2569': return WACS_D_BTEE;
    case U'\u256C': return WACS_D_PLUS;
    default: return nullptr;
  }
}

attr_t Attributes(std::uint8_t attrs) {
  attr_t a = A_NORMAL;
  if (attrs & kAttrBold) a |= A_BOLD;
  if (attrs & kAttrUnderline) a |= A_UNDERLINE;
  if (attrs & kAttrReverse) a |= A_REVERSE;
  if (attrs & kAttrDim) a |= A_DIM;
  return a;
}

// Without colours a cell keeps whether it is lighter or darker than its text: a light ground
// (a dialog, a selected row, the light modules of a QR code) comes out in reverse video.
// The terminal's own colours count as light text on a dark ground.
bool LightGround(const CellStyle& s) {
  const int fg = s.fg == kDefaultColor ? ColorLuminance(kWhite) : ColorLuminance(s.fg);
  const int bg = s.bg == kDefaultColor ? ColorLuminance(kBlack) : ColorLuminance(s.bg);
  return bg > fg;
}

std::vector<std::wstring> Wrap(const std::wstring& text, int width) {
  std::vector<std::wstring> lines(1);
  int used = 0;
  for (wchar_t ch : text) {
    const int w = CharWidth(static_cast<char32_t>(ch));
    if (used + w > width && !lines.back().empty()) {
      lines.emplace_back();
      used = 0;
    }
    lines.back().push_back(ch);
    used += w;
  }
  return lines;
}

}  // namespace

SIZE TerminalDisplay::NeededScreenSize() {
  SIZE need = RequiredScreenSize();
  HWND any = GetActiveWindow();
  if (any == nullptr) return need;
  any = GetAncestor(any, GA_ROOT);
  for (HWND w = GetWindow(any, GW_HWNDFIRST); w != nullptr; w = GetWindow(w, GW_HWNDNEXT)) {
    RECT r;
    if (!IsWindowVisible(w) || IsIconic(w) || !GetWindowRect(w, &r)) continue;
    need.cx = std::max<LONG>(need.cx, r.right - r.left);
    need.cy = std::max<LONG>(need.cy, r.bottom - r.top);
  }
  return need;
}

bool TerminalDisplay::ScreenTooSmall() const {
  const SIZE now = ScreenSize();
  const SIZE needed = NeededScreenSize();
  return now.cx < needed.cx || now.cy < needed.cy;
}

bool TerminalDisplay::IsCloseKey(const TerminalInput& input) {
  return input.kind == TerminalInput::Kind::Key && (input.code == 'Q' || input.code == 'C') &&
         (input.modifiers & (kModCtrl | kModAlt | kModShift)) == kModCtrl;
}

std::vector<std::wstring> TerminalDisplay::SmallScreenNotice(SIZE needed, SIZE now) {
  const std::wstring need = std::to_wstring(needed.cx) + L"x" + std::to_wstring(needed.cy);
  const std::wstring have = std::to_wstring(now.cx) + L"x" + std::to_wstring(now.cy);
  return {L"终端窗口太小", L"需要 " + need + L"，当前 " + have, L"请放大终端窗口",
          L"Terminal too small: needs " + need + L", has " + have};
}

int TerminalDisplay::PairFor(Color fg, Color bg) {
  if (traits_.colors == 0) return 0;
  // A screen uses a handful of colour pairs; asking the library for each cell costs a search.
  const std::uint32_t key = static_cast<std::uint32_t>(static_cast<std::uint16_t>(fg)) << 16 |
                            static_cast<std::uint16_t>(bg);
  if (const auto found = pairs_.find(key); found != pairs_.end()) return found->second;
  const Color reducedFg = ReduceColor(fg, traits_.colors);
  const Color reducedBg = ReduceColor(bg, traits_.colors);
  int pair = 0;
  if (reducedFg != kDefaultColor || reducedBg != kDefaultColor) pair = std::max(0, alloc_pair(reducedFg, reducedBg));
  // The library recycles pairs once they run out; then the cache starts again.
  if (pairs_.size() + 1 >= static_cast<std::size_t>(std::max(COLOR_PAIRS, 2))) pairs_.clear();
  pairs_.emplace(key, pair);
  return pair;
}

void TerminalDisplay::PaintCell(int x, int y, const Cell& cell, bool ascii) {
  const CellStyle& s = cell.style;
  attr_t attrs = Attributes(s.attrs);
  int pair = 0;
  if (traits_.colors == 0) {
    if (LightGround(s)) attrs ^= A_REVERSE;
  } else {
    pair = PairFor(s.fg, s.bg);
    // Bright text on an 8-colour terminal: its dim colour, made bold.
    if (traits_.colors < 16 && s.fg >= 8 && s.fg < 16) attrs |= A_BOLD;
  }
  char32_t ch = cell.ch;
  if (ascii) {
    if (const char32_t stand = AsciiStandIn(ch); stand != 0) ch = stand;
  }
  wchar_t text[CCHARW_MAX + 1] = {static_cast<wchar_t>(ch), 0};
  if (!ascii) {
    if (const cchar_t* line = LineDrawing(ch)) {
      attr_t lineAttrs = 0;
      short ignored = 0;
      getcchar(line, text, &lineAttrs, &ignored, nullptr);
      attrs |= lineAttrs & A_ALTCHARSET;
    }
  }
  cchar_t c;
  setcchar(&c, text, attrs, 0, &pair);
  mvwadd_wch(stdscr, y, x, &c);
}

void TerminalDisplay::PaintNotice(SIZE needed, SIZE now) {
  werase(stdscr);
  std::vector<std::wstring> lines;
  for (const std::wstring& part : SmallScreenNotice(needed, now)) {
    for (std::wstring& l : Wrap(part, std::max<int>(1, now.cx))) lines.push_back(std::move(l));
  }
  const int top = std::max<int>(0, (now.cy - static_cast<int>(lines.size())) / 2);
  for (int i = 0; i < static_cast<int>(lines.size()) && top + i < now.cy; ++i) {
    const std::wstring& l = lines[static_cast<std::size_t>(i)];
    const int left = std::max<int>(0, (now.cx - TextWidth(l)) / 2);
    mvwaddnwstr(stdscr, top + i, left, l.c_str(), static_cast<int>(l.size()));
  }
  if (cursorVisible_ != 0) curs_set(0);
  cursorVisible_ = 0;
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalDisplay::PlaceCaret(const CaretState& caret) {
  const int want = caret.visible ? 1 : 0;
  if (want != cursorVisible_) {
    curs_set(want);
    cursorVisible_ = want;
  }
  // Leave the cursor where the text cursor is; when hidden, where it does not bother anyone.
  if (caret.visible) wmove(stdscr, caret.pos.y, caret.pos.x);
  leaveok(stdscr, caret.visible ? FALSE : TRUE);
}

void TerminalDisplay::Present(const Surface& screen, const CaretState& caret) {
  if (screen_ == nullptr) return;
  const SIZE now{std::min<LONG>(screen.Width(), COLS), std::min<LONG>(screen.Height(), LINES)};
  const SIZE needed = NeededScreenSize();
  if (now.cx < needed.cx || now.cy < needed.cy) {
    PaintNotice(needed, now);
    noticeShown_ = true;
    repaintAll_ = true;
    return;
  }
  const bool ascii = UseAsciiGlyphs();
  if (ascii != lastAscii_ || noticeShown_ || shown_.Width() != screen.Width() || shown_.Height() != screen.Height()) {
    repaintAll_ = true;
  }
  if (repaintAll_) werase(stdscr);
  for (int y = 0; y < now.cy; ++y) {
    for (int x = 0; x < now.cx; ++x) {
      const Cell& cell = screen.At(x, y);
      if (cell.width == 0) continue;  // drawn with the wide character before it
      if (!repaintAll_ && cell == shown_.At(x, y)) continue;
      PaintCell(x, y, cell, ascii);
    }
  }
  shown_ = screen;
  lastAscii_ = ascii;
  noticeShown_ = false;
  repaintAll_ = false;
  PlaceCaret(caret);
  wnoutrefresh(stdscr);
  doupdate();
}

}  // namespace zel
