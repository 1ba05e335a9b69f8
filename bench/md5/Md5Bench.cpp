// The MD5 of a 256 MB file: ours next to md5sum, over the same file in the page cache.
#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "deploy/Md5Checksum.h"
#include "platform/Process.h"
#include "platform/Strings.h"

namespace {

std::string g_file;

// User plus system CPU seconds of this process or of its waited-for children.
double CpuSeconds(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Reports the CPU time that `who` spent per iteration, so that the two sides compare on the
// same footing on a loaded machine, where wall-clock figures drift.
class CpuCounter {
 public:
  CpuCounter(benchmark::State& state, int who) : state_(state), who_(who), start_(CpuSeconds(who)) {}
  ~CpuCounter() {
    state_.counters["cpu_ms"] = benchmark::Counter((CpuSeconds(who_) - start_) * 1000.0,
                                                   benchmark::Counter::kAvgIterations);
  }

 private:
  benchmark::State& state_;
  int who_;
  double start_;
};

bool WriteTestFile(const std::string& path, size_t megabytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  std::vector<unsigned char> block(1 << 20);
  unsigned state = 12345;
  bool ok = true;
  for (size_t m = 0; m < megabytes && ok; ++m) {
    for (auto& b : block) b = static_cast<unsigned char>((state = state * 1103515245u + 12345u) >> 24);
    ok = std::fwrite(block.data(), 1, block.size(), out) == block.size();
  }
  return std::fclose(out) == 0 && ok;
}

void BM_ComputeFileMd5(benchmark::State& state) {
  const std::wstring path = zel::Utf8ToWide(g_file);
  CpuCounter cpu(state, RUSAGE_SELF);
  for (auto _ : state) {
    std::wstring md5;
    if (!ComputeFileMd5(path, md5)) state.SkipWithError("ComputeFileMd5 failed");
    benchmark::DoNotOptimize(md5);
  }
  state.SetBytesProcessed(state.iterations() * 256LL * 1024 * 1024);
}
BENCHMARK(BM_ComputeFileMd5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5sum(benchmark::State& state) {
  const std::wstring line = L"md5sum \"" + zel::Utf8ToWide(g_file) + L"\"";
  CpuCounter cpu(state, RUSAGE_CHILDREN);
  for (auto _ : state) {
    if (zel::RunCommandLine(line) != 0) state.SkipWithError("md5sum failed");
  }
  state.SetBytesProcessed(state.iterations() * 256LL * 1024 * 1024);
}
BENCHMARK(BM_Md5sum)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  g_file = "/tmp/zel-md5-bench-" + std::to_string(::getpid()) + ".bin";
  if (!WriteTestFile(g_file, 256)) {
    std::fprintf(stderr, "cannot write %s\n", g_file.c_str());
    ::unlink(g_file.c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ::unlink(g_file.c_str());
  return 0;
}
