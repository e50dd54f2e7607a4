#pragma once

#include <string>

// Names of the files the patcher and its tasks keep in the download root R. The patcher's
// path getters and the patch tasks both build their paths from here.
namespace update::files {

inline constexpr const char* kPatchedBundle = "asset.vfs";
inline constexpr const char* kPatchDB = "__patcher__db__";
inline constexpr const char* kDiffDB = "__diff__db__";
// Beside the diff record, what proves its library pin after a restart: the diff's name with the
// signed index it was chosen from, and that index's signature. Neither is a package target, and
// a download's name (a counter, then a suffix) never starts with '_'.
inline constexpr const char* kDiffIndex = "__diff__index__";
inline constexpr const char* kDiffIndexSig = "__diff__index__sig__";
inline constexpr const char* kTemp = "__patch__temp__store__";
inline constexpr const char* kTempUnzip = "__patch__temp__store__unzip__";
inline constexpr const char* kTempOK = "__patch__temp__store__success__";
inline constexpr const char* kPatchedDiffTemp = "__patch__temp__diff__file__";
inline constexpr const char* kCompressTempSo = "__compress_temp_so_file__";
inline constexpr const char* kNativeLibrary = "libtresk.so";
inline constexpr const char* kDlisUnzip = "__dlis_patch_temp_unzip_file__";
inline constexpr const char* kDlisStore = "__dlis_patch__temp__store__file__";
inline constexpr const char* kDlisSuccess = "__dlis_patch__temp__store__success__";
inline constexpr const char* kInstallPackage = "tresk.apk";
// The whole installation package fetched and verified by the whole-package download.
inline constexpr const char* kWholePackage = "korvo.apk";
// The copy of the archive in the package being written to the cache.
inline constexpr const char* kUnzipTemp = "_unzip_tmp_";
// Outputs of a package's records, checked and waiting to replace their targets.
inline constexpr const char* kStagedPrefix = "__patch__staged__";

inline std::string inRoot(const std::string& root, const char* name) { return root + "/" + name; }

// Target n of a package: the archive for n <= 0, its chained archive n - 1 otherwise.
inline std::string chainedPath(const std::string& archive, int index) {
    return index <= 0 ? archive : archive + "." + std::to_string(index - 1);
}

}  // namespace update::files
