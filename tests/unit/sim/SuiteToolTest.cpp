/*
 * Exercises the simulated tool suite inside a Sandbox. Scenario rules of the form "tool args =>
 * action" choose each call's exit code, and every call appends one JSON line to the call log. Most
 * calls go through Sandbox::Call, which starts php.exe with the tool as the wizard does. Others
 * start the tool through Child or RunProcess to test environment lookup, concurrency and delays.
 * Stable blanks the two fields that change from run to run, so whole log lines can be compared as
 * strings.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "unit/sim/SimHarness.h"

using namespace simtest;

namespace {

// The call log line with its time and process id blanked out.
std::string Stable(const std::string& line) {
  // Matches a UTC time with three-digit milliseconds and a trailing Z; the whole field becomes
  // "time":T.
  static const std::regex time(R"re("time":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z")re");
  // The pid must be the last field, right before the closing brace at the end of the line, and
  // must not start with 0; it becomes "pid":P}.
  static const std::regex pid(R"re("pid":[1-9]\d*\}$)re");
  return std::regex_replace(std::regex_replace(line, time, "\"time\":T"), pid, "\"pid\":P}");
}

}  // namespace

TEST(SimSuiteTool, AnswersFromTheScenarioThroughTheLauncher) {
  Sandbox sandbox;
  // A bare * stands for one whole argument, and 10.* stands for any argument starting with "10.".
  // A call that matches no rule exits 0, as the --set=app and port 5432 cases show. The yiic
  // rule's single trailing * matches the two arguments left after twostepauth.
  WriteFile(sandbox.scenario,
            "configure.exe --set=web => exit 3\n"
            "deploy.exe postgres-update 127.0.0.1:5433 => exit 7\n"
            "set_console_addr.exe -r * -c 10.* => exit 1\n"
            "yiic.php twostepauth * => exit 233\n");
  struct Case { const char* tool; std::vector<std::string> args; int exitCode; };
  const Case cases[] = {
      {"configure.exe", {"--set=web"}, 3},
      {"configure.exe", {"--set=app"}, 0},
      {"deploy.exe", {"postgres-update", "127.0.0.1:5433"}, 7},
      {"deploy.exe", {"postgres-update", "127.0.0.1:5432"}, 0},
      {"deploy.exe", {"restart-services"}, 0},
      {"set_console_addr.exe", {"-r", "1.2.3.4", "-c", "10.0.0.1"}, 1},
      {"set_console_addr.exe", {"-r", "1.2.3.4", "-c", "11.0.0.1"}, 0},
      {"yiic.php", {"twostepauth", "--pwd=x", "--out=\"/nowhere/QRcode.png\""}, 233},
  };
  for (const auto& c : cases) EXPECT_EQ(sandbox.Call(c.tool, c.args), c.exitCode) << c.tool << " " << c.args[0];
}

TEST(SimSuiteTool, EveryCallAppendsOneJsonLine) {
  Sandbox sandbox;
  ASSERT_EQ(sandbox.Call("deploy.exe", {"assert-redis", "127.0.0.1:6379"}), 0);
  ASSERT_EQ(sandbox.Call("configure.exe", {}), 0);
  // The embedded quote and backslash must come out escaped inside argv, and the Chinese argument
  // must come out as plain UTF-8; the call with no arguments gives "argv":[].
  ASSERT_EQ(sandbox.Call("yiic.php", {"migrate", "--pwd=a\"b\\c", "配置"}), 0);
  const std::vector<std::string> expected = {
      R"({"time":T,"tool":"deploy.exe","argv":["assert-redis","127.0.0.1:6379"],"pid":P})",
      R"({"time":T,"tool":"configure.exe","argv":[],"pid":P})",
      R"({"time":T,"tool":"yiic.php","argv":["migrate","--pwd=a\"b\\c","配置"],"pid":P})",
  };
  std::vector<std::string> lines;
  for (const auto& line : ReadLines(sandbox.callLog)) lines.push_back(Stable(line));
  EXPECT_EQ(lines, expected);
}

TEST(SimSuiteTool, ConcurrentCallsNeverInterleaveTheirLines) {
  Sandbox sandbox;
  std::set<std::string> expected;
  std::vector<std::unique_ptr<Child>> children;
  // Sixteen children, 'a' to 'p', each with a 4000-byte argument, run at once. A set compares the
  // lines because their order is not fixed, and a torn or merged line would match no expected
  // entry.
  for (char c = 'a'; c <= 'p'; ++c) {
    const std::string arg(4000, c);
    expected.insert(R"({"time":T,"tool":"deploy.exe","argv":[")" + arg + R"("],"pid":P})");
    children.push_back(std::make_unique<Child>(
        std::vector<std::string>{sandbox.Tool("deploy.exe").string(), arg}, sandbox.SimEnv()));
  }
  for (auto& child : children) ASSERT_EQ(child->Wait(), 0);
  std::set<std::string> lines;
  for (const auto& line : ReadLines(sandbox.callLog)) lines.insert(Stable(line));
  EXPECT_EQ(lines, expected);
}

TEST(SimSuiteTool, DelayedCallIsLoggedAtOnceAndKeepsRunning) {
  Sandbox sandbox;
  // delay 600 far outlasts the test, so the log line can only appear if it is written before the
  // wait.
  WriteFile(sandbox.scenario, "deploy.exe restart-services => delay 600\n");
  Child child({sandbox.php.string(), sandbox.Tool("deploy.exe").string(), "restart-services"}, sandbox.SimEnv());
  ASSERT_TRUE(child.Started());
  // Eventually polls every 10 ms for up to 30 s.
  ASSERT_TRUE(Eventually([&] { return !ReadLines(sandbox.callLog).empty(); }));
  EXPECT_TRUE(child.Running());  // the child is killed when it goes
}

TEST(SimSuiteTool, ShortDelayStillAnswers) {
  Sandbox sandbox;
  // A fractional delay is accepted, and the exit code after it still applies.
  WriteFile(sandbox.scenario, "configure.exe * => exit 4 delay 0.2\n");
  EXPECT_EQ(sandbox.Call("configure.exe", {"--set=log"}), 4);
}

TEST(SimSuiteTool, FindsScenarioAndCallLogInsideItsInstallation) {
  Sandbox sandbox;
  // RunProcess without an env drops ZEL_SIM_*, so the tool has to find sim/scenario and
  // sim/calls.jsonl under its own installation; the second call is the log's second line.
  WriteFile(sandbox.root / "sim/scenario", "deploy.exe restart-services => exit 9\n");
  EXPECT_EQ(RunProcess({sandbox.php.string(), sandbox.Tool("deploy.exe").string(), "restart-services"}), 9);
  EXPECT_EQ(RunProcess({sandbox.php.string(), sandbox.Tool("yiic.php").string(), "migrate"}), 0);
  const auto lines = ReadLines(sandbox.root / "sim/calls.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[1].find(R"("tool":"yiic.php")"), std::string::npos);
}

TEST(SimSuiteTool, WithoutAnyScenarioEveryToolSucceeds) {
  Sandbox sandbox;
  for (const char* tool : {"deploy.exe", "configure.exe", "set_console_addr.exe"})
    EXPECT_EQ(RunProcess({sandbox.php.string(), sandbox.Tool(tool).string(), "anything"}), 0) << tool;
}

TEST(SimSuiteTool, OwnFailuresExitWith125) {
  Sandbox sandbox;
  // 125 marks the suite's own failures. The cases are an unknown word after exit, a named scenario
  // file that does not exist, the suite binary run under its own name, and probe on a command that
  // is no assert.
  WriteFile(sandbox.scenario, "deploy.exe restart-services => exit 0 soon\n");
  EXPECT_EQ(sandbox.Call("deploy.exe", {"restart-services"}), 125) << "a broken scenario must not pass";
  EXPECT_EQ(RunProcess({sandbox.Tool("deploy.exe").string()}, {{"ZEL_SIM_SCENARIO", (sandbox.root / "none").string()},
                                                         {"ZEL_SIM_CALL_LOG", sandbox.callLog.string()}}),
            125)
      << "a named scenario that is missing";
  EXPECT_EQ(RunProcess({ZEL_SIM_SUITE, "restart-services"}, sandbox.SimEnv()), 125) << "started under an unknown name";
  WriteFile(sandbox.scenario, "deploy.exe * => probe\n");
  EXPECT_EQ(sandbox.Call("deploy.exe", {"restart-services"}), 125) << "probe of a command that is no assert";
}

TEST(SimLauncher, RunsTheScriptAndPassesItsExitCode) {
  Sandbox sandbox;
  const fs::path script = sandbox.root / "www/exit5.sh";
  // "$1 $2" equals "a b c" only if "b c" arrives as a single argument, so exit 5 shows the
  // launcher keeps argument boundaries.
  WriteFile(script, "#!/bin/sh\n[ \"$1 $2\" = \"a b c\" ] && exit 5\nexit 6\n");
  fs::permissions(script, fs::perms::owner_all);
  EXPECT_EQ(RunProcess({sandbox.php.string(), script.string(), "a", "b c"}), 5);
  // A missing script and no script at all both end with exit 1.
  EXPECT_EQ(RunProcess({sandbox.php.string(), (sandbox.root / "www/missing.php").string()}), 1);
  EXPECT_EQ(RunProcess({sandbox.php.string()}), 1);
}
