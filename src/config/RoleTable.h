#pragma once
// The six server roles, one row each: the `servertype` value stored in configure.DATA, the
// role's display name, its description, its page file and page class, the index of its apply
// sequence (a numbering of its own, 0 to 5), the `enable` word recorded after a successful
// apply, and the configure tool's argument for the role. The main window (names, the role
// panel), the page factory and the pages (role value, page file, apply index), the outcome of an
// apply (the `enable` word) and the apply pipeline (the configure argument) all read this table;
// nothing else spells these values.
#include <span>
#include <string>

class CInstallPaths;

struct RoleInfo {
  int serverType;                // 1 management ... 6 log analysis
  int nameId;                    // string table id of the display name
  const wchar_t* name;
  const wchar_t* pageClass;      // the class that implements the page
  int descriptionId;             // string table id of the description
  const wchar_t* description;
  const std::wstring& (CInstallPaths::*pageFile)() const;  // the path table's entry
  const wchar_t* pageFileName;   // its file name in the theme folder
  int applyRoleIndex;            // the role index of the apply sequence
  const wchar_t* enableWord;     // `enable` after a successful apply
  const wchar_t* configureArgument;  // the configure tool's argument, with its leading blank
};

namespace zel {

// The six rows in ascending role value.
std::span<const RoleInfo> Roles();
// The row of a role value; null for a value outside 1 to 6.
const RoleInfo* FindRole(int serverType);
// The row of an apply role index; null for an index outside 0 to 5.
const RoleInfo* FindRoleByApplyIndex(int applyRoleIndex);
// The absolute path of a role's page file, from the installation path table.
std::wstring RolePageFile(const RoleInfo& role);

// Role values by name, for code that means one role (a page, a test).
inline constexpr int kManagementRole = 1;
inline constexpr int kApplicationRole = 2;
inline constexpr int kUpgradeRole = 3;
inline constexpr int kLogCacheRole = 4;
inline constexpr int kReportRole = 5;
inline constexpr int kLogAnalysisRole = 6;

}  // namespace zel
