// Socket layer: addresses, datagram sockets, waiting and name resolution.

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/ip.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstring>

#include "engine/base/Log.h"
#include "net/enet/EnetWire.h"

// Wraps the system's socket and resolver calls behind integer results and one address type. An
// ENetAddress holds its port in host order; toSystem and fromSystem swap it at the system
// boundary, and code that skips them must swap it itself. Sending and receiving return the byte
// count, or 0 when the call would block, so 0 is no error. Other failures are mostly -1, with -2
// for a cut-off datagram and the resolver's own codes from enet_address_set_host.
bool ENET_ADDRESS_COMPARE_HOST(const ENetAddress& a, const ENetAddress& b) {
    if (a.storage.ss_family != b.storage.ss_family || a.v4.sin_port != b.v4.sin_port) return false;
    if (a.storage.ss_family == AF_INET) return a.v4.sin_addr.s_addr == b.v4.sin_addr.s_addr;
    // Only the address bytes count for IPv6; scope and flow label are left out of the comparison.
    return std::memcmp(&a.v6.sin6_addr, &b.v6.sin6_addr, sizeof a.v6.sin6_addr) == 0;
}

// Matches only the all-ones IPv4 address. The broadcast address of a single subnet gives false,
// and so does any IPv6 address.
bool enet_address_is_broadcast(const ENetAddress& a) {
    return a.storage.ss_family == AF_INET && a.v4.sin_addr.s_addr == htonl(INADDR_BROADCAST);
}

namespace {

// A copy of the address with the port in network order, and its length for the system call.
socklen_t toSystem(const ENetAddress* address, sockaddr_storage* out) {
    std::memcpy(out, &address->storage, sizeof *out);
    // The port sits at the same offset in the IPv4 and IPv6 structures, so the v4 view serves both
    // families.
    reinterpret_cast<sockaddr_in*>(out)->sin_port = htons(address->v4.sin_port);
    return address->storage.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

void fromSystem(const sockaddr_storage& in, ENetAddress* address) {
    // Cleared first because only the family's own length is copied; the rest of the address then
    // holds zeros instead of old bytes.
    std::memset(address, 0, sizeof *address);
    size_t length = in.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    std::memcpy(&address->storage, &in, length);
    address->v4.sin_port = ntohs(address->v4.sin_port);
}

}  // namespace

ENetSocket enet_socket_create(ENetSocketType type, int ipv6) {
    return ::socket(ipv6 ? AF_INET6 : AF_INET, type == ENET_SOCKET_TYPE_DATAGRAM ? SOCK_DGRAM : SOCK_STREAM,
                    0);
}

int enet_socket_bind(ENetSocket socket, const ENetAddress* address) {
    sockaddr_storage sin;
    toSystem(address, &sin);
    return ::bind(socket, reinterpret_cast<sockaddr*>(&sin), sizeof(ENetAddress));
}

// After a bind to port 0 this is how to learn the port the system picked. On failure the address
// is left as it was.
int enet_socket_get_address(ENetSocket socket, ENetAddress* address) {
    sockaddr_storage sin;
    std::memset(&sin, 0, sizeof sin);
    socklen_t length = sizeof sin;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&sin), &length) == -1) return -1;
    fromSystem(sin, address);
    return 0;
}

int enet_socket_set_option(ENetSocket socket, ENetSocketOption option, int value) {
    int result = -1;
    switch (option) {
        case ENET_SOCKOPT_NONBLOCK: {
            // Reads the flags first so that the descriptor's other flags survive the change.
            int flags = ::fcntl(socket, F_GETFL);
            if (flags == -1) return -1;
            result = ::fcntl(socket, F_SETFL, value ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK));
            break;
        }
        case ENET_SOCKOPT_BROADCAST:
            result = ::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &value, sizeof value);
            break;
        case ENET_SOCKOPT_RCVBUF:
            result = ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &value, sizeof value);
            break;
        case ENET_SOCKOPT_SNDBUF:
            result = ::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &value, sizeof value);
            break;
        case ENET_SOCKOPT_REUSEADDR:
            result = ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &value, sizeof value);
            break;
        case ENET_SOCKOPT_RCVTIMEO:
        case ENET_SOCKOPT_SNDTIMEO: {
            timeval tv;
            // Splits milliseconds into seconds and microseconds: 1500 becomes 1 s and 500000 us. A
            // value of 0 means no time-out to the system.
            tv.tv_sec = value / 1000;
            tv.tv_usec = (value % 1000) * 1000;
            result =
                ::setsockopt(socket, SOL_SOCKET, option == ENET_SOCKOPT_RCVTIMEO ? SO_RCVTIMEO : SO_SNDTIMEO,
                             &tv, sizeof tv);
            break;
        }
        case ENET_SOCKOPT_NODELAY:
            result = ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value);
            break;
        case ENET_SOCKOPT_LOWDELAY: {
            int tos = value ? IPTOS_LOWDELAY : 0;
            int priority = value ? 6 : 0;
            // An IPv6 socket has no IP_TOS of its own; the priority still applies.
            int r1 = ::setsockopt(socket, IPPROTO_IP, IP_TOS, &tos, sizeof tos);
            // Comes after IP_TOS because on Linux setting that option also changes the socket's
            // priority.
            int r2 = ::setsockopt(socket, SOL_SOCKET, SO_PRIORITY, &priority, sizeof priority);
            result = (r1 == 0 || r2 == 0) ? 0 : -1;
            break;
        }
        default:
            break;
    }
    // Brings every success down to 0; an option without a case keeps the initial -1.
    return result == -1 ? -1 : 0;
}

int enet_socket_get_option(ENetSocket socket, ENetSocketOption option, int* value) {
    if (option != ENET_SOCKOPT_ERROR) return -1;
    socklen_t length = sizeof(int);
    // Reading SO_ERROR also clears it, so a pending error is reported once.
    return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, value, &length) == -1 ? -1 : 0;
}

int enet_socket_connect(ENetSocket socket, const ENetAddress* address) {
    sockaddr_storage sin;
    toSystem(address, &sin);
    int result = ::connect(socket, reinterpret_cast<sockaddr*>(&sin), sizeof(ENetAddress));
    // On a non-blocking socket the connection is still being set up, so 0 means started, not
    // connected. The outcome shows later, when the socket turns writable and ENET_SOCKOPT_ERROR is
    // read.
    if (result == -1 && errno == EINPROGRESS) return 0;
    return result;
}

int enet_socket_listen(ENetSocket socket, int backlog) {
    return ::listen(socket, backlog < 0 ? 128 : backlog);
}

ENetSocket enet_socket_accept(ENetSocket, ENetAddress*) { return 0; }

int enet_socket_shutdown(ENetSocket socket, ENetSocketShutdown how) { return ::shutdown(socket, int(how)); }

void enet_socket_destroy(ENetSocket socket) {
    if (socket != -1) ::close(socket);
}

// Gathers all buffers into one datagram without joining them in memory first. A null address sends
// to the peer the socket is connected to.
int enet_socket_send(ENetSocket socket, const ENetAddress* address, const ENetBuffer* buffers,
                     size_t bufferCount) {
    msghdr msg;
    std::memset(&msg, 0, sizeof msg);
    sockaddr_storage sin;
    if (address != nullptr) {
        msg.msg_name = &sin;
        msg.msg_namelen = toSystem(address, &sin);
    }
    iovec iov[1 + 2 * ENET_PROTOCOL_MAXIMUM_PACKET_COMMANDS + 1];
    // Tested before the loop fills the fixed array on the stack. Too many buffers fail as a whole;
    // nothing is sent in part.
    if (bufferCount > sizeof iov / sizeof iov[0]) return -1;
    for (size_t i = 0; i < bufferCount; ++i) {
        iov[i].iov_base = buffers[i].data;
        iov[i].iov_len = buffers[i].dataLength;
    }
    msg.msg_iov = iov;
    msg.msg_iovlen = bufferCount;
    for (;;) {
        // Without MSG_NOSIGNAL, writing to a stream whose other end has closed would raise
        // SIGPIPE, which by default ends the process.
        ssize_t sent = ::sendmsg(socket, &msg, MSG_NOSIGNAL);
        if (sent >= 0) return int(sent);
        if (errno == EINTR) continue;
        // A full send queue counts as nothing sent. The datagram is not kept here, so sending it
        // again is up to the caller.
        if (errno == EWOULDBLOCK || errno == EAGAIN || errno == ENOBUFS) return 0;
        return -1;
    }
}

int enet_socket_receive(ENetSocket socket, ENetAddress* address, ENetBuffer* buffers, size_t bufferCount) {
    msghdr msg;
    std::memset(&msg, 0, sizeof msg);
    sockaddr_storage sin;
    std::memset(&sin, 0, sizeof sin);
    if (address != nullptr) {
        msg.msg_name = &sin;
        // In and out: the system reads the room available here and replaces it with the length of
        // the sender's address.
        msg.msg_namelen = sizeof sin;
    }
    iovec iov[4];
    if (bufferCount > 4) return -1;
    for (size_t i = 0; i < bufferCount; ++i) {
        iov[i].iov_base = buffers[i].data;
        iov[i].iov_len = buffers[i].dataLength;
    }
    msg.msg_iov = iov;
    msg.msg_iovlen = bufferCount;
    ssize_t received = ::recvmsg(socket, &msg, MSG_NOSIGNAL);
    if (received < 0) {
        // An empty datagram also returns 0, so the result alone does not tell it from having
        // nothing to read.
        if (errno == EWOULDBLOCK || errno == EAGAIN) return 0;
        return -1;
    }
    // The datagram was longer than the buffers together and the system has dropped its tail. The
    // buffers hold the first part, but the sender's address is not filled in.
    if (msg.msg_flags & MSG_TRUNC) return -2;
    if (address != nullptr) fromSystem(sin, address);
    return int(received);
}

int enet_socketset_select(ENetSocket maxSocket, ENetSocketSet* readSet, ENetSocketSet* writeSet,
                          enet_uint32 timeout) {
    timeval tv;
    tv.tv_sec = timeout / 1000;
    tv.tv_usec = (timeout % 1000) * 1000;
    // select wants the highest descriptor plus one. It rewrites the sets to hold only the ready
    // sockets, so they must be filled again before each call.
    return ::select(maxSocket + 1, readSet, writeSet, nullptr, &tv);
}

// condition goes in as the events to wait for and comes out as those that occurred. A time-out is
// a success with no event set.
int enet_socket_wait(ENetSocket socket, enet_uint32* condition, enet_uint32 timeout) {
    // poll instead of select: same results, no limit on the descriptor's number.
    pollfd pfd;
    pfd.fd = socket;
    pfd.events = 0;
    pfd.revents = 0;
    if (*condition & ENET_SOCKET_WAIT_SEND) pfd.events |= POLLOUT;
    if (*condition & ENET_SOCKET_WAIT_RECEIVE) pfd.events |= POLLIN;
    // poll takes a signed int and waits forever on a negative one. Unclamped, 0xFFFFFFFF would
    // turn into -1; now it waits about 24.8 days.
    int result = ::poll(&pfd, 1, int(timeout > 0x7FFFFFFF ? 0x7FFFFFFF : timeout));
    if (result < 0) {
        // An interrupted wait is a normal result only for callers that asked for it; for others it
        // is an error.
        if (errno == EINTR && (*condition & ENET_SOCKET_WAIT_INTERRUPT)) {
            *condition = ENET_SOCKET_WAIT_INTERRUPT;
            return 0;
        }
        return -1;
    }
    *condition = ENET_SOCKET_WAIT_NONE;
    if (result == 0) return 0;
    // poll reports errors whether asked for or not. They count as ready for both directions, so
    // the caller's next send or receive meets the error itself.
    if (pfd.revents & (POLLOUT | POLLERR)) *condition |= ENET_SOCKET_WAIT_SEND;
    if (pfd.revents & (POLLIN | POLLERR | POLLHUP)) *condition |= ENET_SOCKET_WAIT_RECEIVE;
    return 0;
}

int enet_address_set_host(ENetAddress* address, const char* name) {
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    // Has an effect only when name is null, but with no service given either, getaddrinfo rejects
    // a null name.
    hints.ai_flags = AI_PASSIVE;
    addrinfo* result = nullptr;
    int error = ::getaddrinfo(name, nullptr, &hints, &result);
    if (error != 0) return error;
    if (result == nullptr) return -1;
    // Clears the port as well, and no service was looked up, so the port ends up 0. Set the port
    // after this call, not before. A failed lookup leaves the address untouched.
    std::memset(address, 0, sizeof *address);
    size_t length =
        result->ai_addrlen < sizeof address->storage ? result->ai_addrlen : sizeof address->storage;
    std::memcpy(&address->storage, result->ai_addr, length);
    address->v4.sin_port = ntohs(address->v4.sin_port);
    ::freeaddrinfo(result);
    return 0;
}

int enet_address_get_host_ip(const ENetAddress* address, char* name, size_t nameLength) {
    const void* src;
    if (address->storage.ss_family == AF_INET) {
        src = &address->v4.sin_addr;
    } else if (address->storage.ss_family == AF_INET6) {
        src = &address->v6.sin6_addr;
    } else {
        return -1;
    }
    // Fails rather than cutting the text short. Room for 16 characters is enough for IPv4 and 46
    // for IPv6, final zero included.
    if (::inet_ntop(address->storage.ss_family, src, name, socklen_t(nameLength)) == nullptr) return -1;
    return 0;
}

int enet_address_get_host(const ENetAddress* address, char* name, size_t nameLength) {
    sockaddr_storage sin;
    socklen_t length = toSystem(address, &sin);
    // NI_NAMEREQD makes an address without a name fail here instead of coming back as digits. Any
    // failure then falls through to the numeric form below.
    int error = ::getnameinfo(reinterpret_cast<sockaddr*>(&sin), length, name, socklen_t(nameLength), nullptr,
                              0, NI_DGRAM | NI_NAMEREQD);
    if (error == 0) return 0;
    return enet_address_get_host_ip(address, name, nameLength);
}
