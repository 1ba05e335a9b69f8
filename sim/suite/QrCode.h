#pragma once
// The password script's two-step login image: a QR code of an otpauth URI, written as PNG.
#include <string>
#include <string_view>

namespace zel::sim {

// RFC 4648 base32 without padding ("A".."Z", "2".."7").
std::string Base32(std::string_view bytes);

// "otpauth://totp/Zel:USER?secret=SECRET&issuer=Zel", USER percent-encoded.
std::string OtpAuthUri(std::string_view user, std::string_view base32Secret);

// A fresh random 160-bit secret in base32.
std::string NewOtpSecret();

// Encodes text as a QR code and writes it as a grey-scale PNG (quiet zone of four modules).
// The image appears at path complete or not at all (written beside it, then renamed).
bool WriteQrPng(std::string_view text, const std::string& path, std::string& error);

}  // namespace zel::sim
