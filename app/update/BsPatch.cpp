/*
 * Rebuilds a new file from an old one and a diff, either in memory through bspatch or step by step
 * through file streams. Both paths read triples x, y, z: x diff bytes are added to old bytes, y
 * bytes are copied straight from the diff, and z moves the old position. The streaming path is
 * create, then continue until it stops returning 1, then cleanup. Its diff bytes come from
 * diffRead, which unpacks LZ4 blocks on demand, so triples and data may straddle block borders.
 */
#include "app/update/BsPatch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// A short read counts as failure, end of file included, so callers never have to handle a partly
// filled buffer.
int fileRead(bspatch_file_stream* s, void* buffer, size_t n) {
    if (n == 0) return 0;
    return std::fread(buffer, 1, n, s->file) == n ? 0 : -1;
}

int fileWrite(bspatch_file_stream* s, const void* buffer, size_t n) {
    if (n == 0) return 0;
    return std::fwrite(buffer, 1, n, s->file) == n ? 0 : -1;
}

int fileSeek(bspatch_file_stream* s, int64_t offset) {
    return fseeko(s->file, static_cast<off_t>(offset), SEEK_SET) == 0 ? 0 : -1;
}

int64_t fileTell(bspatch_file_stream* s) { return static_cast<int64_t>(ftello(s->file)); }

// Serves exactly n decompressed bytes, first from what is left of the last block, then from new
// blocks. The cast needs base to be the first member of bspatch_diff_stream. On failure the
// caller's buffer may already be partly filled.
int diffRead(bspatch_source* self, void* buffer, size_t n) {
    auto* d = reinterpret_cast<bspatch_diff_stream*>(self);
    auto* out = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        if (d->pendingSize > 0) {
            size_t take = std::min(n, d->pendingSize);
            std::memcpy(out, d->pending, take);
            d->pending += take;
            d->pendingSize -= take;
            out += take;
            n -= take;
            continue;
        }
        // Each block starts with its compressed length, low byte first: 10 01 00 00 in hex gives
        // 0x110, or 272 bytes. The bound check must precede the read into the input buffer.
        uint8_t head[4];
        if (d->source->read(d->source, head, 4) != 0) return -1;
        uint32_t c = uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16 | uint32_t(head[3]) << 24;
        if (c == 0 || c > kBsBlockMaxIn) return -1;
        if (d->source->read(d->source, d->input, c) != 0) return -1;
        // Output goes to the ring and not to the caller, because later LZ4 blocks may refer back
        // to earlier output, which has to stay in place.
        char* dst = reinterpret_cast<char*>(d->ring + d->ringOffset);
        int r = LZ4_decompress_safe_continue(&d->lz4, reinterpret_cast<const char*>(d->input), dst, static_cast<int>(c),
                                             static_cast<int>(kBsBlockMaxOut));
        if (r < 1 || r > static_cast<int>(kBsBlockMaxOut)) return -1;
        d->pending = d->ring + d->ringOffset;
        d->pendingSize = static_cast<size_t>(r);
        d->ringOffset += static_cast<size_t>(r);
        // The wrap comes only after a block is written, so a block is never split. One may start
        // just below kBsRingSize, and the ring needs kBsBlockMaxOut bytes of room from there.
        if (d->ringOffset >= kBsRingSize) d->ringOffset = 0;
    }
    return 0;
}

bool readTriple(bspatch_source* diff, int64_t& x, int64_t& y, int64_t& z) {
    uint8_t buf[24];
    if (diff->read(diff, buf, sizeof buf) != 0) return false;
    x = bspatch_offtin(buf);
    y = bspatch_offtin(buf + 8);
    z = bspatch_offtin(buf + 16);
    return true;
}

// Sums wrap modulo 256: a diff byte of 10 over an old byte of 250 gives 4.
void addBytes(uint8_t* dst, const uint8_t* old, size_t n) {
    size_t i = 0;
    // Sixteen at a time; the halves of the work buffer never overlap.
    for (; i + 16 <= n; i += 16) {
        for (size_t k = 0; k < 16; ++k) dst[i + k] = static_cast<uint8_t>(dst[i + k] + old[i + k]);
    }
    for (; i < n; ++i) dst[i] = static_cast<uint8_t>(dst[i] + old[i]);
}

}  // namespace

// The format is sign and magnitude, not two's complement: seven low bytes and seven bits of the
// eighth hold the size, the top bit the sign. Bytes 05 00 00 00 00 00 00 80 in hex give -5.
int64_t bspatch_offtin(const uint8_t* buf) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | buf[i];
    int64_t m = static_cast<int64_t>(v & 0x7FFFFFFFFFFFFFFFULL);
    return (v >> 63) ? -m : m;
}

bspatch_file_stream* bspatch_create_file_stream(FILE* file) {
    auto* s = static_cast<bspatch_file_stream*>(std::malloc(sizeof(bspatch_file_stream)));
    if (!s) return nullptr;
    s->file = file;
    s->read = fileRead;
    s->write = fileWrite;
    s->seek = fileSeek;
    s->tell = fileTell;
    return s;
}

// The source is borrowed and must outlive the returned stream.
bspatch_diff_stream* bspatch_create_diff_stream_lz4(bspatch_source* source) {
    auto* d = static_cast<bspatch_diff_stream*>(std::malloc(sizeof(bspatch_diff_stream)));
    if (!d) return nullptr;
    d->base.opaque = d;
    d->base.read = diffRead;
    d->source = source;
    LZ4_setStreamDecode(&d->lz4, nullptr, 0);
    d->pending = nullptr;
    d->pendingSize = 0;
    d->ringOffset = 0;
    return d;
}

// No seek happens here: the old stream must already stand at its first byte, and the new one where
// output should begin. The streams stay the caller's.
bspatch_streaming_state* bspatch_streaming_create(long bufferSize, bspatch_file_stream* oldStream, long oldSize,
                                                  bspatch_file_stream* newStream, long newSize,
                                                  bspatch_diff_stream* diffStream) {
    if (oldSize < 0 || newSize < 0) return nullptr;
    auto* st = static_cast<bspatch_streaming_state*>(std::malloc(sizeof(bspatch_streaming_state)));
    if (!st) return nullptr;
    st->cap = std::min(std::max(bufferSize, 8L), kBsPatchMaxCap);
    // One allocation holds two halves of cap bytes, the first for diff bytes and the second for
    // old bytes.
    st->work = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(st->cap) * 2));
    if (!st->work) {
        std::free(st);
        return nullptr;
    }
    st->oldStream = oldStream;
    st->oldSize = oldSize;
    st->oldPos = 0;
    st->newStream = newStream;
    st->newSize = newSize;
    st->newPos = 0;
    st->diff = diffStream;
    return st;
}

// Applies one triple. Returns 1 after a step, even the one that fills the new file, 0 when called
// with nothing left to write, and -1 on failure, by which time part of the step may be written.
int bspatch_streaming_continue(bspatch_streaming_state* st) {
    if (st->newPos >= st->newSize) return 0;
    bspatch_source* diff = &st->diff->base;
    int64_t x, y, z;
    if (!readTriple(diff, x, y, z)) return -1;
    // With both lengths known to be nonnegative, the size test below can subtract instead of
    // forming x + y, which could overflow.
    if (x < 0 || y < 0) return -1;
    // A step that cannot fit the new file fails before the buffer grows for it.
    if (x > st->newSize - st->newPos || y > st->newSize - st->newPos - x) return -1;
    int64_t want = std::max(x, y);
    if (want > st->cap && st->cap < kBsPatchMaxCap) {
        long cap = static_cast<long>(std::min<int64_t>(want, kBsPatchMaxCap));
        auto* grown = static_cast<uint8_t*>(std::realloc(st->work, static_cast<size_t>(cap) * 2));
        // A failed realloc leaves the old block valid and still owned by the state, so cleanup can
        // free it.
        if (!grown) return -1;
        st->work = grown;
        st->cap = cap;
    }
    // Taken after the growth, since realloc may move the block and a new cap shifts the second
    // half.
    uint8_t* diffHalf = st->work;
    uint8_t* oldHalf = st->work + st->cap;

    if (x > st->newSize - st->newPos) return -1;
    while (x > 0) {
        size_t chunk = static_cast<size_t>(std::min<int64_t>(x, kBsPatchMaxCap));
        if (diff->read(diff, diffHalf, chunk) != 0) return -1;
        int64_t left = st->oldSize - st->oldPos;
        // Near the end of the old file only part of a chunk has old bytes: with a chunk of 100 and
        // 30 left, 30 are added and the other 70 are written as they came.
        size_t oldBytes = left >= static_cast<int64_t>(chunk) ? chunk : static_cast<size_t>(std::max<int64_t>(left, 0));
        if (oldBytes == 0) return -1;  // diff bytes with no old byte left under them
        if (st->oldStream->read(st->oldStream, oldHalf, oldBytes) != 0) return -1;
        st->oldPos += static_cast<int64_t>(oldBytes);
        addBytes(diffHalf, oldHalf, oldBytes);
        if (st->newStream->write(st->newStream, diffHalf, chunk) != 0) return -1;
        st->newPos += static_cast<int64_t>(chunk);
        x -= static_cast<int64_t>(chunk);
    }

    if (y > st->newSize - st->newPos) return -1;
    while (y > 0) {
        size_t chunk = static_cast<size_t>(std::min<int64_t>(y, kBsPatchMaxCap));
        if (diff->read(diff, diffHalf, chunk) != 0) return -1;
        if (st->newStream->write(st->newStream, diffHalf, chunk) != 0) return -1;
        st->newPos += static_cast<int64_t>(chunk);
        y -= static_cast<int64_t>(chunk);
    }

    if (z > 0 && st->oldPos > INT64_MAX - z) return -1;
    int64_t target = st->oldPos + z;
    if (target < 0) return -1;
    if (target != st->oldPos) {
        // Seeks are absolute, so a later z can bring the position back from beyond the end.
        if (target <= st->oldSize) {
            if (st->oldStream->seek(st->oldStream, target) != 0) return -1;
        }
        // Past the end nothing is read again: any later diff byte fails on "no old byte left".
    }
    st->oldPos = target;
    return 1;
}

void bspatch_streaming_cleanup(bspatch_streaming_state* st) {
    if (!st) return;
    std::free(st->work);
    std::free(st);
}

// newData must hold newSize bytes. Diff bytes are read straight into it and old bytes are added in
// place.
int bspatch(const uint8_t* oldData, long oldSize, uint8_t* newData, long newSize, bspatch_source* stream) {
    if (oldSize < 0 || newSize < 0) return -1;
    int64_t newPos = 0;
    int64_t oldPos = 0;
    while (newPos < newSize) {
        int64_t x, y, z;
        if (!readTriple(stream, x, y, z)) return -1;
        if (x < 0 || y < 0) return -1;
        if (x > newSize - newPos) return -1;
        if (stream->read(stream, newData + newPos, static_cast<size_t>(x)) != 0) return -1;
        for (int64_t i = 0; i < x; ++i) {
            int64_t o = oldPos + i;
            // Unlike the streaming path, a diff byte with no old byte under it is kept unchanged,
            // even if that holds for the whole run.
            if (o >= 0 && o < oldSize) newData[newPos + i] = static_cast<uint8_t>(newData[newPos + i] + oldData[o]);
        }
        newPos += x;
        oldPos += x;
        if (y > newSize - newPos) return -1;
        if (stream->read(stream, newData + newPos, static_cast<size_t>(y)) != 0) return -1;
        newPos += y;
        // z counts from the position after the x run: from 10, with x 4 and z -20, it would land
        // on -6, so the patch fails.
        if (z < 0 && oldPos + z < 0) return -1;
        if (z > 0 && oldPos > INT64_MAX - z) return -1;
        oldPos += z;
    }
    return 0;
}
