/*
 * Runs a thread's message loop, with filters that can take a message before translation and idle
 * handlers that run when the queue is empty; the application module keeps one such loop per
 * thread. Run peeks without removing the message while idle work is allowed, calls OnIdle until it
 * returns FALSE, then blocks in GetMessageW. Any message not excluded by IsIdleMessage allows idle
 * work again. Filters and handlers are held as raw pointers owned by the caller.
 */
#include "platform/window/MessageLoop.h"

#include <algorithm>

namespace {

template <class T>
BOOL AddOnce(std::vector<T*>& list, T* item) {
  // Only null is refused; duplicates are not checked, so a pointer added twice is held twice, and
  // each RemoveOne removes a single entry.
  if (item == nullptr) return FALSE;
  list.push_back(item);
  return TRUE;
}

template <class T>
BOOL RemoveOne(std::vector<T*>& list, T* item) {
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return FALSE;
  list.erase(it);
  return TRUE;
}

template <class T>
bool IsRegistered(const std::vector<T*>& list, T* item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

BOOL CMessageLoop::AddMessageFilter(CMessageFilter* filter) { return AddOnce(m_aMsgFilter, filter); }
BOOL CMessageLoop::RemoveMessageFilter(CMessageFilter* filter) { return RemoveOne(m_aMsgFilter, filter); }
BOOL CMessageLoop::AddIdleHandler(CIdleHandler* handler) { return AddOnce(m_aIdleHandler, handler); }
BOOL CMessageLoop::RemoveIdleHandler(CIdleHandler* handler) { return RemoveOne(m_aIdleHandler, handler); }

int CMessageLoop::Run() {
  bool doIdle = true;
  int idleCount = 0;
  for (;;) {
    // PM_NOREMOVE leaves the message for GetMessageW below. Because OnIdle here always returns
    // FALSE, each idle period runs the handlers once.
    while (doIdle && !::PeekMessageW(&m_msg, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) doIdle = false;
    }
    const BOOL got = ::GetMessageW(&m_msg, nullptr, 0, 0);
    if (got == -1) continue;
    // WM_QUIT ends the loop, and its wParam becomes Run's return value.
    if (got == 0) break;
    if (!PreTranslateMessage(&m_msg)) {
      ::TranslateMessage(&m_msg);
      ::DispatchMessageW(&m_msg);
    }
    // Mouse moves, paints and system timers do not re-arm idle processing, so these frequent
    // messages do not rerun the idle handlers.
    if (IsIdleMessage(&m_msg)) {
      doIdle = true;
      idleCount = 0;
    }
  }
  return static_cast<int>(m_msg.wParam);
}

BOOL CMessageLoop::IsIdleMessage(const MSG* msg) {
  switch (msg->message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_PAINT:
    case WM_SYSTIMER:
      return FALSE;
    default:
      return TRUE;
  }
}

BOOL CMessageLoop::PreTranslateMessage(MSG* msg) {
  // From a copy: a filter may remove itself or others while it runs. Each one is asked at most
  // once, and one removed before its turn (perhaps destroyed) not at all.
  const std::vector<CMessageFilter*> filters = m_aMsgFilter;
  // The last filter added is asked first; the first one to return TRUE stops the search and skips
  // translation and dispatch.
  for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
    if (IsRegistered(m_aMsgFilter, *it) && (*it)->PreTranslateMessage(msg)) return TRUE;
  }
  return FALSE;
}

BOOL CMessageLoop::OnIdle(int) {
  // From a copy, for the same reasons as the filters.
  const std::vector<CIdleHandler*> handlers = m_aIdleHandler;
  for (CIdleHandler* handler : handlers) {
    if (IsRegistered(m_aIdleHandler, handler)) handler->OnIdle();
  }
  return FALSE;
}

HRESULT CAppModule::Init(void* instance) {
  std::lock_guard lock(m_mutex);
  m_instance = instance;
  return S_OK;
}

void CAppModule::Term() {
  std::lock_guard lock(m_mutex);
  // Only forgets the registered loops; the loops themselves stay with their owners.
  m_loops.clear();
}

BOOL CAppModule::AddMessageLoop(CMessageLoop* loop) {
  if (loop == nullptr) return FALSE;
  std::lock_guard lock(m_mutex);
  // emplace never replaces an existing entry, so a second loop registered from the same thread
  // gives FALSE.
  return m_loops.emplace(::GetCurrentThreadId(), loop).second ? TRUE : FALSE;
}

BOOL CAppModule::RemoveMessageLoop() {
  std::lock_guard lock(m_mutex);
  return m_loops.erase(::GetCurrentThreadId()) > 0 ? TRUE : FALSE;
}

CMessageLoop* CAppModule::GetMessageLoop(DWORD threadId) const {
  std::lock_guard lock(m_mutex);
  auto it = m_loops.find(threadId);
  return it == m_loops.end() ? nullptr : it->second;
}
