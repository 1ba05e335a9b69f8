/*
 * Runs a dialog whose content is a built page. OnInitDialog builds the page and binds it. EndWith,
 * WM_CLOSE and WM_DESTROY each close the binding before the window goes, and Release drops the
 * host and root so the same object can be shown again.
 */
#include "pages/PageDialog.h"

#include <utility>

#include "platform/window/WinWindows.h"
#include "ui/MainWindowServices.h"
#include "ui/VaneEngine.h"

namespace zel {

CPageDialog::~CPageDialog() {
  m_binding.Close();
  if (m_host) m_host->Close();
}

MessageMap<CPageDialog> CPageDialog::GetMessageMap() {
  static constexpr MessageMapEntry<CPageDialog> map[] = {
      OnMessage(WM_INITDIALOG, &CPageDialog::OnInitDialog),
      OnMessage(WM_CLOSE, &CPageDialog::OnClose),
      OnMessage(WM_DESTROY, &CPageDialog::OnDestroy),
  };
  return map;
}

INT_PTR CPageDialog::RunModal(HWND owner) {
  // A second modal run while the window exists returns at once.
  if (IsOpen()) return -1;  // already running
  return DoModal(owner != nullptr && ::IsWindow(owner) ? owner : nullptr);
}

bool CPageDialog::ShowModeless(HWND owner) {
  if (!IsOpen() && Create(owner != nullptr && ::IsWindow(owner) ? owner : nullptr) == nullptr) return false;
  ShowWindow(SW_SHOW);
  ::SetForegroundWindow(m_hWnd);
  return true;
}

void CPageDialog::EndWith(INT_PTR code) {
  if (!IsOpen()) return;
  m_binding.Close();
  if (IsModal()) {
    EndDialog(code);
    return;
  }
  // The window goes after the handler that asked for it has returned to the engine.
  ShowWindow(SW_HIDE);
  ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
}

LRESULT CPageDialog::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
  m_buildError.clear();
  if (FAILED(HostPageInWindow(m_hWnd, PageFile(), VANE_BUILD_FIT_WINDOW | VANE_BUILD_DIALOG, &m_host, &m_root,
                              &m_buildError))) {
    SetMainStatusText(m_buildError);
    // Release before ending, so the half-built host is closed even though the window never shows.
    Release();
    // A dialog without its content is of no use: it goes before it is ever shown.
    if (IsModal()) {
      EndDialog(0);
    } else {
      DestroyWindow();
    }
    return 1;
  }
  // The fields and rules are spans that Bind copies, so the declaration may be a temporary.
  PageDeclaration declaration = Declaration();
  m_binding.Bind(m_root.Get(), declaration.fields, std::move(declaration.events), declaration.rules, declaration.fill);
  OnBound();
  m_host->ShowPage();
  CenterWindow();
  return 1;
}

LRESULT CPageDialog::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
  m_binding.Close();
  if (IsModal()) {
    EndDialog(IDCANCEL);
  } else {
    DestroyWindow();
  }
  return 0;
}

LRESULT CPageDialog::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
  Release();
  // Left unhandled so the dialog base still does its own WM_DESTROY work.
  handled = FALSE;
  return 0;
}

void CPageDialog::Release() {
  m_binding.Close();
  if (m_host) m_host->Close();
  m_host.Reset();
  m_root.Reset();
}

}  // namespace zel
