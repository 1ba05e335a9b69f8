/*
 * Holds one static table describing each configure.DATA key: its spelling, how readers interpret
 * it and the default they pass. ConfigKeyTable exposes the table as a span in declaration order.
 * FindConfigKey scans it for a name match that ignores case.
 */
#include "config/ConfigKeys.h"

#include "platform/IniText.h"

namespace zel {
namespace {

using enum ConfigType;

// Every name is distinct even ignoring case, so FindConfigKey's first match is the only match.
// Integer defaults stay as text and are parsed when read, e.g. "2048" for the speed key.
constexpr ConfigKey kTable[] = {
    {keys::kServerType, kInt, L"1"},
    {keys::kEnable, kString, nullptr},
    {keys::kWebIp, kHost, L"127.0.0.1"},
    {keys::kWebPort, kString, L"8080"},
    {keys::kHttpsConPort, kString, L"8443"},
    {keys::kCommunicationPort, kString, L"80"},
    {keys::kUpServerPort, kString, L"80"},
    {keys::kPostgresIp, kHost, L"127.0.0.1"},
    {keys::kPostgresPort, kString, L"5432"},
    {keys::kRedisIp, kHost, L"127.0.0.1"},
    {keys::kRedisPort, kString, L"6379"},
    {keys::kBeanstalkIp, kHost, L"127.0.0.1"},
    {keys::kBeanstalkPort, kString, L"11300"},
    {keys::kDataportalPostgresIp, kHost, nullptr},
    {keys::kDataportalPostgresPort, kString, nullptr},
    {keys::kAuditPostgresIp, kHost, nullptr},
    {keys::kAuditPostgresPort, kString, nullptr},
    {keys::kEdrPostgresIp, kHost, nullptr},
    {keys::kEdrPostgresPort, kString, nullptr},
    {keys::kReportServerIp, kHost, L"127.0.0.1"},
    {keys::kReportPostgresIp, kHost, L"127.0.0.1"},
    {keys::kReportPostgresPort, kString, L"5370"},
    {keys::kFlagWebWithLogReport, kString, nullptr},
    {keys::kAppAllowed, kInt, L"0"},
    {keys::kReportSrvAllowed, kInt, L"0"},
    {keys::kSvrSelfListenAddr, kHost, nullptr},
    {keys::kPhpReportcookLiteCopy, kString, nullptr},
    {keys::kLogServerUpServerIp, kHost, L"127.0.0.1"},
    {keys::kLogServerUpServerPort, kString, L"3952"},
    {keys::kLogServerListenPort, kString, L"3950"},
    {keys::kLogServerTimelimit, kInt, L"0"},
    // The log cache page fills its fields with 0; its apply step passes 2 and 6 itself.
    {keys::kLogServerTimeBegin, kInt, L"0"},
    {keys::kLogServerTimeEnd, kInt, L"0"},
    {keys::kLogServerSpeedlimit, kInt, L"0"},
    {keys::kLogServerSpeedUp, kInt, L"2048"},
    {keys::kLogAnalyzeServerLocalIp, kHost, L"127.0.0.1"},
    {keys::kLogAnalyzeServerLocalPort, kString, L"80"},
    {keys::kSshUser, kString, L"dhgafq-ehsy"},
    {keys::kSshKeyPath, kString, L""},
    {keys::kSshKeyMd5, kString, L"0"},
    {keys::kDataPlatIp, kHost, L"127.0.0.1"},
    {keys::kDataPlatPort, kString, L"80"},
    {keys::kEsEnable, kString, nullptr},
};

}  // namespace

// The span views the static array directly, so it stays valid for the whole run.
std::span<const ConfigKey> ConfigKeyTable() { return kTable; }

// A linear scan over the 43 rows. The first row whose name matches without regard to case is
// returned, and an unknown name gives nullptr.
const ConfigKey* FindConfigKey(std::wstring_view name) {
  for (const auto& key : kTable) {
    if (IniNamesEqual(key.name, name)) return &key;
  }
  return nullptr;
}

}  // namespace zel
