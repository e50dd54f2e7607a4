/*
 * Puts the workshop's singletons behind the data::WorkshopNeighbour interface, so callers can use
 * them without including the workshop's model headers. Calls are forwarded to WorkshopMgr,
 * CustomCoverIconManager or CreativePlayerInfoMgr, and the adapter holds no state of its own.
 * Several answers turn the manager's pointers into copies, counts or flags, with a plain value for
 * the missing case. One static object does this work: it has to be installed before the interface
 * can answer through it, and is removed by the same address.
 */
#include <cstdint>
#include <string>

#include "data/Neighbours.h"
#include "data/StoreTips.h"
#include "data/text/TextConfigLoader.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/Neighbour.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/model/CustomCoverIconManager.h"
#include "workshop/model/ModelAnswers.h"
#include "workshop/model/WorkshopMgr.h"

namespace workshop {

namespace {

WorkshopMgr& mgr() { return WorkshopMgr::Instance(); }

constexpr int kSendRefusedText = 3004;

// What the stores, the lobby and the scene manager ask of the workshop manager.
class WorkshopNeighbourAnswer : public data::WorkshopNeighbour {
public:
    // Read from the table at each call: the room lobby may ask before the first login.
    int mapStyleAll() override { return WorkshopMgr::MapStyleAllOfTable(); }
    void Init() override { mgr().Init(); }
    void Deinit() override { mgr().Deinit(); }
    void update(float dt) override { mgr().update(dt); }
    void coverInit() override { CustomCoverIconManager::s_Instance.init(); }
    void coverClearData() override { CustomCoverIconManager::s_Instance.clearData(); }
    void coverUpdate(float dt) override { CustomCoverIconManager::s_Instance.update(dt); }
    void creatorClearData() override { CreativePlayerInfoMgr::Instance().clearData(); }
    bool isOpenCreativeWorkshop() override { return WorkshopMgr::s_bIsOpenCreativeWorkshop; }
    int GetSrvMapIndexById(uint64_t mapId) override { return mgr().GetSrvMapIndexById(mapId); }
    int srvMapCount() override { return static_cast<int>(mgr().m_vecSrvMapId.size()); }
    // 0 stands for two cases: no map is current, or the current one was never uploaded and so has
    // no id yet.
    uint64_t currentMapId() override { return mgr().m_pCurMapInfo != nullptr ? mgr().m_pCurMapInfo->mapid() : 0; }
    // Without a loaded index the count is 0, so a caller looping over the collected maps simply
    // does nothing.
    int collectMapCount() override {
        const auto* index = mgr().m_pWorkshopMapInfo.get();
        return index != nullptr ? index->collectlist_size() : 0;
    }
    // Copies the entry, so the caller keeps no pointer into the manager's index. On false, out is
    // left as it was.
    bool GetDetailCollectMapInfo(int index, pto::mapeditor::WorkshopMapInfo_MapInfo& out) override {
        const auto* entry = mgr().GetDetailCollectMapInfo(index);
        if (entry == nullptr) return false;
        out.CopyFrom(*entry);
        return true;
    }
    bool InitGameData(const std::string& path) override { return mgr().InitGameData(path); }
    bool InitGameData() override { return mgr().InitGameData(); }
    bool InitCurMapInfoByMapId(uint64_t mapId, int version) override { return mgr().InitCurMapInfoByMapId(mapId, version); }
    bool InitCurMapInfoForTest(uint64_t mapId, int version) override { return mgr().InitCurMapInfoForTest(mapId, version); }
    bool InitCurMapInfo(int serverIndex) override { return mgr().InitCurMapInfo(serverIndex); }
    bool holdsMap(const data::WorkshopMapPick& pick) override { return mgr().View(pick).version() != nullptr; }
    bool GetCurMapData(pto::mapeditor::DetailMapInfo& out) override { return mgr().GetCurMapData(&out); }
    std::string GetCurMapName() override { return mgr().GetCurMapName(); }
    std::string GetCurMapDesc() override { return mgr().GetCurMapDesc(); }
    std::string GetCurMapDetailDesc() override { return mgr().GetCurMapDetailDesc(); }
    void DeinitCurMapInfo() override { mgr().DeinitCurMapInfo(); }
    int GetLevelByConfigId(int configId) override { return mgr().GetLevelByConfigId(configId); }
    int levelCount() override { return WorkshopMgr::PveLevelCount(); }
    void InitPVEData(int index) override { mgr().InitPVEData(index); }
    void InitPVEPlay(int index) override { mgr().InitPVEPlay(index); }
    bool saveEditorLevel(std::string& bytes) override { return mgr().SerializeCurDataLevel(&bytes); }
    // Converts the last version in the entry's list: with 3 versions the index passed is 2, and an
    // entry without versions passes -1.
    bool srvMapDetail(int index, pto::mapeditor::DetailMapInfo& out) override {
        const auto* entry = mgr().GetDetailSrvMapInfo(index);
        return entry != nullptr && WorkshopMgr::WorkshopMapInfoToDetailMapInfo(&out, *entry, entry->versionlist_size() - 1);
    }
    // The player is told of a refusal right here, so a caller that gets false needs no tip of its
    // own.
    bool SendGetMapInfoCmd(uint64_t mapId, int groupId) override {
        if (mgr().SendGetMapInfoCmd(mapId, groupId)) return true;
        data::showTip(engine::doors::key(), TextConfigLoader::s_pInstance.getTextByID(kSendRefusedText));
        return false;
    }
    void OnUploadComplete(bool success, int textId) override { mgr().OnUploadComplete(success, textId); }
    void AddCustomMapInfo(const pto::mapeditor::DetailMapInfo& map) override { mgr().AddCustomMapInfo(map); }
    // The manager keeps ownership: the pointer is null when nothing is pending, and must not be
    // used after clearPendingMapRank, which destroys the message.
    const pto::mapeditor::SUpdateMapRank* pendingMapRank() override { return mgr().m_pUpdateMapRank.get(); }
    void clearPendingMapRank() override { mgr().m_pUpdateMapRank.reset(); }
};

// Static storage keeps the registered address valid between install and uninstall.
WorkshopNeighbourAnswer g_workshopNeighbour;

}  // namespace

void installWorkshopNeighbourAnswer() { korvo_util::Neighbour<data::WorkshopNeighbour>::install(&g_workshopNeighbour); }
void uninstallWorkshopNeighbourAnswer() { korvo_util::Neighbour<data::WorkshopNeighbour>::remove(&g_workshopNeighbour); }

}  // namespace workshop
