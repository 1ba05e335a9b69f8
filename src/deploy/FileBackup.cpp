#include <cstdint>
#include <string>
#include <vector>

#include "deploy/DeployOperations.h"
#include "platform/FileOps.h"
#include "platform/Paths.h"

namespace {

constexpr std::size_t kChunkSize = 16384;

// Copies the whole of `source` into `target`; true only when the target ends up as long as the
// source, flushed to the disk.
bool CopyContents(zel::FileHandle& source, zel::FileHandle& target) {
  std::uint64_t sourceSize = 0;
  if (!source.Size(sourceSize) || !target.Truncate()) return false;
  std::vector<char> chunk(kChunkSize);
  for (;;) {
    const long long got = source.Read(chunk.data(), chunk.size());
    if (got <= 0) break;
    if (target.Write(chunk.data(), static_cast<std::size_t>(got)) != got) break;
  }
  std::uint64_t targetSize = 0;
  return target.Flush() && target.Size(targetSize) && targetSize == sourceSize;
}

// The new target keeps the permissions of the file it replaces (a private key stays private),
// or takes those of the source.
unsigned PermissionsFor(const std::wstring& previous, const std::wstring& source) {
  unsigned permissions = 0;
  if (zel::GetFilePermissions(previous, permissions)) return permissions;
  if (zel::GetFilePermissions(source, permissions)) return permissions;
  return 0644;
}

}  // namespace

bool CDeployOperations::CopyFileWithBackup(const std::wstring& source, const std::wstring& target,
                                           zel::FileAccess access) {
  if (source.empty() || target.empty() || zel::IsDirectory(target)) return false;
  const std::wstring backup = target + L".entbak";
  const std::size_t slash = target.rfind(L'/');
  if (slash != std::wstring::npos && !zel::IsDirectory(target.substr(0, slash + 1))) {
    zel::CreateDirectoryTree(target.substr(0, slash + 1));
  }

  const bool hadTarget = zel::PathFileExists(target);
  if (hadTarget) {
    zel::RemoveFile(backup);
    // Without a backup a failed copy would destroy the only good target.
    if (!zel::MoveFileReplacing(target, backup)) return false;
  }

  bool copied = false;
  {
    zel::FileHandle in = zel::FileHandle::OpenForReading(source);
    if (in.IsOpen()) {
      unsigned permissions = PermissionsFor(hadTarget ? backup : std::wstring(), source);
      if (access == zel::FileAccess::kPrivate) permissions &= 0600;
      zel::FileHandle out = zel::FileHandle::OpenForWriting(target, permissions);
      copied = out.IsOpen() && CopyContents(in, out);
    }
  }
  if (!copied) {
    if (hadTarget) {
      zel::MoveFileReplacing(backup, target);
    } else {
      zel::RemoveFile(target);
    }
  }
  return copied;
}
