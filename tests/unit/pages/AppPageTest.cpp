// The application server page as a table, and its advanced settings dialog: every check in its
// order, the report server the worker chooses, a change made only in the dialog, a failed tool
// after the store was written, and the dialog's save rules.
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/StringTable.h"
#include "config/RoleTable.h"
#include "pages/AppAdvSettingPage.h"
#include "pages/AppPageShared.h"
#include "pages/ConfigAppPage.h"
#include "pages/ApplyWorker.h"
#include "pages/PageMessages.h"
#include "unit/pages/PageTable.h"
#include "unit/platform_tcp/TestSockets.h"

namespace zeltest {
namespace {

using zel::test::ToolCall;
namespace msg = zel::msg;
using Page = CConfigAppPage;
using Dialog = CAppAdvSettingPage;

// The four connection checks the apply runs, in order: the management server, then database, cache
// and queue, at the addresses kValid and the page defaults give.
const std::vector<ToolCall> kTests = {
    {"deploy.exe", {"assert-web", "127.0.0.2:8080"}},
    {"deploy.exe", {"assert-postgres", "127.0.0.1:5432"}},
    {"deploy.exe", {"assert-redis", "127.0.0.1:6379"}},
    {"deploy.exe", {"assert-bstlk", "127.0.0.1:11300"}},
};
// The calls that carry out a change, in order, made only after every check passed; the console
// address call is given the cache and the management addresses.
const std::vector<ToolCall> kChanges = {
    {"deploy.exe", {"log-server-unset-redis"}},
    {"set_console_addr.exe", {"-r", "127.0.0.1:6379", "-c", "127.0.0.2:8080"}},
    {"configure.exe", {"--set=app"}},
    {"deploy.exe", {"restart-services"}},
};
// Builds the expected calls as a prefix of each list: Calls(4, 2) means every check passed and the
// run stopped after set_console_addr.exe, as when that tool fails.
std::vector<ToolCall> Calls(std::size_t tests, std::size_t changes) {
  std::vector<ToolCall> calls(kTests.begin(), kTests.begin() + tests);
  calls.insert(calls.end(), kChanges.begin(), kChanges.begin() + changes);
  return calls;
}

const std::string kRoleOnly = "servertype=2\n";
// Everything as the page would store it for the management server 127.0.0.2:8080.
std::string StoredAll(const std::string& databaseHost = "127.0.0.1") {
  return "servertype=2\nweb_ip=127.0.0.2\nweb_port=8080\nup_server_port=80\ncommunication_port=80\n"
         "postgres_ip=" + databaseHost + "\npostgres_port=5432\nredis_ip=127.0.0.1\nredis_port=6379\n"
         "beanstalk_ip=127.0.0.1\nbeanstalk_port=11300\n";
}
// Rows that fail before the store is written expect these keys still absent.
const std::vector<std::pair<std::wstring, std::wstring>> kNothingWritten = {
    {L"web_ip", kMissing}, {L"report_server_ip", kMissing}, {L"enable", kMissing}};
// The input most rows share: a management address other than the loopback default, which the page
// refuses on its own (the kMsg216 row).
const std::pair<WORD, std::wstring> kValid{Page::kManagement, L"127.0.0.2:8080"};

class AppPageTest : public PageTableTest {
 protected:
  // The shared flag and address are module state, not page state, so each test resets them before
  // and after.
  void SetUp() override {
    PageTableTest::SetUp();
    zel::app::ResetSharedForTests();
  }
  void TearDown() override {
    Dialog& dialog = zel::SingleInstance<Dialog>();
    // A dialog left open by a failed assertion is ended with code 2 before the window it belongs
    // to is torn down.
    if (dialog.IsOpen()) dialog.EndWith(2);
    if (driver_) driver_->Pump();
    zel::app::ResetSharedForTests();
    PageTableTest::TearDown();
  }
  // The main window on the application page over `store`.
  void OpenPage(const std::string& store) {
    // This write goes through the Sandbox helper rather than WriteStore, so the header is added
    // here.
    zel::test::Sandbox::Get().WriteConfig("[CONFIGURE]\n" + store);
    Open();
    // One OnNext reaches the page; a failure stops the test before any row uses it.
    ASSERT_EQ(window_->OnNext(), S_OK);
  }
};

TEST_F(AppPageTest, Applies) {
  // Binding port 0 gives an ephemeral loopback port that is in use while listener lives, for the
  // probe rows below.
  const zel::test::Socket listener = zel::test::Bind({AF_INET, "127.0.0.1"}, 0, true);
  ASSERT_TRUE(listener.valid());
  const std::wstring taken = std::to_wstring(zel::test::LocalPort(listener));
  // Stored as the current value, the taken port counts as unchanged, so its row is never probed
  // and passes.
  const std::string takenStored = "communication_port=" + std::to_string(zel::test::LocalPort(listener)) + "\n";

  // Bounds shown by the rows: a management communication port of 0 or 65536 is refused with
  // kMsg219 and 65535 is stored; checks that fail write nothing; a failing queue check stops after
  // Calls(4, 0); tools that fail after the store was written leave the new values stored but
  // enable unset; with nothing changed the run ends with code 5 and no calls.
  RunRows(zel::kApplicationRole, {
      {"applied: the management host becomes the report server", kRoleOnly, "", {kValid}, 0, L"",
       {{L"web_ip", L"127.0.0.2"}, {L"web_port", L"8080"}, {L"up_server_port", L"80"},
        {L"communication_port", L"80"}, {L"postgres_ip", L"127.0.0.1"}, {L"postgres_port", L"5432"},
        {L"redis_ip", L"127.0.0.1"}, {L"redis_port", L"6379"}, {L"beanstalk_ip", L"127.0.0.1"},
        {L"beanstalk_port", L"11300"}, {L"report_server_ip", L"127.0.0.2"},
        {L"svr_self_listen_addr", L"0.0.0.0"}, {L"servertype", L"2"}, {L"enable", L"app"}},
       Calls(4, 4)},
      {"the defaults of an empty store: the loopback management address", kRoleOnly, "", {}, 1, msg::kMsg216,
       kNothingWritten, {}},
      {"a changed communication port someone listens on", kRoleOnly, "", {kValid, {Page::kCommunicationPort, taken}},
       1, msg::kMsg217, kNothingWritten, {}},
      {"an unchanged communication port is never probed", kRoleOnly + takenStored, "", {kValid}, 0, L"",
       {{L"communication_port", taken}}, Calls(4, 4)},
      {"the management's communication port 0", kRoleOnly, "", {kValid, {Page::kManagementCommPort, L"0"}}, 1,
       msg::kMsg219, kNothingWritten, {}},
      {"the management's communication port 65536", kRoleOnly, "", {kValid, {Page::kManagementCommPort, L"65536"}},
       1, msg::kMsg219, kNothingWritten, {}},
      {"the management's communication port 65535", kRoleOnly, "", {kValid, {Page::kManagementCommPort, L"65535"}},
       0, L"", {{L"up_server_port", L"65535"}}, Calls(4, 4)},
      {"a database port 0", kRoleOnly, "", {kValid, {Page::kDatabase, L"127.0.0.1:0"}}, 1, msg::kMsg218,
       kNothingWritten, {}},
      {"a cache without host", kRoleOnly, "", {kValid, {Page::kCache, L":6379"}}, 1, msg::kCacheFormatError,
       kNothingWritten, {}},
      {"nothing changed, a stored database host with a final ;",
       StoredAll("10.0.0.5;"), "", {{Page::kDatabase, L"10.0.0.5:5432"}}, 5, L"",
       {{L"enable", kMissing}}, {}},
      {"the queue does not answer", kRoleOnly, "deploy.exe assert-bstlk * => exit 1\n", {kValid}, 1,
       msg::kQueueInvalid, kNothingWritten, Calls(4, 0)},
      {"the dialog's choice with a stored report server that is no IP", kRoleOnly +
       "report_srv_allowed=1\nreport_server_ip=reports\n", "", {kValid}, 1, msg::kAppReportServerInvalid,
       {{L"web_ip", kMissing}, {L"report_server_ip", L"reports"}}, Calls(4, 0)},
      {"the dialog's choice without a save keeps the stored report server", kRoleOnly +
       "report_srv_allowed=1\nreport_server_ip=127.0.0.7\n", "", {kValid}, 0, L"",
       {{L"report_server_ip", L"127.0.0.7"}}, Calls(4, 4)},
      {"the console address cannot be set: the store keeps the new values", kRoleOnly,
       "set_console_addr.exe * => exit 1\n", {kValid}, 1, msg::kConsoleAddressFailed,
       {{L"web_ip", L"127.0.0.2"}, {L"report_server_ip", L"127.0.0.2"}, {L"enable", kMissing}}, Calls(4, 2)},
      {"the configure tool fails", kRoleOnly, "configure.exe * => exit 3\n", {kValid}, 1, msg::kApplyFailed,
       {{L"web_ip", L"127.0.0.2"}, {L"enable", kMissing}}, Calls(4, 3)},
  });
}

// The first pass checks the defaults an empty store shows; the second that hosts stored with one
// or two final semicolons lose them while the default ports are still added.
TEST_F(AppPageTest, ShowsTheStoredValuesWithoutTrailingSemicolons) {
  OpenPage(kRoleOnly);
  const std::pair<WORD, const wchar_t*> defaults[] = {
      {Page::kManagement, L"127.0.0.1:8080"}, {Page::kManagementCommPort, L"80"}, {Page::kCommunicationPort, L"80"},
      {Page::kDatabase, L"127.0.0.1:5432"},   {Page::kCache, L"127.0.0.1:6379"},  {Page::kQueue, L"127.0.0.1:11300"}};
  for (const auto& [id, text] : defaults) EXPECT_EQ(ElementText(id), text) << id;
  // The window is reset so the second OpenPage builds a new one over the new store.
  window_.reset();
  OpenPage("servertype=2\npostgres_ip=10.0.0.5;\nredis_ip=10.0.0.6;;\n");
  EXPECT_EQ(ElementText(Page::kDatabase), L"10.0.0.5:5432");
  EXPECT_EQ(ElementText(Page::kCache), L"10.0.0.6:6379");
}

// A save in the dialog alone is a change: the whole apply runs and stores the dialog's address.
// The flag outlives an apply that fails before the store is written, and is cleared once the
// store holds the dialog's values, even when a tool fails afterwards.
TEST_F(AppPageTest, AChangeMadeOnlyInTheDialogRunsTheWholeApply) {
  const std::string stored = StoredAll() + "report_srv_allowed=1\nreport_server_ip=127.0.0.7\n";
  // The state a dialog save leaves: the flag set and an address differing from the stored
  // 127.0.0.7.
  zel::app::advancedChanged.Set(1);
  zel::app::reportServerAddress.Set(L"127.0.0.9");
  RunRows(zel::kApplicationRole, {{"the queue does not answer", stored, "deploy.exe assert-bstlk * => exit 1\n", {},
                                   1, msg::kQueueInvalid, {{L"report_server_ip", L"127.0.0.7"}}, Calls(4, 0)}});
  EXPECT_EQ(zel::app::advancedChanged.Get(), 1);
  RunRows(zel::kApplicationRole, {{"the tool fails", stored, "configure.exe * => exit 3\n", {}, 1,
                                   msg::kApplyFailed, {{L"report_server_ip", L"127.0.0.9"}}, Calls(4, 3)}});
  EXPECT_EQ(zel::app::advancedChanged.Get(), 0);

  zel::app::advancedChanged.Set(1);
  RunRows(zel::kApplicationRole,
          {{"applied", stored, "", {}, 0, L"", {{L"report_server_ip", L"127.0.0.9"}, {L"enable", L"app"}},
            Calls(4, 4)}});
  EXPECT_EQ(zel::app::advancedChanged.Get(), 0);
}

TEST_F(AppPageTest, ADialogSaveMadeWhileAnApplyRunsStaysPending) {
  zel::app::advancedChanged.Set(1);
  // The dialog saves again while the worker waits for the management server's test.
  std::thread dialog([] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (zel::RunningApplyWorkers() == 0 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    zel::app::advancedChanged.Set(2);
  });
  // The one-second delay on the management check keeps the worker running while the thread sets 2;
  // the test expects the apply to leave that later value instead of clearing it.
  RunRows(zel::kApplicationRole, {{"applied", StoredAll(), "deploy.exe assert-web * => delay 1\n", {}, 0, L"",
                                   {{L"enable", L"app"}}, Calls(4, 4)}});
  dialog.join();
  EXPECT_EQ(zel::app::advancedChanged.Get(), 2) << "the next apply still has the later save to carry out";
}

// --- The advanced settings dialog -------------------------------------------------------------
struct DialogCase {
  const char* name;
  std::string store;
  std::function<void(zel::vanetest::VaneDriver&)> input;  // on the open dialog
  bool flag;                                              // the changed flag is set after the save
  std::wstring address;                                   // the shared address after the save
  std::wstring storedAllowed;                             // report_srv_allowed after the save
};

TEST_F(AppPageTest, TheDialogSavesByItsRules) {
  // Clicks the check box through the driver, so the dialog's own event handling runs.
  const auto toggle = [](zel::vanetest::VaneDriver& d) { ASSERT_TRUE(d.Click(Dialog::kAllowed)); };
  const auto retype = [](const wchar_t* text) {
    // Replaces the whole address through the binding in one step instead of typing keys, then
    // pumps.
    return [text](zel::vanetest::VaneDriver& d) {
      zel::SingleInstance<Dialog>().Binding().SetText(Dialog::kAddress, text);
      d.Pump();
    };
  };
  const DialogCase cases[] = {
      {"saved as it was", "report_server_ip=127.0.0.7\n", [](zel::vanetest::VaneDriver&) {}, false, L"127.0.0.7",
       L"0"},
      {"toggled on and off again", "report_server_ip=127.0.0.7\n",
       [&](zel::vanetest::VaneDriver& d) { toggle(d); toggle(d); }, false, L"127.0.0.7", L"0"},
      {"turned on with a new address", "report_server_ip=127.0.0.7\n",
       [&](zel::vanetest::VaneDriver& d) {
         toggle(d);
         ASSERT_EQ(d.Style(Dialog::kAddress) & 0x400, 0u) << "the box enables the address";
         retype(L"127.0.0.9")(d);
       },
       true, L"127.0.0.9", L"1"},
      {"turned off after changing the address", "report_srv_allowed=1\nreport_server_ip=127.0.0.7\n",
       [&](zel::vanetest::VaneDriver& d) {
         retype(L"127.0.0.9")(d);
         toggle(d);
         EXPECT_NE(d.Style(Dialog::kAddress) & 0x400, 0u) << "a clear box disables the address";
       },
       true, L"127.0.0.7", L"0"},
      {"an address changed case only", "report_srv_allowed=1\nreport_server_ip=host.example\n",
       retype(L"HOST.example"), false, L"HOST.example", L"1"},
  };
  for (const DialogCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh window and reset shared state, so none sees the previous
    // case's save.
    window_.reset();
    zel::app::ResetSharedForTests();
    OpenPage(kRoleOnly + c.store);
    ASSERT_TRUE(driver_->Click(Page::kAdvanced));
    Dialog& dialog = zel::SingleInstance<Dialog>();
    ASSERT_TRUE(dialog.IsOpen());
    c.input(*driver_);
    ASSERT_TRUE(driver_->Click(Dialog::kSave));
    EXPECT_FALSE(dialog.IsOpen());
    // Only whether the flag is nonzero is compared, not its value.
    EXPECT_EQ(zel::app::advancedChanged.Get() != 0, c.flag);
    EXPECT_EQ(zel::app::reportServerAddress.Get(), c.address);
    EXPECT_EQ(Stored(L"report_srv_allowed"), c.storedAllowed);
  }
}

TEST_F(AppPageTest, OpeningTheDialogResetsTheAddressAndASecondPressShowsTheSameOne) {
  OpenPage(kRoleOnly + "report_srv_allowed=1\nreport_server_ip=127.0.0.7\n");
  // A stale shared address that opening the dialog is expected to replace with the stored one.
  zel::app::reportServerAddress.Set(L"127.0.0.9");
  ASSERT_TRUE(driver_->Click(Page::kAdvanced));
  Dialog& dialog = zel::SingleInstance<Dialog>();
  const HWND first = dialog.m_hWnd;
  EXPECT_EQ(driver_->Checked(Dialog::kAllowed), 1);
  EXPECT_EQ(driver_->Text(Dialog::kAddress), L"127.0.0.7");
  // A second press returns true and keeps the same window rather than making another.
  EXPECT_EQ(zel::SingleInstance<Dialog>().ShowModeless(window_->m_hWnd), true);
  EXPECT_EQ(dialog.m_hWnd, first);
  // Ending with 2 closes without saving: the shared address keeps what opening loaded and the flag
  // stays 0.
  dialog.EndWith(2);  // closed without saving
  driver_->Pump();
  EXPECT_FALSE(dialog.IsOpen());
  EXPECT_EQ(zel::app::reportServerAddress.Get(), L"127.0.0.7");
  EXPECT_EQ(zel::app::advancedChanged.Get(), 0);
}

TEST_F(AppPageTest, ASaveTheStoreRefusesIsShownAndTheDialogStays) {
  OpenPage(kRoleOnly + "report_server_ip=127.0.0.7\n");
  ASSERT_TRUE(driver_->Click(Page::kAdvanced));
  Dialog& dialog = zel::SingleInstance<Dialog>();
  // Toggling gives the save a change to record before the store is made unwritable.
  ASSERT_TRUE(driver_->Click(Dialog::kAllowed));
  // A directory where the file should be: nothing can be written.
  const std::filesystem::path file = zel::test::Sandbox::Get().Bin() / "configure.DATA";
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  ASSERT_TRUE(driver_->Click(Dialog::kSave));
  // The failed write keeps the dialog open with the message in its problem field, and neither the
  // flag nor the shared address moves.
  EXPECT_TRUE(dialog.IsOpen());
  EXPECT_EQ(driver_->Text(Dialog::kProblem), msg::kStoreWriteFailed);
  EXPECT_EQ(zel::app::advancedChanged.Get(), 0);
  EXPECT_EQ(zel::app::reportServerAddress.Get(), L"127.0.0.7");
  // The empty directory is removed so nothing later finds a directory where the store should be.
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace zeltest
