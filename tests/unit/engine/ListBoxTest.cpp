#include "EngineFixture.h"

namespace zel::vanetest {
namespace {

// A list box of the test page (5 rows in view inside its frame) with `count` rows "r0", "r1" ...
class ListBoxTest : public EngineTest {
 protected:
  void Fill(int count, int selected = 0) {
    page_ = driver_->Host(TestPage(L"ListBox.xml"));
    ASSERT_NE(page_.window, nullptr) << WideToUtf8(driver_->LastError());
    ComPtr<IVaneElement> element = driver_->Find(7);
    ASSERT_EQ(element.As(IID_IVaneListBox, &list_), S_OK);
    ASSERT_EQ(zel::Advise(element.Get(), &sink_, DIID_Ivane_events, &cookie_), S_OK);
    std::vector<std::wstring> rows;
    for (int i = 0; i < count; ++i) rows.push_back(L"r" + std::to_wstring(i));
    ASSERT_EQ(list_->SetRows(std::move(rows), selected), S_OK);
    driver_->Pump();
  }
  // Our references go before the driver unloads the engine.
  void TearDown() override {
    if (ComPtr<IVaneElement> element = driver_->Find(7)) zel::Unadvise(element.Get(), DIID_Ivane_events, cookie_);
    list_.Reset();
    page_ = HostedPage{};
    EngineTest::TearDown();
  }
  int Selection() {
    int at = -2;
    list_->GetSelection(&at);
    return at;
  }
  int Top() {
    int at = -2;
    list_->GetTopRow(&at);
    return at;
  }
  std::vector<UINT> Chosen() {
    std::vector<UINT> chosen;
    for (const RecordingSink::Event& e : sink_.events)
      if (e.id == VANE_DISPID_VALUE && (e.a & VANE_VALUE_CLICKED) != 0) chosen.push_back(e.b);
    return chosen;
  }

  HostedPage page_;
  ComPtr<IVaneListBox> list_;
  RecordingSink sink_;
  DWORD cookie_ = 0;
};

TEST_F(ListBoxTest, KeysMoveTheSelectionAndKeepItInViewAndEnterChoosesIt) {
  Fill(1000);
  EXPECT_EQ(driver_->FocusedId(), 7);
  struct Step {
    UINT key;
    int selected, top;
  } const steps[] = {
      {VK_DOWN, 1, 0},   {VK_NEXT, 5, 1},     {VK_END, 999, 995}, {VK_DOWN, 999, 995},
      {VK_PRIOR, 995, 995}, {VK_HOME, 0, 0},   {VK_UP, 0, 0},
  };
  for (const Step& s : steps) {
    driver_->Key(s.key);
    EXPECT_EQ(Selection(), s.selected) << s.key;
    EXPECT_EQ(Top(), s.top) << s.key;
  }
  driver_->Key(VK_END);
  // The last row in view carries the focus mark; the scroll bar ends in its arrow.
  EXPECT_EQ(Row(6).rfind("  │>r999 ", 0), 0u) << Row(6);
  EXPECT_EQ(At(20, 6), U'▼');
  EXPECT_EQ(At(20, 2), U'▲');
  driver_->Key(VK_RETURN);
  EXPECT_EQ(Chosen(), std::vector<UINT>{999});
}

TEST_F(ListBoxTest, TheWheelScrollsTheViewAndAClickOnTheSelectedRowChoosesIt) {
  Fill(20);
  driver_->Wheel(5, 3, -1);  // down three rows; the selection stays
  EXPECT_EQ(Top(), 3);
  EXPECT_EQ(Selection(), 0);
  driver_->Wheel(5, 3, -10);
  EXPECT_EQ(Top(), 15);  // no further than the last row
  driver_->ClickCell(5, 2);  // the first row in view
  EXPECT_EQ(Selection(), 15);
  EXPECT_TRUE(Chosen().empty());
  driver_->ClickCell(5, 2);
  EXPECT_EQ(Chosen(), std::vector<UINT>{15});
  driver_->ClickCell(5, 1);  // the frame is no row
  EXPECT_EQ(Selection(), 15);
}

TEST_F(ListBoxTest, AnEmptyListTakesKeysAndClicksWithoutChoosing) {
  Fill(0);
  for (UINT key : {VK_DOWN, VK_END, VK_NEXT, VK_RETURN}) driver_->Key(key);
  driver_->ClickCell(5, 2);
  driver_->Wheel(5, 3, -1);
  EXPECT_EQ(Selection(), -1);
  EXPECT_TRUE(Chosen().empty());
  std::wstring text;
  EXPECT_EQ(list_->GetRow(0, &text), E_INVALIDARG);
}

}  // namespace
}  // namespace zel::vanetest
