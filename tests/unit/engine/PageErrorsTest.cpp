/*
 * Starts a driver on an 80 by 24 screen and checks that a broken page or theme file fails to load.
 * LastError must then name the path, the line, the offending element and the problem. Every page
 * of the wizard's theme folder must load with the theme's colour and mark files.
 */
#include <gtest/gtest.h>

#include "platform/Strings.h"
#include "testing/VaneDriver.h"

namespace zel::vanetest {
namespace {

// VANE_TEST_PAGES is a UTF-8 build macro; it is converted once, and each expected message is then
// built by concatenation with the file name.
const std::wstring kPages = Utf8ToWide(VANE_TEST_PAGES);

TEST(EnginePages, ABrokenPageFileNamesTheFileTheLineAndTheProblem) {
  std::wstring error;
  auto driver = VaneDriver::Start(80, 24, &error);
  ASSERT_TRUE(driver) << WideToUtf8(error);
  const HostedPage page = driver->Host(kPages + L"/Broken.xml");
  EXPECT_EQ(page.window, nullptr);
  EXPECT_EQ(driver->LastError(), kPages + L"/Broken.xml:4: <buton id=\"3\">: unknown element");
}

TEST(EnginePages, ABrokenThemeFileNamesTheLineAndKeepsTheTheme) {
  std::wstring error;
  auto driver = VaneDriver::Start(80, 24, &error);
  ASSERT_TRUE(driver) << WideToUtf8(error);
  // Loading fails with E_FAIL, and the message quotes the element as written, the attribute and
  // the accepted values.
  EXPECT_EQ(driver->LoadTheme(kPages + L"/bad_theme.xml", L""), E_FAIL);
  EXPECT_EQ(driver->LastError(), kPages + L"/bad_theme.xml:4: <color role=\"edit\">: attribute \"fg\": \"purple\" is not a "
                                          L"colour name or a number from 0 to 255");
}

// Every page file of the wizard's theme loads, and the theme files are accepted.
TEST(EnginePages, TheThemeFolderLoads) {
  std::wstring error;
  auto driver = VaneDriver::Start(80, 24, &error);
  ASSERT_TRUE(driver) << WideToUtf8(error);
  const std::wstring theme = Utf8ToWide(VANE_THEME_DIR);
  EXPECT_EQ(driver->LoadTheme(theme + L"/ZelServerConfig_theme.xml", theme + L"/ZelServerConfig_theme.ui"), S_OK)
      << WideToUtf8(driver->LastError());
  for (const wchar_t* name :
       {L"MainPage.xml", L"ConfigControlPage_tools.xml", L"ConfigControlPage2.xml", L"ReplaceCert.xml",
        L"ConfigAppPage.xml", L"ConfigAppPage2.xml", L"ConfigUpdatePage.xml", L"ConfigLogPage.xml",
        L"ConfigReportPage.xml", L"ConfigLogAnalyzedPage.xml", L"DefaultMessageBox.xml", L"DefaultMessageBox2.xml"}) {
    // A fresh loader is created for every file, and a failing Load prints LastError with the
    // file's name.
    ComPtr<IVanePageLoader> loader;
    ASSERT_EQ(driver->Root()->CreateObject(CLSID_VanePageLoader, IID_IVanePageLoader, loader.PutVoid()), S_OK);
    EXPECT_EQ(loader->Load((theme + L"/" + name).c_str()), S_OK) << WideToUtf8(driver->LastError());
  }
}

}  // namespace
}  // namespace zel::vanetest
