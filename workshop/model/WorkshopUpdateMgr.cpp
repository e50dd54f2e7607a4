/*
 * Brings workshop index entries, and the map documents their versions name on disk, to the current
 * shape. UpdateAllMapInfo walks the in-memory index: upload entries first get a test version, then
 * upload, collect and history entries get a map style and a document pass. That pass turns a
 * one-level document into level lists, then reads the file again and patches it level by level.
 * The helpers report whether they changed anything, which decides if writeDocument runs. The order
 * matters, as later steps work on the test version and document that earlier ones produced.
 */
#include "workshop/model/WorkshopUpdateMgr.h"

#include <limits>
#include <memory>
#include <string>

#include "battle/match/LogicPlayMgr.h"
#include "config/TableConfigs.h"
#include "config/mapeditor/MapEditorRecords.h"
#include "engine/base/FileOps.h"
#include "engine/base/Log.h"
#include "mapeditor/mapeditor.pb.h"
#include "session/FilePtoHelper.h"

namespace {

using pto::mapeditor::WorkshopData;
using pto::mapeditor::WorkshopData_old_1;
namespace cfg = config::mapeditor;

WorkshopMgr& mgr() { return WorkshopMgr::Instance(); }

// Writes the document over the version's file; when that fails, once more under a new name,
// and only a second write that succeeded moves the version to it (so a version never names a
// file that was not written while its old one is still there).
template <class Doc>
void writeDocument(WorkshopMgr::VersionInfo* version, const Doc& doc) {
    const std::string path = mgr().LocalFilePath(version->localfilename());
    if (path.empty()) return;
    if (FilePtoHelper::WritePtoToFile(path.c_str(), &doc)) return;
    const std::string name = mgr().NewLocalFileName();
    const std::string fallback = mgr().LocalFilePath(name);
    if (!fallback.empty() && FilePtoHelper::WritePtoToFile(fallback.c_str(), &doc)) {
        version->set_localfilename(name);
        return;
    }
    engine::log("WorkshopUpdateMgr: %s could not be written back; the old document stays", path.c_str());
}

// The three steps on one level, each true when it changed something, so that a current
// document is recognised without serialising it.
bool classIds(pto::mapeditor::PlayEditorLevelData* playLevel) {
    if (playLevel == nullptr) return false;
    bool changed = false;
    auto* list = playLevel->mutable_classificationlist();
    // Only positions 0 to 3 have an id in kClassIds, so the bound also keeps the table access in
    // range. An id already present stays even if it differs from the table: a list with ids 10360,
    // none, 30360 gets 20360 at position 1 and nothing else.
    for (int j = 0; j < list->size() && j < 4; ++j)
        if (!list->Get(j).has_id()) {
            list->Mutable(j)->set_id(WorkshopUpdateMgr::kClassIds[j]);
            changed = true;
        }
    return changed;
}

// Looks the classification up by id, so classIds has to run first: an old fourth item without an
// id would not match 40360 here, and the level would get a second one. Returns false when nothing
// was added.
bool fourthClassification(pto::mapeditor::PlayEditorLevelData* playLevel) {
    using WU = WorkshopUpdateMgr;
    if (playLevel == nullptr) return false;
    for (const auto& c : playLevel->classificationlist()) {
        // A level that has the fourth classification already gets no second one, whether or
        // not its entry was upgraded.
        if (c.id() == WU::kFourthClassification) return false;
        for (const auto& d : c.datalist())
            if (d.id() == WU::kUpgradedEntry) return false;
    }
    const auto* rec = zeph::xconf::TableConfigs::get<cfg::PlayEditorClassificationConfig>(
        static_cast<int>(WU::kFourthClassification));
    if (rec == nullptr) return false;
    auto* added = playLevel->add_classificationlist();
    added->set_id(static_cast<uint64_t>(rec->Id));
    for (const cfg::PlayEditorConfig* play : rec->Plays) {
        pto::mapeditor::DataInfo info;
        if (LogicPlayMgr::LoadDefaultPlayData(&info, play, -1)) *added->add_datalist() = info;
    }
    // Runs after the entries are in place, as the parameter goes from entry 140361 of
    // classification 20360 to entry 160361 of the classification just added.
    LogicPlayMgr::CopyParamDataValue(playLevel, WU::kClassIds[1], WU::kSourceEntry, WU::kCopiedParam,
                                     WU::kFourthClassification, WU::kUpgradedEntry, WU::kCopiedParam);
    return true;
}

bool attributeIds(pto::mapeditor::MapEditorLevelData* mapLevel) {
    if (mapLevel == nullptr) return false;
    bool changed = false;
    for (auto& object : *mapLevel->mutable_specifiedobjectlist())
        for (auto& entity : *object.mutable_entitylist()) {
            // Ids ending in 0340 are skipped: 120340 % 10000 is 340 and stays, while 120341 goes
            // on to the config lookup. Testing has_attrilist() first keeps mutable_attrilist()
            // below from creating a list on an entity that had none.
            if (!entity.has_attrilist() || entity.attrilist().id() % 10000 == WorkshopUpdateMgr::kEntityConfigSuffix)
                continue;
            // The table is looked up by int; a larger id would be narrowed by the cast and could
            // hit another entity's row.
            if (entity.id() > static_cast<uint64_t>(std::numeric_limits<int>::max())) continue;
            const auto* conf = zeph::xconf::TableConfigs::get<cfg::MapEditorEntityConfig>(static_cast<int>(entity.id()));
            if (conf == nullptr || !conf->UseOwnParams) continue;
            const auto id = static_cast<uint64_t>(conf->Id);
            if (entity.attrilist().id() == id) continue;
            entity.mutable_attrilist()->set_id(id);
            changed = true;
        }
    return changed;
}

}  // namespace

void WorkshopUpdateMgr::UpdateAllMapInfo() {
    WorkshopMgr::Index* index = mgr().m_pWorkshopMapInfo.get();
    if (index == nullptr) return;
    // The test version comes first, because the style and document steps also treat testmap() and
    // would miss one created after them.
    for (auto& e : *index->mutable_uploadlist()) {
        UpdateMapInfoForTestMap(&e);
        UpdateMapInfoForMapStyle(&e);
        UpdateLocalData(&e);
    }
    for (auto* list : {index->mutable_collectlist(), index->mutable_historylist()})
        for (auto& e : *list) {
            UpdateMapInfoForMapStyle(&e);
            UpdateLocalData(&e);
        }
}

void WorkshopUpdateMgr::UpdateMapInfoForTestMap(WorkshopMgr::MapInfo* entry) {
    if (entry == nullptr) return;
    // Set ahead of the has_testmap() return, so versions of an entry that already has its test
    // version are flagged too.
    for (auto& v : *entry->mutable_versionlist()) v.set_versionflag(pto::mapeditor::VersionFlag_1);
    if (entry->has_testmap()) return;
    if (entry->versionlist_size() == 0) {
        WorkshopMgr::InitTestVersion(entry);
        return;
    }
    WorkshopMgr::VersionInfo* newest = entry->mutable_versionlist(entry->versionlist_size() - 1);
    WorkshopMgr::VersionInfo* test = entry->mutable_testmap();
    WorkshopMgr::CopyOneVersion(test, newest, false);
    test->set_versionflag(pto::mapeditor::VersionFlag_0);
    test->set_version(0);
    if (newest->state() == pto::mapeditor::LocalFileState_2 || newest->state() == pto::mapeditor::LocalFileState_3) {
        // The release is fetched again when it is needed.
        mgr().RemoveLocalFile(newest->localfilename());
        newest->set_state(pto::mapeditor::LocalFileState_1);
        newest->set_localfilename("");
    }
}

void WorkshopUpdateMgr::UpdateMapInfoForMapStyle(WorkshopMgr::MapInfo* entry) {
    if (entry == nullptr) return;
    for (auto& v : *entry->mutable_versionlist())
        if (v.mapstyle() <= 0) v.set_mapstyle(1);
    // mutable_testmap() would create a test version on an entry without one, hence the
    // has_testmap() check first.
    if (entry->has_testmap() && entry->testmap().mapstyle() <= 0) entry->mutable_testmap()->set_mapstyle(1);
}

void WorkshopUpdateMgr::UpdateLocalData(WorkshopMgr::MapInfo* entry) {
    if (entry == nullptr) return;
    for (auto& v : *entry->mutable_versionlist()) UpdateLocalData(&v);
    if (entry->has_testmap()) UpdateLocalData(entry->mutable_testmap());
}

// The first step may rewrite the file as level lists or move the version to a new name; the second
// then opens whatever the version names at that point.
void WorkshopUpdateMgr::UpdateLocalData(WorkshopMgr::VersionInfo* version) {
    UpdateMapInfoForOld_1(version);
    UpdateLocalEditorData(version);
}

void WorkshopUpdateMgr::UpdateMapInfoForOld_1(WorkshopMgr::VersionInfo* version) {
    if (version == nullptr || version->localfilename().empty()) return;
    const std::string path = mgr().LocalFilePath(version->localfilename());
    if (path.empty()) return;
    std::unique_ptr<WorkshopData_old_1> old(FilePtoHelper::ReadPtoFromFile<WorkshopData_old_1>(path.c_str()));
    if (old == nullptr) return;
    WorkshopData doc;
    // A part the old document lacks becomes an empty level.
    auto* map = doc.mutable_mapeditordata();
    // Each part gets one level number, 0, beside one data entry, so index 0 pairs the play and map
    // levels in UpdateLocalEditorData.
    map->add_levellist(0);
    *map->add_datalist() = old->mapeditordata();
    auto* data = doc.mutable_dataeditordata();
    data->add_levellist(0);
    *data->add_datalist() = old->dataeditordata();
    auto* play = doc.mutable_playeditordata();
    play->add_levellist(0);
    *play->add_datalist() = old->playeditordata();
    writeDocument(version, doc);
}

void WorkshopUpdateMgr::UpdateLocalEditorData(WorkshopMgr::VersionInfo* version) {
    if (version == nullptr || version->localfilename().empty()) return;
    const std::string path = mgr().LocalFilePath(version->localfilename());
    if (path.empty() || !engine::FileOps::isFileExist(path)) return;
    std::unique_ptr<WorkshopData> doc(FilePtoHelper::ReadPtoFromFile<WorkshopData>(path.c_str()));
    if (doc == nullptr) {
        engine::log("WorkshopUpdateMgr: %s is no readable map document; left as it is", path.c_str());
        return;
    }
    bool changed = false;
    if (doc->has_playeditordata()) {
        auto* plays = doc->mutable_playeditordata()->mutable_datalist();
        for (int i = 0; i < plays->size(); ++i) {
            pto::mapeditor::PlayEditorLevelData* play = plays->Mutable(i);
            // The single | evaluates both sides, so a step runs even when changed is already true.
            changed = classIds(play) | changed;
            changed = fourthClassification(play) | changed;
            // Play and map levels are matched by index; the checks keep mutable_mapeditordata()
            // from creating a part and mutable_datalist(i) from running past its end.
            if (doc->has_mapeditordata() && i < doc->mapeditordata().datalist_size())
                changed = attributeIds(doc->mutable_mapeditordata()->mutable_datalist(i)) | changed;
        }
    }
    // A current document is left alone: rewriting it at every login costs and risks it.
    if (changed) writeDocument(version, *doc);
}

// Patches a level already in memory; the changed flag is dropped and nothing is written, so saving
// is up to the caller.
void WorkshopUpdateMgr::UpdateLocalMapDataForClassId(pto::mapeditor::PlayEditorLevelData* playLevel) {
    classIds(playLevel);
}

void WorkshopUpdateMgr::UpdateLocalMapDataForSingleMap(pto::mapeditor::PlayEditorLevelData* playLevel) {
    fourthClassification(playLevel);
}

void WorkshopUpdateMgr::UpdateLocalMapDataForAttri(pto::mapeditor::MapEditorLevelData* mapLevel) {
    attributeIds(mapLevel);
}
