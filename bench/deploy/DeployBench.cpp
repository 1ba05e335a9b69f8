// One run of a suite tool through the wizard's runner (trust checks of the interpreter and the
// tool, the command line, the start and the wait) next to the plainest start of the same
// program. Interpreter and tool are copies of /bin/true, so the difference is the runner's own.

#include <benchmark/benchmark.h>

#include "../PlainSpawnPeer.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/InstallPaths.h"
#include "deploy/DeployOperations.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

namespace fs = std::filesystem;

namespace {

// An installation whose interpreter and deploy tool exit at once; removed when the run ends.
class Installation {
 public:
  Installation() {
    std::string pattern = (fs::temp_directory_path() / "zel-bench-deploy-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    dir_ = pattern;
    fs::create_directories(dir_ / "Bin");
    fs::create_directories(dir_ / "php");
    fs::copy_file("/bin/true", dir_ / "php" / "php.exe");
    fs::copy_file("/bin/true", dir_ / "Bin" / "deploy.exe");
    zel::PoseAsModule(zel::Utf8ToWide((dir_ / "Bin" / "ZelServerConfig").string()));
    zel::RebuildInstallPathsForTests();
  }
  ~Installation() {
    zel::PoseAsModule(L"");
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

 private:
  fs::path dir_;
};

void BM_RunSuiteTool(benchmark::State& state) {
  static Installation installation;
  CDeployOperations& ops = CDeployOperations::Instance();
  const std::wstring& tool = CInstallPaths::Instance().DeployToolPath();
  for (auto _ : state) {
    if (ops.RunSuiteTool(tool, L" restart-services", 0, TRUE) != 0) state.SkipWithError("tool failed");
  }
}
BENCHMARK(BM_RunSuiteTool)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PlainPosixSpawn)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
