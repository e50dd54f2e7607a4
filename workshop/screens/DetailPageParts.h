#pragma once

// What the map detail page's source files share: the manager, the own role, tips the stores'
// way (so a test's views see them too) and the selected version's local file.

#include <string>

#include "data/StoreSlots.h"
#include "data/role/RoleInfoManager.h"
#include "ui/common/NodeHelpers.h"
#include "workshop/model/WorkshopMgr.h"

namespace workshop::detail {

inline WorkshopMgr& mgr() { return WorkshopMgr::Instance(); }
inline const RoleInfo& self() { return RoleInfoManager::s_Instance.m_selfInfo; }
inline void tipText(const std::string& text) { data::StoreSlots::views().showTips(text); }
inline void tip(int id) { tipText(nodes::text(id)); }
// The selected version's file is in the workshop folder (an empty name is no file).
inline bool curFileOk() {
    const std::string name = mgr().GetCurMapLocalFileName();
    return !name.empty() && mgr().LocalFileExists(name);
}

}  // namespace workshop::detail
