// Loading, building and painting the wizard's main page with its largest role page under the
// page host, as the program does at start-up and on Next. Memory: bytes the engine holds for the
// two built pages (live allocations after the build), and bytes allocated per round.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cstddef>

#include "platform/Strings.h"
#include "testing/VaneDriver.h"

namespace {

std::atomic<long long> g_live{0};
std::atomic<long long> g_allocated{0};

}  // namespace

// Counting replacements of the C allocation functions. Every module of the process allocates
// through them (each library may carry its own copy of the C++ operators, but all of those call
// malloc), and the program's definitions come first in the lookup order. Sizes are the usable
// sizes of the blocks, so no header is needed and a block from any of these functions may be
// freed by any other.
namespace {

void Count(void* p) noexcept {
  if (p == nullptr) return;
  const auto size = static_cast<long long>(malloc_usable_size(p));
  g_live += size;
  g_allocated += size;
}

}  // namespace

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) {
  void* p = __libc_malloc(size);
  Count(p);
  return p;
}
void* calloc(std::size_t count, std::size_t size) {
  void* p = __libc_calloc(count, size);
  Count(p);
  return p;
}
void* realloc(void* old, std::size_t size) {
  if (old != nullptr) g_live -= static_cast<long long>(malloc_usable_size(old));
  void* p = __libc_realloc(old, size);
  if (p == nullptr && old != nullptr && size != 0) {
    g_live += static_cast<long long>(malloc_usable_size(old));  // the old block stays
    return nullptr;
  }
  Count(p);
  return p;
}
void* memalign(std::size_t alignment, std::size_t size) {
  void* p = __libc_memalign(alignment, size);
  Count(p);
  return p;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  void* p = memalign(alignment, size);
  if (p == nullptr) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) {
  if (p == nullptr) return;
  g_live -= static_cast<long long>(malloc_usable_size(p));
  __libc_free(p);
}
}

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
