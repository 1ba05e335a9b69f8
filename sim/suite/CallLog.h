#pragma once
// The call log: one JSON object per line, one line per call of a simulated tool, e.g.
//   {"time":"2026-01-02T03:04:05.678Z","tool":"deploy.exe","argv":["assert-redis","127.0.0.1:6379"],"pid":42}
#include <string>
#include <string_view>
#include <vector>

namespace zel::sim {

// A JSON string literal; invalid UTF-8 bytes become U+FFFD so the line stays valid JSON.
std::string JsonString(std::string_view text);

// Current UTC time as "YYYY-MM-DDTHH:MM:SS.mmmZ".
std::string UtcTimestamp();

// One log line, newline included.
std::string FormatCallLine(std::string_view time, std::string_view tool, const std::vector<std::string>& argv,
                           long pid);

// Appends the line with a single O_APPEND write, so lines of concurrent calls never interleave.
// Returns false (with errno's text in error) when the file cannot be opened or fully written.
bool AppendCallLine(const std::string& path, std::string_view line, std::string& error);

}  // namespace zel::sim
