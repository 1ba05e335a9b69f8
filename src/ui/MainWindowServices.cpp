#include "ui/MainWindowServices.h"

#include <atomic>
#include <string>
#include <utility>

#include "platform/window/WinWindows.h"
#include "ui/MainDlg.h"
#include "ui/VaneLibraries.h"

namespace zel {
namespace {

// Written on the UI thread only; other threads read it to drop work for a window that is gone,
// and only the UI thread follows the pointer.
std::atomic<CMainDlg*> g_window{nullptr};
std::atomic<HWND> g_handle{nullptr};

IVaneMainThreadClub* Club() {
  const VaneExports* exports = LoadedVaneExports();
  return exports != nullptr && exports->getMainThreadClub != nullptr ? exports->getMainThreadClub() : nullptr;
}

// The club's bound call. It lives on the caller's stack, which the club's hand-over outlasts.
class BoundCall final : public ISimpleBindEx {
 public:
  explicit BoundCall(const std::function<void()>& call) : call_(call) {}
  void Invoke() override { call_(); }
  void Destroy() override {}

 private:
  const std::function<void()>& call_;
};

// Runs `call` with the published window on the UI thread; false when there was none.
bool WithWindow(const std::function<void(CMainDlg&)>& call) {
  if (g_window.load() == nullptr) return false;  // gone: never wait for it
  bool reached = false;
  RunOnUiThread([&] {
    if (CMainDlg* window = g_window.load()) {
      call(*window);
      reached = true;
    }
  });
  return reached;
}

}  // namespace

void PublishMainWindow(CMainDlg* window, HWND handle) {
  g_window.store(window);
  g_handle.store(handle);
}

void WithdrawMainWindow(const CMainDlg* window) {
  if (g_window.load() != window) return;
  g_handle.store(nullptr);
  g_window.store(nullptr);
}

HWND MainWindowHandle() { return g_handle.load(); }

bool OnUiThread() {
  IVaneMainThreadClub* club = Club();
  DWORD owner = 0;
  if (club == nullptr || FAILED(club->GetOwnerThreadId(&owner)) || owner == 0) return true;
  return owner == GetCurrentThreadId();
}

bool RunOnUiThread(const std::function<void()>& call) {
  if (OnUiThread()) {
    call();
    return true;
  }
  BoundCall bound(call);
  return SUCCEEDED(Club()->Call(&bound));
}

int SetMainStatusText(std::wstring_view text) {
  const std::wstring copy(text);  // the caller's text may be gone before the UI thread runs
  int shown = 0;
  WithWindow([&](CMainDlg& window) { shown = window.ShowStatusText(copy); });
  return shown;
}

void ShowMainPageError(const std::wstring& error) {
  WithWindow([&](CMainDlg& window) { window.ShowPageError(error); });
}

void SetMainButtonsEnabled(bool enabled) {
  WithWindow([&](CMainDlg& window) { window.SetButtonsEnabled(enabled); });
}

int MainWindowCurrentRole() {
  int role = 0;
  WithWindow([&](CMainDlg& window) { role = window.CurrentRole(); });
  return role;
}

bool RunWithMainWindow(const std::function<void()>& call) {
  return WithWindow([&](CMainDlg&) { call(); });
}

bool FocusMainWindowControl(IVaneElement* control) {
  bool focused = false;
  WithWindow([&](CMainDlg& window) { focused = window.FocusControl(control); });
  return focused;
}

LRESULT NotifyApplyFinished(int code, int detail) {
  HWND window = g_handle.load();
  if (window == nullptr) return 0;
  return SendMessageW(window, kApplyFinishedMessage, static_cast<WPARAM>(code), static_cast<LPARAM>(detail));
}

void CloseMainWindow() {
  if (HWND window = g_handle.load()) PostMessageW(window, WM_CLOSE, 0, 0);
}

void QuitMainWindow(int code) {
  WithWindow([&](CMainDlg& window) { window.CloseWithCode(code); });
}

}  // namespace zel
