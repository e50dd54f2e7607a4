// The shared loopback servers themselves: what later tests rely on them for.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <string>

#include "net/Encoding.h"
#include "net/Octets.h"
#include "testkit/LoopbackHttpServer.h"
#include "testkit/LoopbackTcpServer.h"

using tresk::testsupport::LoopbackHttpServer;
using tresk::testsupport::LoopbackTcpServer;

namespace {

// Write callback for curl. The data has no terminating zero, so it is appended by length, and the
// full byte count must be returned: any other number makes curl abort the transfer with a write
// error.
size_t collect(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

struct Fetched {
    CURLcode rc;
    long status;
    std::string body;
};

// Does one blocking request, a GET unless post is given. HTTP error statuses still end in
// CURLE_OK, since curl is not told to fail on them, so callers check status and rc separately.
Fetched fetch(const std::string& url, const std::string* post = nullptr) {
    Fetched f{CURLE_FAILED_INIT, 0, {}};
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &f.body);
    if (post != nullptr) {
        // Curl keeps this pointer without copying the body, so the string must live until the
        // perform call returns. Setting it also switches the method to POST.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, post->c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(post->size()));
    }
    f.rc = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &f.status);
    curl_easy_cleanup(curl);
    return f;
}

}  // namespace

TEST(TestServers, HttpServesRoutesStatusesCutBodiesAndLogsRequests) {
    LoopbackHttpServer server;
    server.route("/a", {200, "alpha"});
    server.route("/teapot", {503, "busy"});
    server.route("/cut", {200, "0123456789", 3});
    const std::string form = "name=x&token=y";
    Fetched a = fetch(server.url("/a?q=1%2C2"));
    Fetched post = fetch(server.url("/a"), &form);
    Fetched busy = fetch(server.url("/teapot"));
    Fetched missing = fetch(server.url("/nowhere"));
    Fetched cut = fetch(server.url("/cut"));
    EXPECT_EQ(a.rc, CURLE_OK);
    EXPECT_EQ(a.body, "alpha");
    EXPECT_EQ(post.body, "alpha");
    EXPECT_EQ(busy.status, 503);
    EXPECT_EQ(missing.status, 404);
    // Three of the ten bytes arrive before the connection ends, so curl reports a short transfer
    // but keeps what it received.
    EXPECT_EQ(cut.rc, CURLE_PARTIAL_FILE);
    EXPECT_EQ(cut.body, "012");
    // The fetches ran one after another, so the log order matches the call order: r[0] is the GET
    // and r[1] the POST.
    ASSERT_TRUE(server.waitForRequests(5));
    const auto r = server.requests();
    EXPECT_EQ(r[0].method, "GET");
    EXPECT_EQ(r[0].path, "/a");
    EXPECT_EQ(r[0].query, "q=1%2C2");
    EXPECT_EQ(LoopbackHttpServer::percentDecoded(r[0].query), "q=1,2");
    EXPECT_EQ(r[1].method, "POST");
    EXPECT_EQ(r[1].body, form);
}

TEST(TestServers, TcpDecodesEveryLengthOfFrameId) {
    LoopbackTcpServer server;
    // Ids of every length of the prefix-length integer.
    for (int id : {0, 127, 128, 0x3FFF, 0x4000, 0x1FFFFF, 0x200000, 0xFFFFFFF, 0x10000000}) {
        // After 0, the values pair the last id of one length with the first of the next: 127 fits
        // in one byte and 128 needs two.
        zeph::dataformat::Octets o;
        zeph::dataformat::Encoding::_packInt(id, &o);
        size_t used = 0;
        EXPECT_EQ(LoopbackTcpServer::decodeId(o.getRawData() + o.getOffset(), static_cast<size_t>(o.getCount()), &used),
                  id);
        // Catches a decoder that finds the right id but would start reading the next field at the
        // wrong byte.
        EXPECT_EQ(used, static_cast<size_t>(o.getCount()));
    }
    size_t used = 0;
    // The first byte announces more bytes than the two given, so the answer must be -1, not an id.
    const unsigned char cut[] = {0xC1, 0x00};
    EXPECT_EQ(LoopbackTcpServer::decodeId(cut, sizeof cut, &used), -1);
}
