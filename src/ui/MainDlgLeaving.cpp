// The main window at the end of a run and around it: leaving while an apply runs, the run log
// view (Alt+L) and the box that points to it after a failure.
#include "app/InstallPaths.h"
#include "app/RunLog.h"
#include "app/StringTable.h"
#include "deploy/DeployOperations.h"
#include "ui/MainDlg.h"
#include "ui/MessageBox.h"
#include "ui/TextView.h"
#include "ui/VaneLibraries.h"

namespace {

constexpr wchar_t kLeaveQuestion[] =
    L"配置仍在进行中。\n现在退出不会停止已经启动的工具，它们会继续运行，结果记录在运行日志中。\n确定要退出吗？";
constexpr wchar_t kLeaveButton[] = L"退出";
constexpr wchar_t kStayButton[] = L"继续等待";
constexpr wchar_t kTextViewPage[] = L"/TextView.xml";
constexpr wchar_t kPreviewTitle[] = L"预览：应用将写入和运行的内容";
constexpr wchar_t kFailureBoxPage[] = L"/FailureMessageBox.xml";
// Enough to see a whole apply; the view scrolls through them.
constexpr std::size_t kRunLogLinesShown = 500;

// What a later start needs to know about an apply that was left running. The run log keeps the
// fact; the marker of an unfinished apply, once there is one, is left in place here on purpose,
// since the apply has not finished.
void NoteLeavingDuringApply() {
  WriteRunLog(L"wizard closed during the apply: the tools it started were left running");
}

}  // namespace

bool CMainDlg::ApplyRunning() { return CDeployOperations::Instance().HoldsApplyMutex(); }

LRESULT CMainDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
  if (m_askingToLeave) {
    // A close while the question is open (the apply succeeded and closes the wizard): it is
    // carried out once the question has been answered.
    m_closeWhileAsking = true;
    return 0;
  }
  if (ApplyRunning() && !ConfirmLeavingDuringApply()) return 0;
  CloseWithCode(2);
  return 0;
}

bool CMainDlg::ConfirmLeavingDuringApply() {
  m_askingToLeave = true;
  m_closeWhileAsking = false;
  // The second button is the default and what Esc answers: staying is the safe choice.
  const int answer = ShowMessageBox(kLeaveQuestion, zel::msg::kWindowTitle, 1, kLeaveButton, kStayButton);
  m_askingToLeave = false;
  const bool leave = answer == 1;
  if (leave && ApplyRunning()) {
    m_outcome = {zel::RunEnd::LeftDuringApply, {}};
    NoteLeavingDuringApply();
  }
  return leave || m_closeWhileAsking;
}

LRESULT CMainDlg::OnSysKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& handled) {
  if (wParam == 'L') {
    ShowRunLog();
  } else if (wParam == 'P' && m_onPage) {
    ShowPreview();
  } else {
    handled = FALSE;
  }
  return 0;
}

bool CMainDlg::ShowPreview() {
  const std::shared_ptr<IConfigPage> page = Page(m_currentRole);
  if (!page) return false;
  std::vector<std::wstring> lines = page->PreviewLines();
  if (lines.empty()) lines.push_back(L"（此页没有可预览的内容）");
  std::wstring error;
  const std::wstring file = CInstallPaths::Instance().ThemeDir() + kTextViewPage;
  if (zel::ShowTextView(m_hWnd, file, kPreviewTitle, lines, zel::TextViewStart::Top, &error)) return true;
  ShowStatusText(L"无法显示预览：" + error);
  return false;
}

bool CMainDlg::ShowRunLog() {
  const std::wstring path = zel::RunLogPath();
  std::vector<std::wstring> lines = zel::ReadRunLogTail(kRunLogLinesShown);
  if (lines.empty()) lines.push_back(L"（运行日志为空）");
  std::wstring error;
  const std::wstring page = CInstallPaths::Instance().ThemeDir() + kTextViewPage;
  if (zel::ShowTextView(m_hWnd, page, path, lines, zel::TextViewStart::End, &error)) return true;
  ShowStatusText(L"无法显示运行日志：" + error);
  return false;
}

void CMainDlg::ShowFailureBox(const wchar_t* text) {
  const CInstallPaths& paths = CInstallPaths::Instance();
  const int answer = zel::ShowMessageBoxThrough(zel::InitializedVaneProxy(), paths.ThemeDir() + kFailureBoxPage,
                                                paths.InfoIconPath(), text, zel::msg::kWindowTitle, 0,
                                                zel::msg::kOkButton, nullptr);
  if (answer == -1) ShowMessageBox(text, zel::msg::kWindowTitle, 0, zel::msg::kOkButton, nullptr);
}

std::wstring CMainDlg::StatusText() const {
  std::wstring text;
  if (m_statusLine) m_statusLine->GetText(&text);
  return text;
}
