#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Digests and signatures that decide whether downloaded update data is trusted.
namespace update::verify {

using Digest = std::array<uint8_t, 32>;
using PublicKey = std::array<uint8_t, 32>;

std::optional<Digest> sha256File(const std::string& path);
Digest sha256(const uint8_t* data, size_t size);
// 64 hex digits (either case) to a digest; nullopt for anything else.
std::optional<Digest> fromHex(const std::string& hex);
// A detached Ed25519 signature (64 raw bytes) over the message.
bool ed25519Verify(const PublicKey& key, const uint8_t* message, size_t size, const uint8_t* signature,
                   size_t signatureSize);
// The key the patch index is signed with, fixed when the library is built; nullopt when the
// build has none, and then no index is trusted.
std::optional<PublicKey> buildIndexKey();

}  // namespace update::verify
