/*
 * Tests CComboBoxVane against the role selector host, element 1004 inside panel 1000 of the main
 * page built into a test window. ComboPage loads the libraries, hosts and shows the page, and
 * finds the host; its destructor closes the window host. The tests use the order Attach, then
 * SetHostOption, SetItems, BuildList, and finally SetSelectCallback. They cover the list
 * arithmetic, how BuildList sizes the drop window and fills its rows, the disabled empty state,
 * and a click that calls the owner once. They also check that SelectByText calls nobody, that a
 * null host turns every call into a no-op, and that a callback may rebuild the list during its own
 * click.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/Strings.h"
#include "ui/ComboBoxVane.h"
#include "ui/VaneEngine.h"
#include "unit/ui/TestWindow.h"

namespace {

const std::wstring kMainPage = zel::Utf8ToWide(ZEL_THEME_DIR) + L"/MainPage.xml";

// The main window's page built into a test window, and its role selector host (1004).
class ComboPage {
 public:
  ComboPage() {
    EXPECT_EQ(zel::LoadVaneLibraries(zel::Utf8ToWide(VANE_TEST_ENGINE_PATH), zel::Utf8ToWide(VANE_TEST_PROXY_PATH)),
              S_OK);
    std::wstring error;
    EXPECT_EQ(zel::HostPageInWindow(window.Get(), kMainPage, 0, &host, &root, &error), S_OK) << zel::WideToUtf8(error);
    // If hosting the page fails, `root` stays null and `comboHost` is never found, so each test
    // stops at its `ASSERT_TRUE(page.comboHost)`.
    if (!root) return;
    host->ShowPage();
    zel::ComPtr<IVaneElement> panel;
    // FALSE limits the search to direct children, so 1004 must sit directly in panel 1000.
    root->FindChild(1000, FALSE, panel.Put());
    if (panel) panel->FindChild(1004, FALSE, comboHost.Put());
  }
  ~ComboPage() {
    if (host) host->Close();
  }

  std::wstring HostText() const {
    std::wstring text;
    comboHost->GetText(&text);
    return text;
  }
  bool Disabled() const {
    DWORD style = 0;
    comboHost->GetStyle(&style);
    return (style & VANE_STYLE_DISABLED) != 0;
  }

  zeltest::TestWindow window;
  zel::ComPtr<IVaneWindowHost> host;
  zel::ComPtr<IVaneElement> root;
  zel::ComPtr<IVaneElement> comboHost;
};

struct Choices {
  // Used as the owner's select callback; it appends each reported text so a test can count calls
  // and see their order.
  static int Record(const std::wstring& text, void* context) {
    auto* self = static_cast<Choices*>(context);
    self->texts.push_back(text);
    return 1;
  }
  std::vector<std::wstring> texts;
};

std::vector<std::wstring> Items(std::size_t count) {
  std::vector<std::wstring> items;
  for (std::size_t i = 0; i < count; ++i) items.push_back(L"服务器" + std::to_wstring(i));
  return items;
}

using Edges = std::tuple<LONG, LONG, LONG, LONG>;
Edges E(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

RECT Rect(IVaneElement* element) {
  RECT rect{};
  element->GetRect(&rect);
  return rect;
}

TEST(ComboBoxVaneGeometry, ListHeightsAndRowRectangles) {
  // The pairs follow 25 per row plus 5, capped at six rows: 1 gives 30, 5 gives 130, and 6 gives
  // 155. Seven, a thousand and the largest size_t also stay at 155, so a huge count caps instead
  // of overflowing.
  const std::pair<std::size_t, int> heights[] = {{0, 5}, {1, 30}, {5, 130}, {6, 155}, {7, 155}, {1000, 155},
                                                 {static_cast<std::size_t>(-1), 155}};
  for (const auto& [count, height] : heights) EXPECT_EQ(CComboBoxVane::ListHeight(count), height) << count;
  const RECT client{0, 0, 240, 155};
  // Each row is 25 high, starts 25 times its index below the top, and ends 4 short of the right
  // edge. For example, client {8,10,48,40} with row 1 gives top 35, bottom 60 and right 44.
  EXPECT_EQ(E(CComboBoxVane::RowRect(client, 0)), Edges(0, 0, 236, 25));
  EXPECT_EQ(E(CComboBoxVane::RowRect(client, 2)), Edges(0, 50, 236, 75));
  EXPECT_EQ(E(CComboBoxVane::RowRect({8, 10, 48, 40}, 1)), Edges(8, 35, 44, 60));
}

TEST(ComboBoxVane, FirstBuildSizesTheDropDownForItsRows) {
  const std::pair<std::size_t, LONG> cases[] = {{1, 30}, {5, 130}, {6, 155}};
  for (const auto& [count, height] : cases) {
    ComboPage page;
    ASSERT_TRUE(page.comboHost);
    CComboBoxVane combo;
    combo.Attach(page.comboHost.Get());
    ASSERT_NE(combo.DropWindow(), nullptr);
    RECT before{};
    combo.DropWindow()->GetClientRect(&before);
    // The option is set before the items and the build, matching the order the other tests use.
    combo.SetHostOption(VANE_OPTION_PICK_LIST, 0);
    combo.SetItems(Items(count));
    ASSERT_TRUE(combo.BuildList());

    RECT after{};
    combo.DropWindow()->GetClientRect(&after);
    EXPECT_EQ(after.bottom - after.top, height) << count;
    // The list rectangle is inset from the drop window's client area as it was before the build: 2
    // on the left, top and bottom, and 6 on the right.
    EXPECT_EQ(E(Rect(combo.List())), Edges(before.left + 2, before.top + 2, before.right - 6, before.bottom - 2));
    int rows = 0;
    combo.List()->GetChildCount(&rows);
    ASSERT_EQ(rows, static_cast<int>(count));
    for (int i = 0; i < rows; ++i) {
      zel::ComPtr<IVaneElement> row;
      combo.List()->GetChild(i, row.Put());
      EXPECT_EQ(E(Rect(row.Get())), E(CComboBoxVane::RowRect(before, i))) << i;
      std::wstring text;
      row->GetText(&text);
      EXPECT_EQ(text, Items(count)[i]);
    }
    EXPECT_FALSE(page.Disabled());
  }
}

// Text is put on the host before Attach, so the test shows that an empty build clears existing
// text as well as disabling the box.
TEST(ComboBoxVane, AnEmptyListLeavesTheBoxDisabledAndEmpty) {
  ComboPage page;
  ASSERT_TRUE(page.comboHost);
  page.comboHost->SetText(L"管理服务器");
  CComboBoxVane combo;
  combo.Attach(page.comboHost.Get());
  combo.SetItems({});
  EXPECT_TRUE(combo.BuildList());
  EXPECT_TRUE(page.Disabled());
  EXPECT_EQ(page.HostText(), L"");
}

TEST(ComboBoxVane, ClickingARowShowsItAndCallsTheOwnerOnce) {
  ComboPage page;
  ASSERT_TRUE(page.comboHost);
  CComboBoxVane combo;
  Choices choices;
  combo.Attach(page.comboHost.Get());
  combo.SetHostOption(VANE_OPTION_PICK_LIST, 0);
  combo.SetItems({L"管理服务器", L"应用服务器", L"升级服务器"});
  ASSERT_TRUE(combo.BuildList());
  combo.SetSelectCallback(&Choices::Record, &choices);

  zel::ComPtr<IVaneComboBox> box;
  ASSERT_EQ(page.comboHost.As(IID_IVaneComboBox, &box), S_OK);
  ASSERT_EQ(box->OpenDropDown(), S_OK);
  // Pumping lets the drop window open before its screen rectangle is read.
  zel::PumpMessages();
  // The middle of row 1 on the screen: the drop window's place plus the row's cells.
  zel::ComPtr<IVaneElement> row;
  combo.List()->GetChild(1, row.Put());
  RECT window{};
  ASSERT_TRUE(GetWindowRect(combo.DropWindowHandle(), &window));
  const RECT cells = VaneUnitsToCells(Rect(row.Get()));
  // The click lands at the horizontal middle of the row's cells and on its top cell row, offset by
  // the drop window's screen position.
  page.window.Display().Click(window.left + (cells.left + cells.right) / 2, window.top + cells.top);
  zel::PumpMessages();

  EXPECT_EQ(choices.texts, std::vector<std::wstring>{L"应用服务器"});
  EXPECT_EQ(combo.SelectedText(), L"应用服务器");
  EXPECT_EQ(page.HostText(), L"应用服务器");
  BOOL open = TRUE;
  box->IsDropDownOpen(&open);
  EXPECT_FALSE(open);
}

TEST(ComboBoxVane, SelectByTextShowsAnyTextAndCallsNobody) {
  ComboPage page;
  ASSERT_TRUE(page.comboHost);
  CComboBoxVane combo;
  Choices choices;
  combo.Attach(page.comboHost.Get());
  combo.SetItems({L"管理服务器", L"应用服务器"});
  ASSERT_TRUE(combo.BuildList());
  combo.SetSelectCallback(&Choices::Record, &choices);
  // Texts outside the list, and the empty text, are shown as given; the last one is empty, so the
  // box ends up blank.
  for (const wchar_t* text : {L"应用服务器", L"日志分析服务器", L""}) {
    combo.SelectByText(text);
    EXPECT_EQ(page.HostText(), text);
  }
  EXPECT_TRUE(choices.texts.empty());
  EXPECT_EQ(combo.SelectedText(), L"");
}

TEST(ComboBoxVane, WithoutAHostEveryOperationDoesNothing) {
  CComboBoxVane combo;
  Choices choices;
  // With a null host, each call below must return without effect, and BuildList must report false.
  combo.Attach(nullptr);
  combo.SetHostOption(VANE_OPTION_PICK_LIST, 0);
  combo.SetItems({L"0", L"1"});
  combo.SetSelectCallback(&Choices::Record, &choices);
  EXPECT_FALSE(combo.BuildList());
  combo.SelectByText(L"1");
  combo.Enable(false);
  EXPECT_EQ(combo.Host(), nullptr);
  EXPECT_EQ(combo.List(), nullptr);
  EXPECT_TRUE(choices.texts.empty());
}

// Opens the drop-down and clicks the middle of row `index` on the screen.
void ClickRow(ComboPage& page, CComboBoxVane& combo, int index) {
  zel::ComPtr<IVaneComboBox> box;
  ASSERT_EQ(page.comboHost.As(IID_IVaneComboBox, &box), S_OK);
  ASSERT_EQ(box->OpenDropDown(), S_OK);
  zel::PumpMessages();
  zel::ComPtr<IVaneElement> row;
  ASSERT_EQ(combo.List()->GetChild(index, row.Put()), S_OK);
  RECT window{};
  ASSERT_TRUE(GetWindowRect(combo.DropWindowHandle(), &window));
  const RECT cells = VaneUnitsToCells(Rect(row.Get()));
  page.window.Display().Click(window.left + (cells.left + cells.right) / 2, window.top + cells.top);
  zel::PumpMessages();
}

// An owner that offers new items as soon as one is chosen, from inside the row's click.
struct Rebuilder {
  static int Rebuild(const std::wstring& text, void* context) {
    auto* self = static_cast<Rebuilder*>(context);
    self->texts.push_back(text);
    // This replaces the items and rebuilds while the row that was clicked still belongs to the old
    // list.
    self->combo->SetItems({text + L"-1", text + L"-2", text + L"-3"});
    self->rebuilt = self->combo->BuildList();
    return 0;
  }
  CComboBoxVane* combo = nullptr;
  std::vector<std::wstring> texts;
  bool rebuilt = false;
};

TEST(ComboBoxVane, TheCallbackMayRebuildTheListOfTheClickedRow) {
  ComboPage page;
  ASSERT_TRUE(page.comboHost);
  CComboBoxVane combo;
  Rebuilder owner;
  owner.combo = &combo;
  combo.Attach(page.comboHost.Get());
  combo.SetItems({L"管理服务器", L"应用服务器"});
  ASSERT_TRUE(combo.BuildList());
  combo.SetSelectCallback(&Rebuilder::Rebuild, &owner);

  ClickRow(page, combo, 1);
  EXPECT_EQ(owner.texts, std::vector<std::wstring>{L"应用服务器"});
  EXPECT_TRUE(owner.rebuilt);
  // The new rows answer, and a rebuild outside a click lets the replaced ones go.
  ClickRow(page, combo, 1);
  EXPECT_EQ(owner.texts, (std::vector<std::wstring>{L"应用服务器", L"应用服务器-2"}));
  EXPECT_EQ(page.HostText(), L"应用服务器-2");
  // This rebuild happens outside any click, when the rows replaced during the callback can be let
  // go.
  combo.SetItems({L"管理服务器"});
  EXPECT_TRUE(combo.BuildList());
}

}  // namespace
