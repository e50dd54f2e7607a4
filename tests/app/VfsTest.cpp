/*
 * Builds small archives in memory with buildArchive, writes them to a scratch directory, opens
 * them through VFs and compares what lookups and streams give back with the spec the archive came
 * from. sampleSpec describes the shared content: the parameterised fixture runs it with a stored
 * and an LZ4 table, and standalone tests place it inside larger files or patch bytes at offsets
 * that BuiltArchive reports. LogCapture swaps the global log sink for the length of a scope, so a
 * refusal can be recognised by its log line.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <string>

#include "app/update/Vfs.h"
#include "app/update/VfsArchiveRoot.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "tests/app/UpdateWriters.h"

namespace vfstest {

using namespace updatefx;

namespace {

struct StreamCloser {
    void operator()(VFsInputStream* s) const {
        if (s) s->close();
    }
};
using Stream = std::unique_ptr<VFsInputStream, StreamCloser>;

// Collects the log lines of one test.
class LogCapture {
public:
    // setLogSink returns the sink it replaces and the destructor puts that one back, so nested
    // captures have to end in reverse order. The installed lambda holds this, so the object must
    // stay where it was constructed.
    LogCapture() {
        previous_ = engine::setLogSink([this](const std::string& line) { lines_.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous_); }
    bool saw(const std::string& part) const {
        for (auto& l : lines_) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }

private:
    engine::LogSink previous_;
    std::vector<std::string> lines_;
};

Bytes readAll(VFsInputStream& s) {
    Bytes out(s.size());
    EXPECT_EQ(s.read(out.data(), s.size()), s.size());
    return out;
}

// Covers a name with capitals and a backslash, compressed and stored files, an empty file and a
// name of exactly 512 bytes. The flag changes how the table is packed and not the content, so
// sampleSpec(false) can supply expected bytes for either kind.
ArchiveSpec sampleSpec(bool lz4Table) {
    ArchiveSpec spec;
    spec.lz4Table = lz4Table;
    spec.entries = {
        {"UI\\Main.csb", pattern(100, 1), false},
        {"ui/big.png", pattern(5000, 2), true},
        {"sound/hit.ogg", pattern(3000, 3, false), false},
        {"empty.txt", {}, false},
        {std::string(512, 'a'), bytesOf("long"), false},
    };
    // Odd items are compressed: gui/item_7.csb unpacks to 64 + 7 = 71 bytes, while gui/item_8.csb
    // is 72 bytes stored as they are.
    for (int i = 0; i < 40; ++i) spec.entries.push_back({"gui/item_" + std::to_string(i) + ".csb", pattern(64 + i, uint32_t(i)), i % 2 == 1});
    return spec;
}

// The parameter is the lz4Table flag, so each TEST_P runs against both table forms. vfs_ is
// declared last and is therefore destroyed first, before the directory that holds its file.
class VfsTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        built_ = buildArchive(sampleSpec(GetParam()));
        path_ = dir_ / "asset.vfs";
        ASSERT_TRUE(writeFile(path_, built_.bytes));
        // The arguments are the archive path, a chained archive, the offset and length of the
        // region, then a fallback archive with its own offset and length. A length of 0 takes the
        // file from the offset to its end.
        vfs_ = std::make_unique<VFs>(path_.c_str(), nullptr, 0, 0, nullptr, 0, 0);
        ASSERT_TRUE(vfs_->isLoaded());
    }
    ScopedDir dir_{"vfs"};
    BuiltArchive built_;
    std::string path_;
    std::unique_ptr<VFs> vfs_;
};

TEST_P(VfsTest, PathsAreNormalisedBeforeLookup) {
    const VFsEntry* e = vfs_->find_file_entry("ui/main.csb");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(vfs_->find_file_entry("UI\\Main.csb"), e);
    EXPECT_EQ(vfs_->find_file_entry("Ui/Main.CSB"), e);
    EXPECT_TRUE(vfs_->file_exists("UI/MAIN.CSB"));
    // A hash index can give a slot even for a name it was not built from, so near misses such as a
    // prefix or an added slash have to be turned down by comparing the whole name.
    EXPECT_EQ(vfs_->find_file_entry("ui/main.cs"), nullptr);
    EXPECT_EQ(vfs_->find_file_entry("ui/main.csb/"), nullptr);
    EXPECT_EQ(vfs_->find_file_entry(""), nullptr);
    Stream s(vfs_->open("UI\\MAIN.csb"));
    ASSERT_TRUE(s);
    EXPECT_STREQ(s->filename(), "ui/main.csb");
    EXPECT_EQ(readAll(*s), pattern(100, 1));
}

// The 600 capitals are lowered and cut to 512 bytes, which equals the 512-letter name in
// sampleSpec. With 511 letters nothing is cut and the length differs, so the name misses.
TEST_P(VfsTest, LongPathsAreLookedUpByTheirFirst512Bytes) {
    std::string path(600, 'A');
    Stream s(vfs_->open(path.c_str()));
    ASSERT_TRUE(s);
    EXPECT_EQ(readAll(*s), bytesOf("long"));
    EXPECT_FALSE(vfs_->file_exists(std::string(511, 'a').c_str()));
}

TEST_P(VfsTest, EmptySlotsAndOtherNamesSlotsAreNotFound) {
    // Probe names until one lands on an empty slot and one on another entry's slot.
    bool sawEmpty = false, sawOther = false;
    for (int i = 0; i < 5000 && !(sawEmpty && sawOther); ++i) {
        std::string probe = "probe/" + std::to_string(i);
        uint32_t h = archiveHash(built_.bytes, probe);
        if (h > built_.lastIndex) continue;
        uint32_t nameOff = 0;
        // Entries are 24 bytes and begin with the offset of their name in the table; 0xFFFFFFFF
        // there marks a slot without a file. Slot 3, for instance, lies 72 bytes into the entry
        // array.
        std::memcpy(&nameOff, built_.table.data() + built_.entryArray + h * 24, 4);
        (nameOff == 0xFFFFFFFFu ? sawEmpty : sawOther) = true;
        EXPECT_EQ(vfs_->find_file_entry(probe.c_str()), nullptr) << probe;
        EXPECT_EQ(Stream(vfs_->open(probe.c_str())), nullptr);
    }
    EXPECT_TRUE(sawEmpty);
    EXPECT_TRUE(sawOther);
}

TEST_P(VfsTest, StoredAndCompressedEntriesReadWholeAndInParts) {
    for (const char* name : {"ui/big.png", "sound/hit.ogg", "gui/item_7.csb", "gui/item_8.csb"}) {
        SCOPED_TRACE(name);
        Stream whole(vfs_->open(name));
        ASSERT_TRUE(whole);
        Bytes expect;
        for (auto& e : sampleSpec(false).entries) {
            if (normalise(e.name) == name) expect = e.content;
        }
        EXPECT_EQ(whole->size(), expect.size());
        EXPECT_EQ(readAll(*whole), expect);
        EXPECT_EQ(whole->tell(), expect.size());
        // At the end a read delivers 0 bytes. expect doubles as the target buffer here, and the
        // comparison with got below depends on its content staying as it was.
        EXPECT_EQ(whole->read(expect.data(), 10), 0u);

        Stream parts(vfs_->open(name));
        Bytes got;
        // 37 divides none of the four sizes, so the last filled read is a short one: 5000 bytes
        // come as 135 full reads and one of 5.
        uint8_t buf[37];
        while (unsigned n = parts->read(buf, sizeof buf)) got.insert(got.end(), buf, buf + n);
        EXPECT_EQ(got, expect);
    }
    Stream big(vfs_->open("ui/big.png"));
    EXPECT_LT(big->compressed_size(), big->size());
    EXPECT_EQ(big->map(1), nullptr);  // compressed bytes cannot be handed out in place
    ASSERT_TRUE(big->seek(4000, 0));
    uint8_t tail[2000];
    EXPECT_EQ(big->read(tail, sizeof tail), 1000u);
    EXPECT_EQ(0, std::memcmp(tail, pattern(5000, 2).data() + 4000, 1000));

    Stream empty(vfs_->open("empty.txt"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->size(), 0u);
    EXPECT_EQ(empty->read(tail, 1), 0u);
    EXPECT_FALSE(empty->seek(0, 0));
}

// A seek counts from the position for whence 1 and from the end for 2, and must land in 0 to size
// - 1, which is why the empty entry above refuses even 0. A refused seek leaves the position
// alone. Reading and mapping can still bring tell() to size itself.
TEST_P(VfsTest, SeekReadAndMapStayInsideTheEntry) {
    Stream s(vfs_->open("ui/main.csb"));
    ASSERT_EQ(s->size(), 100u);
    EXPECT_FALSE(s->seek(0, 2));
    EXPECT_EQ(s->tell(), 0u);
    EXPECT_TRUE(s->seek(-1, 2));
    EXPECT_EQ(s->tell(), 99u);
    EXPECT_FALSE(s->seek(-100, 1));
    EXPECT_FALSE(s->seek(1, 1));
    EXPECT_EQ(s->tell(), 99u);
    EXPECT_TRUE(s->seek(95, 7));  // any other whence counts from 0
    uint8_t buf[10];
    EXPECT_EQ(s->read(buf, 10), 5u);
    EXPECT_EQ(0, std::memcmp(buf, pattern(100, 1).data() + 95, 5));
    EXPECT_TRUE(s->seek(90, 0));
    // map hands out the bytes in place and moves the position, here from 90 to 100. Unlike read it
    // does not shorten a request: at 95, 6 bytes would end at 101, so the result is null and the
    // position stays.
    const void* p = s->map(10);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(0, std::memcmp(p, pattern(100, 1).data() + 90, 10));
    EXPECT_EQ(s->tell(), 100u);
    EXPECT_TRUE(s->seek(95, 0));
    EXPECT_EQ(s->map(6), nullptr);
    EXPECT_EQ(s->tell(), 95u);
}

INSTANTIATE_TEST_SUITE_P(Table, VfsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Lz4Table" : "StoredTable"; });

TEST(VfsRegion, ArchiveAtAnOffsetInsideALargerFile) {
    ScopedDir dir("vfs");
    BuiltArchive a = buildArchive(sampleSpec(true));
    Bytes file = pattern(10000, 9, false);  // not page aligned
    append(file, a.bytes);
    append(file, pattern(777, 8));
    ASSERT_TRUE(writeFile(dir / "package.apk", file));
    VFs vfs((dir / "package.apk").c_str(), nullptr, 10000, int(a.bytes.size()), nullptr, 0, 0);
    ASSERT_TRUE(vfs.isLoaded());
    Stream s(vfs.open("ui/big.png"));
    ASSERT_TRUE(s);
    EXPECT_EQ(readAll(*s), pattern(5000, 2));
    Stream t(vfs.open("sound/hit.ogg"));
    EXPECT_EQ(readAll(*t), pattern(3000, 3, false));

    // A region reaching past the end of the file is refused, not mapped.
    LogCapture logs;
    VFs past((dir / "package.apk").c_str(), nullptr, 10000, int(file.size()), nullptr, 0, 0);
    EXPECT_FALSE(past.isLoaded());
    EXPECT_TRUE(logs.saw("vfs: failed to open vfs"));
    VFs negative((dir / "package.apk").c_str(), nullptr, -5, 0, nullptr, 0, 0);
    EXPECT_FALSE(negative.isLoaded());
}

// Both the chained and the fallback archive come before the main one: a.png is in chained and main
// and comes from chained, b.png is in fallback and main and comes from fallback. The versions
// follow the chained archive, and the main one when none is given.
TEST(VfsChain, ChainedArchiveComesFirstAndGivesTheVersions) {
    ScopedDir dir("vfs");
    ArchiveSpec mainSpec;
    mainSpec.codeVersion = 0x1001;
    mainSpec.resVersion = 5;
    mainSpec.entries = {{"a.png", bytesOf("main a"), false}, {"b.png", bytesOf("main b"), false}};
    ArchiveSpec chained;
    chained.codeVersion = 0x1002;
    chained.resVersion = 9;
    chained.entries = {{"a.png", bytesOf("chained a"), false}, {"c.png", bytesOf("chained c"), false}};
    ArchiveSpec fallback;
    fallback.entries = {{"b.png", bytesOf("fallback b"), false}, {"d.png", bytesOf("fallback d"), false}};
    ASSERT_TRUE(writeFile(dir / "main", buildArchive(mainSpec).bytes));
    ASSERT_TRUE(writeFile(dir / "chained", buildArchive(chained).bytes));
    Bytes fb = pattern(300, 1);
    append(fb, buildArchive(fallback).bytes);
    ASSERT_TRUE(writeFile(dir / "fallback", fb));

    VFs vfs((dir / "main").c_str(), (dir / "chained").c_str(), 0, 0, (dir / "fallback").c_str(), 300, 0);
    EXPECT_EQ(vfs.codeVersion(), 0x1002);
    EXPECT_EQ(vfs.resVersion(), 9);
    auto text = [&](const char* name) {
        Stream s(vfs.open(name));
        if (!s) return std::string("(none)");
        Bytes b = readAll(*s);
        return std::string(b.begin(), b.end());
    };
    EXPECT_EQ(text("a.png"), "chained a");
    EXPECT_EQ(text("b.png"), "fallback b");
    EXPECT_EQ(text("c.png"), "chained c");
    EXPECT_EQ(text("d.png"), "fallback d");
    EXPECT_EQ(text("e.png"), "(none)");
    EXPECT_TRUE(vfs.file_exists("d.png"));
    EXPECT_FALSE(vfs.file_exists("e.png"));
    EXPECT_EQ(vfs.find_file_entry("c.png"), nullptr);  // this archive only

    VFs alone((dir / "main").c_str(), nullptr, 0, 0, nullptr, 0, 0);
    EXPECT_EQ(alone.codeVersion(), 0x1001);
    EXPECT_EQ(alone.resVersion(), 5);
}

// Damaged archives: each is logged and finds nothing, without a crash or a fault.
TEST(VfsDamage, BrokenArchivesFindNothing) {
    const BuiltArchive good = buildArchive(sampleSpec(true));
    struct Case {
        const char* name;
        std::function<Bytes()> make;
    };
    // Makes a builder that damages a copy of the good archive. change is captured by value because
    // the parameter is gone by the time the builder runs; good outlives the cases.
    auto with = [&](std::function<void(Bytes&)> change) {
        return [&good, change] {
            Bytes b = good.bytes;
            change(b);
            return b;
        };
    };
    // The file starts with 9 magic bytes, and head fields are counted from there. The table's
    // unpacked size sits at indexEnd and its stored size 4 bytes on, so cutting at indexEnd + 6
    // splits the stored size. Adding 1 to a last index of 0xFFFFFFFF gives 0 in 32 bits.
    const std::vector<Case> cases = {
        {"bad magic", with([](Bytes& b) { b[3] = 'X'; })},
        {"magic only", with([](Bytes& b) { b.resize(9); })},
        {"cut in the head", with([](Bytes& b) { b.resize(200); })},
        {"cut in the index", with([&](Bytes& b) { b.resize(good.indexEnd - 3); })},
        {"cut before the table sizes", with([&](Bytes& b) { b.resize(good.indexEnd + 6); })},
        {"cut in the table", with([&](Bytes& b) { b.resize(good.tableStart + 10); })},
        {"stored size past the end", with([&](Bytes& b) { put32(b, good.indexEnd + 4, 0x7FFFFFF0u); })},
        {"unpacked size too big", with([&](Bytes& b) { put32(b, good.indexEnd, 0xFFFFFFF0u); })},
        {"unpacked size one short", with([&](Bytes& b) { put32(b, good.indexEnd, uint32_t(good.table.size() - 1)); })},
        {"unpacked size one more", with([&](Bytes& b) { put32(b, good.indexEnd, uint32_t(good.table.size() + 1)); })},
        {"entry array outside the table", with([](Bytes& b) { put32(b, 9 + 8, 0xFFFFFF00u); })},
        {"last index past the table", with([](Bytes& b) { put32(b, 9 + 20, 0x10000000u); })},
        {"last index wraps", with([](Bytes& b) { put32(b, 9 + 20, 0xFFFFFFFFu); })},
        {"table not lz4", with([&](Bytes& b) { std::memset(b.data() + good.tableStart, 0xFF, 16); })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedDir dir("vfs");
        ASSERT_TRUE(writeFile(dir / "a.vfs", c.make()));
        LogCapture logs;
        VFs vfs((dir / "a.vfs").c_str(), nullptr, 0, 0, nullptr, 0, 0);
        EXPECT_FALSE(vfs.isLoaded());
        EXPECT_TRUE(logs.saw("vfs: "));
        EXPECT_FALSE(vfs.file_exists("ui/main.csb"));
        EXPECT_EQ(Stream(vfs.open("ui/main.csb")), nullptr);
    }
    LogCapture logs;
    VFs missing("/nonexistent/asset.vfs", nullptr, 0, 0, nullptr, 0, 0);
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_TRUE(logs.saw("vfs: failed to open vfs /nonexistent/asset.vfs"));
}

// Damaged entries are not found; the rest of the archive still is.
TEST(VfsDamage, EntriesPointingOutsideAreNotFound) {
    ScopedDir dir("vfs");
    ArchiveSpec spec = sampleSpec(false);
    BuiltArchive a = buildArchive(spec);
    // Gives the file position of a name's entry. Patching in place needs the stored table that
    // sampleSpec(false) asks for, since a packed one has no entries at these positions.
    auto entryAt = [&](const char* name) {
        return a.tableStart + a.entryArray + archiveHash(a.bytes, name) * 24;
    };
    Bytes b = a.bytes;
    // Field offsets in an entry: name 0, name length 4, unpacked size 8, stored size 12, data file
    // 16, data offset 20.
    put32(b, entryAt("ui/main.csb") + 20, 0x7FFFFFFFu);           // data offset past the end
    put32(b, entryAt("ui/big.png") + 12, 0x00FFFFFFu);            // stored size past the end
    put32(b, entryAt("sound/hit.ogg"), uint32_t(a.table.size()));  // name outside the table
    put32(b, entryAt("gui/item_3.csb") + 16, 1);                  // another data file
    put32(b, entryAt("gui/item_4.csb") + 4, 0xFFFFFFF0u);          // name length wraps
    put32(b, entryAt("gui/item_7.csb") + 8, 0xFFFFFFFFu);          // more than zlib can unpack
    ASSERT_TRUE(writeFile(dir / "a.vfs", b));
    VFs vfs((dir / "a.vfs").c_str(), nullptr, 0, 0, nullptr, 0, 0);
    // Loading still succeeds: a bad entry costs its own name and is no reason to refuse the
    // archive.
    ASSERT_TRUE(vfs.isLoaded());
    for (const char* name :
         {"ui/main.csb", "ui/big.png", "sound/hit.ogg", "gui/item_3.csb", "gui/item_4.csb", "gui/item_7.csb"}) {
        EXPECT_FALSE(vfs.file_exists(name)) << name;
    }
    EXPECT_TRUE(vfs.file_exists("gui/item_5.csb"));
}

TEST(VfsDamage, CorruptZlibDeliversNothing) {
    ScopedDir dir("vfs");
    BuiltArchive a = buildArchive(sampleSpec(false));
    uint32_t h = archiveHash(a.bytes, "ui/big.png");
    uint32_t dataOffset = 0;
    std::memcpy(&dataOffset, a.table.data() + a.entryArray + h * 24 + 20, 4);
    Bytes b = a.bytes;
    // Flips bits from byte 10 on, past the 2-byte zlib header, so the packed data itself is what
    // is wrong. Table and bounds stay correct, so open() succeeds and the trouble shows when
    // reading.
    for (int i = 10; i < 40; ++i) b[a.dataStart + dataOffset + i] ^= 0x5A;
    ASSERT_TRUE(writeFile(dir / "a.vfs", b));
    VFs vfs((dir / "a.vfs").c_str(), nullptr, 0, 0, nullptr, 0, 0);
    LogCapture logs;
    Bytes buf(5000);
    Stream whole(vfs.open("ui/big.png"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->read(buf.data(), 5000), 0u);
    EXPECT_EQ(whole->tell(), 0u);
    Stream part(vfs.open("ui/big.png"));
    EXPECT_EQ(part->read(buf.data(), 10), 0u);
    EXPECT_FALSE(part->load());
    EXPECT_TRUE(logs.saw("vfs: ui/big.png does not unpack"));
}

TEST(VfsDamage, FileCutAfterOpeningDoesNotFault) {
    ScopedDir dir("vfs");
    BuiltArchive a = buildArchive(sampleSpec(false));
    ASSERT_TRUE(writeFile(dir / "a.vfs", a.bytes));
    VFs vfs((dir / "a.vfs").c_str(), nullptr, 0, 0, nullptr, 0, 0);
    ASSERT_TRUE(vfs.isLoaded());
    // Leaves 10 bytes of data behind a table that was accepted at opening. Touching a mapped page
    // beyond the new end of a file raises SIGBUS, so the read has to report 0 bytes instead.
    ASSERT_EQ(truncate((dir / "a.vfs").c_str(), off_t(a.dataStart + 10)), 0);
    LogCapture logs;
    Stream s(vfs.open("sound/hit.ogg"));
    ASSERT_TRUE(s);
    uint8_t buf[100];
    EXPECT_EQ(s->read(buf, sizeof buf), 0u);
    EXPECT_EQ(s->map(1), nullptr);
}

TEST(VfsStubs, BlockFunctionsDoNothing) {
    _FileBlock block;
    char buf[4];
    EXPECT_EQ(block_seek(block, 10), 1);
    EXPECT_EQ(block_read(block, buf, 1, 4), 0);
}

}  // namespace

namespace {

TEST(VfsArchiveRoot, FileUtilsReadThroughTheArchive) {
    ScopedDir dir("vfs");
    ASSERT_TRUE(writeFile(dir / "asset.vfs", buildArchive(sampleSpec(true)).bytes));
    auto& fu = engine::FileUtils::getInstance();
    update::setArchiveRoot((dir / "asset.vfs").c_str());
    EXPECT_TRUE(fu.isFileExist("UI/Main.csb"));
    EXPECT_EQ(fu.getDataFromFile("ui/big.png").value(), pattern(5000, 2));
    EXPECT_EQ(fu.getDataFromFile("empty.txt").value(), Bytes());
    EXPECT_FALSE(fu.isFileExist("not/there.png"));
    auto first = fu.getArchiveRoot();
    update::setArchiveRoot((dir / "missing.vfs").c_str());  // a broken root finds nothing
    EXPECT_NE(fu.getArchiveRoot(), first);
    EXPECT_FALSE(fu.isFileExist("UI/Main.csb"));
    // A reader still holding the old root keeps it alive.
    EXPECT_TRUE(first->exists("ui/main.csb"));
    // FileUtils is a process-wide singleton: a root left in place would answer file reads of the
    // tests that run after this one.
    fu.setArchiveRoot(nullptr);
}

}  // namespace

namespace {

// The flag says whether an index of that kind is taken. Checking the log both ways keeps a load
// that fails for another reason from passing as a refusal.
TEST(VfsIndex, CheckedKindsLoadOthersAreRefused) {
    const std::pair<CMPH_ALGO, bool> kinds[] = {
        {CMPH_BDZ_PH, true}, {CMPH_BDZ, true}, {CMPH_CHM, true}, {CMPH_CHD_PH, false}, {CMPH_BMZ, false}};
    for (auto [algo, accepted] : kinds) {
        SCOPED_TRACE(cmph_names[algo]);
        ScopedDir dir("vfs");
        ArchiveSpec spec = sampleSpec(true);
        spec.algo = algo;
        ASSERT_TRUE(writeFile(dir / "a.vfs", buildArchive(spec).bytes));
        LogCapture logs;
        VFs vfs((dir / "a.vfs").c_str(), nullptr, 0, 0, nullptr, 0, 0);
        EXPECT_EQ(vfs.isLoaded(), accepted);
        EXPECT_EQ(vfs.file_exists("ui/big.png"), accepted);
        EXPECT_EQ(logs.saw("is not accepted"), !accepted);
    }
}

// Fields of the serialised function that would make the hash library read or index out of
// bounds are refused before it sees them.
TEST(VfsIndex, InconsistentFunctionsAreRefused) {
    ArchiveSpec spec = sampleSpec(false);
    struct Case {
        CMPH_ALGO algo;
        const char* name;
        // Adds up from the layouts below, where the name counts its closing zero: bdz_ph has n at
        // 7 + 4 + 16 = 27, m at 31 and r at 35; chm has its hash count at 4 + 4 = 8 and n at 8 + 4
        // + 16 + 16 = 44.
        size_t at;  // offset inside the index
        uint32_t value;
    };
    // bdz_ph: name(7) size(4) hash(16) n m r ...; bdz: name(4) size(4) hash(16) n m r g k b ranks;
    // chm: name(4) size(4) count(4) hash(16) hash(16) n m g
    const Case cases[] = {
        {CMPH_BDZ_PH, "n not 3r", 27, 1000},
        {CMPH_BDZ_PH, "r zero", 35, 0},
        {CMPH_BDZ_PH, "hash length", 11, 13},
        {CMPH_BDZ_PH, "huge n and r", 27, 0xFFFFFFFF},
        {CMPH_BDZ, "n grows past the data", 24, 3000},
        {CMPH_CHM, "three hashes", 8, 3},
        {CMPH_CHM, "huge n", 44, 0x40000000},
        {CMPH_CHM, "m zero", 48, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        spec.algo = c.algo;
        BuiltArchive a = buildArchive(spec);
        // The index starts 289 bytes into the file, so r of a bdz_ph index is at 289 + 35 = 324.
        put32(a.bytes, 289 + c.at, c.value);
        ScopedDir dir("vfs");
        ASSERT_TRUE(writeFile(dir / "a.vfs", a.bytes));
        LogCapture logs;
        VFs vfs((dir / "a.vfs").c_str(), nullptr, 0, 0, nullptr, 0, 0);
        EXPECT_FALSE(vfs.isLoaded());
        EXPECT_FALSE(vfs.file_exists("ui/big.png"));
    }
}

}  // namespace

}  // namespace vfstest
