#include "pages/PageFactory.h"

#include "pages/ConfigPageBase.h"
#include "pages/ConfigUpdatePage.h"

std::shared_ptr<IConfigPage> CreateConfigPage(int role, CMainDlg* mainWindow, IVaneElement* pageHost) {
  switch (role) {
    case 3: return zel::MakeConfigPage<CConfigUpdatePage>(mainWindow, pageHost);
    default: return nullptr;
  }
}
