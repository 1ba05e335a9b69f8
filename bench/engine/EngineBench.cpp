// Loading, building and painting the wizard's main page with its largest role page under the
// page host, as the program does at start-up and on Next. Memory: bytes the engine holds for the
// two built pages (live allocations after the build), and bytes allocated per round.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/Strings.h"
#include "testing/VaneDriver.h"

namespace {

std::atomic<long long> g_live{0};
std::atomic<long long> g_allocated{0};

}  // namespace

// Counting replacements of the global allocation functions (every module of the process uses
// them). Each block carries its size in front.
namespace {

void* Allocate(std::size_t size) noexcept {
  void* p = std::malloc(size + 16);
  if (p == nullptr) return nullptr;
  *static_cast<std::size_t*>(p) = size;
  g_live += static_cast<long long>(size);
  g_allocated += static_cast<long long>(size);
  return static_cast<char*>(p) + 16;
}

void Free(void* p) noexcept {
  if (p == nullptr) return;
  void* block = static_cast<char*>(p) - 16;
  g_live -= static_cast<long long>(*static_cast<std::size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }

namespace {

using zel::ComPtr;
using zel::vanetest::HostedPage;
using zel::vanetest::VaneDriver;

const std::wstring kTheme = zel::Utf8ToWide(VANE_THEME_DIR);

VaneDriver& Driver() {
  static std::unique_ptr<VaneDriver> driver = [] {
    std::wstring error;
    auto d = VaneDriver::Start(80, 24, &error);
    if (d) d->LoadTheme(kTheme + L"/ZelServerConfig_theme.xml", kTheme + L"/ZelServerConfig_theme.ui");
    return d;
  }();
  return *driver;
}

// Builds MainPage.xml into a window and the largest role page under its page host (1010).
HostedPage BuildBoth(VaneDriver& driver) {
  HostedPage page = driver.Host(kTheme + L"/MainPage.xml");
  ComPtr<IVaneElement> pageHost;
  if (page.root && page.root->FindChild(1010, FALSE, pageHost.Put()) == S_OK) {
    ComPtr<IVaneElement> rolePage;
    driver.Root()->BuildPage((kTheme + L"/ConfigControlPage_tools.xml").c_str(), pageHost.Get(), rolePage.Put());
  }
  return page;
}

void Close(HostedPage& page) {
  page.host->Close();
  DestroyWindow(page.window);
  page = HostedPage{};
  zel::PumpMessages();
}

void BM_LoadBuildAndPaint(benchmark::State& state) {
  VaneDriver& driver = Driver();
  long long held = 0;
  long long allocated = 0;
  for (auto _ : state) {
    const long long liveBefore = g_live.load();
    const long long allocatedBefore = g_allocated.load();
    HostedPage page = BuildBoth(driver);  // parses, builds, paints and presents
    held = g_live.load() - liveBefore;
    allocated = g_allocated.load() - allocatedBefore;
    state.PauseTiming();
    Close(page);
    state.ResumeTiming();
  }
  state.counters["held_bytes"] = static_cast<double>(held);
  state.counters["allocated_bytes"] = static_cast<double>(allocated);
}
BENCHMARK(BM_LoadBuildAndPaint)->Unit(benchmark::kMicrosecond);

void BM_RepaintBoth(benchmark::State& state) {
  VaneDriver& driver = Driver();
  HostedPage page = BuildBoth(driver);
  for (auto _ : state) {
    page.root->Refresh();
    zel::PumpMessages();
  }
  Close(page);
}
BENCHMARK(BM_RepaintBoth)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
