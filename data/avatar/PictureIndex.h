#pragma once

// The index of a picture cache kept beside its pictures: a name or address to its local file,
// stored as a CustomHeadIconList. The avatar and cover caches share it.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace data::pictures {

using PictureMap = std::map<std::string, std::string>;

// The entries of the index at `path` that `accept` keeps and whose files exist; nothing when
// there is no index or it does not read. `owner` names the cache in the log lines.
std::optional<PictureMap> readIndex(const std::string& path,
                                    const std::function<bool(const std::string& key, const std::string& local)>& accept,
                                    const char* owner);
// Writes the index; false (with a log line) when it was not written.
bool writeIndex(const std::string& path, const PictureMap& pictures, const char* owner);

}  // namespace data::pictures
