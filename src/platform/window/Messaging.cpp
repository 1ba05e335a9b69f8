// Posting, sending, dispatching and translating messages; timers.
#include <unistd.h>

#include "platform/window/Internal.h"
#include "platform/window/RemoteWindows.h"
#include "platform/window/WindowTree.h"

namespace {
// Modifier bits of the last input message this thread removed from its queue. GetKeyState reads
// them, so a key's state is the one at that message, not the state at the time of the call.
thread_local UINT t_keyModifiers = 0;
thread_local DWORD t_messageTime = 0;
}  // namespace

namespace zel::win {

// Scan calls this only when an input message is removed, not when it is peeked, so peeking leaves
// GetKeyState and GetMessageTime unchanged.
void SetRetrievedInputState(const MSG& msg) {
  t_keyModifiers = msg.lPrivate;
  t_messageTime = msg.time;
}

// The procedure is copied under the tree lock and called after the lock is released, so the
// procedure can call functions that take the same lock again. An unknown handle, a window of
// another thread or a window without a procedure gives 0 without any call.
LRESULT CallProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    Window* w = t.Find(hwnd);
    if (w == nullptr || w->threadId != ::GetCurrentThreadId()) return 0;
    proc = w->proc;
  }
  return proc == nullptr ? 0 : proc(hwnd, message, wParam, lParam);
}

LRESULT HandleSentMessage(const MSG& msg) { return CallProc(msg.hwnd, msg.message, msg.wParam, msg.lParam); }

namespace {

// What posting or sending to a window needs, read under one lock: its queue, its thread, whether
// it is being destroyed, and the cursor position stamped into the message.
struct Target {
  std::shared_ptr<ThreadQueue> queue;
  DWORD threadId = 0;
  bool destroying = false;
  POINT cursor;
};

// The queue behind a window, with what a message for it needs; no queue for an unknown window.
Target TargetOf(HWND hwnd) {
  Target target;
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  target.cursor = t.cursor;
  if (Window* w = t.Find(hwnd)) {
    target.queue = w->queue;
    target.threadId = w->threadId;
    target.destroying = w->destroying;
  }
  return target;
}

MSG MakeMsg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT cursor) {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = NowMs();
  m.pt = cursor;
  return m;
}

}  // namespace
}  // namespace zel::win

using namespace zel::win;

// The Linux thread id, read once per thread and then reused.
DWORD GetCurrentThreadId() {
  thread_local const DWORD id = static_cast<DWORD>(::gettid());
  return id;
}

DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }

// A null window posts a thread message to the calling thread's own queue. Posting to a window that
// is being destroyed fails.
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const Target target = TargetOf(hwnd);
  if (hwnd == nullptr)
    return ThreadQueue::Current()->Post(MakeMsg(nullptr, message, wParam, lParam, target.cursor));
  return target.queue != nullptr && !target.destroying &&
         target.queue->Post(MakeMsg(hwnd, message, wParam, lParam, target.cursor));
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  auto queue = ThreadQueue::Find(threadId);
  return queue != nullptr && queue->Post(MakeMsg(nullptr, message, wParam, lParam, TargetOf(nullptr).cursor));
}

void PostQuitMessage(int exitCode) { ThreadQueue::Current()->PostQuit(exitCode); }

// For a window of the calling thread, its procedure is called directly, even while the window is
// being destroyed. For another thread, the message is queued as a sent message and the caller
// blocks in WaitForReply until the owner handles it. If EnqueueSent fails, for example on a queue
// closed for sends, the result is 0.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const Target target = TargetOf(hwnd);
  if (target.queue == nullptr) return 0;
  if (target.threadId == ::GetCurrentThreadId()) return CallProc(hwnd, message, wParam, lParam);
  if (target.destroying) return 0;
  auto self = ThreadQueue::Current();
  auto sent = std::make_shared<SentMessage>();
  sent->msg = MakeMsg(hwnd, message, wParam, lParam, target.cursor);
  sent->sender = self;
  if (!target.queue->EnqueueSent(sent)) return 0;
  return self->WaitForReply(*sent);
}

LRESULT DispatchMessageW(const MSG* msg) {
  if (msg == nullptr) return 0;
  // A WM_TIMER with a nonzero lParam carries a TIMERPROC. That callback runs instead of the window
  // procedure, with the message time as its last argument.
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  if (msg->hwnd == nullptr) return 0;
  // Requests from other processes arrive as this message and are carried out here on the window's
  // thread; they never reach the window procedure.
  if (msg->message == kRemoteRequestMessage) {
    CarryOutRemoteRequest(msg->hwnd, msg->wParam, msg->lParam);
    return 0;
  }
  const LRESULT result = CallProc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);  // never paint the same again and again
  return result;
}

namespace {

// The character a key types, 0 for none.
wchar_t CharOfKey(UINT vk, UINT modifiers) {
  // For example, Ctrl+C (vk 'C') gives 3, Shift+C gives 'C' and a plain C gives 'c'. With Ctrl
  // held, digits type nothing.
  const bool ctrl = (modifiers & zel::kModCtrl) != 0;
  const bool shift = (modifiers & zel::kModShift) != 0;
  switch (vk) {
    case VK_RETURN: return L'\r';
    case VK_ESCAPE: return 0x1B;
    case VK_BACK: return 0x08;
    case VK_TAB: return L'\t';
    case VK_SPACE: return L' ';
    default: break;
  }
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<wchar_t>(vk - 'A' + 1);
    return static_cast<wchar_t>(shift ? vk : vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9' && !ctrl) return static_cast<wchar_t>(vk);
  return 0;
}

}  // namespace

BOOL TranslateMessage(const MSG* msg) {
  // Only key-down messages produce characters. The modifiers come from lPrivate of the message
  // itself, not from the thread's retrieved input state.
  if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  const wchar_t ch = CharOfKey(static_cast<UINT>(msg->wParam), msg->lPrivate);
  if (ch == 0) return FALSE;
  MSG out = *msg;
  out.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  out.wParam = static_cast<WPARAM>(ch);
  // The character message is posted to the window's queue. Scan takes posted messages before
  // input, so it is retrieved before the next key message.
  auto queue = TargetOf(msg->hwnd).queue;
  return queue != nullptr && queue->Post(out);
}

DWORD GetMessageTime() { return t_messageTime; }

// Only Shift, Control and Alt are known; for any other key, bit stays 0 and the result is always
// 0. A set bit gives 0x8000, so the returned SHORT is negative.
SHORT GetKeyState(int virtualKey) {
  UINT bit = 0;
  if (virtualKey == static_cast<int>(VK_SHIFT)) bit = zel::kModShift;
  if (virtualKey == static_cast<int>(VK_CONTROL)) bit = zel::kModCtrl;
  if (virtualKey == static_cast<int>(VK_MENU)) bit = zel::kModAlt;
  return (t_keyModifiers & bit) != 0 ? static_cast<SHORT>(0x8000) : SHORT{0};
}

// A null window puts the timer on the calling thread's queue. A window's timer lives on its owning
// thread's queue, whichever thread calls.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  if (hwnd == nullptr) return ThreadQueue::Current()->SetTimer(nullptr, id, elapseMs, proc);
  auto queue = TargetOf(hwnd).queue;
  return queue == nullptr ? 0 : queue->SetTimer(hwnd, id, elapseMs, proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  if (hwnd == nullptr) return ThreadQueue::Current()->KillTimer(nullptr, id);
  auto queue = TargetOf(hwnd).queue;
  return queue != nullptr && queue->KillTimer(hwnd, id);
}
