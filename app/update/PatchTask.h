#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace update {

// Failure codes a patch task leaves in its record (the patcher shows them as they are).
enum PatchError : int {
    kPatchOk = 0,
    kPatchChecksum = 7,      // a checksum does not match, or the patch was cancelled
    kPatchOpen = 9,          // a file cannot be opened or created
    kPatchRead = 10,         // a read fails or returns no data
    kPatchWrite = 11,        // a write fails
    kPatchRemove = 12,       // an existing target cannot be removed
    kPatchRename = 13,       // a rename fails
    kPatchDecode = 14,       // a packed payload does not unpack to exactly its size
    kPatchVersion = 15,      // an archive diff does not fit the archive
    kPatchLength = 16,       // the records do not fill the package exactly
    kPatchLibraryPin = 17,   // a native library without a matching pinned digest
};

// Record kinds of a patch package.
enum PatchRecordKind : int { kRecordArchiveDiff = 0, kRecordReplace = 1, kRecordDelete = 2, kRecordLibrary = 3 };

inline constexpr size_t kPackageHeadSize = 28;
inline constexpr size_t kDiffHeadSize = 24;
inline constexpr size_t kPayloadChunk = 1024;
// Larger than any real payload: a bigger unpacked size is refused before anything is allocated.
inline constexpr uint32_t kMaxUnpackedPayload = 256u << 20;

// Removes what a task killed mid-way leaves in the root (temporary and staged files); a task
// clears them itself when it starts.
void removePatchLeftovers(const std::string& root);
// Removes the diff record and the signed index kept with it.
void removeDiffRecord(const std::string& root);

}  // namespace update

// One patch package applied on a worker thread. The patcher creates and owns it, polls the
// atomics each frame, may set the cancel flag, and joins the thread once m_bRunning is false.
// Every record is checked and its output staged before any target is replaced, so a package
// applies as a whole or not at all.
struct PatchTask {
    using ForgetURL = std::function<void(const std::string& url)>;

    PatchTask(const std::string& bundlePath, const std::string& packagePath, const std::string& packageURL);
    PatchTask(const std::string& bundlePath, const std::string& packagePath, const std::string& packageURL,
              const std::string& downloadRoot, ForgetURL forgetURL);

    std::string m_szBundlePath;
    std::string m_szPackagePath;
    std::string m_szPackageURL;
    std::atomic<int> m_iProgress{0};
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bRunning{true};
    std::atomic<bool> m_bSuccess{false};
    std::atomic<int> m_iRecordTarget{0};
    std::atomic<int> m_iErrorCode{0};

    // The download manager's root R, where the targets and temporary files live.
    std::string m_szRoot = ".";
    // Forgets a downloaded file by its URL (the download manager's cache).
    ForgetURL m_forgetURL;
    // SHA-256 the native library of this package must have, from a verified patch index.
    std::optional<std::array<uint8_t, 32>> m_libraryPin;
    // Test hook: asked before every replacement with the number already done; true stops the
    // task there, leaving everything as a killed process would.
    std::function<bool(int replacement)> m_stopBeforeReplacement;

    static void* execute(void* task);
};

// Rebuilds the installation package from a delta (strings: current package, delta, delta URL).
struct DLISPatchTask {
    static void* execute(void* task);
};
