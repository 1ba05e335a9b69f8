#pragma once
// Lossless conversion between the bytes of a small text file and wide text. Whatever a file holds
// (invalid UTF-8, a stray odd byte, NULs, lone surrogates), decoding and encoding again gives the
// same bytes back, so that an edit of one line never disturbs the rest of the file.
#include <string>
#include <string_view>

namespace zel {

enum class TextEncoding {
  kUtf8,           // no byte order mark (also what we assume for "ANSI" files)
  kUtf8Bom,        // EF BB BF
  kUtf16Le,        // FF FE
  kUtf16Be,        // FE FF
  kUtf16LeNoBom,   // UTF-16LE without a mark, mostly ASCII (see DecodeText)
};

struct DecodedText {
  TextEncoding encoding = TextEncoding::kUtf8;
  std::wstring text;
  // A trailing odd byte of a UTF-16 file, kept as is.
  std::string tail;
};

// Invalid UTF-8 bytes become U+DC80..U+DCFF and encode back to the same byte; UTF-16 surrogate
// pairs become one character, lone surrogates stay as they are. A file without a mark is UTF-16LE
// when it has an even size, no NUL character in its first 256 and at least half its characters in
// U+0001..U+00FF; otherwise UTF-8.
DecodedText DecodeText(std::string_view bytes);
std::string EncodeText(const DecodedText& decoded);

// Whether `bytes` decode to exactly `decoded` (encoding, text and tail). An edited text may not:
// the new text can tip the detection of a file without a mark, or characters can join into one
// (an escaped invalid byte next to another, two lone surrogates); such bytes must not be written.
bool DecodesBackTo(std::string_view bytes, const DecodedText& decoded);

}  // namespace zel
