/*
 * Opens a packed archive read-only and serves its entries as streams. Loading maps the archive's
 * region of the file, checks and copies the index and the entry table, then unmaps it and keeps
 * only the descriptor. A lookup normalises the path, hashes it to an entry number and compares the
 * stored name; the resulting stream reads through the archive's descriptor and unpacks zlib data
 * when needed. A chained archive is asked first, then a fallback, then the archive itself. Streams
 * borrow the descriptor, so the archive must outlive them.
 */
#include "app/update/Vfs.h"
#include "app/update/LittleEndian.h"

#include <cmph.h>
#include <fcntl.h>
#include <lz4.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/base/Log.h"

using update::le16;
using update::le32;

namespace {

// A table bigger than this is no archive of ours (a large one holds a few megabytes).
constexpr uint64_t kMaxTableSize = 64ull << 20;
// LZ4 cannot expand a block by more than this factor.
constexpr uint64_t kLz4MaxRatio = 255;
// Nor zlib by more than this one (so a huge size over a few stored bytes is a damaged entry).
constexpr uint64_t kZlibMaxRatio = 1032;
constexpr char kMagic[9] = {'M', 'E', 'R', 'I', 'P', 'A', 'K', 0, 0};

void vfsLog(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void vfsLog(const char* fmt, ...) {
    char buf[1024];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, args);
    va_end(args);
    // The finished text goes through "%s", so a percent sign in a file name is not taken for a
    // format. Messages over 1023 characters are cut.
    engine::log("vfs: %s", buf);
}

int64_t currentFileSize(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

// cmph's loaders trust every size they read, so the serialised function is checked here first:
// only forms whose every field is known are accepted. Returns its byte length, or 0.
class IndexCheck {
public:
    // Invariant: pos_ never passes n_. The readers test the bytes left before moving on, so the
    // unsigned n_ - pos_ cannot wrap.
    IndexCheck(const uint8_t* p, uint64_t n) : p_(p), n_(n) {}

    uint64_t run() {
        std::string algo;
        if (!name(algo) || !u32(size_)) return 0;
        bool ok = false;
        if (algo == "bdz_ph") ok = bdzPh();
        else if (algo == "bdz") ok = bdz();
        else if (algo == "chm") ok = chm();
        else vfsLog("index of kind %s is not accepted", algo.c_str());
        // The final position is the length of the serialised function. The loader compares it with
        // what cmph really consumed.
        return ok ? pos_ : 0;
    }

private:
    bool name(std::string& out) {
        // The terminating zero must lie within 16 bytes, so a name has at most 15 characters.
        for (uint64_t i = pos_; i < n_ && i < pos_ + 16; ++i) {
            if (p_[i] == 0) {
                out.assign(reinterpret_cast<const char*>(p_ + pos_), i - pos_);
                pos_ = i + 1;
                return true;
            }
        }
        return false;
    }
    bool u32(uint32_t& v) {
        if (n_ - pos_ < 4) return false;
        v = le32(p_ + pos_);
        pos_ += 4;
        return true;
    }
    bool skip(uint64_t k) {
        if (n_ - pos_ < k) return false;
        pos_ += k;
        return true;
    }
    // A hash state: its length, then "jenkins" with its zero and a 32-bit seed.
    bool jenkins() {
        uint32_t len;
        static const char kName[] = "jenkins";
        if (!u32(len) || len != 12 || n_ - pos_ < 12 || std::memcmp(p_ + pos_, kName, 8) != 0) return false;
        pos_ += 12;
        return true;
    }
    // Three vertex ranges of r each.
    bool vertices(uint32_t& n, uint32_t& m, uint32_t& r) {
        // The product is widened first: in 32 bits r = 0x55555556 would wrap to 2 and match n = 2.
        return u32(n) && u32(m) && u32(r) && r > 0 && uint64_t(r) * 3 == n;
    }
    bool bdzPh() {
        uint32_t n, m, r;
        // bdz_ph packs five vertices into a byte, rounded up: n = 12 takes (12 + 4) / 5 = 3 bytes.
        return jenkins() && vertices(n, m, r) && skip((uint64_t(n) + 4) / 5);
    }
    bool bdz() {
        uint32_t n, m, r, k, ranks;
        // Here a vertex takes two bits, so four fit in a byte: n = 12 takes (12 + 3) / 4 = 3
        // bytes.
        if (!jenkins() || !vertices(n, m, r) || !skip((uint64_t(n) + 3) / 4) || !u32(k) || n_ - pos_ < 1) return false;
        const uint8_t b = p_[pos_++];
        // b is tested before it is used as a shift count, since shifting a 32-bit value by 32 or
        // more is undefined.
        if (b >= 32 || k != (1u << b) || !u32(ranks)) return false;
        // The rank table holds one value per block of 2^b vertices, and the last vertex must find
        // its block. With n = 300 and b = 7, 299 >> 7 = 2, so at least 3 ranks are required.
        return ranks > ((n - 1) >> b) && skip(uint64_t(ranks) * 4);
    }
    bool chm() {
        uint32_t hashes, n, m;
        // A chm search takes remainders by n and by m, so a zero in either would divide by zero at
        // lookup.
        return u32(hashes) && hashes == 2 && jenkins() && jenkins() && u32(n) && u32(m) && n > 0 && m > 0 &&
               skip(uint64_t(n) * 4);
    }

    const uint8_t* p_;
    uint64_t n_;
    uint64_t pos_ = 0;
    uint32_t size_ = 0;
};

}  // namespace

int block_seek(_FileBlock&, int) { return 1; }
int block_read(_FileBlock&, char*, int, unsigned) { return 0; }

// Owns what the archive keeps after loading. Only slots[0] is ever filled, and its descriptor is
// closed here, not by the streams that use it.
struct VFs::Archive {
    std::array<uint8_t, kHeadSize> head{};
    cmph_t* hash = nullptr;
    std::vector<uint8_t> table;
    std::vector<VFsEntry> entries;
    std::array<Slot, 256> slots{};
    std::unique_ptr<VFs> chained;
    std::unique_ptr<VFs> fallback;
    bool loaded = false;

    ~Archive() {
        if (hash) cmph_destroy(hash);
        for (auto& s : slots) {
            if (s.fd >= 0) ::close(s.fd);
        }
    }
};

VFs::VFs(const char* path, const char* chainedPath, int offset, int length, const char* fallbackPath,
         int fallbackOffset, int fallbackLength)
    : archive_(std::make_unique<Archive>()) {
    // A failed load does not stop construction: the chained and fallback archives are still opened
    // and can still answer. Both are created without further archives of their own, so the nesting
    // is one level deep.
    load(path, offset, length);
    if (chainedPath && *chainedPath) {
        archive_->chained = std::make_unique<VFs>(chainedPath, nullptr, 0, 0, nullptr, 0, 0);
    }
    if (fallbackPath && *fallbackPath) {
        archive_->fallback = std::make_unique<VFs>(fallbackPath, nullptr, fallbackOffset, fallbackLength, nullptr, 0, 0);
    }
}

VFs::~VFs() = default;

void VFs::load(const char* path, int offset, int length) {
    Archive& a = *archive_;
    const char* shown = path ? path : "(null)";
    if (!path || offset < 0 || length < 0) {
        vfsLog("failed to open vfs %s", shown);
        return;
    }
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        vfsLog("failed to open vfs %s", shown);
        return;
    }
    const int64_t fileSize = currentFileSize(fd);
    // Length 0 means everything from the offset to the end of the file.
    const int64_t len = length == 0 ? fileSize - offset : length;
    // A region reaching past the end of the file would fault on access, not fail here.
    if (fileSize < 0 || len <= 0 || offset > fileSize || len > fileSize - offset) {
        vfsLog("failed to open vfs %s", shown);
        ::close(fd);
        return;
    }
    const long page = sysconf(_SC_PAGESIZE);
    // mmap accepts only page-aligned offsets, so the mapping starts earlier and the surplus is
    // skipped. With 4096-byte pages, offset 5000 maps from 4096 and delta is 904.
    const int64_t aligned = offset - offset % page;
    const size_t delta = static_cast<size_t>(offset - aligned);
    const size_t mapLength = static_cast<size_t>(len) + delta;
    void* addr = mmap(nullptr, mapLength, PROT_READ, MAP_PRIVATE, fd, static_cast<off_t>(aligned));
    if (addr == MAP_FAILED) {
        vfsLog("failed to open vfs %s", shown);
        ::close(fd);
        return;
    }
    const uint8_t* base = static_cast<const uint8_t*>(addr) + delta;
    const uint64_t size = static_cast<uint64_t>(len);

    // Drops whatever was already built, so a rejected archive keeps no hash, table or entries.
    // Unmapping and closing are left to the common exit below.
    auto fail = [&](const char* why) {
        vfsLog("init vfs failed %s (%s)", shown, why);
        if (a.hash) {
            cmph_destroy(a.hash);
            a.hash = nullptr;
        }
        a.table.clear();
        a.entries.clear();
    };

    bool ok = false;
    // The loop runs once; it lets each failed check break to the single munmap below.
    do {
        if (size < kIndexOffset || std::memcmp(base, kMagic, kMagicSize) != 0) {
            fail("bad magic");
            break;
        }
        std::memcpy(a.head.data(), base + kMagicSize, kHeadSize);
        const uint64_t indexSize = IndexCheck(base + kIndexOffset, size - kIndexOffset).run();
        // cmph loads from a FILE, so the mapped bytes are wrapped in one. Its length is the
        // checked one, so the loader cannot read past what IndexCheck accepted.
        FILE* f = indexSize ? fmemopen(const_cast<uint8_t*>(base + kIndexOffset), static_cast<size_t>(indexSize), "rb")
                            : nullptr;
        if (!f) {
            fail("index unreadable");
            break;
        }
        a.hash = cmph_load(f);
        long consumed = std::ftell(f);
        std::fclose(f);
        // The table starts right behind the index. If cmph and the check disagreed on the length,
        // everything after it would be read from the wrong place.
        if (!a.hash || consumed < 0 || static_cast<uint64_t>(consumed) != indexSize) {
            fail("index unreadable");
            break;
        }
        const uint64_t indexEnd = kIndexOffset + indexSize;
        if (indexEnd + 8 > size) {
            fail("truncated table");
            break;
        }
        // Two little-endian sizes precede the table: unpacked, then stored. Equal sizes mean that
        // the table is not compressed.
        const uint64_t unpacked = le32(base + indexEnd);
        const uint64_t stored = le32(base + indexEnd + 4);
        const uint64_t tableStart = indexEnd + 8;
        if (stored > size - tableStart) {
            fail("truncated table");
            break;
        }
        // Tested before allocating, so a damaged size cannot request a huge buffer. For example,
        // 10 stored bytes may claim at most 10 * 255 + 64 = 2614 unpacked ones.
        if (unpacked > kMaxTableSize || (unpacked != stored && unpacked > stored * kLz4MaxRatio + 64)) {
            fail("table size");
            break;
        }
        a.table.assign(unpacked, 0);
        if (unpacked == stored) {
            if (stored) std::memcpy(a.table.data(), base + tableStart, stored);
        } else {
            int got = LZ4_decompress_safe(reinterpret_cast<const char*>(base + tableStart),
                                          reinterpret_cast<char*>(a.table.data()), static_cast<int>(stored),
                                          static_cast<int>(unpacked));
            // A negative result is a decoding error; a short one is refused as well, because the
            // offsets below are checked against the full size.
            if (got < 0 || static_cast<uint64_t>(got) != unpacked) {
                fail("table does not decode");
                break;
            }
        }
        const uint64_t entryArray = le32(a.head.data() + 8);
        // The head stores the last index, not the count: 9 means 10 entries. Widening before the
        // addition keeps 0xffffffff from wrapping to 0.
        const uint64_t count = uint64_t(le32(a.head.data() + 20)) + 1;
        // Dividing the space left avoids an overflowing multiplication, and the first test keeps
        // the subtraction from wrapping.
        if (entryArray > unpacked || count > (unpacked - entryArray) / kEntrySize) {
            fail("entry array outside the table");
            break;
        }
        const uint64_t dataStart = tableStart + stored;
        const uint64_t dataLength = size - dataStart;
        a.entries.resize(count);
        for (uint64_t i = 0; i < count; ++i) {
            const uint8_t* p = a.table.data() + entryArray + i * kEntrySize;
            VFsEntry& e = a.entries[i];
            e.nameOffset = le32(p);
            e.nameLength = le32(p + 4);
            e.size = le32(p + 8);
            e.storedSize = le32(p + 12);
            e.dataFile = le32(p + 16);
            e.dataOffset = le32(p + 20);
            // Absolute position in the file, as pread needs it: a region at 4096, data starting at
            // 1000 and an entry at 20 give 5116.
            e.fileOffset = offset + static_cast<int64_t>(dataStart) + e.dataOffset;
            // A damaged entry is only marked unusable and the rest of the archive stays available.
            // Name and data must lie inside the table and the data region. An entry that grows on
            // unpacking must stay within zlib's limit: 2 stored bytes allow at most 2 * 1032 + 64
            // = 2128.
            e.usable = e.nameOffset != kEmptySlot && e.dataFile == 0 && e.nameOffset <= unpacked &&
                       e.nameLength <= unpacked - e.nameOffset &&
                       uint64_t(e.dataOffset) + e.storedSize <= dataLength &&
                       (e.storedSize >= e.size || e.size <= uint64_t(e.storedSize) * kZlibMaxRatio + 64);
        }
        // From here the archive owns the descriptor. On the failure paths it is still local and is
        // closed below.
        a.slots[0] = Slot{fd, len, static_cast<int64_t>(dataStart)};
        ok = true;
    } while (false);

    // Nothing points into the mapping any more: head, table and entries are copies, and cmph_load
    // built its own structures.
    if (munmap(addr, mapLength) != 0) vfsLog("vfs %s unmap error %d", shown, errno);
    if (!ok) {
        ::close(fd);
        return;
    }
    a.loaded = true;
}

bool VFs::isLoaded() const { return archive_->loaded; }

// When a chained archive was given, its version is reported instead of this one's; the fallback is
// not consulted. resVersion follows the same rule.
int VFs::codeVersion() const {
    if (archive_->chained) return archive_->chained->codeVersion();
    return le16(archive_->head.data());
}

int VFs::resVersion() const {
    if (archive_->chained) return archive_->chained->resVersion();
    return le16(archive_->head.data() + 2);
}

// Finds an entry regardless of ASCII case and slash direction: "UI\Main.PNG" is looked up as
// "ui/main.png". The names in the table must therefore be stored in that form.
const VFsEntry* VFs::find_file_entry(const char* path) const {
    const Archive& a = *archive_;
    if (!a.loaded || !path) return nullptr;
    char key[kMaxKey];
    size_t n = 0;
    for (; n < kMaxKey && path[n]; ++n) {
        char c = path[n];
        if (c == '\\') c = '/';
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        key[n] = c;
    }
    // The key has no terminating zero; n carries its length.
    uint32_t h = cmph_search(a.hash, key, static_cast<cmph_uint32>(n));
    if (h >= a.entries.size()) return nullptr;
    const VFsEntry& e = a.entries[h];
    // A perfect hash gives some number for unknown paths too, so only comparing length and bytes
    // proves that the entry is the one asked for.
    if (!e.usable || e.nameLength != n) return nullptr;
    if (n && std::memcmp(a.table.data() + e.nameOffset, key, n) != 0) return nullptr;
    return &e;
}

// Asks the same archives as open, in the same order. It checks the entry only, so reading it can
// still fail.
bool VFs::file_exists(const char* path) const {
    if (archive_->chained && archive_->chained->find_file_entry(path)) return true;
    if (archive_->fallback && archive_->fallback->find_file_entry(path)) return true;
    return find_file_entry(path) != nullptr;
}

// The first archive that has the path wins, so a chained entry hides one of the same name here.
// The caller gets a stream it must close, or null.
VFsInputStream* VFs::open(const char* path) {
    if (archive_->chained) {
        if (auto* s = archive_->chained->open(path)) return s;
    }
    if (archive_->fallback) {
        if (auto* s = archive_->fallback->open(path)) return s;
    }
    return openHere(path);
}

VFsInputStream* VFs::openHere(const char* path) {
    const VFsEntry* e = find_file_entry(path);
    if (!e) return nullptr;
    std::string name(reinterpret_cast<const char*>(archive_->table.data() + e->nameOffset), e->nameLength);
    // A usable entry has dataFile 0, so this is the descriptor stored by load. The stream does not
    // close it.
    return new VFsInputStream(*e, archive_->slots[e->dataFile].fd, std::move(name));
}

VFsInputStream::VFsInputStream(const VFsEntry& entry, int fd, std::string name)
    : entry_(entry), fd_(fd), name_(std::move(name)) {}

// Reads of stored bytes go through pread: one call per read, nothing to map and unmap for the
// many small entries. Only map() maps, and only once.
bool VFsInputStream::readStored(void* buffer, uint64_t offset, size_t n) const {
    auto* out = static_cast<uint8_t*>(buffer);
    size_t done = 0;
    while (done < n) {
        // pread leaves the descriptor's file position alone, so streams sharing it do not disturb
        // each other. It may return fewer bytes than asked, hence the loop; 0 means that the file
        // ends too early.
        ssize_t got = pread(fd_, out + done, n - done, static_cast<off_t>(entry_.fileOffset + int64_t(offset + done)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            vfsLog("%s lies outside its archive", name_.c_str());
            return false;
        }
        done += size_t(got);
    }
    return true;
}

// Returns the raw stored bytes, from the mapping if there is one, otherwise from a buffer read
// once. A failed read empties the buffer, so null is returned and a later call tries again.
const uint8_t* VFsInputStream::storedBytes() {
    if (data_) return data_;
    if (stored_.size() != entry_.storedSize) {
        stored_.resize(entry_.storedSize);
        if (!readStored(stored_.data(), 0, stored_.size())) {
            stored_.clear();
            return nullptr;
        }
    }
    return stored_.data();
}

bool VFsInputStream::mapStored() {
    if (data_) return true;
    if (mapFailed_ || entry_.storedSize == 0) return false;
    // Set in advance and cleared only on success, so each early return below counts as a lasting
    // failure and is not retried or logged again.
    mapFailed_ = true;
    // The file may have shrunk since it was opened; mapping past its end would fault later.
    int64_t fileSize = currentFileSize(fd_);
    if (fileSize < 0 || entry_.fileOffset + int64_t(entry_.storedSize) > fileSize) {
        vfsLog("%s lies outside its archive", name_.c_str());
        return false;
    }
    static const long page = sysconf(_SC_PAGESIZE);
    const int64_t aligned = entry_.fileOffset - entry_.fileOffset % page;
    const size_t delta = static_cast<size_t>(entry_.fileOffset - aligned);
    void* addr = mmap(nullptr, entry_.storedSize + delta, PROT_READ, MAP_PRIVATE, fd_, static_cast<off_t>(aligned));
    if (addr == MAP_FAILED) {
        vfsLog("%s map error %d", name_.c_str(), errno);
        return false;
    }
    mapFailed_ = false;
    mapAddr_ = addr;
    mapLength_ = entry_.storedSize + delta;
    // Skips the bytes mapped only for page alignment, so data_ is the entry's first byte.
    data_ = static_cast<const uint8_t*>(addr) + delta;
    return true;
}

// Pointers handed out by map() become invalid here.
VFsInputStream::~VFsInputStream() {
    if (mapAddr_ && munmap(mapAddr_, mapLength_) != 0) vfsLog("%s unmap error %d", name_.c_str(), errno);
}

unsigned VFsInputStream::size() const { return entry_.size; }
unsigned VFsInputStream::compressed_size() const { return entry_.storedSize; }
unsigned VFsInputStream::tell() const { return pos_; }
const char* VFsInputStream::filename() const { return name_.c_str(); }

// whence 1 counts from the current position, 2 from the end, any other value from the start. The
// target must be an existing byte, otherwise the position stays: in 100 bytes, seek(-10, 2) goes
// to 90 and seek(0, 2) is refused. The sum is made in 64 bits so it cannot overflow.
bool VFsInputStream::seek(int offset, int whence) {
    int64_t from = whence == 1 ? int64_t(pos_) : whence == 2 ? int64_t(entry_.size) : 0;
    int64_t target = from + offset;
    if (target < 0 || target >= int64_t(entry_.size)) return false;
    pos_ = static_cast<uint32_t>(target);
    return true;
}

// Unpacks the whole entry once and keeps it for partial reads. Both outcomes are remembered, so a
// damaged entry is not decoded again.
bool VFsInputStream::load() {
    if (!compressed()) return true;
    if (loaded_) return true;
    if (loadFailed_) return false;
    const uint8_t* src = storedBytes();
    unpacked_.resize(entry_.size);
    // On input this is the buffer's capacity, on return the bytes produced; anything but the full
    // size counts as damage.
    uLongf got = entry_.size;
    int rc = src ? uncompress(unpacked_.data(), &got, src, entry_.storedSize) : Z_DATA_ERROR;
    // Assigning a new vector gives the memory back, where clear() would keep the capacity.
    stored_ = std::vector<uint8_t>();
    if (rc != Z_OK || got != entry_.size) {
        vfsLog("%s does not unpack (zlib %d)", name_.c_str(), rc);
        unpacked_ = std::vector<uint8_t>();
        loadFailed_ = true;
        return false;
    }
    loaded_ = true;
    return true;
}

// Returns the number of bytes delivered. 0 can mean the end, a request for nothing or a failure,
// and the position moves only after success.
unsigned VFsInputStream::read(void* buffer, unsigned n) {
    if (pos_ >= entry_.size) return 0;
    // Cuts the request to what is left: at 90 of 100, asking for 50 gives 10.
    n = std::min(n, entry_.size - pos_);
    if (n == 0) return 0;
    if (!compressed()) {
        if (data_) {
            std::memcpy(buffer, data_ + pos_, n);
        } else if (!readStored(buffer, pos_, n)) {
            return 0;
        }
    } else if (pos_ == 0 && n == entry_.size && !loaded_) {
        // A whole read decodes straight into the caller's buffer.
        const uint8_t* src = storedBytes();
        uLongf got = entry_.size;
        int rc = src ? uncompress(static_cast<Bytef*>(buffer), &got, src, entry_.storedSize) : Z_DATA_ERROR;
        // The decoded bytes exist only in the caller's buffer and loaded_ stays false, so reading
        // again after seeking back decodes anew.
        stored_ = std::vector<uint8_t>();
        if (rc != Z_OK || got != entry_.size) {
            vfsLog("%s does not unpack (zlib %d)", name_.c_str(), rc);
            return 0;
        }
    } else {
        if (!load()) return 0;
        std::memcpy(buffer, unpacked_.data() + pos_, n);
    }
    pos_ += n;
    return n;
}

// Gives direct access to n bytes without copying and advances past them. Compressed entries and
// requests beyond the end give null, with the position unchanged, so callers need read() as the
// alternative. The pointer lives as long as the stream.
const void* VFsInputStream::map(unsigned n) {
    if (compressed() || n > entry_.size - pos_ || !mapStored()) return nullptr;
    const void* p = data_ + pos_;
    pos_ += n;
    return p;
}

// The stream must have been created with new, as openHere does, and must not be touched
// afterwards.
void VFsInputStream::close() { delete this; }
