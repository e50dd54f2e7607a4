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

#include <string>

// 32 lower-case hex digits of the MD5 of the bytes.
std::string ZEPH_MD5_Hex(const std::string& bytes);
