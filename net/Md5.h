#pragma once

#include <cstdint>

// MD5 digest (RFC 1321) over a caller-owned context; unmangled names.
extern "C" {

typedef struct {
    uint32_t lo;  // bytes hashed, modulo 2^29
    uint32_t hi;  // bytes hashed, divided by 2^29
    uint32_t a, b, c, d;
    unsigned char buffer[64];
    uint32_t block[16];
} ZEPH_MD5_CTX;

void ZEPH_MD5_Init(ZEPH_MD5_CTX* ctx);
void ZEPH_MD5_Update(ZEPH_MD5_CTX* ctx, const void* data, unsigned long size);
// Writes the 16-byte digest and wipes the context; initialise it again before reuse.
void ZEPH_MD5_Final(unsigned char* result, ZEPH_MD5_CTX* ctx);
}

#ifdef __cplusplus
#include <cstdio>
#include <string>
#include <string_view>

namespace zeph {

// The digest of the bytes as 32 lowercase hexadecimal digits.
inline std::string md5Hex(std::string_view bytes) {
    ZEPH_MD5_CTX ctx;
    ZEPH_MD5_Init(&ctx);
    ZEPH_MD5_Update(&ctx, bytes.data(), static_cast<unsigned long>(bytes.size()));
    unsigned char digest[16];
    ZEPH_MD5_Final(digest, &ctx);
    char hex[33];
    for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    return std::string(hex, 32);
}

}  // namespace zeph
#endif
