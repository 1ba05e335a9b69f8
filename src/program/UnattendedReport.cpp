/*
 * Builds the --json report as one line by string concatenation. JsonString escapes every text, and
 * each helper renders one list of UnattendedResult as a JSON array with commas only between
 * elements. DescribeAsJson writes the fields array for --fields, and changes, commands and copies
 * for every other mode. It always ends with the log path.
 */
#include "program/UnattendedReport.h"

#include <cstdio>

#include "platform/Strings.h"

namespace zel {

std::string JsonString(std::wstring_view text) {
  std::string out = "\"";
  // Escaping works on UTF-8 bytes, and bytes of multibyte characters are 0x80 or above, so they
  // pass through unchanged.
  for (const char c : WideToUtf8(text)) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}

namespace {

std::string Changes(const UnattendedResult& r) {
  std::string out = "[";
  for (std::size_t i = 0; i < r.changes.size(); ++i) {
    const auto& c = r.changes[i];
    out += (i ? "," : "") + std::string("{\"key\":") + JsonString(c.key) + ",\"old\":" + JsonString(c.oldValue) +
           ",\"new\":" + JsonString(c.newValue) + "}";
  }
  return out + "]";
}

std::string Commands(const UnattendedResult& r) {
  std::string out = "[";
  for (std::size_t i = 0; i < r.commands.size(); ++i) {
    const auto& c = r.commands[i];
    out += (i ? "," : "") + std::string("{\"command\":") + JsonString(DescribeToolCall(c)) +
           ",\"result\":" + (r.commandsRan ? std::to_string(c.result) : std::string("null")) + "}";
  }
  return out + "]";
}

std::string Copies(const UnattendedResult& r) {
  std::string out = "[";
  for (std::size_t i = 0; i < r.copies.size(); ++i) {
    out += (i ? "," : "") + std::string("{\"from\":") + JsonString(r.copies[i].source) +
           ",\"to\":" + JsonString(r.copies[i].target) + "}";
  }
  return out + "]";
}

std::string Fields(const UnattendedResult& r) {
  std::string out = "[";
  for (std::size_t i = 0; i < r.fields.size(); ++i) {
    const NamedField& f = r.fields[i];
    out += (i ? "," : "") + std::string("{\"name\":") + JsonString(f.name) + ",\"value\":" +
           (f.secret ? std::string("null") : JsonString(ShownEntry(f))) + ",\"password\":" +
           (f.secret ? "true" : "false") + "}";
  }
  return out + "]";
}

}  // namespace

std::string DescribeAsJson(const UnattendedResult& r) {
  std::string out = "{\"role\":" + JsonString(Utf8ToWide(RoleShortName(r.role))) +
                    ",\"roleValue\":" + std::to_string(r.role) + ",\"mode\":" +
                    JsonString(Utf8ToWide(ModeName(r.mode))) + ",\"code\":" + std::to_string(r.code) +
                    ",\"exit\":" + std::to_string(r.exitStatus) + ",\"status\":" + JsonString(r.status);
  if (r.mode == UnattendedMode::kFields) {
    out += ",\"fields\":" + Fields(r);
  } else {
    // "changed" is true as soon as one store change is listed.
    out += ",\"changed\":" + std::string(r.changes.empty() ? "false" : "true") + ",\"changes\":" + Changes(r) +
           ",\"commands\":" + Commands(r) + ",\"copies\":" + Copies(r);
  }
  return out + ",\"log\":" + JsonString(r.logPath) + "}";
}

}  // namespace zel
