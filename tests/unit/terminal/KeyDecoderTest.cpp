/*
 * Checks how KeyDecoder turns what curses reads into TerminalInput values of kind Key, Char or
 * Mouse. Its inputs are characters, key codes with their terminfo names, raw escape sequences and
 * mouse masks. Decode feeds a list of Read values to one fresh decoder and calls Flush at the end,
 * so anything still held, such as a lone Esc or a cut-off sequence, is settled before comparison.
 * Results are compared through Show, which prints kind, code and modifiers so a failure shows both
 * lists readably. Show leaves the mouse position out; MouseReports compares whole values with ==
 * instead.
 */
#include <curses.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/KeyDecoder.h"

namespace {

using zel::KeyDecoder;
using zel::TerminalInput;
using Kind = TerminalInput::Kind;

// One thing read from the terminal: a character, or a key code with its terminfo name.
struct Read {
  // isKey routes the read to FeedKey, which also receives name, instead of FeedChar.
  bool isKey = false;
  int value = 0;
  const char* name = "";
};
Read C(char32_t ch) { return {false, static_cast<int>(ch), ""}; }
Read K(int code, const char* name = "") { return {true, code, name}; }

// These build expected values; the last field, the mouse point, stays empty.
TerminalInput Key(UINT vk, UINT mods = 0) { return {Kind::Key, vk, mods, {}}; }
TerminalInput Char(char32_t ch, UINT mods = 0) { return {Kind::Char, static_cast<UINT>(ch), mods, {}}; }

std::vector<TerminalInput> Decode(const std::vector<Read>& reads) {
  KeyDecoder d;
  std::vector<TerminalInput> out;
  for (const Read& r : reads) {
    if (r.isKey) d.FeedKey(r.value, r.name, out);
    else d.FeedChar(static_cast<char32_t>(r.value), out);
  }
  d.Flush(out);
  return out;
}

// Gives one character read per byte, the way an escape sequence reaches FeedChar when curses has
// not turned it into a key code.
std::vector<Read> Text(const std::string& s) {
  std::vector<Read> r;
  for (unsigned char c : s) r.push_back(C(c));
  return r;
}

constexpr UINT kCtrl = zel::kModCtrl, kAlt = zel::kModAlt, kShift = zel::kModShift;

std::string Show(const std::vector<TerminalInput>& v) {
  std::string s;
  for (const auto& i : v) {
    // M covers any kind other than Key and Char.
    s += (i.kind == Kind::Key ? "K" : i.kind == Kind::Char ? "C" : "M") + std::to_string(i.code) + "/" +
         std::to_string(i.modifiers) + " ";
  }
  return s;
}

struct Case {
  const char* what;
  std::vector<Read> reads;
  std::vector<TerminalInput> expected;
};

TEST(KeyDecoder, TurnsTerminalInputIntoKeysAndCharacters) {
  // A control character becomes Ctrl plus the letter 0x40 above it: 0x11 + 0x40 = 0x51, 'Q'. Esc
  // followed by a character becomes Alt; an upper-case letter adds Shift, and punctuation stays a
  // Char. Function keys past F12 carry modifiers in blocks of twelve: F17 is Shift+F5 (17 - 12),
  // F29 is Ctrl+F5 (29 - 24) and F49 is Alt+F1 (49 - 48). Extended names end in an xterm modifier
  // digit that is one more than Shift 1, Alt 2, Ctrl 4, so kDC6 is Ctrl+Shift (6 - 1 = 5). A name
  // with no digit, such as kUP, means the shifted key.
  const Case cases[] = {
      {"letter", {C('a')}, {Char('a')}},
      {"capital", {C('Q')}, {Char('Q')}},
      {"chinese", {C(U'中')}, {Char(U'中')}},
      {"space", {C(' ')}, {Key(VK_SPACE)}},
      {"enter (CR)", {C('\r')}, {Key(VK_RETURN)}},
      {"enter (LF)", {C('\n')}, {Key(VK_RETURN)}},
      {"keypad enter", {K(KEY_ENTER)}, {Key(VK_RETURN)}},
      {"tab", {C('\t')}, {Key(VK_TAB)}},
      {"shift+tab", {K(KEY_BTAB)}, {Key(VK_TAB, kShift)}},
      {"backspace DEL", {C(0x7F)}, {Key(VK_BACK)}},
      {"backspace ^H", {C(0x08)}, {Key(VK_BACK)}},
      {"backspace key", {K(KEY_BACKSPACE)}, {Key(VK_BACK)}},
      {"ctrl+a", {C(0x01)}, {Key('A', kCtrl)}},
      {"ctrl+c is a key", {C(0x03)}, {Key('C', kCtrl)}},
      {"ctrl+q", {C(0x11)}, {Key('Q', kCtrl)}},
      {"ctrl+z", {C(0x1A)}, {Key('Z', kCtrl)}},
      {"ctrl+space", {C(0x00)}, {Key(VK_SPACE, kCtrl)}},
      {"ctrl+backslash has no use", {C(0x1C)}, {}},
      {"lone esc", {C(0x1B)}, {Key(VK_ESCAPE)}},
      {"esc esc", {C(0x1B), C(0x1B)}, {Key(VK_ESCAPE), Key(VK_ESCAPE)}},
      {"alt+x", {C(0x1B), C('x')}, {Key('X', kAlt)}},
      {"alt+shift+x", {C(0x1B), C('X')}, {Key('X', kAlt | kShift)}},
      {"alt+digit", {C(0x1B), C('7')}, {Key('7', kAlt)}},
      {"alt+comma", {C(0x1B), C(',')}, {Char(',', kAlt)}},
      {"alt+enter", {C(0x1B), C('\r')}, {Key(VK_RETURN, kAlt)}},
      {"alt+ctrl+a", {C(0x1B), C(0x01)}, {Key('A', kAlt | kCtrl)}},
      {"alt+up", {C(0x1B), K(KEY_UP)}, {Key(VK_UP, kAlt)}},
      {"arrows", {K(KEY_UP), K(KEY_DOWN), K(KEY_LEFT), K(KEY_RIGHT)},
       {Key(VK_UP), Key(VK_DOWN), Key(VK_LEFT), Key(VK_RIGHT)}},
      {"editing keys", {K(KEY_HOME), K(KEY_END), K(KEY_DC), K(KEY_IC), K(KEY_PPAGE), K(KEY_NPAGE)},
       {Key(VK_HOME), Key(VK_END), Key(VK_DELETE), Key(VK_INSERT), Key(VK_PRIOR), Key(VK_NEXT)}},
      {"vt220 find/select", {K(KEY_FIND), K(KEY_SELECT)}, {Key(VK_HOME), Key(VK_END)}},
      {"shifted keys", {K(KEY_SLEFT), K(KEY_SR), K(KEY_SHOME), K(KEY_SDC)},
       {Key(VK_LEFT, kShift), Key(VK_UP, kShift), Key(VK_HOME, kShift), Key(VK_DELETE, kShift)}},
      {"function keys", {K(KEY_F(1)), K(KEY_F(12)), K(KEY_F(17)), K(KEY_F(29)), K(KEY_F(49))},
       {Key(VK_F1), Key(VK_F12), Key(VK_F5, kShift), Key(VK_F5, kCtrl), Key(VK_F1, kAlt)}},
      {"extended names", {K(600, "kLFT5"), K(601, "kRIT3"), K(602, "kUP"), K(603, "kDC6"), K(604, "kHOM8")},
       {Key(VK_LEFT, kCtrl), Key(VK_RIGHT, kAlt), Key(VK_UP, kShift), Key(VK_DELETE, kCtrl | kShift),
        Key(VK_HOME, kCtrl | kAlt | kShift)}},
      {"unknown key code", {K(KEY_RESIZE, "KEY_RESIZE"), K(700, "kxIN")}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(Decode(c.reads)), Show(c.expected)) << c.what;
}

TEST(KeyDecoder, ReadsCommonSequencesTheTerminalDescriptionLacks) {
  // Each sequence arrives byte by byte through FeedChar. A modifier parameter follows the same
  // digit rule as the extended names, so 1;5C is Ctrl+Right, and 15~ and 24~ give F5 and F12.
  // Sequences with no key meaning, including cursor reports and device answers, are swallowed
  // whole, so only the letter after them is typed. An unfinished sequence still held at Flush
  // gives nothing.
  const Case cases[] = {
      {"home/end vt220", Text("\x1b[1~\x1b[4~\x1b[7~\x1b[8~"), {Key(VK_HOME), Key(VK_END), Key(VK_HOME), Key(VK_END)}},
      {"home/end xterm", Text("\x1b[H\x1b[F\x1bOH\x1bOF"), {Key(VK_HOME), Key(VK_END), Key(VK_HOME), Key(VK_END)}},
      {"delete, insert, pages", Text("\x1b[3~\x1b[2~\x1b[5~\x1b[6~"),
       {Key(VK_DELETE), Key(VK_INSERT), Key(VK_PRIOR), Key(VK_NEXT)}},
      {"ctrl+arrow", Text("\x1b[1;5C"), {Key(VK_RIGHT, kCtrl)}},
      {"shift+delete", Text("\x1b[3;2~"), {Key(VK_DELETE, kShift)}},
      {"function keys", Text("\x1bOP\x1b[15~\x1b[24;5~"), {Key(VK_F1), Key(VK_F5), Key(VK_F12, kCtrl)}},
      {"back tab", Text("\x1b[Z"), {Key(VK_TAB, kShift)}},
      {"keypad enter", Text("\x1bOM"), {Key(VK_RETURN)}},
      {"unknown sequence types nothing", Text("\x1b[99;9~a"), {Char('a')}},
      {"cursor report types nothing", Text("\x1b[12;3Rb"), {Char('b')}},
      {"device answer types nothing", Text("\x1b[?64;1cz"), {Char('z')}},
      {"cut-off sequence at the end", Text("\x1b[1;"), {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(Decode(c.reads)), Show(c.expected)) << c.what;
}

TEST(KeyDecoder, ReadsMouseReportsTheLibraryLetThrough) {
  using A = zel::MouseAction;
  auto M = [](A a, int x, int y, UINT mods = 0) {
    return TerminalInput{Kind::Mouse, static_cast<UINT>(a), mods, POINT{x, y}};
  };
  // SGR reports carry button;column;row, one-based, ending in M for a press and m for a release,
  // so 11;8 is column 10, row 7. Adding 16 to the button means Ctrl, 64 and 65 are the wheel, and
  // 32 (motion) is ignored. An X10 report sends three bytes, each offset by 32. So ' ' is button
  // 0, '+' (43) and '(' (40) are the one-based 11 and 8, and '#' (button 3) is a release.
  const Case cases[] = {
      {"sgr press and release", Text("\x1b[<0;11;8M\x1b[<0;11;8m"), {M(A::LeftDown, 10, 7), M(A::LeftUp, 10, 7)}},
      {"sgr right with ctrl", Text("\x1b[<18;1;1M"), {M(A::RightDown, 0, 0, kCtrl)}},
      {"sgr wheel", Text("\x1b[<64;5;6M\x1b[<65;5;6M"), {M(A::WheelUp, 4, 5), M(A::WheelDown, 4, 5)}},
      {"sgr motion ignored", Text("\x1b[<32;5;6M"), {}},
      {"x10 press and release", Text("\x1b[M +(\x1b[M#+("), {M(A::LeftDown, 10, 7), M(A::LeftUp, 10, 7)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(Decode(c.reads)), Show(c.expected)) << c.what;
}

TEST(KeyDecoder, PasteGivesCharactersOnly) {
  // Between the paste marks every result of kind Key is dropped. Enter, Tab and Esc+b, which would
  // read as Alt+B, add nothing, and only plain characters pass. The Enter after the end mark is a
  // key again. An Esc still held when the paste begins comes out first, as Escape.
  const Case cases[] = {
      {"marks as keys", {K(KeyDecoder::kPasteBegin), C('a'), C('\r'), C('\n'), C('\t'), C(U'中'), C(0x1B), C('b'),
                         K(KeyDecoder::kPasteEnd), C('\r')},
       {Char('a'), Char(U'中'), Key(VK_RETURN)}},
      {"marks as sequences", Text("\x1b[200~x\ry\x1b[201~\r"), {Char('x'), Char('y'), Key(VK_RETURN)}},
      {"keys inside are dropped", {K(KeyDecoder::kPasteBegin), K(KEY_UP), C('q'), K(KeyDecoder::kPasteEnd)}, {Char('q')}},
      {"a held esc ends before the paste", {C(0x1B), K(KeyDecoder::kPasteBegin), C('q'), K(KeyDecoder::kPasteEnd)},
       {Key(VK_ESCAPE), Char('q')}},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(Decode(c.reads)), Show(c.expected)) << c.what;
}

TEST(KeyDecoder, MouseReports) {
  struct MouseCase {
    mmask_t buttons;
    std::vector<zel::MouseAction> actions;
    UINT modifiers;
  };
  using A = zel::MouseAction;
  // FeedMouse takes an ncurses button mask. A click gives a press and then a release, BUTTON_CTRL
  // and BUTTON_SHIFT become modifiers, buttons 4 and 5 are the wheel, and the middle button gives
  // nothing.
  const MouseCase cases[] = {
      {BUTTON1_PRESSED, {A::LeftDown}, 0},
      {BUTTON1_RELEASED, {A::LeftUp}, 0},
      {BUTTON1_CLICKED, {A::LeftDown, A::LeftUp}, 0},
      {BUTTON3_PRESSED | BUTTON_CTRL, {A::RightDown}, kCtrl},
      {BUTTON4_PRESSED, {A::WheelUp}, 0},
      {BUTTON5_PRESSED | BUTTON_SHIFT, {A::WheelDown}, kShift},
      {BUTTON2_PRESSED, {}, 0},
  };
  for (const MouseCase& c : cases) {
    KeyDecoder d;
    std::vector<TerminalInput> out;
    // These coordinates are already zero-based and must come out unchanged, unlike the one-based
    // SGR numbers.
    d.FeedMouse(static_cast<std::uint32_t>(c.buttons), 12, 7, out);
    std::vector<TerminalInput> expected;
    for (A a : c.actions) expected.push_back({Kind::Mouse, static_cast<UINT>(a), c.modifiers, POINT{12, 7}});
    EXPECT_EQ(out, expected) << c.buttons;
  }
}

}  // namespace
