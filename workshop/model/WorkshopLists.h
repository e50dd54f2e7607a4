#pragma once

// The three lists of the local map index by MapType, for the manager's own source files.

#include "mapeditor/mapeditor.pb.h"
#include "workshop/model/WorkshopMgr.h"

namespace workshop::lists {

using Entries = google::protobuf::RepeatedPtrField<WorkshopMgr::MapInfo>;

inline Entries* listOf(WorkshopMgr::Index* index, int type) {
    if (index == nullptr) return nullptr;
    switch (type) {
        case WorkshopMgr::kUpload: return index->mutable_uploadlist();
        case WorkshopMgr::kCollect: return index->mutable_collectlist();
        case WorkshopMgr::kHistory: return index->mutable_historylist();
        default: return nullptr;
    }
}

}  // namespace workshop::lists
