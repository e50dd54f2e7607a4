// The stores' handlers on a sequence of messages picked and built by the input: each record is
// one handled id and bytes decoded by its class (as the connection decodes them), run through
// the handler table with the scene chosen by the input. The workshop's ten handlers run over an
// index of three entries of one map with real documents.
//
// Input: a scene byte, then records [pick][length][length bytes]; pick 0xFF logs out (the
// stores clear), 0xFE runs the screens' queries, 0xFD takes the record's bytes as a name and a
// search text, 0xFC parses them as a store join path.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "activity/activity.pb.h"
#include "data/DataStores.h"
#include "data/LogicLink.h"
#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/WindowNotices.h"
#include "data/clock/CTimeMgr.h"
#include "data/friend/CFriendDataMgr.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/role/RoleInfoManager.h"
#include "data/room/RoomMgr.h"
#include "data/shop/CStoreDataInfoMgr.h"
#include "data/team/CTeamMgr.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/WorkshopFuzzStage.h"
#include "net/ProtocolMap.h"
#include "protocol/PtoRegistry.h"
#include "recharge/recharge.pb.h"
#include "session/FilePtoHelper.h"
#include "tests/data/ChatMessages.h"
#include "tests/data/EnhanceMessages.h"
#include "tests/data/FriendGuildMessages.h"
#include "tests/data/HandledMessages.h"
#include "tests/data/HandledMessages2.h"
#include "tests/data/PveMessages.h"
#include "tests/data/SocialMessages.h"
#include "tests/data/TaskMessages.h"
#include "ui/store/RoleWidgets.h"
#include "util/Neighbour.h"
#include "workshop/model/WorkshopMgr.h"

namespace {

// The lobby's scene, which the notices' hearers add their popups to.
class Scene {
public:
    Scene() : node(engine::Scene::create()) { node->retain(); }
    void addChild(engine::Node* w, int z, const std::string& name) { node->addChild(w, z, name); }
    void reset() { node->removeAllChildren(); }
    engine::Scene* node;
};

// The stores' notices, shown as plain nodes on the lobby the way the lobby adds them.
class Notices {
public:
    explicit Notices(Scene& lobby) {
        hear<data::LevelUpNotice>(lobby, 700, "UserLevelUp");
        hear<data::SeasonResultNotice>(lobby, 600, "SeasonResult");
        hear<data::BackGiftNotice>(lobby, 500, "BackGiftLayer");
        hear<data::CardPopupNotice>(lobby, 700, "ShowSkillGet");
        hear<data::MushCombNotice>(lobby, 700, "CPetFightingShowMushComb");
        hear<data::PveEquipNotice>(lobby, 700, "showEquipGet");
        hear<data::ItemsGainedNotice>(lobby, 700, "GetItemsCommon");
    }

private:
    template <class T>
    void hear(Scene& lobby, int z, const char* name) {
        data::StoreNotices<T>::listen(engine::doors::key(), [&lobby, z, name](const T&) {
            lobby.addChild(engine::Node::create(), z, name);
            return true;
        });
    }
};

class SceneManager : public data::SceneManagerSlot {
public:
    int currentSceneType() override { return type; }
    int type = 3;
};

struct Bench {
    Bench() {
        pto::PtoRegistry::initRegistry();
        data::DataStores::init();
        CFriendDataMgr::Instance();  // made on first use, not at start-up
        ids = storetest::handledMessageIds();
        for (int id : storetest::handledMessageIds2()) ids.push_back(id);
        for (int id : storetest::socialMessageIds()) ids.push_back(id);
        for (int id : {8100, 8102, 8104, 8106, 8112, 8116, 8117, 8146, 8148, 8149}) ids.push_back(id);
        for (int id : storetest::taskMessageIds()) ids.push_back(id);
        for (int id : storetest::chatMessageIds()) ids.push_back(id);
        for (int id : storetest::friendGuildMessageIds()) ids.push_back(id);
        for (int id : storetest::enhanceMessageIds()) ids.push_back(id);
        for (int id : storetest::petStoreMessageIds()) ids.push_back(id);
        for (int id : storetest::petFightMessageIds()) ids.push_back(id);
        // The limited-time draw and the slot machine data.
        ids.push_back(data::LogicLink::idOf<pto::activity::SLimitDrawInfo>());
        ids.push_back(data::LogicLink::idOf<pto::recharge::SSlotMachineData>());
        for (int id : storetest::pveMessageIds()) ids.push_back(id);
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(&sceneManager);
        data::LogicLink::setSendSink([this](int, const google::protobuf::MessageLite& m) { sentBytes += m.ByteSizeLong(); });
        nameHolder = engine::Node::create();
        nameHolder->retain();
        nameHolder->addChild(engine::ui::Text::create(), 0, "Label");
    }
    LogicEventSystem events;
    Scene lobby, battle;
    Notices notices{lobby};
    SceneManager sceneManager;
    std::vector<int> ids;
    size_t sentBytes = 0;
    engine::Node* nameHolder = nullptr;
};

Bench* bench = nullptr;

// Map 1 as an own entry on "d0", a collected one on "d1" and a played one on "d2".
void writeWorkshopIndex() {
    pto::mapeditor::WorkshopMapInfo index;
    WorkshopMgr::InitWorkshopMapInfo(&index);
    int n = 0;
    for (auto* e : {index.add_uploadlist(), index.add_collectlist(), index.add_historylist()}) {
        WorkshopMgr::InitMapInfo(e, n);
        e->set_mapid(1);
        auto* v = e->add_versionlist();
        WorkshopMgr::InitVersionInfo(v);
        v->set_version(1);
        v->set_state(pto::mapeditor::LocalFileState_0);
        v->set_localfilename("d" + std::to_string(n++));
    }
    FilePtoHelper::WritePtoToFile((workshopfuzz::folder() / WorkshopMgr::SAVE_FILE_NAME).c_str(), &index);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLogs();
    workshopfuzz::setUpOnce();
    bench = new Bench();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 16 * 1024) return 0;
    bench->sceneManager.type = data[0] % 9 - 1;
    workshopfuzz::writeDocuments();
    writeWorkshopIndex();
    RoleInfoManager::s_Instance.m_selfInfo.userId = "fuzzer";  // a logout record may have cleared it
    WorkshopMgr& workshop = WorkshopMgr::Instance();
    workshop.Init();
    // Answers come as requested or not, by the scene byte.
    workshop.m_bPreUploadRequested = data[0] & 1;
    // The requests come from the presses of the windows that make them: the delete on a map's
    // detail page, the own map list's reset on the workshop's main page, a creator's maps on
    // the creator page.
    if (data[0] & 2)
        tresk::testsupport::asPressOf(std::string("CreativeWorkshopDetailInfo"), [&] { workshop.SendDeleteMapCmd(1); });
    if (data[0] & 4) {
        const int reason = data[0] & 8 ? 1 : 0;
        tresk::testsupport::asPressOf(std::string(reason == 1 ? "WorkshopMainUILayer" : "CreativePlayerInfoView"),
                                      [&] { workshop.SendCustomMapInfoCmd(reason, ""); });
    }
    size_t pos = 1;
    while (pos + 2 <= size) {
        const uint8_t pick = data[pos];
        const size_t length = data[pos + 1];
        pos += 2;
        const size_t take = length < size - pos ? length : size - pos;
        if (pick == 0xFC) {
            CStoreDataInfoMgr::parseJoinPath(std::string(reinterpret_cast<const char*>(data + pos), take));
        } else if (pick == 0xFF) {
            tresk::testsupport::asSessionClear([] { data::DataStores::clearData(); });
        } else if (pick == 0xFE) {
            auto& role = RoleInfoManager::s_Instance;
            role.getPlayerKDAByHero();
            if (!role.m_viewed.empty()) role.getPlayerKDAByHero(role.m_viewed.back().role.userId);
            role.getHighestScore(true);
            role.getCanOpenFightRewardBoxCount();
            role.getJewelBoxKeys(static_cast<int>(take));
            ItemManager::s_pItemManager.getNewItemCount(-1);
            ItemManager::s_pItemManager.showBackGiftLayer();
            CTimeMgr::Instance()->GetLocalTimeString(nullptr, static_cast<long>(CTimeMgr::Instance()->GetCurTime() / 1000));
            // The pet teams by an index the input picks, inside the list or not.
            CPetFightingModel& pets = *CPetFightingModel::Instance();
            const int team = static_cast<int>(take % 4) - 1;
            pets.setPetAutoArrayed(team);
            pets.changePetSort(team, take % 2 == 0, static_cast<int>(take % 5) - 1);
            tresk::testsupport::asPressOf(std::string("CPetFightingNewArrayed"), [&] { pets.sendSeverData(team); });
            pets.getHurdlesProgress(static_cast<int>(take % 5));
            pets.inPetFightingActive();
        } else if (pick == 0xFD) {
            const std::string text(reinterpret_cast<const char*>(data + pos), take);
            std::string tag;
            RoleInfoManager::getSimpleName(text, &tag);
            storeview::setWholeName(RoleInfoManager::s_Instance, bench->nameHolder->getChildByName("Label"),
                                    text);
            CTeamMgr::Instance()->checkInMainSceneSysGame();
            const int filter = take == 0 ? 0 : static_cast<int8_t>(data[pos]);
            // The room lobby's search and its list's next page, each in its press.
            tresk::testsupport::asPressOf(std::string("GameLobby"), [&] {
                RoomMgr::Instance()->searchRoom(text, filter, take % 2 == 0, filter, -1, 1);
            });
            tresk::testsupport::asPressOf(std::string("GameLobby"), [filter] {
                RoomMgr::Instance()->requestRoomList(pto::room::RoomListType_1, 1, false, true, filter, 7, 3);
            });
        } else {
            const int id = bench->ids[pick % bench->ids.size()];
            std::unique_ptr<pto::Message> m(zeph::net::ProtocolMap::createProtocol(id));
            if (m && m->ParsePartialFromArray(data + pos, static_cast<int>(take)) && m->IsInitialized())
                data::LogicLink::dispatch(engine::doors::key(), id, m.get());
        }
        pos += take;
    }
    // The scene manager's step, then the session's end.
    tresk::testsupport::asTimerOf("MainScene", [&workshop] { workshop.update(4.f); });
    tresk::testsupport::asSessionClear([&workshop] {
        workshop.Deinit();
        data::DataStores::clearData();
    });
    bench->lobby.reset();
    bench->battle.reset();
    engine::AutoreleasePool::getInstance().clear();
    return 0;
}
