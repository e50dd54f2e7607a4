#include "app/update/PatchTask.h"
#include "app/update/LittleEndian.h"

#include <dirent.h>
#include <lzma.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "app/update/BsPatch.h"
#include "app/update/Crc16.h"
#include "app/update/PatchFiles.h"
#include "engine/base/Log.h"

using namespace update;
namespace uf = update::files;

using update::le16;
using update::le32;

namespace {

using Bytes = std::vector<uint8_t>;

struct FileCloser {
    void operator()(FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A missing file counts as removed.
bool removeIfExists(const std::string& path) { return std::remove(path.c_str()) == 0 || errno == ENOENT; }

int64_t sizeOf(FILE* f) {
    struct stat st {};
    if (fstat(fileno(f), &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
}

// Reads a whole file; false on open (9) or read (10) failure.
int readWhole(const std::string& path, Bytes& out) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return kPatchOpen;
    int64_t n = sizeOf(f.get());
    if (n < 0) return kPatchRead;
    out.resize(static_cast<size_t>(n));
    if (n > 0 && std::fread(out.data(), 1, out.size(), f.get()) != out.size()) return kPatchRead;
    return kPatchOk;
}

int writeWhole(const std::string& path, const Bytes& data) {
    removeIfExists(path);
    File f(std::fopen(path.c_str(), "wb"));
    if (!f) return kPatchOpen;
    if (!data.empty() && std::fwrite(data.data(), 1, data.size(), f.get()) != data.size()) return kPatchWrite;
    if (std::fclose(f.release()) != 0) return kPatchWrite;
    return kPatchOk;
}

// Unpacks a packed payload: checksum, then the content stored or as a raw LZMA stream without
// end mark that must decode to exactly U bytes.
int unpackPayload(const Bytes& packedBytes, unsigned short crcStart, Bytes& out) {
    if (packedBytes.size() < 16) return kPatchDecode;
    if (crc16(crcStart, packedBytes.data() + 2, packedBytes.size() - 2) != le16(packedBytes.data())) {
        return kPatchChecksum;
    }
    const uint32_t unpacked = le32(packedBytes.data() + 12);
    if (unpacked > kMaxUnpackedPayload) return kPatchDecode;
    const size_t body = packedBytes.size() - 16;
    if (body == unpacked) {
        out.assign(packedBytes.begin() + 16, packedBytes.end());
        return kPatchOk;
    }
    lzma_filter propFilter{LZMA_FILTER_LZMA1, nullptr};
    if (lzma_properties_decode(&propFilter, nullptr, packedBytes.data() + 4, 5) != LZMA_OK) return kPatchDecode;
    auto* opt = static_cast<lzma_options_lzma*>(propFilter.options);
    // The stream cannot refer further back than its own output: a larger dictionary is never used.
    opt->dict_size = std::max<uint32_t>(LZMA_DICT_SIZE_MIN, std::min<uint32_t>(opt->dict_size, std::max(unpacked, 1u)));
    // An end mark right at the unpacked size is accepted too, as the packing tool's decoder does.
    opt->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    lzma_set_ext_size(*opt, unpacked);
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, opt}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream s = LZMA_STREAM_INIT;
    lzma_ret r = lzma_raw_decoder(&s, filters);
    free(opt);
    if (r != LZMA_OK) return kPatchDecode;
    out.resize(unpacked);
    s.next_in = packedBytes.data() + 16;
    s.avail_in = body;
    s.next_out = out.data();
    s.avail_out = out.size();
    r = lzma_code(&s, LZMA_FINISH);
    const uint64_t produced = s.total_out;
    lzma_end(&s);
    if (r != LZMA_STREAM_END || produced != unpacked) {
        out.clear();
        return kPatchDecode;
    }
    return kPatchOk;
}

// The source the diff stream reads from: the unpacked diff after its head, every byte folded
// into the running checksum.
struct CrcSource {
    bspatch_source base;
    FILE* file;
    unsigned short crc;
};

int crcSourceRead(bspatch_source* self, void* buffer, size_t n) {
    auto* s = reinterpret_cast<CrcSource*>(self);
    if (n == 0) return 0;
    if (std::fread(buffer, 1, n, s->file) != n) return -1;
    s->crc = crc16(s->crc, static_cast<const unsigned char*>(buffer), n);
    return 0;
}

struct PatchRun {
    bool matched = false;  // checksum matches and the output is complete
    int error = kPatchOk;
};

// Runs the streaming patch of oldPath with the diff in diffPath (head and stream) into
// outPath. Progress goes to the task, and its cancel flag stops between steps.
PatchRun streamPatch(PatchTask& t, const std::string& oldPath, const std::string& outPath, unsigned short crcStart,
                     const uint8_t* head, File& diff) {
    PatchRun run;
    File oldFile(std::fopen(oldPath.c_str(), "rb"));
    removeIfExists(outPath);
    File out(std::fopen(outPath.c_str(), "wb"));
    if (!oldFile || !out) {
        run.error = kPatchOpen;
        return run;
    }
    const int64_t oldSize = sizeOf(oldFile.get());
    const uint32_t patchedSize = le32(head + 8);
    const long workBuffer = static_cast<long>(le32(head + 20));
    CrcSource source{{nullptr, crcSourceRead}, diff.get(), crc16(crcStart, head + 2, kDiffHeadSize - 2)};
    source.base.opaque = &source;
    bspatch_diff_stream* ds = bspatch_create_diff_stream_lz4(&source.base);
    bspatch_file_stream* os = bspatch_create_file_stream(oldFile.get());
    bspatch_file_stream* ns = bspatch_create_file_stream(out.get());
    bspatch_streaming_state* st =
        ds && os && ns && oldSize >= 0 ? bspatch_streaming_create(workBuffer, os, oldSize, ns, patchedSize, ds) : nullptr;
    int r = st ? 1 : -1;
    while (st && !t.m_bCancel.load()) {
        r = bspatch_streaming_continue(st);
        t.m_iProgress = patchedSize >= 100 ? int(std::min<int64_t>(99, st->newPos / (patchedSize / 100))) : 0;
        if (r != 1) break;
    }
    const bool complete = st && r == 0 && st->newPos == int64_t(patchedSize);
    bspatch_streaming_cleanup(st);
    std::free(ds);
    std::free(os);
    std::free(ns);
    const bool closed = std::fclose(out.release()) == 0;
    run.matched = complete && source.crc == le16(head);
    if (!run.matched) {
        removeIfExists(outPath);
        run.error = kPatchChecksum;
    } else if (!closed) {
        removeIfExists(outPath);
        run.error = kPatchWrite;
    }
    return run;
}

std::string stagedPath(const std::string& root, int record) {
    return root + "/" + uf::kStagedPrefix + std::to_string(record);
}

void removeStaged(const std::string& root) {
    DIR* d = opendir(root.c_str());
    if (!d) return;
    std::vector<std::string> names;
    const size_t n = std::strlen(uf::kStagedPrefix);
    while (dirent* e = readdir(d)) {
        if (std::strncmp(e->d_name, uf::kStagedPrefix, n) == 0) names.emplace_back(e->d_name);
    }
    closedir(d);
    for (auto& name : names) removeIfExists(root + "/" + name);
}

void removeTemps(const std::string& root) {
    for (const char* name : {uf::kTemp, uf::kTempUnzip, uf::kTempOK, uf::kPatchedDiffTemp, uf::kCompressTempSo}) {
        removeIfExists(uf::inRoot(root, name));
    }
}

}  // namespace

void update::removePatchLeftovers(const std::string& root) {
    removeTemps(root);
    removeStaged(root);
}

void update::removeDiffRecord(const std::string& root) {
    removeIfExists(uf::inRoot(root, uf::kDiffDB));
    removeIfExists(uf::inRoot(root, uf::kDiffIndex));
    removeIfExists(uf::inRoot(root, uf::kDiffIndexSig));
}

namespace {

class PackageApplier {
public:
    explicit PackageApplier(PatchTask& t) : t_(t), root_(t.m_szRoot) {}

    // Error code; `replacing` tells whether the failure came after targets began to change.
    int run(bool& replacing, bool& stopped) {
        replacing = false;
        stopped = false;
        removeStaged(root_);
        File pkg(std::fopen(t_.m_szPackagePath.c_str(), "rb"));
        if (!pkg) return kPatchOpen;
        const int64_t size = sizeOf(pkg.get());
        if (size < int64_t(kPackageHeadSize) + 1) return kPatchLength;

        int64_t pos = 0;
        int record = 0;
        while (pos < size) {
            if (size - pos < int64_t(kPackageHeadSize)) return kPatchLength;
            uint8_t head[kPackageHeadSize];
            if (fseeko(pkg.get(), pos, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, pkg.get()) != sizeof head) {
                return kPatchRead;
            }
            const int32_t kind = static_cast<int32_t>(le32(head + 12));
            const int32_t length = static_cast<int32_t>(le32(head + 16));
            const int32_t target = static_cast<int32_t>(le32(head + 20));
            if (length < 0 || length > size - pos - int64_t(kPackageHeadSize)) return kPatchLength;
            t_.m_iRecordTarget = target;
            bool skipped = false;
            int err = kPatchOk;
            if (kind <= kRecordArchiveDiff) {
                err = archiveDiff(pkg.get(), length, target, record, skipped);
            } else if (kind == kRecordReplace) {
                err = replace(pkg.get(), length, target, record);
            } else if (kind == kRecordDelete) {
                const std::string path = targetPath(target);
                ops_.push_back({Op::Delete, "", path});
                current_[path] = "";
            } else if (kind == kRecordLibrary) {
                err = library(pkg.get(), length, record);
            }
            if (err != kPatchOk) return err;
            // Whatever its kind, a record spans its announced payload.
            pos += int64_t(kPackageHeadSize) + length;
            if (!skipped) t_.m_iProgress = 100;
            ++record;
        }
        pkg.reset();
        replacing = true;
        return replaceTargets(stopped);
    }

private:
    struct Op {
        enum Kind { Rename, Delete } kind;
        std::string staged;
        std::string target;
    };

    std::string targetPath(int index) const { return uf::chainedPath(uf::inRoot(root_, uf::kPatchedBundle), index); }
    std::string oldPath(int index) const {
        auto it = current_.find(targetPath(index));
        if (it != current_.end()) return it->second;  // "" after a delete: nothing to read
        return uf::chainedPath(t_.m_szBundlePath, index);
    }

    int copyPayload(FILE* pkg, int32_t length, const std::string& to, bool progress) {
        removeIfExists(to);
        File out(std::fopen(to.c_str(), "wb"));
        if (!out) return kPatchOpen;
        uint8_t buf[kPayloadChunk];
        int64_t done = 0;
        while (done < length) {
            size_t want = static_cast<size_t>(std::min<int64_t>(kPayloadChunk, length - done));
            size_t got = std::fread(buf, 1, want, pkg);
            if (got == 0) return kPatchRead;
            if (std::fwrite(buf, 1, got, out.get()) != got) return kPatchWrite;
            done += int64_t(got);
            if (progress) t_.m_iProgress = int(std::min<int64_t>(99, done * 100 / length));
        }
        if (std::fclose(out.release()) != 0) return kPatchWrite;
        return kPatchOk;
    }

    int unpackTo(const std::string& packedPath, unsigned short crcStart, const std::string& outPath,
                 Bytes* keep = nullptr) {
        Bytes packedBytes;
        if (int e = readWhole(packedPath, packedBytes)) return e;
        Bytes content;
        if (int e = unpackPayload(packedBytes, crcStart, content)) return e;
        packedBytes = Bytes();
        if (int e = writeWhole(outPath, content)) return e;
        if (keep) *keep = std::move(content);
        return kPatchOk;
    }

    int archiveDiff(FILE* pkg, int32_t length, int target, int record, bool& skipped) {
        const std::string staging = uf::inRoot(root_, uf::kPatchedDiffTemp);
        const std::string unzip = uf::inRoot(root_, uf::kTempUnzip);
        if (int e = copyPayload(pkg, length, staging, false)) return e;
        if (int e = unpackTo(staging, kCrcArchivePayload, unzip)) return e;
        const std::string from = oldPath(target);
        if (from.empty()) return kPatchOpen;
        File diff(std::fopen(unzip.c_str(), "rb"));
        File old(std::fopen(from.c_str(), "rb"));
        if (!diff || !old) return kPatchOpen;
        uint8_t head[kDiffHeadSize];
        if (std::fread(head, 1, sizeof head, diff.get()) != sizeof head) return kPatchRead;
        uint8_t oldHead[13];
        if (std::fread(oldHead, 1, sizeof oldHead, old.get()) != sizeof oldHead) return kPatchRead;
        old.reset();
        const uint16_t oldCode = le16(oldHead + 9), oldRes = le16(oldHead + 11);
        const uint16_t newRes = le16(head + 4), newCode = le16(head + 6);
        if (oldCode == newCode && oldRes == newRes) {
            skipped = true;  // already applied, by this package in an earlier run
            return kPatchOk;
        }
        if ((oldCode >> 12) != (newCode >> 12) ||
            ((uint32_t(oldCode) << 16) | oldRes) >= ((uint32_t(newCode) << 16) | newRes)) {
            return kPatchVersion;
        }
        const std::string out = stagedPath(root_, record);
        PatchRun run = streamPatch(t_, from, out, kCrcArchiveDiff, head, diff);
        if (run.error) return run.error;
        stage(targetPath(target), out);
        return kPatchOk;
    }

    int replace(FILE* pkg, int32_t length, int target, int record) {
        const std::string out = stagedPath(root_, record);
        if (int e = copyPayload(pkg, length, out, true)) return e;
        stage(targetPath(target), out);
        return kPatchOk;
    }

    int library(FILE* pkg, int32_t length, int record) {
        const std::string compressed = uf::inRoot(root_, uf::kCompressTempSo);
        if (int e = copyPayload(pkg, length, compressed, true)) return e;
        const std::string out = stagedPath(root_, record);
        Bytes content;
        if (int e = unpackTo(compressed, kCrcLibraryPayload, out, &content)) return e;
        removeIfExists(compressed);
        // New native code runs only when it is exactly what a verified index announced.
        unsigned char digest[32];
        unsigned int digestLength = 0;
        if (!t_.m_libraryPin ||
            !EVP_Digest(content.data(), content.size(), digest, &digestLength, EVP_sha256(), nullptr) ||
            digestLength != 32 || std::memcmp(digest, t_.m_libraryPin->data(), 32) != 0) {
            engine::log("patch: native library %s, not applied", t_.m_libraryPin ? "does not match its pin" : "has no pin");
            return kPatchLibraryPin;
        }
        stage(uf::inRoot(root_, uf::kNativeLibrary), out);
        return kPatchOk;
    }

    void stage(const std::string& target, const std::string& staged) {
        ops_.push_back({Op::Rename, staged, target});
        current_[target] = staged;
    }

    int replaceTargets(bool& stopped) {
        int done = 0;
        for (size_t i = 0; i < ops_.size(); ++i) {
            const Op& op = ops_[i];
            bool superseded = false;
            for (size_t k = i + 1; k < ops_.size(); ++k) superseded |= ops_[k].target == op.target;
            if (superseded) {
                if (op.kind == Op::Rename) removeIfExists(op.staged);
                continue;
            }
            if (t_.m_stopBeforeReplacement && t_.m_stopBeforeReplacement(done)) {
                stopped = true;
                return kPatchOk;
            }
            if (op.kind == Op::Rename) {
                // Renaming over the target replaces it in one step; it is never removed first.
                if (std::rename(op.staged.c_str(), op.target.c_str()) != 0) return kPatchRename;
            } else if (!removeIfExists(op.target)) {
                return kPatchRemove;
            }
            ++done;
        }
        return kPatchOk;
    }

    PatchTask& t_;
    std::string root_;
    std::vector<Op> ops_;
    std::map<std::string, std::string> current_;  // target → file holding its staged content ("" deleted)
};

}  // namespace

PatchTask::PatchTask(const std::string& bundlePath, const std::string& packagePath, const std::string& packageURL)
    : m_szBundlePath(bundlePath), m_szPackagePath(packagePath), m_szPackageURL(packageURL) {}

PatchTask::PatchTask(const std::string& bundlePath, const std::string& packagePath, const std::string& packageURL,
                     const std::string& downloadRoot, ForgetURL forgetURL)
    : m_szBundlePath(bundlePath),
      m_szPackagePath(packagePath),
      m_szPackageURL(packageURL),
      m_szRoot(downloadRoot),
      m_forgetURL(std::move(forgetURL)) {}

void* PatchTask::execute(void* arg) {
    auto& t = *static_cast<PatchTask*>(arg);
    bool replacing = false;
    bool stopped = false;
    int err = PackageApplier(t).run(replacing, stopped);
    if (stopped) {
        // As if the process died here: nothing more is touched.
        t.m_bRunning = false;
        return nullptr;
    }
    removeTemps(t.m_szRoot);
    if (err == kPatchOk) {
        t.m_iErrorCode = kPatchOk;
        t.m_bSuccess = true;
        if (!t.m_szPackageURL.empty() && t.m_forgetURL) {
            t.m_forgetURL(t.m_szPackageURL);
        } else {
            removeIfExists(t.m_szPackagePath);
        }
    } else {
        engine::log("patch: package %s failed with error %d", t.m_szPackagePath.c_str(), err);
        t.m_iErrorCode = err;
        t.m_bSuccess = false;
        if (!replacing) removeStaged(t.m_szRoot);
    }
    // A failure while targets were being replaced keeps the diff record, so the whole package
    // is applied again at the next start.
    if (!(err != kPatchOk && replacing)) removeDiffRecord(t.m_szRoot);
    t.m_iProgress = 100;
    t.m_bRunning = false;
    return nullptr;
}

void* DLISPatchTask::execute(void* arg) {
    auto& t = *static_cast<PatchTask*>(arg);
    const std::string& root = t.m_szRoot;
    const std::string unzip = uf::inRoot(root, uf::kDlisUnzip);
    const std::string store = uf::inRoot(root, uf::kDlisStore);
    const std::string success = uf::inRoot(root, uf::kDlisSuccess);
    bool forget = false;
    bool ok = false;
    do {
        Bytes delta;
        if (readWhole(t.m_szPackagePath, delta)) break;
        Bytes content;
        int e = unpackPayload(delta, kCrcDelta, content);
        if (e) {
            forget = e == kPatchChecksum || e == kPatchDecode;
            break;
        }
        delta = Bytes();
        if (writeWhole(unzip, content)) break;
        content = Bytes();
        File diff(std::fopen(unzip.c_str(), "rb"));
        if (!diff) break;
        uint8_t head[kDiffHeadSize];
        if (std::fread(head, 1, sizeof head, diff.get()) != sizeof head) break;
        PatchRun run = streamPatch(t, t.m_szBundlePath, store, kCrcPackageDiff, head, diff);
        if (!run.matched || run.error) {
            forget = run.error == kPatchChecksum;
            break;
        }
        diff.reset();
        if (std::rename(store.c_str(), success.c_str()) != 0) break;
        if (std::rename(success.c_str(), uf::inRoot(root, uf::kInstallPackage).c_str()) != 0) break;
        ok = true;
    } while (false);
    for (const auto& p : {unzip, store, success}) removeIfExists(p);
    if (ok) {
        t.m_bSuccess = true;
        forget = true;
    } else {
        t.m_bSuccess = false;
    }
    if (forget && t.m_forgetURL && !t.m_szPackageURL.empty()) t.m_forgetURL(t.m_szPackageURL);
    t.m_iProgress = 100;
    t.m_bRunning = false;
    return nullptr;
}
