/*
 * Converts between a map in memory and a CustomHeadIconList message on disk. Reading passes each
 * entry through the caller's test and then a file check, while writing stores the map as given, so
 * an entry whose picture has gone drops out at the next read.
 */
#include "data/avatar/PictureIndex.h"

#include <memory>

#include "engine/base/FileOps.h"
#include "engine/base/Log.h"
#include "session/FilePtoHelper.h"
#include "temp_cpp/temp_cpp.pb.h"

namespace data::pictures {

std::optional<PictureMap> readIndex(const std::string& path,
                                    const std::function<bool(const std::string& key, const std::string& local)>& accept,
                                    const char* owner) {
    if (!engine::FileOps::isFileExist(path)) return std::nullopt;
    std::unique_ptr<pto::temp_cpp::CustomHeadIconList> list(
        FilePtoHelper::ReadPtoFromFile<pto::temp_cpp::CustomHeadIconList>(path.c_str()));
    // An unreadable index gives the caller the same empty result as a missing one; just the log
    // line tells them apart.
    if (!list) {
        engine::log("%s: the picture index %s does not read; the cache starts empty", owner, path.c_str());
        return std::nullopt;
    }
    PictureMap pictures;
    for (const auto& e : list->customheadiconlist()) {
        if (!accept(e.url(), e.localpath())) {
            engine::log("%s: a picture index entry outside the cache folder skipped", owner);
            continue;
        }
        // A missing picture is dropped without a log line. When a key repeats, emplace keeps the
        // first entry whose file exists.
        if (engine::FileOps::isFileExist(e.localpath())) pictures.emplace(e.url(), e.localpath());
    }
    return pictures;
}

bool writeIndex(const std::string& path, const PictureMap& pictures, const char* owner) {
    pto::temp_cpp::CustomHeadIconList list;
    for (const auto& [key, local] : pictures) {
        auto* e = list.add_customheadiconlist();
        e->set_url(key);
        e->set_localpath(local);
    }
    if (FilePtoHelper::WritePtoToFile(path.c_str(), &list)) return true;
    engine::log("%s: the picture index %s was not written", owner, path.c_str());
    return false;
}

}  // namespace data::pictures
