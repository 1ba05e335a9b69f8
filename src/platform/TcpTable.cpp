// Listening sockets of one port through the kernel's socket diagnostics (the interface `ss` uses).
// A bytecode filter makes the kernel return only the sockets of the port, so the answer does not
// grow with the number of connections on the machine.
#include "platform/TcpTable.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace zel {
namespace {

// Set as SO_RCVTIMEO on the diagnostics socket: a recv that waits longer fails, QueryFamily
// returns false and the /proc tables are read instead.
constexpr int kReplyTimeoutSeconds = 5;
// idiag_states is a bit mask indexed by state number, so 1 << 10 asks for listening sockets only.
constexpr std::uint8_t kTcpListenState = 10;  // TCP_LISTEN of the kernel's state numbering

// Owns one descriptor and closes it on destruction. A move leaves the source at -1, so only one
// object closes it, and a failed socket() (-1) is never closed.
class SocketFd {
 public:
  explicit SocketFd(int fd) : fd_(fd) {}
  ~SocketFd() {
    if (fd_ >= 0) close(fd_);
  }
  SocketFd(SocketFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  SocketFd(const SocketFd&) = delete;
  SocketFd& operator=(const SocketFd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// One dump request: header, request, and the port filter "sport >= P && sport <= P".
// A failed comparison jumps four bytes past the end of the program, which rejects the socket.
struct DumpRequest {
  nlmsghdr header;
  inet_diag_req_v2 request;
  nlattr filterAttr;
  inet_diag_bc_op filter[4];
};
// The kernel reads the request right after the aligned header and the bytecode attribute right
// after the request, so any padding between the fields would misplace them.
static_assert(offsetof(DumpRequest, request) == NLMSG_HDRLEN);
static_assert(offsetof(DumpRequest, filterAttr) == NLMSG_HDRLEN + sizeof(inet_diag_req_v2));
static_assert(sizeof(DumpRequest) ==
              NLMSG_HDRLEN + sizeof(inet_diag_req_v2) + NLA_HDRLEN + 4 * sizeof(inet_diag_bc_op));

DumpRequest MakeRequest(int family, unsigned short port, std::uint32_t seq) {
  DumpRequest r{};
  r.header.nlmsg_len = sizeof(DumpRequest);
  r.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  r.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
  r.header.nlmsg_seq = seq;
  r.request.sdiag_family = static_cast<std::uint8_t>(family);
  r.request.sdiag_protocol = IPPROTO_TCP;
  r.request.idiag_states = 1u << kTcpListenState;
  // The kernel compares this port before running the filter: a cheap first cut on old kernels too.
  r.request.id.idiag_sport = htons(port);
  r.filterAttr.nla_len = NLA_HDRLEN + sizeof(r.filter);
  r.filterAttr.nla_type = INET_DIAG_REQ_BYTECODE;
  constexpr unsigned short kProgram = sizeof(r.filter);
  constexpr unsigned short kHalf = kProgram / 2;
  // Each op is 4 bytes, so the program is 16 bytes and kHalf is 8; jumps are relative to the
  // current op. Op 0 jumps 8 to op 2 when sport >= port and 20 (end + 4, reject) when not. Op 2
  // jumps 8 to offset 16, the exact end, which accepts; otherwise it jumps 12 to offset 20, which
  // rejects.
  r.filter[0] = {INET_DIAG_BC_S_GE, kHalf, kProgram + 4};
  // The operand of a comparison is read from the "no" field of the following op, as a host-order
  // port, unlike the network-order idiag_sport above.
  r.filter[1] = {0, 0, port};
  r.filter[2] = {INET_DIAG_BC_S_LE, kHalf, kHalf + 4};
  r.filter[3] = {0, 0, port};
  return r;
}

// A zeroed sockaddr_nl (pid 0) addresses the kernel. EINTR retries; a short send or any other
// error fails the query.
bool SendRequest(int fd, const DumpRequest& request) {
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  for (;;) {
    const ssize_t sent = sendto(fd, &request, sizeof(request), 0,
                                reinterpret_cast<const sockaddr*>(&kernel), sizeof(kernel));
    if (sent == static_cast<ssize_t>(sizeof(request))) return true;
    if (sent < 0 && errno == EINTR) continue;
    return false;
  }
}

// Walks the nlattr chain after the socket message and reads only the v6-only flag. A length
// smaller than a header or beyond the data ends the walk, keeping what was read. The step is
// 4-aligned but clamped to what remains, so a final attribute of length 5 with 5 bytes left ends
// the loop.
void ReadAttributes(const std::uint8_t* data, std::size_t length, TcpListener& listener) {
  while (length >= sizeof(nlattr)) {
    nlattr attr;
    std::memcpy(&attr, data, sizeof(attr));
    if (attr.nla_len < sizeof(nlattr) || attr.nla_len > length) return;
    // NLA_TYPE_MASK strips the nested and byte-order flag bits before the type is compared.
    if ((attr.nla_type & NLA_TYPE_MASK) == INET_DIAG_SKV6ONLY && attr.nla_len > NLA_HDRLEN) {
      listener.v6only = data[NLA_HDRLEN] != 0;
    }
    const std::size_t step = std::min<std::size_t>(NLA_ALIGN(attr.nla_len), length);
    data += step;
    length -= step;
  }
}

// Copies the fixed message out with memcpy because the datagram bytes carry no alignment guarantee
// for the struct.
void ReadSocket(const std::uint8_t* payload, std::size_t length, unsigned short port,
                std::vector<TcpListener>& out) {
  if (length < sizeof(inet_diag_msg)) return;
  inet_diag_msg msg;
  std::memcpy(&msg, payload, sizeof(msg));
  TcpListener listener;
  listener.ipv6 = msg.idiag_family == AF_INET6;
  listener.port = ntohs(msg.id.idiag_sport);
  // State and port are checked again here, so a reply outside the requested state or port is never
  // reported, whatever the kernel filtered.
  if (msg.idiag_state != kTcpListenState || listener.port != port) return;
  std::memcpy(listener.address.data(), msg.id.idiag_src, listener.ipv6 ? 16 : 4);
  listener.inode = msg.idiag_inode;
  listener.uid = msg.idiag_uid;
  const std::size_t attrs = NLMSG_ALIGN(sizeof(inet_diag_msg));
  if (length > attrs) ReadAttributes(payload + attrs, length - attrs, listener);
  out.push_back(listener);
}

enum class Step { kMore, kDone, kFailed };

// Walks the messages of one datagram of the dump.
Step ReadDatagram(const std::uint8_t* data, std::size_t length, std::uint32_t seq,
                  unsigned short port, std::vector<TcpListener>& out) {
  while (length >= sizeof(nlmsghdr)) {
    nlmsghdr header;
    std::memcpy(&header, data, sizeof(header));
    // A length beyond the datagram marks a corrupt reply; the whole query fails and nothing it
    // collected is kept.
    if (header.nlmsg_len < sizeof(nlmsghdr) || header.nlmsg_len > length) return Step::kFailed;
    const std::uint8_t* payload = data + NLMSG_HDRLEN;
    const std::size_t payloadLength = header.nlmsg_len - NLMSG_HDRLEN;
    // Messages with another sequence number belong to another request and are skipped.
    if (header.nlmsg_seq == seq) {
      if (header.nlmsg_type == NLMSG_ERROR) return Step::kFailed;
      if (header.nlmsg_type == NLMSG_DONE) {
        int status = 0;
        // NLMSG_DONE carries an int status; a negative value means the dump itself failed.
        if (payloadLength >= sizeof(status)) std::memcpy(&status, payload, sizeof(status));
        return status < 0 ? Step::kFailed : Step::kDone;
      }
      if (header.nlmsg_type == SOCK_DIAG_BY_FAMILY) ReadSocket(payload, payloadLength, port, out);
    }
    const std::size_t step = std::min<std::size_t>(NLMSG_ALIGN(header.nlmsg_len), length);
    data += step;
    length -= step;
  }
  return Step::kMore;
}

// The listeners of one address family; false (and nothing appended) when the kernel cannot answer.
bool QueryFamily(int fd, int family, unsigned short port, std::uint32_t seq,
                 std::vector<TcpListener>& out) {
  if (fd < 0 || !SendRequest(fd, MakeRequest(family, port, seq))) return false;
  std::vector<TcpListener> found;
  std::vector<std::uint8_t> buffer(32768);
  for (;;) {
    const ssize_t got = recv(fd, buffer.data(), buffer.size(), 0);
    if (got < 0 && errno == EINTR) continue;
    // A zero-length read or any error other than EINTR, including the receive timeout, fails the
    // query.
    if (got <= 0) return false;
    switch (ReadDatagram(buffer.data(), static_cast<std::size_t>(got), seq, port, found)) {
      case Step::kMore:
        break;
      case Step::kDone:
        // Results join `out` only once NLMSG_DONE arrives, so a dump cut off midway never leaves
        // partial results.
        out.insert(out.end(), found.begin(), found.end());
        return true;
      case Step::kFailed:
        return false;
    }
  }
}

SocketFd OpenDiagSocket() {
  SocketFd fd(socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG));
  if (fd.get() >= 0) {
    timeval timeout{kReplyTimeoutSeconds, 0};
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  }
  return fd;
}

}  // namespace

bool FindTcpListeners(unsigned short port, std::vector<TcpListener>& out) {
  const SocketFd diag = OpenDiagSocket();
  std::vector<TcpListener> found;
  // For IPv4, the socket diagnostics are tried first and /proc/net/tcp second; when both fail, the
  // call returns false and `out` is left untouched.
  if (!QueryFamily(diag.get(), AF_INET, port, 1, found) && !ReadProcNetTcp(false, port, found)) {
    return false;
  }
  // A machine without IPv6 has neither source for it, and nothing to add.
  if (!QueryFamily(diag.get(), AF_INET6, port, 2, found)) ReadProcNetTcp(true, port, found);
  out.insert(out.end(), found.begin(), found.end());
  return true;
}

bool TakesIpv4Port(const TcpListener& listener) {
  if (!listener.ipv6) return true;
  if (listener.v6only) return false;
  const auto& a = listener.address;
  const bool prefixZero = std::all_of(a.begin(), a.begin() + 10, [](std::uint8_t b) { return b == 0; });
  const bool any = prefixZero && std::all_of(a.begin() + 10, a.end(), [](std::uint8_t b) { return b == 0; });
  const bool v4Mapped = prefixZero && a[10] == 0xff && a[11] == 0xff;
  return any || v4Mapped;
}

}  // namespace zel
