#include "net/NetWatcher.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cstring>

#include "net/NetLooper.h"
#include "net/SysTime.h"

namespace zeph::net {

NetWatcher::NetWatcher() {
    // One reading, so that no ping counts as outstanding at the start.
    int64_t now = sysTime();
    lastPongTime = now;
    lastPingTime = now;
}

NetWatcher::~NetWatcher() { looper = nullptr; }

NetWatcher* NetWatcher::createRemoteWatcher(int) { return nullptr; }

void NetWatcher::onConnectionCallback(bool) {}

void NetWatcher::handleBroken() {}

void NetWatcher::ping() {}

void NetWatcher::onClosed() {}

void NetWatcher::onResetRequest() {}

void NetWatcher::createSocket(int ipv6) { sock = NetLooper::createSocket(ipv6 != 0); }

void NetWatcher::closeSocket() {
    int fd = sock.exchange(-1);
    if (fd >= 0) ::close(fd);
}

int NetWatcher::resolve(const char* host, sockaddr_storage& out, size_t& length) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    int rc = getaddrinfo(host, nullptr, &hints, &result);
    if (rc != 0) return rc;
    if (result == nullptr) return -1;
    std::memset(&out, 0, sizeof(out));
    size_t n = result->ai_addrlen <= sizeof(out) ? result->ai_addrlen : sizeof(out);
    std::memcpy(&out, result->ai_addr, n);
    length = n;
    freeaddrinfo(result);
    return 0;
}

bool NetWatcher::listen(const char* ip, int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = inet_addr(ip);
    int fd = sock;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) return false;
    return ::listen(fd, 128) == 0;
}

bool NetWatcher::isValid() const {
    int fd = sock;
    if (fd < 0) return false;
    int error = 0;
    socklen_t len = sizeof(error);
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0;
}

bool NetWatcher::needsPing() const {
    int interval = pingInterval;
    if (interval < 0) return false;
    uint64_t elapsed = static_cast<uint64_t>(sysTime() - lastPingTime);
    return elapsed >= static_cast<uint64_t>(interval) * 1000;
}

bool NetWatcher::isPingTimeOut() const {
    int timeout = pingTimeout;
    if (timeout < 0) return false;
    uint64_t elapsed = static_cast<uint64_t>(sysTime() - lastPingTime);
    return elapsed >= static_cast<uint64_t>(timeout) * 1000 && lastPongTime < lastPingTime;
}

void NetWatcher::dispose() {
    if (NetLooper* l = looper) {
        l->closeWatcher(this);
    } else {
        onConnectionCallback(false);
        disposed = true;
    }
}

void NetWatcher::setCloseReason(const std::string& reason) {
    if (closeReason.empty()) closeReason = reason;
}

}  // namespace zeph::net
