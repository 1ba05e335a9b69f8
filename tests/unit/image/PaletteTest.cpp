/*
 * Table-driven checks of colour mapping and glyph choice. They cover NearestPaletteColor on true
 * colours, ReduceColor down to 256, 16, 8 or 0 colours, AsciiStandIn for frame and symbol
 * characters, and how the frame preference together with the terminal's glyph support decides
 * UseAsciiGlyphs and UseBlockGlyphs.
 */
#include <gtest/gtest.h>

#include "platform/image/DisplayHints.h"
#include "platform/image/Palette.h"

namespace {

TEST(Palette, NearestEntriesForTrueColours) {
  struct Case {
    zel::Rgba rgb;
    zel::Color expected;
  };
  const Case cases[] = {
      {{0, 0, 0, 255}, 16}, {{255, 255, 255, 255}, 231}, {{255, 0, 0, 255}, 196},
      {{0, 0, 255, 255}, 21}, {{128, 128, 128, 255}, 244}, {{95, 135, 175, 255}, 67},
  };
  // The expected index is streamed into the message, so a failure names its case.
  for (const Case& c : cases) EXPECT_EQ(zel::NearestPaletteColor(c.rgb), c.expected) << int(c.expected);
}

TEST(Palette, ReducesToWhatTheTerminalHas) {
  struct Case {
    zel::Color color;
    int colors;
    zel::Color expected;
  };
  // A 16-colour terminal keeps entries below 16 as they are, while 8 colours fold 12 to blue and
  // 15 to white. Index 300 is out of range and a colour count of 0 leaves nothing, so both give
  // the default colour.
  const Case cases[] = {
      {zel::kDefaultColor, 8, zel::kDefaultColor}, {zel::kBlue, 8, zel::kBlue}, {200, 256, 200},
      {12, 16, 12}, {12, 8, zel::kBlue}, {15, 8, zel::kWhite}, {196, 16, 9}, {196, 8, zel::kRed},
      {16, 8, zel::kBlack}, {231, 16, 15}, {231, 8, zel::kWhite}, {244, 16, 8}, {21, 8, zel::kBlue},
      {300, 256, zel::kDefaultColor}, {zel::kRed, 0, zel::kDefaultColor},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zel::ReduceColor(c.color, c.colors), c.expected) << int(c.color) << " in " << c.colors;
  }
}

TEST(DisplayHints, AsciiStandInsKeepFramesReadable) {
  struct Case {
    char32_t ch;
    char32_t ascii;
  };
  // An expected value of 0 means AsciiStandIn offers nothing, as for plain ASCII such as '|' or a
  // CJK character.
  const Case cases[] = {
      {U'─', U'-'}, {U'═', U'-'}, {U'│', U'|'}, {U'║', U'|'}, {U'┌', U'+'}, {U'╝', U'+'}, {U'┼', U'+'},
      {U'╭', U'+'}, {U'▀', U'#'}, {U'█', U'#'}, {U'▼', U'v'}, {U'▶', U'>'}, {U'●', U'*'}, {U'…', U'.'},
      {U'×', U'x'}, {U'A', 0}, {U'中', 0}, {U'|', 0},
  };
  for (const Case& c : cases) EXPECT_EQ(zel::AsciiStandIn(c.ch), c.ascii) << static_cast<unsigned>(c.ch);
}

TEST(DisplayHints, ThemePreferenceAndTerminalDecideTheGlyphs) {
  struct Case {
    zel::FrameGlyphs preference;
    zel::GlyphSupport support;
    bool ascii, blocks;
  };
  // Under Auto, setting the third support flag turns ASCII on and blocks off. Forcing Ascii or
  // Unicode overrides the support flags, and blocks stay off in both cases.
  const Case cases[] = {
      {zel::FrameGlyphs::Auto, {true, true, false}, false, true},
      {zel::FrameGlyphs::Auto, {false, true, false}, true, true},
      {zel::FrameGlyphs::Auto, {true, true, true}, true, false},
      {zel::FrameGlyphs::Auto, {true, false, false}, false, false},
      {zel::FrameGlyphs::Ascii, {true, true, false}, true, false},
      {zel::FrameGlyphs::Unicode, {true, true, true}, false, false},
  };
  for (const Case& c : cases) {
    // The glyph queries read these settings, so each case sets both before asking.
    zel::SetFramePreference(c.preference);
    zel::SetGlyphSupport(c.support);
    EXPECT_EQ(zel::UseAsciiGlyphs(), c.ascii);
    EXPECT_EQ(zel::UseBlockGlyphs(), c.blocks);
  }
  // Puts back Auto and empty support so later tests in the process start from the defaults.
  zel::SetFramePreference(zel::FrameGlyphs::Auto);
  zel::SetGlyphSupport({});
}

}  // namespace
