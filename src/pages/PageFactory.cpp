#include "pages/PageFactory.h"

#include "config/RoleTable.h"
#include "pages/ConfigControlPage.h"
#include "pages/ConfigPageBase.h"
#include "pages/ConfigUpdatePage.h"

std::shared_ptr<IConfigPage> CreateConfigPage(int role, IVaneElement* pageHost) {
  switch (role) {
    case zel::kManagementRole: return zel::MakeConfigPage<CConfigControlPage>(pageHost);
    case zel::kUpgradeRole: return zel::MakeConfigPage<CConfigUpdatePage>(pageHost);
    default: return nullptr;
  }
}
