#include "pages/PageFactory.h"

#include "config/RoleTable.h"
#include "pages/ConfigPageBase.h"
#include "pages/ConfigLogAnalyzedPage.h"
#include "pages/ConfigReportPage.h"
#include "pages/ConfigUpdatePage.h"

std::shared_ptr<IConfigPage> CreateConfigPage(int role, IVaneElement* pageHost) {
  switch (role) {
    case zel::kUpgradeRole: return zel::MakeConfigPage<CConfigUpdatePage>(pageHost);
    case zel::kReportRole: return zel::MakeConfigPage<CConfigReportPage>(pageHost);
    case zel::kLogAnalysisRole: return zel::MakeConfigPage<CConfigLogAnalyzedPage>(pageHost);
    default: return nullptr;
  }
}
