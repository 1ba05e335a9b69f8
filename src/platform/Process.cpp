#include "platform/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/CommandLine.h"
#include "platform/Strings.h"

extern char** environ;

namespace zel {
namespace {

// posix_spawn's two attribute objects, destroyed whatever path is taken.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  bool actionsReady = false;
  bool attributesReady = false;

  ~SpawnSetup() {
    if (actionsReady) posix_spawn_file_actions_destroy(&actions);
    if (attributesReady) posix_spawnattr_destroy(&attributes);
  }

  bool Prepare() {
    actionsReady = posix_spawn_file_actions_init(&actions) == 0;
    attributesReady = posix_spawnattr_init(&attributes) == 0;
    if (!actionsReady || !attributesReady) return false;
    // The standard streams go nowhere: the suite's tools answer only by exit code, and a tool
    // that waits for input must see the end of it at once.
    if (posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) != 0 ||
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) != 0 ||
        posix_spawn_file_actions_adddup2(&actions, 1, 2) != 0 ||
        posix_spawn_file_actions_addclosefrom_np(&actions, 3) != 0) {
      return false;
    }
    // A caller that ignores SIGPIPE or blocks signals in its threads must not pass that on.
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    return posix_spawnattr_setsigmask(&attributes, &none) == 0 &&
           posix_spawnattr_setsigdefault(&attributes, &all) == 0 &&
           posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF) == 0;
  }
};

int WaitForExit(pid_t pid) {
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, 0);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

int RunCommandLine(const std::wstring& commandLine) {
  const std::vector<std::wstring> wideArgs = SplitCommandLine(commandLine);
  if (wideArgs.empty() || wideArgs[0].empty()) return -1;

  std::vector<std::string> args;
  args.reserve(wideArgs.size());
  for (const std::wstring& arg : wideArgs) args.push_back(WideToUtf8(arg));
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  SpawnSetup setup;
  if (!setup.Prepare()) return -1;
  pid_t pid = 0;
  // posix_spawnp searches PATH only for a name without "/"; glibc reports a failed exec here.
  const int error = ::posix_spawnp(&pid, argv[0], &setup.actions, &setup.attributes, argv.data(),
                                   environ);
  if (error != 0) return -1;
  return WaitForExit(pid);
}

}  // namespace zel
