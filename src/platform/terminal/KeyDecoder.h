#pragma once
// Turns what the curses library reads from the terminal into the window layer's input: keys
// with virtual key codes and modifiers, typed characters, mouse presses and the wheel.
//
// Alt+key arrives as Esc followed by the key, so an Esc is held until the next input or until
// the input runs dry (Flush). Escape sequences the library does not know are read here: the
// common forms of cursor, editing and function keys (a terminal whose description does not
// match what it sends, say over SSH or inside a multiplexer), and anything else is swallowed
// rather than typed into a field. Text pasted between bracketed-paste marks arrives as characters only,
// without its line breaks and tabs, so a paste can never press a button.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/Display.h"

namespace zel {

struct TerminalInput {
  enum class Kind { Key, Char, Mouse };
  Kind kind = Kind::Key;
  UINT code = 0;  // virtual key (Key), character (Char), MouseAction (Mouse)
  UINT modifiers = 0;
  POINT cell;  // Mouse
  bool operator==(const TerminalInput& o) const {
    return kind == o.kind && code == o.code && modifiers == o.modifiers && cell.x == o.cell.x && cell.y == o.cell.y;
  }
};

// Hands the input to the window layer (DeliverKey, DeliverChar, DeliverMouse).
void DeliverTerminalInput(const TerminalInput& input);

class KeyDecoder {
 public:
  // Key codes the display defines for the bracketed-paste marks.
  static constexpr int kPasteBegin = 0x2000;
  static constexpr int kPasteEnd = 0x2001;

  // A character read (not a key code).
  void FeedChar(char32_t ch, std::vector<TerminalInput>& out);
  // A key code read, with the library's name for it ("kLFT5" for Ctrl+Left; empty if none).
  void FeedKey(int code, std::string_view name, std::vector<TerminalInput>& out);
  // A mouse report: the library's button state bits and the cell.
  void FeedMouse(std::uint32_t buttons, int x, int y, std::vector<TerminalInput>& out);
  // Nothing more to read for now: a held Esc is the Esc key.
  void Flush(std::vector<TerminalInput>& out);

  bool InPaste() const { return paste_; }

 private:
  enum class Escape { None, Esc, Csi, Ss3, X10 };
  void KeyAfterEsc(UINT vk, UINT modifiers, std::vector<TerminalInput>& out);
  void PlainChar(char32_t ch, UINT modifiers, std::vector<TerminalInput>& out);
  void PastedChar(char32_t ch, std::vector<TerminalInput>& out);
  void FinishCsi(char32_t final, std::vector<TerminalInput>& out);
  void MouseReport(int button, int x, int y, bool release, std::vector<TerminalInput>& out);
  void FinishSs3(char32_t final, std::vector<TerminalInput>& out);

  Escape escape_ = Escape::None;
  std::string csi_;  // parameters of the sequence being read
  std::vector<int> x10_;  // bytes of a short mouse report
  bool paste_ = false;
  std::string pasteEscape_;  // a sequence inside a paste: its end mark, or dropped
};

}  // namespace zel
