/*
 * Pins down how command lines are split into arguments and how single arguments are quoted. Later
 * arguments honour backslash escapes and doubled quotes. The program name ends at the first blank
 * outside quotes and takes no escapes. The last test joins quoted awkward arguments into one line
 * and splits it again, so QuoteArgument and SplitCommandLine must stay inverse to each other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/Strings.h"

using Args = std::vector<std::wstring>;

TEST(CommandLine, SplitsLaterArgumentsWithTheRuntimeRules) {
  struct Case { const wchar_t* line; Args args; };
  // Backslashes are literal unless a quote follows them: 2n backslashes give n and the quote
  // toggles quoting, while 2n+1 give n and a literal quote, so a\\\"b becomes a\"b.
  const Case cases[] = {
      {LR"(p "abc" d e)", {L"p", L"abc", L"d", L"e"}},
      {LR"(p a\\\b d"e f"g h)", {L"p", LR"(a\\\b)", L"de fg", L"h"}},
      {LR"(p a\\\"b c d)", {L"p", LR"(a\"b)", L"c", L"d"}},
      {LR"(p a\\\\"b c" d e)", {L"p", LR"(a\\b c)", L"d", L"e"}},
      {LR"(p a"b"" c d)", {L"p", LR"(ab" c d)"}},  // a doubled quote inside quotes
      {LR"(p """")", {L"p", L"\""}},
      {LR"(p "" x)", {L"p", L"", L"x"}},
      {LR"(p a"b"c)", {L"p", L"abc"}},
      {LR"(p "a\\")", {L"p", L"a\\"}},
      {LR"(p a\\)", {L"p", LR"(a\\)"}},
      {LR"(p "unterminated quote)", {L"p", L"unterminated quote"}},
      {L"p\t a \t b  ", {L"p", L"a", L"b"}},
      {L"p \"\t\"", {L"p", L"\t"}},
      {L"p 配置 \"服务 端\"", {L"p", L"配置", L"服务 端"}},
  };
  for (const auto& c : cases) EXPECT_EQ(zel::SplitCommandLine(c.line), c.args) << zel::WideToUtf8(c.line);
}

TEST(CommandLine, SplitsTheProgramNameWithoutEscapes) {
  struct Case { const wchar_t* line; Args args; };
  // In the program name a quote only toggles quoting and every backslash stays as written. An
  // empty line gives one empty name, and so do leading blanks.
  const Case cases[] = {
      {LR"("/opt/zel/php/php.exe" "/opt/zel/deploy.exe" assert-redis 1.2.3.4:6379)",
       {L"/opt/zel/php/php.exe", L"/opt/zel/deploy.exe", L"assert-redis", L"1.2.3.4:6379"}},
      {LR"("C:\Program Files\Zel\php.exe" x)", {LR"(C:\Program Files\Zel\php.exe)", L"x"}},
      {LR"("C:\dir\" x)", {LR"(C:\dir\)", L"x"}},  // no escape: the quote after \ closes
      {LR"(C:\dir\\"x y" a)", {LR"(C:\dir\\x y)", L"a"}},
      {LR"(a\"b c)", {LR"(a\b c)"}},
      {L"", {L""}},
      {L"  x", {L"", L"x"}},
      {L"prog\tx", {L"prog", L"x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(zel::SplitCommandLine(c.line), c.args) << zel::WideToUtf8(c.line);
}

TEST(CommandLine, QuotesOnlyWhatNeedsIt) {
  struct Case { const wchar_t* arg; const wchar_t* quoted; };
  const Case cases[] = {
      {L"abc", L"abc"},
      {LR"(\\server\share\)", LR"(\\server\share\)"},
      {L"", LR"("")"},
      {L"a b", LR"("a b")"},
      {L"a\tb", L"\"a\tb\""},
      {LR"(C:\a b\)", LR"("C:\a b\\")"},
      {LR"(a"b)", LR"("a\"b")"},
      {LR"(a\"b)", LR"("a\\\"b")"},
  };
  for (const auto& c : cases) EXPECT_EQ(zel::QuoteArgument(c.arg), c.quoted) << zel::WideToUtf8(c.arg);
}

TEST(CommandLine, QuotedArgumentsSplitBackUnchanged) {
  // Each argument is checked alone and then all of them together, since a trailing backslash or an
  // unbalanced quote would show only by corrupting the argument after it.
  const Args awkward = {
      L"", L" ", L"\t", L"\"", L"\"\"", L"\\", L"\\\\", L"\\\"", L"a\\", L"a b\\", L"a b\\\\",
      L"\\\" \\\\\"", L"x\"\"y", L"--pwd=p a\"s\\s", L"服务 端\\", L"tab\tand\\\"quote\\",
      L"a\nb", L"/opt/zel dir/deploy.exe",
  };
  std::wstring line = L"prog";
  for (const std::wstring& arg : awkward) {
    EXPECT_EQ(zel::SplitCommandLine(L"prog " + zel::QuoteArgument(arg)), (Args{L"prog", arg}))
        << zel::WideToUtf8(arg);
    line += L" " + zel::QuoteArgument(arg);
  }
  Args all = {L"prog"};
  all.insert(all.end(), awkward.begin(), awkward.end());
  EXPECT_EQ(zel::SplitCommandLine(line), all);
}
