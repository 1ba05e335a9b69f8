/*
 * Drives the combo box with id 5 on Combo.xml through the headless driver. Each test fills its
 * drop-down the way the program does, then checks keys, mouse, wheel and scrolling against both
 * the screen and the events a RecordingSink receives. Fill builds the drop window, the list and
 * one row element per item, and advises the sink on every row, so a choice arrives with the chosen
 * row as sender and its index in b. Open asks the combo whether it is dropped down.
 */
#include "EngineFixture.h"

namespace zel::vanetest {
namespace {

// A combo box filled the way the program fills one: a drop window object on the combo's
// drop-down window, holding a list with one row per item.
class Combo : public EngineTest {
 protected:
  // The drop height is 25 units per row plus 5, capped at 155: five items give 130, and twelve
  // give 155, which holds six rows.
  void Fill(const std::vector<std::wstring>& items) {
    page_ = driver_->Host(TestPage(L"Combo.xml"));
    ASSERT_NE(page_.window, nullptr) << WideToUtf8(driver_->LastError());
    combo_ = driver_->Find(5);
    ComPtr<IVaneComboBox> box;
    ASSERT_EQ(combo_.As(IID_IVaneComboBox, &box), S_OK);
    HWND dropHandle = nullptr;
    ASSERT_EQ(box->GetDropWindow(&dropHandle), S_OK);
    IVaneRoot* root = driver_->Root();
    ASSERT_EQ(root->CreateWindowObject(L"combox_drop_wnd", IID_IVaneDropWindow, drop_.PutVoid()), S_OK);
    ASSERT_EQ(drop_->Attach(dropHandle), S_OK);
    RECT client{};
    drop_->GetClientRect(&client);
    EXPECT_EQ(client.right, 30 * kVaneUnitsPerColumn);  // as wide as the combo box
    const LONG height = std::min<LONG>(25 * static_cast<LONG>(items.size()) + 5, 155);
    // The drop window is 4 units narrower than the combo, and the list sits inset by 2 on each
    // side.
    drop_->Move({0, 0, client.right - 4, height});
    ASSERT_EQ(root->CreateElement(L"rich_list_combox", list_.Put()), S_OK);
    drop_->SetContent(list_.Get());
    list_->SetRect({2, 2, client.right - 6, height - 2});
    for (std::size_t i = 0; i < items.size(); ++i) {
      ComPtr<IVaneElement> row;
      ASSERT_EQ(root->CreateElement(L"static_9_reslut_gray", row.Put()), S_OK);
      const LONG top = 25 * static_cast<LONG>(i);
      row->SetRect({0, top, client.right - 4, top + 25});
      list_->AppendChild(row.Get());
      row->SetText(items[i].c_str());
      DWORD cookie = 0;
      // Advising on the rows, not on the combo, is what lets the sink see which row was chosen.
      ASSERT_EQ(zel::Advise(row.Get(), &sink_, DIID_Ivane_events, &cookie), S_OK);
      rows_.push_back(row);
    }
    // Pumping settles layout and drawing before the test reads the screen.
    driver_->Pump();
  }
  // The HRESULTs are not checked; only a nonzero open flag counts as open.
  bool Open() {
    ComPtr<IVaneComboBox> box;
    combo_.As(IID_IVaneComboBox, &box);
    BOOL open = FALSE;
    box->IsDropDownOpen(&open);
    return open != FALSE;
  }

  RecordingSink sink_;
  HostedPage page_;
  ComPtr<IVaneElement> combo_, list_;
  ComPtr<IVaneDropWindow> drop_;
  std::vector<ComPtr<IVaneElement>> rows_;
};

const std::vector<std::wstring> kRoles = {L"管理服务器", L"应用服务器", L"升级服务器", L"日志缓存服务器", L"报表服务器"};

// Enter opens the list under the box, with one item per screen row from row 3 down. Two Downs and
// Enter choose index 2, which gives one VALUE event with the clicked bit, b equal to 2 and row 2
// as sender, and closes the list. Space and Alt+Down also open it, and Esc closes it without
// raising a further event.
TEST_F(Combo, KeysOpenMoveChooseAndClose) {
  Fill(kRoles);
  ASSERT_EQ(driver_->FocusedId(), 5);
  driver_->Key(VK_RETURN);
  ASSERT_TRUE(Open());
  // The rows under the box, one text row each.
  for (int i = 0; i < 5; ++i) EXPECT_NE(driver_->ScreenRow(3 + i).find(kRoles[i]), std::wstring::npos) << i;
  driver_->Key(VK_DOWN);
  driver_->Key(VK_DOWN);
  driver_->Key(VK_RETURN);
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].id, VANE_DISPID_VALUE);
  EXPECT_EQ(sink_.events[0].a & VANE_VALUE_CLICKED, VANE_VALUE_CLICKED);
  EXPECT_EQ(sink_.events[0].b, 2u);
  EXPECT_EQ(sink_.events[0].sender, static_cast<IDispatch*>(rows_[2].Get()));
  EXPECT_FALSE(Open());
  EXPECT_EQ(driver_->ScreenRow(3).find(kRoles[0]), std::wstring::npos);

  // Esc closes without choosing; Space and Alt+Down open too.
  for (auto open : {std::pair<UINT, UINT>{VK_SPACE, 0}, {VK_DOWN, kModAlt}}) {
    driver_->Key(open.first, open.second);
    EXPECT_TRUE(Open());
    driver_->Key(VK_DOWN);
    driver_->Key(VK_ESCAPE);
    EXPECT_FALSE(Open());
  }
  EXPECT_EQ(sink_.events.size(), 1u);
}

// With the shown text set to the third item, the highlight starts at index 2, so Enter right after
// opening chooses 2. One wheel step down then chooses 3. Clicking screen row 6, the fourth row,
// chooses index 3 at once and closes the list.
TEST_F(Combo, TheHighlightStartsOnTheShownTextAndTheMouseChooses) {
  Fill(kRoles);
  combo_->SetText(L"升级服务器");
  ASSERT_TRUE(driver_->Click(5));
  ASSERT_TRUE(Open());
  driver_->Key(VK_RETURN);
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].b, 2u);

  driver_->Click(5);
  driver_->Wheel(15, 4, -1);  // down one row from the shown text's
  driver_->Key(VK_RETURN);
  ASSERT_EQ(sink_.events.size(), 2u);
  EXPECT_EQ(sink_.events[1].b, 3u);

  driver_->Click(5);
  driver_->ClickCell(15, 3 + 3);  // the fourth row
  ASSERT_EQ(sink_.events.size(), 3u);
  EXPECT_EQ(sink_.events[2].b, 3u);
  EXPECT_FALSE(Open());
}

// The twelve hours fill screen rows 3 to 8, six at a time. End moves the highlight to 11:00 and
// scrolls so that the view shows 6:00 to 11:00, and Enter then reports index 11.
TEST_F(Combo, ALongListScrollsToKeepTheHighlightShown) {
  std::vector<std::wstring> hours;
  for (int h = 0; h < 12; ++h) hours.push_back(std::to_wstring(h) + L":00");
  Fill(hours);
  driver_->Key(VK_RETURN);
  // 155 units: six rows.
  EXPECT_NE(driver_->ScreenRow(8).find(L"5:00"), std::wstring::npos);
  EXPECT_EQ(driver_->ScreenRow(9).find(L"6:00"), std::wstring::npos);
  driver_->Key(VK_END);
  EXPECT_NE(driver_->ScreenRow(8).find(L"11:00"), std::wstring::npos);
  EXPECT_NE(driver_->ScreenRow(3).find(L"6:00"), std::wstring::npos);
  driver_->Key(VK_RETURN);
  ASSERT_EQ(sink_.events.size(), 1u);
  EXPECT_EQ(sink_.events[0].b, 11u);
}

// A click on the disabled combo neither opens it nor focuses it; the focus is on element 6
// afterward.
TEST_F(Combo, ADisabledComboBoxDoesNotOpen) {
  Fill(kRoles);
  combo_->ModifyStyle(VANE_STYLE_DISABLED, 0);
  driver_->Click(5);
  EXPECT_FALSE(Open());
  EXPECT_EQ(driver_->FocusedId(), 6);
}

}  // namespace
}  // namespace zel::vanetest
