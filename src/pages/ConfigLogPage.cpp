#include "pages/ConfigLogPage.h"

#include <string>

#include "app/StringTable.h"
#include "config/ConfigKeys.h"
#include "config/RoleTable.h"
#include "pages/ApplySteps.h"
#include "pages/PageMessages.h"

namespace {

using namespace zel;
using Page = CConfigLogPage;

constexpr int kFastestSpeed = 8191;

// In keyboard order. The hours are compared with 2 and 6 when their keys are absent, so a page
// that shows 0 and 0 over a store without them still has something to apply. They are integer
// keys: a hand-edited "05" shows as the hour 5, never as a text the list does not offer.
constexpr PageField kFields[] = {
    Endpoint(Page::kManagement, keys::kWebIp, L"127.0.0.1", keys::kWebPort, L"8080"),
    Endpoint(Page::kUpstream, keys::kLogServerUpServerIp, L"127.0.0.1", keys::kLogServerUpServerPort, L"3952")
        .ShownEmptyWithoutHost(),
    Value(Page::kListenPort, keys::kLogServerListenPort, L"3950"),
    CheckBox(Page::kTimeWindow, keys::kLogServerTimelimit, L"0"),
    List(Page::kBeginHour, keys::kLogServerTimeBegin, L"0", &HoursOfDay)
        .StoredAsNumber()
        .ComparedWithDefault(L"2"),
    List(Page::kEndHour, keys::kLogServerTimeEnd, L"0", &HoursOfDay).StoredAsNumber().ComparedWithDefault(L"6"),
    CheckBox(Page::kSpeedLimit, keys::kLogServerSpeedlimit, L"0"),
    Number(Page::kSpeed, keys::kLogServerSpeedUp, L"2048"),
};

// The hour lists and the speed edit take their labels with them.
const EnablingRule kRules[] = {
    EnabledBy(Page::kTimeWindow, {Page::kBeginHour, Page::kEndHour, 1411, 1412, 1413}),
    EnabledBy(Page::kSpeedLimit, {Page::kSpeed, 1421, 1422}),
};

bool EmptyWindow(const ApplyContext& c) {
  return c.Checked(Page::kTimeWindow) && c.Entry(Page::kBeginHour) == c.Entry(Page::kEndHour);
}

// Checked whether or not the limit is on: the suite reads the value either way.
bool SpeedInRange(const ApplyContext& c) {
  const int speed = c.Number(Page::kSpeed);
  return speed >= 1 && speed <= kFastestSpeed;
}

// The number that passed the check, not the text around it: "100abc" is stored as "100", so
// the suite never reads letters from a number key.
std::wstring CheckedSpeed(const ApplyContext& c) { return std::to_wstring(c.Number(Page::kSpeed)); }

}  // namespace

CConfigLogPage::CConfigLogPage(IVaneElement* pageHost)
    : CConfigPageBase(pageHost, kLogCacheRole, {kFields, {}, kRules}) {}

zel::ApplySteps CConfigLogPage::Steps() const {
  return {
      Check(NotLoopback(kManagement), msg::kManagementAddressIsLocal),
      Check(AddressText(kManagement, 0), msg::kManagementIsLoopback),
      Check(NotLoopback(kUpstream), msg::kUpstreamAddressIsLocal),
      Check(AddressText(kUpstream, 3), msg::kUpstreamAddressInvalid),
      Check(PortText(kListenPort, Probe::kWhenChanged), msg::kReportPortInvalid),
      Check(PortText(kManagement, Probe::kNever), msg::kManagementPortInvalid),
      Check(PortText(kUpstream, Probe::kNever, 3), msg::kUpstreamPortInvalid),
      Check(Not(EmptyWindow), msg::kMsg224),
      Check(SpeedInRange, msg::kMsg225),
      StopWhenNothingChanged(),
      Check(EndpointForm(kManagement), msg::kManagementFormatError),
      Check(EndpointForm(kUpstream), msg::kUpstreamFormatError),
      Detect(kManagementServer, kManagement),
      Detect(kUpstreamServer, kUpstream),
      UnsetLogServerRedis(),
      WriteStore({
          WriteEndpoint(kManagement, keys::kWebIp, keys::kWebPort),
          WriteEndpoint(kUpstream, keys::kLogServerUpServerIp, keys::kLogServerUpServerPort),
          WriteEntry(keys::kLogServerListenPort, kListenPort),
          WriteEntry(keys::kLogServerTimelimit, kTimeWindow),
          When(IsChecked(kTimeWindow), WriteEntry(keys::kLogServerTimeBegin, kBeginHour)),
          When(IsChecked(kTimeWindow), WriteEntry(keys::kLogServerTimeEnd, kEndHour)),
          WriteEntry(keys::kLogServerSpeedlimit, kSpeedLimit),
          WriteText(keys::kLogServerSpeedUp, CheckedSpeed),
          WriteValue(keys::kSvrSelfListenAddr, L"0.0.0.0"),
      }),
      ApplyRoleSettings(ApplyIndex()),
  };
}
