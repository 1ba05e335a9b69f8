// The main window at work: the wizard buttons, the status line, the outcome of an apply and the
// end of the program.
#include "app/InstallPaths.h"
#include "config/ConfigStore.h"
#include "app/StringTable.h"
#include "deploy/DeployOperations.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"
#include "ui/ApplyOutcome.h"
#include "ui/MainDlg.h"
#include "ui/MainWindowServices.h"
#include "ui/MessageBox.h"

namespace {

void SetVisible(IVaneElement* element, bool visible) {
  if (element == nullptr) return;
  if (visible) {
    element->ModifyStyle(VANE_STYLE_VISIBLE, 0);
  } else {
    element->ModifyStyle(0, VANE_STYLE_VISIBLE);
  }
}

}  // namespace

UINT CMainDlg::OnVaneEvent(UINT message, UINT wParam, UINT, IDispatch*) {
  if (message != WM_COMMAND || HIWORD(wParam) != 0) return 0;
  switch (LOWORD(wParam)) {
    case kNextId: return static_cast<UINT>(OnNext());
    case kBackId: return static_cast<UINT>(OnBack());
    case kApplyId: return static_cast<UINT>(OnApply());
    default: return 0;
  }
}

// Shows the current role's page in place of the role panel: Next and the panel hide, Back and
// Apply appear, and the key help switches to the page's. E_FAIL, with nothing changed, when the
// role has no page.
HRESULT CMainDlg::OnNext() {
  const std::shared_ptr<IConfigPage> page = Page(m_currentRole);
  if (!page) return E_FAIL;
  page->Show(true);
  SetVisible(m_rolePanel.Get(), false);
  SetVisible(m_next.Get(), false);
  SetVisible(m_back.Get(), true);
  SetVisible(m_apply.Get(), true);
  ShowStepKeyHelp(true);
  return S_OK;
}

// Undoes OnNext step for step. It also clears the status line, so a message left by the page does
// not stay on the role panel.
HRESULT CMainDlg::OnBack() {
  const std::shared_ptr<IConfigPage> page = Page(m_currentRole);
  if (!page) return E_FAIL;
  page->Show(false);
  SetVisible(m_rolePanel.Get(), true);
  SetVisible(m_next.Get(), true);
  SetVisible(m_back.Get(), false);
  SetVisible(m_apply.Get(), false);
  ShowStepKeyHelp(false);
  SetStatusText(L"");
  return S_OK;
}

// Back and Apply stay disabled until OnApplyFinished enables them again. The status line is
// cleared first because OutcomeOfApply takes a failure's reason from the status line before the
// box text, so an old message would be reported as the reason.
HRESULT CMainDlg::OnApply() {
  const std::shared_ptr<IConfigPage> page = Page(m_currentRole);
  if (!page) return E_FAIL;
  DisableButtons();
  SetStatusText(L"");
  page->Apply();
  return S_OK;
}

// `page` true shows the page's key help and hides the role panel's; false does the opposite. Only
// one of them is ever visible.
void CMainDlg::ShowStepKeyHelp(bool page) {
  SetVisible(m_panelKeyHelp.Get(), !page);
  SetVisible(m_pageKeyHelp.Get(), page);
}

// The enable word is written only after the server type was written (&& stops at the first
// failure). One failed write makes the whole record fail.
bool CMainDlg::RecordAppliedRole() {
  return zel::WriteConfigInt(zel::keys::kServerType, m_currentRole) &&
         zel::WriteConfigString(zel::keys::kEnable, zel::RoleEnableWord(m_currentRole));
}

LRESULT CMainDlg::OnApplyFinished(int code, int detail) {
  const std::wstring qrImage = CInstallPaths::Instance().QrCodePath();
  // The QR image is looked for only when the code is 0 and the detail is 111. Any other pair never
  // removes or shows it.
  const bool qrImageExists = code == 0 && detail == 111 && zel::PathFileExists(qrImage);
  zel::ApplyOutcome outcome = zel::DescribeApplyOutcome(code, detail, qrImageExists);
  LRESULT answer = 0;
  // The role is recorded before the box: a success that could not be recorded is no success.
  if (outcome.recordRole && !RecordAppliedRole()) {
    ShowStatusText(zel::msg::kStoreWriteFailed);
    if (outcome.box == zel::OutcomeBox::kNone) outcome.box = zel::OutcomeBox::kStandard;
    outcome.text = zel::msg::kMsg210;
    answer = 1;  // the worker leaves the wizard open
  }
  // A failed record turns the run into code 1, so OutcomeOfApply reports it as failed even when
  // the tool answered 0.
  m_outcome = zel::OutcomeOfApply(answer != 0 ? 1 : code, StatusText(), outcome.text != nullptr ? outcome.text : L"");
  // A tool or the store failed (not an entry the administrator can correct): the run log tells more.
  if (outcome.box == zel::OutcomeBox::kStandard && (code == 1 || answer != 0)) {
    ShowFailureBox(outcome.text);
  } else if (outcome.box == zel::OutcomeBox::kStandard) {
    ShowMessageBox(outcome.text, zel::msg::kWindowTitle, 0, zel::msg::kOkButton, nullptr);
  } else if (outcome.box == zel::OutcomeBox::kQrCode) {
    ShowQrMessageBox(outcome.text, zel::msg::kWindowTitle, 0, zel::msg::kOkButton, nullptr);
    zel::RemoveFile(qrImage);
  }
  // The buttons come back and the apply lock is released only after any box has been closed,
  // because the box is modal and the worker's SendMessage is still waiting.
  EnableButtons();
  CDeployOperations::Instance().ReleaseApplyMutex();
  return answer;
}

void CMainDlg::CloseWithCode(int code) {
  // The engine connections are withdrawn before the window is destroyed, so no further events
  // reach this dialog. PostQuitMessage then ends the message loop with `code`.
  m_connections.UnadviseAll();
  DestroyWindow();
  PostQuitMessage(code);
}

// Copies the text, so null counts as empty. On the UI thread it is shown directly. From another
// thread it goes through SetMainStatusText, which returns 0 when the main window is gone.
int CMainDlg::SetStatusText(const wchar_t* text) {
  const std::wstring copy = text != nullptr ? text : L"";
  if (zel::OnUiThread()) return ShowStatusText(copy);
  return zel::SetMainStatusText(copy);
}

// With a description element, the whole error replaces the description and the status line is
// emptied. Without one, the error falls back to the status line.
void CMainDlg::ShowPageError(const std::wstring& error) {
  if (!m_description) {
    ShowStatusText(error);
    return;
  }
  ShowStatusText(L"");
  m_description->SetText(error.c_str());
  m_description->Refresh();
}

void CMainDlg::DisableButtons() {
  if (zel::OnUiThread()) {
    SetButtonsEnabled(false);
  } else {
    zel::SetMainButtonsEnabled(false);
  }
}

void CMainDlg::EnableButtons() {
  if (zel::OnUiThread()) {
    SetButtonsEnabled(true);
  } else {
    zel::SetMainButtonsEnabled(true);
  }
}

// Returns 1 when shown and 0 without a status line, which is the value SetMainStatusText passes on
// to other threads.
int CMainDlg::ShowStatusText(const std::wstring& text) {
  if (!m_statusLine) return 0;
  m_statusLine->SetText(text.c_str());
  m_statusLine->Refresh();
  return 1;
}

bool CMainDlg::FocusControl(IVaneElement* control) {
  IVaneWindowHost* host = m_engine.WindowHost();
  if (control == nullptr || host == nullptr) return false;
  std::wstring kind;
  control->GetClassName(&kind);
  if (kind == L"edit" || kind == L"password") {
    // Showing its own text again puts the cursor after it, where a correction usually starts.
    std::wstring text;
    control->GetText(&text);
    control->SetText(text.c_str());
  }
  return SUCCEEDED(host->SetFocus(control));
}

zel::ComPtr<IVaneElement> CMainDlg::FocusedControl() const {
  zel::ComPtr<IVaneElement> focus;
  IVaneWindowHost* host = m_engine.WindowHost();
  // Any answer other than S_OK, S_FALSE included, gives a null pointer rather than whatever
  // GetFocus may have left.
  if (host == nullptr || host->GetFocus(focus.Put()) != S_OK) focus.Reset();
  return focus;
}

void CMainDlg::SetButtonsEnabled(bool enabled) {
  // Only Back and Apply change state; Next is never touched here. As in SetVisible, ModifyStyle's
  // first argument adds a style and its second removes one, so enabling removes
  // VANE_STYLE_DISABLED.
  for (IVaneElement* button : {m_back.Get(), m_apply.Get()}) {
    if (button == nullptr) continue;
    if (enabled) {
      button->ModifyStyle(0, VANE_STYLE_DISABLED);
      button->Refresh();
    } else {
      button->ModifyStyle(VANE_STYLE_DISABLED, 0);
    }
  }
}
