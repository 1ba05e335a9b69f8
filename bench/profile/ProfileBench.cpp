// Per-call cost of reading and writing one key of a 200-key configure.DATA, against crudini
// (a Python INI tool) doing the same on the same file in the same run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/ConfigStore.h"
#include "platform/Paths.h"
#include "platform/Profile.h"
#include "platform/Strings.h"

extern char** environ;

namespace {

// configure.DATA with 200 keys in a fresh directory, beside a posed program file.
class StoreFixture {
 public:
  // mkdtemp makes a unique directory, and on failure the constructor returns with dir_ empty so
  // the destructor removes nothing. The file gets one section, key0=value 0 through key199=value
  // 199, so key150, the key every benchmark uses, has 150 keys before it.
  StoreFixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelbench.XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    dir_ = pattern;
    // Binary mode keeps the \r\n line ends byte for byte; the stream flushes and closes when the
    // constructor ends, before any benchmark reads.
    std::ofstream out(File(), std::ios::binary);
    out << "[CONFIGURE]\r\n";
    for (int i = 0; i < 200; ++i) out << "key" << i << "=value " << i << "\r\n";
    zel::PoseAsModule(zel::Utf8ToWide(dir_ + "/ZelServerConfig"));
  }
  // The pose is undone before the directory goes; the error_code overload keeps a failed removal
  // from throwing out of the destructor.
  ~StoreFixture() {
    zel::PoseAsModule(L"");
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  std::string File() const { return dir_ + "/configure.DATA"; }
  std::wstring WideFile() const { return zel::Utf8ToWide(File()); }

 private:
  std::string dir_;
};

// Runs a command with its output discarded; its exit code, or -1.
int Run(const std::vector<std::string>& args) {
  // The pointers borrow the strings in args, which outlive the spawn and the wait; const_cast only
  // fits the char* array that posix_spawnp takes. The file action reopens descriptor 1 on
  // /dev/null in the child only, so stderr still shows; a failed spawn, a failed wait or a death
  // by signal each give -1.
  std::vector<char*> argv;
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_ProfileGetString(benchmark::State& state) {
  StoreFixture store;
  const std::wstring file = store.WideFile();
  wchar_t out[0x103];
  for (auto _ : state) {
    // The buffer's length in characters is passed as its size; the empty default is copied out if
    // key150 is missing.
    benchmark::DoNotOptimize(GetPrivateProfileStringW(L"CONFIGURE", L"key150", L"", out, 0x103, file.c_str()));
  }
}
BENCHMARK(BM_ProfileGetString);

void BM_ConfigReadString(benchmark::State& state) {
  // Unused by name, but it must live through the loop: the posed module and its configure.DATA
  // exist only while it does.
  StoreFixture store;
  for (auto _ : state) benchmark::DoNotOptimize(zel::ReadConfigString(L"key150"));
}
BENCHMARK(BM_ConfigReadString);

// Each write changes the value, so each one really rewrites and flushes the file.
void BM_ProfileWriteString(benchmark::State& state) {
  StoreFixture store;
  const std::wstring file = store.WideFile();
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    if (!WritePrivateProfileStringW(L"CONFIGURE", L"key150", flip ? L"a" : L"b", file.c_str())) {
      // Stopping here keeps a failing write from being retried on every iteration.
      state.SkipWithError("write failed");
      break;
    }
  }
}
// Wall-clock time, so time the writes spend blocked on the file system counts.
BENCHMARK(BM_ProfileWriteString)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_CrudiniGet(benchmark::State& state) {
  StoreFixture store;
  for (auto _ : state) {
    // Each call starts a new crudini process, its interpreter start-up included; if crudini cannot
    // be found, posix_spawnp fails, Run gives -1 and the loop stops after one try.
    if (Run({"crudini", "--get", store.File(), "CONFIGURE", "key150"}) != 0) {
      state.SkipWithError("crudini --get failed (is crudini installed?)");
      break;
    }
  }
}
// Iterations(30) fixes the count, since each call costs milliseconds.
BENCHMARK(BM_CrudiniGet)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_CrudiniSet(benchmark::State& state) {
  StoreFixture store;
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    if (Run({"crudini", "--set", store.File(), "CONFIGURE", "key150", flip ? "a" : "b"}) != 0) {
      state.SkipWithError("crudini --set failed (is crudini installed?)");
      break;
    }
  }
}
BENCHMARK(BM_CrudiniSet)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
