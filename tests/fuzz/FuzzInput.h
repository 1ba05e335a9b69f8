#pragma once
// Helpers shared by the fuzz targets: carving one input into the pieces a target needs, and a
// scratch directory for the readers that only take a path.
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <string>
#include <string_view>

namespace zel::fuzz {

// Reads an input front to back: lines for names and short texts, then the rest as bytes.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : rest_(reinterpret_cast<const char*>(data), size) {}

  // Up to the next '\n' (dropped); everything left when there is none.
  std::string Line() {
    const std::size_t end = rest_.find('\n');
    std::string line(rest_.substr(0, end));
    rest_ = end == std::string_view::npos ? std::string_view() : rest_.substr(end + 1);
    return line;
  }
  // One byte, 0 when the input is used up.
  std::uint8_t Byte() {
    if (rest_.empty()) return 0;
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }
  std::string Rest() {
    std::string all(rest_);
    rest_ = {};
    return all;
  }

 private:
  std::string_view rest_;
};

// Every character of `bytes` widened one by one (no decoding): texts with any code unit below 256.
inline std::wstring Widen(std::string_view bytes) {
  std::wstring out;
  for (char c : bytes) out += static_cast<wchar_t>(static_cast<unsigned char>(c));
  return out;
}

// The text up to its first NUL: what an entry point taking a C string sees of it.
inline std::wstring CText(std::wstring text) {
  text.resize(std::wcslen(text.c_str()));
  return text;
}

// A file path in this process's own scratch directory (made on first use, removed at exit).
std::string ScratchPath(std::string_view name);
// Replaces the file's content; false when it cannot be written.
bool WriteWholeFile(const std::string& path, std::string_view bytes);
std::string ReadWholeFile(const std::string& path);

}  // namespace zel::fuzz
