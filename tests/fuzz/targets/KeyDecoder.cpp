// The terminal key decoder over any stream of reads: each input byte picks a character, a key
// code with or without a name, a mouse report or a pause. Nothing pasted presses a key or
// breaks a line.
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <vector>

#include "FuzzInput.h"
#include "platform/terminal/KeyDecoder.h"

namespace {

constexpr const char* kNames[] = {"", "kLFT5", "kRIT3", "kUP5", "kDN", "kDC6", "kHOM5", "kEND3", "kNXT5", "kPRV"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zel::fuzz::Input input(data, size);
  zel::KeyDecoder decoder;
  std::vector<zel::TerminalInput> out;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = input.Byte();
    const std::size_t before = out.size();
    const bool pasting = decoder.InPaste();
    switch (b >> 5) {
      case 0:
      case 1:
      case 2:
      case 3: decoder.FeedChar(static_cast<char32_t>(b & 0x7f), out); break;
      case 4: decoder.FeedChar(static_cast<char32_t>(0x4e00 + b), out); break;
      case 5: {
        const int code = b & 1 ? 0x101 + input.Byte() : 0x200 + input.Byte();
        decoder.FeedKey(b & 2 ? zel::KeyDecoder::kPasteBegin + (b & 4 ? 1 : 0) : code, kNames[b % std::size(kNames)], out);
        break;
      }
      case 6: {
        const std::uint32_t buttons = static_cast<std::uint32_t>(input.Byte()) << (b & 15);
        const int x = input.Byte();
        const int y = input.Byte();
        decoder.FeedMouse(buttons, x, y, out);
        break;
      }
      default: decoder.Flush(out); break;
    }
    // Inside a paste only characters come out (a pasted line break must not press a button).
    if (pasting && decoder.InPaste())
      for (std::size_t k = before; k < out.size(); ++k)
        if (out[k].kind == zel::TerminalInput::Kind::Key ||
            (out[k].kind == zel::TerminalInput::Kind::Char && (out[k].code == L'\r' || out[k].code == L'\n' || out[k].code == L'\t')))
          std::abort();
  }
  decoder.Flush(out);
  return 0;
}
