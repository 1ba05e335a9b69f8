// The reading box's rows and scroll position (the box itself: tests/unit/mainwindow).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/TextView.h"

namespace {

TEST(TextView, LinesAreWrappedAtTheColumnsAndChineseTakesTwo) {
  struct Case {
    std::vector<std::wstring> lines;
    int columns;
    std::vector<std::wstring> rows;
  } const cases[] = {
      {{L"abcdef"}, 4, {L"abcd", L"ef"}},
      {{L"abcd"}, 4, {L"abcd"}},
      {{L"", L"x"}, 4, {L"", L"x"}},        // an empty line keeps its row
      {{L"配置成功"}, 5, {L"配置", L"成功"}},  // a wide character never straddles the edge
      {{L"配置"}, 1, {L"配", L"置"}},          // narrower than a wide character: one per row
      {{}, 4, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(zel::WrapRows(c.lines, c.columns), c.rows);
}

TEST(TextView, TheScrollPositionStaysWithinTheText) {
  zel::ScrollPosition longText(40, 18);
  EXPECT_EQ(longText.Describe(), L"1-18/40");
  longText.MoveBy(-5);
  EXPECT_EQ(longText.Top(), 0);
  longText.MoveBy(100);
  EXPECT_EQ(longText.Top(), 22);
  EXPECT_EQ(longText.Describe(), L"23-40/40");
  longText.ToStart();
  EXPECT_EQ(longText.Top(), 0);

  zel::ScrollPosition shortText(3, 18);
  shortText.ToEnd();
  EXPECT_EQ(shortText.Top(), 0);
  EXPECT_EQ(shortText.Describe(), L"1-3/3");
  EXPECT_EQ(zel::ScrollPosition(0, 18).Describe(), L"0/0");
  EXPECT_EQ(zel::ScrollPosition(5, 0).Rows(), 1);
}

}  // namespace
