// The role panel preset from the store, the wizard's two steps and the pages kept with their input.
#include <fstream>

#include "WizardFixture.h"

#include "app/StringTable.h"
#include "pages/ConfigUpdatePage.h"
#include "platform/Strings.h"
#include "ui/MainWindowServices.h"

namespace zeltest {
namespace {

constexpr wchar_t kPanelTitle[] = L"第一步：选择服务器角色";
constexpr wchar_t kUpgradePageTitle[] = L"第二步：升级服务器配置";
// Shown as the description when no page exists for the role.
constexpr wchar_t kPanelHint[] = L"请先选择服务器角色，再按「下一步」进入该角色的配置页面。";

// A servertype that is not a number gives role 0; 9 is kept as the role but has no page. Both
// leave the selector empty and show the panel hint.
TEST_F(WizardTest, TheStoredRoleIsPreselected) {
  struct Case {
    const char* store;
    int role;
    const wchar_t* selectorText;
    const wchar_t* description;  // null: not asserted (a page that has not landed)
  } const cases[] = {
      {"servertype=3\n", 3, zel::msg::kMsg204, zel::msg::kMsg207},
      {"", 1, zel::msg::kMsg202, nullptr},
      {"servertype=abc\n", 0, L"", kPanelHint},
      {"servertype=9\n", 9, L"", kPanelHint},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store);
    // The store is written before Open, so the window reads it as it starts.
    WriteStore(c.store);
    Open();
    EXPECT_EQ(window_->CurrentRole(), c.role);
    EXPECT_EQ(ElementText(CMainDlg::kRoleSelectorId), c.selectorText);
    if (c.description != nullptr) {
      EXPECT_EQ(ElementText(CMainDlg::kDescriptionId), c.description);
    }
    // Destroys the window so the next case opens a fresh one from its own store.
    window_.reset();
  }
}

TEST_F(WizardTest, NextShowsThePageOfTheStoredRole) {
  // The host keeps a trailing ';', which the upgrade page shows joined to web_port.
  WriteStore("servertype=3\nweb_ip=10.0.0.2;\nweb_port=8081\nup_server_port=81\ncommunication_port=82\n");
  Open();
  EXPECT_TRUE(OnScreen(kPanelTitle));
  // Alt+N presses Next.
  driver_->Key('N', zel::kModAlt);
  EXPECT_FALSE(OnScreen(kPanelTitle));
  EXPECT_TRUE(OnScreen(kUpgradePageTitle));
  EXPECT_EQ(driver_->FocusedId(), CConfigUpdatePage::kManagement);
  // The fields in keyboard order, as stored (the upgrade page keeps a host's ";").
  const std::wstring expected[] = {L"10.0.0.2;:8081", L"81", L"82"};
  for (const std::wstring& text : expected) {
    EXPECT_EQ(driver_->Text(driver_->FocusedId()), text);
    driver_->Key(VK_TAB);
  }
  // On a page, Next is hidden and Apply shown; the next test shows the panel with Next shown and
  // Apply hidden.
  EXPECT_EQ(ElementStyle(CMainDlg::kNextId) & VANE_STYLE_VISIBLE, 0u);
  EXPECT_NE(ElementStyle(CMainDlg::kApplyId) & VANE_STYLE_VISIBLE, 0u);
}

TEST_F(WizardTest, WithoutAPageTheButtonsDoNothing) {
  WriteStore("servertype=9\n");
  Open();
  // Role 9 has no page, so all three actions return E_FAIL.
  EXPECT_EQ(window_->OnNext(), E_FAIL);
  EXPECT_EQ(window_->OnBack(), E_FAIL);
  EXPECT_EQ(window_->OnApply(), E_FAIL);
  driver_->Key('N', zel::kModAlt);
  EXPECT_TRUE(OnScreen(kPanelTitle));
  EXPECT_NE(ElementStyle(CMainDlg::kNextId) & VANE_STYLE_VISIBLE, 0u);
  EXPECT_EQ(ElementStyle(CMainDlg::kApplyId) & VANE_STYLE_VISIBLE, 0u);
  // The unknown role stays in the store as it was written.
  EXPECT_EQ(Stored(L"servertype"), L"9");
}

TEST_F(WizardTest, BackKeepsTheInputAndClearsTheStatusLine) {
  WriteStore("servertype=3\n");
  Open();
  driver_->Key('N', zel::kModAlt);
  driver_->Key('U', zel::kModCtrl);
  driver_->Type(L"10.1.1.1:80");
  window_->SetStatusText(L"上一次的结果");
  EXPECT_EQ(ElementText(CMainDlg::kStatusLineId), L"上一次的结果");
  // Alt+B goes back to the role panel.
  driver_->Key('B', zel::kModAlt);
  EXPECT_TRUE(OnScreen(kPanelTitle));
  EXPECT_EQ(ElementText(CMainDlg::kStatusLineId), L"");
  driver_->Key('N', zel::kModAlt);
  // Returning to the page finds the text typed before Back.
  EXPECT_EQ(driver_->Text(CConfigUpdatePage::kManagement), L"10.1.1.1:80");
}

TEST_F(WizardTest, APageThatCannotBeBuiltIsNoPageAndSaysWhy) {
  // An appended unclosed element makes the page's XML invalid, so building the page fails.
  std::ofstream(sandbox_ / "Bin/themes/ZelServerConfig/ConfigUpdatePage.xml", std::ios::app) << "<unclosed>";
  WriteStore("servertype=3\n");
  Open();
  EXPECT_EQ(window_->Page(3), nullptr);
  // The whole error, its file named once, wrapped where the role's description would be: the
  // one-row status line once cut off the line number and the reason.
  const std::wstring file = zel::Utf8ToWide((sandbox_ / "Bin/themes/ZelServerConfig/ConfigUpdatePage.xml").string());
  const std::wstring error = ElementText(CMainDlg::kDescriptionId);
  // The message must begin with the file path and a colon.
  EXPECT_EQ(error.find(file + L":"), 0u) << zel::WideToUtf8(error);
  // Searching from offset 1 shows that the path appears only that once.
  EXPECT_EQ(error.find(file, 1), std::wstring::npos) << zel::WideToUtf8(error);
  EXPECT_NE(error.find(L": XML: "), std::wstring::npos) << zel::WideToUtf8(error);
  // The message's last word must be on screen, so the wrapped message is shown up to its end.
  EXPECT_TRUE(OnScreen(error.substr(error.rfind(L' ') + 1))) << zel::WideToUtf8(Screen());
  EXPECT_EQ(ElementText(CMainDlg::kStatusLineId), L"");
  EXPECT_EQ(window_->OnNext(), E_FAIL);
  EXPECT_TRUE(OnScreen(kPanelTitle));
}

TEST_F(WizardTest, ChoosingARoleSwitchesAndKeepsEveryPage) {
  WriteStore("servertype=1\n");
  Open();
  window_->RoleSelector().OnListItemClicked(zel::msg::kMsg204);
  EXPECT_EQ(window_->CurrentRole(), 3);
  EXPECT_EQ(ElementText(CMainDlg::kRoleSelectorId), zel::msg::kMsg204);
  EXPECT_EQ(ElementText(CMainDlg::kDescriptionId), zel::msg::kMsg207);
  // Keeps the shared pointer to compare against after switching roles.
  const std::shared_ptr<IConfigPage> page = window_->Page(3);
  ASSERT_TRUE(page);
  window_->RoleSelector().OnListItemClicked(zel::msg::kMsg202);
  window_->RoleSelector().OnListItemClicked(zel::msg::kMsg204);
  EXPECT_EQ(window_->Page(3), page);  // made once, kept
  driver_->Key('N', zel::kModAlt);
  EXPECT_TRUE(OnScreen(kUpgradePageTitle));
}

}  // namespace
}  // namespace zeltest

namespace zeltest {
namespace {

// A page that only hands out its quit callback.
class QuittingPage final : public IConfigPage {
 public:
  // Matches the role for which the test's factory returns this page.
  int GetServerType() override { return 4; }
  void Show(bool) override {}
  BSTR GetDescription() override { return SysAllocString(L"一个会退出的页面"); }
  int Apply() override { return 1; }
  // Calls the inherited m_quitCallback with `code`, as a page that ends the run would.
  void QuitWith(int code) { m_quitCallback(code); }
};

TEST_F(WizardTest, TheLoopEndsWithTheCodeOfTheWayOut) {
  struct Case {
    const char* way;
    int code;
  } const cases[] = {{"WM_CLOSE", 2}, {"quit callback 0", 0}, {"quit callback 7", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    WriteStore("servertype=4\n");
    std::shared_ptr<QuittingPage> page;
    // The factory returns a page only for role 4 and keeps a pointer to it, so the test can call
    // QuitWith.
    Open([&](int role, IVaneElement*) -> std::shared_ptr<IConfigPage> {
      if (role != 4) return nullptr;
      page = std::make_shared<QuittingPage>();
      return page;
    });
    ASSERT_TRUE(page);
    EXPECT_EQ(ElementText(CMainDlg::kDescriptionId), L"一个会退出的页面");
    // Code 2 marks the WM_CLOSE case; the other codes go through the quit callback.
    if (c.code == 2) {
      PostMessageW(window_->m_hWnd, WM_CLOSE, 0, 0);
    } else {
      page->QuitWith(c.code);
    }
    // Run returns once the window is gone, with the code of the way out.
    EXPECT_EQ(loop_->Run(), c.code);
    EXPECT_FALSE(window_->IsWindow());
    // Once the window is gone, MainWindowHandle no longer returns it.
    EXPECT_EQ(zel::MainWindowHandle(), nullptr);
    // Resets the window so the next case opens a fresh one.
    window_.reset();
  }
}

}  // namespace
}  // namespace zeltest
