#pragma once

#include <cstdint>

// CRC-16/ARC (reflected polynomial 0xA001, no final xor), started from the caller's value.
// Each use below has its own start value; the tool that builds patch packages uses the same.
unsigned short crc16(unsigned short crc, const unsigned char* data, unsigned long length);

namespace update {

// Start values, one per checksummed thing. They are part of the package format.
inline constexpr unsigned short kCrcPackage = 0x5A17;       // whole package, from offset 4
inline constexpr unsigned short kCrcArchivePayload = 0x3C9D; // packed archive-diff payload, from offset 2
inline constexpr unsigned short kCrcLibraryPayload = 0xB462; // packed native-library payload, from offset 2
inline constexpr unsigned short kCrcArchiveDiff = 0x71E8;    // diff head bytes 2..23, then the diff stream
inline constexpr unsigned short kCrcDelta = 0x0D53;          // installation-package delta, from offset 2
inline constexpr unsigned short kCrcPackageDiff = 0xE6A4;    // package diff head and stream

}  // namespace update
