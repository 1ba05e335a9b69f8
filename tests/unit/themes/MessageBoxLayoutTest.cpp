/*
 * Checks that the message boxes drawn from the shipped theme show their caption, text and button
 * on a scripted terminal. SetUp runs in a fixed order: it points the install paths at the source
 * tree, starts an 80 by 24 driver, loads the engine and proxy libraries, and binds the proxy to
 * the driver's root. TearDown drops the driver and undoes the path change. ShowAndConfirm arms a
 * callback that runs while the box is modal. That callback records whether a box is open and what
 * the screen shows, then presses Enter so the blocking show call returns.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/InstallPaths.h"
#include "app/StringTable.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "testing/VaneDriver.h"
#include "ui/MessageBox.h"
#include "ui/VaneLibraries.h"

namespace {

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

// The program posing as installed in the source tree, so that its theme folder is the shipped one.
class MessageBoxLayouts : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pose has to come before the rebuild, because the rebuild derives the theme folder from
    // where the module appears to live; the assert below proves it resolved to the shipped folder.
    zel::PoseAsModule(zel::Utf8ToWide(ZEL_SOURCE_DIR) + L"/ZelServerConfig");
    zel::RebuildInstallPathsForTests();
    ASSERT_EQ(CInstallPaths::Instance().ThemeDir(), zel::Utf8ToWide(ZEL_THEME_DIR));
    std::wstring error;
    // On failure the driver comes back null and the reason is written into `error`, which the next
    // assert prints.
    driver_ = zel::vanetest::VaneDriver::Start(80, 24, &error);
    ASSERT_TRUE(driver_) << zel::WideToUtf8(error);
    ASSERT_EQ(zel::LoadVaneLibraries(zel::Utf8ToWide(VANE_TEST_ENGINE_PATH), zel::Utf8ToWide(VANE_TEST_PROXY_PATH)),
              S_OK);
    ASSERT_EQ(zel::InitializeVaneProxy(driver_->Root()), S_OK);
  }
  void TearDown() override {
    driver_.reset();
    // An empty path undoes the pose, and rebuilding again keeps later tests from seeing the source
    // tree's paths.
    zel::PoseAsModule(L"");
    zel::RebuildInstallPathsForTests();
  }

  // Shows a box through `show`; inside it notes the screen and presses Enter.
  int ShowAndConfirm(int (*show)(const wchar_t*, const wchar_t*, int, const wchar_t*, const wchar_t*),
                     const wchar_t* text) {
    // The callback must be armed before `show`, because `show` blocks until the box closes; the
    // Enter key is what ends the modal loop.
    driver_->WhileModal([this] {
      open_ = driver_->BoxOpen();
      screen_ = driver_->Screen();
      driver_->Key(VK_RETURN);
    });
    const int result = show(text, zel::msg::kWindowTitle, 0, zel::msg::kOkButton, nullptr);
    // A timeout means the modal callback never got to close the box, so `result` would not come
    // from the Enter press.
    EXPECT_FALSE(driver_->TimedOut());
    return result;
  }

  std::unique_ptr<zel::vanetest::VaneDriver> driver_;
  bool open_ = false;
  std::wstring screen_;
};

TEST_F(MessageBoxLayouts, TheStandardBoxShowsCaptionTextAndButton) {
  // A result of 1 is what the confirmed box returns through the Enter key.
  EXPECT_EQ(ShowAndConfirm(&ShowMessageBox, zel::msg::kMsg210), 1);
  EXPECT_TRUE(open_);
  EXPECT_TRUE(Has(screen_, L"Zel晨枢 - 服务端配置工具"));
  EXPECT_TRUE(Has(screen_, L"配置失败！"));
  EXPECT_TRUE(Has(screen_, L"400-5555-010"));
  EXPECT_TRUE(Has(screen_, L"确定"));
}

TEST_F(MessageBoxLayouts, TheQrBoxShowsTheCodeBesideTheText) {
  EXPECT_EQ(ShowAndConfirm(&ShowQrMessageBox, zel::msg::kMsg213), 1);
  EXPECT_TRUE(open_);
  EXPECT_TRUE(Has(screen_, L"配置成功！"));
  EXPECT_TRUE(Has(screen_, L"QRcode.png"));  // no code written here: the picture's placeholder
  EXPECT_TRUE(Has(screen_, L"确定"));
}

}  // namespace
