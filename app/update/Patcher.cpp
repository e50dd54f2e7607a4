/*
 * Walks an installed archive up a chain of diff packages, one polled step per Update call. The
 * normal path is fetch index, look up a hop, wait for confirmation, download, check, apply on a
 * worker thread, then look up again from the version read out of the new archive. A package
 * recorded by an earlier run is applied before the index is fetched. Small record files under the
 * download manager's root carry the last URL, the checked package and its signed index from one
 * run to the next. The worker is joined before its task object is released.
 */
#include "app/update/Patcher.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "app/update/Crc16.h"
#include "app/update/DownloadMgr.h"
#include "app/update/PatchFiles.h"
#include "app/update/PatchTask.h"
#include "engine/base/EncodingException.h"
#include "engine/base/Log.h"
#include "net/Encoding.h"
#include "net/Octets.h"

namespace uf = update::files;
namespace uv = update::verify;
using zeph::dataformat::Encoding;
using zeph::dataformat::Octets;

Patcher Patcher::_patcher;

namespace {

constexpr int kPatchRetries = 2;
// Only bytes 9 to 12 are used here: two little-endian 16-bit numbers, the code version and then
// the resource version.
constexpr size_t kHeadSize = 13;
// Numbered files beside the bundle, ".0" to ".255", that are removed together with it.
constexpr int kChainedFiles = 256;
// Larger than any index or package we would read whole.
constexpr int64_t kMaxWholeRead = int64_t(1) << 31;

// On failure out is left empty. An empty file counts as success and also gives an empty vector, so
// a caller that needs data has to test for that. The size limit also keeps the length within an
// int, which readStrings relies on.
bool patchReadWhole(const std::string& path, std::vector<uint8_t>& out) {
    out.clear();
    FILE* f = DownloadMgr::FileOpen(path.c_str(), "rb");
    if (!f) return false;
    struct stat st {};
    bool ok = ::fstat(fileno(f), &st) == 0 && st.st_size >= 0 && st.st_size < kMaxWholeRead;
    if (ok) {
        out.resize(size_t(st.st_size));
        // The empty case is taken first because data() of an empty vector may be null.
        ok = out.empty() || std::fread(out.data(), 1, out.size(), f) == out.size();
    }
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

// Written under a temporary name and renamed over the old file.
bool writeRecord(const std::string& path, std::initializer_list<std::string_view> values) {
    Octets o;
    for (std::string_view v : values) Encoding::packString(std::string(v), &o);
    const std::string temp = path + ".tmp";
    FILE* f = DownloadMgr::FileOpen(temp.c_str(), "wb");
    if (!f) return false;
    const size_t n = size_t(o.getCount());
    bool ok = std::fwrite(o.getRawData() + o.getOffset(), 1, n, f) == n;
    // The close comes first in the expression so that the file is closed even after a failed
    // write. Buffered data may only reach the disk here, so a failing close counts as a failed
    // write.
    ok = std::fclose(f) == 0 && ok;
    if (ok && std::rename(temp.c_str(), path.c_str()) == 0) return true;
    // On failure only the temporary file goes; the previous record under the real name stays as it
    // was.
    std::remove(temp.c_str());
    engine::log("patcher: cannot write %s", path.c_str());
    return false;
}

// The first `count` strings of a record file; with `whole`, only when they fill it exactly.
bool readStrings(const std::string& path, size_t count, bool whole, std::vector<std::string>& out) {
    // Every false return leaves out empty, so a caller cannot pick up half a record. Asking for
    // zero strings also returns false.
    out.clear();
    std::vector<uint8_t> bytes;
    if (!patchReadWhole(path, bytes) || bytes.empty()) return false;
    Octets o;
    o.add(bytes.data(), 0, int(bytes.size()));
    try {
        while (out.size() < count) out.push_back(Encoding::unpackString(&o));
    } catch (const zeph::dataformat::EncodingException&) {
        // Strings unpacked before the exception are dropped too.
        out.clear();
        return false;
    }
    // Bytes left over after the last string empty the list, which the next line turns into a
    // failure.
    if (whole && o.getCount() != 0) out.clear();
    return !out.empty();
}

// A missing file, an unreadable one and a stored empty string all come back as "", so callers
// treat "" as nothing recorded. Bytes after the first string are ignored.
std::string readRecord(const std::string& path) {
    std::vector<std::string> value;
    return readStrings(path, 1, false, value) ? value[0] : "";
}

bool patchFileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// The high half of v is the middle number and the low half the last: major 1 with v 131077 (2 *
// 65536 + 5) gives "1.2.5".
std::string versionText(uint16_t major, uint32_t v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d.%d.%d", int(major), int(v >> 16), int(v & 0xFFFF));
    return buf;
}

// Turns a fraction into whole percent, cutting off the rest: 0.5 gives 50.
int32_t percent(const DownloadTask& t) { return int32_t(t.m_fProgress.load() * 100.0f); }

// One entry's checked numbers; false when the entry is malformed.
struct Entry {
    // An empty optional means the key was absent, or for must that it was not a number.
    uint32_t from = 0, to = 0, size = 0;
    std::optional<int32_t> must;
    std::optional<uv::Digest> sha256, libSha256;
};

// The three numbers are required and must be unsigned 32-bit integers, so -1, 1.5 or "5" fails the
// entry. A must that is no number is ignored, but a number such as 1.5 fails. A digest may be
// absent, yet one that is present must be a string that fromHex accepts. On false, e may be partly
// filled.
bool readEntry(const rapidjson::Value& v, Entry& e) {
    if (!v.IsObject()) return false;
    auto num = [&](const char* key, uint32_t& out) {
        auto it = v.FindMember(key);
        if (it == v.MemberEnd() || !it->value.IsUint()) return false;
        out = it->value.GetUint();
        return true;
    };
    if (!num("from", e.from) || !num("to", e.to) || !num("size", e.size)) return false;
    auto must = v.FindMember("must");
    if (must != v.MemberEnd() && must->value.IsNumber()) {
        if (!must->value.IsInt()) return false;
        e.must = must->value.GetInt();
    }
    auto digest = [&](const char* key, std::optional<uv::Digest>& out) {
        auto it = v.FindMember(key);
        if (it == v.MemberEnd()) return true;
        if (!it->value.IsString()) return false;
        out = uv::fromHex(std::string(it->value.GetString(), it->value.GetStringLength()));
        return out.has_value();
    };
    return digest("sha256", e.sha256) && digest("libsha256", e.libSha256);
}

}  // namespace

// ---- lookup -------------------------------------------------------------------------------

Patcher::Chain Patcher::LookupChain(const rapidjson::Value& index, uint16_t major, uint32_t version, int32_t must) {
    // Follows the hops greedily. From version 5 with entries 5 to 7, 5 to 9 and 9 to 12, the first
    // hop is 9 and the second 12, so count is 2 and totalSize adds those two sizes. A major
    // version without a list means no update, while a member that is not an array is an error.
    Chain out;
    if (!index.IsObject()) {
        out.kind = Chain::kError;
        return out;
    }
    const std::string key = std::to_string(major);
    // StringRef does not copy, so key has to outlive this lookup.
    auto member = index.FindMember(rapidjson::StringRef(key.c_str(), key.size()));
    if (member == index.MemberEnd()) return out;
    const rapidjson::Value& list = member->value;
    if (!list.IsArray()) {
        out.kind = Chain::kError;
        return out;
    }
    // The best hop from v: the largest "to" above v; the earlier of equal entries.
    auto scan = [&](uint32_t v, Entry& best) -> int {
        // The loop runs to the end even after a match, so one malformed entry anywhere in the list
        // fails the whole lookup.
        bool found = false;
        for (const auto& item : list.GetArray()) {
            Entry e;
            if (!readEntry(item, e)) return -1;
            // Skipping entries that do not go above v rules out downgrades and cycles. The
            // comparison with best.to is "<=", which keeps the earlier of two equal entries.
            if (e.from != v || e.to <= v || (found && e.to <= best.to)) continue;
            best = e;
            found = true;
            // The level carries over from hop to hop: a later value of 1 or more replaces it, zero
            // and negative values do not, and 9 stays once reached. An entry counts as soon as it
            // is the best so far, even if a larger "to" follows it.
            if (must != 9 && e.must && *e.must >= 1) must = *e.must;
        }
        return found ? 1 : 0;
    };
    Entry hop;
    int r = scan(version, hop);
    if (r <= 0) {
        out.kind = r < 0 ? Chain::kError : Chain::kNone;
        return out;
    }
    char name[64];
    // The name holds the packed versions in decimal: from 1.2.5 to 1.2.6 it is
    // "diff_c1_131077-131078". LookupLibraryPin parses this format back, so both must change
    // together.
    std::snprintf(name, sizeof name, "diff_c%d_%u-%u", int(major), version, hop.to);
    out.diffName = name;
    out.curVersion = versionText(major, hop.to);
    // Both digests belong to the first hop because that is the package downloaded next. Later hops
    // add only to the size, the count and the last version, and get their own lookup when their
    // turn comes.
    out.sha256 = hop.sha256;
    out.libSha256 = hop.libSha256;
    out.totalSize = hop.size;
    out.count = 1;
    uint32_t last = hop.to;
    for (;;) {
        Entry next;
        r = scan(last, next);
        if (r < 0) {
            // Drops the hops gathered so far, so an error result carries no usable name or digest.
            out = Chain();
            out.kind = Chain::kError;
            return out;
        }
        if (r == 0) break;
        out.totalSize += next.size;
        ++out.count;
        last = next.to;  // "to" only grows, so the chain ends
    }
    out.lastVersion = versionText(major, last);
    out.must = must;
    out.kind = Chain::kFound;
    return out;
}

std::optional<uv::Digest> Patcher::LookupLibraryPin(const rapidjson::Value& index, const std::string& diffName) {
    unsigned major = 0, from = 0, to = 0;
    char rest = 0;
    // The extra %c catches trailing text: a clean name yields 3 conversions, a name with anything
    // after it yields 4.
    if (std::sscanf(diffName.c_str(), "diff_c%u_%u-%u%c", &major, &from, &to, &rest) != 3) return std::nullopt;
    char name[64];
    // Rebuilding the name and comparing refuses spellings that sscanf accepts. "diff_c1_05-9"
    // parses but is rebuilt as "diff_c1_5-9", and a major of 65537 is cut to 1, so neither
    // matches.
    std::snprintf(name, sizeof name, "diff_c%d_%u-%u", int(uint16_t(major)), from, to);
    if (diffName != name || !index.IsObject()) return std::nullopt;  // not a name LookupChain makes
    const std::string key = std::to_string(uint16_t(major));
    auto member = index.FindMember(rapidjson::StringRef(key.c_str(), key.size()));
    if (member == index.MemberEnd() || !member->value.IsArray()) return std::nullopt;
    // As LookupChain: any malformed entry spoils the list, and of equal entries the first counts.
    std::optional<uv::Digest> pin;
    bool found = false;
    for (const auto& item : member->value.GetArray()) {
        Entry e;
        if (!readEntry(item, e)) return std::nullopt;
        // Entries after the match are still read so that a malformed one voids the result. If the
        // first match has no digest, a later duplicate does not supply one.
        if (found || e.from != from || e.to != to) continue;
        found = true;
        pin = e.libSha256;
    }
    return pin;
}

// ---- paths and records --------------------------------------------------------------------

Patcher::Patcher() : m_pDownloads(&DownloadMgr::_mgr), m_indexKey(uv::buildIndexKey()) {}

// The worker has to be joined here, since destroying a std::thread that is still joinable
// terminates the process.
Patcher::~Patcher() {
    DropPatchTask();
    DropDownloadTask();
    DropSignatureTask();
}

// Asked for on each call, so the paths below follow the manager's current folder.
std::string Patcher::Root() const { return m_pDownloads->GetRoot(); }
std::string Patcher::GetPatchedBundlePath() const { return uf::inRoot(Root(), uf::kPatchedBundle); }
std::string Patcher::GetPatchDBPath() const { return uf::inRoot(Root(), uf::kPatchDB); }
std::string Patcher::GetDiffDBPath() const { return uf::inRoot(Root(), uf::kDiffDB); }
std::string Patcher::GetDiffIndexPath() const { return uf::inRoot(Root(), uf::kDiffIndex); }
std::string Patcher::GetDiffIndexSigPath() const { return uf::inRoot(Root(), uf::kDiffIndexSig); }
std::string Patcher::GetTempPath() const { return uf::inRoot(Root(), uf::kTemp); }
std::string Patcher::GetTempUnzipPath() const { return uf::inRoot(Root(), uf::kTempUnzip); }
std::string Patcher::GetTempOKPath() const { return uf::inRoot(Root(), uf::kTempOK); }
std::string Patcher::GetPatchedDiffTempPath() const { return uf::inRoot(Root(), uf::kPatchedDiffTemp); }

void Patcher::RestoreLastDownloadPatchURL() { m_szLastDownloadPatchURL = readRecord(GetPatchDBPath()); }
void Patcher::RestoreLastDiffFilePath() { m_szDiffFilePath = readRecord(GetDiffDBPath()); }
void Patcher::RecordPatchFileURL() { writeRecord(GetPatchDBPath(), {m_szLastDownloadPatchURL}); }
void Patcher::RecordDiffFilePath() {
    // The signed index goes first, so a record never names a package whose proof is half
    // written; without a signed index no proof is left from an earlier one.
    bool proof = m_bIndexSigned && !m_szSignedIndex.empty();
    if (proof) {
        // The diff name is stored ahead of the index because RestoreLibraryPin needs it to find
        // the entry again.
        proof = writeRecord(GetDiffIndexPath(), {m_szDiffName, m_szSignedIndex}) &&
                writeRecord(GetDiffIndexSigPath(), {m_szIndexSignature});
    }
    if (!proof) {
        // Both files go even if only one write failed, so an index is not left beside the
        // signature of another.
        std::remove(GetDiffIndexPath().c_str());
        std::remove(GetDiffIndexSigPath().c_str());
    }
    writeRecord(GetDiffDBPath(), {m_szDiffFilePath});
}

std::optional<uv::Digest> Patcher::RestoreLibraryPin() const {
    std::vector<std::string> index, sig;
    // Both records must hold exactly the expected strings. Any failure in this method yields no
    // pin, and the caller starts the patch task without one.
    if (!readStrings(GetDiffIndexPath(), 2, true, index) || !readStrings(GetDiffIndexSigPath(), 1, true, sig)) {
        engine::log("patcher: no signed index kept with the recorded diff");
        return std::nullopt;
    }
    const std::string& name = index[0];
    const std::string& json = index[1];
    const auto* signature = reinterpret_cast<const uint8_t*>(sig[0].data());
    // The signature is over the JSON bytes as downloaded, which is why the text is kept verbatim
    // and parsed only after it verifies.
    if (!m_indexKey ||
        !uv::ed25519Verify(*m_indexKey, reinterpret_cast<const uint8_t*>(json.data()), json.size(), signature,
                           sig[0].size())) {
        engine::log("patcher: the index kept with the recorded diff does not verify");
        return std::nullopt;
    }
    rapidjson::Document doc;
    if (doc.Parse(json.data(), json.size()).HasParseError()) return std::nullopt;
    return LookupLibraryPin(doc, name);
}

// Gives the size on disk, 0 when there is no such file, and INT32_MAX for anything larger.
int Patcher::CheckDownloadedPatch(const std::string& url) {
    const std::string path = m_pDownloads->GetDownloadedFilePath(url);
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return 0;
    return int(std::min<int64_t>(st.st_size, INT32_MAX));
}

// The total covers the whole remaining chain, while only the next package can be partly on disk:
// 1000 bytes in total with 300 present gives 700. The result is negative if the file is larger
// than the total.
int32_t Patcher::BytesStillToFetch() {
    const int64_t left = m_llTotalSize - CheckDownloadedPatch(m_szBaseURL + "/" + m_szDiffName);
    return int32_t(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}

// ---- start-up -----------------------------------------------------------------------------

void Patcher::Init(int codeVersion, int codeVersion2, int resVersion) {
    (void)codeVersion;
    m_usPackageCodeVersion = uint16_t(codeVersion2);
    m_uPackageResVersion = uint32_t(resVersion);
    if (Root().empty()) {
        engine::log("patcher: the download manager has no folder yet");
        return;
    }
    // Runs before the bundle is looked at, so leftovers are cleared even when there is no cached
    // archive.
    std::remove(GetTempPath().c_str());
    std::remove(GetTempUnzipPath().c_str());
    update::removePatchLeftovers(Root());
    const std::string bundle = GetPatchedBundlePath();
    if (!patchFileExists(bundle)) return;
    uint8_t head[kHeadSize] = {};
    bool read = false;
    if (FILE* f = DownloadMgr::FileOpen(bundle.c_str(), "rb")) {
        read = std::fread(head, 1, kHeadSize, f) == kHeadSize;
        std::fclose(f);
    }
    // The top 4 bits of the code version are the major number and the low 12 the middle one:
    // 0x1002 with r 5 is 1.2.5.
    const uint16_t c = uint16_t(head[9] | head[10] << 8);
    const uint16_t r = uint16_t(head[11] | head[12] << 8);
    const uint16_t p = m_usPackageCodeVersion;
    // With a package at 1.2.5, a cached 1.2.5 or 1.3.0 is kept, while 1.2.4 is removed. Any other
    // major is removed too, even a higher one, and so is a file too short to hold a head.
    const bool keep = read && (c >> 12) == (p >> 12) &&
                      ((c & 0xFFF) > (p & 0xFFF) || ((c & 0xFFF) == (p & 0xFFF) && r >= m_uPackageResVersion));
    if (keep) return;
    engine::log("patcher: cached archive %d.%d.%d is older than the package's, removed", c >> 12, c & 0xFFF, r);
    std::remove(bundle.c_str());
    for (int i = 0; i < kChainedFiles; ++i) std::remove((bundle + "." + std::to_string(i)).c_str());
}

// Sets the version that lookups start from, leaving it unchanged on failure. Code 0x1002 with
// resource 5 becomes major 1 and version 131077, the packed form the index entries use.
bool Patcher::ReadHead(const std::string& path) {
    uint8_t head[kHeadSize];
    FILE* f = DownloadMgr::FileOpen(path.c_str(), "rb");
    if (!f) return false;
    const size_t n = std::fread(head, 1, kHeadSize, f);
    std::fclose(f);
    std::printf("read retuslt %d\n", int(n));
    if (n != kHeadSize) return false;
    const uint16_t code = uint16_t(head[9] | head[10] << 8);
    const uint16_t res = uint16_t(head[11] | head[12] << 8);
    m_usMajor = uint16_t(code >> 12);
    m_uCurVersion = uint32_t(code & 0xFFF) << 16 | res;
    return true;
}

// Refused unless the state is idle or up to date, though the error code and must level are reset
// even then. True means work has started, either on the index or on a package recorded earlier.
bool Patcher::StartPatch(const char* bundlePath, const char* indexURL, const char* baseURL) {
    m_iErrorCode = kErrNone;
    m_iMust = 0;
    if (m_iState != kUpToDate && m_iState != kIdle) return false;
    m_pIndex.reset();
    m_bIndexSigned = false;
    m_szSignedIndex.clear();
    m_szIndexSignature.clear();
    if (!bundlePath || !ReadHead(bundlePath)) return false;
    RestoreLastDownloadPatchURL();
    m_szBundlePath = bundlePath;
    // Trailing slashes are cut because one is added when the diff name is appended. The same URL
    // must come out each time, as it is compared with the recorded one.
    m_szBaseURL = baseURL ? baseURL : "";
    while (!m_szBaseURL.empty() && m_szBaseURL.back() == '/') m_szBaseURL.pop_back();
    // Parked before the check below: if a recorded package is started first, Update queues this
    // URL once that package has been applied.
    m_szPendingIndexURL = indexURL ? indexURL : "";
    if (!CheckCurrentFiles()) return true;
    QueueIndex(m_szPendingIndexURL);
    m_szPendingIndexURL.clear();
    return true;
}

// False means a patch task was started and the index has to wait. m_szBundlePath must already be
// set, since the task is built from it. A recorded package that can no longer be opened is passed
// over.
bool Patcher::CheckCurrentFiles() {
    RestoreLastDiffFilePath();
    if (m_szDiffFilePath.empty()) return true;
    FILE* f = DownloadMgr::FileOpen(m_szDiffFilePath.c_str(), "rb");
    if (!f) return true;
    std::fclose(f);
    // A package checked in an earlier run: applied before anything else, with the library pin
    // of the signed index it was chosen from when that index was kept and still verifies.
    StartPatchTask("", RestoreLibraryPin());
    return false;
}

void Patcher::QueueIndex(const std::string& url) {
    // Proof from an earlier index must not vouch for the one about to be fetched.
    m_bIndexSigned = false;
    m_szSignedIndex.clear();
    m_szIndexSignature.clear();
    m_pTask = std::make_unique<DetachableTask>(false, kPatchRetries);
    m_pDownloads->Download(url, m_pTask.get());
    m_pSigTask.reset();
    // Without a key no signature is requested, and the index is then used as unsigned.
    if (m_indexKey) {
        m_pSigTask = std::make_unique<DetachableTask>(false, kPatchRetries);
        m_pDownloads->Download(url + ".sig", m_pSigTask.get());
    }
    SetState(kFetchIndex, 0);
}

void Patcher::StartPatchTask(const std::string& packageURL, const std::optional<uv::Digest>& libraryPin) {
    DownloadMgr* mgr = m_pDownloads;
    m_pPatchTask = std::make_unique<PatchTask>(m_szBundlePath, m_szDiffFilePath, packageURL, Root(),
                                               [mgr](const std::string& url) { mgr->DeleteFileByURL(url); });
    // The pin and the hook are plain members, so they are set before the thread exists.
    m_pPatchTask->m_libraryPin = libraryPin;
    m_pPatchTask->m_stopBeforeReplacement = m_stopBeforeReplacement;
    // The thread holds a bare pointer into m_pPatchTask, so that object may be reset only after a
    // join.
    PatchTask* task = m_pPatchTask.get();
    m_patchThread = std::thread([task] {
        pthread_setname_np(pthread_self(), "patch");
        PatchTask::execute(task);
    });
    SetState(kApplying, 0);
}

void Patcher::DropDownloadTask() {
    if (m_pTask && !m_pTask->IsFinished()) {
        m_pDownloads->Cancel(m_pTask.get());
        // An unfinished task is released, not deleted, so the reset below finds nothing to
        // destroy. The cast holds because the tasks stored in m_pTask and m_pSigTask are created
        // as DetachableTask.
        static_cast<DetachableTask*>(m_pTask.release())->Detach();
    }
    m_pTask.reset();
}

void Patcher::DropSignatureTask() {
    // Swaps the signature task into the slot DropDownloadTask works on, then puts the index or
    // diff task back.
    std::swap(m_pTask, m_pSigTask);
    DropDownloadTask();
    std::swap(m_pTask, m_pSigTask);
}

void Patcher::DropPatchTask() {
    // The flag is set before the join so the worker can stop early. The caller blocks until it has
    // returned.
    if (m_pPatchTask) m_pPatchTask->m_bCancel = true;
    if (m_patchThread.joinable()) m_patchThread.join();
    m_pPatchTask.reset();
}

// ---- the state machine --------------------------------------------------------------------

void Patcher::EnterConfirm(const Chain& chain, bool first) {
    // The chain's length and must level are fixed at the first hop, and later hops only advance
    // the index. A chain of three counts 1 of 3, 2 of 3, 3 of 3, although the second lookup itself
    // finds only two hops.
    m_szLastVersion = chain.lastVersion;
    m_szCurUpdateVersion = chain.curVersion;
    if (first) {
        m_szAppStore = chain.appStore;
        m_iMust = chain.must;
        m_iChainCount = chain.count;
        m_iChainIndex = 1;
    } else {
        ++m_iChainIndex;
    }
    m_szDiffName = chain.diffName;
    m_llTotalSize = chain.totalSize;
    m_diffSha256 = chain.sha256;
    m_libSha256 = chain.libSha256;
    m_bConfirmed = false;
    SetState(kConfirm, BytesStillToFetch());
}

void Patcher::FinishIndex() {
    // Copied because the URL is still needed for the clean-up at the end, whatever the outcome.
    const std::string url = m_pTask->m_szUrl;
    std::vector<uint8_t> bytes;
    if (m_pTask->IsSucceeded()) {
        const bool read = patchReadWhole(m_pTask->m_szLocalPath, bytes);
        // Only an index signed with our key is trusted with digests and library pins.
        m_bIndexSigned = false;
        // A missing or failed signature is not an error: the index is still used, but no library
        // pin is taken from it.
        if (read && m_indexKey && m_pSigTask && m_pSigTask->IsSucceeded()) {
            std::vector<uint8_t> sig;
            if (patchReadWhole(m_pSigTask->m_szLocalPath, sig))
                m_bIndexSigned = uv::ed25519Verify(*m_indexKey, bytes.data(), bytes.size(), sig.data(), sig.size());
            if (!m_bIndexSigned) engine::log("patcher: the patch index signature does not verify");
            // Kept for a diff recorded from this index: a later start takes its pin from them.
            if (m_bIndexSigned) {
                m_szSignedIndex.assign(bytes.begin(), bytes.end());
                m_szIndexSignature.assign(sig.begin(), sig.end());
            }
        }
        auto doc = std::make_unique<rapidjson::Document>();
        if (!read || doc->Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()).HasParseError()) {
            engine::log("patcher: the patch index cannot be read");
            Fail(kErrIndexUnreadable);
        } else {
            m_pIndex = std::move(doc);
            const Chain chain = LookupChain(*m_pIndex, m_usMajor, m_uCurVersion, m_iMust);
            if (chain.kind == Chain::kError) {
                engine::log("patcher: the patch index is malformed");
                Fail(kErrIndexMalformed);
            } else if (chain.kind == Chain::kNone) {
                SetState(kUpToDate, 1);
            } else {
                EnterConfirm(chain, true);
            }
        }
    } else if (m_pTask->m_iHttpStatus == 404) {
        // A server without an index means there is nothing to update, so 404 is not reported as a
        // failure.
        SetState(kUpToDate, 1);
    } else {
        m_szErrorURL = url;
        m_iErrorHttpCode = m_pTask->m_iHttpStatus;
        Fail(kErrIndexDownload);
    }
    // The files are dropped on every outcome, so a later start does not find this index in the
    // cache. What is still needed has been copied into memory.
    m_pDownloads->DeleteFileByURL(url);
    m_pTask.reset();
    if (m_pSigTask) m_pDownloads->DeleteFileByURL(m_pSigTask->m_szUrl);
    m_pSigTask.reset();
}

// The low half of the result is the state and the high half the value, to be read back as a signed
// 32-bit number. Downloading (state 5) at 50 percent gives 0x0000003200000005.
uint64_t Patcher::Update() {
    switch (m_iState) {
        case kFetchIndex:
            if (!m_pTask) break;
            // Both downloads must have ended before the index is judged, but the progress shown is
            // that of the index alone.
            if (!m_pTask->IsFinished() || (m_pSigTask && !m_pSigTask->IsFinished())) {
                m_iValue = percent(*m_pTask);
                break;
            }
            FinishIndex();
            break;
        case kLookupNext: {
            // No index is in memory if a recorded package was applied on a start that gave no
            // index URL.
            if (!m_pIndex) {
                Fail(kErrIndexMalformed);
                break;
            }
            const Chain chain = LookupChain(*m_pIndex, m_usMajor, m_uCurVersion, m_iMust);
            if (chain.kind == Chain::kError) {
                Fail(kErrIndexMalformed);
            } else if (chain.kind == Chain::kNone) {
                SetState(kUpToDate, 1);
            } else {
                EnterConfirm(chain, false);
            }
            break;
        }
        case kConfirm: {
            if (!m_bConfirmed) break;
            const std::string url = m_szBaseURL + "/" + m_szDiffName;
            // A package left from another URL is no longer wanted and is deleted. If the URL is
            // the same, its file is left in place.
            if (!m_szLastDownloadPatchURL.empty() && m_szLastDownloadPatchURL != url)
                m_pDownloads->DeleteFileByURL(m_szLastDownloadPatchURL);
            m_szLastDownloadPatchURL = url;
            m_pTask = std::make_unique<DetachableTask>(true, kPatchRetries);
            m_pDownloads->Download(url, m_pTask.get());
            // Cleared so that the next hop asks for confirmation again.
            m_bConfirmed = false;
            SetState(kDownloadDiff, 0);
            break;
        }
        case kDownloadDiff: {
            if (!m_pTask) break;
            if (!m_pTask->IsFinished()) {
                m_iValue = percent(*m_pTask);
                m_dReceived = m_pTask->m_dReceived;
                m_dTotal = m_pTask->m_dTotal;
                m_llResumeOffset = int64_t(m_pTask->m_dResumeOffset.load());
                break;
            }
            if (!m_pTask->IsSucceeded()) {
                m_szErrorURL = m_pTask->m_szUrl;
                m_iErrorHttpCode = m_pTask->m_iHttpStatus;
                Fail(kErrDiffDownload);
                m_pTask.reset();
                break;
            }
            m_szDiffFilePath = m_pTask->m_szLocalPath;
            std::vector<uint8_t> bytes;
            // The size test guards the reads of bytes 0 to 3. The first two bytes hold the CRC-16,
            // low byte first, of everything from byte 4 on: 0x34 0x12 stands for 0x1234.
            bool ok = patchReadWhole(m_szDiffFilePath, bytes) && bytes.size() >= 4 &&
                      crc16(update::kCrcPackage, bytes.data() + 4, bytes.size() - 4) == (bytes[0] | bytes[1] << 8);
            // Applied whenever the entry has a digest, signed index or not, and it covers the
            // whole file including the first four bytes.
            if (ok && m_diffSha256 && uv::sha256(bytes.data(), bytes.size()) != *m_diffSha256) {
                engine::log("patcher: %s does not match its sha256", m_szDiffName.c_str());
                ok = false;
            }
            if (!ok) {
                engine::log("patcher: the diff package %s fails its check", m_szDiffName.c_str());
                // If the manager does not delete the package by its URL, it is removed by path, so
                // a bad file is not picked up again.
                if (!m_pDownloads->DeleteFileByURL(m_pTask->m_szUrl)) std::remove(m_szDiffFilePath.c_str());
                Fail(kErrDiffCheck);
                m_pTask.reset();
                break;
            }
            // Recorded once checked: a later start applies it again before anything else.
            RecordDiffFilePath();
            StartPatchTask(m_pTask->m_szUrl, m_bIndexSigned ? m_libSha256 : std::nullopt);
            break;
        }
        case kApplying: {
            if (!m_pPatchTask) break;
            // Copied before the running test so that the final progress is also shown.
            m_iValue = m_pPatchTask->m_iProgress;
            m_iPartIndex = m_pPatchTask->m_iRecordTarget;
            if (m_pPatchTask->m_bRunning) break;
            m_patchThread.join();
            // Copied because the task is reset before the URL is used. It is empty for a package
            // recorded by an earlier run.
            const std::string packageURL = m_pPatchTask->m_szPackageURL;
            if (m_pPatchTask->m_bSuccess) {
                m_szLastDownloadPatchURL.clear();
                m_pPatchTask.reset();
                const std::string patched = GetPatchedBundlePath();
                m_szBundlePath = patched;
                // Reads the version the patched archive now has. Without this step the next lookup
                // would find the same hop again.
                ReadHead(patched);
                if (!m_szPendingIndexURL.empty()) {
                    m_pTask.reset();
                    QueueIndex(m_szPendingIndexURL);
                    m_szPendingIndexURL.clear();
                } else {
                    if (!packageURL.empty()) m_pDownloads->DeleteFileByURL(packageURL);
                    m_pTask.reset();
                    SetState(kLookupNext, 0);
                }
                break;
            }
            // Patch failure codes start at 7 and the Error values end at 6, so both share
            // m_iErrorCode without overlap.
            const int err = m_pPatchTask->m_iErrorCode;
            m_pPatchTask.reset();
            Fail(err);
            if (!m_szPendingIndexURL.empty()) {
                // The waiting index is not fetched after a failed recorded package; another
                // StartPatch is needed.
                m_szPendingIndexURL.clear();
                break;
            }
            // A task that failed while replacing keeps its record, and then the package too,
            // so the next start applies it again.
            const bool kept = patchFileExists(GetDiffDBPath()) && readRecord(GetDiffDBPath()) == m_szDiffFilePath;
            if (!kept && !packageURL.empty()) m_pDownloads->DeleteFileByURL(packageURL);
            m_pTask.reset();
            m_szLastDownloadPatchURL.clear();
            break;
        }
        default:
            break;
    }
    return uint64_t(uint32_t(m_iValue)) << 32 | uint32_t(m_iState);
}

void Patcher::ConfirmPatch() {
    // Ignored in other states, so an early call cannot confirm a hop that has not been offered
    // yet.
    if (m_iState == kConfirm) m_bConfirmed = true;
}

void Patcher::Cancel() {
    // The worker is stopped first, and this call blocks until it has ended.
    DropPatchTask();
    DropDownloadTask();
    DropSignatureTask();
    m_pIndex.reset();
    m_bIndexSigned = false;
    m_szSignedIndex.clear();
    m_szIndexSignature.clear();
    SetState(kIdle, 0);
    // Back to the values of a fresh object, until the next successful ReadHead.
    m_usMajor = 0xFFFF;
    m_uCurVersion = 0xFFFFFFFF;
    m_bConfirmed = false;
    m_iMust = 0;
    m_szBundlePath.clear();
    m_szPendingIndexURL.clear();
    m_szDiffName.clear();
    m_szBaseURL.clear();
    // The last package URL is written, not cleared, so a later StartPatch can restore it and the
    // confirm step can delete that file if another package is wanted.
    RecordPatchFileURL();
}
