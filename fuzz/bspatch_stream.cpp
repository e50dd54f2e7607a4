// Arbitrary bytes as an LZ4 diff stream over a small old file, through the streaming patch and
// the whole-buffer patch. The first two bytes choose the new size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/update/BsPatch.h"

namespace {

// base must stay the first member: memRead is handed its address and casts it back to the whole
// struct. The bytes are borrowed from the input.
struct MemSource {
    bspatch_source base;
    const uint8_t* data;
    size_t size;
    size_t pos;
};

// Reads all n bytes or none: with size 10 and pos 8, asking for 4 returns -1 and leaves pos at 8.
// As pos never passes size, the subtraction cannot wrap.
int memRead(bspatch_source* self, void* buffer, size_t n) {
    auto* s = reinterpret_cast<MemSource*>(self);
    if (n > s->size - s->pos) return -1;
    if (n) std::memcpy(buffer, s->data + s->pos, n);
    s->pos += n;
    return 0;
}

// Built once from a fixed formula, so a stored input always meets the same old file.
const std::vector<uint8_t>& oldData() {
    static const std::vector<uint8_t> old = [] {
        std::vector<uint8_t> v(4096);
        for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i * 7 + (i >> 5));
        return v;
    }();
    return old;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Little-endian, times 4: bytes 16 and 1 give 272 * 4 = 1088, and the largest size is 262140.
    const long newSize = long(data[0] | data[1] << 8) * 4;
    data += 2;
    size -= 2;

    FILE* oldFile = std::tmpfile();
    FILE* newFile = std::tmpfile();
    if (!oldFile || !newFile) std::abort();
    std::fwrite(oldData().data(), 1, oldData().size(), oldFile);
    std::rewind(oldFile);
    MemSource src{{nullptr, memRead}, data, size, 0};
    bspatch_diff_stream* ds = bspatch_create_diff_stream_lz4(&src.base);
    bspatch_file_stream* os = bspatch_create_file_stream(oldFile);
    bspatch_file_stream* ns = bspatch_create_file_stream(newFile);
    bspatch_streaming_state* st = bspatch_streaming_create(64, os, long(oldData().size()), ns, newSize, ds);
    int r = 1;
    // A result of 1 means there is more to do; the step limit ends a stream that never finishes.
    for (int steps = 0; r == 1 && steps < 100000; ++steps) r = bspatch_streaming_continue(st);
    if (r == 0 && st->newPos != newSize) std::abort();
    bspatch_streaming_cleanup(st);
    std::free(os);
    std::free(ns);
    std::free(ds);
    std::fclose(oldFile);
    std::fclose(newFile);

    // The first pass moved src forward, so the second needs a fresh source at position 0.
    MemSource src2{{nullptr, memRead}, data, size, 0};
    ds = bspatch_create_diff_stream_lz4(&src2.base);
    std::vector<uint8_t> out(static_cast<size_t>(newSize));
    (void)bspatch(oldData().data(), long(oldData().size()), out.data(), newSize, &ds->base);
    std::free(ds);
    return 0;
}
