/*
 * Builds update files in memory as byte vectors, so a caller can produce valid input or bend one
 * field of it. Integers are written little-endian at fixed offsets, and each layer is a function
 * that returns Bytes. The layers can nest: patch data is cut into LZ4 blocks, put behind an
 * archive-diff head, wrapped as a packed payload and joined with others into a package. Checksums
 * sit at the front of what they cover, so they are computed last, and a later edit needs a new
 * one. Archives are built separately around a serialised perfect hash, whose slot numbers place
 * the entries in the table.
 */
#pragma once

// Writers of the archive, LZ4 block stream, diff and patch package formats, for the tests,
// the fuzz targets and the benchmarks. Header-only; they use the same libraries as the reader.

#include <cmph.h>
#include <lz4.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/update/BsPatch.h"
#include "app/update/Crc16.h"

namespace updatefx {

using Bytes = std::vector<uint8_t>;

// Low byte first: 0x1003 is stored as 03 10. The bytes must already exist, since this overwrites
// and does not grow the vector.
inline void put16(Bytes& b, size_t at, uint16_t v) {
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
inline void put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}
inline void append32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Not insert(): GCC 12 at -O3 reports its move of a vector of known size as out of bounds.
inline void append(Bytes& b, const Bytes& more) {
    // The old size is taken before the resize, as it is where the copy starts. `more` must be a
    // different vector from `b`, because the resize would change the range being copied.
    const size_t at = b.size();
    b.resize(at + more.size());
    std::copy(more.begin(), more.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}
inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Deterministic filler: repetitive enough to compress, varied enough to be real data.
inline Bytes pattern(size_t n, uint32_t seed = 1, bool compressible = true) {
    Bytes out(n);
    // Unsigned arithmetic wraps, so the same seed gives the same bytes on every platform.
    uint32_t s = seed * 2654435761u + 7;
    for (size_t i = 0; i < n; ++i) {
        s = s * 1103515245u + 12345u;
        // Three bits of the state pick one of eight letters, and every 64th byte, starting with
        // the first, is moved up by one, so 'i' can occur only there. Without `compressible` the
        // byte is eight raw bits of the state.
        out[i] = compressible ? uint8_t("abcdefgh"[(s >> 16) & 7] + (i % 64 == 0 ? 1 : 0)) : uint8_t(s >> 16);
    }
    return out;
}

// Folds ASCII only: "Data\UI.txt" becomes "data/ui.txt", and other bytes pass through. Keys are
// hashed in this form, so a lookup must use it too.
inline std::string normalise(std::string s) {
    for (auto& c : s) {
        if (c == '\\') c = '/';
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return s;
}

// ---- archives ----------------------------------------------------------------------------

struct ArchiveEntry {
    std::string name;
    Bytes content;
    // A request only: buildArchive keeps the content raw when zlib does not make it smaller, as
    // with empty content.
    bool compress = false;
};

struct ArchiveSpec {
    std::vector<ArchiveEntry> entries;
    uint16_t codeVersion = 0x1003;
    uint16_t resVersion = 20;
    bool lz4Table = false;
    CMPH_ALGO algo = CMPH_BDZ_PH;
};

struct BuiltArchive {
    Bytes bytes;
    size_t indexEnd = 0;    // end of the serialised hash function
    size_t tableStart = 0;  // first byte of the stored table
    size_t dataStart = 0;   // first byte of the data area
    // Offset of the entry array inside the unpacked table, not inside the file.
    uint32_t entryArray = 0;
    // Highest slot in use, so the array holds lastIndex + 1 entries, which can be more than the
    // number of files.
    uint32_t lastIndex = 0;
    Bytes table;            // unpacked
};

// The value of the archive's hash function for a key (already normalised).
inline uint32_t archiveHash(const Bytes& archive, const std::string& key) {
    // The serialised hash starts at 289, after 9 magic bytes and a 280-byte header, so the archive
    // must be longer than that. The stream is only read, which makes the const_cast harmless.
    FILE* f = fmemopen(const_cast<uint8_t*>(archive.data() + 289), archive.size() - 289, "rb");
    cmph_t* h = cmph_load(f);
    std::fclose(f);
    if (!h) throw std::runtime_error("no hash");
    // A perfect hash gives a value for unknown keys too, so a result does not prove that the name
    // is in the archive.
    uint32_t v = cmph_search(h, key.data(), cmph_uint32(key.size()));
    cmph_destroy(h);
    return v;
}

inline BuiltArchive buildArchive(const ArchiveSpec& spec) {
    std::vector<std::string> names;
    for (auto& e : spec.entries) names.push_back(normalise(e.name));
    std::vector<char*> keys;
    // These pointers reach into the strings of `names`, which must stay unchanged while the hash
    // is being built. Names must also differ after normalising: "A\B" and "a/b" become the same
    // key.
    for (auto& n : names) keys.push_back(n.data());
    cmph_io_adapter_t* source = cmph_io_vector_adapter(keys.data(), cmph_uint32(keys.size()));
    cmph_config_t* config = cmph_config_new(source);
    cmph_config_set_algo(config, spec.algo);
    std::srand(1);  // the hash library seeds from rand(): the same spec gives the same bytes
    cmph_t* hash = cmph_new(config);
    cmph_config_destroy(config);
    cmph_io_vector_adapter_destroy(source);
    if (!hash) throw std::runtime_error("cmph_new failed");
    char* dumpBuf = nullptr;
    size_t dumpSize = 0;
    FILE* mem = open_memstream(&dumpBuf, &dumpSize);
    cmph_dump(hash, mem);
    // The buffer pointer and size are only settled once the stream is closed, so the copy has to
    // come after this. The buffer then belongs to the caller and is released with free().
    std::fclose(mem);
    Bytes index(dumpBuf, dumpBuf + dumpSize);
    std::free(dumpBuf);

    std::vector<uint32_t> slot(names.size());
    uint32_t last = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        slot[i] = cmph_search(hash, names[i].data(), cmph_uint32(names[i].size()));
        // The function need not be minimal, so slots may have gaps and the highest one sets the
        // array size. Three names in slots 0, 2 and 4 give five entries, or 120 bytes.
        last = std::max(last, slot[i]);
    }
    cmph_destroy(hash);

    BuiltArchive out;
    out.lastIndex = last;
    Bytes& table = out.table;
    std::vector<uint32_t> nameOffset(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // Names are stored normalised and end in a zero byte that the entry's length leaves out.
        // "a.txt" and "b" start at 0 and 6 and end at 8, so the entry array needs no padding and
        // starts there.
        nameOffset[i] = uint32_t(table.size());
        table.insert(table.end(), names[i].begin(), names[i].end());
        table.push_back(0);
    }
    while (table.size() % 4) table.push_back(0);
    out.entryArray = uint32_t(table.size());
    table.resize(table.size() + (size_t(last) + 1) * 24, 0);
    // Marks each slot as empty through its name offset. The loop below overwrites the mark in used
    // slots, so gaps keep it.
    for (uint32_t i = 0; i <= last; ++i) put32(table, out.entryArray + i * 24, 0xFFFFFFFFu);

    Bytes data;
    for (size_t i = 0; i < names.size(); ++i) {
        const Bytes& c = spec.entries[i].content;
        Bytes stored = c;
        if (spec.entries[i].compress) {
            uLongf n = compressBound(c.size());
            Bytes z(n);
            compress2(z.data(), &n, c.data(), c.size(), 9);
            z.resize(n);
            // Packed content is kept only when strictly smaller, so equal sizes in the entry mean
            // raw bytes and a smaller stored size means zlib data.
            if (z.size() < c.size()) stored = z;
        }
        // The entry goes to the slot the hash gave, while the content is laid down in the order of
        // the spec.
        size_t at = out.entryArray + size_t(slot[i]) * 24;
        put32(table, at, nameOffset[i]);
        put32(table, at + 4, uint32_t(names[i].size()));
        put32(table, at + 8, uint32_t(c.size()));
        put32(table, at + 12, uint32_t(stored.size()));
        put32(table, at + 16, 0);
        // Relative to the start of the data area, and taken before the append: contents of 10 and
        // 5 stored bytes get offsets 0 and 10.
        put32(table, at + 20, uint32_t(data.size()));
        append(data, stored);
    }

    Bytes storedTable = table;
    if (spec.lz4Table) {
        Bytes z(size_t(LZ4_compressBound(int(table.size()))));
        int n = LZ4_compress_default(reinterpret_cast<const char*>(table.data()), reinterpret_cast<char*>(z.data()),
                                     int(table.size()), int(z.size()));
        z.resize(size_t(n));
        // Only the two lengths written before the table tell the forms apart. A packed table of
        // exactly the raw size would look raw, so the raw one is kept then. A packed table that
        // came out larger is still used.
        if (z.size() != table.size()) storedTable = z;
    }

    Bytes& a = out.bytes;
    const char magic[9] = {'M', 'E', 'R', 'I', 'P', 'A', 'K', 0, 0};
    a.assign(magic, magic + 9);
    // Grows to 289 bytes with a zeroed header, so header fields not set below read as zero. The
    // hash must follow directly, where archiveHash expects it.
    a.resize(9 + 280, 0);
    put16(a, 9, spec.codeVersion);
    put16(a, 11, spec.resVersion);
    put32(a, 9 + 8, out.entryArray);
    put32(a, 9 + 20, last);
    append(a, index);
    out.indexEnd = a.size();
    // Unpacked length first, then the stored length.
    append32(a, uint32_t(table.size()));
    append32(a, uint32_t(storedTable.size()));
    out.tableStart = a.size();
    append(a, storedTable);
    out.dataStart = a.size();
    append(a, data);
    return out;
}

// ---- LZ4 block streams -------------------------------------------------------------------

// Compresses chunks of at most 1,024 bytes from a ring of the reader's size, with its wrap
// rule, so each block may refer to the 64 KiB before it. Blocks go to the sink as they are made.
class Lz4BlockWriter {
public:
    // `blockSize` must be from 1 to kBsBlockMaxOut. The ring has that much room past kBsRingSize,
    // so a block starting just below the wrap point still fits in one piece.
    explicit Lz4BlockWriter(std::function<void(const uint8_t*, size_t)> sink, size_t blockSize = kBsBlockMaxOut)
        : sink_(std::move(sink)), blockSize_(blockSize), ring_(kBsRingSize + kBsBlockMaxOut) {
        LZ4_initStream(&stream_, sizeof stream_);
    }
    // Sends the last partial block, so whatever the sink refers to must outlive the writer.
    ~Lz4BlockWriter() { flush(); }

    void write(const uint8_t* p, size_t n) {
        while (n > 0) {
            size_t take = std::min(n, blockSize_ - fill_);
            // Input is gathered in the ring itself because LZ4 looks for matches in earlier plain
            // data, which must stay where it was compressed.
            std::memcpy(ring_.data() + offset_ + fill_, p, take);
            fill_ += take;
            p += take;
            n -= take;
            if (fill_ == blockSize_) emit();
        }
    }
    void write(const Bytes& b) { write(b.data(), b.size()); }
    // Ends the current block early. The next one starts right behind it, so flushing changes the
    // block boundaries but not the unpacked data.
    void flush() {
        if (fill_) emit();
    }
    // Counts blocks already sent, not the one being filled.
    size_t blocks() const { return blocks_; }

private:
    void emit() {
        char out[kBsBlockMaxIn + 4];
        int n = LZ4_compress_fast_continue(&stream_, reinterpret_cast<const char*>(ring_.data() + offset_), out + 4,
                                           int(fill_), int(kBsBlockMaxIn), 1);
        if (n <= 0) throw std::runtime_error("lz4 block");
        // The length prefix counts the compressed bytes only, not its own four.
        for (int i = 0; i < 4; ++i) out[i] = char(uint32_t(n) >> (8 * i));
        sink_(reinterpret_cast<const uint8_t*>(out), size_t(n) + 4);
        offset_ += fill_;
        // Wraps only between blocks, after one has reached or passed kBsRingSize, so no block is
        // ever split across the end.
        if (offset_ >= kBsRingSize) offset_ = 0;
        fill_ = 0;
        ++blocks_;
    }

    std::function<void(const uint8_t*, size_t)> sink_;
    size_t blockSize_;
    Bytes ring_;
    LZ4_stream_t stream_;
    size_t offset_ = 0;
    size_t fill_ = 0;
    size_t blocks_ = 0;
};

inline Bytes lz4Blocks(const Bytes& data, size_t blockSize = kBsBlockMaxOut) {
    Bytes out;
    {
        // The inner scope destroys the writer, and so flushes the last block into `out`, before
        // `out` is returned.
        Lz4BlockWriter w([&](const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); }, blockSize);
        w.write(data);
    }
    return out;
}

// ---- patch data --------------------------------------------------------------------------

inline void appendOff(Bytes& b, int64_t v) {
    // Sign and magnitude rather than two's complement: -1 becomes 01, six zero bytes, then 80.
    // Adding one before negating keeps the smallest int64_t from overflowing.
    uint64_t m = v < 0 ? uint64_t(-(v + 1)) + 1 : uint64_t(v);
    if (v < 0) m |= 1ull << 63;
    for (int i = 0; i < 8; ++i) b.push_back(uint8_t(m >> (8 * i)));
}

// One control step with its bytes (the diff bytes are already old-relative).
inline void appendStep(Bytes& b, int64_t x, int64_t y, int64_t z, const Bytes& diff = {}, const Bytes& extra = {}) {
    appendOff(b, x);
    appendOff(b, y);
    appendOff(b, z);
    append(b, diff);
    append(b, extra);
}

// Patch data turning old into new: diff bytes against the old data at the same offset, in
// steps of at most stepSize, then the tail of new as extra bytes.
inline Bytes naiveDiff(const Bytes& oldData, const Bytes& newData, size_t stepSize = 1 << 16) {
    Bytes out;
    size_t common = std::min(oldData.size(), newData.size());
    size_t pos = 0;
    while (pos < common) {
        size_t x = std::min(stepSize, common - pos);
        Bytes diff(x);
        // The difference wraps modulo 256: old 5 and new 3 give 254, and 5 + 254 wraps back to 3.
        for (size_t i = 0; i < x; ++i) diff[i] = uint8_t(newData[pos + i] - oldData[pos + i]);
        bool lastDiff = pos + x == common;
        // Only the last diff step carries the tail. It is empty when the new data is no longer
        // than the old.
        size_t y = lastDiff ? newData.size() - common : 0;
        Bytes extra(newData.begin() + long(pos + x), newData.begin() + long(pos + x + y));
        appendStep(out, int64_t(x), int64_t(y), 0, diff, extra);
        pos += x;
    }
    // With no old data the loop does not run, so the whole content goes out as one extra step. Two
    // empty inputs give empty patch data.
    if (common == 0 && !newData.empty()) appendStep(out, 0, int64_t(newData.size()), 0, {}, newData);
    return out;
}

// Patch data of extra bytes only.
inline Bytes extraOnly(const Bytes& newData) {
    Bytes out;
    appendStep(out, 0, int64_t(newData.size()), 0, {}, newData);
    return out;
}

// ---- packed payloads and packages --------------------------------------------------------

inline Bytes lzmaRaw(const Bytes& content, uint8_t props[5], bool endMark = false) {
    lzma_options_lzma opt;
    lzma_lzma_preset(&opt, 6);
    // Set before the properties are encoded, so the dictionary size in `props` matches the one the
    // encoder uses.
    opt.dict_size = 1 << 20;
    opt.ext_flags = endMark ? LZMA_LZMA1EXT_ALLOW_EOPM : 0;
    // The plain LZMA1 raw encoder always writes an end marker. The extended filter lets `endMark`
    // decide.
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_filter propFilter = {LZMA_FILTER_LZMA1, &opt};
    if (lzma_properties_encode(&propFilter, props) != LZMA_OK) throw std::runtime_error("lzma props");
    lzma_stream s = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&s, filters) != LZMA_OK) throw std::runtime_error("lzma encoder");
    Bytes out(content.size() + content.size() / 2 + 4096);
    s.next_in = content.data();
    s.avail_in = content.size();
    s.next_out = out.data();
    s.avail_out = out.size();
    lzma_ret r = lzma_code(&s, LZMA_FINISH);
    // All input is given in one call, so anything but the end of the stream, including a full
    // output buffer, is a failure.
    if (r != LZMA_STREAM_END) throw std::runtime_error("lzma encode");
    out.resize(s.total_out);
    lzma_end(&s);
    return out;
}

// A packed payload: checksum, the LZMA properties, U, then the content stored or LZMA-coded.
inline Bytes packed(const Bytes& content, unsigned short crcStart, bool lzma = true, bool endMark = false) {
    // Used as they are for stored content; lzmaRaw overwrites them otherwise.
    uint8_t props[5] = {0x5D, 0, 0, 0x10, 0};
    Bytes body = lzma ? lzmaRaw(content, props, endMark) : content;
    Bytes p(16, 0);
    std::memcpy(p.data() + 4, props, 5);
    put32(p, 12, uint32_t(content.size()));
    append(p, body);
    // Comes last, as it covers everything from byte 2 on: the properties, the size and the body.
    put16(p, 0, crc16(crcStart, p.data() + 2, p.size() - 2));
    return p;
}

// Makes the checksum match again after a payload was edited. `crcStart` must be the value the
// payload was built with.
inline void reseal(Bytes& payload, unsigned short crcStart) {
    put16(payload, 0, crc16(crcStart, payload.data() + 2, payload.size() - 2));
}

// The content of an archive-diff record: head with the target versions, then the diff stream.
inline Bytes archiveDiff(uint16_t resVersion, uint16_t codeVersion, uint32_t patchedSize, const Bytes& diffStream,
                         uint32_t workBuffer = 1 << 16, unsigned short crcStart = update::kCrcArchiveDiff) {
    Bytes d(24, 0);
    // The resource version comes first here, while the archive header has the code version first.
    put16(d, 4, resVersion);
    put16(d, 6, codeVersion);
    put32(d, 8, patchedSize);
    put32(d, 20, workBuffer);
    append(d, diffStream);
    put16(d, 0, crc16(crcStart, d.data() + 2, d.size() - 2));
    return d;
}

struct PackageRecord {
    PackageRecord(int32_t k, int32_t t, Bytes p = {}) : kind(k), target(t), payload(std::move(p)) {}
    int32_t kind;
    int32_t target;
    Bytes payload;
    std::optional<int32_t> announced;  // the head's length when it must differ from the payload's
};

inline Bytes package(const std::vector<PackageRecord>& records) {
    Bytes out;
    for (auto& r : records) {
        Bytes head(28, 0);
        put32(head, 12, uint32_t(r.kind));
        // An announced length changes only this field. The whole payload is still appended, so the
        // next head then lies elsewhere than the length says.
        put32(head, 16, uint32_t(r.announced.value_or(int32_t(r.payload.size()))));
        put32(head, 20, uint32_t(r.target));
        append(out, head);
        append(out, r.payload);
    }
    // One checksum covers the whole package from byte 4 and sits in the first record's head, so it
    // waits until all records are in. Payloads of 10 and 0 bytes make 66 bytes, 62 of them
    // covered. No records give an empty package without a checksum.
    if (out.size() >= 4) put16(out, 0, crc16(update::kCrcPackage, out.data() + 4, out.size() - 4));
    return out;
}

inline bool writeFile(const std::string& path, const Bytes& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = b.empty() || std::fwrite(b.data(), 1, b.size(), f) == b.size();
    // Closing comes first in the test, so the file is closed even after a short write, and an
    // error while flushing also counts as failure.
    return std::fclose(f) == 0 && ok;
}

inline Bytes readFile(const std::string& path) {
    Bytes out;
    FILE* f = std::fopen(path.c_str(), "rb");
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!f) return out;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return out;
}

// A fresh folder under the temporary directory, removed with everything in it.
class ScopedDir {
public:
    explicit ScopedDir(const std::string& tag) {
        std::string tmpl = (std::filesystem::temp_directory_path() / ("tresk-" + tag + "-XXXXXX")).string();
        // mkdtemp replaces the X's in place, so the path is only right after this call.
        if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
        path_ = tmpl;
    }
    ~ScopedDir() {
        // With an error code remove_all reports failure without throwing, and a folder that cannot
        // be removed is left behind silently.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    // Only joins the path; nothing is created.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

}  // namespace updatefx
