/*
 * Checks the role table: six rows for server types 1 to 6, in ascending order, so FindRole(n) is
 * &Roles()[n-1]. Each row carries its name, page class, description id with non-empty text, apply
 * index n-1, and page file. PoseAsModule and RebuildInstallPathsForTests make RolePageFile resolve
 * under the posed module's directory. Both are reset at the end so later tests see the default
 * paths.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/InstallPaths.h"
#include "pages/RoleTable.h"
#include "platform/Paths.h"

namespace {

TEST(RoleTable, SixRolesWithTheirPagesAndApplyIndexes) {
  struct Row {
    int serverType;
    const wchar_t* name;
    const wchar_t* pageClass;
    int descriptionId;
    const wchar_t* pageFile;
    int applyIndex;
  } const rows[] = {
      {1, L"管理服务器", L"CConfigControlPage", 205, L"ConfigControlPage_tools.xml", 0},
      {2, L"应用服务器", L"CConfigAppPage", 206, L"ConfigAppPage.xml", 1},
      {3, L"升级服务器", L"CConfigUpdatePage", 207, L"ConfigUpdatePage.xml", 2},
      {4, L"日志缓存服务器", L"CConfigLogPage", 221, L"ConfigLogPage.xml", 3},
      {5, L"报表服务器", L"CConfigReportPage", 227, L"ConfigReportPage.xml", 4},
      {6, L"日志分析服务器", L"CConfigLogAnalyzedPage", 229, L"ConfigLogAnalyzedPage.xml", 5},
  };
  zel::PoseAsModule(L"/srv/zel/Bin/ZelServerConfig");
  zel::RebuildInstallPathsForTests();
  ASSERT_EQ(zel::Roles().size(), std::size(rows));
  for (const Row& row : rows) {
    const RoleInfo* role = zel::FindRole(row.serverType);
    ASSERT_NE(role, nullptr) << row.serverType;
    EXPECT_EQ(role, &zel::Roles()[row.serverType - 1]);  // ascending role order
    EXPECT_STREQ(role->name, row.name);
    EXPECT_STREQ(role->pageClass, row.pageClass);
    EXPECT_EQ(role->descriptionId, row.descriptionId);
    EXPECT_NE(std::wstring(role->description), L"");
    EXPECT_EQ(role->applyRoleIndex, row.applyIndex);
    EXPECT_STREQ(role->pageFileName, row.pageFile);
    // The page file sits in themes/ next to the module, in a directory named after the module.
    EXPECT_EQ(zel::RolePageFile(*role), std::wstring(L"/srv/zel/Bin/themes/ZelServerConfig/") + row.pageFile);
  }
  // This reset is skipped if an ASSERT above fails.
  zel::PoseAsModule(L"");
  zel::RebuildInstallPathsForTests();
}

TEST(RoleTable, NoRowOutsideOneToSix) {
  // Zero, just past six, far past it and negative all find no role.
  for (int value : {0, 7, 9, -1}) EXPECT_EQ(zel::FindRole(value), nullptr) << value;
}

}  // namespace
