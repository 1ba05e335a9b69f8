// The log cache server page: what it shows over a sparse store, every check in its order, the
// change test with its own hour defaults, the listen port probe, the two service tests, and
// what a success stores (the hours only with the window on, the speed as the number checked).
#include <string>

#include "app/StringTable.h"
#include "config/RoleTable.h"
#include "pages/ConfigLogPage.h"
#include "pages/PageMessages.h"
#include "unit/pages/PageTable.h"
#include "unit/platform_tcp/TestSockets.h"

namespace zeltest {
namespace {

using zel::test::ToolCall;
namespace msg = zel::msg;
using Page = CConfigLogPage;

// Feeds the log cache page to the shared fixture in two tables: Checks holds refusals in the order
// the page makes them, and Successes holds what gets stored. A port-probe test and a fixture that
// only opens the page complete the file. Valid supplies only the two server entries, so every
// other field keeps what the page shows for the store, and the Fill tests pin those shown values
// and which controls start disabled. Each expected call list is kApplied, or its front cut at the
// failing tool.
const ToolCall kTestManagement{"deploy.exe", {"assert-web", "127.0.0.2:8080"}};
const ToolCall kTestUpstream{"deploy.exe", {"assert-log_cache", "127.0.0.2:3952"}};
// Unlike the log analysis page, there is no console address or redis set step: two service tests,
// the redis unset, the role's configure call and the restart.
const std::vector<ToolCall> kApplied = {
    kTestManagement,
    kTestUpstream,
    {"deploy.exe", {"log-server-unset-redis"}},
    {"configure.exe", {"--set=logcache"}},
    {"deploy.exe", {"restart-services"}},
};
const std::string kRoleOnly = "servertype=4\n";
// Everything the page shows is stored, except the hours.
const std::string kStoredWithoutHours =
    "servertype=4\nweb_ip=127.0.0.2\nweb_port=8080\nlog_server__up_server_ip=127.0.0.2\n"
    "log_server_up_server_port=3952\nlog_server_listen_port=3950\nlog_server_speed_up=2048\n";
// The upstream host key keeps its double underscore as in every row here. After a refusal it,
// web_ip, the speed and enable must stay absent.
const std::vector<std::pair<std::wstring, std::wstring>> kNothingWritten = {
    {L"web_ip", kMissing}, {L"log_server__up_server_ip", kMissing}, {L"log_server_speed_up", kMissing},
    {L"enable", kMissing}};

using Entries = std::vector<std::pair<WORD, std::wstring>>;
// Only the two server fields need a typed entry, because listen port 3950 and speed 2048 are what
// the page already shows over a sparse store.
const std::pair<WORD, std::wstring> kValidManagement{Page::kManagement, L"127.0.0.2:8080"};
const std::pair<WORD, std::wstring> kValidUpstream{Page::kUpstream, L"127.0.0.2:3952"};

// Valid servers plus `more`.
Entries Valid(Entries more = {}) {
  Entries entries{kValidManagement, kValidUpstream};
  entries.insert(entries.end(), more.begin(), more.end());
  return entries;
}

std::vector<PageRow> Checks() {
  // The empty stored upstream row types only management and expects the empty host left as stored.
  // Speeds 8192 and 0 are refused even with the limit off, while 8191 passes with it on. A missing
  // upstream port gets the same message as port 0. A failing management test stops before the
  // upstream test, and a failing configure call leaves web_ip written without enable.
  return {
      {"absent keys fill the loopback management address", kRoleOnly, "", {}, 1, msg::kManagementAddressIsLocal,
       kNothingWritten, {}},
      {"an empty stored upstream host", kRoleOnly + "log_server__up_server_ip=\n", "", {kValidManagement}, 1,
       msg::kMsg222, {{L"web_ip", kMissing}, {L"log_server__up_server_ip", L""}}, {}},
      {"the loopback upstream address", kRoleOnly, "", {kValidManagement, {Page::kUpstream, L"127.0.0.1:3952"}}, 1,
       msg::kUpstreamAddressIsLocal, kNothingWritten, {}},
      {"a management entry without host", kRoleOnly, "", {{Page::kManagement, L":8080"}, kValidUpstream}, 1,
       msg::kMsg216, kNothingWritten, {}},
      {"listen port 0", kRoleOnly, "", Valid({{Page::kListenPort, L"0"}}), 1, msg::kMsg223, kNothingWritten, {}},
      {"listen port 65536", kRoleOnly, "", Valid({{Page::kListenPort, L"65536"}}), 1, msg::kMsg223,
       kNothingWritten, {}},
      {"management port 0", kRoleOnly, "", {{Page::kManagement, L"127.0.0.2:0"}, kValidUpstream}, 1, msg::kMsg218,
       kNothingWritten, {}},
      {"upstream port 0", kRoleOnly, "", {kValidManagement, {Page::kUpstream, L"127.0.0.2:0"}}, 1, msg::kMsg230,
       kNothingWritten, {}},
      {"begin and end both 5", kRoleOnly, "",
       Valid({{Page::kTimeWindow, L"1"}, {Page::kBeginHour, L"5"}, {Page::kEndHour, L"5"}}), 1, msg::kMsg224,
       kNothingWritten, {}},
      {"speed 8192 with the limit off", kRoleOnly, "", Valid({{Page::kSpeed, L"8192"}}), 1, msg::kMsg225,
       kNothingWritten, {}},
      {"speed 0 with the limit off", kRoleOnly, "", Valid({{Page::kSpeed, L"0"}}), 1, msg::kMsg225,
       kNothingWritten, {}},
      {"an upstream entry without port", kRoleOnly, "", {kValidManagement, {Page::kUpstream, L"127.0.0.2"}}, 1,
       msg::kMsg230, kNothingWritten, {}},
      {"the management server does not answer", kRoleOnly, "deploy.exe assert-web * => exit 1\n", Valid(), 1,
       msg::kManagementInvalid, kNothingWritten, {kTestManagement}},
      {"the upstream server does not answer", kRoleOnly, "deploy.exe assert-log_cache * => exit 1\n", Valid(), 1,
       msg::kUpstreamInvalid, kNothingWritten, {kTestManagement, kTestUpstream}},
      {"the configure tool fails after the store was written", kRoleOnly, "configure.exe * => exit 3\n", Valid(), 1,
       msg::kApplyFailed, {{L"web_ip", L"127.0.0.2"}, {L"enable", kMissing}},
       {kApplied[0], kApplied[1], kApplied[2], kApplied[3]}},
  };
}

// Only the window's check box decides whether hours are written. With it off, the begin and end
// keys stay as stored (missing, or 5 and 9) whatever is typed. With it on, stored hours are read
// as numbers, so abc becomes 0 and 06 becomes 6.
std::vector<PageRow> Successes() {
  // Absent hour keys are compared against the change test's own defaults rather than the shown 0,
  // so a store without them counts as changed. A store with 2 and 6 and nothing typed answers 5. A
  // speed typed as 2048 KB reads as the stored 2048 and is no change.
  return {
      {"applied and recorded", kRoleOnly, "", Valid(), 0, L"",
       {{L"web_ip", L"127.0.0.2"}, {L"web_port", L"8080"}, {L"log_server__up_server_ip", L"127.0.0.2"},
        {L"log_server_up_server_port", L"3952"}, {L"log_server_listen_port", L"3950"},
        {L"log_server_timelimit", L"0"}, {L"log_server_time_begin", kMissing}, {L"log_server_time_end", kMissing},
        {L"log_server_speedlimit", L"0"}, {L"log_server_speed_up", L"2048"}, {L"svr_self_listen_addr", L"0.0.0.0"},
        {L"servertype", L"4"}, {L"enable", L"logcache"}},
       kApplied},
      {"a window across midnight", kRoleOnly, "",
       Valid({{Page::kTimeWindow, L"1"}, {Page::kBeginHour, L"22"}, {Page::kEndHour, L"6"}}), 0, L"",
       {{L"log_server_timelimit", L"1"}, {L"log_server_time_begin", L"22"}, {L"log_server_time_end", L"6"}},
       kApplied},
      {"the window off leaves the stored hours", kRoleOnly + "log_server_time_begin=5\nlog_server_time_end=9\n", "",
       Valid({{Page::kBeginHour, L"1"}, {Page::kEndHour, L"2"}}), 0, L"",
       {{L"log_server_timelimit", L"0"}, {L"log_server_time_begin", L"5"}, {L"log_server_time_end", L"9"}},
       kApplied},
      {"stored hours are read as numbers", kRoleOnly + "log_server_timelimit=1\nlog_server_time_begin=abc\n"
       "log_server_time_end=06\n", "", Valid(), 0, L"",
       {{L"log_server_time_begin", L"0"}, {L"log_server_time_end", L"6"}}, kApplied},
      {"speed 8191 with the limit on", kRoleOnly, "", Valid({{Page::kSpeedLimit, L"1"}, {Page::kSpeed, L"8191"}}),
       0, L"", {{L"log_server_speedlimit", L"1"}, {L"log_server_speed_up", L"8191"}}, kApplied},
      {"a speed with letters stores its number", kRoleOnly, "", Valid({{Page::kSpeed, L"100abc"}}), 0, L"",
       {{L"log_server_speed_up", L"100"}}, kApplied},
      {"absent hour keys are a change", kStoredWithoutHours, "", {}, 0, L"",
       {{L"log_server_time_begin", kMissing}, {L"enable", L"logcache"}}, kApplied},
      {"stored hours 2 and 6 and nothing else changed", kStoredWithoutHours + "log_server_time_begin=2\n"
       "log_server_time_end=6\n", "", {}, 5, L"", {{L"enable", kMissing}}, {}},
      {"another speed text of the same number is no change", kStoredWithoutHours + "log_server_time_begin=2\n"
       "log_server_time_end=6\n", "", {{Page::kSpeed, L"2048 KB"}}, 5, L"", {{L"enable", kMissing}}, {}},
  };
}

TEST_F(PageTableTest, LogCachePageChecks) { RunRows(zel::kLogCacheRole, Checks()); }
TEST_F(PageTableTest, LogCachePageSuccesses) { RunRows(zel::kLogCacheRole, Successes()); }

// A port some process listens on is refused only when it is a new one: the server's own
// stored port is taken by the log cache service itself.
TEST_F(PageTableTest, LogCacheListenPortIsProbedOnlyWhenChanged) {
  // The system picks the port, and this socket keeps listening on it through both rows.
  const zel::test::Socket listener = zel::test::Bind({AF_INET, "127.0.0.1"}, 0, true);
  ASSERT_TRUE(listener.valid());
  const std::wstring taken = std::to_wstring(zel::test::LocalPort(listener));
  // The wide digits are copied char by char into narrow text, which holds for a port because it is
  // only ASCII digits.
  const std::string takenStored = "log_server_listen_port=" + std::string(taken.begin(), taken.end()) + "\n";
  // The same busy port is refused with kMsg223 when typed as a new value. It is accepted when it
  // equals the stored listen port and no listen entry is typed.
  RunRows(zel::kLogCacheRole,
          {{"a changed port in use", kRoleOnly, "", Valid({{Page::kListenPort, taken}}), 1, msg::kMsg223,
            kNothingWritten, {}},
           {"the stored port in use", kRoleOnly + takenStored, "", Valid(), 0, L"",
            {{L"log_server_listen_port", taken}}, kApplied}});
}

// Opens the log cache page over a given store without applying, so the tests read the filled text
// and enabled state straight off the controls.
class LogCachePageFill : public PageTableTest {
 protected:
  // Writes the store under the CONFIGURE section, opens the window and expects OnNext to succeed
  // before the controls are read.
  void OpenOver(const std::string& store) {
    zel::test::Sandbox::Get().WriteConfig("[CONFIGURE]\n" + store);
    Open();
    ASSERT_EQ(window_->OnNext(), S_OK);
  }
  // A control counts as enabled when the VANE_STYLE_DISABLED bit is clear, whatever other style
  // bits are set.
  bool Enabled(WORD id) { return (ElementStyle(id) & VANE_STYLE_DISABLED) == 0; }
};

// With only the role stored, the fields show the defaults, and with the time limit and speed limit
// keys absent, every listed control starts disabled.
TEST_F(LogCachePageFill, AbsentKeysShowTheDefaultsWithTheirControlsOff) {
  OpenOver(kRoleOnly);
  EXPECT_EQ(ElementText(Page::kManagement), L"127.0.0.1:8080");
  EXPECT_EQ(ElementText(Page::kUpstream), L"127.0.0.1:3952");
  EXPECT_EQ(ElementText(Page::kListenPort), L"3950");
  EXPECT_EQ(ElementText(Page::kBeginHour), L"0");
  EXPECT_EQ(ElementText(Page::kEndHour), L"0");
  EXPECT_EQ(ElementText(Page::kSpeed), L"2048");
  for (WORD id : {Page::kBeginHour, Page::kEndHour, WORD{1411}, WORD{1412}, WORD{1413}, Page::kSpeed, WORD{1421},
                  WORD{1422}}) {
    EXPECT_FALSE(Enabled(id)) << id;
  }
}

// A stored time limit of 1 and a speed limit of 7, not only 1, turn the same controls on. Numbers
// stored with leading zeros show without them (06 as 6, 0300 as 300), and an empty stored upstream
// host shows empty rather than as the default.
TEST_F(LogCachePageFill, StoredValuesShowWithTheirControlsOn) {
  OpenOver(kRoleOnly + "log_server__up_server_ip=\nlog_server_timelimit=1\nlog_server_time_begin=22\n"
                       "log_server_time_end=06\nlog_server_speedlimit=7\nlog_server_speed_up=0300\n");
  EXPECT_EQ(ElementText(Page::kUpstream), L"") << "an empty stored host shows an empty field";
  EXPECT_EQ(ElementText(Page::kBeginHour), L"22");
  EXPECT_EQ(ElementText(Page::kEndHour), L"6");
  EXPECT_EQ(ElementText(Page::kSpeed), L"300");
  for (WORD id : {Page::kBeginHour, Page::kEndHour, WORD{1411}, WORD{1412}, WORD{1413}, Page::kSpeed, WORD{1421},
                  WORD{1422}}) {
    EXPECT_TRUE(Enabled(id)) << id;
  }
}

}  // namespace
}  // namespace zeltest
