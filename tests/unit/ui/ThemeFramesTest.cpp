// The theme's frame style reaches the glyphs pictures are drawn with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/Strings.h"
#include "platform/image/DisplayHints.h"
#include "ui/VaneEngine.h"

namespace {

namespace fs = std::filesystem;

const std::wstring kThemeDir = zel::Utf8ToWide(ZEL_THEME_DIR);

// Saves the process-wide glyph support and frame preference before each test. Each test gets its
// own temporary directory for theme files and a new engine root.
class ThemeFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    support_ = zel::CurrentGlyphSupport();
    preference_ = zel::FramePreference();
    // The random suffix keeps runs that share a temporary directory apart.
    dir_ = fs::temp_directory_path() / ("zel_theme_frames_" + std::to_string(std::random_device{}()));
    fs::create_directories(dir_);
    ASSERT_EQ(zel::LoadVaneLibraries(zel::Utf8ToWide(VANE_TEST_ENGINE_PATH), zel::Utf8ToWide(VANE_TEST_PROXY_PATH)),
              S_OK);
    ASSERT_EQ(engine_.CreateRoot(), S_OK) << zel::WideToUtf8(engine_.LastError());
  }
  void TearDown() override {
    // The theme, the preference and the glyph support are process-wide: leave the shipped
    // theme behind (a whole theme, whatever was loaded before) and the rest as it was found.
    engine_.LoadTheme(Shipped(L"xml"), Shipped(L"ui"));
    zel::SetFramePreference(preference_);
    zel::SetGlyphSupport(support_);
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  static std::wstring Shipped(const wchar_t* ext) { return kThemeDir + L"/ZelServerConfig_theme." + ext; }
  // Wraps body in a <ui> root after a UTF-8 declaration and returns the file's wide path for
  // LoadTheme.
  std::wstring WriteUi(const char* name, const char* body) {
    const fs::path path = dir_ / name;
    std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ui>" << body << "</ui>\n";
    return zel::Utf8ToWide(path.string());
  }

  fs::path dir_;
  zel::VaneEngine engine_;
  zel::GlyphSupport support_;
  zel::FrameGlyphs preference_ = zel::FrameGlyphs::Auto;
};

TEST_F(ThemeFrames, AsciiFramesInTheThemeKeepPicturesOffHalfBlocks) {
  // An empty GlyphSupport stands for a terminal that draws everything, so only the theme can turn
  // block glyphs off.
  zel::SetGlyphSupport(zel::GlyphSupport{});  // a terminal that draws everything
  struct Case {
    const char* name;
    const char* body;
    zel::FrameGlyphs expected;
  } const cases[] = {
      {"no frames element", "<password mask=\"*\"/>", zel::FrameGlyphs::Auto},
      {"ascii", "<frames style=\"ascii\"/>", zel::FrameGlyphs::Ascii},
      {"unicode", "<frames style=\"unicode\"/>", zel::FrameGlyphs::Auto},  // the terminal still decides
      {"ascii with marks", "<frames style=\"ascii\"/><check on=\"[*]\" off=\"[ ]\"/>", zel::FrameGlyphs::Ascii},
  };
  // Only style "ascii" sets Ascii and turns block glyphs off. A theme without frames, or with
  // "unicode", leaves Auto. Other elements beside frames do not change this.
  for (const Case& c : cases) {
    const std::wstring ui = WriteUi("theme.ui", c.body);
    ASSERT_EQ(engine_.LoadTheme(Shipped(L"xml"), ui), S_OK) << c.name << ": " << zel::WideToUtf8(engine_.LastError());
    EXPECT_EQ(zel::FramePreference(), c.expected) << c.name;
    EXPECT_EQ(zel::UseBlockGlyphs(), c.expected != zel::FrameGlyphs::Ascii) << c.name;
  }
}

TEST_F(ThemeFrames, AThemeThatFailsToLoadLeavesThePreferenceAlone) {
  ASSERT_EQ(engine_.LoadTheme(Shipped(L"xml"), WriteUi("ascii.ui", "<frames style=\"ascii\"/>")), S_OK);
  // "round" is refused, so the load fails and the Ascii preference from the theme before stays.
  EXPECT_TRUE(FAILED(engine_.LoadTheme(Shipped(L"xml"), WriteUi("bad.ui", "<frames style=\"round\"/>"))));
  EXPECT_EQ(zel::FramePreference(), zel::FrameGlyphs::Ascii);
}

}  // namespace
