// Timers and waiting of a thread queue.
#include <poll.h>

#include <algorithm>
#include <climits>

#include "platform/window/ThreadQueue.h"

namespace zel::win {
namespace {
// Shorter intervals would only keep the thread busy.
constexpr UINT kMinTimerMs = 10;
}  // namespace

UINT_PTR ThreadQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  std::unique_lock lock(mutex_);
  if (!alive_) return 0;
  // Intervals below the minimum are raised to it, so 0 ms becomes 10 ms.
  const UINT interval = std::max(elapseMs, kMinTimerMs);
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id && (hwnd || id); });
  if (it == timers_.end()) {
    // A new thread timer gets the next free id, skipping ids already in use, and the requested id
    // is not used.
    if (hwnd == nullptr) {
      while (std::any_of(timers_.begin(), timers_.end(),
                         [&](const Timer& t) { return t.hwnd == nullptr && t.id == nextTimerId_; }))
        ++nextTimerId_;
      id = nextTimerId_++;
    }
    timers_.push_back(Timer{hwnd, id, interval, proc, {}});
    it = timers_.end() - 1;
  }
  it->intervalMs = interval;
  it->proc = proc;
  // Setting an existing timer again restarts its countdown from now.
  it->due = Clock::now() + std::chrono::milliseconds(interval);
  // Waking makes a waiting owner recompute its poll timeout for the new due time.
  WakeLocked(lock);
  // A window timer with id 0 returns 1, so success is never reported as 0, which means failure.
  return id == 0 ? 1 : id;
}

bool ThreadQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == timers_.end()) return false;
  timers_.erase(it);
  return true;
}

void ThreadQueue::KillTimersOf(HWND hwnd) {
  std::lock_guard lock(mutex_);
  std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
}

bool ThreadQueue::TakeTimer(const RetrievalFilter& filter, bool remove, MSG* out) {
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  for (Timer& t : timers_) {
    if (t.due > now) continue;
    MSG m;
    m.hwnd = t.hwnd;
    m.message = WM_TIMER;
    m.wParam = t.id;
    // The callback pointer travels in lParam for whoever dispatches the message.
    m.lParam = reinterpret_cast<LPARAM>(t.proc);
    m.time = NowMs();
    if (!filter.Matches(m)) continue;
    *out = m;
    // A peek leaves the due time alone, so the same timer is reported again. Removal re-arms it
    // from now, not from the old due time, so a late retrieval does not cause a burst of catch-up
    // ticks.
    if (remove) t.due = now + std::chrono::milliseconds(t.intervalMs);
    return true;
  }
  return false;
}

int ThreadQueue::PollTimeoutLocked() const {
  // -1 makes poll() wait with no time limit.
  if (timers_.empty()) return -1;
  auto next = timers_.front().due;
  for (const Timer& t : timers_) next = std::min(next, t.due);
  const auto now = Clock::now();
  if (next <= now) return 0;
  // Rounding up keeps poll() from waking before the timer is due, so 2.3 ms waits 3 ms. Values
  // above INT_MAX are clamped.
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

void ThreadQueue::Wait(std::uint64_t seen, std::span<const int> fds, std::vector<int>& ready) {
  int timeout = -1;
  {
    std::lock_guard lock(mutex_);
    // The generation check and setting inPoll_ happen under one lock. Anything queued after the
    // caller read the generation either returns here or signals the eventfd.
    if (generation_ != seen || !alive_) return;
    inPoll_ = true;
    timeout = PollTimeoutLocked();
  }
  std::vector<pollfd> polled(fds.size() + 1);
  polled[0] = pollfd{event_.Get(), POLLIN, 0};
  for (std::size_t i = 0; i < fds.size(); ++i) polled[i + 1] = pollfd{fds[i], POLLIN, 0};
  const int n = ::poll(polled.data(), polled.size(), timeout);
  {
    std::lock_guard lock(mutex_);
    inPoll_ = false;
  }
  if (n <= 0) return;  // timeout (a timer is due) or EINTR: the caller looks again
  // The eventfd is drained so it does not stay readable and make the next poll() return at once.
  if (polled[0].revents != 0) event_.Drain();
  for (std::size_t i = 1; i < polled.size(); ++i)
    if (polled[i].revents != 0) ready.push_back(polled[i].fd);
}

void ThreadQueue::Poll(std::span<const int> fds, std::vector<int>& ready) const {
  std::vector<pollfd> polled;
  for (int fd : fds) polled.push_back(pollfd{fd, POLLIN, 0});
  // With no descriptors there is nothing to poll, so it returns without calling poll().
  if (polled.empty() || ::poll(polled.data(), polled.size(), 0) <= 0) return;
  for (const pollfd& p : polled)
    if (p.revents != 0) ready.push_back(p.fd);
}

}  // namespace zel::win
