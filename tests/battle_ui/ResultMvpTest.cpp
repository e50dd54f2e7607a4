#include "ResultFixture.h"
#include "battle/ui/BattleResultMVP.h"
#include "battle/ui/ModelNode.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/skill/SkillRecords.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/media/Armature.h"
#include "engine/media/Particles.h"
#include "engine/media/SpriteFrame.h"
#include "events/LogicEventSystem.h"

using namespace resulttest;

namespace {

// The enhance store's records of the local player, by card id.
struct CardNeighbours : Neighbours {
    // The tests fill this before the screen opens. The second number of a record picks the quality
    // picture, so {6, 4} draws quality_4.png.
    std::map<int, HeldCard> held;
    // A card that was not entered gives no record at all instead of a zeroed one, so "not held"
    // stays distinct from a held card with low numbers.
    std::optional<HeldCard> heldEnhanceCard(int cardId) override {
        auto it = held.find(cardId);
        if (it == held.end()) return std::nullopt;
        return it->second;
    }
};

}  // namespace

class ResultMvp : public ResultTest {
protected:
    // The base fixture is set up first, then the card store takes over as the screens' neighbour.
    // From there on follow requests land in cards, which is why these tests read cards.calls.
    void SetUp() override {
        ResultTest::SetUp();
        ui::neighbours::BattleResults::swap(&cards);
        // The card pictures are sprite-sheet frames.
        const std::string picture = std::string(TRESK_FIXTURES) + "/battle_view/Media/corner_1.png";
        // One 8x8 cut serves every name, because the tests compare frame names and not pixels.
        for (const char* f : {"card.png", "unknow_item.png", "grade_1.png", "quality_1.png", "quality_4.png"})
            engine::SpriteFrameCache::getInstance().addSpriteFrame(
                engine::SpriteFrame::create(picture, engine::Rect(0, 0, 8, 8)), f);
    }
    // A player with battle statistics on a skin of two 3D parts and a pet skill.
    PlayInfo* player(int seat, int camp, int petSkill = 0) {
        // Everyone gets the same two rank numbers, so players tie and the order of the player()
        // calls decides the slots.
        PlayInfo* p = addPlayer(seat, camp, 1, 1);
        BattleDataManager::Instance().addPlayer(seat);
        // The skin is only a number here. A test that looks at the model adds row 7001 itself
        // through addSkin, with the paths it wants.
        if (BattleData* d = BattleDataManager::Instance().getBattleData(seat)) d->skin = 7001;
        p->pet.ids[0] = petSkill;
        return p;
    }
    // An empty second path means a skin of one part. The kind of file decides the model: .c3b
    // gives a 3D one, .ExportJson an armature.
    void addSkin(int id, const std::string& body, const std::string& second) {
        auto* r = addRow<config::resource::HeroResourceConfig>(id);
        r->BodyPath = body;
        r->SecondBodyPath = second;
    }
    // A pet skill linking a card, the card optionally with a model.
    config::skill::EnhanceConfig* addPetCard(int skill, int card, int model = 0) {
        // The screen gets from a player's pet to its picture in steps: skill row, linked card, the
        // card's model. The model is looked up right here, so its addSkin call has to come before
        // this one.
        auto* c = addRow<config::skill::EnhanceConfig>(card);
        c->Name = "Card" + std::to_string(card);
        c->Icon = "card.png";
        c->Description = "about it";
        if (model != 0) c->Model = zeph::xconf::TableConfigs::get<config::resource::HeroResourceConfig>(model);
        addRow<config::skill::HeroSkillConfig>(skill)->Enhance = c;
        return c;
    }
    BattleResultMVP* openMvp() {
        BattleResultMVP* m = tresk::testsupport::asOpeningOf("BattleResultMVP", [&] {
            BattleResultMVP* screen = BattleResultMVP::create();
            // The callback only counts, so a test can tell a close that ran once from one that ran
            // twice.
            screen->show([this] { ++closed; });
            h.runningScene()->addChild(screen, 20, "MVP");
            return screen;
        });
        return m;
    }
    // Slots are numbered from 1, unlike the seats.
    static engine::Node* slot(BattleResultMVP* m, int n) {
        return m->getPage()->getChildByPath("Root/Player_" + std::to_string(n));
    }
    // The test framework builds a new fixture object for each test, so held cards, recorded calls
    // and the close count start out empty.
    CardNeighbours cards;
    int closed = 0;
};

// Seat 3 was added first, so its camp 2 leads and seats 3, 4 and 5 take the slots. Seat 0 is
// passed over although it was added second, being of camp 1, and seat 6 finds no slot left.
TEST_F(ResultMvp, LeadingCampFillsUpToThreeSlotsInStandingsOrder) {
    addSkin(7001, "Models/hero.c3b", "Models/mount.c3b");
    player(3, 2);
    player(0, 1);
    player(4, 2);
    player(5, 2);
    player(6, 2);
    BattleResultMVP* m = openMvp();
    EXPECT_EQ(textAt(slot(m, 1), "Name"), "P3");
    EXPECT_EQ(textAt(slot(m, 2), "Name"), "P4");
    EXPECT_EQ(textAt(slot(m, 3), "Name"), "P5");
    // Each hero dances on a model at scale 2, both parts 3D so turned to (30, 0, 0).
    auto* hero = dynamic_cast<ModelNode*>(slot(m, 1)->getChildByPath("Preview/Hero/Hero"));
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->getModelRotation(0), engine::Vec3(30, 0, 0));
    EXPECT_EQ(hero->getActionStyle(true), kStyleDance);
    EXPECT_EQ(hero->getActionStyle(false), kStyleDance);
    EXPECT_EQ(hero->getPosition(), resultui::centreOf(slot(m, 1)->getChildByPath("Preview/Hero")));
    EXPECT_EQ(hero->getChildren()[0]->getChildren()[0]->getScale(), BattleResultMVP::kHeroScale);
    // Culling front faces would draw the inside of the model. Only the two settings together do
    // that, so either one alone passes.
    EXPECT_FALSE(hero->getSprite(true)->isCullFaceEnabled() &&
                 hero->getSprite(true)->getCullFace() == engine::Sprite3D::CullFace::Front);
}

// Seat 2 belongs to the other camp and therefore does not fill a slot. With the month card the own
// name moves to the Name_VIP node and the plain Name node is hidden, so the name is not drawn
// twice.
TEST_F(ResultMvp, OnePlayerHidesTheOtherSlotsAndTheOwnSlotHasNoFollow) {
    addSkin(7001, "Armature/knight/knight.ExportJson", "");
    PlayInfo* own = player(0, 1);
    own->monthCard = true;
    player(2, 2);
    BattleResultMVP* m = openMvp();
    EXPECT_TRUE(slot(m, 1)->isVisible());
    EXPECT_FALSE(slot(m, 2)->isVisible());
    EXPECT_FALSE(slot(m, 3)->isVisible());
    EXPECT_TRUE(shown(slot(m, 1), "Self"));
    EXPECT_FALSE(shown(slot(m, 1), "Btn_Follow"));
    EXPECT_TRUE(shown(slot(m, 1), "Name_VIP"));
    EXPECT_FALSE(shown(slot(m, 1), "Name"));
    // An armature hero is not turned.
    auto* hero = dynamic_cast<ModelNode*>(slot(m, 1)->getChildByPath("Preview/Hero/Hero"));
    ASSERT_NE(hero, nullptr);
    EXPECT_FALSE(hero->is3DMode());
    EXPECT_EQ(hero->getArmature(true)->getAnimation()->getCurrentMovementID(), "dance_0");
}

// The slots hold seat 1, an AI player and seat 2, in that order. Seat 2 has the account id u2, the
// one entered as a friend.
TEST_F(ResultMvp, FollowLooksAndSends) {
    player(1, 1);
    player(-1, 1);
    player(2, 1);
    cards.friends["u2"] = true;
    BattleResultMVP* m = openMvp();
    auto follow = [&](int n) { return slot(m, n)->getChildByName("Btn_Follow"); };
    // Normal and Press are two sibling nodes that swap, so both are checked: a button showing both
    // or neither does not count as pressed.
    auto pressedLook = [](engine::Node* b) { return !shown(b, "Normal") && shown(b, "Press"); };
    EXPECT_FALSE(pressedLook(follow(1)));
    EXPECT_TRUE(shown(follow(1), "Press/1"));
    EXPECT_FALSE(shown(follow(1), "Press/2"));
    EXPECT_TRUE(pressedLook(follow(3)));  // already a friend
    tresk::testsupport::asPressOf(m, [&] { m->onClickFollow(follow(2), kEnded); });
    // An AI player is asked for by another call than a human, whose request carries the account
    // id, as in "follow 1 u1".
    EXPECT_EQ(cards.calls, (std::vector<std::string>{"ai 1"}));
    EXPECT_TRUE(pressedLook(follow(2)));
    // A send the friend store refused tips and keeps the normal look.
    cards.sends = false;
    tresk::testsupport::asPressOf(m, [&] { m->onClickFollow(follow(1), kEnded); });
    // The refused request is still recorded, which shows that the store was asked and the look
    // depends on its answer.
    EXPECT_EQ(cards.calls.back(), "follow 1 u1");
    EXPECT_FALSE(pressedLook(follow(1)));
    EXPECT_NE(dynamic_cast<TestScene*>(h.runningScene())->tipSlot, nullptr);
    // An unknown player sends nothing and keeps the normal look.
    cards.sends = true;
    const size_t before = cards.calls.size();
    // The handler finds the player by the button's tag, and no seat 77 exists. Sending was allowed
    // again just before, so the unchanged look comes from the unknown player and not from a
    // refusal.
    follow(1)->setTag(77);
    tresk::testsupport::asPressOf(m, [&] { m->onClickFollow(follow(1), kEnded); });
    EXPECT_EQ(cards.calls.size(), before);
    EXPECT_FALSE(pressedLook(follow(1)));
}

// A follow answered, or the friend list sent anew while the page is up: each follow button shows
// the friend store again, the player's own slot still none.
TEST_F(ResultMvp, TheFollowLooksRedrawOnTheFriendStoresEvent) {
    player(1, 1);
    player(2, 1);
    BattleResultMVP* m = openMvp();
    auto pressedLook = [&](int n) {
        engine::Node* b = slot(m, n)->getChildByName("Btn_Follow");
        return !shown(b, "Normal") && shown(b, "Press");
    };
    ASSERT_FALSE(pressedLook(2));
    // Both directions are tried, so a redraw that could only turn the pressed look on would fail.
    // Slot 1 stays normal throughout, as its player u1 is never a friend.
    for (bool followed : {true, false}) {
        SCOPED_TRACE(followed);
        cards.friends["u2"] = followed;
        Singleton<LogicEventSystem>::ms_Singleton->FriendInfoUpdate.FireEvent(engine::doors::key(), FriendInfoUpdateEventArgs());
        EXPECT_EQ(pressedLook(2), followed);
        EXPECT_FALSE(pressedLook(1));
    }
}

// All three players tie in one camp, so slot n is the n-th one added: a card with grade 6, one
// with grade 5, and a skill that leads to no card.
TEST_F(ResultMvp, PetCardsShowTheHeldRecordOrThePlaceholder) {
    addText(BattleResultMVP::kNoCardText, "no pet");
    addSkin(7001, "Models/hero.c3b", "");
    addSkin(8001, "Models/cat.c3b", "Models/mount.c3b");
    addPetCard(5001, 61, 8001);
    addPetCard(5002, 62);
    addPetCard(5003, 63);
    player(1, 1, 5001);
    player(2, 1, 5002);
    player(3, 1, 9999);  // a skill without a row
    cards.held[61] = {6, 4};
    cards.held[62] = {5, 2};
    BattleResultMVP* m = openMvp();
    engine::Node* six = slot(m, 1)->getChildByName("PetInfo");
    engine::Node* five = slot(m, 2)->getChildByName("PetInfo");
    engine::Node* none = slot(m, 3)->getChildByName("PetInfo");
    EXPECT_FALSE(shown(six, "Grade"));
    EXPECT_TRUE(shown(six, "Back_S"));
    EXPECT_TRUE(shown(six, "Effect_S"));
    EXPECT_FALSE(shown(five, "Back_S"));
    EXPECT_FALSE(shown(five, "Effect_S"));
    EXPECT_EQ(textAt(six, "Name"), "Card61");
    // The button carries the skill id, not the seat or the card id; the detail handler finds the
    // card from it.
    EXPECT_EQ(six->getChildByName("Btn_Hot")->getTag(), 5001);
    auto frameOf = [](engine::Node* n) { return dynamic_cast<engine::ui::ImageView*>(n)->getTextureFile(); };
    EXPECT_EQ(frameOf(six->getChildByPath("Item/Quality")), "quality_4.png");
    EXPECT_EQ(frameOf(none->getChildByPath("Item/Icon")), "unknow_item.png");
    EXPECT_EQ(frameOf(none->getChildByPath("Item/Quality")), "quality_1.png");
    EXPECT_EQ(textAt(none, "Name"), "no pet");
    EXPECT_FALSE(shown(none, "Back_S"));
    // The card's model stands on the pet anchor; cards without one add none.
    auto* pet = dynamic_cast<ModelNode*>(slot(m, 1)->getChildByPath("Preview/Pet/Pet"));
    ASSERT_NE(pet, nullptr);
    // Parts count from 0, so this is the second part of skin 8001.
    EXPECT_EQ(pet->getModelRotation(1), engine::Vec3(30, 0, 0));
    EXPECT_EQ(slot(m, 2)->getChildByPath("Preview/Pet/Pet"), nullptr);
    // The pet window shows the card of the pressed skill.
    tresk::testsupport::asPressOf(m, [&] { m->onClickPetDetail(six->getChildByName("Btn_Hot"), kEnded); });
    EXPECT_TRUE(m->getPetWindow()->isVisible());
    EXPECT_EQ(textAt(m->getPetWindow(), "Wnd/Title"), "Card61");
    EXPECT_EQ(textAt(m->getPetWindow(), "Wnd/Main/Tips"), "about it");
    EXPECT_FALSE(shown(m->getPetWindow(), "Wnd/Main/Item/Grade"));
    // Closing already works on Began; the next test closes the same window with Ended.
    tresk::testsupport::asPressOf(m, [&] { m->onClickClosePetWindow(nullptr, engine::ui::TouchEventType::Began); });
    EXPECT_FALSE(m->getPetWindow()->isVisible());
}

TEST_F(ResultMvp, ThePetWindowLooksTheSameWhenOpenedAgain) {
    addSkin(7001, "Models/hero.c3b", "");
    addPetCard(5001, 61);
    player(1, 1, 5001);
    player(2, 1, 9999);  // a skill without a card
    cards.held[61] = {3, 4};
    BattleResultMVP* m = openMvp();
    engine::Node* window = m->getPetWindow();
    engine::Node* hot = slot(m, 1)->getChildByPath("PetInfo/Btn_Hot");
    tresk::testsupport::asPressOf(m, [&] { m->onClickPetDetail(hot, kEnded); });
    ASSERT_TRUE(window->isVisible());
    // The dump puts the whole node tree into one text, so anything left over or added by a second
    // opening shows as a difference.
    const std::string first = window->dumpTree();
    EXPECT_FALSE(shown(window, "Wnd/Main/Item/Grade"));
    tresk::testsupport::asPressOf(m, [&] { m->onClickClosePetWindow(nullptr, kEnded); });
    EXPECT_FALSE(window->isVisible());
    tresk::testsupport::asPressOf(m, [&] { m->onClickPetDetail(hot, kEnded); });
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->dumpTree(), first);
    // A skill without a card opens the window on what it showed before.
    tresk::testsupport::asPressOf(m, [&] { m->onClickClosePetWindow(nullptr, kEnded); });
    // Called directly, since no button of this test carries an id without a card in the first
    // slot.
    m->showPetWindow(9999);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->dumpTree(), first);
}

// Next, Back and Next again all ask for the close, but the callback runs only at the first, while
// the layer is still playing "out".
TEST_F(ResultMvp, ClosingRunsTheCallbackOnceAndTheExitAnimationRemovesTheLayer) {
    player(1, 1);
    BattleResultMVP* m = openMvp();
    EXPECT_EQ(m->getTimeline()->getCurrentAnimation(), "in");
    // The back key does nothing while the layer is hidden.
    m->setVisible(false);
    h.key(engine::KeyCode::Back);
    EXPECT_EQ(closed, 0);
    m->setVisible(true);
    tresk::testsupport::asPressOf(m, [&] { m->onClickNext(nullptr, kEnded); });
    h.key(engine::KeyCode::Back);
    tresk::testsupport::asPressOf(m, [&] { m->onClickNext(nullptr, kEnded); });
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(m->getTimeline()->getCurrentAnimation(), "out");
    // The card particles come at the frame event of "in"; "out" ends with the layer's removal.
    run(1.f);
    // The layer is looked up by name because m must not be used once it has been removed.
    EXPECT_EQ(h.runningScene()->getChildByName("MVP"), nullptr);
}

// Only slot 1 has a player; the hidden slots 2 and 3 get their particles as well. An event of
// another name adds nothing.
TEST_F(ResultMvp, FrameEventPutsParticlesOnEveryCardSlot) {
    player(1, 1);
    BattleResultMVP* m = openMvp();
    m->onFrameEvent("Other");
    EXPECT_EQ(slot(m, 1)->getChildByPath("PetInfo/Effect_S/Slot_Particle")->getChildrenCount(), 0u);
    m->onFrameEvent("Particle");
    for (int n = 1; n <= 3; ++n) {
        auto* anchor = slot(m, n)->getChildByPath("PetInfo/Effect_S/Slot_Particle");
        ASSERT_EQ(anchor->getChildrenCount(), 1u);
        EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(anchor->getChildren()[0]), nullptr);
    }
}

TEST_F(ResultMvp, StandardScreenOpensTheMvpScreenWhenNoStandInDoes) {
    // With no neighbour installed, the sub-close press makes the real screen as a child of the
    // standard one, so it is found under s and not in the scene.
    ui::neighbours::BattleResults::install(nullptr);
    player(0, 1);
    BattleResult2* s = open();
    ASSERT_NE(s->getSubCloseButton(), nullptr);
    s->getSubCloseButton()->setVisible(true);
    tresk::testsupport::asPressOf(s, [&] { s->onClickSubClose(s->getSubCloseButton(), kEnded); });
    auto* m = dynamic_cast<BattleResultMVP*>(s->getChildByName("ResultMVP"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(textAt(slot(m, 1), "Name"), "P0");
    EXPECT_EQ(scene.viewScale, 1.f);
}
