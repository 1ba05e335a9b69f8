/*
 * Checks that libpng is mapped only once it is needed and that an unusable library is refused.
 * Reading /proc/self/maps shows which shared objects the process has mapped before and after the
 * first decode. LoadPngFunctions is then tried with an absent library and with one that lacks
 * png_sig_cmp.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/Strings.h"
#include "platform/image/PngImage.h"
#include "platform/image/PngLibrary.h"

namespace {

std::string Maps() {
  std::ifstream in("/proc/self/maps");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A plain substring search, so "/libpng" matches any mapped libpng file name.
bool Mapped(const std::string& maps, const char* file) { return maps.find(file) != std::string::npos; }

// Declared first: no test before it may decode a picture.
TEST(PngLibrary, IsMappedOnlyOnceTheFirstPictureIsDecoded) {
  const std::string before = Maps();
  EXPECT_FALSE(Mapped(before, "/libpng")) << before;
  EXPECT_FALSE(Mapped(before, "/libz.so")) << before;

  zel::PixelImage icon;
  std::wstring error;
  // Loading the theme's 12x12 info icon is the first decode, which must bring in libpng and zlib.
  ASSERT_TRUE(zel::LoadPngFile(L"" ZEL_TEST_THEME "/Image/messagebox/msg_icon_info.png", icon, &error)) << zel::WideToUtf8(error);
  EXPECT_EQ(icon.width, 12);
  EXPECT_EQ(icon.height, 12);

  const std::string after = Maps();
  EXPECT_TRUE(Mapped(after, "/libpng16.so.16")) << after;
  EXPECT_TRUE(Mapped(after, "/libz.so")) << after;
  EXPECT_NE(zel::PngLibrary(), nullptr);
}

TEST(PngLibrary, ALibraryThatCannotServeIsRefusedWithItsReason) {
  struct Case {
    const wchar_t* name;
    const wchar_t* reason;
  };
  const Case cases[] = {
      {L"libpng-absent.so.16", L"cannot load the PNG library libpng-absent.so.16: "},
      {L"libm.so.6", L"the PNG library lacks png_sig_cmp"},  // loaded already; the reference is dropped
  };
  for (const Case& c : cases) {
    zel::PngFunctions functions;
    std::wstring error;
    EXPECT_FALSE(zel::LoadPngFunctions(c.name, functions, error));
    // rfind from 0 tests that the error starts with the reason; for the absent library, the
    // loader's own message follows the colon.
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << zel::WideToUtf8(error);
    // A refused load leaves sigCmp null.
    EXPECT_EQ(functions.sigCmp, nullptr);
  }
}

}  // namespace
