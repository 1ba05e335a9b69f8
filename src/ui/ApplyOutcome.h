#pragma once
// What the main window makes of an apply-finished notification: which box it shows with which
// text, and whether the applied role is recorded in the store.
namespace zel {

enum class OutcomeBox {
  kNone,      // no box
  kStandard,  // the standard message box
  kQrCode,    // the box that also shows the two-step login QR code
};

struct ApplyOutcome {
  OutcomeBox box = OutcomeBox::kNone;
  const wchar_t* text = nullptr;  // the box's text; null without a box
  bool recordRole = false;        // servertype and enable are written
};

// `qrImageExists` matters only for code 0 with detail 111 (the password step wrote the image).
ApplyOutcome DescribeApplyOutcome(int code, int detail, bool qrImageExists);

// The `enable` word of a role value (config/RoleTable.h); a value without a row gets the
// management server's, "web".
const wchar_t* RoleEnableWord(int role);

}  // namespace zel
