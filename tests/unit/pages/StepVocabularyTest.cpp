// What the page tables build on, without a page: fields that fill one way and compare another,
// the change test's two ways out, and conditional writes.
#include "config/ConfigStore.h"
#include "pages/ApplySteps.h"
#include "pages/PageFields.h"
#include "unit/mainwindow/WizardFixture.h"

namespace zeltest {
namespace {

using namespace zel;

// Tests the building blocks the page tables rely on directly against the store, without opening a
// page. It covers field kinds through ShownFieldText, StoredFieldText and FieldChanged. It also
// covers the StopWhenNothingChanged step over an ApplyContext, and conditional and endpoint writes
// with SharedValue and Assign.
class StepVocabulary : public WizardTest {};

TEST_F(StepVocabulary, EachFieldKindShowsOneShapeAndComparesAnother) {
  // The stored shapes are odd on purpose: a host with ';;', an empty host, numbers with leading
  // zeros and a time limit of 7.
  WriteStore(
      "web_ip=10.0.0.5;;\nweb_port=8080\nlog_server__up_server_ip=\nlog_server_up_server_port=3952\n"
      "log_server_speed_up=0100\nlog_server_timelimit=7\nlog_server_time_end=05\n");
  struct Row {
    PageField field;
    const wchar_t* shown;
    const wchar_t* compared;
  } const rows[] = {
      {Endpoint(1, L"web_ip", L"127.0.0.1", L"web_port", L"8080").SemicolonsDroppedOnlyWhenShown(), L"10.0.0.5:8080",
       L"10.0.0.5;;:8080"},
      {Endpoint(2, L"web_ip", L"127.0.0.1", L"web_port", L"8080", true), L"10.0.0.5:8080", L"10.0.0.5:8080"},
      {Endpoint(3, L"log_server__up_server_ip", L"127.0.0.1", L"log_server_up_server_port", L"3952")
           .ShownEmptyWithoutHost(),
       L"", L":3952"},
      {List(4, L"log_server_time_begin", L"0", &HoursOfDay).ComparedWithDefault(L"2"), L"0", L"2"},
      {List(8, L"log_server_time_end", L"0", &HoursOfDay), L"05", L"05"},
      {List(9, L"log_server_time_end", L"0", &HoursOfDay).StoredAsNumber(), L"5", L"5"},
      {Number(5, L"log_server_speed_up", L"2048"), L"100", L"100"},
      {CheckBox(6, L"log_server_timelimit", L"0"), L"1", L"1"},
      {Value(7, L"web_ip", L"").SemicolonsDropped(), L"10.0.0.5", L"10.0.0.5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field.controlId);
    EXPECT_EQ(ShownFieldText(row.field), row.shown);
    EXPECT_EQ(StoredFieldText(row.field), row.compared);
  }
  // A number field compares by the value read, so 100abc equals a stored 100 and 101 does not. A
  // checked box equals a stored 7, and plain values compare without regard to case.
  EXPECT_FALSE(FieldChanged(Number(1, L"k", L"0"), L"100abc", L"100"));
  EXPECT_TRUE(FieldChanged(Number(1, L"k", L"0"), L"101", L"100"));
  EXPECT_FALSE(FieldChanged(CheckBox(1, L"k", L"0"), L"1", L"7"));
  EXPECT_FALSE(FieldChanged(Value(1, L"k", L""), L"Host", L"hOST"));
}

TEST_F(StepVocabulary, NothingChangedEndsWithFiveOrAnEarlySuccess) {
  const std::vector<PageField> fields = {Value(1, L"web_port", L"8080"), Unstored(2)};
  // Every case passes 3 before the role, so only the role case makes the two differ.
  const auto context = [&](const wchar_t* port, const wchar_t* password, int role) {
    return ApplyContext(fields, {port, password}, {L"8080", L""}, 3, role);
  };
  const EntryTest passwordGiven = EntryGiven(2);
  struct Case {
    const char* what;
    const wchar_t* port;
    const wchar_t* password;
    int role;
    EntryTest alsoChanged;
    StepResult expected;
  } const cases[] = {
      {"nothing", L"8080", L"", 3, {}, StopWith(5)},
      {"only a password", L"8080", L"Secret#2024", 3, {}, StopWith(0)},
      {"a field", L"8081", L"Secret#2024", 3, {}, kGoOn},
      {"the role", L"8080", L"", 2, {}, kGoOn},
      {"a dialog's flag", L"8080", L"", 3, [](const ApplyContext&) { return true; }, kGoOn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ApplyContext ctx = context(c.port, c.password, c.role);
    // Text only in the unstored password field changes no field, yet it ends the apply early with
    // 0 rather than 5. A changed field, another role or an alsoChanged that answers true lets the
    // steps go on.
    const StepResult result = StopWhenNothingChanged(c.alsoChanged, passwordGiven)(ctx);
    EXPECT_EQ(result.stop, c.expected.stop);
    EXPECT_EQ(result.code, c.expected.code);
  }
}

TEST_F(StepVocabulary, ConditionalWritesAndSharedValues) {
  WriteStore("");
  SharedValue<std::wstring> address{L"10.0.0.9:5370"};
  SharedValue<int> flag{1};
  const std::vector<PageField> fields = {CheckBox(1, L"log_server_timelimit", L"0"), Value(2, L"begin", L"0")};
  ApplySteps steps = {
      zel::WriteStore({When(IsChecked(1), WriteEntry(L"begin", 2)), WriteEndpointOf(ValueOf(address), L"h", L"p")}),
      Assign(flag, 0),
  };
  address.Set(L"changed after the steps were made");
  // The unchecked run goes first because the store is not cleared between runs, so begin=22 from a
  // checked run would still be there.
  for (const wchar_t* checked : {L"0", L"1"}) {
    ApplyContext ctx(fields, {checked, L"22"}, {L"0", L"0"}, 3, 3);
    for (const ApplyStep& step : steps) EXPECT_FALSE(step(ctx).stop);
    EXPECT_EQ(Stored(L"begin"), checked == std::wstring(L"1") ? L"22" : L"<missing>");
  }
  EXPECT_EQ(Stored(L"h"), L"10.0.0.9");
  EXPECT_EQ(Stored(L"p"), L"5370");
  EXPECT_EQ(flag.Get(), 0);
  // Reset brings back the construction value 1 after Assign had set 0.
  flag.Reset();
  EXPECT_EQ(flag.Get(), 1);
}

}  // namespace
}  // namespace zeltest
