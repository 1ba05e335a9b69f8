/*
 * Checks the text helpers that measure in display cells, where a Chinese character takes two cells
 * and an ASCII character one. WrapText breaks text into lines of a given width. FitText cuts text
 * at its end, and TailText keeps the end behind a one-cell ellipsis. LayoutEdit picks the scroll
 * of a one-line edit so the caret stays in view.
 */
#include <gtest/gtest.h>

#include "core/TextLayout.h"

namespace zel::vane {
namespace {

TEST(TextLayout, WrapsByDisplayWidthWithoutCuttingCharacters) {
  struct Case {
    std::wstring text;
    int width;
    std::vector<std::wstring> lines;
  } cases[] = {
      {L"管理服务器地址", 5, {L"管理", L"服务", L"器地", L"址"}},
      {L"a管理", 2, {L"a", L"管", L"理"}},
      {L"hello big world", 9, {L"hello big", L"world"}},
      {L"abcdefghij", 4, {L"abcd", L"efgh", L"ij"}},
      {L"配置失败！\n请备份好数据", 12, {L"配置失败！", L"请备份好数据"}},
      {L"port 8080端口", 9, {L"port 8080", L"端口"}},
      {L"", 5, {L""}},
  };
  // Width 5 holds two Chinese characters (4 cells), since a third would need 6. Breaks fall on
  // spaces when they can and inside a word otherwise. A break may also fall between ASCII and
  // Chinese text, and empty text gives one empty line.
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width), c.lines) << c.width;
}

TEST(TextLayout, FitAndTailStayWithinTheWidth) {
  EXPECT_EQ(FitText(L"服务器", 5), L"服务");
  EXPECT_EQ(FitText(L"abc", 5), L"abc");
  // With width 10 the ellipsis takes one cell and nine characters follow; for "证书/服务器.key" at
  // width 8, adding 服 would need 9 cells, so 7 are used.
  EXPECT_EQ(TailText(L"/opt/zel/ssl/server.key", 10), L"…erver.key");
  EXPECT_EQ(TailText(L"证书/服务器.key", 8), L"…器.key");
  EXPECT_EQ(TailText(L"short", 10), L"short");
}

TEST(TextLayout, EditKeepsTheCursorVisible) {
  struct Case {
    std::wstring text;
    std::size_t caret, scroll;
    int width;
    std::size_t wantScroll;
    std::wstring visible;
    int column;
  } cases[] = {
      {L"192.168.100.200", 15, 0, 10, 6, L"8.100.200", 9},
      {L"192.168.100.200", 0, 6, 10, 0, L"192.168.10", 0},
      {L"192.168.100.200", 10, 6, 10, 6, L"8.100.200", 4},
      {L"服务器地址", 5, 0, 6, 3, L"地址", 4},
      {L"abc", 3, 2, 10, 0, L"abc", 3},
  };
  // At width 10, a caret at the end of 15 characters scrolls by 6 so it lands in column 9, the
  // last cell. A caret before the scroll pulls the scroll back to 0. Text that fits with its caret
  // resets any scroll to 0.
  for (const Case& c : cases) {
    const EditView v = LayoutEdit(c.text, c.caret, c.scroll, c.width);
    EXPECT_EQ(v.scroll, c.wantScroll) << c.text << " " << c.caret;
    EXPECT_EQ(v.visible, c.visible) << c.text << " " << c.caret;
    EXPECT_EQ(v.caretColumn, c.column) << c.text << " " << c.caret;
  }
}

}  // namespace
}  // namespace zel::vane
