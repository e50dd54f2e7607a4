/*
 * Builds small patches by hand, runs them through the streaming patcher that works between files
 * and the whole-buffer bspatch(), and compares result codes and output bytes. A patch is a row of
 * steps x, y, z: x diff bytes are added to old data, y extra bytes are copied as they are, and z
 * moves the old position. Patch bytes mostly pass through LZ4 blocks served by MemSource, whose
 * data must outlive the diff stream that reads it. The later tests take the parts alone: buffer
 * growth, the block reader with its ring, and the number format.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "app/update/BsPatch.h"
#include "tests/app/UpdateWriters.h"

namespace bspatchtest {

using namespace updatefx;

namespace {

// Patch data (or LZ4 blocks) served from memory, all-or-nothing like the real sources.
struct MemSource {
    // Has to stay the first member: memRead gets a pointer to base and casts it back to the whole
    // MemSource.
    bspatch_source base;
    const Bytes* data;
    size_t pos;
};

// A request for more than is left returns -1 and moves nothing, so pos stays within the size and
// the subtraction cannot wrap. With 10 bytes and pos 8, asking for 3 fails and asking for 2
// reaches the end.
int memRead(bspatch_source* self, void* buffer, size_t n) {
    auto* s = reinterpret_cast<MemSource*>(self);
    if (n > s->data->size() - s->pos) return -1;
    // An empty vector may give a null data(), which memcpy must not receive even for zero bytes.
    if (n) std::memcpy(buffer, s->data->data() + s->pos, n);
    s->pos += n;
    return 0;
}

// Keeps the address of data, not a copy, so the caller holds the bytes in a named variable until
// reading is over.
MemSource memSource(const Bytes& data) { return MemSource{{nullptr, memRead}, &data, 0}; }

Bytes fileBytes(FILE* f) {
    Bytes out;
    std::fflush(f);
    std::rewind(f);
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    return out;
}

// Owns what one streaming run needs. The diff stream is handed the address of source, and source
// points at blocks, both inside this object, so an instance must not be copied or moved.
struct Streaming {
    FILE* oldFile = std::tmpfile();
    FILE* newFile = std::tmpfile();
    Bytes blocks;
    MemSource source{};
    bspatch_diff_stream* diff = nullptr;
    bspatch_file_stream* oldStream = nullptr;
    bspatch_file_stream* newStream = nullptr;
    bspatch_streaming_state* state = nullptr;
    int writes = 0;

    Streaming(const Bytes& oldData, const Bytes& patchData, long newSize, long bufferSize = 1 << 16) {
        if (!oldData.empty()) std::fwrite(oldData.data(), 1, oldData.size(), oldFile);
        std::rewind(oldFile);
        // The order counts: source takes the address of blocks, the diff stream that of
        // source.base, and the state gets the three streams made before it.
        blocks = lz4Blocks(patchData);
        source = memSource(blocks);
        diff = bspatch_create_diff_stream_lz4(&source.base);
        oldStream = bspatch_create_file_stream(oldFile);
        newStream = bspatch_create_file_stream(newFile);
        state = bspatch_streaming_create(bufferSize, oldStream, long(oldData.size()), newStream, newSize, diff);
    }
    ~Streaming() {
        // The state goes first because it was created over the streams; the files close after the
        // streams that wrap them.
        bspatch_streaming_cleanup(state);
        std::free(diff);
        std::free(oldStream);
        std::free(newStream);
        std::fclose(oldFile);
        std::fclose(newFile);
    }
    // Calls continue until it returns something other than 1, and keeps that closing result in the
    // list too. The limit ends the loop if the patcher goes on returning 1.
    std::vector<int> runAll(int limit = 100) {
        std::vector<int> results;
        for (int i = 0; i < limit; ++i) {
            int r = bspatch_streaming_continue(state);
            results.push_back(r);
            if (r != 1) break;
        }
        return results;
    }
    Bytes output() { return fileBytes(newFile); }
};

Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (auto& p : parts) append(out, p);
    return out;
}

Bytes filled(size_t n, uint8_t v) { return Bytes(n, v); }

struct StepCase {
    const char* name;
    Bytes oldData;
    Bytes patch;
    long newSize;
    // The end is reported by a further call, so two good steps give {1, 1, 0}, while a failing
    // second step gives {1, -1}.
    std::vector<int> streamed;  // results of successive continue calls
    int whole;                  // bspatch() result
    Bytes expect;               // checked when not empty
};

const Bytes kOld = pattern(1000, 4, false);

Bytes plusOne(const Bytes& b) {
    Bytes out = b;
    // Wraps modulo 256, so 255 becomes 0, matching what a diff byte of 1 does to an old byte.
    for (auto& c : out) c = uint8_t(c + 1);
    return out;
}

Bytes sub(const Bytes& b, size_t from, size_t n) { return Bytes(b.begin() + long(from), b.begin() + long(from + n)); }

std::vector<StepCase> stepCases() {
    Bytes newData = plusOne(kOld);
    append(newData, bytesOf("tail"));
    std::vector<StepCase> cases;
    // The 1,004 new bytes in pieces of up to 300 take four steps, the last covering 104, and the
    // fifth call finds the size reached.
    cases.push_back({"exact reach then 0", kOld, naiveDiff(kOld, newData, 300), long(newData.size()), {1, 1, 1, 1, 0}, 0,
                     newData});
    {
        Bytes p;
        // Runs from old position 900, so 100 of the 150 diff bytes meet old data and come out plus
        // one. The other 50 have nothing to be added to and come out as the plain value 1.
        appendStep(p, 150, 0, 0, filled(150, 1));
        Bytes expect = concat({plusOne(sub(kOld, 900, 100)), filled(50, 1)});
        Bytes p2;
        appendStep(p2, 900, 0, 0, filled(900, 0));
        append(p2, p);
        cases.push_back({"x longer than the old data left", kOld, p2, 1050, {1, 1, 0}, 0,
                         concat({sub(kOld, 0, 900), expect})});
    }
    {
        Bytes p;
        appendStep(p, 1000, 0, 0, filled(1000, 0));
        // After 1,000 bytes the old position is 1,000, the end. The two variants differ here: the
        // streaming one refuses the step, the whole-buffer one returns 0.
        appendStep(p, 10, 0, 0, filled(10, 0));
        cases.push_back({"old position at the end with diff bytes", kOld, p, 1010, {1, -1}, 0, {}});
    }
    {
        Bytes p;
        // Four bytes read and a move of -4 bring the old position back to 0, so the second step
        // repeats the same four bytes before its extra "xy".
        appendStep(p, 4, 0, -4, filled(4, 0));
        appendStep(p, 4, 2, 0, filled(4, 0), bytesOf("xy"));
        cases.push_back({"negative z moves back", kOld, p, 10, {1, 1, 0}, 0,
                         concat({sub(kOld, 0, 4), sub(kOld, 0, 4), bytesOf("xy")})});
    }
    {
        Bytes p;
        appendStep(p, 10, 0, 500, filled(10, 0));
        // The position goes 10, 510, 515 and then -485, and the step making that move is the one
        // that fails. The step added behind it keeps the new size of 17 unreached, so the run
        // cannot end early with success.
        appendStep(p, 5, 0, -1000, filled(5, 0));
        cases.push_back({"z below 0", kOld, concat({p, naiveDiff({}, bytesOf("zz"))}), 17, {1, -1}, -1, {}});
    }
    {
        // Held in 64 bits: a 32-bit position would wrap on the way out and not come back.
        Bytes p;
        appendStep(p, 10, 0, 5000000000LL, filled(10, 0));
        // Starts at old position 5,000,000,010, far outside the 1,000 old bytes. That must not
        // fail by itself, since x is 0 and nothing is read there.
        appendStep(p, 0, 0, -5000000000LL);
        appendStep(p, 5, 0, 0, filled(5, 0));
        cases.push_back({"a move past 4 GiB and back", kOld, p, 15, {1, 1, 1, 0}, 0,
                         concat({sub(kOld, 0, 10), sub(kOld, 10, 5)})});
    }
    {
        Bytes p;
        appendStep(p, -1, 0, 0);
        cases.push_back({"negative x", kOld, p, 10, {-1}, -1, {}});
        Bytes q;
        appendStep(q, 0, -3, 0);
        cases.push_back({"negative y", kOld, q, 10, {-1}, -1, {}});
    }
    {
        Bytes p;
        appendStep(p, 0, 11, 0, {}, filled(11, 7));
        cases.push_back({"extra past the new size", kOld, p, 10, {-1}, -1, {}});
        Bytes q;
        appendStep(q, 11, 0, 0, filled(11, 0));
        cases.push_back({"diff past the new size", kOld, q, 10, {-1}, -1, {}});
    }
    {
        Bytes p;
        appendStep(p, 0, 5, 0, {}, filled(5, 3));
        // Leaves 3 of the 5 extra bytes the step announces, and the all-or-nothing read turns that
        // into -1.
        p.resize(p.size() - 2);
        cases.push_back({"truncated patch data", kOld, p, 5, {-1}, -1, {}});
    }
    cases.push_back({"empty new file", kOld, {}, 0, {0}, 0, {}});
    return cases;
}

TEST(BsPatchSteps, StepSequences) {
    for (const auto& c : stepCases()) {
        SCOPED_TRACE(c.name);
        Streaming s(c.oldData, c.patch, c.newSize);
        ASSERT_NE(s.state, nullptr);
        EXPECT_EQ(s.runAll(), c.streamed);
        if (!c.expect.empty()) {
            EXPECT_EQ(s.output(), c.expect);
        }

        // The whole-buffer variant on the same decoded stream.
        Bytes blocks = lz4Blocks(c.patch);
        MemSource src = memSource(blocks);
        bspatch_diff_stream* ds = bspatch_create_diff_stream_lz4(&src.base);
        // One byte more than the new size, so the buffer is not empty even when the new file is.
        Bytes out(size_t(c.newSize) + 1, 0xEE);
        EXPECT_EQ(bspatch(c.oldData.data(), long(c.oldData.size()), out.data(), c.newSize, &ds->base), c.whole);
        out.resize(size_t(c.newSize));
        if (!c.expect.empty()) {
            EXPECT_EQ(out, c.expect);
        }
        std::free(ds);
    }
}

TEST(BsPatchSteps, BothVariantsAgreeOnARealPatch) {
    Bytes oldData = pattern(200000, 11);
    Bytes newData = oldData;
    for (size_t i = 0; i < newData.size(); i += 997) newData[i] ^= 0x55;
    newData.resize(150000);
    append(newData, pattern(30000, 12, false));
    Bytes patch = naiveDiff(oldData, newData, 4096);
    // A buffer of 1,000 is smaller than the 4,096-byte pieces, so it has to grow during the run.
    // The higher limit leaves room for the more than 40 steps that 180,000 bytes need.
    Streaming s(oldData, patch, long(newData.size()), 1000);
    std::vector<int> results = s.runAll(1000);
    ASSERT_EQ(results.back(), 0);
    EXPECT_EQ(s.output(), newData);

    MemSource src = memSource(patch);  // plain patch data, no blocks
    Bytes whole(newData.size());
    EXPECT_EQ(bspatch(oldData.data(), long(oldData.size()), whole.data(), long(whole.size()), &src.base), 0);
    EXPECT_EQ(whole, newData);
}

TEST(BsPatchBuffer, SizeIsClampedAndGrowsToTheLargestStep) {
    const Bytes none;
    {
        Streaming s(kOld, none, 0, 4);
        // A request of 4 is raised to 8, and the 11 MiB one below is lowered to the maximum.
        EXPECT_EQ(s.state->cap, 8);
    }
    {
        Streaming s(kOld, none, 0, 11L << 20);
        EXPECT_EQ(s.state->cap, kBsPatchMaxCap);
    }
    Bytes p;
    appendStep(p, 0, 500, 0, {}, pattern(500, 2));
    // Starts at the minimum of 8 and grows to exactly the 500 bytes of the step, not to a rounded
    // size.
    Streaming s(kOld, p, 500, 4);
    EXPECT_EQ(s.runAll(), (std::vector<int>{1, 0}));
    EXPECT_EQ(s.state->cap, 500);
    EXPECT_EQ(s.output(), pattern(500, 2));
}

int countingWrite(bspatch_file_stream* self, const void* buffer, size_t n);
// The write callback has no room for a counter of its own, so it counts through this pointer,
// which must be set before the first write.
int* gWrites = nullptr;
int countingWrite(bspatch_file_stream* self, const void* buffer, size_t n) {
    ++*gWrites;
    return std::fwrite(buffer, 1, n, self->file) == n ? 0 : -1;
}

TEST(BsPatchBuffer, TwentyMiBOfExtraBytesGoInTwoChunks) {
    const size_t n = 20u << 20;
    Bytes extra = pattern(n, 5);
    Bytes p;
    // Two writes for 20 MiB mean at least 10 MiB in one of them, so the buffer has grown from 1
    // MiB to its maximum. Both belong to one step, hence a single 1 before the 0.
    appendStep(p, 0, int64_t(n), 0, {}, extra);
    Streaming s(kOld, p, long(n), 1 << 20);
    int writes = 0;
    gWrites = &writes;
    s.newStream->write = countingWrite;
    EXPECT_EQ(s.runAll(), (std::vector<int>{1, 0}));
    EXPECT_EQ(writes, 2);
    EXPECT_EQ(s.state->cap, kBsPatchMaxCap);
    EXPECT_TRUE(s.output() == extra);
}

// ---- the LZ4 block stream ----------------------------------------------------------------

Bytes block(uint32_t announced, size_t bodySize) {
    Bytes b;
    append32(b, announced);
    append(b, Bytes(bodySize, 0));
    return b;
}

TEST(BsDiffStream, BadBlocksFailTheRead) {
    struct Case {
        const char* name;
        Bytes stream;
    };
    Bytes good = lz4Blocks(pattern(100, 1));
    Bytes cut = good;
    cut.resize(cut.size() - 1);
    Bytes junk = good;
    std::memset(junk.data() + 4, 0xFF, junk.size() - 4);
    // LZ4's bound for 1,024 bytes is 1,024 + 1,024 / 255 + 16 = 1,044, so 1,045 is the first
    // length that no full block needs.
    const std::vector<Case> cases = {
        {"1,045 compressed bytes", block(1045, 1045)},
        {"empty block", block(0, 0)},
        {"short head", Bytes{1, 0}},
        {"body cut", cut},
        {"not lz4", junk},
        {"nothing", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemSource src = memSource(c.stream);
        bspatch_diff_stream* ds = bspatch_create_diff_stream_lz4(&src.base);
        uint8_t buf[100];
        EXPECT_EQ(ds->base.read(&ds->base, buf, sizeof buf), -1);
        std::free(ds);
    }
    // A block that decodes to more than 1,024 bytes is refused.
    Bytes raw(1100, 'q');
    // A run of one letter compresses to far less than 1,044 bytes, so the compressed length passes
    // and the decoded size is what gets refused.
    Bytes big(size_t(LZ4_compressBound(1100)) + 4);
    int n = LZ4_compress_default(reinterpret_cast<const char*>(raw.data()), reinterpret_cast<char*>(big.data() + 4), 1100,
                                 int(big.size() - 4));
    big.resize(size_t(n) + 4);
    put32(big, 0, uint32_t(n));
    MemSource src = memSource(big);
    bspatch_diff_stream* ds = bspatch_create_diff_stream_lz4(&src.base);
    uint8_t buf[1100];
    EXPECT_EQ(ds->base.read(&ds->base, buf, sizeof buf), -1);
    std::free(ds);
}

TEST(BsDiffStream, SeventyBlocksWrapTheRing) {
    // Repeats with a period that makes later blocks refer back across the wrap.
    Bytes data(70 * 1024);
    Bytes unit = pattern(3000, 6, false);
    for (size_t i = 0; i < data.size(); ++i) data[i] = unit[i % unit.size()];
    Bytes stream = lz4Blocks(data);
    MemSource src = memSource(stream);
    bspatch_diff_stream* ds = bspatch_create_diff_stream_lz4(&src.base);
    Bytes got(data.size());
    // Offsets climb by 1,024 to 65,536 after block 63. Block 64 still fits behind that and ends at
    // 66,560, which puts the offset back to 0, and the five blocks left bring it to 5,120.
    for (int b = 0; b < 70; ++b) {
        ASSERT_EQ(ds->base.read(&ds->base, got.data() + b * 1024, 1024), 0) << b;
        if (b == 63) {
            EXPECT_EQ(ds->ringOffset, 64u * 1024);
        }
        if (b == 64) {
            EXPECT_EQ(ds->ringOffset, 0u);
        }  // the block ending at 66,560
    }
    EXPECT_EQ(ds->ringOffset, 5u * 1024);
    EXPECT_EQ(got, data);
    // The whole stream is consumed, so the one-byte read that follows has no block to draw on and
    // must fail.
    EXPECT_EQ(src.pos, stream.size());
    uint8_t one;
    EXPECT_EQ(ds->base.read(&ds->base, &one, 1), -1);
    std::free(ds);

    // Odd block sizes pass the wrap point without landing on it.
    Bytes odd = lz4Blocks(data, 1000);
    MemSource src2 = memSource(odd);
    ds = bspatch_create_diff_stream_lz4(&src2.base);
    Bytes got2(data.size());
    ASSERT_EQ(ds->base.read(&ds->base, got2.data(), got2.size()), 0);
    EXPECT_EQ(got2, data);
    std::free(ds);
}

TEST(BsOfftin, SignMagnitude) {
    Bytes b;
    appendOff(b, 5);
    appendOff(b, -5);
    appendOff(b, 0);
    appendOff(b, INT64_MAX);
    EXPECT_EQ(bspatch_offtin(b.data()), 5);
    EXPECT_EQ(bspatch_offtin(b.data() + 8), -5);
    EXPECT_EQ(bspatch_offtin(b.data() + 16), 0);
    EXPECT_EQ(bspatch_offtin(b.data() + 24), INT64_MAX);
    // The top byte of the stored -5: the magnitude leaves it 0 and the sign sets its high bit.
    // Two's complement would give 0xFF.
    EXPECT_EQ(b[15], 0x80);
}

}  // namespace

}  // namespace bspatchtest
