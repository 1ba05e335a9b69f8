/*
 * Builds and appends call-log lines. JsonString escapes text into a JSON string literal, and
 * UtcTimestamp supplies the time field. FormatCallLine joins time, tool, argv and pid into one
 * object that ends in a newline, and AppendCallLine writes that line to the file with one
 * append-mode write. Utf8SequenceLength lets JsonString pass well-formed multibyte characters
 * through unchanged and replace each bad byte on its own.
 */
#include "sim/suite/CallLog.h"

#include "sim/suite/UniqueFd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace zel::sim {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  size_t length = 0;
  unsigned min = 0;
  unsigned value = 0;
  // Lead bytes 0xC0, 0xC1 and 0xF5 and above are refused outright; the others fix the length and
  // the smallest value allowed for it.
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; min = 0x80; value = lead & 0x1Fu; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; min = 0x800; value = lead & 0x0Fu; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; min = 0x10000; value = lead & 0x07u; }
  else return 0;
  // A sequence cut off by the end of the text is invalid.
  if (i + length > s.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0u) != 0x80u) return 0;
    value = (value << 6) | (byte(i + k) & 0x3Fu);
  }
  // Rejects overlong forms, surrogates and values past 0x10FFFF; e.g. E2 82 AC decodes to 0x20AC,
  // at least 0x800, so its length 3 is returned, while E0 80 80 decodes to 0 and is refused.
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else if (c >= 0x80) {
      const size_t length = Utf8SequenceLength(text, i);
      if (length == 0) {
        // One U+FFFD per bad byte, advancing by a single byte so the next byte is judged afresh;
        // e.g. a lone 0xFF becomes one replacement character.
        out += "\xEF\xBF\xBD";
        ++i;
        continue;
      }
      out.append(text.substr(i, length));
      i += length;
      continue;
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  out += '"';
  return out;
}

std::string UtcTimestamp() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts{};
  gmtime_r(&now.tv_sec, &parts);
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03ldZ", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, now.tv_nsec / 1000000);
  return text;
}

std::string FormatCallLine(std::string_view time, std::string_view tool, const std::vector<std::string>& argv,
                           long pid) {
  std::string line = "{\"time\":" + JsonString(time) + ",\"tool\":" + JsonString(tool) + ",\"argv\":[";
  // Each argument is escaped on its own; an empty argv gives "argv":[].
  for (size_t i = 0; i < argv.size(); ++i) {
    if (i > 0) line += ',';
    line += JsonString(argv[i]);
  }
  line += "],\"pid\":" + std::to_string(pid) + "}\n";
  return line;
}

bool AppendCallLine(const std::string& path, std::string_view line, std::string& error) {
  // With O_APPEND each write lands at the current end of the file; a new file gets mode 0644 as
  // filtered by the umask.
  const UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
  if (!fd.Valid()) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  ssize_t written = -1;
  // Only interrupted writes are retried; a partial write is reported as a short write rather than
  // completed.
  do {
    written = write(fd.Get(), line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  // errno is saved right after the write, before building the message can change it.
  const int writeErrno = errno;
  if (written != static_cast<ssize_t>(line.size())) {
    error = path + ": " + (written < 0 ? std::strerror(writeErrno) : "short write");
    return false;
  }
  return true;
}

}  // namespace zel::sim
