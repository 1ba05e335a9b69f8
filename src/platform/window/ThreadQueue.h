#pragma once
// One message queue per thread (internal). Posted messages, input, sent messages from other
// threads, the quit request and timers; an eventfd wakes the thread when it waits in poll(), a
// condition variable when it waits for the reply to its own SendMessage.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/window/EventFd.h"
#include "platform/window/WinMessages.h"

namespace zel::win {

class ThreadQueue;
using Clock = std::chrono::steady_clock;

// A SendMessage from another thread, waiting for its reply.
struct SentMessage {
  MSG msg;
  LRESULT result = 0;
  bool done = false;  // guarded by the sender's queue mutex
  std::shared_ptr<ThreadQueue> sender;
};

// Which messages a retrieval accepts.
struct RetrievalFilter {
  bool anyWindow = true;
  std::vector<HWND> windows;  // when !anyWindow: these (a window and its descendants); null = thread messages
  UINT min = 0;
  UINT max = 0;
  bool Matches(const MSG& msg) const;
};

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT intervalMs = 0;
  TIMERPROC proc = nullptr;
  Clock::time_point due;
};

class ThreadQueue {
 public:
  explicit ThreadQueue(DWORD threadId);
  ~ThreadQueue();
  ThreadQueue(const ThreadQueue&) = delete;
  ThreadQueue& operator=(const ThreadQueue&) = delete;

  // The calling thread's queue, created on first use.
  static std::shared_ptr<ThreadQueue> Current();
  // A live thread's queue, or null.
  static std::shared_ptr<ThreadQueue> Find(DWORD threadId);

  DWORD ThreadId() const { return threadId_; }

  // --- any thread ---
  bool Post(const MSG& msg);       // false when the thread has ended
  bool PostInput(const MSG& msg);
  void PostQuit(int exitCode);
  // False (and nothing queued) when the thread has ended or left its loop.
  bool EnqueueSent(const std::shared_ptr<SentMessage>& sent);
  // Something the thread computes itself (paint, timers) changed: have it look again.
  void Wake();
  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  void KillTimersOf(HWND hwnd);
  // Completes a sent message and wakes its sender.
  static void Complete(SentMessage& sent, LRESULT result);

  // --- the owning thread ---
  std::shared_ptr<SentMessage> PopSent();
  bool TakePosted(const RetrievalFilter& filter, bool remove, MSG* out);
  bool TakeQuit(bool remove, MSG* out);
  bool TakeInput(const RetrievalFilter& filter, bool remove, MSG* out);
  bool TakeTimer(const RetrievalFilter& filter, bool remove, MSG* out);
  std::uint64_t Generation() const;
  // Waits unless the generation moved on since `seen`: on the eventfd, `fds` (their readable
  // ones are returned in `ready`) and until the next timer is due.
  void Wait(std::uint64_t seen, std::span<const int> fds, std::vector<int>& ready);
  // Which of `fds` are readable now, without waiting.
  void Poll(std::span<const int> fds, std::vector<int>& ready) const;
  // Messages sent to a window being destroyed get 0 now rather than when next retrieved.
  void FailSentTo(HWND hwnd);
  // Waits for the reply to `sent`, handling messages sent to this thread meanwhile.
  LRESULT WaitForReply(SentMessage& sent);
  // After WM_QUIT: sends fail at once (and waiting ones return 0) until the next retrieval.
  void CloseForSends();
  void OpenForSends();
  // The thread ends: every waiting sender gets 0, later posts and sends fail.
  void Shutdown();

 private:
  void WakeLocked(std::unique_lock<std::mutex>& lock);
  void FailSent(std::deque<std::shared_ptr<SentMessage>>& sent);
  int PollTimeoutLocked() const;

  const DWORD threadId_;
  mutable std::mutex mutex_;
  std::condition_variable replied_;  // a reply to this thread's send, or a send to this thread
  EventFd event_;
  std::uint64_t generation_ = 0;
  bool inPoll_ = false;
  bool alive_ = true;
  bool acceptingSends_ = true;
  bool quitPending_ = false;
  int quitCode_ = 0;
  UINT_PTR nextTimerId_ = 1;
  std::deque<MSG> posted_;
  std::deque<MSG> input_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::vector<Timer> timers_;
};

// The thread is ending: its windows go without messages (set by the window layer).
void OnThreadEnding(DWORD threadId);

// The handler that runs a message sent to this thread (set by the window layer).
LRESULT HandleSentMessage(const MSG& msg);

DWORD NowMs();

}  // namespace zel::win
