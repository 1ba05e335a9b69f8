// The page binding on a real page under the main window: event tables, enabling rules and list
// and number fields; and the dialog host, modeless and modal.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/RoleTable.h"
#include "pages/ApplySteps.h"
#include "pages/ApplyWorker.h"
#include "pages/ConfigPageBase.h"
#include "pages/PageDialog.h"
#include "platform/Strings.h"
#include "platform/window/WinWindows.h"
#include "unit/mainwindow/WizardFixture.h"

namespace zeltest {
namespace {

using namespace zel;

constexpr WORD kBox = 1404;     // check box: enables the list and its label
constexpr WORD kList = 1405;    // list field of hours, inside a container
constexpr WORD kLabel = 1411;   // label inside the container
constexpr WORD kSpeed = 1408;   // number field
constexpr WORD kButton = 1409;  // a button with a handler

// The check box and list are stored with default "0" and the number field with default "2048".
constexpr PageField kFields[] = {
    CheckBox(kBox, L"log_server_timelimit", L"0"),
    List(kList, L"log_server_time_begin", L"0", &HoursOfDay),
    Number(kSpeed, L"log_server_speed_up", L"2048"),
};
// The box's check state enables or disables the list and its label; both sit inside a container,
// not directly under the page.
const EnablingRule kRules[] = {EnabledBy(kBox, {kList, kLabel})};

// A minimal page that only counts handler calls and has no apply steps of its own.
class BoundPage final : public CConfigPageBase {
 public:
  explicit BoundPage(IVaneElement* pageHost);
  void OnButton() { ++presses; }
  void OnBox() { ++toggles; }
  int presses = 0;
  int toggles = 0;

 protected:
  ApplySteps Steps() const override { return {}; }
};

// Maps the button and box ids to member handlers; BindEvents ties them to one page object.
constexpr EventEntry<BoundPage> kEvents[] = {{kButton, &BoundPage::OnButton}, {kBox, &BoundPage::OnBox}};

// Registered under kLogCacheRole, whose page file the fixture below overwrites.
BoundPage::BoundPage(IVaneElement* pageHost)
    : CConfigPageBase(pageHost, kLogCacheRole, {kFields, BindEvents(this, kEvents), kRules}) {}

// Replaces the role's page file so it holds just these controls; the label and list are nested in
// a container to test that rules and lookups reach below the root.
constexpr char kPageFile[] = R"(<?xml version="1.0" encoding="utf-8"?>
<page frame="true" text="绑定测试">
  <checkbox id="1404" cell="2,1,30,1" text="时间段"/>
  <container cell="2,2,60,2">
    <label id="1411" cell="0,0,6,1" text="从"/>
    <combobox id="1405" cell="8,0,8,1"/>
  </container>
  <edit id="1408" cell="2,5,10,1"/>
  <button id="1409" cell="2,7,12,1" text="按下"/>
</page>
)";

class BindingTest : public WizardTest {
 protected:
  // The main window showing the bound page, over `store`.
  void OpenPage(const std::string& store) {
    // Written before Open so the window loads this file instead of the theme's.
    std::ofstream(sandbox_ / "Bin/themes/ZelServerConfig/ConfigLogPage.xml", std::ios::trunc) << kPageFile;
    WriteStore("servertype=4\n" + store);
    // The factory returns null for every other role and keeps the created page in page_ so tests
    // can reach it.
    Open([&](int role, IVaneElement* host) -> std::shared_ptr<IConfigPage> {
      if (role != kLogCacheRole) return nullptr;
      page_ = MakeConfigPage<BoundPage>(host);
      return page_;
    });
    ASSERT_TRUE(page_);
    // OnNext moves on to the bound page once the factory has built it.
    ASSERT_EQ(window_->OnNext(), S_OK);
    driver_->Pump();
  }
  // The cast holds because page_ is only ever set from MakeConfigPage<BoundPage>.
  BoundPage& Page() { return static_cast<BoundPage&>(*page_); }
  bool Enabled(WORD id) { return (driver_->Style(id) & VANE_STYLE_DISABLED) == 0; }

  std::shared_ptr<IConfigPage> page_;
};

TEST_F(BindingTest, AHandlerRunsOncePerPressAndNeverAfterClose) {
  OpenPage("");
  ASSERT_TRUE(driver_->Click(kButton));
  EXPECT_EQ(Page().presses, 1);
  driver_->Key(VK_RETURN);  // the click left the focus on the button
  EXPECT_EQ(Page().presses, 2);
  // After Close, clicks on the button or the box reach no handler, so both counts keep their
  // values.
  Page().Binding().Close();
  driver_->Click(kButton);
  driver_->Click(kBox);
  EXPECT_EQ(Page().presses, 2);
  EXPECT_EQ(Page().toggles, 0);
}

TEST_F(BindingTest, AnEnablingRuleHoldsAfterFillAndEachToggleAndCodeFiresNothing) {
  for (const char* stored : {"log_server_timelimit=1\n", "log_server_timelimit=0\n"}) {
    SCOPED_TRACE(stored);
    window_.reset();
    page_.reset();
    OpenPage(stored);
    // "log_server_timelimit" has 20 characters and "=" sits at index 20, so index 21 is the stored
    // digit.
    const bool on = stored[21] == '1';
    EXPECT_EQ(driver_->Checked(kBox), on ? 1 : 0);
    EXPECT_EQ(Enabled(kList), on);
    EXPECT_EQ(Enabled(kLabel), on);  // found below the root, not among its children
    for (int press = 1; press <= 2; ++press) {
      driver_->Click(kBox);
      EXPECT_EQ(Page().toggles, press);
      const bool checked = driver_->Checked(kBox) != 0;
      // The box returns to its stored state after each even press: with on true, press 1 gives
      // unchecked and press 2 checked.
      EXPECT_EQ(checked, on == (press % 2 == 0));
      EXPECT_EQ(Enabled(kList), checked);
      EXPECT_EQ(Enabled(kLabel), checked);
    }
    // A change made by code raises no event: no handler, and the rule waits for ApplyRules.
    Page().Control(kBox)->SetChecked(on ? 0 : 1);
    driver_->Pump();
    EXPECT_EQ(Page().toggles, 2);
    EXPECT_EQ(Enabled(kList), on);
    // ApplyRules brings the enabling back in line with the state code set.
    Page().Binding().ApplyRules();
    EXPECT_EQ(Enabled(kList), !on);
  }
}

TEST_F(BindingTest, AListFieldFillsShowsAndReadsBackItsTextAndANumberComparesAsANumber) {
  OpenPage("log_server_timelimit=1\nlog_server_time_begin=22\nlog_server_speed_up=100\n");
  EXPECT_EQ(driver_->Text(kList), L"22");
  ASSERT_TRUE(driver_->Click(kList));  // opens the list of the 24 hours
  driver_->Key(VK_HOME);
  // Home then five Downs select the sixth hour; the list starts at 0, so it reads "5".
  for (int i = 0; i < 5; ++i) driver_->Key(VK_DOWN);
  driver_->Key(VK_RETURN);
  EXPECT_EQ(driver_->Text(kList), L"5");
  EXPECT_TRUE(OnScreen(L"5"));
  // Text with trailing letters after a number equal to the stored 100.
  Page().Control(kSpeed)->SetText(L"100abc");

  std::wstring entry;
  bool speedChanged = true;
  bool hourChanged = false;
  // The job's one step records what the worker sees for the two fields and stops with code 5
  // before anything else runs.
  ApplyJob job{Page().Binding().Fields(), Page().Binding().Controls(),
               {[&](ApplyContext& c) {
                 entry = c.Entry(kList);
                 hourChanged = c.Changed(kList);
                 speedChanged = c.Changed(kSpeed);
                 return StopWith(5);
               }},
               kLogCacheRole};
  // Buttons are disabled first, as Apply does before starting a worker.
  window_->DisableButtons();
  WhileBoxesAnswered([&] { RunApplyJob(job); });
  EXPECT_EQ(entry, L"5");
  EXPECT_TRUE(hourChanged);
  EXPECT_FALSE(speedChanged) << "100abc counts as 100";
}

// A page whose fields only make sense together shows none of them when its file lacks one; a
// complete file shows them all.
TEST_F(BindingTest, APageFilledOnlyWhenCompleteShowsNothingWhenItsFileLacksAControl) {
  const std::filesystem::path page = sandbox_ / "Bin/themes/ZelServerConfig/ConfigReportPage.xml";
  std::ifstream in(page);
  const std::string complete((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string lacking = complete;
  // Removes the element with id 1503, which the trace names the cache, to make the file
  // incomplete.
  const std::size_t cache = lacking.find("<edit id=\"1503\"");
  ASSERT_NE(cache, std::string::npos);
  // Erases from the tag's start through its closing "/>", two characters past where that is found.
  lacking.erase(cache, lacking.find("/>", cache) + 2 - cache);
  for (const std::string* file : std::initializer_list<const std::string*>{&complete, &lacking}) {
    SCOPED_TRACE(file == &complete ? "complete" : "lacking the cache");
    window_.reset();
    std::ofstream(page, std::ios::trunc) << *file;
    WriteStore("servertype=5\nweb_ip=10.0.0.1\n");
    Open();
    ASSERT_EQ(window_->OnNext(), S_OK);
    // With one control lacking, both these fields stay empty although they are present in the
    // file.
    EXPECT_EQ(ElementText(1501), file == &complete ? L"10.0.0.1:8080" : L"");
    EXPECT_EQ(ElementText(1505), file == &complete ? L"127.0.0.1:5370" : L"");
  }
}

// Where a list starts: the stored text, its first item, or the stored text only while offered.
TEST(ListStartTest, TheStoredTextTheFirstItemOrTheStoredItemWhileOffered) {
  const std::vector<std::wstring> offered = {L"10.0.0.1", L"10.0.0.2"};
  const PageField plain = List(kList, L"k", L"", &HoursOfDay);
  const PageField first = plain.FirstItemSelected();
  const PageField whileOffered = plain.StoredItemOrFirst();
  struct Case {
    const PageField& field;
    std::vector<std::wstring> items;
    std::wstring stored;
    std::wstring shown;
  };
  // plain shows the stored text even when it is not offered; first always takes item one, or
  // nothing with no items; whileOffered keeps the stored text only when offered, matching without
  // regard to case and showing the offered spelling, and keeps what is stored when nothing is
  // offered.
  const Case cases[] = {
      {plain, offered, L"10.9.9.9", L"10.9.9.9"},
      {first, offered, L"10.0.0.2", L"10.0.0.1"},
      {first, {}, L"10.0.0.2", L""},
      {whileOffered, offered, L"10.0.0.2", L"10.0.0.2"},
      {whileOffered, offered, L"10.9.9.9", L"10.0.0.1"},
      {whileOffered, {L"a.host"}, L"A.HOST", L"a.host"},
      {whileOffered, {}, L"10.9.9.9", L"10.9.9.9"},  // nothing to offer: what is stored stays
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InitialListText(c.field, c.items, c.stored), c.shown) << WideToUtf8(c.stored);
  }
}

// --- The dialog host ------------------------------------------------------------------------
constexpr WORD kDialogEdit = 2001;
constexpr WORD kDialogSave = 2002;
constexpr PageField kDialogFields[] = {Value(kDialogEdit, L"ssh_user", L"dhgafq-ehsy")};

// A dialog over a test page file; its save handler counts the press and ends the dialog with code
// 1.
class TestDialog final : public CPageDialog {
 public:
  // Static so every instance, the single shared one included, reads the path SetUp writes.
  static std::wstring file;
  int saves = 0;
  void OnSave() {
    ++saves;
    EndWith(1);
  }

 protected:
  std::wstring PageFile() const override { return file; }
  PageDeclaration Declaration() override;
};
std::wstring TestDialog::file;
constexpr EventEntry<TestDialog> kDialogEvents[] = {{kDialogSave, &TestDialog::OnSave}};
PageDeclaration TestDialog::Declaration() { return {kDialogFields, BindEvents(this, kDialogEvents), {}}; }

constexpr char kDialogFile[] = R"(<?xml version="1.0" encoding="utf-8"?>
<page id="2000" cell="0,0,40,6" frame="true" text="测试对话框">
  <edit id="2001" cell="2,1,30,1"/>
  <button id="2002" cell="2,3,10,1" text="保存"/>
</page>
)";

class DialogTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    const auto path = sandbox_ / "Bin/themes/ZelServerConfig/TestDialog.xml";
    std::ofstream(path, std::ios::trunc) << kDialogFile;
    // The path is set before Open so any dialog built later finds its file.
    TestDialog::file = path.wstring();
    WriteStore("servertype=3\nssh_user=admin\n");
    Open();
  }
};

TEST_F(DialogTest, AModelessDialogOpenedTwiceIsOneWindowAndGoesWithItsSave) {
  TestDialog& dialog = SingleInstance<TestDialog>();
  ASSERT_TRUE(dialog.ShowModeless(window_->m_hWnd));
  const HWND first = dialog.m_hWnd;
  driver_->Pump();
  EXPECT_EQ(driver_->Text(kDialogEdit), L"admin");
  // Typing appends to the loaded text, giving "adminx" below.
  driver_->Type(L"x");
  ASSERT_TRUE(dialog.ShowModeless(window_->m_hWnd));  // a second press
  driver_->Pump();
  EXPECT_EQ(dialog.m_hWnd, first);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(driver_->Text(kDialogEdit), L"adminx") << "the open window keeps its input";
  EXPECT_EQ(GetWindow(first, GW_OWNER), window_->m_hWnd);

  driver_->Click(kDialogSave);
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(dialog.saves, 1);
  // The save closed the dialog without ever disabling the owner.
  EXPECT_TRUE(window_->IsWindowEnabled()) << "a modeless dialog never disables its owner";
  // Opened again, it reads the store afresh.
  ASSERT_TRUE(dialog.ShowModeless(window_->m_hWnd));
  driver_->Pump();
  EXPECT_EQ(driver_->Text(kDialogEdit), L"admin");
  dialog.EndWith(2);
  driver_->Pump();
  EXPECT_FALSE(dialog.IsOpen());
  // The shared instance carries over into later tests, so its count is reset.
  dialog.saves = 0;
}

TEST_F(DialogTest, AModalDialogReturnsItsCodeAndGivesTheOwnerBack) {
  struct Case {
    const char* how;
    std::function<void(zel::vanetest::VaneDriver&)> end;
    INT_PTR code;
  } const cases[] = {
      {"saved", [](zel::vanetest::VaneDriver& d) { d.Click(kDialogSave); }, 1},
      {"closed", [](zel::vanetest::VaneDriver&) { PostMessageW(GetActiveWindow(), WM_CLOSE, 0, 0); }, IDCANCEL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    TestDialog dialog;
    bool ownerDisabled = false;
    // The lambda runs while RunModal's loop is active, so the owner's state is sampled while the
    // dialog is up.
    driver_->WhileModal([&] {
      ownerDisabled = !window_->IsWindowEnabled();
      EXPECT_EQ(driver_->Text(kDialogEdit), L"admin");
      c.end(*driver_);
    });
    EXPECT_EQ(dialog.RunModal(window_->m_hWnd), c.code);
    EXPECT_FALSE(driver_->TimedOut());
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(window_->IsWindowEnabled());
    // After either ending the owner is enabled again and active.
    EXPECT_EQ(GetActiveWindow(), window_->m_hWnd);
    EXPECT_FALSE(dialog.IsOpen());
  }
}

TEST_F(DialogTest, ADialogWhosePageCannotBeBuiltEndsAtOnceAndSaysWhy) {
  // An unclosed tag after the root makes the file fail to parse.
  std::ofstream(std::filesystem::path(TestDialog::file), std::ios::app) << "<unclosed>";
  TestDialog dialog;
  // RunModal returns 0 without showing a window; the owner stays enabled and the status line names
  // the file.
  EXPECT_EQ(dialog.RunModal(window_->m_hWnd), 0);
  EXPECT_TRUE(window_->IsWindowEnabled());
  EXPECT_NE(ElementText(CMainDlg::kStatusLineId).find(L"TestDialog.xml"), std::wstring::npos);
  // The modeless path fails on the same file and returns false.
  EXPECT_FALSE(SingleInstance<TestDialog>().ShowModeless(window_->m_hWnd));
}

}  // namespace
}  // namespace zeltest
