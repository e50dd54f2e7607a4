// A map's details from the server made current under an open map detail page: the bytes are a
// DetailMapInfo (a version flag and a release or a test version, any author, sizes, marks and
// counts) stored through the workshop manager and selected, then the page refreshes on the
// data update, follows a room count for the map and runs its periodic step.
#include <cstddef>
#include <cstdint>
#include <string>

#include "data/LogicLink.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/FileUtils.h"
#include "engine/media/LayoutKinds.h"
#include "events/LogicEventSystem.h"
#include "fuzz/WorkshopFuzzStage.h"
#include "room/room.pb.h"
#include "ui/scene/SceneManager.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"

namespace {

engine::Scene* stage() { return workshopfuzz::screenStage(Scene_Main); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scene* scene = stage();
    workshopfuzz::writeDocuments();
    WorkshopMgr& mgr = WorkshopMgr::Instance();
    mgr.Init();
    // A page over an own map first, so the details replace the current map under it.
    auto* own = mgr.m_pWorkshopMapInfo->add_uploadlist();
    WorkshopMgr::InitMapInfo(own, 0);
    own->set_mapid(0);
    mgr.m_pCurMapInfo = own;
    mgr.m_iCurVersionIndex = -1;
    CustomMapDetailInfoHUD::Open(scene);

    pto::mapeditor::DetailMapInfo details;
    if (details.ParseFromArray(data, static_cast<int>(size))) {
        mgr.AddCustomMapInfo(details);  // fires the data update the page follows
        const bool selected = details.versionflag() == pto::mapeditor::VersionFlag_0
                                  ? mgr.InitCurMapInfoForTest(details.mapid(), static_cast<int>(details.version()))
                                  : mgr.InitCurMapInfoByMapId(details.mapid(), static_cast<int>(details.version()));
        if (selected) {
            UpdateCreativeWorkshopDataEventArgs update;
            Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.FireEvent(engine::doors::key(), update, true);
            pto::room::SRoomNum rooms;
            rooms.set_mapid(details.mapid());
            rooms.set_roomnum(3);
            data::LogicLink::dispatch(engine::doors::key(), zeph::net::ProtocolMap::idOf<pto::room::SRoomNum>(), &rooms);
            if (auto* page = CustomMapDetailInfoHUD::Find(nullptr, CustomMapDetailInfoHUD::kFindDepth))
                page->setTab(1);
        }
    }
    fuzzsupport::frames(2, 1.f);
    scene->removeAllChildren();
    mgr.Deinit();
    return 0;
}
