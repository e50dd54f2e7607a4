/*
 * Drives the patcher end to end against a loopback HTTP server, on synthetic archives, diffs and
 * packages made in memory. Tests publish a JSON index with an optional signature and the diffs it
 * lists, then step the download manager and the patcher frame by frame until a chosen state is
 * reached, and compare the files on disk with the expected archive. The fixture starts with v1 on
 * disk, and the patcher borrows the fixture's download manager, so it has to be destroyed first.
 * Interrupted runs are modelled by a stop hook or a failing rename, followed by a new patcher over
 * the same folder. Two table tests call the index lookup functions directly, without a server.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/update/DownloadMgr.h"
#include "app/update/PatchFiles.h"
#include "app/update/PatchTask.h"
#include "app/update/Patcher.h"
#include "app/update/UpdateVerify.h"
#include "net/Encoding.h"
#include "net/Octets.h"
#include "tests/app/DownloadFixture.h"

namespace patchertest {

using namespace updatefx;
using namespace update;
namespace fs = std::filesystem;
using Response = LoopbackHttpServer::Response;

namespace {

// Packs a version the way the index writes it in "from" and "to": minor in the upper 16 bits,
// resource version in the lower. ver(3, 20) is 3 * 65536 + 20 = 196628. The major is not part of
// the number, since it is the key of the list in the index.
constexpr uint32_t ver(uint32_t minor, uint32_t res) { return minor << 16 | res; }

// The resource version goes into the contents as well as the header, so archives of different
// versions differ in their data and a byte compare tells which one is on disk.
Bytes archiveWith(uint16_t code, uint16_t res) {
    ArchiveSpec spec;
    spec.codeVersion = code;
    spec.resVersion = res;
    spec.entries = {{"version.txt", bytesOf("v" + std::to_string(res)), false},
                    {"gui/main.csb", pattern(3000, res), true}};
    return buildArchive(spec).bytes;
}

// Builds the record that turns one archive into another. Both arguments must be whole archives,
// because the target's versions are read from its header bytes without a length check.
PackageRecord diffRecord(const Bytes& from, const Bytes& to) {
    // Little-endian fields of the archive header: code version at bytes 9 and 10, resource version
    // at 11 and 12. Resource version 21 is stored as 21, 0 and read back as 21 | 0 << 8.
    uint16_t res = uint16_t(to[11] | to[12] << 8);
    uint16_t code = uint16_t(to[9] | to[10] << 8);
    Bytes content = archiveDiff(res, code, uint32_t(to.size()), lz4Blocks(naiveDiff(from, to, 1000)), 512);
    return {kRecordArchiveDiff, 0, packed(content, kCrcArchivePayload)};
}

// Two lowercase digits for each byte, high half first, as the index's sha256 and libsha256 members
// carry a digest. A byte of 0x0a gives "0a", so the text is always twice the digest's length.
std::string hex(const verify::Digest& d) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (uint8_t b : d) {
        s += digits[b >> 4];
        s += digits[b & 15];
    }
    return s;
}
verify::Digest sha(const Bytes& b) { return verify::sha256(b.data(), b.size()); }

// A signing key made for the test run; only its public half reaches the patcher.
class TestSigner {
public:
    TestSigner() {
        // Ed25519 takes no parameters, so key generation needs just the init call before it. The
        // context is a helper and is freed here, while the key lives until the destructor.
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &key_);
        EVP_PKEY_CTX_free(ctx);
        // In: the room in publicKey; out: the bytes written. The public half is copied out, so it
        // can be handed to a patcher by value.
        size_t n = publicKey.size();
        EVP_PKEY_get_raw_public_key(key_, publicKey.data(), &n);
    }
    ~TestSigner() { EVP_PKEY_free(key_); }
    std::string sign(const std::string& message) const {
        // An Ed25519 signature is always 64 bytes, so the buffer can be sized before signing.
        std::string sig(64, '\0');
        size_t n = sig.size();
        EVP_MD_CTX* ctx = EVP_MD_CTX_new();
        // The digest argument has to be null for Ed25519, which hashes inside the algorithm. For
        // the same reason the message is signed in one call and can't be fed in pieces.
        EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_);
        EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &n,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size());
        EVP_MD_CTX_free(ctx);
        return sig;
    }
    verify::PublicKey publicKey{};

private:
    // Null before the constructor body runs, which tells EVP_PKEY_keygen to allocate the key
    // itself. This object owns it.
    EVP_PKEY* key_ = nullptr;
};

const TestSigner& signer() {
    // Made on first use and kept for the whole process, so a signature made before a simulated
    // restart still verifies after it.
    static TestSigner s;
    return s;
}
const TestSigner& otherSigner() {
    // A separate static and so a separate key pair: its signatures are well formed but don't
    // verify under signer()'s public key.
    static TestSigner s;
    return s;
}

// Packs the strings one after another into one buffer, the layout of the patcher's record files.
// One value makes a diff record or a signature file, two make the kept index: diff name, then JSON
// text.
Bytes encoded(std::initializer_list<std::string> values) {
    zeph::dataformat::Octets o;
    for (const auto& v : values) zeph::dataformat::Encoding::packString(v, &o);
    // The live bytes lie between offset and tail; the buffer behind them may be larger.
    return Bytes(o.getRawData() + o.getOffset(), o.getRawData() + o.getTail());
}

struct IndexEntry {
    uint32_t from, to;
    size_t size;
    std::string extra = "";  // more members, each with a leading ','
};
// Writes one list under the given major, with the entries in the order given. The order matters to
// lookups, where the first of equal entries wins. The extra text is pasted before the closing
// brace unescaped, so it has to be valid JSON members.
std::string indexJson(const std::vector<IndexEntry>& entries, int major = 1) {
    std::string s = "{\"" + std::to_string(major) + "\":[";
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        s += (i ? "," : "") + std::string("{\"from\":") + std::to_string(e.from) + ",\"to\":" + std::to_string(e.to) +
             ",\"size\":" + std::to_string(e.size) + e.extra + "}";
    }
    return s + "]}";
}

class PatcherTest : public DownloadFixture {
protected:
    void SetUp() override {
        // The base fixture comes first, because root() and the download manager are needed below.
        DownloadFixture::SetUp();
        patcher = std::make_unique<Patcher>();
        patcher->m_pDownloads = &mgr;
        patcher->m_indexKey = signer().publicKey;
        // Three successive resource versions of code version 0x1003, which is major 1, minor 3. v1
        // is thus 1.3.20, or ver(3, 20) under member "1" of an index.
        v1 = archiveWith(0x1003, 20);
        v2 = archiveWith(0x1003, 21);
        v3 = archiveWith(0x1003, 22);
        ASSERT_TRUE(writeFile(archive(), v1));
    }
    void TearDown() override {
        // The patcher holds a plain pointer to the download manager, so it must be gone before the
        // fixture tears that down.
        patcher.reset();
        DownloadFixture::TearDown();
    }

    std::string archive() const { return root() + "/" + files::kPatchedBundle; }
    std::string library() const { return root() + "/" + files::kNativeLibrary; }
    std::string diffDB() const { return root() + "/" + files::kDiffDB; }
    std::string diffIndex() const { return root() + "/" + files::kDiffIndex; }
    std::string diffIndexSig() const { return root() + "/" + files::kDiffIndexSig; }
    // The diff record and what is kept with it are all gone.
    void expectNoDiffRecord() const {
        // The three files are written and dropped together. An index or signature left without its
        // record would be a stale proof for some later package.
        EXPECT_FALSE(fs::exists(diffDB()));
        EXPECT_FALSE(fs::exists(diffIndex()));
        EXPECT_FALSE(fs::exists(diffIndexSig()));
    }
    // The next start as the app makes it: a new patcher, the cache index read again and the
    // leftovers of a killed task removed.
    void restartPatcher() {
        // The old patcher goes before restart(), as it points to the download manager that is
        // about to be replaced.
        patcher.reset();
        restart();
        patcher = std::make_unique<Patcher>();
        patcher->m_pDownloads = &mgr;
        patcher->m_indexKey = signer().publicKey;
        // The package version is that of v1, so an archive at resource version 20 or 21 survives
        // this call. With a higher number here, Init would delete the archive that the restart
        // tests want to continue from.
        patcher->Init(0x1003, 0x1003, 20);
    }
    static std::string diffName(uint32_t from, uint32_t to) {
        // The name the patcher asks for under the base address. From 1.3.20 to 1.3.21 it is
        // "diff_c1_196628-196629".
        return "diff_c1_" + std::to_string(from) + "-" + std::to_string(to);
    }
    // Publishes an index under base, signed unless told otherwise.
    void publish(const std::string& base, const std::string& json, bool sign = true) {
        server.route(base + "/index.json", {200, json});
        // With sign false nothing is routed for the signature, but a route set earlier under the
        // same base would still answer. Tests that need a missing signature therefore use a fresh
        // base.
        if (sign) server.route(base + "/index.json.sig", {200, signer().sign(json)});
    }
    void publishDiff(const std::string& base, uint32_t from, uint32_t to, const Bytes& pkg) {
        Response r{200, text(pkg)};
        // Range support lets a partial download be continued rather than begun again.
        r.ranges = true;
        server.route(base + "/" + diffName(from, to), r);
    }
    bool start(const std::string& base) {
        // The second address is the folder of the diffs. It ends in a slash here, while the cancel
        // test passes it without one and expects the same diff address.
        return patcher->StartPatch(archive().c_str(), server.url(base + "/index.json").c_str(),
                                   server.url(base + "/").c_str());
    }
    // Runs frames until the patcher rests in one of the states (bounded).
    int32_t runUntil(std::initializer_list<int32_t> states) {
        int32_t state = -1;
        // The download manager is stepped before the patcher, so the patcher sees finished
        // transfers in the same frame. The state is the low 32 bits of what Update() returns. On a
        // timeout the last state seen is returned, so a failed assertion shows where the run got
        // stuck.
        LoopbackHttpServer::waitUntil([&] {
            mgr.Update();
            state = int32_t(patcher->Update() & 0xFFFFFFFFu);
            for (int32_t s : states)
                if (s == state) return true;
            return false;
        });
        return state;
    }
    int32_t value() const { return patcher->GetValue(); }

    std::unique_ptr<Patcher> patcher;
    Bytes v1, v2, v3;
};

// ---- lookup -------------------------------------------------------------------------------

struct LookupCase {
    // For a row that expects kNone or kError the fields after kind are not compared and can keep
    // their defaults.
    const char* name;
    std::string json;
    uint32_t from;
    Patcher::Chain::Kind kind;
    std::string diff = "";
    std::string last = "";
    int64_t total = 0;
    int count = 0;
    int must = 0;
};

TEST(PatcherLookup, ChainTable) {
    // From 5 the entry reaching furthest is taken, then the walk goes on from its target: 5 to 7
    // beats 5 to 6, then 7 to 9, which gives 70 + 90 = 160 over two steps. The must level of the
    // chain is its highest, so 9 then 3 stays 9. In the version row 262145 is 4 * 65536 + 1, which
    // reads as 1.4.1. An entry from 5 to 5 makes no progress and counts as no entry.
    const LookupCase cases[] = {
        {"chain 5 to 7 to 9", R"({"1":[{"from":5,"to":7,"size":70},{"from":5,"to":6,"size":60},{"from":7,"to":9,"size":90}]})",
         5, Patcher::Chain::kFound, "diff_c1_5-7", "1.0.9", 160, 2},
        {"first of equal entries", R"({"1":[{"from":5,"to":8,"size":1},{"from":5,"to":8,"size":2}]})", 5,
         Patcher::Chain::kFound, "diff_c1_5-8", "1.0.8", 1, 1},
        {"must rises, 9 stays", R"({"1":[{"from":5,"to":6,"size":1,"must":2},{"from":5,"to":7,"size":1,"must":9},{"from":7,"to":8,"size":1,"must":3}]})",
         5, Patcher::Chain::kFound, "diff_c1_5-7", "1.0.8", 2, 2, 9},
        {"must 0 is not a level", R"({"1":[{"from":5,"to":6,"size":1,"must":0,"appstore":"x","other":[1]}]})", 5,
         Patcher::Chain::kFound, "diff_c1_5-6", "1.0.6", 1, 1, 0},
        {"version text", R"({"1":[{"from":196628,"to":262145,"size":3}]})", 196628, Patcher::Chain::kFound,
         "diff_c1_196628-262145", "1.4.1", 3, 1},
        {"no member", R"({"2":[{"from":5,"to":6,"size":1}]})", 5, Patcher::Chain::kNone},
        {"empty array", R"({"1":[]})", 5, Patcher::Chain::kNone},
        {"nothing from here", R"({"1":[{"from":4,"to":6,"size":1},{"from":5,"to":5,"size":1}]})", 5, Patcher::Chain::kNone},
        {"root not an object", R"([1])", 5, Patcher::Chain::kError},
        {"member not an array", R"({"1":{"from":5}})", 5, Patcher::Chain::kError},
        {"to not a number", R"({"1":[{"from":5,"to":6,"size":1},{"from":5,"to":"7","size":1}]})", 5, Patcher::Chain::kError},
        {"element not an object", R"({"1":[{"from":5,"to":6,"size":1},3]})", 5, Patcher::Chain::kError},
        {"fractional", R"({"1":[{"from":5,"to":6.5,"size":1}]})", 5, Patcher::Chain::kError},
        {"past 32 bits", R"({"1":[{"from":5,"to":4294967296,"size":1}]})", 5, Patcher::Chain::kError},
        {"negative size", R"({"1":[{"from":5,"to":6,"size":-1}]})", 5, Patcher::Chain::kError},
        {"must past 32 bits", R"({"1":[{"from":5,"to":6,"size":1,"must":3000000000}]})", 5, Patcher::Chain::kError},
        {"malformed later in the chain", R"({"1":[{"from":5,"to":6,"size":1},{"from":6,"to":7,"size":1,"sha256":"zz"}]})", 5,
         Patcher::Chain::kError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document doc;
        ASSERT_FALSE(doc.Parse(c.json.c_str()).HasParseError());
        // A malformed entry fails the lookup even when a usable one stands before it: "to" as "7"
        // gives kError although 5 to 6 was fine. Limits are tight as well: 4294967296 is one past
        // 32 bits, and a must of 3000000000 fits 32 bits unsigned but not signed.
        const auto chain = Patcher::LookupChain(doc, 1, c.from, 0);
        EXPECT_EQ(chain.kind, c.kind);
        // Only a found chain has a first diff, a last version and totals to compare.
        if (c.kind != Patcher::Chain::kFound) continue;
        EXPECT_EQ(chain.diffName, c.diff);
        EXPECT_EQ(chain.lastVersion, c.last);
        EXPECT_EQ(chain.totalSize, c.total);
        EXPECT_EQ(chain.count, c.count);
        EXPECT_EQ(chain.must, c.must);
        EXPECT_EQ(chain.appStore, "");
    }
}

// ---- index answers ------------------------------------------------------------------------

TEST_F(PatcherTest, IndexAnswers) {
    struct Case {
        const char* name;
        Response answer;
        int32_t state, value, error;
    } cases[] = {
        {"404: nothing published", {404, "none"}, 0, 1, 0},
        {"500", {500, "down"}, 1, 0, Patcher::kErrIndexDownload},
        {"not JSON", {200, "{\"1\":["}, 1, 0, Patcher::kErrIndexUnreadable},
        {"malformed entry", {200, R"({"1":[{"from":196628,"to":"x","size":1}]})"}, 1, 0, Patcher::kErrIndexMalformed},
        {"no member for the major", {200, R"({"2":[]})"}, 0, 1, 0},
        {"empty list", {200, R"({"1":[]})"}, 0, 1, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new address for each row, so no answer or cached file of the row before can be picked
        // up.
        const std::string base = "/a" + std::to_string(n++);
        server.route(base + "/index.json", c.answer);
        // The same patcher runs all rows, so a run must be startable after a failed one and must
        // not carry its error over: "no member" comes after three failures and expects code 0.
        ASSERT_TRUE(start(base));
        EXPECT_EQ(runUntil({0, 1}), c.state);
        EXPECT_EQ(value(), c.value);
        EXPECT_EQ(patcher->GetErrorCode(), c.error);
        if (c.error == Patcher::kErrIndexDownload) {
            EXPECT_EQ(patcher->GetErrorDownloadURL(), server.url(base + "/index.json"));
            EXPECT_EQ(patcher->GetErrorHttpCode(), 500);
        }
        // The index leaves the download cache.
        EXPECT_EQ(mgr.GetDownloadedFilePath(server.url(base + "/index.json")), "");
    }
}

// ---- a whole chain ------------------------------------------------------------------------

TEST_F(PatcherTest, AChainIsConfirmedDownloadedAndAppliedToTheEnd) {
    const Bytes p12 = package({diffRecord(v1, v2)});
    const Bytes p23 = package({diffRecord(v2, v3)});
    // The first entry carries a digest and the second doesn't, so one chain covers both kinds of
    // step.
    publish("/up", indexJson({{ver(3, 20), ver(3, 21), p12.size(), ",\"sha256\":\"" + hex(sha(p12)) + "\""},
                              {ver(3, 21), ver(3, 22), p23.size()}}));
    publishDiff("/up", ver(3, 20), ver(3, 21), p12);
    publishDiff("/up", ver(3, 21), ver(3, 22), p23);

    // A partial of the first diff from an earlier run is not counted again.
    const std::string firstURL = server.url("/up/" + diffName(ver(3, 20), ver(3, 21)));
    // This route delivers just the first 100 bytes, which leaves a partial file in the download
    // cache.
    server.route("/up/" + diffName(ver(3, 20), ver(3, 21)), {200, text(p12), 100});
    DownloadTask early(true, 0);
    mgr.Download(firstURL, &early);
    ASSERT_TRUE(finish(mgr, {&early}));
    EXPECT_EQ(patcher->CheckDownloadedPatch(firstURL), 100);
    // Now the whole diff is served, with ranges, so the run can pick up at byte 100.
    publishDiff("/up", ver(3, 20), ver(3, 21), p12);

    ASSERT_TRUE(start("/up"));
    EXPECT_FALSE(start("/up"));  // a run is in progress
    ASSERT_EQ(runUntil({Patcher::kConfirm, Patcher::kIdle}), Patcher::kConfirm);
    EXPECT_TRUE(patcher->IndexTrusted());
    // The amount shown for confirmation covers the whole chain less what is already on disk: both
    // package sizes minus 100.
    EXPECT_EQ(value(), int32_t(p12.size() + p23.size() - 100));
    EXPECT_EQ(patcher->m_iChainCount, 2);
    // The step number counts from 1, so this is the first of two. The last version is the end of
    // the chain, the current one the target of this step.
    EXPECT_EQ(patcher->m_iChainIndex, 1);
    EXPECT_EQ(patcher->GetLastVersionString(), "1.3.22");
    EXPECT_EQ(patcher->GetCurUpdateVersionString(), "1.3.21");
    EXPECT_EQ(patcher->GetDownloadDiffName(), diffName(ver(3, 20), ver(3, 21)));
    // Nothing is fetched before the confirmation.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(patcher->Update() & 0xFFFFFFFFu, uint64_t(Patcher::kConfirm));
    patcher->ConfirmPatch();

    // Each step is confirmed on its own, so after the first diff is applied the patcher waits
    // again. ConfirmPatch() has to leave kConfirm by the next frame, or this wait would end before
    // anything was applied.
    ASSERT_EQ(runUntil({Patcher::kConfirm, Patcher::kIdle, Patcher::kUpToDate}), Patcher::kConfirm);
    // The newest request is the resumed diff: the download continued at byte 100, and the index
    // was not asked for again between the steps.
    EXPECT_EQ(LoopbackHttpServer::header(server.requests().back(), "range"), "bytes=100-");
    EXPECT_EQ(readFile(archive()), v2);
    EXPECT_EQ(patcher->m_iChainIndex, 2);
    EXPECT_EQ(patcher->GetCurUpdateVersionString(), "1.3.22");
    // What remains is the second diff alone, with nothing of it on disk yet.
    EXPECT_EQ(value(), int32_t(p23.size()));
    EXPECT_EQ(mgr.GetDownloadedFilePath(firstURL), "");
    EXPECT_FALSE(fs::exists(diffDB()));
    patcher->ConfirmPatch();

    ASSERT_EQ(runUntil({Patcher::kIdle, Patcher::kUpToDate}), Patcher::kUpToDate);
    // In kUpToDate the value is a result flag and no longer a byte count.
    EXPECT_EQ(value(), 1);
    EXPECT_EQ(readFile(archive()), v3);
    EXPECT_EQ(patcher->GetLastDownloadPatchURL(), "");
    for (const auto& e : fs::directory_iterator(root())) {
        const std::string name = e.path().filename().string();
        // A finished chain leaves no package behind under its diff name.
        EXPECT_EQ(name.find("diff_c"), std::string::npos) << name;
    }
}

TEST_F(PatcherTest, ARecordedDiffIsAppliedBeforeTheIndex) {
    const std::string pkgPath = root() + "/kept.diff";
    ASSERT_TRUE(writeFile(pkgPath, package({diffRecord(v1, v2)})));
    zeph::dataformat::Octets o;
    zeph::dataformat::Encoding::packString(pkgPath, &o);
    // The record is one packed string, the path of the package. This package was never in the
    // download cache, so the patcher has to work from the path alone.
    ASSERT_TRUE(writeFile(diffDB(), Bytes(o.getRawData() + o.getOffset(), o.getRawData() + o.getTail())));
    server.route("/r/index.json", {404, ""});
    ASSERT_TRUE(start("/r"));
    // The state is already kApplying when StartPatch returns, and the server has seen no request.
    // The recorded package must go first, because it changes the version the index is looked up
    // with.
    EXPECT_EQ(patcher->GetState(), Patcher::kApplying);
    EXPECT_EQ(server.requests().size(), 0u);
    EXPECT_EQ(runUntil({Patcher::kUpToDate, Patcher::kIdle}), Patcher::kUpToDate);
    EXPECT_EQ(readFile(archive()), v2);
    EXPECT_EQ(server.hits("/r/index.json"), 3u);  // a 404 is asked again twice
    EXPECT_FALSE(fs::exists(pkgPath));
    EXPECT_FALSE(fs::exists(diffDB()));
}

TEST_F(PatcherTest, ACancelledDiffIsRemovedWhenAnotherIsChosen) {
    const Bytes p12 = package({diffRecord(v1, v2)});
    publish("/c", indexJson({{ver(3, 20), ver(3, 21), p12.size()}}));
    // Sends 50 bytes and then holds the connection open, so the cancel comes in the middle of a
    // transfer.
    server.route("/c/" + diffName(ver(3, 20), ver(3, 21)), {200, text(p12), 50, true});
    ASSERT_TRUE(start("/c"));
    ASSERT_EQ(runUntil({Patcher::kConfirm}), Patcher::kConfirm);
    patcher->ConfirmPatch();
    ASSERT_EQ(runUntil({Patcher::kDownloadDiff}), Patcher::kDownloadDiff);
    const std::string oldURL = server.url("/c/" + diffName(ver(3, 20), ver(3, 21)));
    ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] {
        patcher->Update();
        return patcher->m_dReceived >= 50;
    }));
    patcher->Cancel();
    EXPECT_EQ(patcher->GetState(), Patcher::kIdle);
    // Cancel() rests the patcher at once, but the transfer winds down over later frames. The test
    // waits until the cache lists the partial with offset 50, as the next run relies on that
    // entry.
    ASSERT_TRUE(LoopbackHttpServer::waitUntil([&] {
        mgr.Update();
        patcher->Update();
        return mgr.GetDownloadedFilePath(oldURL) != "" && fs::exists(mgr.GetDownloadedFilePath(oldURL)) &&
               mgr.CacheSnapshot()[oldURL].offset == 50;
    }));
    const std::string oldFile = mgr.GetDownloadedFilePath(oldURL);
    server.releaseStalls();

    // Next start: another diff is chosen, and the old partial goes.
    const Bytes p1x = package({diffRecord(v1, v3)});
    publish("/c", indexJson({{ver(3, 20), ver(3, 22), p1x.size()}}));
    publishDiff("/c", ver(3, 20), ver(3, 22), p1x);
    // A second patcher on the same download manager stands for the next start. It learns of the
    // old download from the record file, not from memory.
    Patcher next;
    next.m_pDownloads = &mgr;
    next.m_indexKey = signer().publicKey;
    patcher.reset();
    ASSERT_TRUE(next.StartPatch(archive().c_str(), server.url("/c/index.json").c_str(), server.url("/c").c_str()));
    auto run = [&](int32_t want) {
        return LoopbackHttpServer::waitUntil([&] {
            mgr.Update();
            return int32_t(next.Update() & 0xFFFFFFFFu) == want;
        });
    };
    ASSERT_TRUE(run(Patcher::kConfirm));
    // Up to the confirmation the old address is still remembered and its partial kept, since the
    // player may yet decline the new diff. The first frame after confirming removes both.
    EXPECT_EQ(next.GetLastDownloadPatchURL(), oldURL);
    next.ConfirmPatch();
    next.Update();
    EXPECT_FALSE(fs::exists(oldFile));
    EXPECT_EQ(mgr.GetDownloadedFilePath(oldURL), "");
    ASSERT_TRUE(run(Patcher::kUpToDate));
    EXPECT_EQ(readFile(archive()), v3);
}

TEST_F(PatcherTest, ADiffFailingItsCheckIsRemoved) {
    Bytes bad = package({diffRecord(v1, v2)});
    // One flipped bit leaves the size as the index states it, and the index gives no sha256 here.
    // So it is the package's own checksum that has to catch this.
    bad[10] ^= 1;
    const struct {
        const char* name;
        Bytes pkg;
    } cases[] = {{"three bytes", bytesOf("abc")}, {"checksum", bad}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = "/f" + std::to_string(n++);
        publish(base, indexJson({{ver(3, 20), ver(3, 21), c.pkg.size()}}));
        publishDiff(base, ver(3, 20), ver(3, 21), c.pkg);
        ASSERT_TRUE(start(base));
        ASSERT_EQ(runUntil({Patcher::kConfirm}), Patcher::kConfirm);
        patcher->ConfirmPatch();
        EXPECT_EQ(runUntil({Patcher::kIdle, Patcher::kUpToDate}), Patcher::kIdle);
        EXPECT_EQ(patcher->GetErrorCode(), Patcher::kErrDiffCheck);
        const std::string url = server.url(base + "/" + diffName(ver(3, 20), ver(3, 21)));
        // A package that fails its check is dropped from the cache, so the next start downloads it
        // afresh and doesn't resume or reuse the bad bytes. The archive is untouched, which lets
        // the second row begin from v1 again.
        EXPECT_EQ(mgr.GetDownloadedFilePath(url), "");
        EXPECT_FALSE(fs::exists(diffDB()));
        EXPECT_EQ(readFile(archive()), v1);
    }
}

TEST_F(PatcherTest, AFailureWhileReplacingKeepsThePackageForTheNextStart) {
    const std::string chained = archive() + ".0";
    // A folder with something in it stands where the chained file should go, so the rename onto it
    // fails after the package has passed its checks.
    fs::create_directories(chained + "/busy");
    // Target 1 of a replace record is the archive's first chained file, the one ending in ".0".
    const Bytes pkg = package({diffRecord(v1, v2), {kRecordReplace, 1, bytesOf("chained")}});
    publish("/k", indexJson({{ver(3, 20), ver(3, 21), pkg.size()}}));
    publishDiff("/k", ver(3, 20), ver(3, 21), pkg);
    ASSERT_TRUE(start("/k"));
    ASSERT_EQ(runUntil({Patcher::kConfirm}), Patcher::kConfirm);
    patcher->ConfirmPatch();
    ASSERT_EQ(runUntil({Patcher::kIdle, Patcher::kUpToDate}), Patcher::kIdle);
    EXPECT_EQ(patcher->GetErrorCode(), kPatchRename);
    // Unlike a failed check, a failed rename says nothing bad about the package. The record and
    // the file stay, and the next start can finish the job without a download.
    ASSERT_TRUE(fs::exists(diffDB()));
    const std::string url = server.url("/k/" + diffName(ver(3, 20), ver(3, 21)));
    ASSERT_TRUE(fs::exists(mgr.GetDownloadedFilePath(url)));

    fs::remove_all(chained);
    server.route("/k/index.json", {404, ""});
    ASSERT_TRUE(start("/k"));
    // The index now answers 404, so the only source of v2 is the kept package.
    EXPECT_EQ(patcher->GetState(), Patcher::kApplying);
    EXPECT_EQ(runUntil({Patcher::kIdle, Patcher::kUpToDate}), Patcher::kUpToDate);
    EXPECT_EQ(readFile(archive()), v2);
    EXPECT_EQ(readFile(chained), bytesOf("chained"));
}

// Whether a package is applied depends on the index's signature, a native library in it and
// the digest the index gives for it; a refused package leaves every file as it was.
TEST_F(PatcherTest, VerificationTable) {
    // The three choices multiply to 3 * 2 * 3 = 18 rows, each under its own base so that a
    // signature served for one row can't answer for another.
    enum Sig { kValid, kWrong, kMissing };
    enum Digest { kRight, kBad, kAbsent };
    const Bytes lib = pattern(20000, 9);
    int n = 0;
    for (Sig sig : {kValid, kWrong, kMissing}) {
        for (bool withLib : {true, false}) {
            for (Digest digest : {kRight, kBad, kAbsent}) {
                const std::string base = "/v" + std::to_string(n++);
                SCOPED_TRACE(base + " sig " + std::to_string(sig) + " lib " + std::to_string(withLib) + " sha " +
                             std::to_string(digest));
                ASSERT_TRUE(writeFile(archive(), v1));
                fs::remove(library());
                std::vector<PackageRecord> records{diffRecord(v1, v2)};
                if (withLib) records.push_back({kRecordLibrary, 0, packed(lib, kCrcLibraryPayload)});
                const Bytes pkg = package(records);
                // One extra byte gives a well-formed digest that belongs to a different package.
                Bytes other = pkg;
                other.push_back(0);
                std::string extra = ",\"libsha256\":\"" + hex(sha(lib)) + "\"";
                if (digest == kRight) extra += ",\"sha256\":\"" + hex(sha(pkg)) + "\"";
                if (digest == kBad) extra += ",\"sha256\":\"" + hex(sha(other)) + "\"";
                const std::string json = indexJson({{ver(3, 20), ver(3, 21), pkg.size(), extra}});
                publish(base, json, sig == kValid);
                // A real signature by the right key, but over a text one space longer. The
                // signature has to cover the exact bytes of the index.
                if (sig == kWrong) server.route(base + "/index.json.sig", {200, signer().sign(json + " ")});
                publishDiff(base, ver(3, 20), ver(3, 21), pkg);

                ASSERT_TRUE(start(base));
                // An index without a valid signature still offers its update; the signature
                // decides only later whether a library may come with it.
                ASSERT_EQ(runUntil({Patcher::kConfirm, Patcher::kIdle}), Patcher::kConfirm);
                EXPECT_EQ(patcher->IndexTrusted(), sig == kValid);
                patcher->ConfirmPatch();
                const int32_t end = runUntil({Patcher::kIdle, Patcher::kUpToDate});
                // The digest is checked before the library pin, so a bad digest gives
                // kErrDiffCheck even with a library under an invalid signature. A library needs
                // the valid signature even when the package digest matches. An archive-only
                // package with a right or absent digest is applied under all three signature
                // cases.
                const int expected = digest == kBad ? Patcher::kErrDiffCheck
                                     : withLib && sig != kValid ? kPatchLibraryPin
                                                                : 0;
                if (expected == 0) {
                    EXPECT_EQ(end, Patcher::kUpToDate);
                    EXPECT_EQ(readFile(archive()), v2);
                    EXPECT_EQ(fs::exists(library()), withLib);
                } else {
                    EXPECT_EQ(end, Patcher::kIdle);
                    EXPECT_EQ(patcher->GetErrorCode(), expected);
                    EXPECT_EQ(readFile(archive()), v1);
                    EXPECT_FALSE(fs::exists(library()));
                }
            }
        }
    }
}

// Without a key (a build's default) no index is trusted, so no library is taken.
TEST_F(PatcherTest, WithoutAKeyNothingIsTrusted) {
    patcher->m_indexKey.reset();
    const Bytes lib = pattern(5000, 4);
    const Bytes pkg = package({diffRecord(v1, v2), {kRecordLibrary, 0, packed(lib, kCrcLibraryPayload)}});
    publish("/n", indexJson({{ver(3, 20), ver(3, 21), pkg.size(), ",\"libsha256\":\"" + hex(sha(lib)) + "\""}}));
    publishDiff("/n", ver(3, 20), ver(3, 21), pkg);
    ASSERT_TRUE(start("/n"));
    ASSERT_EQ(runUntil({Patcher::kConfirm}), Patcher::kConfirm);
    // The signature was published and is correct, but with no key to check it against it isn't
    // even asked for.
    EXPECT_EQ(server.hits("/n/index.json.sig"), 0u);
    patcher->ConfirmPatch();
    EXPECT_EQ(runUntil({Patcher::kIdle, Patcher::kUpToDate}), Patcher::kIdle);
    EXPECT_EQ(patcher->GetErrorCode(), kPatchLibraryPin);
    EXPECT_EQ(readFile(archive()), v1);
}

// ---- a recorded package's library pin across a restart -----------------------------------

TEST(PatcherLookup, LibraryPinOfTheDiffNamed) {
    const std::string a(64, 'a'), b(64, 'b');
    const struct {
        const char* name;
        std::string json;
        std::string diff;
        std::optional<std::string> pin;
    } cases[] = {
        {"the entry's digest", R"({"1":[{"from":5,"to":6,"size":1},{"from":5,"to":7,"size":1,"libsha256":")" + a + R"("}]})",
         "diff_c1_5-7", a},
        {"first of equal entries", R"({"1":[{"from":5,"to":7,"size":1,"libsha256":")" + a +
                                       R"("},{"from":5,"to":7,"size":1,"libsha256":")" + b + R"("}]})",
         "diff_c1_5-7", a},
        {"the first has none", R"({"1":[{"from":5,"to":7,"size":1},{"from":5,"to":7,"size":1,"libsha256":")" + b + R"("}]})",
         "diff_c1_5-7", std::nullopt},
        {"no such entry", R"({"1":[{"from":5,"to":8,"size":1,"libsha256":")" + a + R"("}]})", "diff_c1_5-7",
         std::nullopt},
        {"another major's list", R"({"2":[{"from":5,"to":7,"size":1,"libsha256":")" + a + R"("}],"1":[]})",
         "diff_c1_5-7", std::nullopt},
        {"malformed list", R"({"1":[{"from":5,"to":7,"size":1,"libsha256":")" + a + R"("},{"from":"x"}]})",
         "diff_c1_5-7", std::nullopt},
        {"a bad digest", R"({"1":[{"from":5,"to":7,"size":1,"libsha256":"zz"}]})", "diff_c1_5-7", std::nullopt},
        {"a malformed other list", R"({"2":[3],"1":[{"from":5,"to":7,"size":1,"libsha256":")" + a + R"("}]})",
         "diff_c1_5-7", a},
    };
    // A name must be exactly what the patcher would write: no trailing text, leading zero, sign or
    // missing number. 65537 is 65536 + 1, so a major cut to 16 bits would turn into 1 and wrongly
    // match the list.
    const char* badNames[] = {"diff_c1_5-7x", "diff_c01_5-7", "diff_c1_+5-7", "diff_c1_5-", "", "diff_c65537_5-7"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rapidjson::Document doc;
        ASSERT_FALSE(doc.Parse(c.json.c_str()).HasParseError());
        const auto pin = Patcher::LookupLibraryPin(doc, c.diff);
        EXPECT_EQ(pin, c.pin ? verify::fromHex(*c.pin) : std::nullopt);
        // The same entry LookupChain takes.
        const auto chain = Patcher::LookupChain(doc, 1, 5, 0);
        // Both lookups must settle on the same entry, or a restart would check a library against
        // another digest than the first run did. Rows whose chain starts with a different diff,
        // such as 5 to 8, are left out.
        if (chain.kind == Patcher::Chain::kFound && chain.diffName == c.diff) {
            EXPECT_EQ(chain.libSha256, pin);
        }
        for (const char* bad : badNames) EXPECT_EQ(Patcher::LookupLibraryPin(doc, bad), std::nullopt) << bad;
    }
}

// A package with an archive diff and a library, stopped in its first run, then started again.
// The pin at the restart comes only from the signed index kept with the diff record.
TEST_F(PatcherTest, RestartTable) {
    // What becomes of the kept index between the runs: left alone, its signature deleted, its text
    // cut in half, or replaced and signed by another key.
    enum Proof { kPresent, kMissing, kTorn, kOtherKey };
    // Where the first run ends: before the first replacement, after the archive but before the
    // library, or at a library rename that fails.
    enum Kill { kBeforeAny, kBetween, kLibraryRenameFails };
    struct Row {
        bool signedIndex;
        Proof proof;
        Kill kill;
    };
    std::vector<Row> rows;
    for (Kill kill : {kBeforeAny, kBetween, kLibraryRenameFails}) {
        // With an unsigned index nothing is kept, so there is no proof to vary and one row per
        // kill is enough. That makes 3 * (1 + 4) = 15 rows.
        rows.push_back({false, kPresent, kill});
        for (Proof proof : {kPresent, kMissing, kTorn, kOtherKey}) rows.push_back({true, proof, kill});
    }
    const Bytes lib = pattern(20000, 9);
    const Bytes oldLib = bytesOf("old library");
    const Bytes pkg = package({diffRecord(v1, v2), {kRecordLibrary, 0, packed(lib, kCrcLibraryPayload)}});
    const std::string json =
        indexJson({{ver(3, 20), ver(3, 21), pkg.size(), ",\"libsha256\":\"" + hex(sha(lib)) + "\""}});
    int n = 0;
    for (const Row& row : rows) {
        const std::string base = "/rs" + std::to_string(n++);
        SCOPED_TRACE(base + " signed " + std::to_string(row.signedIndex) + " proof " + std::to_string(row.proof) +
                     " kill " + std::to_string(row.kill));
        // A new patcher also drops the stop hook of the row before.
        restartPatcher();
        ASSERT_TRUE(writeFile(archive(), v1));
        fs::remove_all(library());
        if (row.kill == kLibraryRenameFails) {
            fs::create_directories(library() + "/busy");  // a rename over a full folder fails
        } else {
            ASSERT_TRUE(writeFile(library(), oldLib));
            const int stopAt = row.kill == kBeforeAny ? 0 : 1;
            // The hook is given the number of replacements already done. Stopping at 0 leaves both
            // files old, stopping at 1 leaves the new archive beside the old library.
            patcher->m_stopBeforeReplacement = [stopAt](int done) { return done == stopAt; };
        }
        publish(base, json, row.signedIndex);
        publishDiff(base, ver(3, 20), ver(3, 21), pkg);

        // The first run.
        ASSERT_TRUE(start(base));
        ASSERT_EQ(runUntil({Patcher::kConfirm, Patcher::kIdle}), Patcher::kConfirm);
        patcher->ConfirmPatch();
        ASSERT_EQ(runUntil({Patcher::kIdle, Patcher::kUpToDate}), Patcher::kIdle);
        if (!row.signedIndex) {
            // Refused before any replacement, and nothing kept.
            EXPECT_EQ(patcher->GetErrorCode(), kPatchLibraryPin);
            expectNoDiffRecord();
            EXPECT_EQ(readFile(archive()), v1);
        } else {
            // A stop by the hook ends in kIdle without an error code, as a killed process reports
            // none. The failing rename does report one, and it too comes after the archive was
            // replaced.
            EXPECT_EQ(patcher->GetErrorCode(), row.kill == kLibraryRenameFails ? kPatchRename : 0);
            EXPECT_TRUE(fs::exists(diffDB()));
            EXPECT_TRUE(fs::exists(diffIndex()));
            EXPECT_TRUE(fs::exists(diffIndexSig()));
            EXPECT_EQ(readFile(archive()), row.kill == kBeforeAny ? v1 : v2);
        }

        // Between the runs: the failure was passing, and the kept index as the row has it.
        if (row.kill == kLibraryRenameFails) {
            fs::remove_all(library());
            ASSERT_TRUE(writeFile(library(), oldLib));
        }
        if (row.proof == kMissing) fs::remove(diffIndexSig());
        if (row.proof == kTorn) {
            // Half of the file still begins like a kept index, but its JSON text is cut short, so
            // neither the packed text nor the signature can hold.
            const Bytes whole = readFile(diffIndex());
            ASSERT_TRUE(writeFile(diffIndex(), Bytes(whole.begin(), whole.begin() + long(whole.size() / 2))));
        }
        if (row.proof == kOtherKey) {
            // The JSON is the same and the pin in it is right. Just the signing key differs, so
            // this row fails on the signature alone.
            ASSERT_TRUE(writeFile(diffIndex(), encoded({diffName(ver(3, 20), ver(3, 21)), json})));
            ASSERT_TRUE(writeFile(diffIndexSig(), encoded({otherSigner().sign(json)})));
        }
        const Bytes archiveBefore = readFile(archive());

        // The next start.
        restartPatcher();
        ASSERT_TRUE(start(base));
        // A library can pass at the restart only if the index was signed and its kept copy still
        // proves it.
        const bool pinned = row.signedIndex && row.proof == kPresent;
        if (row.signedIndex) {
            EXPECT_EQ(patcher->GetState(), Patcher::kApplying);
        } else {
            // Nothing recorded: the index offers the package again, and again it is refused.
            ASSERT_EQ(runUntil({Patcher::kConfirm, Patcher::kIdle}), Patcher::kConfirm);
            EXPECT_FALSE(patcher->IndexTrusted());
            patcher->ConfirmPatch();
        }
        const int32_t end = runUntil({Patcher::kIdle, Patcher::kUpToDate});
        if (pinned) {
            EXPECT_EQ(end, Patcher::kUpToDate);
            EXPECT_EQ(value(), 1);
            // After a stop between the renames the archive is already v2 when the diff from v1
            // comes round again. The patcher has to accept that and go on to the library.
            EXPECT_EQ(readFile(archive()), v2);
            EXPECT_EQ(sha(readFile(library())), sha(lib));
        } else {
            EXPECT_EQ(end, Patcher::kIdle);
            EXPECT_EQ(value(), 0);
            EXPECT_EQ(patcher->GetErrorCode(), kPatchLibraryPin);
            // A refusal at the restart touches neither file: the archive stays as the first run
            // left it, v1 or v2, beside the old library.
            EXPECT_EQ(readFile(archive()), archiveBefore);
            EXPECT_EQ(readFile(library()), oldLib);
        }
        // The record goes after a refusal as well as after a success. If it stayed, each start
        // would try and refuse the same package again.
        expectNoDiffRecord();
    }
}

TEST_F(PatcherTest, AKillBetweenTheRenamesConvergesOnTheNextStart) {
    const Bytes lib = pattern(30000, 5);
    ASSERT_TRUE(writeFile(library(), bytesOf("old library")));
    const Bytes pkg = package({diffRecord(v1, v2), {kRecordLibrary, 0, packed(lib, kCrcLibraryPayload)}});
    publish("/e2e", indexJson({{ver(3, 20), ver(3, 21), pkg.size(),
                                ",\"sha256\":\"" + hex(sha(pkg)) + "\",\"libsha256\":\"" + hex(sha(lib)) + "\""}}));
    publishDiff("/e2e", ver(3, 20), ver(3, 21), pkg);
    // Stops after the archive and before the library.
    patcher->m_stopBeforeReplacement = [](int done) { return done == 1; };
    ASSERT_TRUE(start("/e2e"));
    ASSERT_EQ(runUntil({Patcher::kConfirm, Patcher::kIdle}), Patcher::kConfirm);
    EXPECT_TRUE(patcher->IndexTrusted());
    patcher->ConfirmPatch();
    ASSERT_EQ(runUntil({Patcher::kIdle, Patcher::kUpToDate}), Patcher::kIdle);
    // Killed with the new archive beside the old library.
    EXPECT_EQ(readFile(archive()), v2);
    EXPECT_EQ(readFile(library()), bytesOf("old library"));
    // Taken before the restart, so the checks below can tell requests of the second run from those
    // of the first.
    const size_t indexHits = server.hits("/e2e/index.json");
    const std::string pkgFile = mgr.GetDownloadedFilePath(server.url("/e2e/" + diffName(ver(3, 20), ver(3, 21))));
    ASSERT_TRUE(fs::exists(pkgFile));

    restartPatcher();
    ASSERT_TRUE(start("/e2e"));
    EXPECT_EQ(patcher->GetState(), Patcher::kApplying);
    EXPECT_EQ(server.hits("/e2e/index.json"), indexHits);  // the package goes first
    EXPECT_EQ(runUntil({Patcher::kIdle, Patcher::kUpToDate}), Patcher::kUpToDate);
    EXPECT_EQ(value(), 1);
    // The index is still asked once the package is done, as there may be a newer version to go on
    // to.
    EXPECT_GT(server.hits("/e2e/index.json"), indexHits);
    EXPECT_EQ(readFile(archive()), v2);
    EXPECT_EQ(sha(readFile(library())), sha(lib));
    expectNoDiffRecord();
    EXPECT_FALSE(fs::exists(pkgFile));
}

// An older build recorded the diff alone: applied as before, and a library in it has no pin.
TEST_F(PatcherTest, AnOlderBuildsDiffRecordAloneIsAppliedAsBefore) {
    const Bytes lib = pattern(5000, 6);
    for (bool withLib : {false, true}) {
        SCOPED_TRACE(withLib ? "with a library" : "archive only");
        // Put back for each pass, since the archive-only pass ends with v2 on disk.
        ASSERT_TRUE(writeFile(archive(), v1));
        std::vector<PackageRecord> records{diffRecord(v1, v2)};
        if (withLib) records.push_back({kRecordLibrary, 0, packed(lib, kCrcLibraryPayload)});
        const std::string pkgPath = root() + "/kept.diff";
        ASSERT_TRUE(writeFile(pkgPath, package(records)));
        // The record names the package, but no index or signature stands beside it.
        ASSERT_TRUE(writeFile(diffDB(), encoded({pkgPath})));
        const std::string base = withLib ? "/old1" : "/old0";
        server.route(base + "/index.json", {404, ""});
        // Comes after the files are written, so Init meets them as a real start would and must
        // leave the record in place.
        restartPatcher();
        ASSERT_TRUE(start(base));
        EXPECT_EQ(patcher->GetState(), Patcher::kApplying);
        const int32_t end = runUntil({Patcher::kUpToDate, Patcher::kIdle});
        if (withLib) {
            EXPECT_EQ(end, Patcher::kIdle);
            EXPECT_EQ(patcher->GetErrorCode(), kPatchLibraryPin);
            // The whole package is refused, not just its library: the archive diff in it isn't
            // applied either.
            EXPECT_EQ(readFile(archive()), v1);
            EXPECT_FALSE(fs::exists(library()));
        } else {
            EXPECT_EQ(end, Patcher::kUpToDate);
            EXPECT_EQ(readFile(archive()), v2);
        }
        expectNoDiffRecord();
    }
}

// The kept index files are no package target, and no download can take their names.
TEST_F(PatcherTest, TheKeptFilesAreNoTargetAndNoDownloadName) {
    for (const char* name : {files::kDiffDB, files::kDiffIndex, files::kDiffIndexSig}) {
        SCOPED_TRACE(name);
        // The range runs past both ends of the chained files' numbers, so odd targets are covered
        // too.
        for (int target = -2; target <= 257; ++target)
            EXPECT_NE(fs::path(files::chainedPath(archive(), target)).filename().string(), name);
        EXPECT_STRNE(files::kNativeLibrary, name);

        const std::string path = root() + "/" + name;
        ASSERT_TRUE(writeFile(path, bytesOf("kept")));
        Response named{200, "named by the server"};
        // A download can be named by the server's header or by the last part of its address, so
        // both ways are tried with the kept file's name.
        named.headers = {std::string("Content-Disposition: attachment; filename=") + name};
        server.route("/names/server/" + std::string(name), named);
        server.route("/names/url/" + std::string(name), {200, "named by the address"});
        for (const char* via : {"server", "url"}) {
            auto t = fetch("/names/" + std::string(via) + "/" + name);
            ASSERT_TRUE(t->IsSucceeded()) << via;
            const std::string landed = fs::path(t->m_szLocalPath).filename().string();
            EXPECT_NE(landed, name) << via;
            // A stored name begins with a digit, which none of the kept names does, so a download
            // can't land on one whatever name is suggested.
            EXPECT_TRUE(landed[0] >= '0' && landed[0] <= '9') << landed;
        }
        EXPECT_EQ(readFile(path), bytesOf("kept"));
    }
}

// ---- Init ---------------------------------------------------------------------------------

TEST_F(PatcherTest, InitKeepsOrDiscardsTheCachedArchive) {
    struct Case {
        // The major must match, then minor and resource version are compared in that order. 0x1004
        // with resources 1 is kept over 0x1003 with 20, as the minor decides; 0x1002 with 99 is
        // discarded for the same reason.
        uint16_t cachedCode, cachedRes, packageCode, packageRes;
        bool keep;
    } cases[] = {
        {0x1004, 1, 0x1003, 20, true},    // newer minor
        {0x1003, 20, 0x1003, 20, true},   // the same
        {0x1003, 21, 0x1003, 20, true},   // newer resources
        {0x1003, 19, 0x1003, 20, false},  // older resources
        {0x1002, 99, 0x1003, 20, false},  // older minor
        {0x2004, 20, 0x1003, 20, false},  // another major
        {0x0004, 20, 0x1003, 20, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cachedCode) + "/" + std::to_string(c.cachedRes));
        ASSERT_TRUE(writeFile(archive(), archiveWith(c.cachedCode, c.cachedRes)));
        // The chained files belong to the archive and share its fate. The suffixes 0 and 255 make
        // sure that a discard reaches both low and high numbers.
        ASSERT_TRUE(writeFile(archive() + ".0", bytesOf("c0")));
        ASSERT_TRUE(writeFile(archive() + ".255", bytesOf("c255")));
        ASSERT_TRUE(writeFile(patcher->GetTempPath(), bytesOf("t")));
        patcher->Init(c.packageCode, c.packageCode, c.packageRes);
        EXPECT_EQ(fs::exists(archive()), c.keep);
        EXPECT_EQ(fs::exists(archive() + ".0"), c.keep);
        EXPECT_EQ(fs::exists(archive() + ".255"), c.keep);
        // The temporary file goes in either case, since it can only be a leftover of an unfinished
        // write.
        EXPECT_FALSE(fs::exists(patcher->GetTempPath()));
    }
}

TEST_F(PatcherTest, RecordFilesHoldOneEncodedString) {
    patcher->ClearDownloadingPatchURL();
    EXPECT_TRUE(start("/none"));
    patcher->Cancel();
    Bytes empty = readFile(patcher->GetPatchDBPath());
    // An empty address is stored as a packed string of length 0, one zero byte, and not as an
    // empty file.
    EXPECT_EQ(empty, Bytes{0});
    // The length says 5 but a single byte follows. A record cut off like this reads as no address,
    // and the restore must not run past the end of the data.
    ASSERT_TRUE(writeFile(patcher->GetPatchDBPath(), Bytes{5, 'a'}));  // cut short
    patcher->RestoreLastDownloadPatchURL();
    EXPECT_EQ(patcher->GetLastDownloadPatchURL(), "");
    EXPECT_FALSE(fs::exists(patcher->GetPatchDBPath() + ".tmp"));
    EXPECT_EQ(patcher->GetPatchingFileName(), "_0");
}

}  // namespace

}  // namespace patchertest
