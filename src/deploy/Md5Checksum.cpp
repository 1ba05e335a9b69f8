/*
 * Computes MD5 in streaming form. Update gathers bytes into a 64-byte buffer, runs Transform on
 * each full block and keeps the bit length in two 32-bit words. FinalBytes appends padding and
 * length through Update itself, reads the digest from the state and resets, so one object can
 * digest several messages in turn. ComputeFileMd5 feeds a file through one checksum in 64 KiB
 * reads, with an optional time limit.
 */
#include "deploy/Md5Checksum.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <vector>

#include "platform/FileOps.h"

namespace {

// Callers only pass shifts from 4 to 23, so neither shift here is by 0 or 32.
constexpr DWORD RotateLeft(DWORD x, int n) { return (x << n) | (x >> (32 - n)); }

// The four rounds of RFC 1321, section 3.4.
constexpr DWORD F(DWORD x, DWORD y, DWORD z) { return z ^ (x & (y ^ z)); }
// G as a sum of two disjoint masks: the half without x is ready before x is, which shortens
// the chain of dependent operations from step to step.
constexpr DWORD G(DWORD x, DWORD y, DWORD z) { return (x & z) + (y & ~z); }
constexpr DWORD H(DWORD x, DWORD y, DWORD z) { return x ^ y ^ z; }
constexpr DWORD I(DWORD x, DWORD y, DWORD z) { return y ^ (x | ~z); }

// One step: adds the round function, message word and constant to a, rotates by s, then adds b;
// callers rotate a, b, c, d so each step updates the next word.
template <DWORD (*Fn)(DWORD, DWORD, DWORD)>
inline void Step(DWORD& a, DWORD b, DWORD c, DWORD d, DWORD x, int s, DWORD t) {
  a = b + RotateLeft(a + Fn(b, c, d) + x + t, s);
}

// Message words are little-endian on every host; a little-endian host reads them with memcpy,
// which needs no alignment, and any other host assembles them by shifts.
inline DWORD LoadLittleEndian(const BYTE* p) {
  if constexpr (std::endian::native == std::endian::little) {
    DWORD v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 |
         static_cast<DWORD>(p[2]) << 16 | static_cast<DWORD>(p[3]) << 24;
}

constexpr std::size_t kChunk = 64 * 1024;

}  // namespace

CMD5Checksum::CMD5Checksum() { Reset(); }

// Loads the standard initial state and clears the count and buffer; the constructor and each final
// both come here.
void CMD5Checksum::Reset() {
  state_ = {0x67452301u, 0xefcdab89u, 0x98badcfeu, 0x10325476u};
  countLow_ = 0;
  countHigh_ = 0;
  buffer_.fill(0);
}

// Digests one 64-byte block in four rounds of 16 steps, each round with its own function, word
// order, shifts and constants, then adds the result into the state.
void CMD5Checksum::Transform(const BYTE* block) {
  DWORD x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittleEndian(block + 4 * i);
  DWORD a = state_[0], b = state_[1], c = state_[2], d = state_[3];

  Step<F>(a, b, c, d, x[0], 7, 0xd76aa478); Step<F>(d, a, b, c, x[1], 12, 0xe8c7b756);
  Step<F>(c, d, a, b, x[2], 17, 0x242070db); Step<F>(b, c, d, a, x[3], 22, 0xc1bdceee);
  Step<F>(a, b, c, d, x[4], 7, 0xf57c0faf); Step<F>(d, a, b, c, x[5], 12, 0x4787c62a);
  Step<F>(c, d, a, b, x[6], 17, 0xa8304613); Step<F>(b, c, d, a, x[7], 22, 0xfd469501);
  Step<F>(a, b, c, d, x[8], 7, 0x698098d8); Step<F>(d, a, b, c, x[9], 12, 0x8b44f7af);
  Step<F>(c, d, a, b, x[10], 17, 0xffff5bb1); Step<F>(b, c, d, a, x[11], 22, 0x895cd7be);
  Step<F>(a, b, c, d, x[12], 7, 0x6b901122); Step<F>(d, a, b, c, x[13], 12, 0xfd987193);
  Step<F>(c, d, a, b, x[14], 17, 0xa679438e); Step<F>(b, c, d, a, x[15], 22, 0x49b40821);

  // Step i of this round uses word (5i + 1) mod 16: 1, 6, 11, 0, 5, and so on.
  Step<G>(a, b, c, d, x[1], 5, 0xf61e2562); Step<G>(d, a, b, c, x[6], 9, 0xc040b340);
  Step<G>(c, d, a, b, x[11], 14, 0x265e5a51); Step<G>(b, c, d, a, x[0], 20, 0xe9b6c7aa);
  Step<G>(a, b, c, d, x[5], 5, 0xd62f105d); Step<G>(d, a, b, c, x[10], 9, 0x02441453);
  Step<G>(c, d, a, b, x[15], 14, 0xd8a1e681); Step<G>(b, c, d, a, x[4], 20, 0xe7d3fbc8);
  Step<G>(a, b, c, d, x[9], 5, 0x21e1cde6); Step<G>(d, a, b, c, x[14], 9, 0xc33707d6);
  Step<G>(c, d, a, b, x[3], 14, 0xf4d50d87); Step<G>(b, c, d, a, x[8], 20, 0x455a14ed);
  Step<G>(a, b, c, d, x[13], 5, 0xa9e3e905); Step<G>(d, a, b, c, x[2], 9, 0xfcefa3f8);
  Step<G>(c, d, a, b, x[7], 14, 0x676f02d9); Step<G>(b, c, d, a, x[12], 20, 0x8d2a4c8a);

  // Step i uses word (3i + 5) mod 16: 5, 8, 11, 14, 1, and so on.
  Step<H>(a, b, c, d, x[5], 4, 0xfffa3942); Step<H>(d, a, b, c, x[8], 11, 0x8771f681);
  Step<H>(c, d, a, b, x[11], 16, 0x6d9d6122); Step<H>(b, c, d, a, x[14], 23, 0xfde5380c);
  Step<H>(a, b, c, d, x[1], 4, 0xa4beea44); Step<H>(d, a, b, c, x[4], 11, 0x4bdecfa9);
  Step<H>(c, d, a, b, x[7], 16, 0xf6bb4b60); Step<H>(b, c, d, a, x[10], 23, 0xbebfbc70);
  Step<H>(a, b, c, d, x[13], 4, 0x289b7ec6); Step<H>(d, a, b, c, x[0], 11, 0xeaa127fa);
  Step<H>(c, d, a, b, x[3], 16, 0xd4ef3085); Step<H>(b, c, d, a, x[6], 23, 0x04881d05);
  Step<H>(a, b, c, d, x[9], 4, 0xd9d4d039); Step<H>(d, a, b, c, x[12], 11, 0xe6db99e5);
  Step<H>(c, d, a, b, x[15], 16, 0x1fa27cf8); Step<H>(b, c, d, a, x[2], 23, 0xc4ac5665);

  // Step i uses word 7i mod 16: 0, 7, 14, 5, 12, and so on.
  Step<I>(a, b, c, d, x[0], 6, 0xf4292244); Step<I>(d, a, b, c, x[7], 10, 0x432aff97);
  Step<I>(c, d, a, b, x[14], 15, 0xab9423a7); Step<I>(b, c, d, a, x[5], 21, 0xfc93a039);
  Step<I>(a, b, c, d, x[12], 6, 0x655b59c3); Step<I>(d, a, b, c, x[3], 10, 0x8f0ccc92);
  Step<I>(c, d, a, b, x[10], 15, 0xffeff47d); Step<I>(b, c, d, a, x[1], 21, 0x85845dd1);
  Step<I>(a, b, c, d, x[8], 6, 0x6fa87e4f); Step<I>(d, a, b, c, x[15], 10, 0xfe2ce6e0);
  Step<I>(c, d, a, b, x[6], 15, 0xa3014314); Step<I>(b, c, d, a, x[13], 21, 0x4e0811a1);
  Step<I>(a, b, c, d, x[4], 6, 0xf7537e82); Step<I>(d, a, b, c, x[11], 10, 0xbd3af235);
  Step<I>(c, d, a, b, x[2], 15, 0x2ad7d2bb); Step<I>(b, c, d, a, x[9], 21, 0xeb86d391);

  // Adding the result chains this block to all earlier ones; each sum wraps modulo 2^32.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void CMD5Checksum::Update(const BYTE* bytes, std::size_t length) {
  if (length == 0) return;
  // Bytes already waiting in the buffer; for example, after 70 bytes countLow_ is 560 and used is
  // 6.
  std::size_t used = (countLow_ >> 3) & 0x3f;
  // The length in bits is kept modulo 2^64, as the padding records it.
  const std::uint64_t bits =
      (static_cast<std::uint64_t>(countHigh_) << 32 | countLow_) + (static_cast<std::uint64_t>(length) << 3);
  // Carries into the high word; for example 2^32 - 8 bits plus one byte leaves countHigh_ 1 and
  // countLow_ 0.
  countLow_ = static_cast<DWORD>(bits);
  countHigh_ = static_cast<DWORD>(bits >> 32);

  // A partly filled buffer is topped up first; if it is still short of 64 bytes, the new bytes
  // simply wait there.
  if (used != 0) {
    const std::size_t take = std::min(length, 64 - used);
    std::memcpy(buffer_.data() + used, bytes, take);
    bytes += take;
    length -= take;
    used += take;
    if (used < 64) return;
    Transform(buffer_.data());
  }
  for (; length >= 64; bytes += 64, length -= 64) Transform(bytes);
  if (length != 0) std::memcpy(buffer_.data(), bytes, length);
}

std::array<BYTE, 16> CMD5Checksum::FinalBytes() {
  // The length is captured before padding, because the padding's own Update calls advance the
  // count.
  BYTE lengthBytes[8];
  for (int i = 0; i < 4; ++i) {
    lengthBytes[i] = static_cast<BYTE>(countLow_ >> (8 * i));
    lengthBytes[4 + i] = static_cast<BYTE>(countHigh_ >> (8 * i));
  }
  // A 0x80 byte, zeros up to 56 bytes modulo 64, then the length.
  static constexpr BYTE kPadding[64] = {0x80};
  const std::size_t used = (countLow_ >> 3) & 0x3f;
  // Brings used to 56 modulo 64 so the 8 length bytes end a block; for example used 60 needs 60
  // bytes (60 + 60 = 56 + 64). Every count is at most 64, the padding's size.
  Update(kPadding, used < 56 ? 56 - used : 120 - used);
  Update(lengthBytes, 8);

  std::array<BYTE, 16> digest{};
  // Byte i is byte i % 4 of state word i / 4, low byte first.
  for (int i = 0; i < 16; ++i) digest[i] = static_cast<BYTE>(state_[i / 4] >> (8 * (i % 4)));
  Reset();
  return digest;
}

std::wstring CMD5Checksum::Final() {
  static constexpr wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring text;
  for (const BYTE b : FinalBytes()) {
    text += kHex[b >> 4];
    text += kHex[b & 0xf];
  }
  return text;
}

bool ComputeFileMd5(const std::wstring& fileName, std::wstring& md5, DWORD timeoutSeconds) {
  // Cleared first, so every false return leaves md5 empty.
  md5.clear();
  zel::FileHandle file = zel::FileHandle::OpenForReading(fileName);
  std::uint64_t size = 0;
  if (!file.IsOpen() || !file.Size(size)) return false;

  const auto start = std::chrono::steady_clock::now();
  const auto limit = std::chrono::seconds(timeoutSeconds);
  std::vector<BYTE> chunk(kChunk);
  CMD5Checksum checksum;
  for (std::uint64_t done = 0; done < size;) {
    // Checked only before each read, so one read can overrun the limit; 0 turns the limit off.
    if (timeoutSeconds != 0 && std::chrono::steady_clock::now() - start > limit) return false;
    // The last read asks only for the remainder; for example, a size of 70000 gives reads of 65536
    // and then 4464.
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, size - done));
    const long long got = file.Read(chunk.data(), want);
    // A file that shrinks while it is read ends before its size: no digest of a torn state.
    if (got <= 0) return false;
    checksum.Update(chunk.data(), static_cast<std::size_t>(got));
    done += static_cast<std::uint64_t>(got);
  }
  // An empty file skips the loop and yields the digest of empty input.
  md5 = checksum.Final();
  return true;
}
