// The address and port checks are operations of the deployment object; they hold no state, so
// each one hands its arguments to the free function of the same name.
#include "config/AddressChecks.h"
#include "config/PortProbe.h"
#include "deploy/DeployOperations.h"

bool CDeployOperations::SplitAddress(const std::wstring& text, std::wstring& ip, std::wstring& port) {
  return ::SplitAddress(text, ip, port);
}
bool CDeployOperations::IsValidIpText(const std::wstring& text) { return ::IsValidIpText(text); }
bool CDeployOperations::IsValidEndpointText(const std::wstring& text, bool allowMissingPort) {
  return ::IsValidEndpointText(text, allowMissingPort);
}
bool CDeployOperations::IsValidAddressText(const std::wstring& text, int mode) {
  return ::IsValidAddressText(text, mode);
}
bool CDeployOperations::IsValidPortText(const std::wstring& text, bool checkInUse, int mode) {
  return ::IsValidPortText(text, checkInUse, mode);
}
bool CDeployOperations::IsValidPortNumber(const std::wstring& text) { return ::IsValidPortNumber(text); }
bool CDeployOperations::ContainsLoopback(const std::wstring& text) { return ::ContainsLoopback(text); }
std::wstring CDeployOperations::GetPortOwner(unsigned short port) { return ::GetPortOwner(port); }
bool CDeployOperations::IsPortInUse(unsigned short port) { return ::IsPortInUse(port); }
std::vector<std::wstring> CDeployOperations::GetLocalAddresses() { return ::GetLocalAddresses(); }
bool CDeployOperations::IsLocalAddress(const std::wstring& text) { return ::IsLocalAddress(text); }
