#pragma once
// The status-line texts that the role pages share: the service tests (what is being tested,
// and that it failed), the apply steps, and an entry that could not be read.
namespace zel::msg {

inline constexpr wchar_t kDetectingManagement[] = L"正在检测管理服务器信息有效性，请稍候……";
inline constexpr wchar_t kManagementInvalid[] = L"检测发现管理服务器信息无效！";
inline constexpr wchar_t kDetectingDatabase[] = L"正在检测数据库服务器信息有效性，请稍候……";
inline constexpr wchar_t kDatabaseInvalid[] = L"检测发现数据库服务器信息无效！";
inline constexpr wchar_t kDetectingCache[] = L"正在检测缓存服务器信息有效性，请稍候……";
inline constexpr wchar_t kCacheInvalid[] = L"检测发现缓存服务器信息无效！";
inline constexpr wchar_t kDetectingQueue[] = L"正在检测队列服务器信息有效性，请稍候……";
inline constexpr wchar_t kQueueInvalid[] = L"检测发现队列服务器信息无效！";
inline constexpr wchar_t kDetectingReportDatabase[] = L"正在检测报表数据库信息有效性，请稍候……";
inline constexpr wchar_t kReportDatabaseInvalid[] = L"检测发现报表数据库信息无效！";
inline constexpr wchar_t kDetectingSuiteDatabase[] = L"正在检测晨枢数据库信息有效性，请稍候……";
inline constexpr wchar_t kSuiteDatabaseInvalid[] = L"检测发现晨枢数据库信息无效！";
inline constexpr wchar_t kDetectingUpstream[] = L"正在检测上级服务器信息有效性，请稍候……";
inline constexpr wchar_t kUpstreamInvalid[] = L"检测发现上级服务器信息无效！";

// A server address that names this machine ("127.0.0.1" anywhere in the entry).
inline constexpr wchar_t kManagementAddressIsLocal[] = L"管理服务器地址不能为本机地址！";
inline constexpr wchar_t kUpstreamAddressIsLocal[] = L"上级服务器地址不能为本机地址！";

inline constexpr wchar_t kDetectingReportServer[] = L"正在检测报表服务器信息有效性，请稍候……";
inline constexpr wchar_t kReportServerInvalid[] = L"检测发现报表服务器信息无效！";
inline constexpr wchar_t kDetectingAppReportServer[] = L"正在检测高级配置-报表服务器，请稍候……";
inline constexpr wchar_t kAppReportServerInvalid[] = L"检测发现高级配置-报表服务器信息无效！";
inline constexpr wchar_t kPasswordFailed[] = L"设置超级管理员密码失败！";

inline constexpr wchar_t kApplyingSettings[] = L"开始启用最新设置，请稍候……";
inline constexpr wchar_t kApplyFailed[] = L"启用新配置失败！";
inline constexpr wchar_t kConsoleAddressFailed[] = L"设置控制台地址失败！";

// A host:port entry whose form is wrong, one text per field.
inline constexpr wchar_t kManagementFormatError[] = L"管理服务器信息格式错误(IP:Port)。";
inline constexpr wchar_t kDatabaseFormatError[] = L"数据库信息格式错误(IP:Port)。";
inline constexpr wchar_t kSuiteDatabaseFormatError[] = L"晨枢数据库信息格式错误(IP:Port)。";
inline constexpr wchar_t kCacheFormatError[] = L"缓存服务器信息格式错误(IP:Port)。";
inline constexpr wchar_t kQueueFormatError[] = L"队列服务器信息格式错误(IP:Port)。";
inline constexpr wchar_t kReportDatabaseFormatError[] = L"报表数据库信息格式错误(IP:Port)。";
inline constexpr wchar_t kUpstreamFormatError[] = L"上级服务器信息格式错误(IP:Port)。";

// The report page's main database may not be this machine.
inline constexpr wchar_t kSuiteDatabaseIsLoopback[] = L"晨枢数据库不能为本机地址。";

// A port outside 1 to 65535, one text per field of the log analysis page.
inline constexpr wchar_t kDatabasePortInvalid[] = L"数据库服务器端口超出有效范围(1-65535)或已被使用，请修改。";
inline constexpr wchar_t kCachePortInvalid[] = L"缓存服务器端口超出有效范围(1-65535)或已被使用，请修改。";
inline constexpr wchar_t kLogServerPortInvalid[] = L"日志服务器端口超出有效范围(1-65535)或已被使用，请修改。";

// The management server's HTTPS port.
inline constexpr wchar_t kHttpsPortInvalid[] = L"Https端口超出有效范围(1-65535)或已被使用，请修改。";
// A chosen certificate or key file could not be copied into the web server's folder (the file
// follows).
inline constexpr wchar_t kCertificateCopyFailed[] = L"替换SSL证书失败，无法复制文件：";
// The advanced settings dialog: a chosen SSH key file could not be copied (the file follows).
inline constexpr wchar_t kSshKeyCopyFailed[] = L"复制SSH私钥文件失败：";

// An entry of the page could not be read through the engine.
inline constexpr wchar_t kEntryUnreadable[] = L"读取页面输入项失败，请重新打开配置向导后再试。";

}  // namespace zel::msg
