#include <cstdint>

#include "data/Neighbours.h"
#include "data/StoreSlots.h"
#include "data/text/TextConfigLoader.h"
#include "mapeditor/mapeditor.pb.h"
#include "util/Neighbour.h"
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
    bool isOpenCreativeWorkshop() override { return WorkshopMgr::s_bIsOpenCreativeWorkshop; }
    int GetSrvMapIndexById(uint64_t mapId) override { return mgr().GetSrvMapIndexById(mapId); }
    int srvMapCount() override { return static_cast<int>(mgr().m_vecSrvMapId.size()); }
    uint64_t currentMapId() override { return mgr().m_pCurMapInfo != nullptr ? mgr().m_pCurMapInfo->mapid() : 0; }
    int collectMapCount() override {
        const auto* index = mgr().m_pWorkshopMapInfo.get();
        return index != nullptr ? index->collectlist_size() : 0;
    }
    bool GetDetailCollectMapInfo(int index, pto::mapeditor::WorkshopMapInfo_MapInfo& out) override {
        const auto* all = mgr().m_pWorkshopMapInfo.get();
        if (all == nullptr || index < 0 || index >= all->collectlist_size()) return false;
        out.CopyFrom(all->collectlist(index));
        return true;
    }
    void SendGetMapInfoCmd(uint64_t mapId, int groupId) override {
        if (!mgr().SendGetMapInfoCmd(mapId, groupId))
            data::StoreSlots::views().showTips(TextConfigLoader::s_pInstance.getTextByID(kSendRefusedText));
    }
    void OnUploadComplete(bool success, int textId) override { mgr().OnUploadComplete(success, textId); }
    void AddCustomMapInfo(const pto::mapeditor::DetailMapInfo& map) override { mgr().AddCustomMapInfo(map); }
    const pto::mapeditor::SUpdateMapRank* pendingMapRank() override { return mgr().m_pUpdateMapRank.get(); }
    void clearPendingMapRank() override { mgr().m_pUpdateMapRank.reset(); }
};

WorkshopNeighbourAnswer g_workshopNeighbour;

}  // namespace

void installWorkshopNeighbourAnswer() { korvo_util::Neighbour<data::WorkshopNeighbour>::install(&g_workshopNeighbour); }
void uninstallWorkshopNeighbourAnswer() { korvo_util::Neighbour<data::WorkshopNeighbour>::remove(&g_workshopNeighbour); }

}  // namespace workshop
