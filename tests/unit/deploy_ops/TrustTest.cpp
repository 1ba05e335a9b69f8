// A tool or interpreter that someone else could have changed is never started.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "Sandbox.h"
#include "deploy/DeployOperations.h"

namespace fs = std::filesystem;

namespace {

using Ops = CDeployOperations;

// Loosens a file by adding group write and records it, so Restore can take that permission away
// again before the next row or test.
class TrustTest : public zel::test::SandboxTest {
 protected:
  // Restore runs before the base TearDown, so a failed assertion mid-row still leaves the staged
  // permissions as they were.
  void TearDown() override {
    Restore();
    SandboxTest::TearDown();
  }
  void Restore() {
    for (const auto& file : loosened_) fs::permissions(file, fs::perms::group_write, fs::perm_options::remove);
    loosened_.clear();
  }
  void LetGroupWrite(const fs::path& file) {
    fs::permissions(file, fs::perms::group_write, fs::perm_options::add);
    loosened_.push_back(file);
  }
  std::vector<fs::path> loosened_;
};

// Each row makes one file group-writable and runs one operation. The operation must give -1, no
// call may reach the simulator, and the run log must hold the loosened path followed by a fixed
// message, then the caller's own line. Both interpreter rows loosen php.exe, which refuses a
// verified tool's command and the password script alike. The first row maps its bool to 0 or -1 so
// every row returns an int.
TEST_F(TrustTest, GroupWritableFileIsNotStarted) {
  struct Case {
    const char* name;
    fs::path loosened;
    std::function<int()> run;
    int result;
    std::string callerLog;
  };
  const std::vector<Case> cases = {
      {"verified tool", box().Bin() / "deploy.exe",
       [] { return Ops::Instance().DetectCacheServer(L"10.1.2.3:6379") ? 0 : -1; }, -1,
       "detect Cache Server: cmd =  assert-redis 10.1.2.3:6379, result = -1"},
      {"interpreter, verified tool", box().Dir() / "php" / "php.exe",
       [] { return Ops::Instance().UnsetLogServerRedis(); }, -1,
       "call deploy set redis: cmd =  log-server-unset-redis, result = -1"},
      {"interpreter, unverified script", box().Dir() / "php" / "php.exe",
       [] { return Ops::Instance().SetSuperAdminPassword(L"abc12345"); }, -1,
       "call yiic.php to set super-pwd, result=-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box().Reset();
    LetGroupWrite(c.loosened);
    EXPECT_EQ(c.run(), c.result);
    EXPECT_TRUE(box().Calls().empty());
    EXPECT_EQ(box().RunLogMessages(),
              (std::vector<std::string>{c.loosened.string() + "签名验证失败！", c.callerLog}));
    // Restoring per row keeps only one file loosened at a time.
    Restore();
  }
}

// Loosening yiic.php itself does not stop the run: the call reaches the simulator's default
// twostepauth rule, returns 111 and leaves no verification line in the log.
TEST_F(TrustTest, PasswordScriptItselfIsNotVerified) {
  LetGroupWrite(box().Dir() / "www" / "yiic.php");
  EXPECT_EQ(Ops::Instance().SetSuperAdminPassword(L"abc12345"), 111);
  EXPECT_EQ(box().RunLogMessages(), std::vector<std::string>{"call yiic.php to set super-pwd, result=111"});
}

}  // namespace
