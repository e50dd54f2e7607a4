// The framed-message reader on arbitrary bytes from the peer.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "net/ProtocolMap.h"
#include "net/PtoWatcher.h"
#include "tcp_test.pb.h"

namespace {

class SinkWatcher : public zeph::net::PtoWatcher {
public:
    void processProtocol(const PtoUnit& unit) override {
        // Touch the message so a half-built one would show.
        bytes += unit.message->ByteSizeLong();
        delete unit.message;
    }
    void handleUnknownProtocol(int, unsigned char* body, int length) override {
        for (int i = 0; i < length; ++i) bytes += body[i];
    }
    size_t bytes = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zeph::net::ProtocolMap::registerProtocol<tcptest::Empty>(0);
    zeph::net::ProtocolMap::registerProtocol<tcptest::Chat>(6001);
    zeph::net::ProtocolMap::registerProtocol<tcptest::RoleInfo>(16384);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;  // stays within one socket buffer
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fds) != 0) return 0;
    int big = 256 * 1024;
    setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &big, sizeof(big));
    setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &big, sizeof(big));
    size_t sent = 0;
    while (sent < size) {
        ssize_t n = send(fds[0], data + sent, size - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    ::close(fds[0]);  // the peer is gone after its bytes

    SinkWatcher watcher;
    watcher.sock = fds[1];
    // Every frame is handled or the connection breaks; nothing may spin.
    for (int guard = 0; watcher.sock >= 0 && guard < 100000; ++guard) watcher.handleRead();
    if (watcher.sock >= 0) __builtin_trap();
    return 0;
}
