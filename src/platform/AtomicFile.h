#pragma once
// Whole-file reads and serialised, crash-safe read-modify-write of small files (the INI store).
//
// A replacement is written to a temporary file in the same directory, flushed, and renamed over
// the original, so a reader or a crash sees the old file or the new one, never a mix. Writers are
// serialised across threads (a process-wide mutex) and across processes (flock on the file itself,
// checked to still be the file at the path once the lock is held).
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace zel {

// Files larger than this are refused: the store is a few kilobytes, and a runaway file must not
// exhaust memory.
inline constexpr std::size_t kMaxEditableFileSize = 16u * 1024 * 1024;

// Reads a whole regular file; false when it is missing, not a regular file, unreadable or larger
// than kMaxEditableFileSize.
bool ReadWholeFile(const std::string& path, std::string& bytes);

// Why a file that exists cannot be read whole ("Permission denied", "is a directory", ...), or
// nothing when it reads or does not exist at all (a missing file is no fault: it reads as
// empty). Any thread; opens the file only when it is a regular file, so it never blocks.
std::optional<std::string> WholeFileReadProblem(const std::string& path);

enum class EditOutcome {
  kWrite,      // replace the file with the edited bytes
  kUnchanged,  // nothing to do (a file that did not exist is not created)
  kRefuse,     // the edit cannot be made; the call fails
};

// `edit` receives the current bytes (empty, existed == false, when the file is missing) and may
// change them. Returns true when the edit succeeded or left nothing to do. Fails, leaving the file
// as it was, when the path names a directory or a read-only file (no write permission bit), the
// directory is not writable, the disk is full, the file is too large, or the lock is not obtained
// within `lockTimeout`. The replacement keeps the file's permission bits and, where allowed, owner.
using FileEdit = std::function<EditOutcome(std::string& bytes, bool existed)>;
bool EditFileAtomically(const std::string& path, const FileEdit& edit,
                        std::chrono::milliseconds lockTimeout = std::chrono::seconds(10));

}  // namespace zel
