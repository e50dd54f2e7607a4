/*
 * Runs the HTTP client against servers on the loopback address and checks what callbacks receive,
 * what the server was sent and what gets logged; the web view tests play page events by hand. A
 * request either waits in a queue until the director's main loop pumps it, or is sent at once with
 * its callback run before the call returns. The client is one shared instance, so the fixture sets
 * its limits anew for each test.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>
#include <thread>

#include "EngineFixture.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/WebView.h"
#include "testkit/LoopbackHttpServer.h"
#include "testkit/Loopback.h"

using namespace engine;
using namespace engine::net;

namespace {

// Serves canned answers on 127.0.0.1, one connection each, and keeps what it was sent.
class LocalServer {
public:
    // The socket listens and port_ is filled in before the thread starts, so url() is valid at
    // once and run() sees settled members.
    explicit LocalServer(std::vector<std::string> answers) : answers_(std::move(answers)) {
        fd_ = tresk::testsupport::listenOnLoopback(4, port_);
        thread_ = std::thread([this] { run(); });
    }
    // The thread polls and accepts on fd_, so it is joined before the socket is closed.
    ~LocalServer() {
        wait();
        ::close(fd_);
    }
    // Until every answer was served (or the server gave up); `received` is complete after it.
    void wait() {
        // The check lets wait() be called twice, by a test and then by the destructor; joining a
        // finished thread object again would throw.
        if (thread_.joinable()) thread_.join();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Filled by the server thread without a lock, so read it only after wait().
    std::vector<std::string> received;

private:
    void run() {
        // One connection per answer, in list order, so a test lists exactly as many answers as it
        // sends requests. With fewer requests the thread ends only after the poll below times out.
        for (const auto& answer : answers_) {
            pollfd p{fd_, POLLIN, 0};
            // Gives up after five seconds without a connection, so a request that never comes
            // cannot hang wait() for good.
            if (::poll(&p, 1, 5000) <= 0) return;
            int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string req;
            char buf[4096];
            // Bounds the reading of one whole request, however slowly its pieces arrive.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (std::chrono::steady_clock::now() < deadline) {
                pollfd q{c, POLLIN, 0};
                // The short poll comes back every 200 ms on a silent connection, so that the
                // deadline is looked at again.
                if (::poll(&q, 1, 200) <= 0) continue;
                ssize_t n = ::recv(c, buf, sizeof buf, 0);
                // Zero means the client closed its side and a negative value an error. Either way
                // what arrived so far is kept and the answer is still sent.
                if (n <= 0) break;
                req.append(buf, size_t(n));
                // Searches all the text so far, not just the last piece, because the blank line
                // that ends the headers may be split between two reads.
                size_t end = req.find("\r\n\r\n");
                if (end == std::string::npos) continue;
                // Without this header the body counts as empty. The search is exact, case
                // included, and 16 is the length of the searched text, so the number starts right
                // after it.
                size_t cl = req.find("Content-Length: ");
                size_t want = cl == std::string::npos ? 0 : std::stoul(req.substr(cl + 16));
                // The 4 is the blank-line marker itself. With the marker at 120 and a 7-byte body,
                // the request is complete at 131 bytes.
                if (req.size() >= end + 4 + want) break;
            }
            received.push_back(req);
            ::send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(c);
        }
    }
    int fd_ = -1;
    int port_ = 0;
    std::vector<std::string> answers_;
    std::thread thread_;
};

// The length is taken from the body, so "hello" gives Content-Length: 5. The close header matches
// LocalServer, which serves one answer per connection.
std::string reply(int code, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(code) + " X\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

class HttpTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Drops log lines, since many tests here cause failures on purpose. A test that wants the
        // lines sets its own sink.
        prev_ = setLogSink([](const std::string&) {});
        // Tests below change these limits and the client outlives them, so a leftover such as a
        // 100-byte cap would break the next test.
        HttpClient::getInstance().setTimeoutForConnect(5);
        HttpClient::getInstance().setTimeoutForRead(10);
        // 64 shifted left by 20 bits is 67108864 bytes, or 64 MiB.
        HttpClient::getInstance().setMaxResponseSize(64u << 20);
    }
    void TearDown() override {
        setLogSink(prev_);
        EngineTest::TearDown();
    }
    LogSink prev_;
};

TEST_F(HttpTest, QueuedRequestsCompleteOnThePump) {
    std::string got;
    long code = 0;
    bool ok = false;
    {
        LocalServer server({reply(200, "hello")});
        HttpRequest* r = HttpRequest::create();
        r->setUrl(server.url("/a?x=1"));
        r->setResponseCallback(engine::doors::key(), [&](HttpResponse* resp) {
            got = resp->getResponseData();
            code = resp->getResponseCode();
            ok = resp->isSucceed();
        });
        HttpClient::getInstance().send(r);
        EXPECT_TRUE(got.empty());  // nothing before the pump
        // The queued transfer runs from here, and the callback fills the captured locals on this
        // thread.
        director().mainLoop(0.f);
        server.wait();
        ASSERT_EQ(server.received.size(), 1u);
        // rfind with position 0 looks only at the very start: it returns 0 when the request begins
        // with this text and npos otherwise. The query must stay in the request line.
        EXPECT_EQ(server.received[0].rfind("GET /a?x=1 HTTP/1.1\r\n", 0), 0u);
    }
    EXPECT_EQ(got, "hello");
    EXPECT_EQ(code, 200);
    EXPECT_TRUE(ok);
}

TEST_F(HttpTest, PostsHeadersAndErrorStatuses) {
    // Answers go out in connection order, so the POST gets the 201 and the GET the 404.
    LocalServer server({reply(201, "made"), reply(404, "no")});
    std::vector<std::string> results;
    // Packs status, outcome, body and tag into one string, so a single comparison below also
    // proves the order and that each response leads back to its own request.
    auto record = [&](HttpResponse* resp) {
        results.push_back(std::to_string(resp->getResponseCode()) + " " +
                          (resp->isSucceed() ? "ok " : "fail ") + resp->getResponseData() + " " +
                          resp->getHttpRequest()->getTag());
    };
    HttpRequest* post = HttpRequest::create();
    post->setUrl(server.url("/upload"));
    post->setRequestType(HttpRequest::Type::Post);
    post->setRequestData("a=1&b=2");
    post->setHeaders({"X-Token: abc"});
    post->setTag("post");
    post->setResponseCallback(engine::doors::key(), record);
    HttpClient::getInstance().sendImmediate(post);
    HttpRequest* get = HttpRequest::create();
    get->setUrl(server.url("/missing"));
    get->setTag("get");
    get->setResponseCallback(engine::doors::key(), record);
    HttpClient::getInstance().sendImmediate(get);
    // A 404 is a failure although the transfer itself worked, and its body is still handed over.
    EXPECT_EQ(results, (std::vector<std::string>{"201 ok made post", "404 fail no get"}));
    server.wait();
    ASSERT_EQ(server.received.size(), 2u);
    const std::string& req = server.received[0];
    EXPECT_EQ(req.rfind("POST /upload", 0), 0u);
    EXPECT_NE(req.find("X-Token: abc\r\n"), std::string::npos);
    // The body is 7 characters long and must be the very end of what was sent.
    EXPECT_EQ(req.substr(req.size() - 7), "a=1&b=2");
}

TEST_F(HttpTest, RefusedConnectionsAndOversizedBodiesFail) {
    // A port nobody listens on: bind one, close it, use its number.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The port field stays zero, so bind picks a free port and getsockname reads back which one.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // The number comes in network byte order, and it has to be read before the socket is closed.
    int port = ntohs(a.sin_port);
    ::close(fd);

    std::vector<std::string> errors;
    // Shared by both failures: neither may hand over data, not even the part of the oversized body
    // that arrived before the limit.
    auto record = [&](HttpResponse* resp) {
        EXPECT_FALSE(resp->isSucceed());
        EXPECT_TRUE(resp->getResponseData().empty());
        errors.push_back(resp->getErrorBuffer());
    };
    HttpRequest* r = HttpRequest::create();
    r->setUrl("http://127.0.0.1:" + std::to_string(port) + "/");
    r->setResponseCallback(engine::doors::key(), record);
    HttpClient::getInstance().sendImmediate(r);

    LocalServer server({reply(200, std::string(1000, 'x'))});
    // The body has 1000 bytes against a cap of 100. SetUp restores the cap for the next test.
    HttpClient::getInstance().setMaxResponseSize(100);
    HttpRequest* big = HttpRequest::create();
    big->setUrl(server.url("/big"));
    big->setResponseCallback(engine::doors::key(), record);
    HttpClient::getInstance().sendImmediate(big);
    ASSERT_EQ(errors.size(), 2u);
    // The wording for a refused connection is left open, while going over the size cap has a fixed
    // text.
    EXPECT_FALSE(errors[0].empty());
    EXPECT_EQ(errors[1], "response too large");
}

TEST_F(HttpTest, WebViewRecordsAndPlaysThePage) {
    auto* w = engine::ui::WebView::create();
    std::vector<std::string> events;
    w->setJavascriptInterfaceScheme("tresk");
    // Returning false refuses a navigation, here for addresses containing "blocked".
    w->setOnShouldStartLoading(
        [&](engine::ui::WebView*, const std::string& url) { return url.find("blocked") == std::string::npos; });
    w->setOnDidFinishLoading(
        [&](engine::ui::WebView*, const std::string& url) { events.push_back("finish " + url); });
    w->setOnDidFailLoading([&](engine::ui::WebView*, const std::string& url) { events.push_back("fail " + url); });
    w->setOnJSCallback([&](engine::ui::WebView*, const std::string& url) { events.push_back("js " + url); });
    w->loadURL("https://example.test/a");
    EXPECT_TRUE(w->isLoading());
    w->simulateFinishLoading();
    w->simulateFinishLoading();  // only once per load
    // An address under the interface scheme goes to the JS callback and is not loaded. The next
    // one is refused, so the page is still the first after both.
    w->simulateNavigation("tresk://share?a=1");
    w->simulateNavigation("https://example.test/blocked");
    EXPECT_EQ(w->getCurrentURL(), "https://example.test/a");
    w->loadURL("https://example.test/b");
    w->simulateFailLoading();
    // The failed page keeps its place in the history: going back from it reaches the first page,
    // and forward is possible again.
    w->goBack();
    EXPECT_EQ(w->getCurrentURL(), "https://example.test/a");
    EXPECT_TRUE(w->canGoForward());
    w->evaluateJS("f()");
    // Going back adds no event, nor does the second finish or the refused navigation.
    EXPECT_EQ(events, (std::vector<std::string>{"finish https://example.test/a", "js tresk://share?a=1",
                                                "fail https://example.test/b"}));
    EXPECT_EQ(w->getCalls().front(), "setJavascriptInterfaceScheme tresk");
    EXPECT_EQ(w->getCalls().back(), "evaluateJS f()");
}

// The page's own navigation is the player's tap inside it: its callbacks run in a press of the
// window holding the view, which may take that window down (the view is held for the press).
TEST_F(HttpTest, APagesNavigationRunsAsAPressOfItsWindow) {
    // Held by the test, so the page is still there to be asked for its children after the view has
    // removed itself.
    engine::RefPtr<engine::Layer> page(engine::Layer::create());
    page->setName("Page");
    auto* w = engine::ui::WebView::create();
    page->addChild(w);
    w->setJavascriptInterfaceScheme("tresk");
    std::vector<std::string> seen;
    // Reads the running context while the callback is on the stack, which is the only time it is
    // set; the last check shows it gone.
    auto note = [&seen](const char* what) {
        const std::optional<engine::acts::Running> running = engine::acts::current();
        seen.push_back(std::string(what) + " " + (running ? running->describe() : "no context"));
    };
    w->setOnShouldStartLoading([&](engine::ui::WebView*, const std::string&) {
        note("start");
        return true;
    });
    w->setOnJSCallback([&](engine::ui::WebView* view, const std::string&) {
        note("js");
        // Takes the view out of its parent from inside the view's own callback.
        view->removeFromParent();
    });
    w->simulateNavigation("https://example.test/a");
    w->simulateNavigation("tresk://close");
    // The second address raises only a js entry: under the interface scheme, the start callback is
    // not asked.
    EXPECT_EQ(seen, (std::vector<std::string>{"start the press of Page", "js the press of Page"}));
    EXPECT_EQ(page->getChildrenCount(), 0u);
    EXPECT_FALSE(engine::acts::current().has_value());
}

TEST_F(HttpTest, ClearedQueueDropsItsRequests) {
    bool called = false;
    HttpRequest* r = HttpRequest::create();
    // An extra reference keeps the request alive past the reset, so its count can still be read.
    r->retain();
    r->setUrl("http://127.0.0.1:9/");
    r->setResponseCallback(engine::doors::key(), [&](HttpResponse*) { called = true; });
    HttpClient::getInstance().send(r);
    EXPECT_EQ(r->getReferenceCount(), 3u);  // ours, the pool's, the queue's
    director().reset();                     // clears the queue and drains the pool
    // The queue's and the pool's references are gone and only the test's is left, to be given back
    // below.
    EXPECT_EQ(r->getReferenceCount(), 1u);
    EXPECT_FALSE(called);
    r->release();
}

TEST_F(HttpTest, FailureLogLinesKeepSchemeHostAndPathOnly) {
    // User info, query and fragment must go, while scheme, host, port and path stay. An at sign
    // marks user info only before the first slash of the path: user:pw@ is cut, but a@b in a path
    // is kept. A query may also follow the host with no slash between.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://h.example:8080/a/b?token=t&sign=s", "http://h.example:8080/a/b"},
        {"https://user:pw@h.example/p#frag", "https://h.example/p"},
        {"http://h.example?x=1", "http://h.example"},
        {"h.example/p?q", "h.example/p"},
        {"http://h.example/a@b?c", "http://h.example/a@b"},
    };
    for (const auto& [url, shown] : cases) EXPECT_EQ(HttpClient::urlForLog(url), shown) << url;

    std::vector<std::string> lines;
    // Captures a local by reference, so it is swapped for a silent sink below before the lines go
    // out of scope.
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    // What a log line may show of the address. The port is closed again before the request goes
    // out, so the request fails and gets logged.
    const std::string base = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/report";
    ::close(fd);
    HttpRequest* r = HttpRequest::create();
    r->setUrl(base + "?token=secret-token&password=hunter2");
    r->setResponseCallback(engine::doors::key(), [](HttpResponse*) {});
    HttpClient::getInstance().sendImmediate(r);
    setLogSink([](const std::string&) {});
    bool seen = false;
    for (const auto& l : lines) {
        EXPECT_EQ(l.find("secret-token"), std::string::npos) << l;
        EXPECT_EQ(l.find("hunter2"), std::string::npos) << l;
        seen = seen || l.find(base) != std::string::npos;
    }
    // Without this, a log that never mentioned the request would pass the two checks above.
    EXPECT_TRUE(seen);
}

// A request's own limits end a silent server's transfer without touching the client's.
TEST_F(HttpTest, ARequestsOwnTimeOutsEndASilentServerAndLeaveTheClientsAlone) {
    tresk::testsupport::LoopbackHttpServer server;
    server.route("/silent", {200, "never", 0, true});
    HttpClient& client = HttpClient::getInstance();
    // Neither value equals the fixture's 5 and 10 or the request's 300 ms, so an overwritten or
    // reset client limit would show in the last two checks.
    client.setTimeoutForConnect(7);
    client.setTimeoutForRead(9);
    bool called = false;
    // Starts as true, so the false checked below has to come from the callback.
    bool ok = true;
    HttpRequest* r = HttpRequest::create();
    r->setUrl(server.url("/silent"));
    r->setRequestType(HttpRequest::Type::Post);
    r->setTimeoutsMs(300, 300);
    r->setResponseCallback(engine::doors::key(), [&](HttpResponse* resp) {
        called = true;
        ok = resp->isSucceed();
    });
    const auto start = std::chrono::steady_clock::now();
    client.sendImmediate(r);
    const auto took = std::chrono::steady_clock::now() - start;
    // Released only after the time is taken, so the server's letting go cannot be what ended the
    // request.
    server.releaseStalls();
    EXPECT_TRUE(called);
    EXPECT_FALSE(ok);
    // Five seconds lies below both client limits of 7 and 9, so ending sooner points to the
    // request's own 300 ms, with room for a slow machine.
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(client.getTimeoutForConnect(), 7);
    EXPECT_EQ(client.getTimeoutForRead(), 9);
}

// An https peer is verified against the trust store the client is given.
TEST_F(HttpTest, HttpsPeersAreVerifiedAgainstTheTrustStore) {
    const std::string tls = std::string(TRESK_SOURCE_DIR) + "/tests/fixtures/tls/";
    tresk::testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.enableTls(tls + "server.pem", tls + "server.key"));
    server.route("/x", {200, "secure"});
    struct Case {
        const char* name;
        std::string store;
        bool ok;
    };
    const Case cases[] = {
        {"the library's default store does not know the test CA", "", false},
        {"another CA", tls + "other.pem", false},
        {"the test CA", tls + "ca.pem", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpClient::getInstance().setTrustStore(c.store);
        // Starts as the opposite of what is expected, so a callback that never ran fails the case
        // too.
        bool ok = !c.ok;
        std::string body;
        HttpRequest* r = HttpRequest::create();
        r->setUrl(server.url("/x"));
        r->setResponseCallback(engine::doors::key(), [&](HttpResponse* resp) {
            ok = resp->isSucceed();
            body = resp->getResponseData();
        });
        HttpClient::getInstance().sendImmediate(r);
        EXPECT_EQ(ok, c.ok);
        // When the peer is not verified, nothing of the body reaches the caller.
        EXPECT_EQ(body, c.ok ? "secure" : "");
    }
    // SetUp does not touch the trust store, so it is put back here for the tests that run later.
    HttpClient::getInstance().setTrustStore("");
    EXPECT_EQ(HttpClient::getInstance().getTrustStore(), "");
}
