// The management server page as a table: its checks in their order, the password step before the
// change test, the service tests, what an apply writes, the database keys put back after a failed
// update, the dialogs' values seen by the change test, and the certificate copy.
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "app/StringTable.h"
#include "config/RoleTable.h"
#include "pages/ConfigControlPage.h"
#include "pages/ControlPageShared.h"
#include "pages/PageMessages.h"
#include "platform/Strings.h"
#include "unit/pages/PageTable.h"

namespace zeltest {
namespace {

using zel::test::ToolCall;
namespace msg = zel::msg;
namespace control = zel::control;
using Page = CConfigControlPage;

// Every value the page shows, stored; ports nobody listens on.
const std::string kStored =
    "servertype=1\nhttps_con_port=18443\nweb_port=18080\ncommunication_port=18081\n"
    "postgres_ip=127.0.0.1\npostgres_port=5432\nredis_ip=127.0.0.1\nredis_port=6379\n"
    "beanstalk_ip=127.0.0.1\nbeanstalk_port=11300\napp_allowed=0\n";

// Each ToolCall is a program and its arguments. The expected lists give them in the order the page
// runs them: database, cache, queue and report database tests, then unset-redis, configure, an
// optional database update and the restart.
const ToolCall kTestDatabase{"deploy.exe", {"assert-postgres", "127.0.0.2:5432"}};
const ToolCall kTestStoredDatabase{"deploy.exe", {"assert-postgres", "127.0.0.1:5432"}};
const ToolCall kTestCache{"deploy.exe", {"assert-redis", "127.0.0.1:6379"}};
const ToolCall kTestQueue{"deploy.exe", {"assert-bstlk", "127.0.0.1:11300"}};
const ToolCall kTestReportDatabase{"deploy.exe", {"assert-postgres", "127.0.0.1:5370"}};
const ToolCall kUnsetRedis{"deploy.exe", {"log-server-unset-redis"}};
const ToolCall kConfigure{"configure.exe", {"--set=web"}};
const ToolCall kUpdateDatabase{"deploy.exe", {"postgres-update", "127.0.0.2:5432"}};
const ToolCall kRestart{"deploy.exe", {"restart-services"}};

// Builds the two-step authentication call for user admin, which writes its QR code image under the
// themes folder of the sandbox bin.
ToolCall PasswordCall(const std::string& password) {
  const std::string out = zel::WideToUtf8(zel::test::Sandbox::Get().WidePath(
      zel::test::Sandbox::Get().Bin() / "themes/ZelServerConfig/QRcode.png"));
  return {"yiic.php", {"twostepauth", "singleton=true", "--user=admin", "--pwd=" + password, "--encrypt_type=0",
                       "--out=" + out}};
}

const std::pair<WORD, std::wstring> kNewDatabase{Page::kDatabase, L"127.0.0.2:5432"};
// What the store holds after a refused apply: the old database address and no keys that only an
// apply writes.
const std::vector<std::pair<std::wstring, std::wstring>> kNothingWritten = {
    {L"postgres_ip", L"127.0.0.1"}, {L"report_server_ip", kMissing}, {L"web_ip", kMissing}, {L"enable", kMissing}};

// A listening socket on a free loopback port, held while it lives.
class HeldPort {
 public:
  HeldPort() : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && listen(fd_, 1) == 0 &&
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
      port_ = ntohs(a.sin_port);
    }
  }
  ~HeldPort() { close(fd_); }
  // Not copyable, so the descriptor is closed only once.
  HeldPort(const HeldPort&) = delete;
  HeldPort& operator=(const HeldPort&) = delete;
  std::string Text() const { return std::to_string(port_); }

 private:
  int fd_;
  int port_ = 0;
};

// Shared control values are reset on both sides so the dialog values and flags of one test never
// reach another.
class ControlPageTest : public PageTableTest {
 protected:
  void SetUp() override {
    PageTableTest::SetUp();
    control::ResetSharedForTests();
  }
  void TearDown() override {
    control::ResetSharedForTests();
    PageTableTest::TearDown();
  }
  std::filesystem::path Root() const { return zel::test::Sandbox::Get().Dir(); }
};

// The number in each row is the expected result. 0 is used where the page applies, 1 where it
// shows the given message, and 2 to 5 for the password rule, a differing confirmation, database
// port 0 and no change. The store list is checked after the row, and the tool list gives every
// call made.
TEST_F(ControlPageTest, ChecksPasswordAndApply) {
  const std::string password = "abc12345";
  const std::vector<ToolCall> applied = {kTestDatabase,  kTestCache, kTestQueue,      kTestReportDatabase,
                                         kUnsetRedis,    kConfigure, kUpdateDatabase, kRestart};
  const std::vector<PageRow> rows = {
      {"a changed database applied", kStored, "", {kNewDatabase}, 0, L"",
       {{L"postgres_ip", L"127.0.0.2"}, {L"postgres_port", L"5432"}, {L"dataportal_postgres_ip", L"127.0.0.2"},
        {L"audit_postgres_port", L"5432"}, {L"edr_postgres_ip", L"127.0.0.2"}, {L"web_ip", L"127.0.0.1"},
        {L"web_port", L"18080"}, {L"https_con_port", L"18443"}, {L"redis_port", L"6379"},
        {L"beanstalk_ip", L"127.0.0.1"}, {L"report_server_ip", L"127.0.0.1"}, {L"report_postgres_ip", L"127.0.0.1"},
        {L"report_postgres_port", L"5370"}, {L"flag_web_with_log_report", L"0"}, {L"app_allowed", L"0"},
        {L"svr_self_listen_addr", L"127.0.0.1"}, {L"php_reportcook_lite_copy", L"3"}, {L"servertype", L"1"},
        {L"enable", L"web"}},
       applied},
      {"the check box alone is a change", kStored, "", {{Page::kAppAllowed, L"1"}}, 0, L"",
       {{L"app_allowed", L"1"}},
       {kTestStoredDatabase, kTestCache, kTestQueue, kTestReportDatabase, kUnsetRedis, kConfigure, kRestart}},
      {"only a password typed", kStored, "yiic.php twostepauth * => exit 0\n",
       {{Page::kPassword, L"abc12345"}, {Page::kConfirmation, L"abc12345"}}, 0, L"",
       {{L"report_server_ip", kMissing}, {L"web_ip", kMissing}, {L"servertype", L"1"}}, {PasswordCall(password)}},
      {"the password tool fails", kStored, "yiic.php twostepauth * => exit 233\n",
       {kNewDatabase, {Page::kPassword, L"abc12345"}, {Page::kConfirmation, L"abc12345"}}, 1, msg::kPasswordFailed,
       kNothingWritten, {PasswordCall(password)}},
      {"a password against the rule", kStored, "", {{Page::kPassword, L"abcdefgh"}, {Page::kConfirmation, L"abcdefgh"}},
       2, L"", kNothingWritten, {}},
      {"a confirmation that differs", kStored, "",
       {{Page::kPassword, L"abc12345"}, {Page::kConfirmation, L"abc12346"}}, 3, L"", kNothingWritten, {}},
      {"a queue text without a colon fails before any port test", kStored, "",
       {{Page::kQueue, L"127.0.0.1"}, {Page::kManagementPort, L"0"}}, 1, msg::kQueueFormatError, kNothingWritten,
       {}},
      {"a database port 0", kStored, "", {{Page::kDatabase, L"127.0.0.2:0"}}, 4, L"", kNothingWritten, {}},
      {"an HTTPS port 70000", kStored, "", {{Page::kHttpsPort, L"70000"}}, 1, msg::kHttpsPortInvalid,
       kNothingWritten, {}},
      {"a management port 0", kStored, "", {{Page::kManagementPort, L"0"}}, 1, msg::kMsg218, kNothingWritten, {}},
      {"a communication port 0", kStored, "", {{Page::kCommunicationPort, L"0"}}, 1, msg::kMsg217,
       kNothingWritten, {}},
      {"the cache does not answer", kStored, "deploy.exe assert-redis * => exit 1\n", {kNewDatabase}, 1,
       msg::kCacheInvalid, kNothingWritten, {kTestDatabase, kTestCache}},
      {"a report server that is no address", kStored, "", {kNewDatabase}, 1, msg::kReportServerInvalid,
       kNothingWritten, {kTestDatabase, kTestCache, kTestQueue},
       [] { control::reportServerAddress.Set(L"report"); }},
      {"a failed postgres-update puts the database keys back", kStored, "deploy.exe postgres-update * => exit 1\n",
       {kNewDatabase, {Page::kCache, L"127.0.0.1:6380"}}, 1, msg::kApplyFailed,
       {{L"postgres_ip", L"127.0.0.1"}, {L"postgres_port", L"5432"}, {L"dataportal_postgres_ip", L"127.0.0.2"},
        {L"redis_port", L"6380"}, {L"enable", kMissing}},
       {kTestDatabase, {"deploy.exe", {"assert-redis", "127.0.0.1:6380"}}, kTestQueue, kTestReportDatabase,
        kUnsetRedis, kConfigure, kUpdateDatabase}},
      {"nothing changed", kStored, "", {}, 5, L"", kNothingWritten, {}},
      {"the advanced settings flag alone is a change", kStored, "", {}, 0, L"",
       {{L"report_server_ip", L"10.1.2.3"}, {L"flag_web_with_log_report", L"1"}, {L"report_postgres_port", L"5371"}},
       {kTestStoredDatabase, kTestCache, kTestQueue, {"deploy.exe", {"assert-postgres", "127.0.0.1:5371"}},
        kUnsetRedis, kConfigure, kRestart},
       [] {
         // Runs before the row as the advanced dialog's Save would. The row expects these values
         // in the store and a test of the report database at port 5371.
         control::reportServerAddress.Set(L"10.1.2.3");
         control::reportDatabaseAddress.Set(L"127.0.0.1:5371");
         control::advancedChanged.Set(1);
       }},
  };
  // Every row runs against the same kStored store, under the management role.
  RunRows(zel::kManagementRole, rows);
  // The last row's flag was lowered by its own apply.
  EXPECT_EQ(control::advancedChanged.Get(), 0) << "an apply past the change test lowers the flag";
}

// Port use is tested only on a changed HTTPS port, so a stored port that is busy does not block an
// apply.
TEST_F(ControlPageTest, AnHttpsPortHeldByAnotherProgramCountsOnlyWhenChanged) {
  const HeldPort held;
  const std::string stored = "servertype=1\nhttps_con_port=" + held.Text() +
                             "\nweb_port=18080\ncommunication_port=18081\n";
  // The held port is the stored value, so only the database change is tested and applied.
  RunRow(zel::kManagementRole, {"unchanged: accepted", stored, "", {kNewDatabase}, 0, L"",
                                {{L"postgres_ip", L"127.0.0.2"}}, {kTestDatabase, kTestCache, kTestQueue,
                                kTestReportDatabase, kUnsetRedis, kConfigure, kUpdateDatabase, kRestart}});
  // Entering the busy port refuses the apply before any tool runs.
  RunRow(zel::kManagementRole,
         {"changed to it: refused", kStored, "", {{Page::kHttpsPort, zel::Utf8ToWide(held.Text())}}, 1,
          msg::kHttpsPortInvalid, kNothingWritten, {}});
}

// The shared values set by the certificate dialog make every apply copy the files over nginx/conf.
// The old certificate is kept as a .entbak backup, and a failed copy stops the apply before
// configure.
TEST_F(ControlPageTest, TheChosenCertificateIsCopiedWithBackupsByEveryApply) {
  const auto conf = Root() / "nginx/conf";
  std::filesystem::create_directories(conf);
  std::ofstream(conf / "cert.crt") << "old certificate";
  const auto chosen = Root() / "chosen";
  std::filesystem::create_directories(chosen);
  std::ofstream(chosen / "new.crt") << "new certificate";
  std::ofstream(chosen / "new.key") << "new key";
  // The source key is readable by others; the copy must not be.
  std::filesystem::permissions(chosen / "new.key", std::filesystem::perms(0644));
  // Sets the shared values as an OK with both files chosen would.
  const auto choose = [&] {
    control::newCertificateFile.Set(zel::Utf8ToWide((chosen / "new.crt").string()));
    control::newKeyFile.Set(zel::Utf8ToWide((chosen / "new.key").string()));
    control::certificateReplaced.Set(1);
  };
  // No database change, so there is no postgres-update. The flag alone makes the page write and
  // restart.
  RunRow(zel::kManagementRole, {"the flag alone is a change", kStored, "", {}, 0, L"", {{L"web_ip", L"127.0.0.1"}},
                                {kTestStoredDatabase, kTestCache, kTestQueue, kTestReportDatabase, kUnsetRedis,
                                 kConfigure, kRestart},
                                choose});
  const auto read = [](const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(read(conf / "cert.crt"), "new certificate");
  // The old certificate is kept beside the new one with the .entbak suffix.
  EXPECT_EQ(read(conf / "cert.crt.entbak"), "old certificate");
  EXPECT_EQ(read(conf / "cert.key"), "new key");
  struct stat st {};
  ASSERT_EQ(stat((conf / "cert.key").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0077, 0u) << "a private key is never readable by others";
  // The apply does not lower the certificate flag.
  EXPECT_EQ(control::certificateReplaced.Get(), 1) << "the flag stays set: every later apply copies again";

  // The key source is gone, so the copy fails after unset-redis and before configure. The message
  // ends with the missing file's path.
  std::filesystem::remove(chosen / "new.key");
  RunRow(zel::kManagementRole,
         {"a copy that fails is no success", kStored, "", {kNewDatabase}, 1,
          msg::kCertificateCopyFailed + zel::Utf8ToWide((chosen / "new.key").string()),
          {{L"report_server_ip", L"127.0.0.1"}, {L"postgres_ip", L"127.0.0.1"}, {L"enable", kMissing}},
          {kTestDatabase, kTestCache, kTestQueue, kTestReportDatabase, kUnsetRedis}, choose});
  // The key written by the first apply is still in place.
  EXPECT_EQ(read(conf / "cert.key"), "new key") << "a failed copy keeps the key it would replace";
  EXPECT_EQ(control::certificateReplaced.Get(), 1);
}

}  // namespace
}  // namespace zeltest
