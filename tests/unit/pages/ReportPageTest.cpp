// The report server page as a table: the checks in their order, the service tests, the
// nothing-changed answer, a failure after the store was written, and the whole success.
#include "app/StringTable.h"
#include "config/RoleTable.h"
#include "pages/ConfigReportPage.h"
#include "pages/PageMessages.h"
#include "unit/pages/PageTable.h"

namespace zeltest {
namespace {

using zel::test::ToolCall;
namespace msg = zel::msg;

// Runs the report page's rows through the shared fixture. Valid gives good entries for all five
// fields. kApplied5 is the store a finished apply leaves and serves as the base for the
// nothing-changed rows, and ReplaceFirst edits one line of it. Failure rows expect the front of
// kApplied up to and including the failing tool.
constexpr WORD kManagement = CConfigReportPage::kManagement;
constexpr WORD kDatabase = CConfigReportPage::kDatabase;
constexpr WORD kCache = CConfigReportPage::kCache;
constexpr WORD kQueue = CConfigReportPage::kQueue;
constexpr WORD kReportDatabase = CConfigReportPage::kReportDatabase;

// Five service tests come first, one per field in the order the fields are declared. Then come the
// redis unset, the console address from the cache and management entries, the role's configure
// call and the restart, with no redis set step after configure.
const std::vector<ToolCall> kApplied = {
    {"deploy.exe", {"assert-web", "127.0.0.2:8080"}},
    {"deploy.exe", {"assert-postgres", "127.0.0.3:5432"}},
    {"deploy.exe", {"assert-redis", "127.0.0.4:6379"}},
    {"deploy.exe", {"assert-bstlk", "127.0.0.5:11300"}},
    {"deploy.exe", {"assert-postgres", "127.0.0.6:5370"}},
    {"deploy.exe", {"log-server-unset-redis"}},
    {"set_console_addr.exe", {"-r", "127.0.0.4:6379", "-c", "127.0.0.2:8080"}},
    {"configure.exe", {"--set=report"}},
    {"deploy.exe", {"restart-services"}},
};
const std::string kRoleOnly = "servertype=5\n";
// An apply writes php_reportcook_lite_copy as 16, so its absence shows that a refusal wrote
// nothing.
const std::vector<std::pair<std::wstring, std::wstring>> kNothingWritten = {
    {L"web_ip", kMissing}, {L"postgres_ip", kMissing}, {L"php_reportcook_lite_copy", kMissing},
    {L"enable", kMissing}};
// What the stored values of a finished apply look like.
const std::string kApplied5 =
    "servertype=5\nweb_ip=127.0.0.2\nweb_port=8080\npostgres_ip=127.0.0.3\npostgres_port=5432\n"
    "redis_ip=127.0.0.4\nredis_port=6379\nbeanstalk_ip=127.0.0.5\nbeanstalk_port=11300\n"
    "report_postgres_ip=127.0.0.6\nreport_postgres_port=5370\n";

// Replaces only the first occurrence, and from must be present: a failed find gives npos, and
// std::string::replace throws std::out_of_range for a position past the end.
std::string ReplaceFirst(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

using Entries = std::vector<std::pair<WORD, std::wstring>>;
// Valid entries for every field, with `changes` typed over them.
Entries Valid(Entries changes = {}) {
  // The changes are appended after the valid entries, so their text is typed last and replaces the
  // valid text for the same control.
  Entries entries = {{kManagement, L"127.0.0.2:8080"}, {kDatabase, L"127.0.0.3:5432"}, {kCache, L"127.0.0.4:6379"},
                     {kQueue, L"127.0.0.5:11300"}, {kReportDatabase, L"127.0.0.6:5370"}};
  entries.insert(entries.end(), changes.begin(), changes.end());
  return entries;
}

// Rows with few entries rely on the page's defaults, whose main database is loopback. The loopback
// management row therefore types a non-loopback database so that only the management address is
// wrong. The queue row is refused on its form although the default database would also be refused.
std::vector<PageRow> Rows() {
  return {
      {"applied and recorded", kRoleOnly, "", Valid(), 0, L"",
       {{L"web_ip", L"127.0.0.2"}, {L"web_port", L"8080"}, {L"postgres_ip", L"127.0.0.3"},
        {L"postgres_port", L"5432"}, {L"redis_ip", L"127.0.0.4"}, {L"redis_port", L"6379"},
        {L"beanstalk_ip", L"127.0.0.5"}, {L"beanstalk_port", L"11300"}, {L"report_postgres_ip", L"127.0.0.6"},
        {L"report_postgres_port", L"5370"}, {L"svr_self_listen_addr", L"0.0.0.0"},
        {L"php_reportcook_lite_copy", L"16"}, {L"servertype", L"5"}, {L"enable", L"report"}},
       kApplied},
      {"the defaults of an empty store: the main database is this machine", kRoleOnly, "", {}, 1,
       msg::kSuiteDatabaseIsLoopback, kNothingWritten, {}},
      {"the loopback management address", kRoleOnly, "",
       {{kDatabase, L"10.0.0.5:5432"}, {kManagement, L"127.0.0.1:8080"}}, 1, msg::kMsg216, kNothingWritten, {}},
      {"a report database without port", kRoleOnly, "", Valid({{kReportDatabase, L"10.0.0.6"}}), 1,
       msg::kReportDatabaseFormatError, kNothingWritten, {}},
      {"the forms are checked before the database's address", kRoleOnly, "", {{kQueue, L"127.0.0.5"}}, 1,
       msg::kQueueFormatError, kNothingWritten, {}},
      {"a queue port 0", kRoleOnly, "", Valid({{kQueue, L"10.0.0.7:0"}}), 1, msg::kMsg218, kNothingWritten, {}},
      {"a report database port 65536", kRoleOnly, "", Valid({{kReportDatabase, L"127.0.0.6:65536"}}), 1,
       msg::kMsg218, kNothingWritten, {}},
      {"the queue does not answer", kRoleOnly, "deploy.exe assert-bstlk * => exit 1\n", Valid(), 1,
       msg::kQueueInvalid, kNothingWritten, {kApplied.begin(), kApplied.begin() + 4}},
      {"the main database does not answer", kRoleOnly, "deploy.exe assert-postgres 127.0.0.3:* => exit 1\n",
       Valid(), 1, msg::kSuiteDatabaseInvalid, kNothingWritten, {kApplied.begin(), kApplied.begin() + 2}},
      {"the console address fails after the store was written", kRoleOnly, "set_console_addr.exe * => exit 4\n",
       Valid(), 1, msg::kConsoleAddressFailed,
       {{L"web_ip", L"127.0.0.2"}, {L"php_reportcook_lite_copy", L"16"}, {L"enable", kMissing}},
       {kApplied.begin(), kApplied.begin() + 7}},
      {"nothing changed", kApplied5, "", {}, 5, L"", {{L"enable", kMissing}, {L"php_reportcook_lite_copy", kMissing}},
       {}},
      {"a stored host's trailing ';' is shown without it and is no change",
       ReplaceFirst(kApplied5, "postgres_ip=127.0.0.3", "postgres_ip=127.0.0.3;;"), "", {}, 5, L"", {{L"enable", kMissing}}, {}},
  };
}

// Both kRoleOnly and kApplied5 store servertype=5, so every row opens the report role's page.
TEST_F(PageTableTest, ReportPage) { RunRows(zel::kReportRole, Rows()); }

}  // namespace
}  // namespace zeltest
