/*
 * Checks that a CRichListItem reports a click to its callback only when the engine's value event
 * carries the clicked bit and comes from the row's own element. RaiseValue builds that event's
 * three arguments in IDispatch order and calls the row's Invoke directly. Each case builds a new
 * row on one shared root, with the row's text as what the callback must receive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Strings.h"
#include "ui/RichListItem.h"
#include "ui/VaneLibraries.h"

namespace {

struct Clicks : IListItemCallback {
  void OnListItemClicked(const std::wstring& text) override { texts.push_back(text); }
  std::vector<std::wstring> texts;
};

// Raises dispid 2 (value, index, sender) on the row as the engine does; returns the answer.
UINT RaiseValue(CRichListItem& row, UINT value, IDispatch* sender) {
  // IDispatch passes arguments last to first: args[0] is the sender, args[1] the index 0, args[2]
  // the value.
  VARIANT args[3];  // reversed: the sender comes first
  args[0].vt = VT_DISPATCH;
  args[0].pdispVal = sender;
  args[1].vt = VT_UI4;
  args[1].ulVal = 0;
  args[2].vt = VT_UI4;
  args[2].ulVal = value;
  DISPPARAMS params;
  params.rgvarg = args;
  params.cArgs = 3;
  VARIANT result;
  result.vt = VT_EMPTY;
  EXPECT_EQ(row.Invoke(VANE_DISPID_VALUE, IID_IUnknown, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr),
            S_OK);
  // Every case, reported or not, expects a VT_UI4 answer of 0.
  EXPECT_EQ(result.vt, VT_UI4);
  return result.ulVal;
}

TEST(CRichListItem, ReportsOnlyCompletedClicksOnItsOwnElement) {
  ASSERT_EQ(zel::LoadVaneLibraries(zel::Utf8ToWide(VANE_TEST_ENGINE_PATH), zel::Utf8ToWide(VANE_TEST_PROXY_PATH)),
            S_OK);
  zel::ComPtr<IVaneRoot> root;
  ASSERT_EQ(zel::CreateVaneRoot(&root), S_OK);
  zel::ComPtr<IVaneElement> stranger;
  // An unrelated element, used as a sender whose click must not count.
  ASSERT_EQ(root->CreateElement(L"static_9_reslut_gray", stranger.Put()), S_OK);

  enum class From { Own, Other, Nobody };
  // The cases expect extra bits next to the clicked bit to still count, and 0x7 not to count as a
  // completed click.
  struct Case {
    const char* what;
    UINT value;
    From from;
    bool withCallback;
    bool reported;
  } const cases[] = {
      {"click", VANE_VALUE_CLICKED, From::Own, true, true},
      {"click among other bits", VANE_VALUE_CLICKED | 0x3, From::Own, true, true},
      {"not a completed click", 0x7, From::Own, true, false},
      {"another element's click", VANE_VALUE_CLICKED, From::Other, true, false},
      {"a click without sender", VANE_VALUE_CLICKED, From::Nobody, true, false},
      {"no callback", VANE_VALUE_CLICKED, From::Own, false, false},
  };
  for (const Case& c : cases) {
    CRichListItem row;
    ASSERT_TRUE(row.Create(root.Get()));
    row.SetText(L"升级服务器");
    Clicks clicks;
    // Without a callback the row has no one to report to, and nothing is recorded.
    if (c.withCallback) row.SetCallback(&clicks);
    IDispatch* sender = c.from == From::Own     ? static_cast<IDispatch*>(row.Element())
                        : c.from == From::Other ? static_cast<IDispatch*>(stranger.Get())
                                                : nullptr;
    EXPECT_EQ(RaiseValue(row, c.value, sender), 0u) << c.what;
    EXPECT_EQ(clicks.texts, c.reported ? std::vector<std::wstring>{L"升级服务器"} : std::vector<std::wstring>{})
        << c.what;
  }
}

}  // namespace
