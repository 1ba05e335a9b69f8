#include "pages/ConfigPageBase.h"

#include <utility>

#include "app/StringTable.h"
#include "config/RoleTable.h"
#include "deploy/DeployOperations.h"
#include "pages/ApplyWorker.h"
#include "pages/PageMessages.h"
#include "ui/MainWindowServices.h"
#include "ui/MessageBox.h"
#include "ui/VaneEngine.h"

CConfigPageBase::CConfigPageBase(IVaneElement* pageHost, int serverType, zel::PageSpec spec)
    : m_role(zel::FindRole(serverType)) {
  if (m_role == nullptr) {
    m_buildError = L"no page for role " + std::to_wstring(serverType);
    return;
  }
  zel::ComPtr<IVaneElement> root;
  if (FAILED(zel::BuildPageUnder(zel::RolePageFile(*m_role), pageHost, &root, &m_buildError))) return;
  m_root = std::move(root);
  m_root->ModifyStyle(0, VANE_STYLE_VISIBLE);
  m_binding.Bind(m_root.Get(), spec.fields, std::move(spec.events), spec.rules, spec.fill);
}

int CConfigPageBase::GetServerType() { return m_role != nullptr ? m_role->serverType : 0; }

int CConfigPageBase::ApplyIndex() const { return m_role != nullptr ? m_role->applyRoleIndex : -1; }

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
  return m_binding.Control(id).Get();  // the page root keeps its elements
}

int CConfigPageBase::Apply() {
  CDeployOperations& ops = CDeployOperations::Instance();
  if (ops.IsApplyRunning()) {
    ShowMessageBox(zel::msg::kMsg214, zel::msg::kWindowTitle, 0, zel::msg::kOkButton, nullptr);
    // The lock may be another wizard's: with no worker of ours to enable them at its end, the
    // buttons would stay disabled for good.
    if (zel::RunningApplyWorkers() == 0) zel::SetMainButtonsEnabled(true);
    return 1;
  }
  const int selectedRole = zel::MainWindowCurrentRole();
  // Held before the worker reads the entries: what it applies is what stays on the screen.
  zel::HeldControls held = zel::HoldDisabled(m_binding.InteractiveControls());
  zel::ApplyJob job{m_binding.Fields(), m_binding.Controls(), Steps(),
                    selectedRole != 0 ? selectedRole : GetServerType(), held};
  if (!zel::StartApplyWorker(std::move(job))) {
    zel::ReleaseHeld(held);
    zel::SetMainStatusText(zel::msg::kApplyFailed);
    zel::NotifyApplyFinished(1, 0);
    ops.ReleaseApplyMutex();
  }
  return 1;
}

namespace zel {

void ReportPageBuildFailure(const std::wstring& error) { ShowMainPageError(error); }

}  // namespace zel
