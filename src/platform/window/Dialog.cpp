// Modal loops and dialogs.
#include "platform/window/Dialog.h"

#include <algorithm>

#include "platform/window/WindowTree.h"

using namespace zel::win;

namespace {

enum class ModalState { Running, Ended, Gone };

ModalState StateOf(HWND dialog, INT_PTR& result) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  Window* w = t.Find(dialog);
  if (w == nullptr || w->destroying) return ModalState::Gone;
  if (!w->modalEnded) return ModalState::Running;
  result = w->modalResult;
  return ModalState::Ended;
}

// A dialog of DoModal is modal before its loop runs, so that an EndDialog while it initialises
// (the end recorded so far included) ends it instead of only hiding it.
void MarkModal(HWND dialog) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  if (Window* w = t.Find(dialog)) w->modal = true;
}

// Marks the window as being in a modal loop; false when it cannot be (gone, other thread).
bool EnterModal(HWND dialog, HWND& owner) {
  Tree& t = Tree::Get();
  std::lock_guard lock(t.mutex);
  Window* w = t.Find(dialog);
  if (w == nullptr || w->threadId != ::GetCurrentThreadId() || w->modalLoop) return false;
  if (!w->modal) {
    w->modal = true;
    w->modalEnded = false;
    w->modalResult = 0;
  }
  w->modalLoop = true;
  owner = w->owner;
  return true;
}

}  // namespace

INT_PTR zel::RunModalLoop(HWND dialog) {
  HWND owner = nullptr;
  if (!EnterModal(dialog, owner)) return -1;
  INT_PTR result = 0;
  // Ended while it initialised: it is never shown and its owner stays as it is.
  const bool running = StateOf(dialog, result) == ModalState::Running;
  // Only an owner we disabled is enabled again: a nested box must not enable a window that
  // an outer box keeps disabled.
  const bool disabledOwner = running && owner != nullptr && ::IsWindowEnabled(owner);
  if (disabledOwner) ::EnableWindow(owner, FALSE);
  if (running) {
    ::ShowWindow(dialog, SW_SHOW);
    ::SetForegroundWindow(dialog);
  }
  MSG msg;
  while (StateOf(dialog, result) == ModalState::Running) {
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) continue;
    if (got == 0) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));  // the program's loop must see it too
      result = 0;
      break;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageW(&msg);
  }
  // The owner is enabled before the dialog goes so that activation returns to it.
  if (disabledOwner) ::EnableWindow(owner, TRUE);
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    if (Window* w = t.Find(dialog)) w->modal = w->modalLoop = false;
  }
  ::DestroyWindow(dialog);
  if (owner != nullptr && ::IsWindow(owner)) ::SetActiveWindow(owner);
  return result;
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
  std::shared_ptr<ThreadQueue> queue;
  {
    Tree& t = Tree::Get();
    std::lock_guard lock(t.mutex);
    Window* w = t.Find(dialog);
    if (w == nullptr) return FALSE;
    w->modalEnded = true;  // kept for DoModal when the dialog is still being created
    w->modalResult = result;
    if (w->modal) queue = w->queue;
  }
  if (queue == nullptr) {
    ::ShowWindow(dialog, SW_HIDE);  // a modeless dialog only hides
    return TRUE;
  }
  queue->Wake();  // the loop looks at its dialog again
  return TRUE;
}

LRESULT CDialogImplRoot::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    if (m_bModal) ::EndDialog(m_hWnd, IDCANCEL);
    else ::DestroyWindow(m_hWnd);
    return 0;
  }
  return CWindowImplRoot::DefWindowProc(message, wParam, lParam);
}

HWND CDialogImplRoot::CreateModelessBound(const zel::WndClassInfo& info, const char* typeName, HWND owner,
                                          LPARAM initParam, const RECT& rect, DWORD style, DWORD exStyle) {
  HWND hwnd = CreateBound(info, typeName, owner, rect, nullptr, style & ~WS_VISIBLE, exStyle, 0, nullptr);
  if (hwnd == nullptr) return nullptr;
  if (m_bModal) MarkModal(hwnd);
  ::SendMessageW(hwnd, WM_INITDIALOG, 0, initParam);
  return ::IsWindow(hwnd) ? hwnd : nullptr;
}

INT_PTR CDialogImplRoot::DoModalBound(const zel::WndClassInfo& info, const char* typeName, HWND owner,
                                      LPARAM initParam, const RECT& rect, DWORD style, DWORD exStyle) {
  m_bModal = true;
  HWND hwnd = CreateModelessBound(info, typeName, owner, initParam, rect, style, exStyle);
  if (hwnd == nullptr) {
    m_bModal = false;
    return -1;
  }
  const INT_PTR result = zel::RunModalLoop(hwnd);
  m_bModal = false;
  return result;
}
