// Replacing a file with a backup: the old file survives every failure, and no partial copy is
// ever left in its place.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "deploy/DeployOperations.h"
#include "platform/Strings.h"

namespace fs = std::filesystem;

namespace {

using Ops = CDeployOperations;

constexpr rlim_t kWriteLimit = 20000;  // more than one 16 KB chunk, less than the source

// Reads a whole file as bytes; a missing file reads as empty.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

class CopyFileWithBackupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zel-copy-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    source_ = dir_ / "new.pem";
    target_ = dir_ / "conf" / "server.pem";
    // The 64 KB source is larger than kWriteLimit, so a size-capped child fails partway through.
    Write(source_, std::string(65536, 'n'));
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  // Uses whatever source_ and target_ the test has set by the time of the call.
  bool Copy() { return Ops::Instance().CopyFileWithBackup(W(source_), W(target_)); }
  static std::wstring W(const fs::path& p) { return zel::Utf8ToWide(p.string()); }
  // The backup lies beside the target with .entbak appended to the full file name.
  fs::path Backup() const { return target_.string() + ".entbak"; }
  void MakeOldTarget() {
    fs::create_directories(target_.parent_path());
    Write(target_, "old key");
    // Owner read and write only, so a test can see whether the replacement keeps the old file's
    // mode.
    fs::permissions(target_, fs::perms::owner_read | fs::perms::owner_write);
  }
  // Runs the copy in a child whose writes stop at kWriteLimit bytes: the copy fails halfway.
  bool CopyFailingHalfway() {
    // The fork confines the size limit and the ignored signal to the child, which reports the
    // copy's result by exit code.
    const pid_t child = ::fork();
    if (child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{kWriteLimit, kWriteLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::_exit(Copy() ? 0 : 1);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    // True only when the child's copy returned true.
    return WEXITSTATUS(status) == 0;
  }
  fs::path dir_, source_, target_;
};

TEST_F(CopyFileWithBackupTest, ReplacesTheTargetAndKeepsTheOldOneWithItsPermissions) {
  MakeOldTarget();
  // A backup left from an earlier run must give way to this run's old target.
  Write(Backup(), "stale backup");
  ASSERT_TRUE(Copy());
  EXPECT_EQ(Read(target_), Read(source_));
  EXPECT_EQ(Read(Backup()), "old key");
  // The new content keeps the old file's 0600 mode.
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(CopyFileWithBackupTest, CreatesMissingDirectoriesForANewTarget) {
  target_ = dir_ / "a" / "b" / "c" / "key";
  ASSERT_TRUE(Copy());
  EXPECT_EQ(Read(target_), Read(source_));
  // With no old target there is nothing to back up.
  EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(CopyFileWithBackupTest, FailingHalfwayOntoAnExistingTargetPutsItBack) {
  MakeOldTarget();
  EXPECT_FALSE(CopyFailingHalfway());
  EXPECT_EQ(Read(target_), "old key");
  // After the old file is put back, no backup remains.
  EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(CopyFileWithBackupTest, FailingHalfwayOntoNoTargetLeavesNone) {
  EXPECT_FALSE(CopyFailingHalfway());
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_FALSE(fs::exists(Backup()));
}

TEST_F(CopyFileWithBackupTest, UnreadableSourceChangesNothing) {
  struct Case { const char* name; bool oldTarget; bool staleBackup; };
  const Case cases[] = {
      {"existing target", true, false},
      {"no target", false, false},
      {"no target, stale backup", false, true},
  };
  // A missing source makes every case fail before anything is touched.
  source_ = dir_ / "missing.pem";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with no target directory and builds only what it needs.
    fs::remove_all(target_.parent_path());
    if (c.oldTarget) MakeOldTarget();
    fs::create_directories(target_.parent_path());
    if (c.staleBackup) Write(Backup(), "stale backup");
    EXPECT_FALSE(Copy());
    EXPECT_EQ(fs::exists(target_), c.oldTarget);
    if (c.oldTarget) {
      EXPECT_EQ(Read(target_), "old key");
    }
    // A backup from an earlier run is not taken for this run's.
    EXPECT_EQ(fs::exists(Backup()), c.staleBackup);
  }
}

TEST_F(CopyFileWithBackupTest, DirectoryInPlaceOfTheTargetIsLeftAlone) {
  // A directory, with content inside, sits where the target file should be.
  fs::create_directories(target_ / "inside");
  EXPECT_FALSE(Copy());
  EXPECT_TRUE(fs::is_directory(target_ / "inside"));
  // The directory is neither replaced nor moved to the backup name.
  EXPECT_FALSE(fs::exists(Backup()));
}

}  // namespace
