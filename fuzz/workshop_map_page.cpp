// A map's details from the server made current under an open map detail page: the bytes are a
// DetailMapInfo (a version flag and a release or a test version, any author, sizes, marks and
// counts) synced to the workshop manager and selected by the page's press, then the page
// refreshes on the data update, follows a room count for the map and runs its periodic step.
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
    // As a map card's press opens it.
    tresk::testsupport::asPressOf(scene, [scene] { CustomMapDetailInfoHUD::Open(scene); });

    pto::mapeditor::DetailMapInfo details;
    if (details.ParseFromArray(data, static_cast<int>(size))) {
        // The details as the server syncs them, handled by the workshop manager.
        pto::mapeditor::SSyncMapInfo sync;
        *sync.mutable_mapinfo() = details;
        fuzzsupport::handled(sync);
        auto* page = CustomMapDetailInfoHUD::Find(nullptr, CustomMapDetailInfoHUD::kFindDepth);
        // The map made current by the page's press on it, and the manager's update of it.
        bool selected = false;
        const auto select = [&mgr, &details, &selected] {
            selected = details.versionflag() == pto::mapeditor::VersionFlag_0
                           ? mgr.InitCurMapInfoForTest(details.mapid(), static_cast<int>(details.version()))
                           : mgr.InitCurMapInfoByMapId(details.mapid(), static_cast<int>(details.version()));
            if (!selected) return;
            UpdateCreativeWorkshopDataEventArgs update;
            Singleton<LogicEventSystem>::ms_Singleton->WorkshopDataUpdate.FireEvent(engine::doors::key(), update, true);
        };
        if (page != nullptr)
            tresk::testsupport::asPressOf(page, select);
        else
            tresk::testsupport::asPressOf(scene, select);
        if (selected) {
            pto::room::SRoomNum rooms;
            rooms.set_mapid(details.mapid());
            rooms.set_roomnum(3);
            fuzzsupport::handled(rooms);
            if (auto* shown = CustomMapDetailInfoHUD::Find(nullptr, CustomMapDetailInfoHUD::kFindDepth))
                tresk::testsupport::asPressOf(shown, [shown] { shown->setTab(1); });
        }
    }
    fuzzsupport::frames(2, 1.f);
    // The session's end, in the running scene's leave.
    tresk::testsupport::asSessionClear([&] {
        scene->removeAllChildren();
        mgr.Deinit();
    });
    return 0;
}
