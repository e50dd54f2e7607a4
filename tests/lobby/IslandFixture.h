/*
 * Sets up a test world for the island screen and gives tests helpers to drive and read it. SetUp
 * writes config rows first, then rebuilds or clears the managers; TearDown takes the same shared
 * singletons down again, so state from one test does not reach the next. Static builders make rows
 * and protocol messages, the messages go in through receive, and the screen is then found by name
 * in the lobby scene. A test usually builds a record, passes it to openIsland, acts with click or
 * visit, and reads back through petsAt, shown, textOf, tipText or sentCount.
 */
#pragma once

// The pet weapon island on the lobby bench: three pets (grades 5, 6 and 3, production 3, 5 and
// 7 per 10 s interval) with their cards, piece items and a model in the sample root, island
// levels 1 to 4, the island screen's maker and the pet answer installed, the island and card
// stores on the lobby's handler table, the engine's random engine seeded, a friends double,
// and the island opened the way the lobby's island button opens it.

#include <set>
#include <string>
#include <vector>

#include "app/Answers.h"
#include "common/common.pb.h"
#include "config/TableRows.h"
#include "config/item/ItemRecords.h"
#include "config/pet/PetRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/item/ItemManager.h"
#include "data/rank/RankingListManager.h"
#include "engine/base/Random.h"
#include "friends/friends.pb.h"
#include "logic/logic.pb.h"
#include "rank/rank.pb.h"
#include "tests/lobby/LobbyFixture.h"
#include "ui/features/enhance/island/WeaponIslandAnswer.h"
#include "ui/features/enhance/island/WeaponView.h"
#include "ui/neighbours/SocialCalls.h"

namespace lobbytest {

inline constexpr int kPetA = 4010170;  // grade 5, production 3
inline constexpr int kPetB = 4020170;  // grade 6, production 5
inline constexpr int kPetC = 4030170;  // grade 3, production 7
inline constexpr int kNoItemPet = 4040170;  // a card without a piece item
inline constexpr int kSoul = 1520110;
inline constexpr const char* kModel = "Armature/Pet/pet_slime.ExportJson";
// A test that seeds again with this value replays the sequence that SetUp started.
inline constexpr uint32_t kSeed = 7;

// The friend store as the island's owner panel asks it.
class FriendsDouble : public ui::neighbours::SocialCalls {
public:
    // The three answers come straight from the public sets, which start empty, so a test inserts
    // an id to make the relation hold.
    bool isFollowing(const std::string& id) override { return following.count(id) != 0; }
    bool isFan(const std::string& id) override { return fans.count(id) != 0; }
    bool isBlacklisted(const std::string& id) override { return blocked.count(id) != 0; }
    // Records the call as operation, space, id, so op 1 on "77" is logged as "1 77". The sets stay
    // as they were; a test that needs the relation to change must edit them itself.
    void operateFriend(const std::string& id, int op) override { ops.push_back(std::to_string(op) + " " + id); }
    std::set<std::string> following, fans, blocked;
    std::vector<std::string> ops;
};

class IslandTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        setting(PetWeaponDataManager::kIntervalSetting, "10");
        setting(PetWeaponDataManager::kDefaultExpLimitSetting, "100");
        setting(CEnhanceMgr::kPetWeaponSetting, "1");
        pet(kPetA, 5, 3);
        pet(kPetB, 6, 5);
        pet(kPetC, 3, 7);
        // Cuts the link from card to item after pet() has built both. The item row still exists
        // and still points at the card.
        pet(kNoItemPet, 5, 1)->PieceItem = nullptr;
        // Level 3, for example, gets a need of 300, class type 3 and the text "bonus 3"; all four
        // have bonus group 0.
        for (int l = 1; l <= 4; ++l) level(l, l * 100, 0, l, "bonus " + std::to_string(l));
        // Each text starts with its own id, so an assertion can tell which one was shown. All but
        // 3004 also carry the markers #1 and #2.
        for (int id : {3004, 93510, 93511, 93512, 93514, 93506, 15033, 93501, 93507})
            addText(id, std::to_string(id) + (id == 3004 ? "" : " #1 #2"));
        configrows::row<config::item::BaseItemConfig>(kSoul)->SoulExp = 4;
        ItemManager::s_pItemManager.m_items.clear();
        // Lends out a pointer to a fixture member, which is why TearDown puts nullptr in its place
        // before the fixture is destroyed.
        ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::swap(&friends);
        app::installPetAnswer();
        weaponisland::installWeaponIslandWindows();
        // Drops the instance an earlier test may have left and makes a new one now that the rows
        // above are in place.
        CEnhanceMgr::destroyInstance();
        CEnhanceMgr::Instance();
        PetWeaponDataManager::Instance()->init();
        PetWeaponDataManager::Instance()->clear();
        RankingListManager::s_Instance.init();
        // Seeding comes last so that random numbers drawn earlier in SetUp cannot shift the
        // sequence a test sees.
        engine::seedRandom(kSeed);
    }
    void TearDown() override {
        // The harness goes first, while the managers and windows it may still reach are in place.
        h.reset();
        RankingListManager::s_Instance.unregisterHandlers();
        PetWeaponDataManager::Instance()->deInit();
        PetWeaponDataManager::Instance()->clear();
        CEnhanceMgr::destroyInstance();
        weaponisland::uninstallWeaponIslandWindows();
        app::uninstallPetAnswer();
        ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::install(nullptr);
        ItemManager::s_pItemManager.m_items.clear();
        LobbyTest::TearDown();
    }

    static void setting(int id, const std::string& v) { configrows::row<config::common::SvrGameConfig>(id)->Value = v; }
    // Builds a card with its level, item and model rows, whose ids derive from the card's: 4010170
    // gives level 4010189, item 4010110 and model 4010171. Card and item point at each other. The
    // card is returned so a caller can alter it, as SetUp does for the pet without an item.
    static config::skill::EnhanceConfig* pet(int id, int grade, int production) {
        auto* c = configrows::row<config::skill::EnhanceConfig>(id);
        c->CardType = 105;
        c->CardClass = 105;
        c->ListState = 1;
        // Production is the fourth growth entry; the others stay zero.
        c->PetGrowth = {0, 0, 0, production};
        auto* l = configrows::row<config::skill::EnhanceLevelConfig>(id + 19);
        l->Card = c;
        l->Costs = {3, grade, 0, 0, 0};
        c->Levels.push_back(l);
        auto* item = configrows::row<config::item::BaseItemConfig>(id - 60);
        item->Classification = {3, 16, 0, 3, grade};
        item->Enhance = c;
        c->PieceItem = item;
        auto* model = configrows::row<config::resource::HeroResourceConfig>(id + 1);
        model->BodyPath = kModel;
        c->Model = model;
        return c;
    }
    static void level(int l, int need, int group, int classType, const std::string& text, int target = 0) {
        // Row ids follow the level: 1 gives 10394 and 4 gives 40394.
        auto* r = configrows::row<config::pet::PetWeaponLevelConfig>(l * 10000 + 394);
        r->Level = l;
        r->Exp = need;
        r->Description = text;
        r->BonusGroup = group;
        r->SpecClassType = classType;
        r->SpecTarget = target;
        r->SceneArmature = "character/scene/wuqichangjing" + std::to_string(l) + ".ExportJson";
        // Pads to two digits, so level 4 names petisland_04 and level 10 petisland_10.
        r->TileMap = std::string("TileMaps/petisland_") + (l < 10 ? "0" : "") + std::to_string(l) + ".tmx";
    }
    static pto::logic::EnhanceInfo card(int id, int lv = 1) {
        pto::logic::EnhanceInfo e;
        e.set_uid(static_cast<uint32_t>(id));
        e.set_level(static_cast<uint32_t>(lv));
        e.set_curlevelpourtimes(0);
        e.set_unlocked(true);
        e.set_choosedsite(-1);
        return e;
    }
    // The player owns these pets.
    void own(std::vector<int> ids) {
        pto::logic::SSyncEnhanceInfo m;
        for (int id : ids) *m.add_enhanceinfos() = card(id);
        receive(m);
    }
    // Builds an island record with one entry per placed id, in the order given; a repeated id
    // yields two entries.
    static pto::common::SPetWeaponInfo record(std::vector<int> placed, uint32_t lv = 1, uint64_t exp = 0) {
        pto::common::SPetWeaponInfo m;
        m.set_level(lv);
        m.set_exp(exp);
        for (int id : placed) {
            auto* e = m.add_petexplist();
            e->set_petid(static_cast<uint32_t>(id));
            e->set_scenetime(0);
            e->set_petslotlevel(0);
        }
        return m;
    }

    // The lobby's island road: the button's requests, then the own record that opens the screen.
    WeaponView* openIsland(pto::common::SPetWeaponInfo m, bool connect = true) {
        if (connect && !h->connected()) {
            EXPECT_TRUE(h->connect());
        }
        MainScene* s = enter();
        if (s == nullptr) return nullptr;
        own({kPetA, kPetB, kPetC});
        press(at("Root/BtnBar_1/Btn_3"));
        m.set_isopenui(true);
        receive(m);
        return view();
    }
    // Another player's island visited as a ranking head's press visits it: the screen asks for
    // the island of `answer`'s owner, and the answer comes.
    void visit(WeaponView* v, const pto::friends::SGetShowPetWeaponInfo& answer) {
        // Counting earlier requests first makes the wait below demand a new one, even on a second
        // visit. The view must not be null.
        const size_t before = sentCount<pto::friends::CGetShowPetWeaponInfo>();
        engine::RefPtr<engine::Node> head(engine::Node::create());
        head->setName(answer.guid());
        tresk::testsupport::asPressOf(v, [&] { v->onClickIconInRankingList(head.get()); });
        EXPECT_TRUE(h->waitForSent(idOf<pto::friends::CGetShowPetWeaponInfo>(), before + 1));
        receive(answer);
    }
    // The logic connection drops and comes back, and the reconnect's answer resumes the session:
    // every read the drop cut is asked again.
    void dropAndResume() {
        // A failed ASSERT leaves just this helper; the calling test runs on.
        ASSERT_TRUE(tresk::testsupport::asHandlingOf("the logic connection's loss", [&] { return h->loseConnection(true); }));
        ASSERT_TRUE(h->connect());
        resume();
    }
    static void resume() {
        tresk::testsupport::asHandlingOf("the reconnect's answer", [] {
            Singleton<LogicEventSystem>::ms_Singleton->SessionResumed->FireEvent(engine::doors::key(), LogicEventArgs(), true);
        });
    }
    // Looks the screen up afresh on each call, giving null when the lobby or the screen is absent.
    WeaponView* view() {
        MainScene* s = lobby();
        return s != nullptr ? dynamic_cast<WeaponView*>(s->getChildByName("WeaponView")) : nullptr;
    }
    // The screen's children under an anchor named by pet ids, in order.
    static std::vector<std::string> petsAt(engine::Node* anchor) {
        std::vector<std::string> out;
        for (engine::Node* c : anchor->getChildren()) out.push_back(c->getName());
        return out;
    }
    static bool shown(engine::Node* root, const std::string& path) {
        engine::Node* n = root != nullptr ? root->getChildByPath(path) : nullptr;
        // A missing node counts as not shown, so a mistyped path also passes a negative check.
        // Parents along the path are not asked.
        return n != nullptr && n->isVisible();
    }
    static std::string textOf(engine::Node* root, const std::string& path) {
        auto* t = root != nullptr ? dynamic_cast<engine::ui::Text*>(root->getChildByPath(path)) : nullptr;
        // The marker keeps a missing or non-text node apart from a label whose text is empty.
        return t != nullptr ? t->getString() : "<none>";
    }
    static void click(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        // A null node fails here too, since the cast of null gives null, and press is not reached.
        ASSERT_NE(w, nullptr);
        press(w);
    }
    // Returns an empty string for no tip, no label and a blank label alike.
    std::string tipText() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    template <class M>
    size_t sentCount() {
        return h->sentFrames(idOf<M>()).size();
    }
    // Draws x and then y from the shared engine in separate statements, which fixes their order.
    // Each call moves the sequence on by both draws, so seed again first when predicting values
    // the screen will draw.
    static std::pair<int, int> draws() {
        const int x = engine::randomInt(-125, 125);
        const int y = engine::randomInt(-200, 200);
        return {x, y};
    }

    FriendsDouble friends;
};

}  // namespace lobbytest
