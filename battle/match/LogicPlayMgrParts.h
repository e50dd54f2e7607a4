#pragma once

// What the parts of LogicPlayMgr (LogicPlayMgr.cpp, LogicPlayMgrEditor.cpp) share.

#include <cstdint>

#include "battle/match/LogicPlayMgr.h"
#include "battle/match/LogicWorkshopMgr.h"
#include "mapeditor/mapeditor.pb.h"

namespace logic_play_detail {

inline uint64_t wideId(int id) { return static_cast<uint64_t>(static_cast<int64_t>(id)); }

// The first entry of that id in the classification, and a parameter of it.
inline const pto::mapeditor::ParamData* settingParam(const pto::mapeditor::PlayEditorLevelData* data, int type,
                                                     int entryId, int paramId) {
    const auto* c = LogicPlayMgr::GetPlayTypeInfo(data, type);
    const pto::mapeditor::DataInfo* e = LogicPlayMgr::GetPlayDataById(c, entryId);
    return e ? LogicWorkshopMgr::GetParamData(*e, paramId) : nullptr;
}

}  // namespace logic_play_detail
