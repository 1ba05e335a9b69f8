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

// The hook for pictures: a painter draws into the image's cells instead of the placeholder.
class CheckerPainter final : public IVaneImagePainter {
 public:
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  BOOL PaintImage(const wchar_t* file, Surface* surface, const RECT& cells) override {
    if (std::wstring_view(file).ends_with(L"missing.png")) return FALSE;
    surface->Fill(cells, U'#', CellStyle{});
    return TRUE;
  }
};

TEST_F(PaintChinese, AnImagePainterDrawsPicturesAndPathEditsShowTheirEnd) {
  CheckerPainter painter;
  ComPtr<IVaneResourceManager> resources;
  ASSERT_EQ(driver_->Root()->GetResourceManager(resources.Put()), S_OK);
  ASSERT_EQ(resources->SetImagePainter(&painter), S_OK);
  const HostedPage page = driver_->Host(TestPage(L"Box.xml"), VANE_BUILD_FIT_WINDOW);
  driver_->Find(102)->SetText(L"/opt/missing.png");
  const std::wstring screen = driver_->Screen();
  EXPECT_NE(screen.find(L"####################"), std::wstring::npos) << WideToUtf8(screen);  // QRcode.png
  EXPECT_NE(screen.find(L"│miss│"), std::wstring::npos) << WideToUtf8(screen);  // refused: placeholder
  resources->SetImagePainter(nullptr);
  EXPECT_NE(driver_->Screen().find(L"[QRcode.png]"), std::wstring::npos);

  const HostedPage form = driver_->Host(TestPage(L"Form.xml"));
  const ComPtr<IVaneElement> path = driver_->Find(11);  // not focused: 12 has the focus
  path->SetText(L"/opt/zel/nginx/conf/ssl/server.crt");
  path->SetOption(VANE_OPTION_PATH_EDIT, 0);
  EXPECT_NE(Row(1).find("[/opt/zel/nginx/con]"), std::string::npos) << Row(1);
  path->SetOption(VANE_OPTION_PATH_EDIT, 1);
  EXPECT_NE(Row(1).find("[…nf/ssl/server.crt]"), std::string::npos) << Row(1);
}

}  // namespace
}  // namespace zel::vanetest
