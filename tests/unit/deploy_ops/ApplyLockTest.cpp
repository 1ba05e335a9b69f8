// One apply at a time: within this process, against another process, and free again once the
// holder lets go or dies.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "deploy/DeployOperations.h"
#include "platform/NamedMutex.h"
#include "platform/Strings.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Ops = CDeployOperations;

constexpr char kLockDirVariable[] = "ZEL_TEST_APPLY_LOCK_DIR";
constexpr char kReadyVariable[] = "ZEL_TEST_APPLY_LOCK_READY";

class ApplyLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zel-applylock-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    zel::SetNamedMutexDirectoryForTests(zel::Utf8ToWide((dir_ / "locks").string()));
  }
  void TearDown() override {
    Ops::Instance().ReleaseApplyMutex();
    zel::SetRestoreMainWindowHook(nullptr);
    zel::SetNamedMutexDirectoryForTests(L"");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(ApplyLockTest, SecondAskInOneProcessFindsItRunningAndRaisesTheWindow) {
  bool raised = false;
  zel::SetRestoreMainWindowHook([&raised] { raised = true; });
  EXPECT_FALSE(Ops::Instance().IsApplyRunning());
  EXPECT_FALSE(raised);
  EXPECT_TRUE(Ops::Instance().IsApplyRunning());
  EXPECT_TRUE(raised);
  // The refused ask did not take the holder's lock away.
  EXPECT_TRUE(Ops::Instance().IsApplyRunning());
  EXPECT_TRUE(Ops::Instance().ReleaseApplyMutex());
  EXPECT_FALSE(Ops::Instance().ReleaseApplyMutex());
  EXPECT_FALSE(Ops::Instance().IsApplyRunning());
}

// The wizard may be closed while an apply runs: the process then ends with the lock still held,
// and the lock's own bookkeeping must outlive every static destructor that lets go of it.
TEST_F(ApplyLockTest, ProcessThatEndsWhileHoldingItExitsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (Ops::Instance().IsApplyRunning()) std::_Exit(3);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Run by the next test in a child process: takes the apply lock, says so, and waits to be killed.
TEST(ApplyLockHelper, DISABLED_HoldApplyLock) {
  const char* lockDir = std::getenv(kLockDirVariable);
  const char* ready = std::getenv(kReadyVariable);
  ASSERT_TRUE(lockDir && ready);
  zel::SetNamedMutexDirectoryForTests(zel::Utf8ToWide(lockDir));
  ASSERT_FALSE(Ops::Instance().IsApplyRunning());
  std::ofstream(std::string(ready) + ".tmp") << "held";
  fs::rename(std::string(ready) + ".tmp", ready);
  std::this_thread::sleep_for(std::chrono::seconds(60));  // bounded: the parent kills us long before
}

TEST_F(ApplyLockTest, AnotherProcessHoldsItUntilKilled) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string ready = (dir_ / "ready").string();
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.push_back(std::string(kLockDirVariable) + "=" + (dir_ / "locks").string());
  env.push_back(std::string(kReadyVariable) + "=" + ready);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string filter = "--gtest_filter=ApplyLockHelper.DISABLED_HoldApplyLock";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {const_cast<char*>(self.c_str()), filter.data(), disabled.data(), nullptr};
  pid_t child = -1;
  ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(ready) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const bool childReady = fs::exists(ready);
  const bool runningElsewhere = childReady && Ops::Instance().IsApplyRunning();
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(childReady);
  EXPECT_TRUE(runningElsewhere);
  // The kernel dropped the dead holder's lock.
  EXPECT_FALSE(Ops::Instance().IsApplyRunning());
}

}  // namespace
