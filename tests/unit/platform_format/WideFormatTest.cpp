/*
 * Checks FormatWide, a printf-style formatter into std::wstring. In it %s and %c take wide
 * arguments, %S and %hs take UTF-8 narrow text, and number conversions match the C library.
 * Malformed formats come out as literal text and read no argument, %n writes nothing, a huge width
 * is capped, and long output is not cut off.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/WideFormat.h"

using zel::FormatWide;

TEST(WideFormat, StringsAndCharactersTakeTheWideMeaning) {
  const wchar_t* wide = L"配置 x";
  const char* narrow = "\xE9\x85\x8D\xE7\xBD\xAE y";  // UTF-8 of 配置
  const wchar_t* none = nullptr;
  struct Case { std::wstring got; std::wstring want; };
  // Each case pairs FormatWide's output with the expected text.
  const Case cases[] = {
      {FormatWide(L"cmd = %s, result = %d", wide, -1), L"cmd = 配置 x, result = -1"},
      {FormatWide(L"%ls|%ws", wide, wide), L"配置 x|配置 x"},
      {FormatWide(L"%S|%hs", narrow, narrow), L"配置 y|配置 y"},
      {FormatWide(L"%c%lc%C%hc", L'配', L'置', 'a', 'b'), L"配置ab"},
      {FormatWide(L"[%5s][%-5s][%.1s]", L"ab", L"ab", L"ab"), L"[   ab][ab   ][a]"},
      {FormatWide(L"[%*s][%-*s][%.*s]", 4, L"ab", 4, L"ab", 1, L"ab"), L"[  ab][ab  ][a]"},
      {FormatWide(L"%s", none), L"(null)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(WideFormat, NumbersFollowTheCLibrary) {
  const std::int64_t big = 1234567890123;
  struct Case { std::wstring got; std::wstring want; };
  const Case cases[] = {
      {FormatWide(L"%02u:%02u:%02u:%03u", 9u, 5u, 0u, 7u), L"09:05:00:007"},
      {FormatWide(L"%d %i %u %x %X %o", -5, 6, 7u, 255u, 255u, 8u), L"-5 6 7 ff FF 10"},
      {FormatWide(L"%I64d %lld %I32d %Iu", big, -big, 42, std::size_t{9}), L"1234567890123 -1234567890123 42 9"},
      {FormatWide(L"%hhd %hd %ld", 300, 70000, -3L), L"44 4464 -3"},
      {FormatWide(L"%+d|% d|%-4d|%04d", 3, 3, 3, 3), L"+3| 3|3   |0003"},
      {FormatWide(L"%.2f %e %g %Lf", 1.005, 1500.0, 0.5, static_cast<long double>(2.5)),
       L"1.00 1.500000e+03 0.5 2.500000"},
      {FormatWide(L"100%%"), L"100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST(WideFormat, OddFormatsNeverReadOrWriteWhatTheyShouldNot) {
  int untouched = 17;
  // The %n conversion is dropped and its pointer is not written through.
  EXPECT_EQ(FormatWide(L"a%nb%d", &untouched, 5), L"ab5");
  EXPECT_EQ(untouched, 17);
  EXPECT_EQ(FormatWide(L"%y and %d", 4), L"%y and 4");  // unknown conversion stays, reads nothing
  EXPECT_EQ(FormatWide(L"ends in %"), L"ends in %");
  EXPECT_EQ(FormatWide(L"ends in %-0"), L"ends in %-0");
  EXPECT_EQ(FormatWide(L"%*d|", -3, 1), L"1  |");  // a negative width aligns left
  // A width of 2^30 is capped at 65536 characters, plus the "|".
  EXPECT_EQ(FormatWide(L"%*d|", 1 << 30, 1).size(), std::size_t{(1 << 16) + 1});
  EXPECT_EQ(FormatWide(nullptr), L"");
}

TEST(WideFormat, HasNoLengthLimit) {
  const std::wstring long_text(5000, L'字');
  EXPECT_EQ(FormatWide(L"<%s>", long_text.c_str()), L"<" + long_text + L">");
}
