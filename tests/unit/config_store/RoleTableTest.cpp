/*
 * Pins the six-entry role table. For each server type 1 to 6 it checks the display name, page
 * class, description id and text, page file, apply index, enable word and configure argument. It
 * also checks that lookups by server type and by apply index reach the same entry and reject
 * out-of-range values. Page file paths depend on the posed program location, so install paths are
 * rebuilt after posing and again after clearing the pose.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/InstallPaths.h"
#include "config/RoleTable.h"
#include "platform/Paths.h"

namespace {

TEST(RoleTable, SixRolesWithTheirPagesApplyIndexesAndWords) {
  struct Row {
    int serverType;
    const wchar_t* name;
    const wchar_t* pageClass;
    int descriptionId;
    const wchar_t* description;  // shown on the role panel, word for word
    const wchar_t* pageFile;
    // Zero-based; in every row it equals serverType minus one.
    int applyIndex;
    const wchar_t* enableWord;
    // Starts with a blank so it can be appended directly to a command line.
    const wchar_t* configureArgument;
  } const rows[] = {
      {1, L"管理服务器", L"CConfigControlPage", 205,
       L"管理服务器提供管理功能及应用功能。管理服务器是晨枢控制中心拓扑中的主要组织单元，"
       L"提供整个晨枢控制中心拓扑中的管理功能，同时具有应用服务器功能。",
       L"ConfigControlPage_tools.xml", 0, L"web", L" --set=web"},
      {2, L"应用服务器", L"CConfigAppPage", 206,
       L"应用服务器提供负载终端的能力，通过安装多个应用服务器来承载更多终端。", L"ConfigAppPage.xml", 1, L"app", L" --set=app"},
      {3, L"升级服务器", L"CConfigUpdatePage", 207,
       L"升级服务器仅给终端提供升级功能，"
       L"通过安装升级服务器来缓解终端和应用服务器之间的网络流量压力。",
       L"ConfigUpdatePage.xml", 2, L"download", L" --set=download"},
      {4, L"日志缓存服务器", L"CConfigLogPage", 221,
       L"日志缓存服务器可以将终端的日志缓存起来，在设定的时间向应用/管理服务器上报，"
       L"可有效减缓终端在业务高峰期对网络带宽的使用", L"ConfigLogPage.xml", 3, L"logcache", L" --set=logcache"},
      {5, L"报表服务器", L"CConfigReportPage", 227,
       L"报表服务器专门负责运算、存储晨枢的报表数据。"
       L"将报表服务器独立部署可有效缓解管理服务器的存储以及运算压力。", L"ConfigReportPage.xml", 4, L"report", L" --set=report"},
      {6, L"日志分析服务器", L"CConfigLogAnalyzedPage", 229,
       L"日志分析服务器专门负责对终端上报的日志类数据进行运算、分析、存储。"
       L"将日志分析服务器独立部署可有效缓解应用服务器的运算压力。", L"ConfigLogAnalyzedPage.xml", 5, L"log", L" --set=log"},
  };
  zel::PoseAsModule(L"/srv/zel/Bin/ZelServerConfig");
  // The rebuild must follow the pose; paths built earlier would still point at the previous
  // location.
  zel::RebuildInstallPathsForTests();
  ASSERT_EQ(zel::Roles().size(), std::size(rows));
  for (const Row& row : rows) {
    const RoleInfo* role = zel::FindRole(row.serverType);
    ASSERT_NE(role, nullptr) << row.serverType;
    // Server type n sits at index n-1, so the table is in ascending order with no gaps.
    EXPECT_EQ(role, &zel::Roles()[row.serverType - 1]);  // ascending role order
    EXPECT_STREQ(role->name, row.name);
    EXPECT_STREQ(role->pageClass, row.pageClass);
    EXPECT_EQ(role->descriptionId, row.descriptionId);
    EXPECT_STREQ(role->description, row.description);
    EXPECT_EQ(role->applyRoleIndex, row.applyIndex);
    EXPECT_STREQ(role->pageFileName, row.pageFile);
    EXPECT_STREQ(role->enableWord, row.enableWord);
    EXPECT_STREQ(role->configureArgument, row.configureArgument);
    EXPECT_EQ(zel::FindRoleByApplyIndex(row.applyIndex), role);
    // Page files resolve under themes/ZelServerConfig/ beside the posed program, e.g.
    // /srv/zel/Bin/themes/ZelServerConfig/ConfigAppPage.xml for type 2.
    EXPECT_EQ(zel::RolePageFile(*role), std::wstring(L"/srv/zel/Bin/themes/ZelServerConfig/") + row.pageFile);
  }
  // Clearing the pose and rebuilding again keeps later tests from seeing these paths.
  zel::PoseAsModule(L"");
  zel::RebuildInstallPathsForTests();
}

TEST(RoleTable, NoRowOutsideOneToSix) {
  // Server types are valid only from 1 to 6 and apply indexes only from 0 to 5, so the values just
  // outside either end give null.
  for (int value : {0, 7, 9, -1}) EXPECT_EQ(zel::FindRole(value), nullptr) << value;
  for (int index : {-1, 6}) EXPECT_EQ(zel::FindRoleByApplyIndex(index), nullptr) << index;
}

}  // namespace
