#include "pages/ConfigPageBase.h"

#include <utility>

#include "config/Messages.h"
#include "deploy/DeployOperations.h"
#include "pages/ApplyWorker.h"
#include "pages/PageMessages.h"
#include "pages/RoleTable.h"
#include "ui/MainDlg.h"
#include "ui/MainWindowServices.h"
#include "ui/MessageBox.h"
#include "ui/VaneEngine.h"

CConfigPageBase::CConfigPageBase(CMainDlg* mainWindow, IVaneElement* pageHost, int serverType, zel::PageFields fields)
    : m_mainWindow(mainWindow), m_role(zel::FindRole(serverType)), m_fields(fields) {
  Build(pageHost);
  if (m_root) Fill();
}

void CConfigPageBase::Build(IVaneElement* pageHost) {
  if (m_role == nullptr) {
    m_buildError = L"no page for role " + std::to_wstring(GetServerType());
    return;
  }
  zel::ComPtr<IVaneElement> root;
  if (FAILED(zel::BuildPageUnder(zel::RolePageFile(*m_role), pageHost, &root, &m_buildError))) return;
  m_root = std::move(root);
  m_root->ModifyStyle(0, VANE_STYLE_VISIBLE);
  for (const zel::PageField& field : m_fields) {
    zel::ComPtr<IVaneElement> control;
    if (m_root->FindChild(field.controlId, FALSE, control.Put()) != S_OK) control.Reset();
    m_controls.push_back(std::move(control));
  }
}

void CConfigPageBase::Fill() {
  int tabOrder = 0;
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    const zel::PageField& field = m_fields[i];
    if (field.kind == zel::FieldKind::kEdit) ++tabOrder;
    IVaneElement* control = m_controls[i].Get();
    if (control == nullptr) continue;
    const std::wstring text = zel::StoredFieldText(field);
    if (field.kind == zel::FieldKind::kCheckBox) {
      control->SetChecked(text != L"0" ? 1 : 0);
      continue;
    }
    control->SetTabOrder(tabOrder);
    if (field.key != nullptr) control->SetText(text.c_str());
  }
}

int CConfigPageBase::GetServerType() { return m_role != nullptr ? m_role->serverType : 0; }

void CConfigPageBase::Show(bool visible) {
  if (!m_root) return;
  if (visible) {
    m_root->ModifyStyle(VANE_STYLE_VISIBLE, 0);
  } else {
    m_root->ModifyStyle(0, VANE_STYLE_VISIBLE);
  }
}

BSTR CConfigPageBase::GetDescription() {
  return m_role != nullptr ? SysAllocString(m_role->description) : SysAllocString(L"");
}

IVaneElement* CConfigPageBase::Control(WORD id) const {
  for (std::size_t i = 0; i < m_fields.size(); ++i) {
    if (m_fields[i].controlId == id) return m_controls[i].Get();
  }
  zel::ComPtr<IVaneElement> child;
  if (!m_root || m_root->FindChild(id, FALSE, child.Put()) != S_OK) return nullptr;
  return child.Get();  // the page root keeps its children
}

int CConfigPageBase::Apply() {
  CDeployOperations& ops = CDeployOperations::Instance();
  if (ops.IsApplyRunning()) {
    ShowMessageBox(zel::msg::kMsg214, zel::msg::kWindowTitle, 0, zel::msg::kOkButton, nullptr);
    // The lock may be another wizard's: with no worker of ours to enable them at its end, the
    // buttons would stay disabled for good.
    if (zel::RunningApplyWorkers() == 0 && m_mainWindow != nullptr) m_mainWindow->EnableButtons();
    return 1;
  }
  zel::ApplyJob job{m_fields, m_controls, Steps(),
                    m_mainWindow != nullptr ? m_mainWindow->CurrentRole() : GetServerType()};
  if (!zel::StartApplyWorker(std::move(job))) {
    zel::SetMainStatusText(zel::msg::kApplyFailed);
    zel::NotifyApplyFinished(1, 0);
    ops.ReleaseApplyMutex();
  }
  return 1;
}

namespace zel {

void ReportPageBuildFailure(CMainDlg* mainWindow, const std::wstring& error) {
  if (mainWindow != nullptr) mainWindow->ShowPageError(error);
}

}  // namespace zel
