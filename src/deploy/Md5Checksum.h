#pragma once
// MD5 (RFC 1321) of byte streams and of files; the SSH key file's digest is stored as the
// 32 upper-case hexadecimal digits that Final returns.
#include <array>
#include <cstddef>
#include <string>

#include "platform/WinTypes.h"

class CMD5Checksum {
 public:
  CMD5Checksum();
  virtual ~CMD5Checksum() = default;

  // Feeds the next bytes of the message.
  void Update(const BYTE* bytes, std::size_t length);
  // Pads the message, returns its digest as 32 upper-case hex digits and starts over, so the
  // object can digest a new message afterwards.
  std::wstring Final();
  // The raw 16 bytes of the digest, with the same padding and restart as Final.
  std::array<BYTE, 16> FinalBytes();

 private:
  void Reset();
  void Transform(const BYTE* block);

  std::array<BYTE, 64> buffer_{};
  DWORD countLow_ = 0;   // message length in bits, low word
  DWORD countHigh_ = 0;  // and high word
  std::array<DWORD, 4> state_{};
};

// The MD5 of a file's contents into `md5` (32 upper-case hex digits). False, with `md5` empty,
// when the file cannot be opened or read, when it ends before the size it had when opened, or
// when `timeoutSeconds` (0: no limit) pass before it has been read.
bool ComputeFileMd5(const std::wstring& fileName, std::wstring& md5, DWORD timeoutSeconds = 0);
