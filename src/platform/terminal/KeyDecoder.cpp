/*
 * Turns terminal input into TerminalInput records: a key with a virtual key code and modifiers, a
 * character, or a mouse action at a cell. FeedKey maps the curses library's key codes through
 * fixed tables, the F-key ranges and terminfo extended names. FeedChar runs a state machine in
 * escape_ over raw characters to decode Esc-prefixed Alt keys, CSI and SS3 sequences, X10 and SGR
 * mouse reports, and bracketed paste. FeedMouse converts the library's mouse events. Flush turns a
 * pending Esc or SS3 prefix into keys. The state shared by these calls is escape_, csi_, x10_,
 * paste_ and pasteEscape_; DeliverTerminalInput hands each record on.
 */
#include "platform/terminal/KeyDecoder.h"

#include <curses.h>

#include <cctype>
#include <string>

namespace zel {
namespace {

// Maps one library key code to a virtual key and a fixed set of modifiers.
struct KeyEntry {
  int code;
  UINT vk;
  UINT modifiers;
};

// The library's own key codes. Keypad keys and the vt220 Find/Select keys stand for the keys
// they are printed with.
constexpr KeyEntry kKeys[] = {
    {KEY_UP, VK_UP, 0},          {KEY_DOWN, VK_DOWN, 0},          {KEY_LEFT, VK_LEFT, 0},
    {KEY_RIGHT, VK_RIGHT, 0},    {KEY_HOME, VK_HOME, 0},          {KEY_END, VK_END, 0},
    {KEY_FIND, VK_HOME, 0},      {KEY_SELECT, VK_END, 0},         {KEY_A1, VK_HOME, 0},
    {KEY_C1, VK_END, 0},         {KEY_A3, VK_PRIOR, 0},           {KEY_C3, VK_NEXT, 0},
    {KEY_PPAGE, VK_PRIOR, 0},    {KEY_NPAGE, VK_NEXT, 0},         {KEY_IC, VK_INSERT, 0},
    {KEY_DC, VK_DELETE, 0},      {KEY_BACKSPACE, VK_BACK, 0},     {KEY_ENTER, VK_RETURN, 0},
    {KEY_BTAB, VK_TAB, kModShift},
    {KEY_SR, VK_UP, kModShift},  {KEY_SF, VK_DOWN, kModShift},    {KEY_SLEFT, VK_LEFT, kModShift},
    {KEY_SRIGHT, VK_RIGHT, kModShift}, {KEY_SHOME, VK_HOME, kModShift}, {KEY_SEND, VK_END, kModShift},
    {KEY_SPREVIOUS, VK_PRIOR, kModShift}, {KEY_SNEXT, VK_NEXT, kModShift},
    {KEY_SIC, VK_INSERT, kModShift}, {KEY_SDC, VK_DELETE, kModShift},
};

struct NamedKey {
  std::string_view prefix;
  UINT vk;
};

// Extended key names of terminfo: the key's name, then the xterm modifier parameter
// (2 Shift, 3 Alt, 4 Shift+Alt, 5 Ctrl, 6 Ctrl+Shift, 7 Ctrl+Alt, 8 all three); without a
// number the name means Shift.
constexpr NamedKey kNamedKeys[] = {
    {"kUP", VK_UP},    {"kDN", VK_DOWN}, {"kLFT", VK_LEFT}, {"kRIT", VK_RIGHT}, {"kHOM", VK_HOME},
    {"kEND", VK_END},  {"kDC", VK_DELETE}, {"kIC", VK_INSERT}, {"kNXT", VK_NEXT}, {"kPRV", VK_PRIOR},
};

// The parameter minus one is a bit mask: 1 Shift, 2 Alt, 4 Ctrl. Example: 6 gives bits 5, so Shift
// and Ctrl. A parameter of 1 gives no modifiers.
UINT XtermModifiers(int parameter) {
  const int bits = parameter - 1;
  UINT m = 0;
  if (bits & 1) m |= kModShift;
  if (bits & 2) m |= kModAlt;
  if (bits & 4) m |= kModCtrl;
  return m;
}

// The name must start with a table prefix and continue with nothing or with one digit 2..8.
// Example: "kUP5" gives Up with Ctrl, and "kUP" gives Up with Shift. "kUP9" matches no entry and
// yields false.
bool LookUpNamed(std::string_view name, UINT& vk, UINT& modifiers) {
  for (const NamedKey& k : kNamedKeys) {
    if (name.substr(0, k.prefix.size()) != k.prefix) continue;
    const std::string_view rest = name.substr(k.prefix.size());
    if (rest.empty()) {
      vk = k.vk;
      modifiers = kModShift;
      return true;
    }
    if (rest.size() == 1 && rest[0] >= '2' && rest[0] <= '8') {
      vk = k.vk;
      modifiers = XtermModifiers(rest[0] - '0');
      return true;
    }
  }
  return false;
}

// The fixed table is tried first, then the F-key range, then the terminfo name.
bool LookUpKey(int code, std::string_view name, UINT& vk, UINT& modifiers) {
  for (const KeyEntry& k : kKeys) {
    if (k.code == code) {
      vk = k.vk;
      modifiers = k.modifiers;
      return true;
    }
  }
  // F13..F24 are shifted F1..F12, F25..F36 with Ctrl, F37..F48 with both, F49..F60 with Alt.
  if (code >= KEY_F(1) && code <= KEY_F(60)) {
    // Example: KEY_F(27) gives n = 26, so F3 with kFMods[2], which is Ctrl. n/12 runs 0..4 within
    // F1..F60, so it always indexes kFMods.
    const int n = code - KEY_F(1);
    static constexpr UINT kFMods[] = {0, kModShift, kModCtrl, kModCtrl | kModShift, kModAlt};
    vk = VK_F1 + static_cast<UINT>(n % 12);
    modifiers = kFMods[n / 12];
    return true;
  }
  return LookUpNamed(name, vk, modifiers);
}

TerminalInput Key(UINT vk, UINT modifiers) { return {TerminalInput::Kind::Key, vk, modifiers, {}}; }
TerminalInput Char(char32_t ch, UINT modifiers) {
  return {TerminalInput::Kind::Char, static_cast<UINT>(ch), modifiers, {}};
}

// "1;5" -> {1, 5}; a field without digits is `missing`.
std::vector<int> CsiNumbers(const std::string& params, int missing = 1) {
  // Characters other than digits and ';' are skipped. Once a field reaches 100000 its further
  // digits are ignored, so the int cannot overflow. Example: ";5" gives {missing, 5}, and an empty
  // string gives {missing}.
  std::vector<int> numbers;
  std::vector<bool> seen;
  numbers.push_back(0);
  seen.push_back(false);
  for (char c : params) {
    if (c == ';') {
      numbers.push_back(0);
      seen.push_back(false);
    } else if (c >= '0' && c <= '9' && numbers.back() < 100000) {
      numbers.back() = numbers.back() * 10 + (c - '0');
      seen.back() = true;
    }
  }
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (!seen[i]) numbers[i] = missing;
  }
  return numbers;
}

// "ESC [ n ~" keys of vt220-style terminals.
UINT TildeKey(int n) {
  // Numbers without a case return 0, which callers treat as no key. Example: 15 gives F5 and 17
  // gives F6.
  switch (n) {
    case 1: case 7: return VK_HOME;
    case 2: return VK_INSERT;
    case 3: return VK_DELETE;
    case 4: case 8: return VK_END;
    case 5: return VK_PRIOR;
    case 6: return VK_NEXT;
    case 11: case 12: case 13: case 14: case 15: return VK_F1 + static_cast<UINT>(n - 11);
    case 17: case 18: case 19: case 20: case 21: return VK_F6 + static_cast<UINT>(n - 17);
    case 23: case 24: return VK_F11 + static_cast<UINT>(n - 23);
    default: return 0;
  }
}

// The final letter of "ESC [ 1 ; m X" or "ESC O X" keys.
UINT LetterKey(char32_t final) {
  switch (final) {
    case U'A': return VK_UP;
    case U'B': return VK_DOWN;
    case U'C': return VK_RIGHT;
    case U'D': return VK_LEFT;
    case U'H': return VK_HOME;
    case U'F': return VK_END;
    case U'P': return VK_F1;
    case U'Q': return VK_F2;
    case U'S': return VK_F4;  // F3 ("R") is left out: it reads like a cursor position report
    default: return 0;
  }
}

// The check is restricted to ASCII, so isalnum never receives a value outside the unsigned char
// range.
bool IsLetterOrDigit(char32_t ch) { return ch < 0x80 && std::isalnum(static_cast<int>(ch)) != 0; }

}  // namespace

// `code` holds a virtual key, a character or a MouseAction, according to `kind`.
void DeliverTerminalInput(const TerminalInput& input) {
  switch (input.kind) {
    case TerminalInput::Kind::Key: DeliverKey(input.code, input.modifiers); break;
    case TerminalInput::Kind::Char: DeliverChar(static_cast<char32_t>(input.code), input.modifiers); break;
    case TerminalInput::Kind::Mouse: DeliverMouse(static_cast<MouseAction>(input.code), input.cell, input.modifiers); break;
  }
}

void KeyDecoder::PlainChar(char32_t ch, UINT modifiers, std::vector<TerminalInput>& out) {
  switch (ch) {
    case 0x0D:
    case 0x0A: out.push_back(Key(VK_RETURN, modifiers)); return;
    case 0x09: out.push_back(Key(VK_TAB, modifiers)); return;
    case 0x08:
    case 0x7F: out.push_back(Key(VK_BACK, modifiers)); return;
    case 0x00: out.push_back(Key(VK_SPACE, modifiers | kModCtrl)); return;
    case 0x20: out.push_back(Key(VK_SPACE, modifiers)); return;
    default: break;
  }
  // Control codes 1..26 become Ctrl+letter. Example: 0x03 gives 'A'+2, which is Ctrl+C.
  if (ch >= 0x01 && ch <= 0x1A) {
    out.push_back(Key('A' + static_cast<UINT>(ch) - 1, modifiers | kModCtrl));
  } else if (ch < 0x20) {
    // Ctrl with \ ] ^ _ has no key code the program could use.
  } else if ((modifiers & kModAlt) != 0 && IsLetterOrDigit(ch)) {
    // Alt with an ASCII letter or digit becomes a key on the upper-case code. An upper-case letter
    // adds Shift. Example: Esc a gives 'A'+Alt, and Esc A gives 'A'+Alt+Shift. Alt with anything
    // else stays a Char carrying Alt.
    const bool upper = ch >= U'A' && ch <= U'Z';
    out.push_back(Key(static_cast<UINT>(std::toupper(static_cast<int>(ch))), modifiers | (upper ? kModShift : 0)));
  } else {
    out.push_back(Char(ch, modifiers));
  }
}

// A library key that arrives right after a lone Esc counts as Alt+key.
void KeyDecoder::KeyAfterEsc(UINT vk, UINT modifiers, std::vector<TerminalInput>& out) {
  if (escape_ == Escape::Esc) modifiers |= kModAlt;
  escape_ = Escape::None;
  out.push_back(Key(vk, modifiers));
}

void KeyDecoder::FeedChar(char32_t ch, std::vector<TerminalInput>& out) {
  // Bracketed paste takes precedence over every escape state.
  if (paste_) {
    PastedChar(ch, out);
    return;
  }
  switch (escape_) {
    case Escape::X10:
      // X10 mouse bytes carry 32 added to each value. The report is complete after the third byte.
      x10_.push_back(static_cast<int>(ch) - 32);
      if (x10_.size() == 3) {
        escape_ = Escape::None;
        MouseReport(x10_[0], x10_[1], x10_[2], false, out);
      }
      return;
    case Escape::Csi:
      // Parameter and intermediate bytes are kept up to 32. Further ones are consumed but dropped.
      if (ch >= 0x20 && ch <= 0x3F) {  // parameters and intermediates
        if (csi_.size() < 32) csi_.push_back(static_cast<char>(ch));
        return;
      }
      escape_ = Escape::None;
      if (ch >= 0x40 && ch <= 0x7E) {
        FinishCsi(ch, out);
        return;
      }
      // A byte that cannot end the sequence abandons it and is then handled below as an ordinary
      // character.
      break;
    case Escape::Ss3:
      escape_ = Escape::None;
      if (ch >= 0x40 && ch <= 0x7E) {
        FinishSs3(ch, out);
        return;
      }
      break;
    case Escape::Esc:
      if (ch == U'[') {
        escape_ = Escape::Csi;
        csi_.clear();
        return;
      }
      if (ch == U'O') {
        escape_ = Escape::Ss3;
        return;
      }
      escape_ = Escape::None;
      // Esc Esc emits Escape for the first Esc and keeps the second one pending.
      if (ch == 0x1B) {
        out.push_back(Key(VK_ESCAPE, 0));
        escape_ = Escape::Esc;
        return;
      }
      PlainChar(ch, kModAlt, out);
      return;
    case Escape::None:
      break;
  }
  // A lone Esc waits for the next character or for Flush.
  if (ch == 0x1B) {
    escape_ = Escape::Esc;
    return;
  }
  PlainChar(ch, 0, out);
}

// Inside a paste only the end mark counts; other escape sequences in pasted text are dropped.
void KeyDecoder::PastedChar(char32_t ch, std::vector<TerminalInput>& out) {
  // Characters that could start the end mark are collected. Non-ASCII becomes '?' so it can never
  // match. A mismatch clears the collection, and the characters consumed so far, including the one
  // that broke the match, are dropped.
  static constexpr std::string_view kEnd = "\x1b[201~";
  if (ch == 0x1B || !pasteEscape_.empty()) {
    if (ch == 0x1B) pasteEscape_.clear();
    pasteEscape_.push_back(static_cast<char>(ch < 0x80 ? ch : '?'));
    if (pasteEscape_ == kEnd) {
      paste_ = false;
      pasteEscape_.clear();
    } else if (kEnd.substr(0, pasteEscape_.size()) != pasteEscape_) {
      pasteEscape_.clear();
    }
    return;
  }
  // Only characters from 0x20 up, except 0x7F, are emitted. Line breaks and tabs inside a paste
  // therefore produce nothing.
  if (ch >= 0x20 && ch != 0x7F) out.push_back(Char(ch, 0));
}

// An xterm mouse report the library did not take (its Esc wait ran out before the rest came):
// SGR "ESC [ < b ; x ; y M/m" (1-based cells), button bits as in the X10 form.
void KeyDecoder::MouseReport(int b, int x, int y, bool release, std::vector<TerminalInput>& out) {
  // Bits 4, 8 and 16 are Shift, Alt and Ctrl. Bit 64 marks the wheel, bit 32 motion, and the low
  // two bits the button. Coordinates become 0-based. Example: b=0 at (10,3) gives LeftDown at
  // (9,2). Middle button 1 produces nothing.
  UINT modifiers = 0;
  if (b & 4) modifiers |= kModShift;
  if (b & 8) modifiers |= kModAlt;
  if (b & 16) modifiers |= kModCtrl;
  auto add = [&](MouseAction a) {
    out.push_back({TerminalInput::Kind::Mouse, static_cast<UINT>(a), modifiers, POINT{x - 1, y - 1}});
  };
  if (b & 64) {
    if ((b & 3) == 0) add(MouseAction::WheelUp);
    if ((b & 3) == 1) add(MouseAction::WheelDown);
    return;
  }
  if (b & 32) return;  // motion: not asked for
  switch (b & 3) {
    case 0: add(release ? MouseAction::LeftUp : MouseAction::LeftDown); break;
    case 2: add(release ? MouseAction::RightUp : MouseAction::RightDown); break;
    case 3: add(MouseAction::LeftUp); break;  // X10 form: "a button was released"
    default: break;
  }
}

void KeyDecoder::FinishCsi(char32_t final, std::vector<TerminalInput>& out) {
  // csi_ is cleared after the move so the next sequence starts empty whatever the moved-from
  // string holds.
  const std::string params = std::move(csi_);
  csi_.clear();
  // SGR parameters follow '<' with missing fields read as 0. Only exactly three numbers make a
  // report.
  if (!params.empty() && params[0] == '<' && (final == U'M' || final == U'm')) {
    const std::vector<int> n = CsiNumbers(params.substr(1), 0);
    if (n.size() == 3) MouseReport(n[0], n[1], n[2], final == U'm', out);
    return;
  }
  if (params.empty() && final == U'M') {
    x10_.clear();
    escape_ = Escape::X10;  // three bytes follow: button, column, row, each plus 32
    return;
  }
  // Private and intermediate forms ("ESC [ ? ...", "ESC [ > ...") are answers, not keys.
  if (!params.empty() && (params[0] < '0' || params[0] > ';')) return;
  // Only parameters starting with a digit, ':' or ';' get this far. Example: "1;5" with final 'A'
  // gives n = {1,5}, so Up with Ctrl.
  const std::vector<int> n = CsiNumbers(params);
  const UINT modifiers = n.size() > 1 ? XtermModifiers(n[1]) : 0;
  if (final == U'~') {
    // 200~ opens bracketed paste. The end mark is then found by PastedChar.
    if (n[0] == 200) paste_ = true;
    else if (const UINT vk = TildeKey(n[0]); vk != 0) out.push_back(Key(vk, modifiers));
    return;
  }
  // CSI Z is Shift+Tab whatever its parameters.
  if (final == U'Z') {
    out.push_back(Key(VK_TAB, kModShift));
    return;
  }
  if (const UINT vk = LetterKey(final); vk != 0) out.push_back(Key(vk, modifiers));
}

void KeyDecoder::FinishSs3(char32_t final, std::vector<TerminalInput>& out) {
  if (final == U'M') {
    out.push_back(Key(VK_RETURN, 0));  // Enter of the numeric keypad
    return;
  }
  // R is handled here because LetterKey, which the CSI path shares, leaves it out.
  if (const UINT vk = LetterKey(final); vk != 0) out.push_back(Key(vk, 0));
  else if (final == U'R') out.push_back(Key(VK_F3, 0));
}

// The library's own paste markers are handled first. Pending Esc or SS3 is flushed before paste
// starts, and every other key is ignored inside a paste.
void KeyDecoder::FeedKey(int code, std::string_view name, std::vector<TerminalInput>& out) {
  if (code == kPasteBegin) {
    Flush(out);
    paste_ = true;
    return;
  }
  if (code == kPasteEnd) {
    paste_ = false;
    pasteEscape_.clear();
    return;
  }
  if (paste_) return;
  UINT vk = 0, modifiers = 0;
  if (!LookUpKey(code, name, vk, modifiers)) {
    // An unknown code also abandons any partial escape sequence.
    escape_ = Escape::None;  // a resize notice or a key without a use
    return;
  }
  // A library key in the middle of CSI or SS3 abandons that sequence. A pending lone Esc stays, so
  // KeyAfterEsc adds Alt.
  if (escape_ == Escape::Csi || escape_ == Escape::Ss3) escape_ = Escape::None;
  KeyAfterEsc(vk, modifiers, out);
}

void KeyDecoder::FeedMouse(std::uint32_t buttons, int x, int y, std::vector<TerminalInput>& out) {
  // Flushing first keeps a pending Esc ahead of the mouse records in `out`.
  Flush(out);
  UINT modifiers = 0;
  if (buttons & BUTTON_SHIFT) modifiers |= kModShift;
  if (buttons & BUTTON_CTRL) modifiers |= kModCtrl;
  if (buttons & BUTTON_ALT) modifiers |= kModAlt;
  auto add = [&](MouseAction a) {
    out.push_back({TerminalInput::Kind::Mouse, static_cast<UINT>(a), modifiers, POINT{x, y}});
  };
  if (buttons & BUTTON1_PRESSED) add(MouseAction::LeftDown);
  // A click, or a double click, becomes a down followed by an up, just like a separate press and
  // release.
  if (buttons & (BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED)) {
    add(MouseAction::LeftDown);
    add(MouseAction::LeftUp);
  }
  if (buttons & BUTTON1_RELEASED) add(MouseAction::LeftUp);
  if (buttons & BUTTON3_PRESSED) add(MouseAction::RightDown);
  if (buttons & BUTTON3_CLICKED) {
    add(MouseAction::RightDown);
    add(MouseAction::RightUp);
  }
  if (buttons & BUTTON3_RELEASED) add(MouseAction::RightUp);
  if (buttons & BUTTON4_PRESSED) add(MouseAction::WheelUp);
  if (buttons & BUTTON5_PRESSED) add(MouseAction::WheelDown);
  if (buttons & REPORT_MOUSE_POSITION) add(MouseAction::Move);
}

// A pending Esc becomes the Escape key. A pending "Esc O" becomes 'O' with Alt and Shift, as
// PlainChar would give Alt with an upper-case O. Partial CSI and X10 sequences are discarded.
void KeyDecoder::Flush(std::vector<TerminalInput>& out) {
  switch (escape_) {
    case Escape::Esc: out.push_back(Key(VK_ESCAPE, 0)); break;
    case Escape::Ss3: out.push_back(Key('O', kModAlt | kModShift)); break;
    case Escape::Csi:
    case Escape::X10:
    case Escape::None: break;
  }
  escape_ = Escape::None;
}

}  // namespace zel
