/*
 * Implements the shared page behaviour. The constructor resolves the role from the role table,
 * builds its page file under the host and binds the declared tables. An unknown role or a failed
 * build leaves the root empty, which Built reports and MakeConfigPage turns into a null page.
 * Apply refuses while another apply runs; otherwise it disables the controls and hands the job
 * from Job to a worker. PreviewLines runs the same job as a dry run.
 */
#include "pages/ConfigPageBase.h"

#include <optional>
#include <utility>

#include "app/StringTable.h"
#include "config/RoleTable.h"
#include "deploy/DeployOperations.h"
#include "pages/ApplyPreview.h"
#include "pages/ApplyWorker.h"
#include "pages/PageMessages.h"
#include "ui/MainWindowServices.h"
#include "ui/MessageBox.h"
#include "ui/VaneEngine.h"

CConfigPageBase::CConfigPageBase(IVaneElement* pageHost, int serverType, zel::PageDeclaration declaration)
    : m_role(zel::FindRole(serverType)) {
  // An unknown role value leaves no root; serverType 9, for example, gives the error "no page for
  // role 9".
  if (m_role == nullptr) {
    m_buildError = L"no page for role " + std::to_wstring(serverType);
    return;
  }
  zel::ComPtr<IVaneElement> root;
  // BuildPageUnder fills m_buildError on failure, and m_root then stays empty.
  if (FAILED(zel::BuildPageUnder(zel::RolePageFile(*m_role), pageHost, &root, &m_buildError))) return;
  m_root = std::move(root);
  m_root->ModifyStyle(0, VANE_STYLE_VISIBLE);
  // Binding needs the root, so it runs only after the build succeeds.
  m_binding.Bind(m_root.Get(), declaration.fields, std::move(declaration.events), declaration.rules, declaration.fill);
}

// 0 when the role could not be found.
int CConfigPageBase::GetServerType() { return m_role != nullptr ? m_role->serverType : 0; }

// -1 when the role could not be found.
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
  // An empty string when the role could not be found.
  return m_role != nullptr ? SysAllocString(m_role->description) : SysAllocString(L"");
}

IVaneElement* CConfigPageBase::Control(WORD id) const {
  return m_binding.Control(id).Get();  // the page root keeps its elements
}

int CConfigPageBase::Apply() {
  CDeployOperations& ops = CDeployOperations::Instance();
  // Nothing is held or started while the apply is running; only the busy box is shown.
  if (ops.IsApplyRunning()) {
    ShowMessageBox(zel::msg::kMsg214, zel::msg::kWindowTitle, 0, zel::msg::kOkButton, nullptr);
    // The lock may be another wizard's: with no worker of ours to enable them at its end, the
    // buttons would stay disabled for good.
    if (zel::RunningApplyWorkers() == 0) zel::SetMainButtonsEnabled(true);
    return 1;
  }
  // Held before the worker reads the entries: what it applies is what stays on the screen.
  zel::HeldControls held = zel::HoldDisabled(m_binding.InteractiveControls());
  zel::ApplyJob job = Job();
  job.held = held;
  // When the worker cannot start, each step taken for it is undone: the controls are re-enabled,
  // failure is reported with code 1 and the apply mutex is released.
  if (!zel::StartApplyWorker(std::move(job))) {
    zel::ReleaseHeld(held);
    zel::SetMainStatusText(zel::msg::kApplyFailed);
    zel::NotifyApplyFinished(1, 0);
    ops.ReleaseApplyMutex();
  }
  return 1;
}

zel::ApplyJob CConfigPageBase::Job() const {
  // The role selected in the main window wins; when it is 0, the page's own role value is used.
  const int selectedRole = zel::MainWindowCurrentRole();
  const int ownRole = m_role != nullptr ? m_role->serverType : 0;
  return {m_binding.Fields(), m_binding.Controls(), Steps(), selectedRole != 0 ? selectedRole : ownRole};
}

std::vector<std::wstring> CConfigPageBase::PreviewLines() {
  const zel::ApplyJob job = Job();
  std::optional<zel::ApplyContext> context;
  // Entries that cannot be read yield one line instead of a preview.
  if (!zel::ReadApplyContext(job, context)) return {zel::msg::kEntryUnreadable};
  return zel::DescribePreview(zel::PreviewApply(*context, job.steps));
}

namespace zel {

void ReportPageBuildFailure(const std::wstring& error) { ShowMainPageError(error); }

}  // namespace zel
