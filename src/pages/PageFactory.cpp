/*
 * Maps a role value to its page class and builds that page under the page host through
 * MakeConfigPage; each of the six role constants has its own case.
 */
#include "pages/PageFactory.h"

#include "config/RoleTable.h"
#include "pages/ConfigAppPage.h"
#include "pages/ConfigControlPage.h"
#include "pages/ConfigLogAnalyzedPage.h"
#include "pages/ConfigLogPage.h"
#include "pages/ConfigPageBase.h"
#include "pages/ConfigReportPage.h"
#include "pages/ConfigUpdatePage.h"

std::shared_ptr<IConfigPage> CreateConfigPage(int role, IVaneElement* pageHost) {
  switch (role) {
    case zel::kManagementRole: return zel::MakeConfigPage<CConfigControlPage>(pageHost);
    case zel::kApplicationRole: return zel::MakeConfigPage<CConfigAppPage>(pageHost);
    case zel::kUpgradeRole: return zel::MakeConfigPage<CConfigUpdatePage>(pageHost);
    case zel::kLogCacheRole: return zel::MakeConfigPage<CConfigLogPage>(pageHost);
    case zel::kReportRole: return zel::MakeConfigPage<CConfigReportPage>(pageHost);
    case zel::kLogAnalysisRole: return zel::MakeConfigPage<CConfigLogAnalyzedPage>(pageHost);
    // Any other role value, zero and negatives included, gets no page.
    default: return nullptr;
  }
}
