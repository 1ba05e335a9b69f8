// The log analysis server page as a table: the checks in their order, the listening address list
// starting on the stored address, the nothing-changed answer, the service tests and the success
// with its fixed queue keys and the role's redis step.
#include "app/StringTable.h"
#include "config/RoleTable.h"
#include "pages/ConfigLogAnalyzedPage.h"
#include "pages/PageFields.h"
#include "pages/PageMessages.h"
#include "platform/Strings.h"
#include "unit/pages/PageTable.h"
#include "unit/platform_tcp/TestSockets.h"

namespace zeltest {
namespace {

using zel::test::ToolCall;
namespace msg = zel::msg;

// Runs the log analysis page through the shared row fixture. Valid types a full set of good
// entries, and any overrides follow it. AppliedStore builds the store a finished apply leaves.
// Rows pairs these with the expected code, status, store keys and tool calls, and some of those
// depend on the addresses this machine reports. The second test holds a real socket open to show
// that the listening port is accepted while it is in use.
constexpr WORD kManagement = CConfigLogAnalyzedPage::kManagement;
constexpr WORD kDatabase = CConfigLogAnalyzedPage::kDatabase;
constexpr WORD kCache = CConfigLogAnalyzedPage::kCache;
constexpr WORD kLocalPort = CConfigLogAnalyzedPage::kLocalPort;

// Lists the calls of a full apply in order: three service tests, the redis unset, the console
// address built from the cache and management entries, the role's configure call, the redis set
// and the restart. A failing cache test stops after three calls, a failing console step after
// five, and a failing redis step after seven.
const std::vector<ToolCall> kApplied = {
    {"deploy.exe", {"assert-web", "127.0.0.2:8080"}},
    {"deploy.exe", {"assert-postgres", "127.0.0.3:5432"}},
    {"deploy.exe", {"assert-redis", "127.0.0.4:6379"}},
    {"deploy.exe", {"log-server-unset-redis"}},
    {"set_console_addr.exe", {"-r", "127.0.0.4:6379", "-c", "127.0.0.2:8080"}},
    {"configure.exe", {"--set=log"}},
    {"deploy.exe", {"log-server-set-redis"}},
    {"deploy.exe", {"restart-services"}},
};
// This is the only key written before most rows, and RunRow asserts that it selects the log
// analysis role.
const std::string kRoleOnly = "servertype=6\n";
// After a refused check, each of these keys must still be absent, including the enable key that
// marks a finished apply.
const std::vector<std::pair<std::wstring, std::wstring>> kNothingWritten = {
    {L"web_ip", kMissing}, {L"log_analyze_server_local_ip", kMissing}, {L"beanstalk_ip", kMissing},
    {L"enable", kMissing}};

using Entries = std::vector<std::pair<WORD, std::wstring>>;
// The changes are appended, so they are typed after the valid text for the same control and win:
// Valid({{kLocalPort, L"0"}}) types 8081 and then 0.
Entries Valid(Entries changes = {}) {
  Entries entries = {{kManagement, L"127.0.0.2:8080"}, {kDatabase, L"127.0.0.3:5432"}, {kCache, L"127.0.0.4:6379"},
                     {kLocalPort, L"8081"}};
  entries.insert(entries.end(), changes.begin(), changes.end());
  return entries;
}

// The store a finished apply leaves, listening on `localIp`.
std::string AppliedStore(const std::wstring& localIp, const std::string& webIp = "127.0.0.2") {
  return "servertype=6\nweb_ip=" + webIp + "\nweb_port=8080\npostgres_ip=127.0.0.3\npostgres_port=5432\n" +
         "redis_ip=127.0.0.4\nredis_port=6379\nlog_analyze_server_local_ip=" + zel::WideToUtf8(localIp) +
         "\nlog_analyze_server_local_port=8081\n";
}

std::vector<PageRow> Rows() {
  // The list offers this machine's addresses; without any, the stored address stays shown.
  const std::vector<std::wstring> local = zel::LocalAddresses();
  const std::wstring first = local.empty() ? L"127.0.0.1" : local.front();
  const std::wstring last = local.empty() ? L"10.255.255.254" : local.back();
  const int goneAddressCode = local.empty() ? 5 : 0;
  return {
      {"applied and recorded", kRoleOnly, "", Valid(), 0, L"",
       {{L"web_ip", L"127.0.0.2"}, {L"web_port", L"8080"}, {L"postgres_ip", L"127.0.0.3"},
        {L"postgres_port", L"5432"}, {L"redis_ip", L"127.0.0.4"}, {L"redis_port", L"6379"},
        {L"beanstalk_ip", L"127.0.0.1"}, {L"beanstalk_port", L"11300"}, {L"log_analyze_server_local_ip", first},
        {L"log_analyze_server_local_port", L"8081"}, {L"svr_self_listen_addr", L"0.0.0.0"},
        {L"servertype", L"6"}, {L"enable", L"log"}},
       kApplied},
      {"the stored listening address is the one shown: nothing changed", AppliedStore(last), "", {}, 5, L"",
       {{L"log_analyze_server_local_ip", last}, {L"enable", kMissing}}, {}},
      {"a stored address the machine no longer has gives way to its first", AppliedStore(L"10.255.255.254"), "",
       {}, goneAddressCode, L"",
       {{L"log_analyze_server_local_ip", local.empty() ? L"10.255.255.254" : first}},
       local.empty() ? std::vector<ToolCall>{} : kApplied},
      {"a stored management host with ';' is shown without it and counts as changed",
       AppliedStore(last, "127.0.0.2;"), "", {}, 0, L"", {{L"web_ip", L"127.0.0.2"}, {L"enable", L"log"}},
       kApplied},
      {"the loopback management address", kRoleOnly, "", Valid({{kManagement, L"127.0.0.1:8080"}}), 1,
       msg::kMsg216, kNothingWritten, {}},
      {"a database without port", kRoleOnly, "", Valid({{kDatabase, L"127.0.0.3"}}), 1, msg::kDatabaseFormatError,
       kNothingWritten, {}},
      {"a cache port 0", kRoleOnly, "", Valid({{kCache, L"127.0.0.4:0"}}), 1, msg::kCachePortInvalid,
       kNothingWritten, {}},
      {"a listening port 0", kRoleOnly, "", Valid({{kLocalPort, L"0"}}), 1, msg::kLogServerPortInvalid,
       kNothingWritten, {}},
      {"a listening port 8.0", kRoleOnly, "", Valid({{kLocalPort, L"8.0"}}), 1, msg::kLogServerPortInvalid,
       kNothingWritten, {}},
      {"the cache does not answer", kRoleOnly, "deploy.exe assert-redis * => exit 1\n", Valid(), 1,
       msg::kCacheInvalid, kNothingWritten, {kApplied.begin(), kApplied.begin() + 3}},
      {"the console address fails after the store was written", kRoleOnly, "set_console_addr.exe * => exit 4\n",
       Valid(), 1, msg::kConsoleAddressFailed, {{L"beanstalk_port", L"11300"}, {L"enable", kMissing}},
       {kApplied.begin(), kApplied.begin() + 5}},
      {"the redis step of the role fails", kRoleOnly, "deploy.exe log-server-set-redis => exit 2\n", Valid(), 1,
       msg::kApplyFailed, {{L"web_ip", L"127.0.0.2"}, {L"enable", kMissing}},
       {kApplied.begin(), kApplied.begin() + 7}},
  };
}

// RunRow resets the window and the sandbox for every row, so rows share no store or call list.
TEST_F(PageTableTest, LogAnalysisPage) { RunRows(zel::kLogAnalysisRole, Rows()); }

// The listening port is never probed: one that something listens on is taken as typed.
TEST_F(PageTableTest, LogAnalysisPageNeverProbesTheListeningPort) {
  // Port 0 lets the system pick a free port. The listener stays open for the whole row, so the
  // typed port is busy while the page applies it, and the row still expects code 0 and every call.
  const zel::test::Socket listener = zel::test::Bind({AF_INET, "127.0.0.1"}, 0, true);
  ASSERT_TRUE(listener.valid());
  const std::wstring port = std::to_wstring(zel::test::LocalPort(listener));
  RunRow(zel::kLogAnalysisRole, {"a busy listening port", kRoleOnly, "", Valid({{kLocalPort, port}}), 0, L"",
                                 {{L"log_analyze_server_local_port", port}}, kApplied});
}

}  // namespace
}  // namespace zeltest
