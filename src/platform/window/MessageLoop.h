#pragma once
// The program's message loop with message filters and idle handlers, and the application
// module that keeps one loop per UI thread.
#include <map>
#include <mutex>
#include <vector>

#include "platform/window/WinMessages.h"

class CMessageFilter {
 public:
  // TRUE consumes the message: it is neither translated nor dispatched.
  virtual BOOL PreTranslateMessage(MSG* msg) = 0;

 protected:
  ~CMessageFilter() = default;
};

class CIdleHandler {
 public:
  virtual BOOL OnIdle() = 0;

 protected:
  ~CIdleHandler() = default;
};

class CMessageLoop {
 public:
  virtual ~CMessageLoop() = default;

  BOOL AddMessageFilter(CMessageFilter* filter);
  BOOL RemoveMessageFilter(CMessageFilter* filter);  // FALSE when it was not registered
  BOOL AddIdleHandler(CIdleHandler* handler);
  BOOL RemoveIdleHandler(CIdleHandler* handler);

  // Until WM_QUIT; returns its wParam. Idle work runs when the queue is empty, once after each
  // message that re-arms it (every message except mouse moves, WM_PAINT and WM_SYSTIMER).
  int Run();

  // Whether a message re-arms idle work.
  static BOOL IsIdleMessage(const MSG* msg);
  // Offers the message to the filters, last registered first.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Calls every idle handler in registration order; always FALSE (no more idle work).
  virtual BOOL OnIdle(int idleCount);

  MSG m_msg;

 protected:
  // Handlers may remove themselves (or others) while being called.
  std::vector<CMessageFilter*> m_aMsgFilter;
  std::vector<CIdleHandler*> m_aIdleHandler;
};

class CAppModule {
 public:
  HRESULT Init(void* instance = nullptr);
  void Term();  // forgets every loop
  void* GetModuleInstance() const { return m_instance; }

  // The loop of the calling thread; FALSE when the thread has one already or loop is null.
  BOOL AddMessageLoop(CMessageLoop* loop);
  BOOL RemoveMessageLoop();  // the calling thread's
  CMessageLoop* GetMessageLoop(DWORD threadId = ::GetCurrentThreadId()) const;

 private:
  mutable std::mutex m_mutex;
  std::map<DWORD, CMessageLoop*> m_loops;
  void* m_instance = nullptr;
};
