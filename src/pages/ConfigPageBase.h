#pragma once
// What every role page does behind IConfigPage: it builds its role's page file (from the role
// table, config/RoleTable.h) under the main window's page host, binds it (pages/PageBinding.h:
// controls, keyboard order, filling, enabling rules, event table), shows and hides itself, gives
// its role's description, and on Apply takes the apply lock and starts a worker with the steps it
// states. A page class gives its role value, its tables and its steps; nothing else. It reaches
// the main window only through ui/MainWindowServices.h.
//
//   // ConfigLogPage.h
//   class CConfigLogPage final : public CConfigPageBase {
//    public:
//     explicit CConfigLogPage(IVaneElement* pageHost);
//    protected:
//     zel::ApplySteps Steps() const override;
//    private:
//     void OnSpeedToggled();                        // an event handler: runs once per press
//   };
//   // ConfigLogPage.cpp
//   constexpr PageField kFields[] = {Endpoint(1401, ...), CheckBox(1407, keys::kSpeedLimit, L"0"),
//                                    List(1405, keys::kBegin, L"0", &HoursOfDay), Number(1408, ...)};
//   const EnablingRule kRules[] = {EnabledBy(1407, {1408, 1421, 1422})};
//   constexpr EventEntry<CConfigLogPage> kEvents[] = {{1407, &CConfigLogPage::OnSpeedToggled}};
//   CConfigLogPage::CConfigLogPage(IVaneElement* pageHost)
//       : CConfigPageBase(pageHost, kLogCacheRole, {kFields, BindEvents(this, kEvents), kRules}) {}
//   ApplySteps CConfigLogPage::Steps() const {
//     return {Check(NotLoopback(1401), L"管理服务器地址不能为本机地址！"), ...,
//             StopWhenNothingChanged(IsSet(g_dialogChanged)),   // a dialog-shared value, copied now
//             ..., ApplyRoleSettings(ApplyIndex())};
//   }
//
// The handlers in the event table run only after construction (on later presses), so binding
// `this` of the page under construction is safe.
#include <memory>
#include <string>
#include <vector>

#include "pages/ApplyContext.h"
#include "pages/ApplyWorker.h"
#include "pages/PageBinding.h"
#include "ui/ConfigPage.h"
#include "vane/Vane.h"

struct RoleInfo;

class CConfigPageBase : public IConfigPage {
 public:
  ~CConfigPageBase() override = default;

  int GetServerType() override;
  // Sets or clears the page root's visible bit; nothing without a root.
  void Show(bool visible) override;
  // The role's description, newly allocated; null when no memory can be had.
  BSTR GetDescription() override;
  // Always 1. While another apply runs: the busy box, and nothing starts. Otherwise the page's
  // interactive controls are disabled until the worker ends (pages/ApplyWorker.h).
  int Apply() override;
  // The dry run of the page's steps on its entries now (pages/ApplyPreview.h).
  std::vector<std::wstring> PreviewLines() override;
  // What an apply of the entries now would run: the fields, their controls, the steps (made
  // now) and the role chosen in the main window (the page's own when there is none). The
  // unattended mode runs it without a worker.
  zel::ApplyJob Job() const;

  // Whether the page file was built; otherwise BuildError() says why.
  bool Built() const { return static_cast<bool>(m_root); }
  const std::wstring& BuildError() const { return m_buildError; }
  IVaneElement* Root() const { return m_root.Get(); }
  // Any control of the page by id (all descendants of the root); null when absent.
  IVaneElement* Control(WORD id) const;
  zel::PageBinding& Binding() { return m_binding; }

 protected:
  // Builds the role's page file under `pageHost`, hidden, and binds it.
  CConfigPageBase(IVaneElement* pageHost, int serverType, zel::PageDeclaration declaration);

  // The page's apply steps, in its order; asked on the UI thread each time Apply starts a
  // worker, so values captured here (a dialog-shared value, say) are those of that moment.
  virtual zel::ApplySteps Steps() const = 0;
  // The role's index for ApplyRoleSettings, from the role table.
  int ApplyIndex() const;

 private:
  const RoleInfo* m_role;
  zel::ComPtr<IVaneElement> m_root;
  zel::PageBinding m_binding;
  std::wstring m_buildError;
};

namespace zel {

// Makes a page; null (with the reason shown on the main window) when its page file cannot be built.
template <class Page>
std::shared_ptr<IConfigPage> MakeConfigPage(IVaneElement* pageHost);

void ReportPageBuildFailure(const std::wstring& error);

template <class Page>
std::shared_ptr<IConfigPage> MakeConfigPage(IVaneElement* pageHost) {
  auto page = std::make_shared<Page>(pageHost);
  if (page->Built()) return page;
  ReportPageBuildFailure(page->BuildError());
  return nullptr;
}

}  // namespace zel
