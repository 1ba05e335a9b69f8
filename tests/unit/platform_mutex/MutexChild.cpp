/*
 * Starts this same test binary as a child that runs only NamedMutexChild.DISABLED_Run, passing the
 * lock directory, mutex name and mode through its environment. StartChild returns the child's pid
 * and the read end of a pipe that the child sees as descriptor 3. WaitUntilHeld waits for the one
 * byte a holding child writes there. WaitForChild reaps the child, closes the pipe and resets the
 * Child. The child creates the mutex and exits with kAcquired, kAlreadyExists or kNoMutex, or in
 * hold mode, once it has the name, writes its byte and waits to be killed.
 */
#include "MutexChild.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/NamedMutex.h"
#include "platform/Strings.h"

extern char** environ;

namespace mutex_test {
namespace {

// The child's side writes to descriptor 3 literally, so both sides must agree on this number.
constexpr int kReadyFd = 3;

std::string SelfPath() {
  char buffer[4096];
  // readlink does not terminate the buffer, so n is used as the length. The result is empty on
  // failure.
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

}  // namespace

Child StartChild(const std::string& dir, const std::string& name, bool hold) {
  Child child;
  int pipeFds[2];
  // Both ends are close-on-exec. dup2 clears that flag on its new descriptor, so only descriptor 3
  // reaches the child.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return child;
  std::vector<std::string> env = {"ZEL_MUTEX_DIR=" + dir, "ZEL_MUTEX_NAME=" + name,
                                  std::string("ZEL_MUTEX_MODE=") + (hold ? "hold" : "probe")};
  // The child gets the ZEL_MUTEX_* variables followed by the whole current environment.
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = SelfPath();
  std::string filter = "--gtest_filter=NamedMutexChild.DISABLED_Run";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output goes to /dev/null so that its test output stays out of the
  // parent's.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], kReadyFd);
  const int rc = ::posix_spawn(&child.pid, self.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  // On spawn failure pid is -1, which the tests' ASSERT_GT catches, and no descriptor stays open.
  if (rc != 0) {
    child.pid = -1;
    ::close(pipeFds[0]);
    return child;
  }
  child.readyFd = pipeFds[0];
  return child;
}

bool WaitUntilHeld(Child& child) {
  pollfd p{child.readyFd, POLLIN, 0};
  char byte = 0;
  // A generous bound: only a hung child ever reaches it.
  return ::poll(&p, 1, 120000) == 1 && ::read(child.readyFd, &byte, 1) == 1;
}

int WaitForChild(Child& child) {
  int status = 0;
  pid_t done;
  do {
    // waitpid is retried when a signal interrupts it.
    done = ::waitpid(child.pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (child.readyFd >= 0) ::close(child.readyFd);
  child = Child{};
  if (done < 0) return -1;
  // A normal exit gives its code, and a signal gives 128 + the signal number, as shells report it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace mutex_test

// The child's side; it does nothing in an ordinary run.
TEST(NamedMutexChild, DISABLED_Run) {
  const char* dir = std::getenv("ZEL_MUTEX_DIR");
  const char* name = std::getenv("ZEL_MUTEX_NAME");
  const char* mode = std::getenv("ZEL_MUTEX_MODE");
  // Without the variables, as in an ordinary run, the test skips.
  if (!dir || !name || !mode) GTEST_SKIP();
  zel::SetNamedMutexDirectoryForTests(zel::Utf8ToWide(dir));
  bool exists = false;
  auto mutex = zel::NamedMutex::Create(zel::Utf8ToWide(name), zel::MutexScope::Machine, exists);
  // Null means no mutex, an existing name means another holds it, and anything else is acquired.
  const int code = !mutex ? mutex_test::kNoMutex : exists ? mutex_test::kAlreadyExists : mutex_test::kAcquired;
  if (code == mutex_test::kAcquired && std::string(mode) == "hold") {
    const char byte = 'h';
    // If the byte cannot be written, the child exits with kAcquired instead of waiting.
    if (::write(3, &byte, 1) == 1) {
      for (;;) ::pause();  // until the test kills it
    }
  }
  ::_exit(code);
}
