#pragma once
// What every role page does behind IConfigPage: it builds its page file under the main window's
// page host, finds its fields' controls among the page root's children, numbers them for the
// keyboard in the order it lists them, fills them from the store, shows and hides itself, gives
// its role's description, and on Apply takes the apply lock and starts its worker with the steps
// it states. A page class gives its role value, its field list and its steps; nothing else.
//
//   class CConfigUpdatePage final : public CConfigPageBase {
//    public:
//     CConfigUpdatePage(CMainDlg* mainWindow, IVaneElement* pageHost)
//         : CConfigPageBase(mainWindow, pageHost, 3, kFields) {}
//    protected:
//     zel::ApplySteps Steps() const override;
//   };
#include <memory>
#include <string>
#include <vector>

#include "pages/ApplyContext.h"
#include "pages/ConfigPage.h"
#include "vane/Vane.h"

class CMainDlg;
struct RoleInfo;

class CConfigPageBase : public IConfigPage {
 public:
  ~CConfigPageBase() override = default;

  int GetServerType() override;
  // Sets or clears the page root's visible bit; nothing without a root.
  void Show(bool visible) override;
  // The role's description, newly allocated; null when no memory can be had.
  BSTR GetDescription() override;
  // Always 1. While another apply runs: the busy box, and nothing starts.
  int Apply() override;

  // Whether the page file was built; otherwise BuildError() says why.
  bool Built() const { return static_cast<bool>(m_root); }
  const std::wstring& BuildError() const { return m_buildError; }
  IVaneElement* Root() const { return m_root.Get(); }
  // A field's control, or another direct child of the page root; null when absent.
  IVaneElement* Control(WORD id) const;
  CMainDlg* MainWindow() const { return m_mainWindow; }

 protected:
  // Builds the role's page file under `pageHost`, hidden, and fills the fields from the store.
  CConfigPageBase(CMainDlg* mainWindow, IVaneElement* pageHost, int serverType, zel::PageFields fields);

  // The page's apply steps, in its order; asked on the UI thread each time Apply starts a worker.
  virtual zel::ApplySteps Steps() const = 0;

 private:
  void Build(IVaneElement* pageHost);
  void Fill();

  CMainDlg* m_mainWindow;
  const RoleInfo* m_role;
  zel::PageFields m_fields;
  zel::ComPtr<IVaneElement> m_root;
  std::vector<zel::ComPtr<IVaneElement>> m_controls;  // one per field
  std::wstring m_buildError;
};

namespace zel {

// Makes a page; null (with the reason shown on the main window) when its page file cannot be built.
template <class Page>
std::shared_ptr<IConfigPage> MakeConfigPage(CMainDlg* mainWindow, IVaneElement* pageHost);

void ReportPageBuildFailure(CMainDlg* mainWindow, const std::wstring& error);

template <class Page>
std::shared_ptr<IConfigPage> MakeConfigPage(CMainDlg* mainWindow, IVaneElement* pageHost) {
  auto page = std::make_shared<Page>(mainWindow, pageHost);
  if (page->Built()) return page;
  ReportPageBuildFailure(mainWindow, page->BuildError());
  return nullptr;
}

}  // namespace zel
