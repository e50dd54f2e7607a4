#pragma once

// What the map detail page's source files share: the manager, the own role, its tips and boxes
// and the selected version's local file.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "data/role/RoleInfoManager.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/model/WorkshopMgr.h"

namespace workshop::detail {

inline WorkshopMgr& mgr() { return WorkshopMgr::Instance(); }
inline const RoleInfo& self() { return RoleInfoManager::s_Instance.m_selfInfo; }
inline void tipText(const std::string& text) { MessageTip::CreateTips(text); }
inline void tip(int id) { tipText(nodes::text(id)); }
// Dictionary text `id` with its placeholders filled.
template <class... Args>
std::string formatted(int id, const Args&... args) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(id), args...);
}
inline void box(const std::string& text) { PopBoxesManager::Instance()->showSingleButtonBox(text.c_str()); }
// A widget's string tag (the user or map id it acts on); empty for anything else.
inline std::string stringTagOf(engine::Ref* sender) {
    auto* n = dynamic_cast<engine::Node*>(sender);
    return n != nullptr ? n->getStringTag() : std::string();
}
// A box's re-check that the map version it asked about is still in the index (a map without an
// id yet: still the current one).
inline std::function<std::string()> stillListed(const data::WorkshopMapPick& map) {
    return [map]() -> std::string {
        if (map.mapId != 0 ? mgr().View(map).entry() != nullptr
                           : mgr().m_pCurMapInfo != nullptr && mgr().m_pCurMapInfo->mapid() == 0)
            return "";
        return "map " + std::to_string(map.mapId) + " is no longer in the workshop's index";
    };
}
// A box's re-check that the author it asks to unsubscribe from has not been unsubscribed since
// (a list sent meanwhile).
inline std::function<std::string()> stillSubscribed(const std::string& authorId) {
    const bool was = CreativePlayerInfoMgr::Instance().isSubscribedPlayer(authorId);
    return [was, authorId]() -> std::string {
        const bool now = CreativePlayerInfoMgr::Instance().isSubscribedPlayer(authorId);
        return was && !now ? "the author is no longer subscribed" : "";
    };
}
// The version's file is in the workshop folder (an empty name is no file).
inline bool fileOk(const WorkshopMgr::VersionView& v) {
    const std::string name = v.localFileName();
    return !name.empty() && mgr().LocalFileExists(name);
}
inline bool curFileOk() { return fileOk(mgr().CurView()); }

}  // namespace workshop::detail
