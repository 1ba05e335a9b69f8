#include <gtest/gtest.h>

#include <string>

#include "platform/Strings.h"
#include "ui/VaneEngine.h"
#include "unit/ui/TestWindow.h"

namespace {

std::wstring ThemeFile(const wchar_t* name) { return zel::Utf8ToWide(ZEL_THEME_DIR) + L"/" + name; }

bool Has(const std::wstring& row, const std::wstring& part) { return row.find(part) != std::wstring::npos; }

void SetVisible(IVaneElement* root, WORD id, bool visible) {
  zel::ComPtr<IVaneElement> element;
  ASSERT_EQ(root->FindChild(id, TRUE, element.Put()), S_OK) << id;
  element->ModifyStyle(visible ? VANE_STYLE_VISIBLE : 0, visible ? 0 : VANE_STYLE_VISIBLE);
}

// The wizard's window set up as the program does it: first the role panel, then a role page built
// under the page host in place of the panel. Everything lies in the top 23 rows (a terminal
// multiplexer keeps the 24th for its status line); the last of them is the key help.
TEST(ThemePaint, WizardStepsInChineseFitEightyByTwentyThree) {
  zeltest::TestWindow window;
  zel::VaneEngine engine;
  const zel::VaneEnginePaths paths{zel::Utf8ToWide(VANE_TEST_ENGINE_PATH), zel::Utf8ToWide(VANE_TEST_PROXY_PATH),
                                   ThemeFile(L"ZelServerConfig_theme.xml"), ThemeFile(L"ZelServerConfig_theme.ui"),
                                   ThemeFile(L"MainPage.xml")};
  ASSERT_EQ(engine.SetUp(paths, window.Get()), S_OK) << zel::WideToUtf8(engine.LastError());
  ASSERT_NE(engine.Club(), nullptr);
  ASSERT_EQ(engine.WindowHost()->ShowPage(), S_OK);

  EXPECT_TRUE(Has(window.Row(0), L"Zel晨枢 - 服务端配置工具"));
  EXPECT_TRUE(Has(window.Row(1), L"第一步：选择服务器角色"));
  EXPECT_TRUE(Has(window.Row(4), L"服务器角色："));
  EXPECT_TRUE(Has(window.Row(7), L"请先选择服务器角色"));
  EXPECT_TRUE(Has(window.Row(20), L"下一步(N)"));
  EXPECT_FALSE(Has(window.Row(20), L"上一步"));
  EXPECT_FALSE(Has(window.Row(20), L"应用"));
  EXPECT_TRUE(Has(window.Row(22), L"Alt+N 下一步"));

  zel::ComPtr<IVaneElement> pageHost;
  ASSERT_EQ(engine.PageRoot()->FindChild(1010, FALSE, pageHost.Put()), S_OK);
  zel::ComPtr<IVaneElement> page;
  std::wstring error;
  ASSERT_EQ(zel::BuildPageUnder(ThemeFile(L"ConfigControlPage_tools.xml"), pageHost.Get(), &page, &error), S_OK)
      << zel::WideToUtf8(error);
  SetVisible(engine.PageRoot(), 1000, false);
  SetVisible(engine.PageRoot(), 1009, false);
  SetVisible(engine.PageRoot(), 1007, true);
  SetVisible(engine.PageRoot(), 1008, true);
  SetVisible(engine.PageRoot(), 1012, false);
  SetVisible(engine.PageRoot(), 1013, true);
  engine.PageRoot()->Refresh();

  EXPECT_TRUE(Has(window.Row(1), L"第二步：管理服务器配置"));
  EXPECT_FALSE(Has(window.Row(1), L"第一步"));
  EXPECT_TRUE(Has(window.Row(2), L"HTTPS端口："));
  EXPECT_TRUE(Has(window.Row(5), L"数据库服务器(IP:端口)："));
  EXPECT_TRUE(Has(window.Row(9), L"超级管理员新密码："));
  EXPECT_TRUE(Has(window.Row(13), L"本服务器同时提供应用服务器功能"));
  EXPECT_TRUE(Has(window.Row(20), L"上一步(B)"));
  EXPECT_TRUE(Has(window.Row(20), L"应用(A)"));
  EXPECT_FALSE(Has(window.Row(20), L"下一步"));
  EXPECT_TRUE(Has(window.Row(22), L"Alt+A 应用"));
  EXPECT_FALSE(Has(window.Row(22), L"Alt+N"));
  EXPECT_TRUE(window.Row(23).find_first_not_of(L' ') == std::wstring::npos);
  // Nothing spills past the 80 columns: every row ends on the frame, or is the key help.
  for (int y = 1; y < 23; ++y) {
    const std::wstring row = window.Display().Screen().RowText(y, false);
    EXPECT_EQ(zel::TextWidth(row), 80) << y;
  }
}

}  // namespace
