// The open-file dialog on a directory of 10,000 files: the time from the call to the first
// screen that shows the listing (read, sorted, built, painted and presented), next to
// `ls -f DIR | wc -l` on the same directory in the same run, the plainest listing there is.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Strings.h"
#include "testing/VaneDriver.h"
#include "ui/FileChooser.h"
#include "ui/VaneLibraries.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using zel::vanetest::VaneDriver;

const std::wstring kTheme = zel::Utf8ToWide(VANE_THEME_DIR);

// 10,000 empty files in a directory of their own, removed at exit.
const fs::path& BigDirectory() {
  struct Tree {
    Tree() {
      char pattern[] = "/tmp/zel-chooser-bench-XXXXXX";
      if (mkdtemp(pattern) == nullptr) return;
      path = pattern;
      for (int i = 0; i < 10000; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "file-%05d.pem", i);
        std::ofstream(path / name);
      }
    }
    ~Tree() {
      std::error_code ignored;
      if (!path.empty()) fs::remove_all(path, ignored);
    }
    fs::path path;
  };
  static Tree tree;
  return tree.path;
}

VaneDriver& Driver() {
  static std::unique_ptr<VaneDriver> driver = [] {
    std::wstring error;
    auto d = VaneDriver::Start(80, 24, &error);
    if (d) d->LoadTheme(kTheme + L"/ZelServerConfig_theme.xml", kTheme + L"/ZelServerConfig_theme.ui");
    zel::LoadVaneLibraries(zel::Utf8ToWide(VANE_TEST_ENGINE_PATH), zel::Utf8ToWide(VANE_TEST_PROXY_PATH));
    return d;
  }();
  return *driver;
}

void BM_ChooserFirstPaint(benchmark::State& state) {
  VaneDriver& driver = Driver();
  zel::FileChooserRequest request;
  request.filters = {{L"All Files (*.*)", L"*.*"}};
  request.initialDir = zel::Utf8ToWide(BigDirectory().string());
  request.maxPathLength = 259;
  for (auto _ : state) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point painted;
    bool shown = false;
    driver.WhileModal([&] {
      driver.Pump();  // handles what waits, composes and presents the screen
      painted = Clock::now();
      const zel::Surface screen = driver.Display().Screen();
      for (int y = 0; y < screen.Height() && !shown; ++y)
        shown = screen.RowText(y).find(L"file-00000.pem") != std::wstring::npos;
      driver.Key(VK_ESCAPE);
    });
    zel::ShowFileChooser(request, kTheme + L"/FileChooser.xml");
    if (!shown) state.SkipWithError("the listing did not reach the screen");
    state.SetIterationTime(std::chrono::duration<double>(painted - start).count());
  }
}
BENCHMARK(BM_ChooserFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_LsCountLines(benchmark::State& state) {
  const std::string command = "ls -f '" + BigDirectory().string() + "' | wc -l > /dev/null";
  char shell[] = "/bin/sh";
  char dashC[] = "-c";
  std::string line = command;
  char* argv[] = {shell, dashC, line.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, shell, nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) != pid ||
        status != 0)
      state.SkipWithError("ls -f | wc -l failed");
  }
}
BENCHMARK(BM_LsCountLines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
