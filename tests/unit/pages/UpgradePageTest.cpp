// The upgrade server page as a table: every check in its order (the refused entry takes the
// focus), the service test, the nothing-changed answer, a failed tool after the store was
// written and the retry with the same entries, and the whole success.
#include "app/StringTable.h"
#include "config/RoleTable.h"
#include "pages/ConfigUpdatePage.h"
#include "pages/PageMessages.h"
#include "unit/pages/PageTable.h"

namespace zeltest {
namespace {

using zel::test::ToolCall;
namespace msg = zel::msg;

// Control ids taken from the page class, so the rows name controls as the page does.
constexpr WORD kManagement = CConfigUpdatePage::kManagement;
constexpr WORD kCommPort = CConfigUpdatePage::kCommunicationPort;
constexpr WORD kManagementCommPort = CConfigUpdatePage::kManagementCommPort;

// The reachability check of the management address. It comes first in every applied run and is the
// only call when that check fails.
const ToolCall kTestManagement{"deploy.exe", {"assert-web", "127.0.0.2:8080"}};
// The full apply sequence in order. Failing rows expect a prefix of it, such as the first three
// calls when configure.exe exits with 3.
const std::vector<ToolCall> kApplied = {
    kTestManagement,
    {"deploy.exe", {"log-server-unset-redis"}},
    {"configure.exe", {"--set=download"}},
    {"deploy.exe", {"restart-services"}},
};
// Nothing stored but the role: what the page fills in is what the rows type over.
const std::string kRoleOnly = "servertype=3\n";
// What the valid entries store.
const std::string kStoredAsTyped =
    "servertype=3\nweb_ip=127.0.0.2\nweb_port=8080\nup_server_port=80\ncommunication_port=80\n";
// After a refused row none of these keys is in the store. kMissing marks an absent key.
const std::vector<std::pair<std::wstring, std::wstring>> kNothingWritten = {
    {L"web_ip", kMissing}, {L"up_server_port", kMissing}, {L"communication_port", kMissing}, {L"enable", kMissing}};

// Besides the label and the expected values, each row gives its stored config, tool rules such as
// "configure.exe * => exit 3", the typed entries and the expected result. The result is 0 for
// applied, 1 for refused or failed, and 5 for the nothing-changed answer.
std::vector<PageRow> Rows() {
  // The entry every successful or later-failing row types first.
  const std::pair<WORD, std::wstring> valid{kManagement, L"127.0.0.2:8080"};
  // The boolean is true only in the two rows that start from a half-done apply, and Pending says
  // whether the marker remains. Port 0 and 65536 give kMsg219 for the management's communication
  // port, while 70000 gives kMsg217 for this server's port. The last row shows that stored values
  // with blanks around them match the typed entries.
  return {
      {"applied and recorded", kRoleOnly, "", {valid}, 0, L"",
       {{L"web_ip", L"127.0.0.2"}, {L"web_port", L"8080"}, {L"up_server_port", L"80"}, {L"communication_port", L"80"},
        {L"svr_self_listen_addr", L"0.0.0.0"}, {L"servertype", L"3"}, {L"enable", L"download"}},
       kApplied},
      {"the loopback management address", kRoleOnly, "", {{kManagement, L"127.0.0.1:8080"}}, 1, msg::kMsg216,
       kNothingWritten, {}},
      {"a management address without port", kRoleOnly, "", {{kManagement, L"10.0.0.2"}}, 1,
       msg::kManagementFormatError, kNothingWritten, {}},
      {"a management port 0", kRoleOnly, "", {{kManagement, L"10.0.0.2:0"}}, 1, msg::kMsg217, kNothingWritten, {}},
      {"the management's communication port 0", kRoleOnly, "", {valid, {kManagementCommPort, L"0"}}, 1,
       msg::kMsg219, kNothingWritten, {}, {}, false, Pending::kNo, kManagementCommPort},
      {"the management's communication port 65536", kRoleOnly, "", {valid, {kManagementCommPort, L"65536"}}, 1,
       msg::kMsg219, kNothingWritten, {}},
      {"this server's port 70000", kRoleOnly, "", {valid, {kCommPort, L"70000"}}, 1, msg::kMsg217, kNothingWritten,
       {}, {}, false, Pending::kNo, kCommPort},
      {"the management server does not answer", kRoleOnly, "deploy.exe assert-web * => exit 1\n",
       {valid, {kCommPort, L"81"}}, 1, msg::kManagementInvalid, kNothingWritten, {kTestManagement}, {}, false,
       Pending::kNo, kManagement},
      {"the configure tool fails after the store was written", kRoleOnly, "configure.exe * => exit 3\n", {valid}, 1,
       msg::kApplyFailed, {{L"web_ip", L"127.0.0.2"}, {L"enable", kMissing}},
       {kApplied[0], kApplied[1], kApplied[2]}, {}, false, Pending::kYes},
      {"the same entries after a half-done apply run the whole apply", kStoredAsTyped, "", {}, 0, L"",
       {{L"servertype", L"3"}, {L"enable", L"download"}}, kApplied, {}, true},
      {"a half-done apply that fails again keeps its marker", kStoredAsTyped, "deploy.exe restart-services => exit 1\n",
       {}, 1, msg::kApplyFailed, {{L"enable", kMissing}}, kApplied, {}, true, Pending::kYes},
      {"nothing changed", kStoredAsTyped, "", {}, 5, L"", {{L"enable", kMissing}}, {}, {}, false, Pending::kNo},
      {"stored values with blanks around them are no change",
       "servertype=3\nweb_ip= 127.0.0.2 \nweb_port=8080 \nup_server_port=80\ncommunication_port= 80\n", "", {}, 5,
       L"", {{L"enable", kMissing}}, {}},
  };
}

// Every row is run against the upgrade role.
TEST_F(PageTableTest, UpgradePage) { RunRows(zel::kUpgradeRole, Rows()); }

}  // namespace
}  // namespace zeltest
