/*
 * Implements the test windows' helpers and two queue loops. Watchdog's thread timer posts WM_QUIT
 * carrying kFired, which ends RunUntilQuit with that code; DrainQueue drops any such quit instead.
 */
#include "WindowTestSupport.h"

#include <algorithm>

namespace zeltest {

bool Recorder::Saw(UINT message) const {
  return std::find(messages.begin(), messages.end(), message) != messages.end();
}

LRESULT TextWindow::OnPaint(UINT, WPARAM, LPARAM, BOOL&) {
  PAINTSTRUCT ps;
  zel::Surface* s = zel::SurfaceFromDC(BeginPaint(m_hWnd, &ps));
  if (s != nullptr) {
    s->Fill(RECT{0, 0, s->Width(), s->Height()}, fill, zel::CellStyle{});
    for (std::size_t i = 0; i < lines.size(); ++i) s->PutText(0, static_cast<int>(i), lines[i], zel::CellStyle{});
  }
  // Runs even when no surface is found, so every BeginPaint is paired.
  EndPaint(m_hWnd, &ps);
  return 0;
}

namespace {
void Fire(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(Watchdog::kFired); }
}  // namespace

// A null window makes this a thread timer; its returned id is what KillTimer needs.
Watchdog::Watchdog(unsigned ms) : id_(SetTimer(nullptr, 0, ms, &Fire)) {}
Watchdog::~Watchdog() { KillTimer(nullptr, id_); }

void DrainQueue() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message != WM_QUIT) DispatchMessageW(&msg);
}

int RunUntilQuit() {
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(msg.wParam);
    // -1 signals an error; the loop keeps waiting.
    if (got == -1) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace zeltest
