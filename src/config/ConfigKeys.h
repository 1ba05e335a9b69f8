#pragma once
// Every key of the store's one section, spelled exactly as the suite's tools expect them, and the
// table of their types and the defaults that readers pass.
#include <span>
#include <string_view>

namespace zel {

inline constexpr wchar_t kConfigFileName[] = L"configure.DATA";
inline constexpr wchar_t kConfigSection[] = L"CONFIGURE";
// Readers use a buffer of this many characters: longer values read as their first 258.
inline constexpr unsigned kConfigValueBuffer = 0x103;

namespace keys {
inline constexpr wchar_t kServerType[] = L"servertype";
inline constexpr wchar_t kEnable[] = L"enable";
inline constexpr wchar_t kWebIp[] = L"web_ip";
inline constexpr wchar_t kWebPort[] = L"web_port";
inline constexpr wchar_t kHttpsConPort[] = L"https_con_port";
inline constexpr wchar_t kCommunicationPort[] = L"communication_port";
inline constexpr wchar_t kUpServerPort[] = L"up_server_port";
inline constexpr wchar_t kPostgresIp[] = L"postgres_ip";
inline constexpr wchar_t kPostgresPort[] = L"postgres_port";
inline constexpr wchar_t kRedisIp[] = L"redis_ip";
inline constexpr wchar_t kRedisPort[] = L"redis_port";
inline constexpr wchar_t kBeanstalkIp[] = L"beanstalk_ip";
inline constexpr wchar_t kBeanstalkPort[] = L"beanstalk_port";
inline constexpr wchar_t kDataportalPostgresIp[] = L"dataportal_postgres_ip";
inline constexpr wchar_t kDataportalPostgresPort[] = L"dataportal_postgres_port";
inline constexpr wchar_t kAuditPostgresIp[] = L"audit_postgres_ip";
inline constexpr wchar_t kAuditPostgresPort[] = L"audit_postgres_port";
inline constexpr wchar_t kEdrPostgresIp[] = L"edr_postgres_ip";
inline constexpr wchar_t kEdrPostgresPort[] = L"edr_postgres_port";
inline constexpr wchar_t kReportServerIp[] = L"report_server_ip";
inline constexpr wchar_t kReportPostgresIp[] = L"report_postgres_ip";
inline constexpr wchar_t kReportPostgresPort[] = L"report_postgres_port";
inline constexpr wchar_t kFlagWebWithLogReport[] = L"flag_web_with_log_report";
inline constexpr wchar_t kAppAllowed[] = L"app_allowed";
inline constexpr wchar_t kReportSrvAllowed[] = L"report_srv_allowed";
inline constexpr wchar_t kSvrSelfListenAddr[] = L"svr_self_listen_addr";
inline constexpr wchar_t kPhpReportcookLiteCopy[] = L"php_reportcook_lite_copy";
// Two underscores after "log_server": the suite reads it under this name.
inline constexpr wchar_t kLogServerUpServerIp[] = L"log_server__up_server_ip";
inline constexpr wchar_t kLogServerUpServerPort[] = L"log_server_up_server_port";
inline constexpr wchar_t kLogServerListenPort[] = L"log_server_listen_port";
inline constexpr wchar_t kLogServerTimelimit[] = L"log_server_timelimit";
inline constexpr wchar_t kLogServerTimeBegin[] = L"log_server_time_begin";
inline constexpr wchar_t kLogServerTimeEnd[] = L"log_server_time_end";
inline constexpr wchar_t kLogServerSpeedlimit[] = L"log_server_speedlimit";
inline constexpr wchar_t kLogServerSpeedUp[] = L"log_server_speed_up";
inline constexpr wchar_t kLogAnalyzeServerLocalIp[] = L"log_analyze_server_local_ip";
inline constexpr wchar_t kLogAnalyzeServerLocalPort[] = L"log_analyze_server_local_port";
inline constexpr wchar_t kSshUser[] = L"ssh_user";
inline constexpr wchar_t kSshKeyPath[] = L"ssh_key_path";
inline constexpr wchar_t kSshKeyMd5[] = L"ssh_key_md5";
inline constexpr wchar_t kDataPlatIp[] = L"data_plat_ip";
inline constexpr wchar_t kDataPlatPort[] = L"data_plat_port";
inline constexpr wchar_t kEsEnable[] = L"es_enable";
}  // namespace keys

enum class ConfigType {
  kString,  // read with the string operation
  kHost,    // read as a string that names a host: trailing ";" are dropped too
  kInt,     // read with the integer operation
};

struct ConfigKey {
  const wchar_t* name;
  ConfigType type;
  // What readers pass as the default; nullptr for keys that are only ever written (read as "").
  // Integer keys hold their default as text ("%d").
  const wchar_t* defaultText;
};

// The whole key table, in the order of the suite's documentation.
std::span<const ConfigKey> ConfigKeyTable();
// The table row of a key (names compare without regard to case), or nullptr.
const ConfigKey* FindConfigKey(std::wstring_view name);

}  // namespace zel
