/*
 * Computes SHA-256 digests of memory and files, parses 64-digit hex into 32 bytes, and checks
 * Ed25519 signatures through OpenSSL. The functions share no state and can be called in any order.
 * Failures come back as nullopt or false, and the smart pointers release files and OpenSSL
 * contexts on each return path.
 */
#include "app/update/UpdateVerify.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

#ifndef TRESK_UPDATE_INDEX_KEY
#define TRESK_UPDATE_INDEX_KEY ""
#endif

namespace update::verify {

Digest sha256(const uint8_t* data, size_t size) {
    Digest d{};
    unsigned int n = 0;
    EVP_Digest(data, size, d.data(), &n, EVP_sha256(), nullptr);
    return d;
}

std::optional<Digest> sha256File(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) EVP_DigestUpdate(ctx.get(), buf, n);
    // fread returns 0 both at the end and on an error. Without this test a file that broke off
    // halfway would yield the digest of its first part.
    if (std::ferror(f.get())) return std::nullopt;
    Digest d{};
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx.get(), d.data(), &len) != 1 || len != d.size()) return std::nullopt;
    return d;
}

std::optional<Digest> fromHex(const std::string& hex) {
    if (hex.size() != 64) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    Digest d{};
    for (size_t i = 0; i < 32; ++i) {
        int hi = nibble(hex[2 * i]), lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // The first digit is the high half: "4f" gives 4 << 4 | 15 = 79.
        d[i] = uint8_t(hi << 4 | lo);
    }
    return d;
}

bool ed25519Verify(const PublicKey& key, const uint8_t* message, size_t size, const uint8_t* signature,
                   size_t signatureSize) {
    if (signatureSize != 64 || !signature) return false;
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()), &EVP_PKEY_free);
    if (!pkey) return false;
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 hashes internally, so the digest argument stays null and the message must go through
    // the one-shot EVP_DigestVerify, not piecewise updates.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
    // An empty message may come with a null pointer; this byte gives OpenSSL a real address to go
    // with size 0.
    static const uint8_t kEmpty = 0;
    return EVP_DigestVerify(ctx.get(), signature, signatureSize, size ? message : &kEmpty, size) == 1;
}

std::optional<PublicKey> buildIndexKey() {
    // The build setting holds the key as 64 hex digits.
    return fromHex(TRESK_UPDATE_INDEX_KEY);
}

}  // namespace update::verify
