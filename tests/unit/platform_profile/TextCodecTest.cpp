/*
 * Checks that DecodeText reports an encoding and wide text, and that EncodeText rebuilds the exact
 * input bytes from that result. The inputs include malformed UTF-8, stray UTF-16 marks, odd byte
 * counts and lone surrogates.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/TextCodec.h"

namespace {

// Each input must survive decoding and re-encoding byte for byte, even where it is not valid text
// in any encoding.
TEST(TextCodec, EveryByteSequenceRoundTrips) {
  const std::string inputs[] = {
      "", "plain\r\n", "\xEF\xBB\xBF\xE4\xB8\xAD", "\xC3\x28", "\xE0\x80\xAF", "\xED\xA0\x80",
      "\xF4\x90\x80\x80", "\xF0\x9F\x98", "\x80\xBF\xFE\xFF", std::string("a\0b", 3),
      "\xFF\xFE", "\xFF\xFE\x41", std::string("\xFF\xFE\x00\xD8\x41\x00", 6),
      std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), std::string("\xFE\xFF\x00\x41\xDC\x00", 6),
      std::string("A\0B\0C\0", 6), "\xFF\xFE\xFF\xFE",
  };
  for (const auto& input : inputs) {
    EXPECT_EQ(zel::EncodeText(zel::DecodeText(input)), input) << input;
  }
}

TEST(TextCodec, DetectsTheEncoding) {
  struct Case { std::string bytes; zel::TextEncoding encoding; std::wstring text; };
  // Without a mark, bytes are taken as UTF-16LE only when the units are mostly Latin, with some
  // non-Latin, and contain no NUL character. Otherwise they decode as UTF-8, and each NUL byte
  // stays one wide NUL, as the last three cases show.
  const Case cases[] = {
      {"k=\xE4\xB8\xAD", zel::TextEncoding::kUtf8, L"k=中"},
      {"\xEF\xBB\xBFk=1", zel::TextEncoding::kUtf8Bom, L"k=1"},
      {std::string("\xFF\xFEk\0=\0", 6), zel::TextEncoding::kUtf16Le, L"k="},
      {std::string("\xFE\xFF\0k\0=", 6), zel::TextEncoding::kUtf16Be, L"k="},
      {std::string("k\0=\0", 4), zel::TextEncoding::kUtf16LeNoBom, L"k="},
      {std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), zel::TextEncoding::kUtf16Le, L"\U0001F600"},
      // Without a mark: mostly Latin characters, non-Latin ones among them, no NUL character.
      {std::string("k\0=\0\x2D\x4E\n\0", 8), zel::TextEncoding::kUtf16LeNoBom, L"k=中\n"},
      {std::string("k\0=\0\x2D\x4E\x2D\x4E\x2D\x4E", 10), zel::TextEncoding::kUtf8, std::wstring(L"k\0=\0-N-N-N", 10)},
      {std::string("k\0\0\0=\0a\0", 8), zel::TextEncoding::kUtf8, std::wstring(L"k\0\0\0=\0a\0", 8)},
      {std::string("[s]\0k=v\n", 8), zel::TextEncoding::kUtf8, std::wstring(L"[s]\0k=v\n", 8)},
  };
  for (const auto& c : cases) {
    const auto decoded = zel::DecodeText(c.bytes);
    EXPECT_EQ(decoded.encoding, c.encoding) << c.bytes;
    EXPECT_EQ(decoded.text, c.text) << c.bytes;
  }
}

}  // namespace
