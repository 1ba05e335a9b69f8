// Pieces of the tools' command lines: plain texts keep their plain form, and whatever a text
// holds, the tool splits it back into exactly one argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deploy/ToolArguments.h"
#include "platform/CommandLine.h"
#include "platform/Strings.h"

namespace {

// Splits a tail the way the tool would receive it: a quoted dummy program name goes in front and
// is dropped again.
std::vector<std::wstring> ArgumentsOf(const std::wstring& tail) {
  std::vector<std::wstring> parts = zel::SplitCommandLine(L"\"/php\" " + tail);
  parts.erase(parts.begin());
  return parts;
}

TEST(ToolArguments, TypedTextIsOneArgumentAndPlainTextStaysPlain) {
  struct Case { const wchar_t* text; const wchar_t* piece; };
  const Case cases[] = {
      {L"10.1.2.3:6379", L"10.1.2.3:6379"},
      {L"10.1.2.3:63 79", L"\"10.1.2.3:63 79\""},
      {L"a\tb", L"\"a\tb\""},
      {L"say \"hi\"\\", L"\"say \\\"hi\\\"\\\\\""},
      {L"back\\slash", L"back\\slash"},
      {L"", L""},
  };
  for (const auto& c : cases) {
    const std::wstring piece = zel::TypedArgument(c.text);
    EXPECT_EQ(piece, c.piece) << zel::WideToUtf8(c.text);
    // An empty text gives an empty piece, which adds no argument, so the round trip is skipped for
    // it.
    if (*c.text) {
      EXPECT_EQ(ArgumentsOf(L"x " + piece), (std::vector<std::wstring>{L"x", c.text}));
    }
  }
}

// For ordinary paths the token is the prefix followed by the quoted path. For paths with a quote
// or a trailing backslash the form is left open, but splitting must still give the prefix and path
// as one argument.
TEST(ToolArguments, PathTokenKeepsItsQuotesAndSurvivesAwkwardPaths) {
  struct Case { const wchar_t* path; const wchar_t* token; };
  const Case cases[] = {
      {L"/srv/Bin/themes/QRcode.png", L"--out=\"/srv/Bin/themes/QRcode.png\""},
      {L"/srv/zel suite/QRcode.png", L"--out=\"/srv/zel suite/QRcode.png\""},
      {L"/srv/a\"b/QR.png", nullptr},
      {L"/srv/dir\\", nullptr},
      {L"/srv/a b\\", nullptr},
  };
  for (const auto& c : cases) {
    const std::wstring token = zel::QuotedPathToken(L"--out=", c.path);
    if (c.token) {
      EXPECT_EQ(token, c.token);
    }
    EXPECT_EQ(ArgumentsOf(token), std::vector<std::wstring>{std::wstring(L"--out=") + c.path})
        << zel::WideToUtf8(c.path);
  }
}

// A program path with a blank is written quoted and splits back without the quotes; a path holding
// a quote is refused and leaves the line untouched.
TEST(ToolArguments, ProgramNameWithAQuoteCannotBeNamed) {
  std::wstring line;
  EXPECT_TRUE(zel::AppendProgramName(line, L"/srv/zel suite/php/php.exe"));
  EXPECT_EQ(line, L"\"/srv/zel suite/php/php.exe\"");
  EXPECT_EQ(zel::SplitCommandLine(line + L" x").front(), L"/srv/zel suite/php/php.exe");
  std::wstring refused = L"unchanged";
  EXPECT_FALSE(zel::AppendProgramName(refused, L"/srv/a\"b/php.exe"));
  EXPECT_EQ(refused, L"unchanged");
}

}  // namespace
