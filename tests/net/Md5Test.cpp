#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "net/Md5.h"

namespace {

std::string hex(const unsigned char* digest) {
    std::string out;
    char buf[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(buf, sizeof(buf), "%02x", digest[i]);
        out += buf;
    }
    return out;
}

std::string md5(const std::string& data, size_t chunk) {
    ZEPH_MD5_CTX ctx;
    ZEPH_MD5_Init(&ctx);
    if (chunk == 0) chunk = data.size() ? data.size() : 1;
    for (size_t at = 0; at < data.size(); at += chunk) {
        size_t n = data.size() - at < chunk ? data.size() - at : chunk;
        ZEPH_MD5_Update(&ctx, data.data() + at, n);
    }
    ZEPH_MD5_Update(&ctx, "", 0);
    unsigned char digest[16];
    ZEPH_MD5_Final(digest, &ctx);
    return hex(digest);
}

}  // namespace

TEST(Md5, Rfc1321TestSuite) {
    const std::vector<std::pair<std::string, std::string>> vectors = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& [input, digest] : vectors) EXPECT_EQ(md5(input, 0), digest) << input;
}

TEST(Md5, SplittingTheInputDoesNotChangeTheDigest) {
    for (size_t size : {55u, 56u, 63u, 64u, 65u, 127u, 128u, 1000u}) {
        std::string data;
        for (size_t i = 0; i < size; ++i) data += static_cast<char>(i * 7 + 1);
        std::string whole = md5(data, 0);
        for (size_t chunk : {1u, 3u, 63u, 64u, 65u})
            EXPECT_EQ(md5(data, chunk), whole) << size << "/" << chunk;
    }
}

TEST(Md5, FinalWipesTheContext) {
    ZEPH_MD5_CTX ctx;
    ZEPH_MD5_Init(&ctx);
    ZEPH_MD5_Update(&ctx, "abc", 3);
    unsigned char digest[16];
    ZEPH_MD5_Final(digest, &ctx);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&ctx);
    for (size_t i = 0; i < sizeof(ctx); ++i) ASSERT_EQ(bytes[i], 0) << i;
}

TEST(Md5, HexDigestOfATextAndOfBytesWithNul) {
    EXPECT_EQ(zeph::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(zeph::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The length counts, not the first NUL.
    EXPECT_NE(zeph::md5Hex(std::string("a\0b", 3)), zeph::md5Hex("a"));
}
