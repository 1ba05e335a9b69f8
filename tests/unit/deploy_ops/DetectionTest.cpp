// Detections decide some answers without asking the suite: an empty address (nothing to test)
// and a malformed host (never handed to a tool). Neither starts a tool nor writes a log line.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Sandbox.h"
#include "deploy/DeployOperations.h"

namespace {

using Ops = CDeployOperations;
using Detect = bool (Ops::*)(const std::wstring&);

// Each test runs on the shared sandbox, which SandboxTest::SetUp resets, so the call log and the
// run log start empty.
class DetectionTest : public zel::test::SandboxTest {};

TEST_F(DetectionTest, EmptyAndMalformedAddressesRunNothing) {
  // detect is a pointer to a member of CDeployOperations, so one table can mix the different
  // detections.
  struct Case { const char* name; Detect detect; const wchar_t* address; bool result; };
  const Case cases[] = {
      {"cache empty", &Ops::DetectCacheServer, L"", true},
      {"sql empty", &Ops::DetectSqlServer, L"", true},
      {"queue empty", &Ops::DetectQueueServer, L"", true},
      {"control empty", &Ops::DetectControlServer, L"", true},
      {"super empty", &Ops::DetectSuperServer, L"", true},
      {"report sql empty fails", &Ops::DetectReportSqlServer, L"", false},
      {"last octet 300", &Ops::DetectSqlServer, L"10.1.2.300:5432", false},
      {"three pieces", &Ops::DetectCacheServer, L"10.1.2:6379", false},
      {"255", &Ops::DetectQueueServer, L"10.1.2.255:11300", false},
      {"letters", &Ops::DetectControlServer, L"server.local:80", false},
      {"port only", &Ops::DetectSuperServer, L":3952", false},
      {"report sql malformed", &Ops::DetectReportSqlServer, L"0.1.2.3:5370", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so each row resets the sandbox; otherwise calls or log lines
    // left by an earlier row would fail the checks of a later one.
    box().Reset();
    EXPECT_EQ((Ops::Instance().*c.detect)(c.address), c.result);
    EXPECT_TRUE(box().Calls().empty());
    EXPECT_TRUE(box().RunLogMessages().empty());
  }
}

// With either text empty, or both, SetConsoleAddress reports success without starting
// set_console_addr.exe.
TEST_F(DetectionTest, ConsoleAddressWithAnEmptyTextRunsNothing) {
  struct Case { const wchar_t* first; const wchar_t* second; };
  const Case cases[] = {{L"", L"10.9.9.9"}, {L"10.1.2.3:80", L""}, {L"", L""}};
  for (const auto& c : cases) {
    box().Reset();
    EXPECT_TRUE(Ops::Instance().SetConsoleAddress(c.first, c.second));
    EXPECT_TRUE(box().Calls().empty());
  }
}

// The two rules come ahead of the sandbox's default "exit 0". The assert-postgres call exits 1 and
// set_console_addr.exe exits 4, while the redis check falls through to 0 and succeeds. The run log
// records each command tail and exit status in call order. The console's second text follows -r
// and its first follows -c.
TEST_F(DetectionTest, ServiceThatDoesNotAnswerFails) {
  box().SetScenario("deploy.exe assert-postgres* => exit 1\nset_console_addr.exe * => exit 4");
  EXPECT_FALSE(Ops::Instance().DetectReportSqlServer(L"10.1.2.4:5370"));
  EXPECT_FALSE(Ops::Instance().SetConsoleAddress(L"10.1.2.3:80", L"10.9.9.9"));
  EXPECT_TRUE(Ops::Instance().DetectCacheServer(L"10.1.2.3:6379"));
  EXPECT_EQ(box().RunLogMessages(),
            (std::vector<std::string>{
                "detect Report Sql Server: cmd =  assert-postgres 10.1.2.4:5370, result = 1",
                "detect console Server: cmd =  -r 10.9.9.9 -c 10.1.2.3:80, result = 4",
                "detect Cache Server: cmd =  assert-redis 10.1.2.3:6379, result = 0"}));
}

}  // namespace
