// What each operation hands the suite's tools, read back from the simulator's call log, and the
// run-log line it writes. The installation path holds a blank, so every case also shows that a
// tool path with blanks reaches the interpreter as one argument.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Sandbox.h"
#include "app/InstallPaths.h"
#include "deploy/DeployOperations.h"
#include "platform/Strings.h"

namespace {

using zel::test::ToolCall;
using Ops = CDeployOperations;

// Expected text of the --out= argument: the install paths' QR code path as UTF-8.
std::string QrPath() { return zel::WideToUtf8(CInstallPaths::Instance().QrCodePath()); }

// One row per operation: how to call it, the int result expected, the single tool call the
// simulator must record and the single run-log line.
struct CommandCase {
  const char* name;
  std::function<int(Ops&)> run;  // the operation's result as an int
  int result;
  ToolCall call;
  std::string logLine;
};

class CommandLineTest : public zel::test::SandboxTest {};

TEST_F(CommandLineTest, EachOperationRunsItsToolWithItsArgumentsAndLogsIt) {
  // The sandbox path must hold a blank, or the cases would not show that tool paths with blanks
  // reach the interpreter as one argument.
  ASSERT_NE(box().Dir().string().find(' '), std::string::npos);
  // In the log, argument text holding a blank or a quote is shown in double quotes with inner
  // quotes backslash-escaped, while the tool receives the raw text. SetConsoleAddress passes its
  // second argument after -r and its first after -c.
  const std::vector<CommandCase> cases = {
      {"cache", [](Ops& o) { return o.DetectCacheServer(L"10.1.2.3:6379"); }, 1,
       {"deploy.exe", {"assert-redis", "10.1.2.3:6379"}},
       "detect Cache Server: cmd =  assert-redis 10.1.2.3:6379, result = 0"},
      {"sql", [](Ops& o) { return o.DetectSqlServer(L"10.1.2.3:5432"); }, 1,
       {"deploy.exe", {"assert-postgres", "10.1.2.3:5432"}},
       "detect Sql Server: cmd =  assert-postgres 10.1.2.3:5432, result = 0"},
      {"queue", [](Ops& o) { return o.DetectQueueServer(L"10.1.2.3:11300"); }, 1,
       {"deploy.exe", {"assert-bstlk", "10.1.2.3:11300"}},
       "detect Queue Server: cmd =  assert-bstlk 10.1.2.3:11300, result = 0"},
      {"control, bare host", [](Ops& o) { return o.DetectControlServer(L"10.1.2.3"); }, 1,
       {"deploy.exe", {"assert-web", "10.1.2.3"}},
       "detect control Server: cmd =  assert-web 10.1.2.3, result = 0"},
      {"super", [](Ops& o) { return o.DetectSuperServer(L"10.1.2.3:3952"); }, 1,
       {"deploy.exe", {"assert-log_cache", "10.1.2.3:3952"}},
       "detect Super Server: cmd =  assert-log_cache 10.1.2.3:3952, result = 0"},
      {"report sql", [](Ops& o) { return o.DetectReportSqlServer(L"10.1.2.4:5370"); }, 1,
       {"deploy.exe", {"assert-postgres", "10.1.2.4:5370"}},
       "detect Report Sql Server: cmd =  assert-postgres 10.1.2.4:5370, result = 0"},
      {"console: -r second, -c first", [](Ops& o) { return o.SetConsoleAddress(L"10.1.2.3:80", L"10.9.9.9"); }, 1,
       {"set_console_addr.exe", {"-r", "10.9.9.9", "-c", "10.1.2.3:80"}},
       "detect console Server: cmd =  -r 10.9.9.9 -c 10.1.2.3:80, result = 0"},
      {"unset redis", [](Ops& o) { return o.UnsetLogServerRedis(); }, 0,
       {"deploy.exe", {"log-server-unset-redis"}},
       "call deploy set redis: cmd =  log-server-unset-redis, result = 0"},
      // Typed texts with blanks or quotes stay one argument each.
      {"blank in a port", [](Ops& o) { return o.DetectSqlServer(L"10.1.2.3:54 32"); }, 1,
       {"deploy.exe", {"assert-postgres", "10.1.2.3:54 32"}},
       "detect Sql Server: cmd =  assert-postgres \"10.1.2.3:54 32\", result = 0"},
      {"leading blank and a quote", [](Ops& o) { return o.DetectCacheServer(L" 10.1.2.3:6379\"x"); }, 1,
       {"deploy.exe", {"assert-redis", " 10.1.2.3:6379\"x"}},
       "detect Cache Server: cmd =  assert-redis \" 10.1.2.3:6379\\\"x\", result = 0"},
      {"console texts with blanks", [](Ops& o) { return o.SetConsoleAddress(L"10.1.2.3:80 -x", L"a b"); }, 1,
       {"set_console_addr.exe", {"-r", "a b", "-c", "10.1.2.3:80 -x"}},
       "detect console Server: cmd =  -r \"a b\" -c \"10.1.2.3:80 -x\", result = 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box().Reset();
    // Detect operations report success as 1, while UnsetLogServerRedis returns the tool's exit
    // code 0, so results are compared as ints.
    EXPECT_EQ(c.run(Ops::Instance()), c.result);
    // Each operation starts exactly one tool.
    EXPECT_EQ(box().Calls(), std::vector<ToolCall>{c.call});
    EXPECT_EQ(box().RunLogMessages(), std::vector<std::string>{c.logLine});
  }
}

TEST_F(CommandLineTest, PasswordReachesTheScriptAsOneTokenAndIsNeverLogged) {
  struct Case { const wchar_t* password; const char* token; };
  // Passwords with blanks, quotes, a trailing backslash, a tab or non-ASCII text arrive unchanged
  // inside a single --pwd= argument.
  const Case cases[] = {
      {L"abc12345", "--pwd=abc12345"},
      {L"pa ss\"word 1\\", "--pwd=pa ss\"word 1\\"},
      {L"\t密码 abc1", "--pwd=\t密码 abc1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.token);
    box().Reset();
    // With no scenario set, the script's exit code 111 is returned as is.
    EXPECT_EQ(Ops::Instance().SetSuperAdminPassword(c.password), 111);
    const ToolCall expected{"yiic.php",
                            {"twostepauth", "singleton=true", "--user=admin", c.token, "--encrypt_type=0",
                             "--out=" + QrPath()}};
    EXPECT_EQ(box().Calls(), std::vector<ToolCall>{expected});
    // The log line carries only the result, never the password or the arguments.
    EXPECT_EQ(box().RunLogMessages(), std::vector<std::string>{"call yiic.php to set super-pwd, result=111"});
  }
}

TEST_F(CommandLineTest, EmptyPasswordStartsNothingAndLogsNothing) {
  // An empty password returns 1 without starting the script or writing a log line.
  EXPECT_EQ(Ops::Instance().SetSuperAdminPassword(L""), 1);
  EXPECT_TRUE(box().Calls().empty());
  EXPECT_TRUE(box().RunLogMessages().empty());
}

TEST_F(CommandLineTest, ExitCodesComeBackAsTheToolGaveThem) {
  // Two scenario lines, one per tool, separated by a newline.
  box().SetScenario("yiic.php twostepauth * => exit 233\ndeploy.exe assert-redis* => exit 1");
  EXPECT_EQ(Ops::Instance().SetSuperAdminPassword(L"abc12345"), 233);
  // A non-zero exit from the detect tool gives false, while its log line still shows the raw code
  // 1.
  EXPECT_FALSE(Ops::Instance().DetectCacheServer(L"10.1.2.3:6379"));
  EXPECT_EQ(box().RunLogMessages(),
            (std::vector<std::string>{"call yiic.php to set super-pwd, result=233",
                                      "detect Cache Server: cmd =  assert-redis 10.1.2.3:6379, result = 1"}));
}

TEST_F(CommandLineTest, MissingToolGivesMinusOneAndStartsNothing) {
  const std::wstring missing = box().WidePath(box().Bin() / "no such tool.exe");
  // A tool path that does not exist gives -1, and no call is recorded.
  EXPECT_EQ(Ops::Instance().RunSuiteTool(missing, L" x", 0, FALSE), -1);
  EXPECT_TRUE(box().Calls().empty());
}

}  // namespace
