// The apply sequence of each role, its failures, and the database keys put back after a failed
// database update.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Sandbox.h"
#include "config/ConfigKeys.h"
#include "config/ConfigStore.h"
#include "deploy/DeployOperations.h"

namespace {

using zel::test::ToolCall;
using Ops = CDeployOperations;

// Every successful role sequence ends with this restart call.
const ToolCall kRestart{"deploy.exe", {"restart-services"}};
// The doubled blank after "cmd =" is part of the expected line and must match exactly.
const std::string kRestartLog = "call deploy restart service: cmd =  restart-services, result = 0";

// The configure.exe call for a role's enable word, matching the role table's --set= argument.
ToolCall Configure(const char* role) { return {"configure.exe", {std::string("--set=") + role}}; }
// result defaults to 0, the exit code of a successful step here.
std::string ConfigureLog(const char* role, int result = 0) {
  return std::string("call configure enable setting: cmd =  --set=") + role + ", result = " + std::to_string(result);
}

// box() records each tool call and run-log line, and a scenario can make given calls exit
// non-zero.
class ApplyPipelineTest : public zel::test::SandboxTest {};

TEST_F(ApplyPipelineTest, EachRoleRunsItsToolsInOrder) {
  const ToolCall update{"deploy.exe", {"postgres-update", "10.0.0.7:5433"}};
  const std::string updateLog = "call deploy update sql: cmd =  postgres-update 10.0.0.7:5433, result = 0";
  const ToolCall setRedis{"deploy.exe", {"log-server-set-redis"}};
  const std::string setRedisLog = "call deploy set redis: cmd =  log-server-set-redis, result = 0";
  struct Case {
    int role;
    int databaseChanged;
    std::vector<ToolCall> calls;
    std::vector<std::string> log;
  };
  // Each case gives the apply index (0 to 5) and the database-changed flag. Only role 0 with the
  // flag set runs postgres-update; role 1 ignores the flag; role 5 sets the log server's redis
  // before the restart.
  const std::vector<Case> cases = {
      {0, 0, {Configure("web"), kRestart}, {ConfigureLog("web"), kRestartLog}},
      {0, 1, {Configure("web"), update, kRestart}, {ConfigureLog("web"), updateLog, kRestartLog}},
      {1, 1, {Configure("app"), kRestart}, {ConfigureLog("app"), kRestartLog}},
      {2, 0, {Configure("download"), kRestart}, {ConfigureLog("download"), kRestartLog}},
      {3, 0, {Configure("logcache"), kRestart}, {ConfigureLog("logcache"), kRestartLog}},
      {4, 0, {Configure("report"), kRestart}, {ConfigureLog("report"), kRestartLog}},
      {5, 0, {Configure("log"), setRedis, kRestart}, {ConfigureLog("log"), setRedisLog, kRestartLog}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("role " + std::to_string(c.role) + " databaseChanged " + std::to_string(c.databaseChanged));
    box().Reset();
    // Neither the 1 nor the redis address appears in any expected call, while the new database
    // address reaches postgres-update whole.
    EXPECT_TRUE(Ops::Instance().ApplyRoleSettings(c.role, 1, L"10.0.0.8:6379", L"10.0.0.7:5433",
                                                  c.databaseChanged, L"10.0.0.5:5432"));
    EXPECT_EQ(box().Calls(), c.calls);
    EXPECT_EQ(box().RunLogMessages(), c.log);
  }
}

TEST_F(ApplyPipelineTest, UnknownRoleRunsNothing) {
  // Apply indexes outside 0 to 5 return false before any tool runs.
  for (const int role : {-1, 6}) {
    EXPECT_FALSE(Ops::Instance().ApplyRoleSettings(role, 0, L"", L"", 0, L""));
    EXPECT_TRUE(box().Calls().empty());
  }
}

TEST_F(ApplyPipelineTest, FailedStepEndsTheSequence) {
  struct Case {
    const char* scenario;
    int role;
    std::vector<ToolCall> calls;
    std::string lastLog;
  };
  // Each scenario makes one step exit non-zero, and the expected calls stop at that step, so
  // nothing runs after a failed step.
  const std::vector<Case> cases = {
      {"configure.exe * => exit 3", 1, {Configure("app")}, ConfigureLog("app", 3)},
      {"deploy.exe log-server-set-redis => exit 2", 5,
       {Configure("log"), {"deploy.exe", {"log-server-set-redis"}}},
       "call deploy set redis: cmd =  log-server-set-redis, result = 2"},
      {"deploy.exe restart-services => exit 1", 3, {Configure("logcache"), kRestart},
       "call deploy restart service: cmd =  restart-services, result = 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    box().Reset();
    box().SetScenario(c.scenario);
    EXPECT_FALSE(Ops::Instance().ApplyRoleSettings(c.role, 0, L"", L"", 0, L""));
    EXPECT_EQ(box().Calls(), c.calls);
    ASSERT_FALSE(box().RunLogMessages().empty());
    // The failing step's own log line, with its exit code, is the last one written.
    EXPECT_EQ(box().RunLogMessages().back(), c.lastLog);
  }
}

TEST_F(ApplyPipelineTest, FailedDatabaseUpdatePutsTheOldDatabaseBack) {
  struct Case { const wchar_t* oldDatabase; const wchar_t* host; const wchar_t* port; const char* log; };
  const Case cases[] = {
      {L"10.0.0.9:5433", L"10.0.0.9", L"5433", "call deploy update sql failed: revert sql info 10.0.0.9:5433"},
      {L"10.0.0.9", L"10.0.0.9", L"80", "call deploy update sql failed: revert sql info 10.0.0.9"},
      {L"", L"", L"", "call deploy update sql failed: revert sql info "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.log);
    box().Reset();
    box().SetScenario("deploy.exe postgres-update* => exit 1");
    EXPECT_FALSE(Ops::Instance().ApplyRoleSettings(0, 0, L"", L"10.0.0.7:5433", 1, c.oldDatabase));
    // The "?" fallback would show if the key were never written; an empty result means it was
    // written as empty.
    EXPECT_EQ(zel::ReadConfigString(zel::keys::kPostgresIp, L"?"), c.host);
    EXPECT_EQ(zel::ReadConfigString(zel::keys::kPostgresPort, L"?"), c.port);
    // No restart follows the failed update.
    EXPECT_EQ(box().Calls(),
              (std::vector<ToolCall>{Configure("web"), {"deploy.exe", {"postgres-update", "10.0.0.7:5433"}}}));
    EXPECT_EQ(box().RunLogMessages(),
              (std::vector<std::string>{ConfigureLog("web"),
                                        "call deploy update sql: cmd =  postgres-update 10.0.0.7:5433, result = 1",
                                        c.log}));
  }
}

TEST_F(ApplyPipelineTest, NewDatabaseWithBlanksIsOneArgument) {
  // An address with a blank still reaches postgres-update as one argument.
  EXPECT_TRUE(Ops::Instance().ApplyRoleSettings(0, 0, L"", L"10.0.0.7:54 33", 1, L"10.0.0.5:5432"));
  EXPECT_EQ(box().Calls(), (std::vector<ToolCall>{Configure("web"),
                                                  {"deploy.exe", {"postgres-update", "10.0.0.7:54 33"}},
                                                  kRestart}));
}

}  // namespace
