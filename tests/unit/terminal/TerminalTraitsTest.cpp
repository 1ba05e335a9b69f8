/*
 * Checks how terminal traits are decided from plain inputs and when the width probe is worth
 * running. The traits are the colour count, line drawing, block elements and whether
 * ambiguous-width characters are wide. Two further checks run against the real process
 * environment.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "platform/terminal/TerminalCheck.h"
#include "platform/terminal/TerminalTraits.h"

namespace {

using zel::TraitInputs;

TEST(TerminalTraits, DecidesColoursLinesAndWidths) {
  struct Case {
    const char* what;
    TraitInputs in;
    int colors;
    bool lines, blocks, wide;
  };
  // The inputs, in order, are the terminal name, the locale, a width hint, a no-colour flag, the
  // colour count (-1 gives 0 colours), whether line drawing is available, and the probe's answer
  // in columns, if any. A CJK locale with no answer is taken as wide. A hint of "wide" or "0"
  // overrides the locale, and @cjknarrow makes a CJK locale narrow. Every case here that comes out
  // wide also loses block elements.
  const Case cases[] = {
      {"xterm-256color", {"xterm-256color", "en_US.UTF-8", "", false, 256, true, {}}, 256, true, true, false},
      {"NO_COLOR", {"xterm-256color", "C.UTF-8", "", true, 256, true, {}}, 0, true, true, false},
      {"vt100: no colours", {"vt100", "C", "", false, -1, true, {}}, 0, true, true, false},
      {"no line drawing", {"ansi-mini", "C", "", false, 8, false, {}}, 8, false, true, false},
      {"linux console: no half blocks", {"linux", "C.UTF-8", "", false, 8, true, {}}, 8, true, false, false},
      {"CJK locale, probe says narrow", {"xterm", "zh_CN.UTF-8", "", false, 8, true, 1}, 8, true, true, false},
      {"CJK locale, probe says wide", {"xterm", "ja_JP.UTF-8", "", false, 8, true, 2}, 8, true, false, true},
      {"CJK locale, no answer: safe side", {"xterm", "ko_KR.UTF-8", "", false, 8, true, {}}, 8, true, false, true},
      {"cjknarrow locale", {"xterm", "zh_TW.UTF-8@cjknarrow", "", false, 8, true, {}}, 8, true, true, false},
      {"hint wide", {"xterm", "en_US.UTF-8", "wide", false, 8, true, {}}, 8, true, false, true},
      {"hint narrow beats locale", {"xterm", "zh_CN.UTF-8", "0", false, 8, true, {}}, 8, true, true, false},
  };
  for (const Case& c : cases) {
    const zel::TerminalTraits t = zel::DecideTraits(c.in);
    EXPECT_EQ(t.colors, c.colors) << c.what;
    EXPECT_EQ(t.lineDrawing, c.lines) << c.what;
    EXPECT_EQ(t.blockElements, c.blocks) << c.what;
    EXPECT_EQ(t.ambiguousWide, c.wide) << c.what;
  }
}

TEST(TerminalTraits, ProbesOnlyWhereWidthIsInDoubt) {
  // Only a CJK locale with no hint and no @cjknarrow leaves the width in doubt.
  EXPECT_TRUE(zel::ShouldProbeAmbiguousWidth({"xterm", "zh_CN.UTF-8", "", false, 8, true, {}}));
  EXPECT_FALSE(zel::ShouldProbeAmbiguousWidth({"xterm", "en_US.UTF-8", "", false, 8, true, {}}));
  EXPECT_FALSE(zel::ShouldProbeAmbiguousWidth({"xterm", "zh_CN.UTF-8", "1", false, 8, true, {}}));
  EXPECT_FALSE(zel::ShouldProbeAmbiguousWidth({"xterm", "zh_CN.UTF-8@cjknarrow", "", false, 8, true, {}}));
}

// The test runs without a terminal, as under ctest: the check says so in one line.
TEST(TerminalCheck, RefusesWithoutATerminal) {
  std::string reason;
  // On a real terminal the check passes, so there is nothing to test.
  if (zel::CheckInteractiveTerminal(&reason)) GTEST_SKIP() << "run on a terminal";
  EXPECT_NE(reason.find("needs a terminal"), std::string::npos) << reason;
  EXPECT_EQ(reason.find('\n'), std::string::npos);
}

TEST(TerminalCheck, SwitchesToAUtf8LocaleWhenChineseCannotBeWritten) {
  // Each LANG here is the C locale, an empty value or a locale that does not exist. LC_ALL and
  // LC_CTYPE are cleared so only LANG counts. Afterwards U+4E2D must encode as its three UTF-8
  // bytes.
  for (const char* lang : {"C", "", "xx_YY.NOPE"}) {
    ::setenv("LANG", lang, 1);
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_CTYPE");
    const std::string ctype = zel::EnsureUtf8Locale();
    std::mbstate_t state{};
    char buffer[MB_LEN_MAX];
    EXPECT_EQ(std::wcrtomb(buffer, L'\u4E2D', &state), 3u) << lang << " -> " << ctype;
  }
}

}  // namespace
