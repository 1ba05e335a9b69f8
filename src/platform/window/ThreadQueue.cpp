/*
 * Provides one message queue per thread, found through a process-wide registry of weak pointers
 * keyed by thread id. Current creates the calling thread's queue lazily, and a thread_local holder
 * owns it and shuts it down when the thread exits. Any thread can add messages by locking mutex_,
 * pushing onto the posted, input or sent deque and calling WakeLocked. The owning thread then
 * removes messages through the filtered Take methods. A sent message carries its sender's queue:
 * the target's thread calls Complete, which writes the result under the sender's mutex and wakes
 * the sender blocked in WaitForReply.
 */
#include "platform/window/ThreadQueue.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <unordered_map>

namespace zel::win {
namespace {

struct Registry {
  std::mutex mutex;
  // Weak pointers keep the registry from holding a queue alive: ownership stays with each thread's
  // holder.
  std::unordered_map<DWORD, std::weak_ptr<ThreadQueue>> queues;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Ends the thread's queue when the thread ends.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  // This runs at thread exit. The window layer is told first, then Shutdown fails waiting senders
  // and drops the registry entry.
  ~QueueHolder() {
    if (!queue) return;
    OnThreadEnding(queue->ThreadId());
    queue->Shutdown();
  }
};
thread_local QueueHolder t_holder;

}  // namespace

bool RetrievalFilter::Matches(const MSG& msg) const {
  if (!anyWindow && std::find(windows.begin(), windows.end(), msg.hwnd) == windows.end()) return false;
  // min and max both 0 means any message number; otherwise the range is inclusive, so
  // min=max=WM_TIMER accepts timers only.
  if (min == 0 && max == 0) return true;
  return msg.message >= min && msg.message <= max;
}

DWORD NowMs() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch());
  // The count is truncated to 32 bits, so it wraps about every 49.7 days; only differences between
  // values are meaningful.
  return static_cast<DWORD>(ms.count());
}

ThreadQueue::ThreadQueue(DWORD threadId) : threadId_(threadId) {}

ThreadQueue::~ThreadQueue() = default;

std::shared_ptr<ThreadQueue> ThreadQueue::Current() {
  if (!t_holder.queue) {
    auto queue = std::make_shared<ThreadQueue>(::GetCurrentThreadId());
    Registry& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    // Assigning rather than inserting replaces a stale entry left under a reused thread id.
    r.queues[queue->ThreadId()] = queue;
    t_holder.queue = std::move(queue);
  }
  return t_holder.queue;
}

std::shared_ptr<ThreadQueue> ThreadQueue::Find(DWORD threadId) {
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.queues.find(threadId);
  // lock() yields null once the queue has been destroyed.
  return it == r.queues.end() ? nullptr : it->second.lock();
}

// The caller must hold mutex_. Bumping the generation lets Wait notice changes made before it
// polls. replied_ wakes a thread blocked in WaitForReply, and the eventfd is signalled only while
// the owner is inside poll().
void ThreadQueue::WakeLocked(std::unique_lock<std::mutex>&) {
  ++generation_;
  replied_.notify_all();
  if (inPoll_) event_.Signal();
}

void ThreadQueue::Wake() {
  std::unique_lock lock(mutex_);
  WakeLocked(lock);
}

bool ThreadQueue::Post(const MSG& msg) {
  std::unique_lock lock(mutex_);
  if (!alive_) return false;
  posted_.push_back(msg);
  WakeLocked(lock);
  return true;
}

bool ThreadQueue::PostInput(const MSG& msg) {
  std::unique_lock lock(mutex_);
  if (!alive_) return false;
  input_.push_back(msg);
  WakeLocked(lock);
  return true;
}

void ThreadQueue::PostQuit(int exitCode) {
  std::unique_lock lock(mutex_);
  // A later call overwrites the exit code, and there is only one pending quit.
  quitPending_ = true;
  quitCode_ = exitCode;
  WakeLocked(lock);
}

bool ThreadQueue::EnqueueSent(const std::shared_ptr<SentMessage>& sent) {
  std::unique_lock lock(mutex_);
  if (!alive_ || !acceptingSends_) return false;
  sent_.push_back(sent);
  WakeLocked(lock);
  return true;
}

void ThreadQueue::Complete(SentMessage& sent, LRESULT result) {
  ThreadQueue& sender = *sent.sender;
  // The lock taken is the sender's mutex, because WaitForReply reads done under that mutex.
  std::lock_guard lock(sender.mutex_);
  sent.result = result;
  sent.done = true;
  sender.replied_.notify_all();
}

void ThreadQueue::FailSent(std::deque<std::shared_ptr<SentMessage>>& sent) {
  // Callers move the entries out under mutex_ and call this only after releasing it, so no queue
  // mutex is held while Complete takes the sender's.
  for (auto& s : sent) Complete(*s, 0);
  sent.clear();
}

std::shared_ptr<SentMessage> ThreadQueue::PopSent() {
  std::lock_guard lock(mutex_);
  if (sent_.empty()) return nullptr;
  auto s = std::move(sent_.front());
  sent_.pop_front();
  return s;
}

namespace {
bool TakeFrom(std::deque<MSG>& queue, const RetrievalFilter& filter, bool remove, MSG* out) {
  // The first match in arrival order is taken, and messages that do not match stay where they are.
  auto it = std::find_if(queue.begin(), queue.end(), [&](const MSG& m) { return filter.Matches(m); });
  if (it == queue.end()) return false;
  *out = *it;
  // With remove false this is a peek: the message stays queued.
  if (remove) queue.erase(it);
  return true;
}
}  // namespace

bool ThreadQueue::TakePosted(const RetrievalFilter& filter, bool remove, MSG* out) {
  std::lock_guard lock(mutex_);
  return TakeFrom(posted_, filter, remove, out);
}

bool ThreadQueue::TakeInput(const RetrievalFilter& filter, bool remove, MSG* out) {
  std::lock_guard lock(mutex_);
  return TakeFrom(input_, filter, remove, out);
}

bool ThreadQueue::TakeQuit(bool remove, MSG* out) {
  std::lock_guard lock(mutex_);
  if (!quitPending_) return false;
  *out = MSG{};
  out->message = WM_QUIT;
  // WM_QUIT is built from the pending flag rather than stored in the queue, carrying the exit code
  // in wParam.
  out->wParam = static_cast<WPARAM>(quitCode_);
  out->time = NowMs();
  if (remove) quitPending_ = false;
  return true;
}

std::uint64_t ThreadQueue::Generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

void ThreadQueue::CloseForSends() {
  std::deque<std::shared_ptr<SentMessage>> waiting;
  {
    std::lock_guard lock(mutex_);
    acceptingSends_ = false;
    waiting.swap(sent_);
  }
  FailSent(waiting);
}

void ThreadQueue::FailSentTo(HWND hwnd) {
  std::deque<std::shared_ptr<SentMessage>> failed;
  {
    std::lock_guard lock(mutex_);
    for (auto it = sent_.begin(); it != sent_.end();) {
      if ((*it)->msg.hwnd == hwnd) {
        failed.push_back(std::move(*it));
        it = sent_.erase(it);
      } else {
        ++it;
      }
    }
  }
  FailSent(failed);
}

void ThreadQueue::OpenForSends() {
  std::lock_guard lock(mutex_);
  // Sends are reopened only if Shutdown has not run.
  acceptingSends_ = alive_;
}

void ThreadQueue::Shutdown() {
  std::deque<std::shared_ptr<SentMessage>> waiting;
  {
    std::lock_guard lock(mutex_);
    alive_ = false;
    acceptingSends_ = false;
    waiting.swap(sent_);
    posted_.clear();
    input_.clear();
    timers_.clear();
  }
  FailSent(waiting);
  Registry& r = TheRegistry();
  std::lock_guard lock(r.mutex);
  auto it = r.queues.find(threadId_);
  // The entry is erased only if it still refers to this queue, so a newer queue under the same
  // reused id keeps its entry.
  if (it != r.queues.end() && it->second.lock().get() == this) r.queues.erase(it);
}

LRESULT ThreadQueue::WaitForReply(SentMessage& sent) {
  std::unique_lock lock(mutex_);
  // Sends addressed to this thread are handled while it waits, so two threads sending to each
  // other do not block forever. EnqueueSent and Complete both notify replied_.
  while (!sent.done) {
    if (!sent_.empty()) {
      auto incoming = std::move(sent_.front());
      sent_.pop_front();
      // The lock is released around the handler because the handler may post or send, which locks
      // queues again.
      lock.unlock();
      Complete(*incoming, HandleSentMessage(incoming->msg));
      lock.lock();
      continue;
    }
    // The mutex is released while waiting. Wakeups from any WakeLocked or spurious ones just loop
    // to check again.
    replied_.wait(lock);
  }
  return sent.result;
}

}  // namespace zel::win
