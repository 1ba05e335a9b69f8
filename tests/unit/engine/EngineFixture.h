#pragma once
// A driver with the headless display for each test, and the test pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Strings.h"
#include "testing/VaneDriver.h"

namespace zel::vanetest {

inline std::wstring TestPage(const wchar_t* name) { return Utf8ToWide(VANE_TEST_PAGES) + L"/" + name; }

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::wstring error;
    driver_ = VaneDriver::Start(80, 24, &error);
    ASSERT_TRUE(driver_) << WideToUtf8(error);
    // The theme is process-wide: each test starts from the same whole theme (default colours,
    // unicode frames), whatever a test before it loaded.
    ASSERT_EQ(driver_->LoadTheme(TestPage(L"plain_theme.xml"), TestPage(L"unicode_theme.ui")), S_OK)
        << WideToUtf8(driver_->LastError());
  }
  void TearDown() override { driver_.reset(); }

  // The character shown at a screen cell (the first half of a wide one).
  char32_t At(int x, int y) {
    driver_->Pump();
    return driver_->Display().Screen().At(x, y).ch;
  }
  std::string Row(int y) { return WideToUtf8(driver_->ScreenRow(y)); }

  std::unique_ptr<VaneDriver> driver_;
};

// Records every event a sink receives.
class RecordingSink final : public IDispatch {
 public:
  struct Event {
    DISPID id;
    UINT a, b, c;
    IDispatch* sender;
  };
  HRESULT QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != DIID_Ivane_events) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    return S_OK;
  }
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, wchar_t**, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*, UINT*) override {
    Event e{id, 0, 0, 0, p->rgvarg[0].pdispVal};
    if (p->cArgs == 4) e = {id, p->rgvarg[3].uintVal, p->rgvarg[2].uintVal, p->rgvarg[1].uintVal, e.sender};
    if (p->cArgs == 3) e = {id, p->rgvarg[2].uintVal, p->rgvarg[1].uintVal, 0, e.sender};
    events.push_back(e);
    if (onEvent) onEvent(e);
    return S_OK;
  }
  std::vector<Event> events;
  std::function<void(const Event&)> onEvent;
};

}  // namespace zel::vanetest
