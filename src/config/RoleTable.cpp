/*
 * Holds the six role rows in one constant array and looks them up by role value or by apply index,
 * each with a linear search. A row's page file is a member-function pointer into the installation
 * path table, so the path is read from CInstallPaths when asked for, not stored in the row.
 */
#include "config/RoleTable.h"

#include <array>

#include "app/InstallPaths.h"
#include "app/StringTable.h"

namespace zel {
namespace {

// In every row applyRoleIndex is serverType minus one, and no value repeats, so the first match of
// either search is the only one.
constexpr std::array<RoleInfo, 6> kRoles = {{
    {1, 202, msg::kMsg202, L"CConfigControlPage", 205, msg::kMsg205, &CInstallPaths::ControlToolsPagePath,
     L"ConfigControlPage_tools.xml", 0, L"web", L" --set=web"},
    {2, 203, msg::kMsg203, L"CConfigAppPage", 206, msg::kMsg206, &CInstallPaths::AppPagePath,
     L"ConfigAppPage.xml", 1, L"app", L" --set=app"},
    {3, 204, msg::kMsg204, L"CConfigUpdatePage", 207, msg::kMsg207, &CInstallPaths::UpdatePagePath,
     L"ConfigUpdatePage.xml", 2, L"download", L" --set=download"},
    {4, 220, msg::kMsg220, L"CConfigLogPage", 221, msg::kMsg221, &CInstallPaths::LogPagePath,
     L"ConfigLogPage.xml", 3, L"logcache", L" --set=logcache"},
    {5, 226, msg::kMsg226, L"CConfigReportPage", 227, msg::kMsg227, &CInstallPaths::ReportPagePath,
     L"ConfigReportPage.xml", 4, L"report", L" --set=report"},
    {6, 228, msg::kMsg228, L"CConfigLogAnalyzedPage", 229, msg::kMsg229, &CInstallPaths::LogAnalyzedPagePath,
     L"ConfigLogAnalyzedPage.xml", 5, L"log", L" --set=log"},
}};

}  // namespace

std::span<const RoleInfo> Roles() { return kRoles; }

// Returns a pointer into the static array, valid for the whole run; for example 3 finds the row
// whose argument is " --set=download".
const RoleInfo* FindRole(int serverType) {
  for (const RoleInfo& role : kRoles) {
    if (role.serverType == serverType) return &role;
  }
  return nullptr;
}

const RoleInfo* FindRoleByApplyIndex(int applyRoleIndex) {
  for (const RoleInfo& role : kRoles) {
    if (role.applyRoleIndex == applyRoleIndex) return &role;
  }
  return nullptr;
}

// The row's member pointer is applied to the path singleton, so role 2 yields whatever
// AppPagePath() currently holds, copied into the returned string.
std::wstring RolePageFile(const RoleInfo& role) { return (CInstallPaths::Instance().*role.pageFile)(); }

}  // namespace zel
