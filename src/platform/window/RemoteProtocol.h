#pragma once
// The little protocol between processes about their top-level windows (internal).
#include <sys/socket.h>
#include <sys/un.h>

#include <cstdint>
#include <string>

#include "platform/window/EventFd.h"

namespace zel::win {

constexpr std::uint32_t kRemoteMagic = 0x5A57494E;
constexpr std::uint32_t kAnyTitle = 0xFFFFFFFFu;
constexpr std::size_t kRemoteTextMax = 255;

struct RemoteRequest {
  std::uint32_t magic = kRemoteMagic;
  std::uint32_t op = 0;
  std::int32_t argument = 0;
  std::uint32_t classLength = 0;   // bytes of UTF-8 in className
  std::uint32_t titleLength = kAnyTitle;
  char className[kRemoteTextMax + 1] = {};
  char title[kRemoteTextMax + 1] = {};
};

struct RemoteReply {
  std::uint32_t magic = kRemoteMagic;
  std::int32_t status = 0;  // 1: a window was there (and the request was passed on)
  std::uint32_t processId = 0;
};

// The abstract socket address for a class in this user's login session.
bool RemoteAddress(const std::wstring& className, sockaddr_un& address, socklen_t& length);
// The peer runs as this user (or as root).
bool PeerIsTrusted(int fd);
// Reads or writes exactly `size` bytes, waiting at most `timeoutMs` in all.
bool ReadFully(int fd, void* buffer, std::size_t size, int timeoutMs);
bool WriteFully(int fd, const void* buffer, std::size_t size, int timeoutMs);

// Makes the classes of this process's top-level windows findable (one listener thread).
void PublishClass(const std::wstring& className);
void WithdrawClass(const std::wstring& className);

}  // namespace zel::win
