#pragma once
// Probe mode of the deployment tool's assert commands: really talk to the service at an address.
#include <optional>
#include <string>
#include <string_view>

namespace zel::sim {

enum class Service { Redis, Postgres, Beanstalk, Web, LogCache };

// "assert-redis" -> Redis ... "assert-log_cache" -> LogCache; anything else -> nothing.
std::optional<Service> ServiceOfCommand(std::string_view command);

// Connects to ADDRESS ("host:port"; a missing port means 80, as the wizard stores it) and checks
// the service's greeting, all within timeoutSeconds. Only loopback hosts (127.0.0.0/8 and
// "localhost") are contacted: the simulator lives in sandboxes and never reaches off the machine.
// Returns true when the service answered as expected, else false with the reason in why.
bool ProbeService(Service service, std::string_view address, double timeoutSeconds, std::string& why);

}  // namespace zel::sim
