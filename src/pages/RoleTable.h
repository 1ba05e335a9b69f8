#pragma once
// The six server roles: the `servertype` value stored in configure.DATA, the role's display
// name, its page class and page file, its description, and the index of its apply sequence
// (a numbering of its own, 0 to 5).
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
};

namespace zel {

// The six rows in ascending role value.
std::span<const RoleInfo> Roles();
// The row of a role value; null for a value outside 1 to 6.
const RoleInfo* FindRole(int serverType);
// The absolute path of a role's page file, from the installation path table.
std::wstring RolePageFile(const RoleInfo& role);

}  // namespace zel
