/*
 * Checks what elements of Form.xml report to sinks advised through zel::Advise. It covers the
 * command a button raises for each way of pressing it, how one sink is unadvised while another
 * keeps hearing, a check box toggle arriving as a command, silence from disabled and hidden
 * buttons, and refusal of a missing sink. The fixture hosts the page in SetUp, and each test
 * advises the sinks it needs and then compares their recorded events.
 */
#include "EngineFixture.h"

namespace zel::vanetest {
namespace {

class Events : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    page_ = driver_->Host(TestPage(L"Form.xml"));
    ASSERT_NE(page_.window, nullptr) << WideToUtf8(driver_->LastError());
  }
  // A failed Advise is recorded as a test failure without stopping the test; the cookie is then 0.
  DWORD Advise(WORD id, RecordingSink& sink) {
    DWORD cookie = 0;
    EXPECT_EQ(zel::Advise(driver_->Find(id).Get(), &sink, DIID_Ivane_events, &cookie), S_OK);
    return cookie;
  }
  // Sinks outlive the elements that hold them (declared before the page).
  RecordingSink sink, first, second, other, check, hidden, disabled;
  HostedPage page_;
};

// Every way must raise exactly one event: a VANE_DISPID_MESSAGE carrying WM_COMMAND with wParam
// MAKEWPARAM(21, 0), a third value of 0 and the button as sender. Inside the lambdas, the comma
// operator runs each step in order.
TEST_F(Events, EveryWayOfPressingRaisesTheCommandOnce) {
  Advise(21, sink);
  const ComPtr<IVaneElement> apply = driver_->Find(21);
  struct Way {
    const char* name;
    std::function<void()> press;
  } ways[] = {
      {"click", [&] { driver_->Click(21); }},
      {"Enter", [&] { driver_->Find(21)->ModifyStyle(0, 0), page_.host->SetFocus(apply.Get()), driver_->Key(VK_RETURN); }},
      {"Space", [&] { page_.host->SetFocus(apply.Get()), driver_->Key(VK_SPACE); }},
      {"Alt+A", [&] { driver_->Key('A', kModAlt); }},
      {"Alt+a typed", [&] { driver_->Display().InjectChar(U'a', kModAlt), driver_->Pump(); }},
  };
  for (const Way& way : ways) {
    // Clearing before each way makes each count cover that way alone.
    sink.events.clear();
    way.press();
    ASSERT_EQ(sink.events.size(), 1u) << way.name;
    const RecordingSink::Event& e = sink.events[0];
    EXPECT_EQ(e.id, VANE_DISPID_MESSAGE) << way.name;
    EXPECT_EQ(e.a, WM_COMMAND) << way.name;
    EXPECT_EQ(e.b, MAKEWPARAM(21, 0)) << way.name;
    EXPECT_EQ(e.c, 0u) << way.name;
    EXPECT_EQ(e.sender, static_cast<IDispatch*>(apply.Get())) << way.name;
  }
}

// Both sinks on 22 hear the click, and the sink on 14 hears nothing. A second Unadvise with the
// same cookie gives CONNECT_E_NOCONNECTION. Alt+B then reaches only the sink still advised.
TEST_F(Events, EventsStopAfterUnadviseAndOnlyTheAdvisedElementReports) {
  const DWORD cookie = Advise(22, first);
  Advise(22, second);
  Advise(14, other);
  driver_->Click(22);
  EXPECT_EQ(first.events.size(), 1u);
  EXPECT_EQ(second.events.size(), 1u);
  EXPECT_TRUE(other.events.empty());
  EXPECT_EQ(zel::Unadvise(driver_->Find(22).Get(), DIID_Ivane_events, cookie), S_OK);
  EXPECT_EQ(zel::Unadvise(driver_->Find(22).Get(), DIID_Ivane_events, cookie), CONNECT_E_NOCONNECTION);
  driver_->Key('B', kModAlt);
  EXPECT_EQ(first.events.size(), 1u);
  EXPECT_EQ(second.events.size(), 2u);
}

// Clicking check box 14 raises one command, and the box is already checked when the event arrives.
// Alt+H while button 24 is hidden and a click on disabled button 23 raise nothing.
TEST_F(Events, ACheckBoxToggleIsACommandAndDisabledOrHiddenButtonsStaySilent) {
  Advise(14, check);
  driver_->Click(14);
  ASSERT_EQ(check.events.size(), 1u);
  EXPECT_EQ(check.events[0].b, MAKEWPARAM(14, 0));
  EXPECT_EQ(driver_->Checked(14), 1);  // toggled before the sink hears of it

  Advise(24, hidden);
  driver_->Key('H', kModAlt);
  Advise(23, disabled);
  driver_->Find(23)->ModifyStyle(VANE_STYLE_DISABLED, 0);
  driver_->Click(23);
  EXPECT_TRUE(hidden.events.empty());
  EXPECT_TRUE(disabled.events.empty());
}

// A null sink gives E_INVALIDARG, and the element offers no connection point for plain IDispatch.
TEST_F(Events, AdviseRefusesWhatIsNotASink) {
  DWORD cookie = 7;
  EXPECT_EQ(zel::Advise(driver_->Find(21).Get(), nullptr, DIID_Ivane_events, &cookie), E_INVALIDARG);
  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(driver_->Find(21)->QueryInterface(IID_IConnectionPointContainer, container.PutVoid()), S_OK);
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(IID_IDispatch, point.Put()), CONNECT_E_NOCONNECTION);
}

}  // namespace
}  // namespace zel::vanetest
