/*
 * Reproduces the main window's two wizard steps on the theme's own pages. SetUp loads the theme,
 * hosts MainPage and builds ConfigUpdatePage hidden inside element 1010. It then listens to the
 * events of element 1009. Next and Back show or hide that page and elements 1000, 1007, 1008 and
 * 1009. The tests check that the focus, the screen text and the access keys follow what is shown.
 */
#include "EngineFixture.h"

namespace zel::vanetest {
namespace {

// The main window's two steps, done the way the main window does them, on the theme's pages.
class WizardSteps : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const std::wstring theme = Utf8ToWide(VANE_THEME_DIR);
    ASSERT_EQ(driver_->LoadTheme(theme + L"/ZelServerConfig_theme.xml", theme + L"/ZelServerConfig_theme.ui"), S_OK);
    main_ = driver_->Host(theme + L"/MainPage.xml");
    ASSERT_NE(main_.window, nullptr) << WideToUtf8(driver_->LastError());
    ComPtr<IVaneElement> pageHost;
    ASSERT_EQ(main_.root->FindChild(1010, FALSE, pageHost.Put()), S_OK);
    ASSERT_EQ(driver_->Root()->BuildPage((theme + L"/ConfigUpdatePage.xml").c_str(), pageHost.Get(), page_.Put()), S_OK)
        << WideToUtf8(driver_->LastError());
    // The built page starts hidden, so step one is what the screen shows first.
    page_->ModifyStyle(0, VANE_STYLE_VISIBLE);
    DWORD cookie = 0;
    ASSERT_EQ(zel::Advise(driver_->Find(1009).Get(), &sink_, DIID_Ivane_events, &cookie), S_OK);
  }
  // Id 0 stands for the built page; ModifyStyle takes the style to add and then the style to
  // remove, so shown adds VANE_STYLE_VISIBLE and hidden removes it.
  void Show(WORD id, bool shown) {
    ComPtr<IVaneElement> e = id == 0 ? page_ : driver_->Find(id);
    e->ModifyStyle(shown ? VANE_STYLE_VISIBLE : 0, shown ? 0 : VANE_STYLE_VISIBLE);
  }
  void Next() {
    Show(0, true);
    Show(1000, false);
    Show(1009, false);
    Show(1007, true);
    Show(1008, true);
  }
  void Back() {
    Show(0, false);
    Show(1000, true);
    Show(1009, true);
    Show(1007, false);
    Show(1008, false);
  }

  RecordingSink sink_;
  HostedPage main_;
  ComPtr<IVaneElement> page_;
};

TEST_F(WizardSteps, TheFocusFollowsTheStep) {
  EXPECT_EQ(driver_->FocusedId(), 1004);  // the role selector
  EXPECT_NE(driver_->Screen().find(L"第一步：选择服务器角色"), std::wstring::npos);
  Next();
  EXPECT_EQ(driver_->FocusedId(), 1301);
  const std::wstring screen = driver_->Screen();
  EXPECT_NE(screen.find(L"第二步：升级服务器配置"), std::wstring::npos);
  EXPECT_EQ(screen.find(L"第一步"), std::wstring::npos);
  EXPECT_NE(screen.find(L"上一步(B)"), std::wstring::npos);
  EXPECT_EQ(screen.find(L"下一步(N)"), std::wstring::npos);
  // The typed address goes into 1301, which has the focus; after Back and Next the same text must
  // still be there.
  driver_->Type(L"10.1.1.1:80");
  driver_->Key(VK_TAB);
  EXPECT_EQ(driver_->FocusedId(), 1303);
  Back();
  EXPECT_EQ(driver_->FocusedId(), 1004);
  Next();
  EXPECT_EQ(driver_->FocusedId(), 1301);
  EXPECT_EQ(driver_->Text(1301), L"10.1.1.1:80");  // the page keeps its input
}

TEST_F(WizardSteps, AccessKeysPressOnlyShownButtons) {
  // Only 1009 is listened to: Alt+N presses it on step one, and once Next hides it the same keys
  // add no event, so the count stays 1.
  driver_->Key('N', kModAlt);
  EXPECT_EQ(sink_.events.size(), 1u);
  Next();
  driver_->Key('N', kModAlt);
  EXPECT_EQ(sink_.events.size(), 1u);
}

TEST_F(WizardSteps, ApplyDisabledWhileItRunsMovesTheFocusIntoThePage) {
  Next();
  ComPtr<IVaneElement> apply = driver_->Find(1008);
  ASSERT_EQ(main_.host->SetFocus(apply.Get()), S_OK);
  // Disabling both buttons while apply (1008) holds the focus must move the focus into the page at
  // 1301, and the button row then shows no > < marks.
  driver_->Find(1007)->ModifyStyle(VANE_STYLE_DISABLED, 0);
  apply->ModifyStyle(VANE_STYLE_DISABLED, 0);
  EXPECT_EQ(driver_->FocusedId(), 1301);
  const RECT cells = driver_->ScreenCells(1008);
  const std::wstring buttons = driver_->ScreenRow(cells.top);
  EXPECT_NE(buttons.find(L"应用(A)"), std::wstring::npos) << WideToUtf8(buttons);
  EXPECT_EQ(buttons.find_first_of(L"><"), std::wstring::npos) << WideToUtf8(buttons);  // no focus marks
}

}  // namespace
}  // namespace zel::vanetest
