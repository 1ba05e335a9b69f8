/*
 * Checks that Utf8ToWide and WideToUtf8 round-trip Chinese and astral text. In the cases shown,
 * each ill-formed UTF-8 sequence becomes one U+FFFD and embedded NULs are kept. A lone surrogate
 * encodes as the UTF-8 bytes of U+FFFD.
 */
#include <gtest/gtest.h>

#include "platform/Strings.h"

using zel::Utf8ToWide;
using zel::WideToUtf8;

TEST(Strings, RoundTripsChineseAndAstralText) {
  const std::wstring text = L"管理服务器(IP:端口) \U0001F600 abc";
  EXPECT_EQ(Utf8ToWide(WideToUtf8(text)), text);
  EXPECT_EQ(WideToUtf8(L"确定"), "\xE7\xA1\xAE\xE5\xAE\x9A");
}

TEST(Strings, InvalidInputBecomesReplacementCharacters) {
  struct Case { std::string in; std::wstring out; };
  const Case cases[] = {
      {"\xFF", L"\uFFFD"},                  // not a lead byte
      {"a\xE7\xA1", L"a\uFFFD"},            // truncated at the end
      {"\xC0\xAF", L"\uFFFD"},              // overlong "/"
      {"\xED\xA0\x80", L"\uFFFD"},          // encoded surrogate
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToWide(c.in), c.out) << c.in;
  EXPECT_EQ(WideToUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");
}
