/*
 * Reads, stores and makes the installation identifier. Reading and storing both go through one
 * atomic edit of the file, whose callback sees the current bytes and decides whether the file is
 * rewritten.
 */
#include "pages/InstallIdentifier.h"

#include "app/InstallPaths.h"
#include "platform/AtomicFile.h"
#include "platform/Guid.h"
#include "platform/Paths.h"
#include "platform/Strings.h"
#include "platform/WideFormat.h"

namespace zel {
namespace {

constexpr std::size_t kIdentifierBytes = 64;

std::wstring FirstBytesAsText(const std::string& bytes) {
  // Only the first kIdentifierBytes bytes count, so a longer file reads and compares as its
  // prefix.
  return Utf8ToWide(std::string_view(bytes).substr(0, kIdentifierBytes));
}

}  // namespace

std::wstring InstallIdentifierPath() {
  return PathAppend(CInstallPaths::Instance().ProgramDir(), L"loog/serial_num.dat");
}

std::optional<std::wstring> ReadInstallIdentifier() {
  std::string stored;
  const bool opened = EditFileAtomically(WideToUtf8(InstallIdentifierPath()), [&](std::string& bytes, bool existed) {
    stored = bytes;
    return existed ? EditOutcome::kUnchanged : EditOutcome::kWrite;  // a missing file is made empty
  });
  if (!opened) return std::nullopt;
  return FirstBytesAsText(stored);
}

bool StoreInstallIdentifier(const std::wstring& identifier, bool& changed) {
  changed = false;
  return EditFileAtomically(WideToUtf8(InstallIdentifierPath()), [&](std::string& bytes, bool) {
    // Comparing against the cut stored text means an identical identifier leaves the file
    // untouched and changed false.
    if (FirstBytesAsText(bytes) == identifier) return EditOutcome::kUnchanged;
    changed = true;
    bytes = WideToUtf8(identifier);
    return EditOutcome::kWrite;
  });
}

std::wstring NewInstallIdentifier() {
  GUID g{};
  // A failed GUID call returns empty rather than the text of a zero GUID.
  if (CoCreateGuid(&g) != S_OK) return {};
  return FormatWide(L"%08X-%04X-%04x-%02X%02X-%02X%02X%02X%02X%02X%02X", g.Data1, g.Data2, g.Data3, g.Data4[0],
                    g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
}

}  // namespace zel
