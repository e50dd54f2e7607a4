// The pet weapon island screen on hostile island messages: the first byte picks the form, the
// rest is decoded as the own island (6618), another player's island (8557) or an add-pet answer
// (6623) and handled by the island data's handler with the screen open; then the screen shows
// the island it names, plays the answer's arrivals, ticks its energy points, opens its level
// window and runs some frames. The screen opens in the lobby's island press through the one
// opening; its switch and level button are its presses, the arrivals its redraw's, the energy
// tick its own timer, and it goes as its own close press.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "config/TableRows.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "config/pet/PetRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/island/PetWeaponDataManager.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/media/LayoutKinds.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "logic/logic.pb.h"
#include "net/ProtocolMap.h"
#include "protocol/PtoRegistry.h"
#include "testkit/AppWays.h"
#include "ui/features/enhance/island/WeaponView.h"

namespace {

using configrows::row;

// Two owned pets (grades 6 and 3), island levels 1 to 3 and the production settings.
engine::Scene* stage() {
    static engine::Scene* scene = [] {
        fuzzsupport::quietLogs();
        static LogicEventSystem events;
        pto::PtoRegistry::initRegistry();
        engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        engine::registerMediaLayoutKinds();
        row<config::common::SvrGameConfig>(PetWeaponDataManager::kIntervalSetting)->Value = "1";
        row<config::common::SvrGameConfig>(PetWeaponDataManager::kDefaultExpLimitSetting)->Value = "100";
        pto::logic::SSyncEnhanceInfo owned;
        for (auto [id, grade] : {std::pair{4010170, 6}, std::pair{4020170, 3}}) {
            auto* c = row<config::skill::EnhanceConfig>(id);
            c->CardType = 105;
            c->CardClass = 105;
            c->ListState = 1;
            c->PetGrowth = {0, 0, 0, 5};
            auto* level = row<config::skill::EnhanceLevelConfig>(id + 19);
            level->Card = c;
            level->Costs = {3, grade, 0, 0, 0};
            c->Levels.push_back(level);
            auto* item = row<config::item::BaseItemConfig>(id - 60);
            item->Classification = {3, 16, 0, 3, grade};
            c->PieceItem = item;
            auto* model = row<config::resource::HeroResourceConfig>(id + 1);
            model->BodyPath = "Armature/Pet/pet_slime.ExportJson";
            c->Model = model;
            auto* e = owned.add_enhanceinfos();
            e->set_uid(static_cast<uint32_t>(id));
            e->set_level(1);
            e->set_curlevelpourtimes(0);
            e->set_unlocked(true);
            e->set_choosedsite(-1);
        }
        for (int l = 1; l <= 3; ++l) {
            auto* r = row<config::pet::PetWeaponLevelConfig>(l * 10000 + 394);
            r->Level = l;
            r->Exp = l * 100;
            r->SceneArmature = "character/scene/wuqichangjing" + std::to_string(l * 4) + ".ExportJson";
            r->TileMap = "TileMaps/petisland_01.tmx";
        }
        CEnhanceMgr::Instance()->Init();
        fuzzsupport::handled(owned);
        PetWeaponDataManager::Instance()->init();
        engine::seedRandom(1);
        return fuzzsupport::runningScene();
    }();
    return scene;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Scene* scene = stage();
    if (size == 0) return 0;
    const int form = data[0] % 3;
    const auto* body = reinterpret_cast<const char*>(data + 1);
    const int length = static_cast<int>(size - 1);
    const int id = form == 0 ? 6618 : form == 1 ? 8557 : 6623;
    std::unique_ptr<pto::Message> message(zeph::net::ProtocolMap::createProtocol(id));
    if (message == nullptr || !message->ParsePartialFromArray(body, length)) return 0;
    WeaponView* view = fuzzsupport::openedInPressOf<WeaponView>(scene, scene, WeaponView::kClassName, 0,
                                                                [] { return WeaponView::create(); });
    if (view == nullptr) __builtin_trap();
    data::LogicLink::dispatch(engine::doors::key(), id, message.get());
    tresk::testsupport::asPressOf(view, [view, own = form != 1] { view->showWeaponIslandByOwner(own); });
    tresk::testsupport::asRedrawOf(view, [view] { view->showExpAddAni(7); });
    tresk::testsupport::asTimerOf(view, [view] { view->showPetEnergyPoint(0.f); });
    tresk::testsupport::asPressOf(view, [view] { view->onClickLevelInfoBtn(nullptr); });
    fuzzsupport::frames(6, 0.25f);
    fuzzsupport::closeEverything(scene);
    fuzzsupport::frames(1, 0.25f);
    fuzzsupport::endSession([] { PetWeaponDataManager::Instance()->clear(); });
    return 0;
}
