#pragma once

#include <lz4.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Binary patches in the bsdiff data layout (control triples, diff bytes, extra bytes) carried
// in a stream of small LZ4 blocks. Plain functions on records the caller owns: streams come
// from malloc and are freed with free() after the patch state is cleaned up.

inline constexpr long kBsPatchMaxCap = 10485760;     // one half of the largest work buffer
inline constexpr unsigned kBsBlockMaxOut = 1024;     // decoded bytes of one LZ4 block
inline constexpr unsigned kBsBlockMaxIn = 1044;      // LZ4 bound of 1,024 input bytes
inline constexpr unsigned kBsRingSize = 66560;       // 65 blocks; the offset wraps at or past it

// Where the patch data comes from: a reader that fills n bytes completely (0) or fails (-1).
// Callers may keep more data after these two members.
struct bspatch_source {
    void* opaque;
    int (*read)(bspatch_source* self, void* buffer, size_t n);
};

struct bspatch_file_stream {
    FILE* file;
    int (*read)(bspatch_file_stream* self, void* buffer, size_t n);
    int (*write)(bspatch_file_stream* self, const void* buffer, size_t n);
    int (*seek)(bspatch_file_stream* self, int64_t offset);
    int64_t (*tell)(bspatch_file_stream* self);
};

// Its head is a source, so the decoded bytes can feed bspatch() as well.
struct bspatch_diff_stream {
    bspatch_source base;
    bspatch_source* source;
    LZ4_streamDecode_t lz4;
    const uint8_t* pending;      // decoded bytes of the current block not yet handed out
    size_t pendingSize;
    size_t ringOffset;
    uint8_t ring[kBsRingSize + kBsBlockMaxOut];
    uint8_t input[kBsBlockMaxIn];
};

struct bspatch_streaming_state {
    uint8_t* work;   // 2 * cap bytes: diff or extra bytes, then old bytes
    long cap;
    bspatch_file_stream* oldStream;
    int64_t oldSize;
    int64_t oldPos;  // 64-bit: a move below 0 is an error, never a wrapped seek
    bspatch_file_stream* newStream;
    int64_t newSize;
    int64_t newPos;
    bspatch_diff_stream* diff;
};

bspatch_file_stream* bspatch_create_file_stream(FILE* file);
bspatch_diff_stream* bspatch_create_diff_stream_lz4(bspatch_source* source);

// The old stream must stand at 0 and the new stream at its start. Null when the work buffer
// cannot be had.
bspatch_streaming_state* bspatch_streaming_create(long bufferSize, bspatch_file_stream* oldStream, long oldSize,
                                                  bspatch_file_stream* newStream, long newSize,
                                                  bspatch_diff_stream* diffStream);
// 1 a step was applied, 0 the new file is complete (nothing done), -1 error.
int bspatch_streaming_continue(bspatch_streaming_state* state);
void bspatch_streaming_cleanup(bspatch_streaming_state* state);

// Whole-buffer variant: 0 or -1. The stream delivers the decoded patch data.
int bspatch(const uint8_t* oldData, long oldSize, uint8_t* newData, long newSize, bspatch_source* stream);

// Reads the 8-byte sign-magnitude numbers of the control triples.
int64_t bspatch_offtin(const uint8_t* buf);
