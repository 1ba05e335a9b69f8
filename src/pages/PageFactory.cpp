#include "pages/PageFactory.h"

#include "config/RoleTable.h"
#include "pages/ConfigAppPage.h"
#include "pages/ConfigPageBase.h"
#include "pages/ConfigUpdatePage.h"

std::shared_ptr<IConfigPage> CreateConfigPage(int role, IVaneElement* pageHost) {
  switch (role) {
    case zel::kApplicationRole: return zel::MakeConfigPage<CConfigAppPage>(pageHost);
    case zel::kUpgradeRole: return zel::MakeConfigPage<CConfigUpdatePage>(pageHost);
    default: return nullptr;
  }
}
