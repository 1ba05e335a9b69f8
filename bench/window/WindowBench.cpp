// Message round trips between two threads, next to a plain condition-variable hand-off
// measured in the same run.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "platform/window/WinWindows.h"

namespace {

constexpr UINT kPing = WM_USER + 1;
constexpr UINT kPong = WM_USER + 2;

// A sent kPing returns its wParam plus one, so the benchmark's SendMessageW with 1 gets back 2.
LRESULT EchoProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  if (m == kPing) return static_cast<LRESULT>(w + 1);
  return DefWindowProcW(hwnd, m, w, l);
}

// A thread with a window that answers kPing (sent) and bounces posted kPing back as kPong.
class Echo {
 public:
  explicit Echo(DWORD replyTo) {
    std::promise<HWND> created;
    auto ready = created.get_future();
    // The constructor waits on the future until this thread has made its window, so hwnd_ is set
    // on return; that wait is what keeps the by-reference capture of created valid, and the thread
    // does not touch it after set_value.
    thread_ = std::thread([&created, replyTo] {
      WNDCLASSEXW wc;
      wc.lpfnWndProc = &EchoProc;
      wc.lpszClassName = L"ZelBenchEcho";
      RegisterClassExW(&wc);
      HWND hwnd = CreateWindowExW(0, L"ZelBenchEcho", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
      created.set_value(hwnd);
      MSG msg;
      // Runs until WM_QUIT makes GetMessageW return 0, or an error makes it return -1. A posted
      // thread kPing has no window, so it goes back to replyTo as kPong with the same wParam.
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == kPing && msg.hwnd == nullptr) PostThreadMessageW(replyTo, kPong, msg.wParam, 0);
        else DispatchMessageW(&msg);
      }
      DestroyWindow(hwnd);
    });
    hwnd_ = ready.get();
    threadId_ = GetWindowThreadProcessId(hwnd_, nullptr);
  }
  ~Echo() {
    // WM_QUIT ends the loop, so the window is destroyed on its own thread; the join has to come
    // after this post or it would never return.
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND Window() const { return hwnd_; }
  DWORD ThreadId() const { return threadId_; }

 private:
  std::thread thread_;
  HWND hwnd_ = nullptr;
  DWORD threadId_ = 0;
};

void BM_PostedRoundTrip(benchmark::State& state) {
  MSG msg;
  PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // this thread's queue exists before the echo replies
  Echo echo(GetCurrentThreadId());
  for (auto _ : state) {
    PostThreadMessageW(echo.ThreadId(), kPing, 1, 0);
    // Blocks until the kPong carrying 1 comes back, so each iteration times one full post and
    // reply.
    GetMessageW(&msg, nullptr, 0, 0);
    benchmark::DoNotOptimize(msg.wParam);
  }
}
BENCHMARK(BM_PostedRoundTrip)->UseRealTime();

void BM_SendMessageAcrossThreads(benchmark::State& state) {
  Echo echo(GetCurrentThreadId());
  for (auto _ : state) benchmark::DoNotOptimize(SendMessageW(echo.Window(), kPing, 1, 0));
}
BENCHMARK(BM_SendMessageAcrossThreads)->UseRealTime();

// The peer: one request and one reply through a mutex and two condition variables.
void BM_ConditionVariableRoundTrip(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable toWorker, toCaller;
  int request = 0, reply = 0;
  bool stop = false;
  std::thread worker([&] {
    std::unique_lock lock(mutex);
    for (int seen = 0;;) {
      toWorker.wait(lock, [&] { return stop || request != seen; });
      if (stop) return;
      seen = request;
      reply = seen;
      toCaller.notify_one();
    }
  });
  // n and the worker's seen both start at 0, so request 1 is the first change the worker accepts;
  // both predicates also absorb spurious wakeups and a notify sent before the other side waits.
  int n = 0;
  for (auto _ : state) {
    std::unique_lock lock(mutex);
    request = ++n;
    toWorker.notify_one();
    toCaller.wait(lock, [&] { return reply == n; });
  }
  {
    // Set under the mutex so the worker cannot miss it between its check and its wait.
    std::lock_guard lock(mutex);
    stop = true;
  }
  toWorker.notify_one();
  worker.join();
}
BENCHMARK(BM_ConditionVariableRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
