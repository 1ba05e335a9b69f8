/*
 * Runs a caller's ISimpleBindEx on one owner thread. Initialize, called on the thread that is to
 * own the club, creates a hidden window whose procedure invokes calls and records that thread's
 * id. Call invokes directly when already on the owner thread, and otherwise sends a private
 * message to the window and blocks until the owner's message retrieval has run it. One Club serves
 * the whole process through MainThreadClub, so references are not counted; the mutex covers setup
 * and the window handle, while the atomic owner id lets Call check the thread without locking.
 */
#include "core/Club.h"

#include <atomic>
#include <mutex>

#include "core/Errors.h"

namespace zel::vane {
namespace {

constexpr wchar_t kClubClass[] = L"VaneMainThreadClub";
constexpr UINT kRunCall = WM_USER + 0x2C1;

LRESULT ClubProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunCall) {
    // lParam is the pointer Call passed; returning 1 is how Call learns the call ran.
    reinterpret_cast<ISimpleBindEx*>(lParam)->Invoke();
    return 1;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class Club final : public IVaneMainThreadClub {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IVaneMainThreadClub) return E_NOINTERFACE;
    *object = static_cast<IVaneMainThreadClub*>(this);
    return S_OK;
  }
  // Process-wide: never ends.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  HRESULT Initialize() override {
    std::lock_guard lock(mutex_);
    // A repeat on the owner thread gives S_FALSE, from any other thread E_UNEXPECTED. owner_ is
    // stored only after the window exists, so Call never sees an owner without a window.
    if (owner_.load() != 0) return owner_.load() == GetCurrentThreadId() ? S_FALSE : E_UNEXPECTED;
    WNDCLASSEXW existing;
    if (!GetClassInfoExW(nullptr, kClubClass, &existing)) {
      WNDCLASSEXW wc;
      wc.lpszClassName = kClubClass;
      wc.lpfnWndProc = &ClubProc;
      RegisterClassExW(&wc);
    }
    window_ = CreateWindowExW(0, kClubClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (window_ == nullptr) return Fail(E_FAIL, L"club: its window cannot be created");
    owner_.store(GetCurrentThreadId());
    return S_OK;
  }

  HRESULT GetOwnerThreadId(DWORD* threadId) override {
    if (threadId == nullptr) return E_POINTER;
    *threadId = owner_.load();
    return S_OK;
  }

  HRESULT Call(ISimpleBindEx* call) override {
    if (call == nullptr) return E_POINTER;
    const DWORD owner = owner_.load();
    if (owner == 0) return Fail(E_FAIL, L"club: no owner thread (Initialize was not called)");
    if (owner == GetCurrentThreadId()) {
      call->Invoke();
      return S_OK;
    }
    HWND window = nullptr;
    {
      std::lock_guard lock(mutex_);
      window = window_;
    }
    // Answered by the owner's message retrieval, modal loops included; 0 when its loop has
    // ended or its window is gone, and then the call did not run.
    if (SendMessageW(window, kRunCall, 0, reinterpret_cast<LPARAM>(call)) != 1)
      return Fail(E_FAIL, L"club: the owner thread no longer runs its message loop");
    return S_OK;
  }

 private:
  std::mutex mutex_;
  std::atomic<DWORD> owner_{0};
  HWND window_ = nullptr;
};

}  // namespace

IVaneMainThreadClub* MainThreadClub() {
  static Club club;
  return &club;
}

}  // namespace zel::vane
