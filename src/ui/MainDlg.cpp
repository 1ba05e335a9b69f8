// The main window's creation: the engine set-up, the controls of the main page and the role
// selector, and the lazily made role pages.
#include "ui/MainDlg.h"

#include <utility>
#include <vector>

#include "config/ConfigStore.h"
#include "app/StringTable.h"
#include "config/RoleTable.h"
#include "deploy/DeployOperations.h"
#include "platform/Bstr.h"
#include "platform/Paths.h"
#include "ui/AppModule.h"
#include "ui/ElementLookup.h"
#include "ui/FileChooser.h"
#include "ui/MainWindowServices.h"

namespace {

int RoleSelected(const std::wstring& name, void* context) {
  return static_cast<CMainDlg*>(context)->OnRoleSelected(name);
}

void RestoreMainWindow() {
  if (HWND window = FindWindowW(zel::kMainWindowClassName, nullptr)) {
    ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
  }
}

}  // namespace

CMainDlg::CMainDlg(PageFactory factory) : CMainDlg(std::move(factory), zel::VaneEnginePaths::FromInstallPaths()) {}

CMainDlg::CMainDlg(PageFactory factory, zel::VaneEnginePaths enginePaths)
    : m_factory(std::move(factory)), m_enginePaths(std::move(enginePaths)) {}

CMainDlg::~CMainDlg() {
  // While every member still exists, so that WM_DESTROY finds them.
  if (IsWindow()) DestroyWindow();
  m_connections.UnadviseAll();
  zel::WithdrawMainWindow(this);
  m_pages.clear();  // before the engine objects they were built under
}

zel::WndClassInfo CMainDlg::GetWndClassInfo() { return {zel::kMainWindowClassName, CS_DBLCLKS}; }

zel::MessageMap<CMainDlg> CMainDlg::GetMessageMap() {
  static constexpr zel::MessageMapEntry<CMainDlg> map[] = {
      zel::OnMessage(WM_CREATE, &CMainDlg::OnCreate),
      zel::OnMessage(WM_DESTROY, &CMainDlg::OnDestroy),
      zel::OnMessage(zel::kApplyFinishedMessage, &CMainDlg::OnApplyFinishedMessage),
      zel::OnMessage(WM_CLOSE, &CMainDlg::OnClose),
      zel::OnMessage(WM_SYSKEYDOWN, &CMainDlg::OnSysKeyDown),
  };
  return map;
}

LRESULT CMainDlg::OnCreate(UINT, WPARAM, LPARAM, BOOL&) {
  m_loop = zel::AppModule().GetMessageLoop();
  if (m_loop != nullptr) m_loop->AddIdleHandler(this);
  ModifyStyle(0, 0x800);
  // Published first: a page made during the set-up reaches the status line through the services.
  zel::PublishMainWindow(this, m_hWnd);
  // A window without its content is of no use: the creation fails and the program ends.
  if (!InitEngine()) {
    zel::WithdrawMainWindow(this);
    return -1;
  }
  CenterWindow();
  SetWindowText(zel::msg::kWindowTitle);
  // The pages show the defaults for a store that cannot be read: say that they are not stored.
  if (const auto problem = zel::ConfigStoreReadProblem()) ShowStatusText(*problem);
  zel::SetRestoreMainWindowHook(&RestoreMainWindow);
  return 1;
}

LRESULT CMainDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL&) {
  if (m_loop != nullptr) m_loop->RemoveIdleHandler(this);
  m_loop = nullptr;
  zel::WithdrawMainWindow(this);
  return 0;
}

LRESULT CMainDlg::OnApplyFinishedMessage(UINT, WPARAM wParam, LPARAM lParam, BOOL&) {
  return OnApplyFinished(static_cast<int>(wParam), static_cast<int>(lParam));
}

bool CMainDlg::InitEngine() {
  // The window takes the page's own size, so that CenterWindow can place it on a larger screen.
  if (FAILED(m_engine.SetUp(m_enginePaths, m_hWnd, VANE_BUILD_FIT_WINDOW))) {
    m_engineError = m_engine.LastError();
    return false;
  }
  m_root = m_engine.PageRoot();
  if (!BindControls()) return false;
  // The dialogs' browse buttons open files through the window layer, which draws nothing itself.
  zel::RegisterFileChooser(zel::PathAppend(zel::PathRemoveFileSpec(m_enginePaths.mainPage), L"FileChooser.xml"));
  if (FAILED(m_engine.WindowHost()->ShowPage())) {
    m_engineError = m_enginePaths.mainPage + L": the page cannot be shown";
    return false;
  }
  return true;
}

bool CMainDlg::BindControls() {
  auto missing = [this](WORD id) {
    m_engineError = m_enginePaths.mainPage + L": element " + std::to_wstring(id) + L" is missing";
    return false;
  };
  m_rolePanel = zel::FindElement(m_root.Get(), kRolePanelId, false);
  if (!m_rolePanel) return missing(kRolePanelId);
  m_description = zel::FindElement(m_rolePanel.Get(), kDescriptionId, false);
  if (!m_description) return missing(kDescriptionId);
  // Found before the role list makes the first page, so that a page that cannot be built can
  // say why in the status line.
  m_next = zel::FindElement(m_root.Get(), kNextId);
  m_back = zel::FindElement(m_root.Get(), kBackId);
  m_apply = zel::FindElement(m_root.Get(), kApplyId);
  m_statusLine = zel::FindElement(m_root.Get(), kStatusLineId);
  m_panelKeyHelp = zel::FindElement(m_root.Get(), kPanelKeyHelpId);
  m_pageKeyHelp = zel::FindElement(m_root.Get(), kPageKeyHelpId);
  if (!InitRoleList()) return missing(kRoleSelectorId);
  for (IVaneElement* button : {m_next.Get(), m_back.Get(), m_apply.Get()}) {
    if (button != nullptr) m_connections.Advise(button, static_cast<IDispatch*>(this), DIID_Ivane_events);
  }
  return true;
}

bool CMainDlg::InitRoleList() {
  if (m_roleNames.empty()) {
    for (const RoleInfo& role : zel::Roles()) m_roleNames[role.serverType] = role.name;
  }
  zel::ComPtr<IVaneElement> host = zel::FindElement(m_rolePanel.Get(), kRoleSelectorId, false);
  if (!host) return false;
  m_roleSelector.Attach(host.Get());
  m_roleSelector.SetHostOption(VANE_OPTION_PICK_LIST, 0);
  std::vector<std::wstring> names;
  for (const auto& [role, name] : m_roleNames) names.push_back(name);
  m_roleSelector.SetItems(names);
  m_roleSelector.BuildList();
  m_roleSelector.SetSelectCallback(&RoleSelected, this);

  m_currentRole = zel::ReadConfigInt(zel::keys::kServerType, 1);
  // A value without a name selects nothing (and leaves an empty name behind, never shown).
  m_roleSelector.SelectByText(m_roleNames[m_currentRole]);
  SwitchPage(m_currentRole);
  return true;
}

int CMainDlg::OnRoleSelected(const std::wstring& name) {
  for (const auto& [role, roleName] : m_roleNames) {
    if (roleName == name) {
      SwitchPage(role);
      return 1;
    }
  }
  return 0;
}

void CMainDlg::SwitchPage(int role) {
  zel::ComPtr<IVaneElement> pageHost = zel::FindElement(m_root.Get(), kPageHostId, false);
  if (!pageHost) return;
  m_currentRole = role;
  auto it = m_pages.find(role);
  if (it == m_pages.end() && m_factory) {
    if (std::shared_ptr<IConfigPage> page = m_factory(role, pageHost.Get())) {
      // Through the published window: a page (or its worker) may call it when this is gone.
      page->m_quitCallback = [](int code) { zel::QuitMainWindow(code); };
      it = m_pages.emplace(role, std::move(page)).first;
    }
  }
  if (it == m_pages.end()) return;
  zel::UniqueBstr description(it->second->GetDescription());
  if (m_description) m_description->SetText(description ? description.Get() : L"");
}

std::shared_ptr<IConfigPage> CMainDlg::Page(int role) const {
  const auto it = m_pages.find(role);
  return it != m_pages.end() ? it->second : nullptr;
}

zel::ComPtr<IVaneElement> CMainDlg::FindElement(WORD id) const { return zel::FindElement(m_root.Get(), id); }
