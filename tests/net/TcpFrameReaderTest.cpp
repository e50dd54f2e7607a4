// The frame reader against a real TCP peer on 127.0.0.1, driven call by call.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TcpTestSupport.h"
#include "engine/base/Log.h"
#include "net/ProtocolMap.h"
#include "tcp_test.pb.h"

using namespace tcptest_support;
using zeph::net::ProtocolMap;

namespace {

// Each test gets a connected loopback pair: the test writes raw bytes on server.client, and pump()
// calls the watcher's handleRead() on the same thread, with no looper involved.
class TcpFrameReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The protocol map is static and outlives a test, so it is emptied on both sides of each
        // one.
        ProtocolMap::clear();
        ProtocolMap::registerProtocol<tcptest::Chat>(kChatId);
        ProtocolMap::registerProtocol<tcptest::RoleInfo>(kRoleId);
        ProtocolMap::registerProtocol<tcptest::Empty>(0);

        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(server.port));
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
        // Connecting before accepting on one thread works because the kernel completes the
        // connection in the listen queue.
        ASSERT_GE(server.accept(), 0);
        // Set only after the blocking connect has finished. Without it the read loop in pump()
        // could hang on a drained socket.
        fcntl(fd, F_SETFL, O_NONBLOCK);
        watcher.sock = fd;
    }
    void TearDown() override { ProtocolMap::clear(); }

    // Reads until nothing more arrives for a moment, the watcher broke, or done holds.
    void pump(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (watcher.sock >= 0 && std::chrono::steady_clock::now() < deadline) {
            if (done && watcher.locked(done)) return;
            // With a condition, a quiet 100 ms only leads to another check until the 3 s deadline;
            // without one, 20 ms of silence ends the pump.
            if (!waitReadable(watcher.sock, done ? 100 : 20)) {
                if (!done) return;
                continue;
            }
            while (watcher.handleRead()) {
            }
        }
    }
    void send(const Bytes& bytes) {
        sendAll(server.client, bytes);
        pump(nullptr);
    }

    TestServer server;
    RecordingWatcher watcher;
};

tcptest::Chat chat(int uid, const std::string& text) {
    tcptest::Chat c;
    c.set_uid(uid);
    c.set_text(text);
    return c;
}

}  // namespace

TEST_F(TcpFrameReaderTest, AssemblesFramesWhateverTheirChunks) {
    Bytes one = frameOf(kChatId, chat(7, "hello"));
    Bytes two = frameOf(kChatId, chat(8, "again"));
    // Byte by byte: nothing is delivered before the last byte.
    for (size_t i = 0; i < one.size(); ++i) {
        send(Bytes{one[i]});
        // For a frame of n bytes the count stays 0 through index n - 2 and becomes 1 at n - 1.
        EXPECT_EQ(watcher.locked([&] { return watcher.received.size(); }), i + 1 == one.size() ? 1u : 0u)
            << i;
    }
    // The length in two chunks, then the rest.
    send(Bytes(two.begin(), two.begin() + 2));
    send(Bytes(two.begin() + 2, two.begin() + 4));
    // The length prefix does not count its own 4 bytes, so the expected value is the whole frame
    // minus 4.
    EXPECT_EQ(watcher.frameLength, static_cast<int>(two.size()) - 4);
    send(Bytes(two.begin() + 4, two.end()));
    // Two frames and a ping in one write.
    send(concat({one, Bytes{0, 0, 0, 0}, two}));
    // Two frames came from the chunked sends and two from the joined write; the zero-length ping
    // between them adds nothing to received.
    pump([&] { return watcher.received.size() == 4; });

    ASSERT_EQ(watcher.received.size(), 4u);
    std::vector<int> uids;
    for (const auto& r : watcher.received) {
        EXPECT_EQ(r.id, kChatId);
        EXPECT_EQ(r.typeName, "tcptest.Chat");
        tcptest::Chat c;
        ASSERT_TRUE(c.ParseFromString(r.body));
        uids.push_back(c.uid());
    }
    EXPECT_EQ(uids, (std::vector<int>{7, 8, 7, 8}));
    EXPECT_GE(watcher.sock, 0);
    // -1 means no length has been read yet, so the reader is back at a frame boundary.
    EXPECT_EQ(watcher.frameLength, -1);
    EXPECT_TRUE(watcher.readBuffer.isEmpty());
}

TEST_F(TcpFrameReaderTest, PongUpdatesThePongTimeAndPingIsIgnored) {
    FakeClock clock;
    zeph::net::PtoWatcher* w = &watcher;
    w->lastPongTime = 0;
    clock.advance(1234);
    // Taken after the advance and before the send, so the exact comparison below depends on the
    // fake clock standing still while the pong is read.
    int64_t expected = zeph::net::sysTime();
    // A length of all ones, -1 as a signed int, is a pong, and a length of zero is a ping. Neither
    // carries an id or body.
    send(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0});
    EXPECT_EQ(w->lastPongTime.load(), expected);
    EXPECT_TRUE(watcher.received.empty());
    EXPECT_GE(w->sock, 0);
    // Nothing was answered to the peer's ping.
    EXPECT_FALSE(waitReadable(server.client, 20));
}

TEST_F(TcpFrameReaderTest, UnknownIdsAreSkippedAndOfferedToTheHook) {
    Bytes body(10, 0xAB);
    // The length 12 covers 2 id bytes and 10 body bytes. 0x9092 without its top bit is 0x1092,
    // which is 4242.
    Bytes unknown = concat({Bytes{0, 0, 0, 12, 0x90, 0x92}, body});  // id 4242
    Bytes emptyMessage = {0, 0, 0, 1, 0x00};                         // id 0, empty body
    send(concat({unknown, emptyMessage, frameOf(kChatId, chat(1, "x"))}));
    // Only registered messages land in received, so two are expected from three frames. Both
    // follow the unknown one, which proves its body was skipped exactly.
    pump([&] { return watcher.received.size() == 2; });
    ASSERT_EQ(watcher.unknown.size(), 1u);
    EXPECT_EQ(watcher.unknown[0].first, 4242);
    EXPECT_EQ(watcher.unknown[0].second, std::string(10, '\xAB'));
    ASSERT_EQ(watcher.received.size(), 2u);
    EXPECT_EQ(watcher.received[0].typeName, "tcptest.Empty");
    EXPECT_EQ(watcher.received[1].id, kChatId);
}

TEST_F(TcpFrameReaderTest, HostileFramesBreakTheConnection) {
    // Parsing fails when a required field is absent, even though the bytes themselves are well
    // formed.
    tcptest::Chat noUid;
    noUid.set_text("no required uid");
    struct Case {
        const char* name;
        Bytes bytes;
        bool closeAfter;
        const char* reason;
    };
    // Each row fails at a different stage. 0xC0 starts an id longer than the single byte its
    // length allows. 0x80000000 is negative as a signed int and is not the pong value, while
    // 0x7FFFFFF0 is positive but over the cap. In the mid-frame row, 9 bytes are promised and 3
    // arrive before the close.
    const std::vector<Case> cases = {
        {"id cut short by the length", {0, 0, 0, 1, 0xC0}, false, "invalid_frame_id"},
        {"length with the top bit set", {0x80, 0, 0, 0, 1, 2, 3}, false, "invalid_frame_length"},
        {"length above the cap", {0x7F, 0xFF, 0xFF, 0xF0, 0x97, 0x71}, false, "frame_too_long"},
        {"body that is not a Chat", {0, 0, 0, 4, 0x97, 0x71, 0xFF, 0xFF}, false, "message_parse_failed"},
        {"body missing a required field", frameOf(kChatId, noUid), false, "message_parse_failed"},
        {"peer closes mid-frame", {0, 0, 0, 9, 0x97, 0x71, 0x08}, true, "peer_closed"},
        {"peer closes mid-length", {0, 0}, true, "peer_closed"},
    };
    std::vector<std::string> logged;
    // Puts the earlier sink back on every way out, including a failed ASSERT. The sink refers to
    // logged, so logged is declared first and destroyed last.
    struct SinkGuard {
        engine::LogSink previous;
        ~SinkGuard() { engine::setLogSink(previous); }
    } guard{engine::setLogSink([&](const std::string& line) { logged.push_back(line); })};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        logged.clear();
        // Reconnects by hand for each row. The old sockets are closed first because SetUp()
        // overwrites watcher.sock, and the reason is cleared so that a previous row cannot satisfy
        // the check.
        TearDown();
        watcher.closeSocket();
        server.closeClient();
        watcher.closeReason.clear();
        SetUp();
        sendAll(server.client, c.bytes);
        if (c.closeAfter) server.closeClient();
        // The condition never holds, so this waits for the watcher to break, up to the deadline. A
        // null condition could give up after 20 ms of silence.
        pump([&] { return false; });
        EXPECT_LT(watcher.sock, 0);
        EXPECT_EQ(watcher.closeReason, c.reason);
        EXPECT_TRUE(watcher.received.empty());
        EXPECT_EQ(watcher.frameLength, -1);
        EXPECT_TRUE(watcher.readBuffer.isEmpty());
        // A hostile length is never allocated.
        EXPECT_LT(watcher.readBuffer.getCapacity(), 4096);
        ASSERT_FALSE(logged.empty());
        EXPECT_NE(logged.back().find(c.reason), std::string::npos) << logged.back();
    }
}
