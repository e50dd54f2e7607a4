#pragma once

#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/update/UpdateVerify.h"

class DownloadMgr;
class DownloadTask;
struct PatchTask;

// Brings the cached archive up to date with the chain of diffs a patch index names. Driven
// from the main thread: StartPatch once, then Update every frame after DownloadMgr::Update.
class Patcher {
public:
    enum State : int32_t {
        kUpToDate = 0,
        kIdle = 1,
        kFetchIndex = 2,
        kLookupNext = 3,
        kConfirm = 4,
        kDownloadDiff = 5,
        kApplying = 6,
    };
    enum Error : int32_t {
        kErrNone = 0,
        kErrIndexUnreadable = 2,
        kErrIndexDownload = 3,
        kErrIndexMalformed = 4,
        kErrDiffDownload = 5,
        kErrDiffCheck = 6,
    };

    // What the index says from one version on.
    struct Chain {
        enum Kind { kError = -1, kNone = 0, kFound = 1 } kind = kNone;
        std::string diffName;
        std::string lastVersion;
        std::string curVersion;
        std::string appStore;
        int64_t totalSize = 0;
        int32_t count = 0;
        int32_t must = 0;
        // Of the first hop's entry.
        std::optional<update::verify::Digest> sha256;
        std::optional<update::verify::Digest> libSha256;
    };
    static Chain LookupChain(const rapidjson::Value& index, uint16_t major, uint32_t version, int32_t must);
    // The "libsha256" of the entry LookupChain names diffName after; nullopt when the index has
    // no such entry, the entry no digest, or the entry's list is malformed.
    static std::optional<update::verify::Digest> LookupLibraryPin(const rapidjson::Value& index,
                                                                  const std::string& diffName);

    static Patcher _patcher;

    Patcher();
    ~Patcher();
    Patcher(const Patcher&) = delete;
    Patcher& operator=(const Patcher&) = delete;

    void Init(int codeVersion, int codeVersion2, int resVersion);
    bool StartPatch(const char* bundlePath, const char* indexURL, const char* baseURL);
    uint64_t Update();
    void ConfirmPatch();
    void Cancel();
    int CheckDownloadedPatch(const std::string& url);
    bool CheckCurrentFiles();

    void RestoreLastDownloadPatchURL();
    void RestoreLastDiffFilePath();
    void RecordPatchFileURL();
    void RecordDiffFilePath();
    void ClearDownloadingPatchURL() { m_szLastDownloadPatchURL.clear(); }

    std::string GetLastVersionString() const { return m_szLastVersion; }
    std::string GetCurUpdateVersionString() const { return m_szCurUpdateVersion; }
    std::string GetAppStoreURL() const { return m_szAppStore; }
    std::string GetDownloadDiffName() const { return m_szDiffName; }
    std::string GetErrorDownloadURL() const { return m_szErrorURL; }
    std::string GetPatchingFileName() const { return m_szDiffName + "_" + std::to_string(m_iPartIndex); }
    std::string GetPatchedBundlePath() const;
    std::string GetPatchDBPath() const;
    std::string GetDiffDBPath() const;
    std::string GetDiffIndexPath() const;
    std::string GetDiffIndexSigPath() const;
    std::string GetTempPath() const;
    std::string GetTempUnzipPath() const;
    std::string GetTempOKPath() const;
    std::string GetPatchedDiffTempPath() const;

    int32_t GetState() const { return m_iState; }
    int32_t GetValue() const { return m_iValue; }
    int32_t GetErrorCode() const { return m_iErrorCode; }
    int32_t GetErrorHttpCode() const { return m_iErrorHttpCode; }
    int32_t GetMustLevel() const { return m_iMust; }
    const std::string& GetLastDownloadPatchURL() const { return m_szLastDownloadPatchURL; }
    // Whether the index in use carried a valid signature.
    bool IndexTrusted() const { return m_bIndexSigned; }

    // Readable by the scene.
    int32_t m_iChainCount = 0;
    int32_t m_iChainIndex = 0;
    int32_t m_iPartIndex = 0;
    double m_dReceived = 0;
    double m_dTotal = 0;
    int64_t m_llResumeOffset = 0;

    // The download manager used (the process-wide one by default).
    DownloadMgr* m_pDownloads;
    // Key of the index signature; the build's by default, tests set their own.
    std::optional<update::verify::PublicKey> m_indexKey;
    // Test hook handed to every patch task (PatchTask::m_stopBeforeReplacement).
    std::function<bool(int replacement)> m_stopBeforeReplacement;

private:
    void SetState(int32_t state, int32_t value) {
        m_iState = state;
        m_iValue = value;
    }
    void Fail(int32_t error) {
        m_iErrorCode = error;
        SetState(kIdle, 0);
    }
    bool ReadHead(const std::string& path);
    void QueueIndex(const std::string& url);
    void FinishIndex();
    void EnterConfirm(const Chain& chain, bool first);
    void StartPatchTask(const std::string& packageURL, const std::optional<update::verify::Digest>& libraryPin);
    std::optional<update::verify::Digest> RestoreLibraryPin() const;
    int32_t BytesStillToFetch();
    void DropDownloadTask();
    void DropPatchTask();
    void DropSignatureTask();
    std::string Root() const;

    std::string m_szBundlePath;
    std::string m_szPendingIndexURL;
    int32_t m_iState = kIdle;
    int32_t m_iValue = 0;
    std::string m_szLastDownloadPatchURL;
    std::string m_szDiffFilePath;
    std::unique_ptr<DownloadTask> m_pTask;
    std::unique_ptr<DownloadTask> m_pSigTask;
    std::unique_ptr<PatchTask> m_pPatchTask;
    std::thread m_patchThread;
    uint16_t m_usMajor = 0xFFFF;
    uint32_t m_uCurVersion = 0xFFFFFFFF;
    std::string m_szDiffName;
    std::string m_szBaseURL;
    bool m_bConfirmed = false;
    std::unique_ptr<rapidjson::Document> m_pIndex;
    bool m_bIndexSigned = false;
    // The bytes of a signed index and of its signature, kept with a diff recorded from it.
    std::string m_szSignedIndex;
    std::string m_szIndexSignature;
    std::optional<update::verify::Digest> m_diffSha256;
    std::optional<update::verify::Digest> m_libSha256;
    int64_t m_llTotalSize = 0;
    std::string m_szLastVersion;
    std::string m_szCurUpdateVersion;
    std::string m_szAppStore;
    int32_t m_iMust = 0;
    uint16_t m_usPackageCodeVersion = 0;
    uint32_t m_uPackageResVersion = 0;
    int32_t m_iErrorCode = 0;
    std::string m_szErrorURL;
    int32_t m_iErrorHttpCode = 0;
};
