#include "EngineFixture.h"

namespace zel::vanetest {
namespace {

using PaintChinese = EngineTest;

int DisplayWidthOf(const std::wstring& text) { return TextWidth(text); }

TEST_F(PaintChinese, LabelsAtEightyByTwentyFour) {
  const HostedPage page = driver_->Host(TestPage(L"Labels.xml"));
  ASSERT_NE(page.window, nullptr) << WideToUtf8(driver_->LastError());
  // The frame fills the screen; its title sits on the top edge.
  const std::wstring top = driver_->ScreenRow(0);
  EXPECT_EQ(top.substr(0, 12), L"┌─ 服务端配置工具 ─");
  EXPECT_EQ(DisplayWidthOf(top), 80);
  EXPECT_EQ(At(79, 0), U'┐');
  EXPECT_EQ(At(0, 23), U'└');
  EXPECT_EQ(Row(1).substr(0, Row(1).find("：") + 3), "│ 管理服务器地址：");
  // 11 cells wide: five Chinese characters a line, the eleventh cell stays blank.
  const char* lines[] = {"│ 请选择本机 ", "│ 在控制中心 ", "│ 拓扑中承担 "};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Row(3 + i).substr(0, std::string(lines[i]).size()), lines[i]) << i;
  EXPECT_EQ(At(2, 6), U' ');  // three rows only: the rest is cut
  // Right aligned in cells 40..59: the 14-cell text starts at 46.
  EXPECT_EQ(At(46, 3), U'日');
  EXPECT_EQ(At(58, 3), U'器');
  // Cut to 7 cells: three characters, never half of the fourth.
  EXPECT_EQ(At(2, 8), U'超');
  EXPECT_EQ(At(6, 8), U'的');
  EXPECT_EQ(At(8, 8), U' ');
}

TEST_F(PaintChinese, AsciiFramesFromTheThemeAndRepaintOnTextChanges) {
  const std::wstring ui = TestPage(L"ascii_theme.ui");
  ASSERT_EQ(driver_->LoadTheme(L"", ui), S_OK) << WideToUtf8(driver_->LastError());
  const HostedPage page = driver_->Host(TestPage(L"Labels.xml"));
  EXPECT_EQ(Row(0).substr(0, 3), "+- ");
  EXPECT_EQ(Row(1).substr(0, 1), "|");
  driver_->Find(1)->SetText(L"状态：正在检测");
  EXPECT_EQ(Row(1).substr(0, 1 + 1 + 21), "| 状态：正在检测");
}

}  // namespace
}  // namespace zel::vanetest
