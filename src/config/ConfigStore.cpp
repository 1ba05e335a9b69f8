/*
 * Wraps the Windows private-profile calls for the CONFIGURE section of configure.DATA. Every
 * reader and writer recomputes the file path from the module name. The one-argument readers look
 * up their default in the key table first, and host reads post-process a string read. Integer
 * writes go through the string writer.
 */
#include "config/ConfigStore.h"

#include <string>

#include "platform/IniText.h"
#include "platform/Paths.h"
#include "platform/Profile.h"

namespace zel {
namespace {

// Unknown keys and rows without a default both fall back to an empty string.
const wchar_t* TableDefault(std::wstring_view key) {
  const ConfigKey* row = FindConfigKey(key);
  return row && row->defaultText ? row->defaultText : L"";
}

std::wstring DropTrailingSemicolons(std::wstring_view value) {
  while (!value.empty() && (value.back() == L';' || TrimIniBlanks(value.substr(value.size() - 1)).empty())) {
    value.remove_suffix(1);
  }
  return std::wstring(value);
}

}  // namespace

std::wstring ConfigFilePath() {
  return PathAppend(ModuleFileName(), std::wstring(L"../") + kConfigFileName);
}

std::wstring ReadConfigString(std::wstring_view key) { return ReadConfigString(key, TableDefault(key)); }

std::wstring ReadConfigString(std::wstring_view key, std::wstring_view def) {
  wchar_t buffer[kConfigValueBuffer] = {};
  const std::wstring name(key);
  const std::wstring fallback(def);
  const std::wstring path = ConfigFilePath();
  // n counts the characters copied, so the view ends at the value. A value longer than the buffer
  // arrives already cut.
  const DWORD n = GetPrivateProfileStringW(kConfigSection, name.c_str(), fallback.c_str(), buffer,
                                           kConfigValueBuffer, path.c_str());
  return std::wstring(TrimIniBlanks(std::wstring_view(buffer, n)));
}

std::wstring ReadConfigHost(std::wstring_view key) { return ReadConfigHost(key, TableDefault(key)); }

std::wstring ReadConfigHost(std::wstring_view key, std::wstring_view def) {
  return DropTrailingSemicolons(ReadConfigString(key, def));
}

int ReadConfigInt(std::wstring_view key) {
  // The table's default text is converted to an int on each call and passed as the fallback.
  return ReadConfigInt(key, static_cast<int>(ParseProfileInt(TableDefault(key))));
}

int ReadConfigInt(std::wstring_view key, int def) {
  const std::wstring name(key);
  const std::wstring path = ConfigFilePath();
  return static_cast<int>(GetPrivateProfileIntW(kConfigSection, name.c_str(), def, path.c_str()));
}

std::optional<std::wstring> ConfigStoreReadProblem() {
  const std::wstring path = ConfigFilePath();
  const auto problem = ProfileReadProblem(path);
  if (!problem) return std::nullopt;
  return L"cannot read: " + path + L": " + *problem;
}

bool WriteConfigString(std::wstring_view key, std::wstring_view value) {
  // A NUL would silently cut the text short at the C boundary below.
  if (key.find(L'\0') != std::wstring_view::npos || value.find(L'\0') != std::wstring_view::npos) {
    return false;
  }
  const std::wstring name(key);
  const std::wstring text(value);
  const std::wstring path = ConfigFilePath();
  return WritePrivateProfileStringW(kConfigSection, name.c_str(), text.c_str(), path.c_str()) != FALSE;
}

bool WriteConfigInt(std::wstring_view key, int value) {
  // Integers share the string path, so they get the same NUL check and the same file write.
  return WriteConfigString(key, std::to_wstring(value));
}

}  // namespace zel
