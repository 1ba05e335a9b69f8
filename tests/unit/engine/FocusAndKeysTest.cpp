/*
 * Exercises focus, keyboard editing and window closing on Form.xml through the driver. It covers
 * tab order, how the focus looks on screen, the edit keys, password masking, the check box's Space
 * toggle, focus moving when the focused element is disabled, reading an edit from another thread
 * while it is typed into, and Ctrl+Q and Ctrl+C. Each test starts from the page hosted in SetUp,
 * with element 12 focused.
 */
#include <atomic>
#include <thread>

#include "EngineFixture.h"

namespace zel::vanetest {
namespace {

class FocusAndKeys : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    page_ = driver_->Host(TestPage(L"Form.xml"));
    ASSERT_NE(page_.window, nullptr) << WideToUtf8(driver_->LastError());
  }
  HostedPage page_;
};

TEST_F(FocusAndKeys, TabGoesThroughControlsByTabOrderThenButtonsByPlace) {
  // Edits, the check box and the combo box by their tab order (the disabled edit is skipped),
  // then the shown buttons top to bottom, left to right.
  const std::vector<WORD> order = {12, 11, 13, 14, 15, 23, 22, 21};
  ASSERT_EQ(driver_->FocusedId(), order[0]);
  // i % size wraps the eighth Tab back to 12. Shift+Tab from there then visits the order
  // backwards, 21 first and 12 last.
  for (std::size_t i = 1; i <= order.size(); ++i) {
    driver_->Key(VK_TAB);
    EXPECT_EQ(driver_->FocusedId(), order[i % order.size()]) << i;
  }
  for (std::size_t i = order.size(); i-- > 0;) {
    driver_->Key(VK_TAB, kModShift);
    EXPECT_EQ(driver_->FocusedId(), order[i]) << i;
  }
}

// The focus marks sit at cells 12 and 31 of row 2, while the unfocused edit on row 1 keeps its
// '['. The caret stands just inside the mark at x 13. After five Tabs the focus is on button 23,
// the caret is gone (x -1), and the button on row 10 keeps its brackets.
TEST_F(FocusAndKeys, TheFocusIsVisibleOnTheScreen) {
  // The focused edit (row 2) shows the focus marks instead of its brackets.
  EXPECT_EQ(At(12, 2), U'>');
  EXPECT_EQ(At(31, 2), U'<');
  EXPECT_EQ(At(12, 1), U'[');
  EXPECT_EQ(driver_->Caret().x, 13);
  EXPECT_EQ(driver_->Caret().y, 2);
  for (int i = 0; i < 5; ++i) driver_->Key(VK_TAB);  // to the button "帮助"
  EXPECT_NE(Row(8).find(">  帮助  <"), std::string::npos) << Row(8);
  EXPECT_NE(Row(10).find("[上一步(B) ]"), std::string::npos) << Row(10);
  EXPECT_EQ(driver_->Caret().x, -1);
}

// Each step presses its key, types its text, then checks edit 12. Home and Delete drop the leading
// '1', End and Backspace drop the final '1', and Left puts the caret before the last '.', where
// the typed text goes in. Right and "9" append after the '.', and Ctrl+U empties the edit.
TEST_F(FocusAndKeys, EditKeys) {
  struct Step {
    UINT key;
    UINT mods;
    const wchar_t* typed;
    std::wstring text;
  } steps[] = {
      {0, 0, L"10.0.0.1", L"10.0.0.1"},  {VK_HOME, 0, nullptr, L"10.0.0.1"}, {VK_DELETE, 0, nullptr, L"0.0.0.1"},
      {VK_END, 0, nullptr, L"0.0.0.1"},  {VK_BACK, 0, nullptr, L"0.0.0."},   {VK_LEFT, 0, nullptr, L"0.0.0."},
      {0, 0, L"端口", L"0.0.0端口."},      {VK_RIGHT, 0, L"9", L"0.0.0端口.9"}, {VK_SPACE, 0, nullptr, L"0.0.0端口.9 "},
      {'U', kModCtrl, nullptr, L""},     {0, 0, L"8443", L"8443"},
  };
  for (const Step& s : steps) {
    if (s.key != 0) driver_->Key(s.key, s.mods);
    if (s.typed != nullptr) driver_->Type(s.typed);
    EXPECT_EQ(driver_->Text(12), s.text) << WideToUtf8(s.text);
  }
  EXPECT_NE(Row(2).find(">8443"), std::string::npos) << Row(2);
}

// Two Tabs reach password edit 13, which keeps the plain text but shows one '*' per character. The
// next Tab reaches check box 14, where each Space flips it.
TEST_F(FocusAndKeys, PasswordsAreMaskedAndSpaceTogglesACheckBox) {
  driver_->Key(VK_TAB);
  driver_->Key(VK_TAB);
  driver_->Type(L"s3cret");
  EXPECT_EQ(driver_->Text(13), L"s3cret");
  EXPECT_NE(Row(3).find(">******"), std::string::npos) << Row(3);
  EXPECT_EQ(Row(3).find("s3cret"), std::string::npos);
  driver_->Key(VK_TAB);
  EXPECT_EQ(driver_->Checked(14), 0);
  driver_->Key(VK_SPACE);
  EXPECT_EQ(driver_->Checked(14), 1);
  EXPECT_NE(Row(4).find(">[x] 启用"), std::string::npos) << Row(4);
  driver_->Key(VK_SPACE);
  EXPECT_EQ(driver_->Checked(14), 0);
}

// Disabling focused button 21 moves the focus to 12, the first in tab order; making button 24
// visible does not take the focus.
TEST_F(FocusAndKeys, AnElementThatDisappearsGivesUpTheFocus) {
  driver_->Key(VK_TAB, kModShift);  // the last button, 21
  ASSERT_EQ(driver_->FocusedId(), 21);
  driver_->Find(21)->ModifyStyle(VANE_STYLE_DISABLED, 0);
  EXPECT_EQ(driver_->FocusedId(), 12);
  driver_->Find(24)->ModifyStyle(VANE_STYLE_VISIBLE, 0);  // a button that appears takes nothing
  EXPECT_EQ(driver_->FocusedId(), 12);
}

// An apply worker reads the edits while the UI thread types into them.
TEST_F(FocusAndKeys, AWorkerReadsAnEditWhileItIsTypedInto) {
  const std::wstring typed = L"192.168.100.200:8443";
  const ComPtr<IVaneElement> edit = driver_->Find(12);
  std::atomic<bool> done{false};
  std::atomic<bool> torn{false};
  // Each read must be a prefix of the final text; any other read counts as torn.
  std::thread worker([&] {
    while (!done.load()) {
      std::wstring text;
      edit->GetText(&text);
      if (typed.compare(0, text.size(), text) != 0) torn = true;
    }
  });
  // Typing one character at a time gives the worker many moments to read mid-change.
  for (wchar_t ch : typed) driver_->Type(std::wstring(1, ch));
  done = true;
  worker.join();
  EXPECT_FALSE(torn.load());
  EXPECT_EQ(driver_->Text(12), typed);
}

TEST_F(FocusAndKeys, CtrlQAndCtrlCCloseTheWindow) {
  // Each key gets a freshly hosted page, whose window must be destroyed by the Ctrl key alone.
  for (UINT key : {UINT{'Q'}, UINT{'C'}}) {
    const HostedPage page = driver_->Host(TestPage(L"Form.xml"));
    ASSERT_TRUE(IsWindow(page.window));
    driver_->Key(key, kModCtrl);
    EXPECT_FALSE(IsWindow(page.window)) << key;
  }
}

}  // namespace
}  // namespace zel::vanetest
