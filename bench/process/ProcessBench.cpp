// Starting a tool the wizard's way next to the plainest possible start of the same program.

#include <benchmark/benchmark.h>

#include "../PlainSpawnPeer.h"

#include "platform/Process.h"

namespace {

void BM_RunCommandLine(benchmark::State& state) {
  for (auto _ : state) {
    if (zel::RunCommandLine(L"/bin/true") != 0) state.SkipWithError("/bin/true failed");
  }
}
BENCHMARK(BM_RunCommandLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK(BM_PlainPosixSpawn)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
