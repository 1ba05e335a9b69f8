// Starting a tool the wizard's way next to the plainest possible start of the same program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include "platform/Process.h"

extern char** environ;

namespace {

void BM_RunCommandLine(benchmark::State& state) {
  for (auto _ : state) {
    if (zel::RunCommandLine(L"/bin/true") != 0) state.SkipWithError("/bin/true failed");
  }
}
BENCHMARK(BM_RunCommandLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainPosixSpawn(benchmark::State& state) {
  char program[] = "/bin/true";
  char* argv[] = {program, nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0 ||
        ::waitpid(pid, &status, 0) != pid || status != 0) {
      state.SkipWithError("posix_spawn failed");
    }
  }
}
BENCHMARK(BM_PlainPosixSpawn)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
