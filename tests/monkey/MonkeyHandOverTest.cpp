// The monkey's scripted HTTP server answers between frames only: what a worker of the app asks
// in a frame (the start scene's address) is met in a later frame however quick that worker is,
// so the frame the app meets it in is the seed's, not the machine's.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "testkit/LoopbackHttpServer.h"
#include "testkit/LoopbackTcpServer.h"
#include "testkit/MonkeyHandOver.h"

namespace {

using tresk::testkit::MonkeyHandOver;
using tresk::testsupport::LoopbackHttpServer;

// A request on a socket of its own, as the app's address worker sends it; -1 when it could not.
int ask(int port, const std::string& path) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool answerCame(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

// The whole answer, up to the server's close (bounded).
std::string answerOf(int fd) {
    std::string out;
    char buf[1024];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(LoopbackHttpServer::kWait.count())) <= 0) return out + "(no close in time)";
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return out;
        out.append(buf, static_cast<size_t>(n));
    }
}

TEST(MonkeyHandOver, AnAddressAskedInAFrameIsAnsweredOnlyOnceNoFrameRuns) {
    struct Case {
        const char* what;
        bool inFrame;
        std::function<void(MonkeyHandOver&)> letGo;  // what ends the hold
    };
    const Case cases[] = {
        {"asked in a frame, let go at the frame's end", true, [](MonkeyHandOver& h) { h.leaveFrame(); }},
        {"asked in a frame, let go by the gate opened at the run's end", true, [](MonkeyHandOver& h) { h.openGate(); }},
        {"asked between frames", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int step = 0;
        MonkeyHandOver h(step);
        h.open();
        if (c.inFrame) h.enterFrame();
        const int fd = ask(h.http->port(), "/address");
        ASSERT_GE(fd, 0);
        if (c.inFrame) {
            // The frame lasts as long as this test likes, as a slow frame on a loaded machine
            // would: the answer waits for its end, never for a time.
            ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] { return h.http->atGate() == 1 || answerCame(fd); }));
            EXPECT_FALSE(answerCame(fd)) << "answered while the frame ran";
            EXPECT_EQ(h.http->atGate(), 1);
            c.letGo(h);
        }
        const std::string answer = answerOf(fd);
        EXPECT_NE(answer.find("\"port\":" + std::to_string(h.logic->port())), std::string::npos) << answer;
        EXPECT_EQ(h.http->atGate(), 0);
        ::close(fd);
        h.close();
    }
}

}  // namespace
