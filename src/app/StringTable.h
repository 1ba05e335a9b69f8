#pragma once
// The program's string table (ids 201 to 232): the window title, the role names and
// descriptions, the buttons, and the messages that the main window, the pages and the password
// rule share. Any layer from the application shell up may quote it; texts that only the role
// pages use live in pages/PageMessages.h.
namespace zel::msg {

inline constexpr wchar_t kMsg201[] = L"Zel晨枢 - 服务端配置工具";
inline constexpr wchar_t kMsg202[] = L"管理服务器";
inline constexpr wchar_t kMsg203[] = L"应用服务器";
inline constexpr wchar_t kMsg204[] = L"升级服务器";
inline constexpr wchar_t kMsg205[] =
    L"管理服务器提供管理功能及应用功能。管理服务器是晨枢控制中心拓扑中的主要组织单元，"
    L"提供整个晨枢控制中心拓扑中的管理功能，同时具有应用服务器功能。";
inline constexpr wchar_t kMsg206[] = L"应用服务器提供负载终端的能力，通过安装多个应用服务器来承载更多终端。";
inline constexpr wchar_t kMsg207[] =
    L"升级服务器仅给终端提供升级功能，通过安装升级服务器来缓解终端和应用服务器之间的网络流量压力。";
inline constexpr wchar_t kMsg208[] = L"确定";
inline constexpr wchar_t kMsg209[] = L"服务器端口超出有效范围(1-65535)或已被使用，请修改。";
inline constexpr wchar_t kMsg210[] = L"配置失败！\n请备份好数据重启服务器，或直接联系我们：400-5555-010";
inline constexpr wchar_t kMsg211[] = L"密码由8~30位字母、数字、特殊字符至少两种组合而成，请修改！";
inline constexpr wchar_t kMsg212[] = L"确认密码不一致，请修改";
inline constexpr wchar_t kMsg213[] = L"配置成功！";
inline constexpr wchar_t kMsg214[] = L"配置向导正在检测配置数据有效性，请稍后再试！";
inline constexpr wchar_t kMsg215[] = L"您输入的设置参数与当前配置完全相同，不需要重新设置！";
inline constexpr wchar_t kMsg216[] = L"管理服务器IP地址不能指定为本机地址(127.0.0.1)。";
inline constexpr wchar_t kMsg217[] = L"通信端口超出有效范围(1-65535)或已被使用，请修改。";
inline constexpr wchar_t kMsg218[] = L"管理端口超出有效范围(1-65535)或已被使用，请修改。";
inline constexpr wchar_t kMsg219[] = L"管理服务器通信端口超出有效范围(1-65535)，请修改。";
inline constexpr wchar_t kMsg220[] = L"日志缓存服务器";
inline constexpr wchar_t kMsg221[] =
    L"日志缓存服务器可以将终端的日志缓存起来，在设定的时间向应用/管理服务器上报，"
    L"可有效减缓终端在业务高峰期对网络带宽的使用";
inline constexpr wchar_t kMsg222[] = L"上级服务器IP地址信息错误。";
inline constexpr wchar_t kMsg223[] = L"上报端口超出有效范围(1-65535)或已被使用，请修改。";
inline constexpr wchar_t kMsg224[] = L"自定义上传时间设置不合法。";
inline constexpr wchar_t kMsg225[] = L"上传速度必须大于0，小于8192。";
inline constexpr wchar_t kMsg226[] = L"报表服务器";
inline constexpr wchar_t kMsg227[] =
    L"报表服务器专门负责运算、存储晨枢的报表数据。将报表服务器独立部署可有效缓解管理服务器的存储以及运算压力。";
inline constexpr wchar_t kMsg228[] = L"日志分析服务器";
inline constexpr wchar_t kMsg229[] =
    L"日志分析服务器专门负责对终端上报的日志类数据进行运算、分析、存储。"
    L"将日志分析服务器独立部署可有效缓解应用服务器的运算压力。";
inline constexpr wchar_t kMsg230[] = L"上级服务器端口(默认80)超出有效范围（1-65535）或已被使用，请修改。";
inline constexpr wchar_t kMsg232[] = L"管理员动态口令二维码生成失败，请重新修改密码。";

// A write of configure.DATA failed: the apply stops before any tool runs.
inline constexpr wchar_t kStoreWriteFailed[] = L"写入配置文件失败，请检查 configure.DATA 的权限和磁盘空间。";

// Named uses of the string table.
inline constexpr const wchar_t* kWindowTitle = kMsg201;
inline constexpr const wchar_t* kOkButton = kMsg208;
inline constexpr const wchar_t* kManagementIsLoopback = kMsg216;
inline constexpr const wchar_t* kCommunicationPortInvalid = kMsg217;
inline constexpr const wchar_t* kManagementPortInvalid = kMsg218;
inline constexpr const wchar_t* kManagementCommPortInvalid = kMsg219;
inline constexpr const wchar_t* kUpstreamAddressInvalid = kMsg222;
inline constexpr const wchar_t* kReportPortInvalid = kMsg223;
inline constexpr const wchar_t* kUpstreamPortInvalid = kMsg230;

}  // namespace zel::msg
