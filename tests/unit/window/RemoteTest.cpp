#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "WindowTestSupport.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Strings.h"

using zeltest::DrainQueue;
using zeltest::Watchdog;

namespace {

constexpr const char* kPeerClassVariable = "ZEL_WIN_PEER_CLASS";
constexpr UINT kPeerEnded = WM_USER + 9;

std::atomic<bool> g_restored{false};

LRESULT FirstInstanceProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_SIZE && w == SIZE_RESTORED) g_restored = true;
  return DefWindowProcW(hwnd, m, w, l);
}

struct Filter : CMessageFilter {
  std::function<BOOL(MSG*)> onMessage;
  BOOL PreTranslateMessage(MSG* msg) override { return onMessage(msg); }
};

}  // namespace

// The first instance: a minimised window of a class that only this run uses. A second process
// (this test binary, running the peer test below) finds it, restores it and brings it forward.
TEST(RemoteWindow, ASecondProcessFindsTheWindowRestoresItAndBringsItForward) {
  DrainQueue();
  std::random_device random;
  const std::wstring cls = L"ZelTestRemote." + std::to_wstring(random()) + L"." + std::to_wstring(GetCurrentProcessId());
  WNDCLASSEXW wc;
  wc.lpfnWndProc = &FirstInstanceProc;
  wc.lpszClassName = cls.c_str();
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND hwnd = CreateWindowExW(0, cls.c_str(), L"first", WS_POPUP | WS_VISIBLE, 0, 0, 20, 5, nullptr, nullptr,
                              nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  ShowWindow(hwnd, SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(hwnd));
  g_restored = false;

  const std::wstring command = L"/bin/sh -c \"" + zel::Utf8ToWide(kPeerClassVariable) + L"=" + cls + L" exec '" +
                               zel::ModuleFileName() +
                               L"' --gtest_filter=RemoteWindow.DISABLED_PeerProcess --gtest_also_run_disabled_tests\"";
  const DWORD ui = GetCurrentThreadId();
  std::thread peer([&] { PostThreadMessageW(ui, kPeerEnded, static_cast<WPARAM>(zel::RunCommandLine(command)), 0); });
  int peerExit = -1;
  Filter filter;
  filter.onMessage = [&](MSG* m) {
    if (m->hwnd != nullptr || m->message != kPeerEnded) return FALSE;
    peerExit = static_cast<int>(m->wParam);
    PostQuitMessage(0);  // the peer's requests were queued before it ended: handled by now
    return TRUE;
  };
  CMessageLoop loop;
  loop.AddMessageFilter(&filter);
  Watchdog watchdog(60000);
  EXPECT_EQ(loop.Run(), 0);
  peer.join();
  EXPECT_EQ(peerExit, 0);
  EXPECT_TRUE(g_restored.load());
  EXPECT_FALSE(IsIconic(hwnd));
  EXPECT_EQ(GetForegroundWindow(), hwnd);
  DestroyWindow(hwnd);
}

// Runs only in the process that the test above starts.
TEST(RemoteWindow, DISABLED_PeerProcess) {
  const char* name = std::getenv(kPeerClassVariable);
  if (name == nullptr) GTEST_SKIP() << "started by RemoteWindow.ASecondProcessFinds...";
  const std::wstring cls = zel::Utf8ToWide(name);
  zel::SetWindowSessionScopeForTests("elsewhere");
  EXPECT_EQ(FindWindowW(cls.c_str(), nullptr), nullptr);  // another scope, another "session"
  zel::SetWindowSessionScopeForTests("");
  HWND first = FindWindowW(cls.c_str(), nullptr);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(IsWindow(first));
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(first, &pid), 0u);  // another process's thread is not ours to name
  EXPECT_NE(pid, 0u);
  EXPECT_NE(pid, GetCurrentProcessId());
  EXPECT_NE(FindWindowW(cls.c_str(), L"first"), nullptr);
  EXPECT_EQ(FindWindowW(cls.c_str(), L"second"), nullptr);
  EXPECT_FALSE(DestroyWindow(first));  // only asking is possible
  EXPECT_TRUE(ShowWindow(first, SW_RESTORE));
  EXPECT_TRUE(SetForegroundWindow(first));
}
