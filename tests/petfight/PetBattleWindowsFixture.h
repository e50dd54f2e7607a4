/*
 * Gives each test a running client in one process, fed from the server side and watched at its
 * outgoing calls. The fixture's constructor writes config rows, installs the links, swaps its own
 * doubles into process-wide slots, then resets the stores, runs a scene and connects. A test
 * pushes protobuf messages through the fixture, lets the handlers fill the stores, opens a window
 * and steps frames. What the windows call comes back as plain strings and ints in the doubles'
 * vectors. The slots, stores and tables outlive a single test, so the destructor puts back or
 * empties what the constructor touched, and the order on both sides matters.
 */
#pragma once

// The bench of the pet battle's versus screen, result windows and component popup: the app's
// links on a loopback server, the role, card and item stores filled by server frames, a map
// stage and a mushroom-god stage with their recommended items, an enemy hero with its head
// picture, a lobby stand-in over the running scene (the scene kind and the lobby calls), and doubles recording the item-gain popup's notices, the jumps and the
// events the windows fire.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "ui/lobby/LobbyStoreNotices.h"
#include "app/AppLinks.h"
#include "backpack/backpack.pb.h"
#include "data/item/ItemManager.h"
#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/TableRows.h"
#include "config/hero/EntityRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/DataStores.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/Director.h"
#include "engine/media/SpriteFrame.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "tests/petfight/PetFightTestKit.h"
#include "tests/support/OpenedWindows.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/RewardPopupSlots.h"
#include "ui/scene/SceneManager.h"
#include "ui/store/StoreWindowViews.h"
#include "util/Neighbour.h"

namespace petbattle {

using configrows::row;
using engine::ui::TouchEventType;
using tresk::testsupport::ScreenTestHarness;
using ui::neighbours::Neighbour;

inline constexpr int kStageRow = 9307;  // stage 7 of map 3 at difficulty 2
inline constexpr int kMushRow = 8801;   // mushroom-god stage 4, sub-stage 2
inline constexpr PetFightingCheckpoint kStage{3, 7, 2, 0};
inline constexpr PetFightingCheckpoint kMushStage{4, 2, 1, 1};
// The constructor places no row for this one, so it serves for a checkpoint that the tables don't
// know.
inline constexpr PetFightingCheckpoint kNoStage{9, 9, 3, 0};
// Card ids need the next id free in the resource table: a card with a head picture puts its
// resource row at id + 1, here 2100171.
inline constexpr int kEnemy = 2100170;        // a hero card with a head picture
inline constexpr int kBareEnemy = 2110170;    // a hero card without a resource row
inline constexpr int kHeroCard = 2120170;     // class 2
inline constexpr int kHeroCard3 = 2130170;    // class 3
inline constexpr int kPetCard = 4000170;      // class 105
inline constexpr int kOtherCard = 5000170;    // class 7
// The constructor links each of these four pieces to a card. The plain item and the two rewards
// below get no link.
inline constexpr int kHeroPiece = 3001, kHero3Piece = 3002, kPetPiece = 3003, kOtherPiece = 3004;
inline constexpr int kPlainItem = 3005, kRewardA = 2001, kRewardB = 2002;
inline constexpr const char* kViewName = "CPetFightingView";

// The jump dispatcher's calls.
struct Rooms : petfightkit::RecordingRooms {
    std::vector<std::string> jumps;
    void jumpUIByType(int code, const std::string& parameter, engine::Node*) override {
        // Code 12 with parameter "a" is kept as "12 a"; an empty parameter leaves the trailing
        // space. The node is not recorded.
        jumps.push_back(std::to_string(code) + " " + parameter);
    }
};

// The lobby as the feature screens reach it: its node while it runs, the pet button pressed.
struct LobbyCalls : ui::neighbours::LobbyMatchCalls {
    engine::Node* node = nullptr;
    std::vector<std::string> calls;
    std::function<void()> onPetButton;
    engine::Node* lobbyNode() override {
        // Null as soon as another scene runs, even though the pointer stays set, so a test can
        // leave the lobby just by running a different scene.
        return node != nullptr && engine::Director::getInstance().getRunningScene() == node ? node : nullptr;
    }
    void touchPetIdle() override {
        // Recorded before the hook runs, so the hook already finds this call in the list.
        calls.push_back("touchPetIdle");
        if (onPetButton) onPetButton();
    }
};

struct LobbyKind : data::SceneManagerSlot {
    // Fixed answer: unlike lobbyNode, it does not follow the running scene.
    int currentSceneType() override { return data::kSceneLobby; }
};

// The fires of one event set, with what the handler saw.
struct Heard : ILogicEventHandler {
    // One entry per fire: the int carried by IntArgs, or 99 when the arguments are of another
    // type. Avoid firing a real 99 where the two must be told apart.
    std::vector<int> values;
    std::function<void()> then;
    void hear(LogicEventSet& set) {
        // The object's address is both the registration's owner and the lambda's capture, so a
        // Heard must not be moved or copied while it listens.
        set.RegisterCallback(engine::doors::key(), this, [this](const LogicEventArgs& a) {
            auto* i = dynamic_cast<const IntArgs*>(&a);
            values.push_back(i != nullptr ? i->value : 99);
            // Runs after the value is stored, so it can look at the values or at the state of the
            // windows at the moment of the fire.
            if (then) then();
            return true;
        });
    }
    ~Heard() override {
        // The sets passed to hear are not remembered, so every set is asked to drop this owner.
        // The null check covers an event system that is already gone.
        if (auto* e = Singleton<LogicEventSystem>::ms_Singleton)
            for (LogicEventSet* set : e->GetAllEventSets()) set->UnRegisterCallback(engine::doors::key(), this);
    }
};

class PetBattleWindowsTest : public ::testing::Test, public petfightkit::Widgets {
protected:
    PetBattleWindowsTest() {
        tresk::testsupport::addUiText(90011, "Victory");
        tresk::testsupport::addUiText(90012, "Defeat");
        tresk::testsupport::addUiText(93009, "#1 rounds");
        // Items and cards come before the links and prize lists, since link dereferences the item
        // row and PrizeItems stores row pointers.
        for (int id : {kHeroPiece, kHero3Piece, kPetPiece, kOtherPiece, kPlainItem, kRewardA, kRewardB}) item(id);
        card(kEnemy, 2, "head_enemy.png");
        card(kBareEnemy, 2, "");
        card(kHeroCard, 2, "");
        card(kHeroCard3, 3, "");
        card(kPetCard, 105, "");
        card(kOtherCard, 7, "");
        link(kHeroPiece, kHeroCard);
        link(kHero3Piece, kHeroCard3);
        link(kPetPiece, kPetCard);
        link(kOtherPiece, kOtherCard);
        auto* s = row<config::petfight::PveStageConfig>(kStageRow);
        s->Name = "Glade";
        place(s, kStage);
        s->PrizeItems = {itemRow(kHeroPiece), itemRow(kPetPiece)};
        auto* m = row<config::petfight::MushroomGodPveStageConfig>(kMushRow);
        m->Name = "Spore Hall";
        place(m, kMushStage);
        m->PrizeItems = {itemRow(kOtherPiece)};
        app::installLinks();
        // Each swap hands back the previous occupant, which the destructor needs to restore the
        // slot.
        previousRooms = Neighbour<ui::neighbours::ActivityRoomCalls>::swap(&rooms);
        previousLobby = Neighbour<ui::neighbours::LobbyMatchCalls>::swap(&lobbyCalls);
        previousKind = korvo_util::Neighbour<data::SceneManagerSlot>::swap(&lobbyKind);
        auto& popups = ui::neighbours::RewardPopupSlots::get();
        // A full copy, taken before the three callbacks below are replaced through the reference.
        previousPopups = popups;
        popups.makeItemsPopup = [] { return tresk::testsupport::standInWindow("GetItemsCommon"); };
        popups.isItemsPopup = [](engine::Node* n) { return n != nullptr; };
        // Captures the fixture, so the slots must be restored before the fixture dies; the
        // destructor does so.
        popups.updateItemsPopup = [this](engine::Node*) {
            // The gain the item store took last, as the popup draws it.
            const auto& gains = ItemManager::s_pItemManager.unshownGains();
            if (gains.empty()) return;
            const pto::backpack::SOptItemNotice& n = *gains.back();
            std::string line;
            for (const auto& i : n.itemlist())
                line += std::to_string(i.itemid()) + "x" + std::to_string(i.itemnums()) + " ";
            // Five of item 2001 and one of 2002 with an operation type give "2001x5 2002x1 opt".
            // Only the presence of the type counts, not its value.
            notices.push_back(line + (n.has_opttype() ? "opt" : "no-opt"));
        };
        data::DataStores::init();
        data::DataStores::clearData();
        // Dropped and built anew, so no state from an earlier test remains, and initialised only
        // after the card rows above exist.
        CEnhanceMgr::destroyInstance();
        CEnhanceMgr::Instance()->Init();
        mush()->clear();
        scene = uitest::TestCommonScene::create();
        petfightkit::hostsTheHub(scene);
        h.runScene(scene);
        // lobbyNode compares this with the running scene, so it answers null until this line.
        lobbyCalls.node = scene;
        lobby::hearStoreNotices(*scene);  // the test scene stands in for the lobby
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        // A failed connection is reported, but the constructor carries on and the test body may
        // still run.
        EXPECT_TRUE(h.connect());
        view = battleViewStandIn();
    }
    ~PetBattleWindowsTest() override {
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        // Windows go first, while the doubles, popup slots and stores they may call on the way out
        // are still in place.
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        h.step();
        mush()->clear();
        lobby::stopStoreNotices(*scene);
        PopBoxesManager::Instance()->deInit();
        ui::neighbours::RewardPopupSlots::get() = previousPopups;
        // The three doubles are members, so their slots must stop pointing at them before the
        // members are destroyed.
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(previousKind);
        Neighbour<ui::neighbours::LobbyMatchCalls>::swap(previousLobby);
        Neighbour<ui::neighbours::ActivityRoomCalls>::swap(previousRooms);
        data::DataStores::clearData();
        data::DataStores::deInit();
        CEnhanceMgr::destroyInstance();
        app::uninstallLinks();
        SceneManager::destroyInstance();
        MessageTip::deinit();
        // Last, because stores and managers torn down above may still hold row pointers. A pointer
        // from itemRow must not be kept beyond this.
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    static MushRoomGodItemDataManager* mush() { return MushRoomGodItemDataManager::Instance(); }
    static const config::item::BaseItemConfig* itemRow(int id) {
        return zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(id);
    }
    static void item(int id) {
        auto* r = row<config::item::BaseItemConfig>(id);
        r->Name = "item " + std::to_string(id);
        r->Description = "about " + std::to_string(id);
        r->Icon = "icon_" + std::to_string(id) + ".png";
    }
    // A card of a class; a head picture gives it a resource row.
    static void card(int id, int cardClass, const std::string& head) {
        auto* c = row<config::skill::EnhanceConfig>(id);
        c->CardClass = cardClass;
        c->Name = "card " + std::to_string(id);
        // Without a head picture the card's Model is left unset and no resource row is made.
        if (head.empty()) return;
        auto* res = row<config::resource::HeroResourceConfig>(id + 1);
        res->HeadIcon = head;
        c->Model = res;
    }
    static void link(int itemId, int cardId) {
        // The table lookup returns a const row, hence the cast. The item row must exist already,
        // as the result is dereferenced unchecked.
        const_cast<config::item::BaseItemConfig*>(itemRow(itemId))->Enhance =
            zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(cardId);
    }
    static void place(config::petfight::AbstractPveStageConfig* r, const PetFightingCheckpoint& c) {
        // kStage becomes StageId 3, SubStageId 7, Difficulty 2. The checkpoint's fourth value has
        // no place in the row.
        r->StageId = c.map;
        r->SubStageId = c.stage;
        r->Difficulty = c.difficulty;
    }
    // A hero row: enabled or not, with or without an entity, linking the card.
    static void heroRow(int id, bool enabled, bool entity, int cardId) {
        auto* r = row<config::hero::HeroSelectConfig>(id);
        r->Enabled = enabled;
        // The entity row sits at id + 1 in its own table; without one the link is null.
        r->Entity = entity ? row<config::hero::EntityConfig>(id + 1) : nullptr;
        r->Enhance = zeph::xconf::TableConfigs::get<config::skill::EnhanceConfig>(cardId);
    }

    template <class M>
    void serverSends(const M& m) {
        // The message type picks the id. A failed delivery ends only this helper, not the calling
        // test.
        ASSERT_TRUE(h.deliver(data::LogicLink::idOf<M>(), m));
        // Handles the delivered frame before returning, so a test can check the stores straight
        // after the call.
        h.handleAll();
    }
    void self(const std::string& name, uint32_t head) {
        pto::common::SSynRoleInfo m;
        m.set_isself(true);
        auto* u = m.mutable_userinfo();
        u->set_userid("me-1");
        u->set_nickname(name);
        u->set_age(20);
        u->set_signature("");
        u->set_headicon(head);
        serverSends(m);
    }
    void owned(const std::vector<int>& ids) { serverSends(petfightkit::cardSync(ids)); }
    static void opponent(const std::string& nick, const std::string& customHead) {
        pto::logic::MushroomGodPvpUserInfo m;
        m.set_guid("rival-7");
        m.set_headicon(3);
        m.set_customheadicon(customHead);
        m.set_fightpower(100);
        m.set_nickname(nick);
        // Written straight into the model with no server frame, replacing any earlier opponent.
        CPetFightingModel::Instance()->mushGodPvpUser = MushroomGodPvpUserInfo(0, m);
    }
    // Frames of a loaded sheet under these names.
    void spriteFrames(std::initializer_list<std::string> names) {
        const std::string sheet = (h.scratchDir() / "sheet.png").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a frame is created from it. All names share the same 40 by 40 area of this sheet.
        std::ofstream(sheet) << "picture";
        for (const std::string& name : names)
            if (auto* frame = engine::SpriteFrame::create(sheet, engine::Rect(0, 0, 40, 40)))
                engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
    }
    // Frames until the predicate holds; false after `most`.
    bool stepUntil(const std::function<bool()>& done, int most = 400) {
        // The predicate is checked before each step and once more after the last, so 400 allows
        // 400 steps and 401 checks. With 0 it is checked without stepping.
        for (int i = 0; i < most; ++i) {
            if (done()) return true;
            h.step();
        }
        return done();
    }
    // Dereferenced unchecked, so call it only while the event system exists.
    static LogicEventSystem& events() { return *Singleton<LogicEventSystem>::ms_Singleton; }
    // A stand-in for the battle view the result windows open over, opened on the scene under its
    // class name as the hub names it.
    engine::Node* battleViewStandIn() {
        return tresk::testsupport::standInWindowOnScene(scene, kViewName, kViewName, 10);
    }

    // Declared first and so destroyed last, after the doubles and the other members.
    ScreenTestHarness h;
    Rooms rooms;
    LobbyCalls lobbyCalls;
    LobbyKind lobbyKind;
    ui::neighbours::ActivityRoomCalls* previousRooms = nullptr;
    ui::neighbours::LobbyMatchCalls* previousLobby = nullptr;
    data::SceneManagerSlot* previousKind = nullptr;
    ui::neighbours::RewardPopupSlots previousPopups;
    std::vector<std::string> notices;
    uitest::TestCommonScene* scene = nullptr;
    engine::Node* view = nullptr;
};

}  // namespace petbattle
