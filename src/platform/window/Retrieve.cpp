// Retrieving messages: GetMessageW, PeekMessageW, WaitMessage, PumpMessages.
//
// Order of a retrieval: messages sent from other threads are handled first (whatever the
// filter), then posted messages, WM_QUIT, input, WM_PAINT and WM_TIMER. Before it waits, the
// display thread presents the screen if something changed.
#include "platform/window/Internal.h"
#include "platform/window/WindowTree.h"

namespace zel::win {
namespace {

enum class Found { Message, Quit, Nothing, BadFilter };

// A null window accepts any message, and the handle value -1 accepts thread messages only. Any
// other handle must be a window of the calling thread, and it accepts that window and all its
// descendants. An unknown or foreign window makes the filter invalid.
bool MakeFilter(HWND hwnd, UINT min, UINT max, RetrievalFilter& filter) {
  filter.min = min;
  filter.max = max;
  if (hwnd == nullptr) return true;
  filter.anyWindow = false;
  if (HandleValue(hwnd) == static_cast<std::uintptr_t>(-1)) {  // thread messages only
    filter.windows.push_back(nullptr);
    return true;
  }
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  Window* w = t.Find(hwnd);
  if (w == nullptr || w->threadId != ::GetCurrentThreadId()) return false;
  t.CollectTree(hwnd, filter.windows);
  return true;
}

// Complete passes each sent message its result, which releases the thread waiting in SendMessageW.
void HandleSentMessages(ThreadQueue& queue) {
  while (auto sent = queue.PopSent()) ThreadQueue::Complete(*sent, HandleSentMessage(sent->msg));
}

Found Scan(ThreadQueue& queue, const RetrievalFilter& filter, bool remove, MSG* out) {
  HandleSentMessages(queue);
  if (queue.TakePosted(filter, remove, out)) {
    if (out->message != WM_QUIT) return Found::Message;
    // After the queue is closed for sends, SendMessageW from other threads returns 0 instead of
    // waiting on a loop that has ended.
    if (remove) queue.CloseForSends();  // a posted WM_QUIT ends a loop like PostQuitMessage
    return Found::Quit;
  }
  if (queue.TakeQuit(remove, out)) {
    if (remove) queue.CloseForSends();
    return Found::Quit;
  }
  RouteRawInput(queue);
  if (queue.TakeInput(filter, remove, out)) {
    // Only removed input updates what GetKeyState and GetMessageTime report.
    if (remove) SetRetrievedInputState(*out);
    return Found::Message;
  }
  // Paint messages are built, not dequeued, so the remove flag does not apply to them.
  if (NextPaintMessage(filter, out)) return Found::Message;
  if (queue.TakeTimer(filter, remove, out)) return Found::Message;
  return Found::Nothing;
}

void ServeDisplay(const std::vector<int>& ready) {
  for (int fd : ready) DisplayDescriptorReady(fd);
}

Found Retrieve(MSG* out, HWND hwnd, UINT min, UINT max, bool remove, bool block) {
  auto queue = ThreadQueue::Current();
  // The queue is reopened on every retrieval, so a thread that quit and then pumps again accepts
  // sends again.
  queue->OpenForSends();
  RetrievalFilter filter;
  if (!MakeFilter(hwnd, min, max, filter)) return Found::BadFilter;
  std::vector<int> ready;
  bool polledDisplay = false;
  for (;;) {
    // The generation is read before the scan. A message arriving after the scan changes it, and
    // Wait then returns at once, so no wakeup is lost.
    const std::uint64_t seen = queue->Generation();
    const Found found = Scan(*queue, filter, remove, out);
    if (found != Found::Nothing) return found;
    const bool displayThread = IsDisplayThread();
    const std::vector<int> fds = displayThread ? DisplayDescriptors() : std::vector<int>{};
    if (!block) {
      // One look at the display's input, so that a peek sees what is already there.
      if (polledDisplay || fds.empty()) break;
      // The display is polled at most once. Once its ready input is served, the queue is scanned
      // one more time and then the peek ends.
      polledDisplay = true;
      ready.clear();
      queue->Poll(fds, ready);
      if (ready.empty()) break;
      ServeDisplay(ready);
      continue;
    }
    // Only the display thread presents, and only just before it blocks.
    if (displayThread) PresentIfDirty();
    ready.clear();
    queue->Wait(seen, fds, ready);
    ServeDisplay(ready);
  }
  if (IsDisplayThread()) PresentIfDirty();
  return Found::Nothing;
}

}  // namespace
}  // namespace zel::win

using namespace zel::win;

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (msg == nullptr) return -1;
  switch (Retrieve(msg, hwnd, filterMin, filterMax, true, true)) {
    case Found::Message: return TRUE;
    case Found::Quit: return FALSE;
    // -1 covers a null MSG pointer and a filter window that is unknown or belongs to another
    // thread.
    default: return -1;
  }
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (msg == nullptr) return FALSE;
  const Found found = Retrieve(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false);
  // A WM_QUIT is reported as TRUE with msg->message set to WM_QUIT. It is removed only with
  // PM_REMOVE.
  return found == Found::Message || found == Found::Quit;
}

BOOL WaitMessage() {
  MSG msg;
  auto queue = ThreadQueue::Current();
  for (;;) {
    const std::uint64_t seen = queue->Generation();
    // Peeking without removing still handles pending sent messages and, on the display thread,
    // display input that is ready. It returns TRUE as soon as anything can be retrieved.
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) return TRUE;
    std::vector<int> ready;
    queue->Wait(seen, DisplayDescriptors(), ready);
    for (int fd : ready) DisplayDescriptorReady(fd);
  }
}

void zel::PumpMessages() {
  MSG msg;
  // Only messages already present are handled; the function never blocks.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that owns the thread
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}
