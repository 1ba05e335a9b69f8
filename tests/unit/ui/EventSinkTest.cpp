/*
 * Tests how zel::VaneEventSink decodes IDispatch calls, and the argument checks in CAtlAdviser.
 * RecordingSink overrides both handlers. Each one records a tag (1 or 2) with its arguments and
 * sender, and returns 7 or 9 so the test can see that value arrive in the VARIANT result. Call
 * takes arguments in call order and reverses them before Invoke. QueryInterface must answer only
 * for the event interface, IDispatch and IUnknown.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/Adviser.h"
#include "ui/VaneEventSink.h"

namespace {

struct RecordingSink : zel::VaneEventSink {
  UINT OnVaneEvent(UINT message, UINT wParam, UINT lParam, IDispatch* sender) override {
    got = {1, message, wParam, lParam};
    from = sender;
    return 7;
  }
  UINT OnVaneValue(UINT value, UINT index, IDispatch* sender) override {
    got = {2, value, index};
    from = sender;
    return 9;
  }
  std::vector<UINT> got;
  IDispatch* from = nullptr;
};

VARIANT Uint(UINT v) {
  VARIANT value;
  value.vt = VT_UI4;
  value.ulVal = v;
  return value;
}
VARIANT Dispatch(IDispatch* d) {
  VARIANT value;
  value.vt = VT_DISPATCH;
  value.pdispVal = d;
  return value;
}

// Arguments in call order; handed over reversed, as the convention has it.
HRESULT Call(RecordingSink& sink, DISPID dispid, std::vector<VARIANT> args, VARIANT* result) {
  // IDispatch::Invoke expects rgvarg with the last argument first, so a call order of (message,
  // wParam, lParam, sender) is stored as sender first.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPPARAMS params;
  params.rgvarg = reversed.data();
  params.cArgs = static_cast<UINT>(reversed.size());
  return sink.Invoke(dispid, IID_IUnknown, 0, DISPATCH_METHOD, &params, result, nullptr, nullptr);
}

TEST(VaneEventSink, DecodesBothEventsAndReportsBadCalls) {
  RecordingSink sender;
  IDispatch* const from = &sender;
  // Dispid 1 takes three UINTs and a sender, and dispid 2 takes two UINTs and a sender. A missing
  // argument gives DISP_E_BADPARAMCOUNT, a dispatch where a UINT belongs gives
  // DISP_E_TYPEMISMATCH, and an unknown dispid gives DISP_E_MEMBERNOTFOUND; in each failing case
  // no handler runs.
  struct Case {
    DISPID dispid;
    std::vector<VARIANT> args;
    HRESULT hr;
    std::vector<UINT> got;
    UINT result;
  } const cases[] = {
      {1, {Uint(0x0111), Uint(1009), Uint(0), Dispatch(from)}, S_OK, {1, 0x0111, 1009, 0}, 7},
      {2, {Uint(0x8), Uint(3), Dispatch(from)}, S_OK, {2, 0x8, 3}, 9},
      {1, {Uint(0x0111), Uint(1009), Dispatch(from)}, DISP_E_BADPARAMCOUNT, {}, 0},
      {2, {Uint(0x8), Dispatch(from), Dispatch(from)}, DISP_E_TYPEMISMATCH, {}, 0},
      {3, {Uint(0x8), Uint(3), Dispatch(from)}, DISP_E_MEMBERNOTFOUND, {}, 0},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    VARIANT result;
    EXPECT_EQ(Call(sink, c.dispid, c.args, &result), c.hr) << c.dispid;
    EXPECT_EQ(sink.got, c.got) << c.dispid;
    // `result` is only checked on success, since failed calls are not expected to fill it.
    if (c.hr == S_OK) {
      EXPECT_EQ(sink.from, from);
      EXPECT_EQ(result.vt, VT_UI4);
      EXPECT_EQ(result.ulVal, c.result);
    }
  }
}

TEST(VaneEventSink, AnswersForTheEventInterfaceOnly) {
  RecordingSink sink;
  const struct {
    IID iid;
    bool answers;
  } cases[] = {{DIID_Ivane_events, true}, {IID_IDispatch, true}, {IID_IUnknown, true}, {GUID_NULL, false},
               {IID_IVaneElement, false}};
  for (const auto& c : cases) {
    // `object` starts non-null so a refusal can be seen clearing it to nullptr.
    void* object = &sink;
    EXPECT_EQ(sink.QueryInterface(c.iid, &object) == S_OK, c.answers);
    EXPECT_EQ(object, c.answers ? static_cast<IDispatch*>(&sink) : nullptr);
  }
}

TEST(CAtlAdviser, RefusesNullSourceOrSinkAndRecordsNothing) {
  RecordingSink sink;
  CAtlAdviser adviser;
  EXPECT_EQ(adviser.Advise(nullptr, &sink, DIID_Ivane_events), E_INVALIDARG);
  EXPECT_EQ(adviser.Advise(&sink, nullptr, DIID_Ivane_events), E_INVALIDARG);
  // A source without connection points refuses, and nothing is recorded either.
  EXPECT_TRUE(FAILED(adviser.Advise(&sink, &sink, DIID_Ivane_events)));
  EXPECT_TRUE(adviser.Empty());
}

}  // namespace
