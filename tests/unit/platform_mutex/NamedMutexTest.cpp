/*
 * Tests NamedMutex, the named lock shared between threads and processes, with its lock directory
 * redirected to a fresh temporary tree for each test. A second creation in one process reports the
 * name as existing and owns nothing. Names and scopes each get their own file inside the
 * directory, one thread of many wins, and another process sees the name held and then free. A
 * killed holder releases the name, and a spawned program does not inherit the lock. Lock
 * directories with unsafe modes, other owners or links are refused, as are links planted in place
 * of a lock file. SetUp points the library at root_/locks, which does not exist yet, and TearDown
 * clears that setting and removes the tree.
 */
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MutexChild.h"
#include "platform/NamedMutex.h"
#include "platform/Strings.h"

extern char** environ;

namespace {

using zel::MutexScope;
using zel::NamedMutex;

// A name with slashes in it, which must still map to a single file inside the lock directory.
constexpr const wchar_t* kApplyLock = L"Global//ZelServerConfigThreadMutex";

// Entry names other than "." and "..". The list is empty when the directory cannot be opened.
std::vector<std::string> List(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  return names;
}

class NamedMutexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/zel-mutex-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    root_ = pattern;
    dir_ = root_ + "/locks";
    zel::SetNamedMutexDirectoryForTests(zel::Utf8ToWide(dir_));
  }
  void TearDown() override {
    zel::SetNamedMutexDirectoryForTests(L"");
    std::system(("rm -rf '" + root_ + "'").c_str());
  }

  static std::unique_ptr<NamedMutex> Create(const std::wstring& name, bool& exists,
                                            MutexScope scope = MutexScope::Machine) {
    return NamedMutex::Create(name, scope, exists);
  }
  // The one lock file that a first creation of `name` leaves behind.
  std::string LockFileOf(const std::wstring& name) {
    bool exists = false;
    // The mutex is discarded at once, so only its file stays behind. The result is empty unless
    // the directory holds exactly one file.
    Create(name, exists);
    const auto files = List(dir_);
    return files.size() == 1 ? dir_ + "/" + files[0] : std::string();
  }

  std::string root_;
  std::string dir_;
};

}  // namespace

TEST_F(NamedMutexTest, SecondCreationInTheSameProcessReportsExistingAndOwnsNothing) {
  bool exists = true;
  auto first = Create(kApplyLock, exists);
  ASSERT_TRUE(first);
  EXPECT_FALSE(exists);
  EXPECT_TRUE(first->Owns());

  auto second = Create(kApplyLock, exists);
  ASSERT_TRUE(second);
  EXPECT_TRUE(exists);
  EXPECT_FALSE(second->Owns());
  second.reset();  // must not release the holder's lock

  // The first creation still holds the name, so this one reports it as existing too.
  auto third = Create(kApplyLock, exists);
  EXPECT_TRUE(exists);
  third.reset();
  first.reset();

  // With every handle gone, a new creation owns the name again.
  auto fourth = Create(kApplyLock, exists);
  EXPECT_FALSE(exists);
  EXPECT_TRUE(fourth->Owns());
}

TEST_F(NamedMutexTest, NamesAndScopesAreSeparate) {
  // Two long names that differ only after 300 characters must still be told apart.
  const std::wstring longA = std::wstring(300, L'x') + L"a";
  const std::wstring longB = std::wstring(300, L'x') + L"b";
  // Case differences, slashes, "..", a percent escape and its unescaped form, and the empty name
  // must each be a separate lock.
  const std::wstring names[] = {L"Global//ZelServerConfigMutex", kApplyLock, L"global//zelserverconfigmutex",
                                L"服务端/配置", L"../../escape", L"a%2Fb", L"a/b", longA, longB, L""};
  std::vector<std::unique_ptr<NamedMutex>> held;
  for (const auto& name : names) {
    for (const MutexScope scope : {MutexScope::Machine, MutexScope::Session}) {
      bool exists = true;
      held.push_back(Create(name, exists, scope));
      ASSERT_TRUE(held.back()) << zel::WideToUtf8(name);
      EXPECT_FALSE(exists) << zel::WideToUtf8(name);
    }
  }
  // Every name stayed inside the lock directory, one file each.
  EXPECT_EQ(List(dir_).size(), held.size());
  // The tree's root holds only the lock directory, so "../../escape" created nothing outside it.
  EXPECT_EQ(List(root_).size(), 1u);
}

TEST_F(NamedMutexTest, OneOfManyThreadsGetsTheName) {
  std::atomic<int> owners{0};
  std::vector<std::unique_ptr<NamedMutex>> results(8);
  std::vector<std::thread> threads;
  for (auto& result : results) {
    // Eight threads race for the name. Exactly one must own it without seeing it as existing.
    threads.emplace_back([&result, &owners] {
      bool exists = false;
      result = NamedMutex::Create(kApplyLock, MutexScope::Session, exists);
      if (result && result->Owns() && !exists) ++owners;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(owners.load(), 1);
}

TEST_F(NamedMutexTest, AnotherProcessSeesTheNameHeldAndThenFree) {
  bool exists = false;
  auto mine = Create(kApplyLock, exists);
  ASSERT_TRUE(mine && mine->Owns());
  // The child only probes the name and exits.
  auto child = mutex_test::StartChild(dir_, zel::WideToUtf8(kApplyLock), false);
  ASSERT_GT(child.pid, 0);
  EXPECT_EQ(mutex_test::WaitForChild(child), mutex_test::kAlreadyExists);

  mine.reset();
  child = mutex_test::StartChild(dir_, zel::WideToUtf8(kApplyLock), false);
  ASSERT_GT(child.pid, 0);
  EXPECT_EQ(mutex_test::WaitForChild(child), mutex_test::kAcquired);
}

TEST_F(NamedMutexTest, TheNameIsFreeAgainAfterTheHolderIsKilled) {
  auto child = mutex_test::StartChild(dir_, zel::WideToUtf8(kApplyLock), true);
  ASSERT_GT(child.pid, 0);
  const bool held = mutex_test::WaitUntilHeld(child);
  bool exists = false;
  // Created only when the child really holds the name.
  auto whileHeld = held ? Create(kApplyLock, exists) : nullptr;
  // The second start names the holder: the kernel's lock table knows its process.
  const std::optional<zel::MutexHolder> holder = whileHeld ? whileHeld->Holder() : std::nullopt;
  const pid_t childPid = child.pid;
  ::kill(child.pid, SIGKILL);
  EXPECT_EQ(mutex_test::WaitForChild(child), 128 + SIGKILL);
  ASSERT_TRUE(held);
  ASSERT_TRUE(whileHeld);
  EXPECT_TRUE(exists);
  EXPECT_FALSE(whileHeld->Owns());
  ASSERT_TRUE(holder.has_value());
  EXPECT_EQ(holder->processId, childPid);
  // Once the holder has died, Holder reports nobody.
  EXPECT_FALSE(whileHeld->Holder().has_value());  // nobody holds it any more
  whileHeld.reset();

  // The killed holder's lock is gone, so a new creation owns the name.
  auto after = Create(kApplyLock, exists);
  ASSERT_TRUE(after);
  EXPECT_FALSE(exists);
  EXPECT_TRUE(after->Owns());
}

TEST_F(NamedMutexTest, AStartedProgramDoesNotKeepTheLock) {
  bool exists = false;
  auto mine = Create(kApplyLock, exists);
  ASSERT_TRUE(mine && mine->Owns());
  // A plain spawn that closes nothing: only close-on-exec keeps the lock out of the child. The
  // child says "ready" once it runs (the kernel closes those descriptors during the exec, a
  // moment after posix_spawn has returned), then waits for its input to end.
  int input[2];
  int output[2];
  // Close-on-exec on both pipes. The dup2 calls below clear it only on the child's descriptors 0
  // and 1.
  ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
  ASSERT_EQ(::pipe2(output, O_CLOEXEC), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  char sh[] = "/bin/sh", c[] = "-c", script[] = "echo ready; read line";
  char* argv[] = {sh, c, script, nullptr};
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  pollfd p{output[0], POLLIN, 0};
  char ready[6] = {};
  // Five bytes of "ready" within two minutes mean the child is running.
  const bool running = rc == 0 && ::poll(&p, 1, 120000) == 1 && ::read(output[0], ready, 5) == 5;

  // The lock is released only once the child runs. If the child had inherited it, `again` would
  // see the name as existing.
  mine.reset();
  auto again = running ? Create(kApplyLock, exists) : nullptr;
  ::close(input[1]);  // the child's read ends and so does the child
  ::close(output[0]);
  if (rc == 0) {
    int status = 0;
    // Reaps the shell, retrying after signals.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // The assertions come after the child is reaped, so it never outlives a failure.
  ASSERT_TRUE(running);
  ASSERT_TRUE(again);
  EXPECT_FALSE(exists);
  EXPECT_TRUE(again->Owns());
}

TEST_F(NamedMutexTest, UnsafeLockDirectoriesAreRefused) {
  struct Case { mode_t mode; bool usable; };
  // Private or merely readable directories pass, and so does 01777, which is writable by all but
  // sticky. 0777 and 0770 are writable by others or group without the sticky bit and are refused.
  const Case cases[] = {{0700, true}, {0755, true}, {01777, true}, {0777, false}, {0770, false}};
  for (const auto& c : cases) {
    // mkdir's mode is cut by the umask, so chmod sets the exact bits.
    ASSERT_EQ(::mkdir(dir_.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(dir_.c_str(), c.mode), 0);
    bool exists = true;
    auto mutex = Create(kApplyLock, exists);
    EXPECT_EQ(mutex != nullptr, c.usable) << std::oct << c.mode;
    mutex.reset();
    // Removed each round so that the next mkdir succeeds.
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  // A missing directory is made, private.
  bool exists = true;
  EXPECT_TRUE(Create(kApplyLock, exists));
  struct stat st {};
  ASSERT_EQ(::stat(dir_.c_str(), &st), 0);
  // A directory made by the library gets exactly 0700.
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(NamedMutexTest, ForeignOrLinkedLockDirectoryIsRefused) {
  const std::string real = root_ + "/real";
  ASSERT_EQ(::mkdir(real.c_str(), 0700), 0);
  // A link at the lock directory's path is refused even though its target is private.
  ASSERT_EQ(::symlink(real.c_str(), dir_.c_str()), 0);
  bool exists = true;
  EXPECT_FALSE(Create(kApplyLock, exists));

  // Changing a directory's owner needs root, so the rest skips otherwise.
  if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
  ASSERT_EQ(::unlink(dir_.c_str()), 0);
  ASSERT_EQ(::mkdir(dir_.c_str(), 0755), 0);
  // A directory owned by another user is refused.
  ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
  EXPECT_FALSE(Create(kApplyLock, exists));
}

TEST_F(NamedMutexTest, PlantedLinksInPlaceOfTheLockFileAreRefusedAndUntouched) {
  const std::string victim = root_ + "/victim";
  std::ofstream(victim) << "precious";
  for (const bool hard : {false, true}) {
    // Finds the real lock file by creating the mutex once.
    const std::string lockFile = LockFileOf(kApplyLock);
    ASSERT_FALSE(lockFile.empty());
    ASSERT_EQ(::unlink(lockFile.c_str()), 0);
    // The lock file is replaced by a symbolic link on the first round and a hard link on the
    // second, both to the victim.
    ASSERT_EQ(hard ? ::link(victim.c_str(), lockFile.c_str()) : ::symlink(victim.c_str(), lockFile.c_str()), 0);
    bool exists = true;
    EXPECT_FALSE(Create(kApplyLock, exists)) << (hard ? "hard link" : "symbolic link");
    ASSERT_EQ(::unlink(lockFile.c_str()), 0);
  }
  std::stringstream content;
  content << std::ifstream(victim).rdbuf();
  // The victim's contents are unchanged after both refusals.
  EXPECT_EQ(content.str(), "precious");
}
