/*
 * Maps an apply's result code and detail to the box and text the main window shows, and gives the
 * enable word for a role.
 */
#include "ui/ApplyOutcome.h"

#include "app/StringTable.h"
#include "config/RoleTable.h"

namespace zel {

ApplyOutcome DescribeApplyOutcome(int code, int detail, bool qrImageExists) {
  using enum OutcomeBox;
  switch (code) {
    case 0:
      // For detail 111, a missing QR image still counts as success and records the role, but shows
      // kMsg232 in a standard box.
      if (detail == 111) return qrImageExists ? ApplyOutcome{kQrCode, msg::kMsg213, true}
                                              : ApplyOutcome{kStandard, msg::kMsg232, true};
      if (detail == 0) return {kStandard, msg::kMsg213, true};
      // Success with any detail other than 0 or 111 shows no box but still records the role.
      return {kNone, nullptr, true};
    case 1: return {kStandard, msg::kMsg210, false};
    case 2: return {kStandard, msg::kMsg211, false};
    case 3: return {kStandard, msg::kMsg212, false};
    case 4: return {kStandard, msg::kMsg209, false};
    case 5: return {kStandard, msg::kMsg215, false};
    case 6: return {kStandard, msg::kMsg216, false};
    case 7: return {kStandard, msg::kMsg218, false};
    case 8: return {kStandard, msg::kMsg217, false};
    // An unknown code shows no box and records nothing.
    default: return {};
  }
}

const wchar_t* RoleEnableWord(int role) {
  const RoleInfo* row = FindRole(role);
  return row != nullptr ? row->enableWord : FindRole(kManagementRole)->enableWord;
}

}  // namespace zel
