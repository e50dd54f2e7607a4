/*
 * Exercises the bar drawn over an entity: its layout parts, HP and energy values, colours, script
 * texts, layout pool and short-lived tips. A test gets a bar from the fixture, drives it through
 * its setters or a JSON text, lets time pass with update() or run(), and reads the result back by
 * node path through the small helpers below. The fixture's links carry the watching flag, map
 * type, colour type, flag setting and pool that a bar consults, so a test sets them before the
 * call that depends on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "testkit/AppWays.h"
#include "OverlayFixture.h"
#include "battle/model/Entity.h"
#include "data/country/QuaryDataManager.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "ui/store/CountryFlags.h"

namespace {

using engine::Node;
using engine::ui::ImageView;
using engine::ui::LoadingBar;
using engine::ui::Text;
using overlaytest::OverlayTest;

// Gives null for a bar without a layout, so the helpers built on it also work for bar types that
// build nothing.
Node* at(const BloodBar* b, const std::string& path) { return b->getLayout() ? b->getLayout()->getChildByPath(path) : nullptr; }
bool shown(const BloodBar* b, const std::string& path) {
    Node* n = at(b, path);
    return n != nullptr && n->isVisible();
}
std::string textAt(const BloodBar* b, const std::string& path) {
    auto* t = dynamic_cast<Text*>(at(b, path));
    return t ? t->getString() : "<none>";
}
// The -1 lies outside the range 0 to 100, so a missing bar fails a comparison instead of passing
// as an empty one.
float percentAt(const BloodBar* b, const std::string& path) {
    auto* l = dynamic_cast<LoadingBar*>(at(b, path));
    return l ? l->getPercent() : -1.f;
}
std::string pictureAt(const BloodBar* b, const std::string& path) {
    Node* n = at(b, path);
    if (auto* l = dynamic_cast<LoadingBar*>(n)) return l->getTextureFile();
    if (auto* i = dynamic_cast<ImageView*>(n)) return i->getTextureFile();
    return "<none>";
}
// Counts by visibility because a bar keeps surplus lines and only hides them; the size of the list
// says how many were made, not how many are in use.
int shownLines(const BloodBar* b) {
    int n = 0;
    for (auto* s : b->getSegmentLines()) n += s->isVisible() ? 1 : 0;
    return n;
}
// The cells are numbered from 1 to 6 in the layout, not from 0.
int shownCells(const BloodBar* b) {
    int n = 0;
    for (int k = 1; k <= 6; ++k) n += shown(b, "Root/Ammo/Cell_" + std::to_string(k)) ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- building

TEST_F(OverlayTest, BuildingLeavesTheLayoutInItsStartState) {
    // The arguments of bar() are type, relation, camp and entity key, in that order; tests leave
    // off the ones they don't care about.
    BloodBar* b = bar(1);
    ASSERT_NE(b->getLayout(), nullptr);
    EXPECT_FLOAT_EQ(b->getLayout()->getPositionX(), -60.f);  // centred over the entity
    for (const char* p : {"Root/Hp", "Root/Hp/Bar", "Root/Hp/Hit", "Root/Lv", "Root/Lv/Num", "Root/Mp", "Root/Mp/Bar",
                          "Root/Name/Name", "Root/Particle", "Root/Lv_Icon", "Root/Lv_Icon/Icon", "Root/Lv/EXPBar"})
        EXPECT_TRUE(shown(b, p)) << p;
    // These parts exist in the layout but start hidden. A misspelt path would pass here too, since
    // shown() is false for a missing node.
    for (const char* p : {"Root/Hp/VIP", "Root/Lv/Max", "Root/Mp/NoMana", "Root/Name/Flag", "Root/Icon", "Root/Tips",
                          "Root/Murderer", "Root/Item", "Root/Tips_1", "Root/Tips_1/Txt", "Root/Particle/VIP",
                          "Root/Particle/Awake", "Root/Lv_Icon/Icon_VIP", "Root/Lv_Icon/Icon_awake", "Root/Lv_Icon/Icon_awake_VIP"})
        EXPECT_FALSE(shown(b, p)) << p;
    EXPECT_EQ(shownCells(b), 0);
    EXPECT_TRUE(dynamic_cast<LoadingBar*>(at(b, "Root/Mp/NoMana"))->isScale9Enabled());
    ASSERT_NE(b->getLevelUpTipLabel(), nullptr);
    EXPECT_EQ(b->getLevelUpTipLabel()->getString(), "Level up!");
    EXPECT_EQ(b->getLevelUpTipLabel()->getParent(), b);  // the labels sit on the bar, not the layout
    EXPECT_EQ(b->getExpRing()->getParent(), at(b, "Root/Lv"));

    // The workshop bar has only the HP and level parts; the rest finds nothing and does nothing.
    BloodBar* w = bar(2);
    EXPECT_NE(at(w, "Root/Hp/Bar"), nullptr);
    EXPECT_EQ(at(w, "Root/Mp"), nullptr);
    // Without an energy part the setters return with nothing stored, so the energy reads 0
    // although 50 is within the maximum of 100.
    w->setMax_Energy(100);
    w->setValue_Energy(50);
    EXPECT_FLOAT_EQ(w->getEnergy(), 0.f);
    w->showAnimaTips(3);
    tresk::testsupport::asSceneStep([&] { w->addListNotice("x"); });
    w->setProperty(R"({"opt":[{"path":"blood","alpha":0}]})");
    EXPECT_EQ(w->getNoticeLabel(), nullptr);
    // A single child means that neither the pop-up nor the notice above left a label on the bar.
    EXPECT_EQ(w->getChildrenCount(), 1u);

    // Another type builds nothing and keeps relation, camp and key unset.
    BloodBar* none = bar(3, 2, 2, 9);
    EXPECT_EQ(none->getLayout(), nullptr);
    EXPECT_EQ(none->getEntityKey(), -1);
    // With no layout there are no nodes to write to; both calls must simply return.
    none->setMax(100);
    none->update(0.1f);
}

// ---------------------------------------------------------------- segment lines

TEST_F(OverlayTest, SegmentLinesMarkSixtyHpUpToTenLines) {
    struct Case {
        float max;
        int lines;
        float spacing;
    };
    // The HP bar runs from x -60 to 60 around the bar; the last line sits at its right end.
    for (const Case& c : std::vector<Case>{{59, 1, 120}, {60, 1, 120}, {119, 1, 120}, {120, 2, 60}, {600, 10, 12}, {1000, 10, 12}}) {
        BloodBar* b = bar();
        b->setPosition(200, 100);
        b->setMax(c.max);
        // A step of zero length is enough to place the lines and set their visibility, and it
        // moves no time-based value.
        tresk::testsupport::asSceneStep([&] { b->update(0.f); });
        SCOPED_TRACE(c.max);
        ASSERT_EQ(b->getSegmentLines().size(), static_cast<size_t>(c.lines));
        EXPECT_EQ(shownLines(b), c.lines);
        for (int i = 0; i < c.lines; ++i) {
            // The bar stands at x 200, so its left end is 140. With a maximum of 120 the two lines
            // land at 200 and 260.
            EXPECT_FLOAT_EQ(b->getSegmentLines()[i]->getPositionX(), 140.f + static_cast<float>(i + 1) * c.spacing);
            EXPECT_FLOAT_EQ(b->getSegmentLines()[i]->getPositionY(), 120.f);
        }
        EXPECT_FLOAT_EQ(b->getSegmentLines().back()->getPositionX(), 260.f);
    }
}

// Lines are created once and then reused. setMax() may add lines at once, but showing and hiding
// them is left to update(), and the sprites stay children of whichever layer they were handed to.
TEST_F(OverlayTest, SegmentLinesAreKeptAndHiddenWhenTheMaximumFalls) {
    BloodBar* b = bar();
    Node* lineLayer = Node::create();
    world->addChild(lineLayer);  // as the world layer holds the bars' lines
    // The maximum comes first so that the ten lines already exist when they are handed over.
    b->setMax(600);
    b->handOverSegmentLines(lineLayer);
    tresk::testsupport::asSceneStep([&] { b->update(0.f); });
    // Copied by value on purpose: the later comparisons then check that the very same sprites are
    // still there in the same order, not just the same number.
    const std::vector<engine::Sprite*> first = b->getSegmentLines();
    b->setMax(120);
    EXPECT_EQ(b->getSegmentLines(), first);
    EXPECT_EQ(shownLines(b), 10);  // until the next step
    tresk::testsupport::asSceneStep([&] { b->update(0.f); });
    EXPECT_EQ(shownLines(b), 2);
    b->setMax(1200);  // more lines again: the same ten, none made
    tresk::testsupport::asSceneStep([&] { b->update(0.f); });
    EXPECT_EQ(b->getSegmentLines(), first);
    EXPECT_EQ(lineLayer->getChildrenCount(), 10u);

    // Ignored maxima change nothing.
    for (float m : {0.f, -5.f, 1200.0000005f}) {
        b->setMax(m);
        tresk::testsupport::asSceneStep([&] { b->update(0.f); });
        EXPECT_FLOAT_EQ(b->getMax(), 1200.f);
        EXPECT_EQ(shownLines(b), 10);
    }
    // A bar with one line in a layer puts its new lines into the same layer.
    BloodBar* c = bar();
    c->setMax(60);
    c->handOverSegmentLines(lineLayer);
    // 180 HP needs three lines, so two are added after the hand-over; they must follow the first
    // one into the layer rather than stay with the bar.
    c->setMax(180);
    for (auto* s : c->getSegmentLines()) EXPECT_EQ(s->getParent(), lineLayer);
    // Hiding the bar hides its lines; the layer loses them when the bar goes.
    b->setVisible(false);
    // No update() runs between these calls, so a visibility change of the bar has to reach its
    // lines at once. They live in another layer and don't inherit it from the bar.
    EXPECT_EQ(shownLines(b), 0);
    b->setVisible(true);
    EXPECT_EQ(shownLines(b), 10);
    c->removeSegmentLines();
    // The layer held thirteen lines, ten of the first bar and three of the second; only the
    // latter's three go.
    EXPECT_EQ(lineLayer->getChildrenCount(), 10u);
    drop(b);
    EXPECT_EQ(lineLayer->getChildrenCount(), 0u);
}

// ---------------------------------------------------------------- values and trails

TEST_F(OverlayTest, TrailsFollowDamageAtTheTypesRateAndHealsAtOnce) {
    struct Case {
        int type;
        float after;  // seconds after damage from 1000 to 600 of 1000
        float trail;
    };
    // Type 1 falls by 40 % of the maximum a second, type 2 by 200 %, never below HP.
    for (const Case& c : std::vector<Case>{{1, 0.5f, 800}, {1, 1.0f, 600}, {1, 3.0f, 600}, {2, 0.1f, 800}, {2, 0.5f, 600}}) {
        BloodBar* b = bar(c.type);
        // The maximum has to be set first because the value and the trail are both clamped to it.
        // The trail is then put at 1000 so that the fall starts from a known point.
        b->setMax(1000);
        b->setValue(1000);
        b->setPreValue(1000);
        b->setValue(600);
        // The added 0.5 rounds to the nearest step; plain truncation could lose a step when the
        // product falls just short of a whole number.
        const int steps = static_cast<int>(c.after * 100.f + 0.5f);
        for (int i = 0; i < steps; ++i) b->update(0.01f);
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.after));
        // The tolerance absorbs the rounding that builds up over as many as 300 small steps.
        EXPECT_NEAR(b->getPreValue(), c.trail, 0.5f);
        // With a maximum of 1000 the percentage is the trail divided by 10, so 800 shows as 80.
        EXPECT_NEAR(percentAt(b, "Root/Hp/Hit"), c.trail / 10.f, 0.05f);
        EXPECT_FLOAT_EQ(percentAt(b, "Root/Hp/Bar"), 60.f);
        // 900 lies above the trail in every case, so a single short step must lift the trail to
        // the HP instead of leaving it behind.
        b->setValue(900);  // a heal
        tresk::testsupport::asSceneStep([&] { b->update(0.01f); });
        EXPECT_FLOAT_EQ(b->getPreValue(), 900.f);
    }
    BloodBar* b = bar();
    b->setMax_Energy(200);
    b->setValue_Energy(200);
    b->setPreValue_Energy(200);
    b->setValue_Energy(100);
    for (int i = 0; i < 50; ++i) b->update(0.01f);
    // Energy trails at 40 % of its maximum as well: 80 a second for half a second takes 200 down
    // to 160, which is 80 % of the bar.
    EXPECT_NEAR(b->getPreEnergy(), 160.f, 0.5f);
    EXPECT_NEAR(percentAt(b, "Root/Mp/Hit"), 80.f, 0.3f);
}

// Values and trails are held between 0 and the maximum. A percentage is written only when the
// maximum is above 0, which also avoids a division by zero.
TEST_F(OverlayTest, ValuesAreClampedAndZeroMaximaLeaveThePercentages) {
    BloodBar* b = bar();
    b->setValue(50);  // no maximum yet: clamped to 0, bar untouched
    EXPECT_FLOAT_EQ(b->getValue(), 0.f);
    // 100 is what the layout starts with; a write of the clamped value would have changed it to 0.
    EXPECT_FLOAT_EQ(percentAt(b, "Root/Hp/Bar"), 100.f);
    b->setMax(200);
    b->setValue(-5);
    EXPECT_FLOAT_EQ(b->getValue(), 0.f);
    b->setValue(500);
    EXPECT_FLOAT_EQ(b->getValue(), 200.f);
    b->setPreValue(900);
    EXPECT_FLOAT_EQ(b->getPreValue(), 200.f);
    b->setPreValue(-1);
    EXPECT_FLOAT_EQ(b->getPreValue(), 0.f);
    b->setMax_Energy(-3);
    EXPECT_FLOAT_EQ(b->getMaxEnergy(), 0.f);
    // The negative maximum became 0, so there is no room for any energy and 30 is cut to 0.
    b->setValue_Energy(30);
    EXPECT_FLOAT_EQ(b->getEnergy(), 0.f);
    // The entity view sets HP before the maximum: the frame the maximum rises shows the old one.
    b->setValue(300);
    // The 300 was already cut to the old maximum of 200, and raising the maximum doesn't bring it
    // back. Only a second setValue() does, giving 300 of 400, or 75 %.
    b->setMax(400);
    EXPECT_FLOAT_EQ(b->getValue(), 200.f);
    b->setValue(300);
    EXPECT_FLOAT_EQ(percentAt(b, "Root/Hp/Bar"), 75.f);
}

// ---------------------------------------------------------------- colours

TEST_F(OverlayTest, HpPictureAndNameColourFollowPointOfViewMapAndCamp) {
    struct Case {
        bool watch;
        int relation, mapType, colorType, camp;
        const char* picture;
        bool green;
    };
    // When not watching, relations 1 and 2 get blood1 and a green name; relation 0 gets a red name
    // and the camp's picture, or blood3 if colorType is 0. When watching, camp 1 alone has the
    // green name. The picture then goes by relation on map type 1, and on map type 2 by camp, with
    // blood3 again for colorType 0.
    const std::vector<Case> cases = {
        {false, 2, 2, 1, 3, "Blood/blood1.png", true},  {false, 1, 2, 1, 3, "Blood/blood1.png", true},
        {false, 0, 2, 1, 0, "Blood/blood0.png", false}, {false, 0, 2, 1, 1, "Blood/blood5.png", false},
        {false, 0, 2, 1, 2, "Blood/blood2.png", false}, {false, 0, 2, 1, 3, "Blood/blood6.png", false},
        {false, 0, 2, 1, 4, "Blood/blood4.png", false}, {false, 0, 2, 1, 5, "Blood/blood7.png", false},
        {false, 0, 2, 1, 6, "Blood/blood0.png", false}, {false, 0, 2, 0, 3, "Blood/blood3.png", false},
        {false, 0, 1, 1, 2, "Blood/blood2.png", false}, {true, 1, 1, 1, 1, "Blood/blood1.png", true},
        {true, 1, 1, 1, 2, "Blood/blood1.png", false},  {true, 0, 1, 1, 2, "Blood/blood3.png", false},
        {true, 1, 2, 1, 2, "Blood/blood2.png", false},  {true, 0, 2, 1, 1, "Blood/blood5.png", true},
        {true, 2, 2, 0, 1, "Blood/blood3.png", true},
    };
    for (const Case& c : cases) {
        // The links are filled in before the bar is made, because the colours are chosen while it
        // is being built and nothing later in the loop asks for them again.
        links.watching = c.watch;
        links.mapType = c.mapType;
        links.colorType = c.colorType;
        BloodBar* b = bar(1, c.relation, c.camp);
        SCOPED_TRACE(std::string(c.picture) + " relation " + std::to_string(c.relation) + " camp " + std::to_string(c.camp));
        EXPECT_EQ(pictureAt(b, "Root/Hp/Bar"), c.picture);
        const engine::Color3B name = at(b, "Root/Name/Name")->getColor();
        // Green is 61 and 255 in the first two channels, red is 227 and 0, so these two are enough
        // to tell them apart.
        EXPECT_EQ(name.r, c.green ? 61 : 227);
        EXPECT_EQ(name.g, c.green ? 255 : 0);
    }
    // A second initWith recolours and rebuilds nothing.
    links.watching = false;
    // This bar starts with relation 0 and so a red name; the green name and blood1 checked below
    // can only come from the second initWith().
    BloodBar* b = bar(1, 0, 2);
    Node* layout = b->getLayout();
    const size_t kids = b->getChildrenCount();
    b->initWith(2, 2, 5, 1);
    EXPECT_EQ(b->getLayout(), layout);
    EXPECT_EQ(b->getChildrenCount(), kids);
    EXPECT_EQ(pictureAt(b, "Root/Hp/Bar"), "Blood/blood1.png");
    EXPECT_EQ(at(b, "Root/Name/Name")->getColor().g, 255);
}

// Month card and awakening are read from the player record found under the bar's entity key, so
// each record must exist before the bar is asked to show anything.
TEST_F(OverlayTest, LevelColourRingAndIconsFollowMonthCardAndAwakening) {
    struct Case {
        bool monthCard;
        int level;
        uint8_t r, g, b;
        const char* ring;
    };
    // The look changes between level 4 and level 5. The month card picks the ring's _vip picture
    // at both levels, but alters the number's colour only from 5 on.
    const std::vector<Case> cases = {{true, 4, 255, 255, 255, "Blood/lv_bar01_vip.png"},
                                     {true, 5, 255, 240, 1, "Blood/lv_bar02_vip.png"},
                                     {false, 4, 255, 255, 255, "Blood/lv_bar01.png"},
                                     {false, 5, 235, 232, 168, "Blood/lv_bar02.png"}};
    int key = 20;
    for (const Case& c : cases) {
        ASSERT_NE(player(key, c.monthCard, false), nullptr);
        // Each case takes a fresh key, so no bar can pick up the record of the case before it.
        BloodBar* b = bar(1, 0, 1, key++);
        b->setLevel(c.level);
        SCOPED_TRACE(c.ring);
        EXPECT_EQ(textAt(b, "Root/Lv/Num"), std::to_string(c.level));
        const engine::Color3B col = at(b, "Root/Lv/Num")->getColor();
        EXPECT_EQ(col.r, c.r);
        EXPECT_EQ(col.g, c.g);
        EXPECT_EQ(col.b, c.b);
        EXPECT_EQ(b->getExpRing()->getSprite()->getSpriteFrameName(), c.ring);
    }
    // Without a player record only the number changes.
    BloodBar* monster = bar(1, 0, 1, 99);
    // An unlikely colour is put in first, so that any recolouring by setLevel() would show up.
    at(monster, "Root/Lv/Num")->setColor(engine::Color3B(1, 2, 3));
    monster->setLevel(7);
    EXPECT_EQ(textAt(monster, "Root/Lv/Num"), "7");
    EXPECT_EQ(at(monster, "Root/Lv/Num")->getColor().r, 1);
    // The name ends at the "#", and this holds with or without a player record.
    monster->setPlayerInfo("Slime#boss");
    EXPECT_EQ(monster->getPlayerName(), "Slime");
    EXPECT_FALSE(shown(monster, "Root/Name/Flag"));

    // A player: flag, VIP marks, glow and exactly one of the four level icons.
    struct Looks {
        bool monthCard, awakened;
        const char* icon;
    };
    std::vector<std::string> flags;
    // The replacement setter only records its calls. It captures the local list by reference, so
    // it must be taken out again before the test ends, or a later flag update would write to a
    // dead vector.
    storeview::setFlagIconSetter([&](Node* image, const std::string& picture) { flags.push_back(picture); });
    for (const Looks& l : std::vector<Looks>{{false, false, "Icon"}, {true, false, "Icon_VIP"}, {false, true, "Icon_awake"},
                                             {true, true, "Icon_awake_VIP"}}) {
        ASSERT_NE(player(key, l.monthCard, l.awakened), nullptr);
        BloodBar* b = bar(1, 0, 1, key++);
        b->setPlayerInfo("Ann#0042");
        SCOPED_TRACE(l.icon);
        EXPECT_EQ(b->getPlayerName(), "Ann");
        EXPECT_TRUE(shown(b, "Root/Name/Flag"));
        // Month card and awakening are independent: each switches its own glow, and together they
        // select the level icon.
        EXPECT_EQ(shown(b, "Root/Hp/VIP"), l.monthCard);
        EXPECT_EQ(shown(b, "Root/Particle/VIP"), l.monthCard);
        EXPECT_EQ(shown(b, "Root/Particle/Awake"), l.awakened);
        for (const char* icon : {"Icon", "Icon_VIP", "Icon_awake", "Icon_awake_VIP"})
            EXPECT_EQ(shown(b, std::string("Root/Lv_Icon/") + icon), std::string(icon) == l.icon) << icon;
    }
    storeview::setFlagIconSetter(nullptr);
    // One call for each of the four players; the monster above asked for no flag.
    EXPECT_EQ(flags.size(), 4u);
}

// ---------------------------------------------------------------- properties

TEST_F(OverlayTest, PropertyTextsOfTheMapScripts) {
    // The bars below use this hero's key, which is how the item text finds the custom values 3 and
    // 7 and shows them as "3/7".
    Entity* hero = addHero(makeWorld(), 1, b2Vec2(500, 500));
    ASSERT_NE(hero, nullptr);
    hero->setCustomIntValue(3, 0);
    hero->setCustomIntValue(7, 1);
    struct Case {
        const char* name;
        int relation;
        bool watch;
        std::vector<std::string> texts;
        // Runs once, after all texts of the case have been applied in order, so a case with two
        // texts checks the second one's effect on the state left by the first.
        std::function<void(BloodBar*)> check;
    };
    const std::vector<Case> cases = {
        {"offset integer", 0, false, {R"({"bloodOffSetY": 30})"},
         [](BloodBar* b) {
             EXPECT_TRUE(b->hasOwnOffset());
             EXPECT_FLOAT_EQ(b->getOwnOffset(), 30.f);
         }},
        {"offset float", 0, false, {R"({"bloodOffSetY": 12.5})"}, [](BloodBar* b) { EXPECT_FLOAT_EQ(b->getOwnOffset(), 12.5f); }},
        {"offset far too large", 0, false, {R"({"bloodOffSetY": 1e300})"}, [](BloodBar* b) { EXPECT_TRUE(std::isfinite(b->getOwnOffset())); }},
        {"watching: the first alpha element ends the text", 0, true,
         {R"({"opt":[{"path":"x","icon":"Item/key.png"},{"path":"blood","alpha":0},{"path":"x","icon":""}]})"},
         [](BloodBar* b) {
             // The item stays visible because the third element, whose empty icon would hide it,
             // is no longer reached. The alpha element itself has no effect either, so the HP part
             // stays.
             EXPECT_TRUE(shown(b, "Root/Item"));
             EXPECT_TRUE(shown(b, "Root/Hp"));
             EXPECT_FALSE(b->isHidden());
         }},
        {"blood 0 not to friends, enemy bar", 0, false, {R"({"opt":[{"path":"blood","alpha":0,"activetofriend":false}]})"},
         [](BloodBar* b) { EXPECT_TRUE(b->isHidden()); }},
        {"blood 0 not to friends, own side", 1, false, {R"({"opt":[{"path":"blood","alpha":0,"activetofriend":false}]})"},
         [](BloodBar* b) { EXPECT_FALSE(b->isHidden()); }},
        {"blood 0 to every bar", 1, false, {R"({"opt":[{"path":"blood","alpha":0}]})"},
         [](BloodBar* b) {
             EXPECT_TRUE(b->isHidden());
             for (const char* p : {"Root/Hp", "Root/Icon", "Root/Lv", "Root/Murderer", "Root/Ammo", "Root/Lv_Icon", "Root/Particle"})
                 EXPECT_FALSE(shown(b, p)) << p;
             // Energy has its own path, "energy", and isn't covered by "blood".
             EXPECT_TRUE(shown(b, "Root/Mp"));
         }},
        {"blood back", 0, false, {R"({"opt":[{"path":"blood","alpha":0}]})", R"({"opt":[{"path":"blood","alpha":255}]})"},
         [](BloodBar* b) {
             // Only parts that are visible at the start are expected back.
             EXPECT_FALSE(b->isHidden());
             for (const char* p : {"Root/Hp", "Root/Lv", "Root/Ammo", "Root/Lv_Icon", "Root/Particle"}) EXPECT_TRUE(shown(b, p)) << p;
         }},
        {"energy and name", 0, false, {R"({"opt":[{"path":"energy","alpha":0},{"path":"name","alpha":0}]})"},
         [](BloodBar* b) {
             EXPECT_FALSE(shown(b, "Root/Mp"));
             EXPECT_FALSE(shown(b, "Root/Name/Name"));
         }},
        {"tip on the own bar", 2, false, {R"({"opt":[{"path":"t","text":"1230000"}]})"},
         [](BloodBar* b) {
             EXPECT_TRUE(shown(b, "Root/Tips"));
             // The text in the script is an id; what appears is the string looked up for it.
             EXPECT_EQ(textAt(b, "Root/Tips/Txt"), "Find the key");
             EXPECT_FLOAT_EQ(b->getTipsTimer(), 2.f);
         }},
        {"tip not on other bars", 1, false, {R"({"opt":[{"path":"t","text":"1230000"}]})"},
         [](BloodBar* b) { EXPECT_FALSE(shown(b, "Root/Tips")); }},
        {"ammo -3", 2, false, {R"({"opt":[{"path":"a","num":4}]})", R"({"opt":[{"path":"a","num":-3}]})"},
         [](BloodBar* b) { EXPECT_EQ(shownCells(b), 0); }},
        {"ammo 9", 2, false, {R"({"opt":[{"path":"a","num":9}]})"}, [](BloodBar* b) { EXPECT_EQ(shownCells(b), 6); }},
        {"ammo with a picture", 2, false, {R"({"opt":[{"path":"a","num":2,"icon":"Blood/bullet.png"}]})"},
         [](BloodBar* b) {
             EXPECT_EQ(shownCells(b), 2);
             // Only two cells are visible, yet the sixth has the picture too: it goes to all
             // cells, so a higher count later shows the same picture.
             EXPECT_EQ(pictureAt(b, "Root/Ammo/Cell_6"), "Blood/bullet.png");
             EXPECT_FALSE(shown(b, "Root/Item"));  // "num" ends the element
         }},
        {"item with the custom values", 1, false, {R"({"opt":[{"path":"i","icon":"Item/key.png"}]})"},
         [](BloodBar* b) {
             EXPECT_TRUE(shown(b, "Root/Item"));
             EXPECT_EQ(pictureAt(b, "Root/Item"), "Item/key.png");
             EXPECT_EQ(textAt(b, "Root/Item/Num"), "3/7");
         }},
        {"item hidden by an empty icon", 2, false,
         {R"({"opt":[{"path":"i","icon":"Item/key.png"}]})", R"({"opt":[{"path":"i","icon":""}]})"},
         [](BloodBar* b) { EXPECT_FALSE(shown(b, "Root/Item")); }},
        {"item not on enemy bars", 0, false, {R"({"opt":[{"path":"i","icon":"Item/key.png"}]})"},
         [](BloodBar* b) { EXPECT_FALSE(shown(b, "Root/Item")); }},
        {"a wrong element is skipped, the rest applies", 0, false,
         {R"({"opt":[5, "blood", {"path":"blood","alpha":"0"}, {"path":7,"alpha":0}, {"path":"blood","alpha":0,"activetofriend":1},
                     {"path":"energy","alpha":0}]})"},
         [](BloodBar* b) {
             // Two elements aren't objects at all and three have a member of the wrong type. Each
             // is dropped as a whole, and only the last, valid one takes effect on the energy
             // part.
             EXPECT_FALSE(b->isHidden());
             EXPECT_FALSE(shown(b, "Root/Mp"));
         }},
        {"wrong-typed members elsewhere", 2, false,
         {R"({"bloodOffSetY":"high","opt":[{"path":"t","text":5},{"path":"a","num":1.5},{"path":"a","num":2,"icon":3}]})"},
         [](BloodBar* b) {
             EXPECT_FALSE(b->hasOwnOffset());
             EXPECT_FALSE(shown(b, "Root/Tips"));
             // The count of 2 is valid by itself, but the wrong type of its icon voids the whole
             // element, so no cell appears.
             EXPECT_EQ(shownCells(b), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        links.watching = c.watch;
        // A new bar for every case, since the texts leave lasting state behind such as hidden
        // parts and an own offset.
        BloodBar* b = bar(1, c.relation, 1, hero->getKey());
        for (const auto& t : c.texts) b->setProperty(t);
        c.check(b);
    }
    // Skipping is not silent: both kinds of bad element leave a message in the log.
    EXPECT_TRUE(logged("is not an object"));
    EXPECT_TRUE(logged("of the wrong type"));
}

// The texts cover broken JSON, valid JSON that isn't an object, an "opt" that isn't an array, and
// elements or members in the wrong place. One bar serves for all, because none of them may change
// it.
TEST_F(OverlayTest, PropertyTextsOfTheWrongShapeChangeNothing) {
    BloodBar* b = bar(1, 2);
    for (const char* t : {"", "{", "[1]", "null", "\"opt\"", R"({"opt":5})", R"({"opt":{"path":"blood","alpha":0}})", R"({"opt":[]})",
                          R"({"opt":[[]]})", R"({"blood":0})", R"({"opt":[{"alpha":0}]})"}) {
        b->setProperty(t);
        SCOPED_TRACE(t);
        EXPECT_FALSE(b->isHidden());
        EXPECT_FALSE(b->hasOwnOffset());
        EXPECT_TRUE(shown(b, "Root/Hp"));
    }
    // "opt" waits for a battle scene; the offset does not.
    scene.gameScene = false;
    b->setProperty(R"({"bloodOffSetY": 4, "opt":[{"path":"blood","alpha":0}]})");
    EXPECT_TRUE(b->hasOwnOffset());
    EXPECT_FALSE(b->isHidden());
    // Set back before the flag checks, which depend on "opt" being read again.
    scene.gameScene = true;

    // The country flag follows the setting as well as the alpha value.
    links.showFlag = false;
    b->setProperty(R"({"opt":[{"path":"national","alpha":1}]})");
    EXPECT_FALSE(shown(b, "Root/Name/Flag"));
    links.showFlag = true;
    b->setProperty(R"({"opt":[{"path":"national","alpha":1}]})");
    EXPECT_TRUE(shown(b, "Root/Name/Flag"));
    b->setProperty(R"({"opt":[{"path":"national","alpha":0}]})");
    EXPECT_FALSE(shown(b, "Root/Name/Flag"));
}

// The timer is counted down by update(), so the test steps it by hand at 30 steps a second.
TEST_F(OverlayTest, ScriptTipStaysTwoSecondsAndASecondOneRestartsIt) {
    BloodBar* b = bar(1, 2);
    const char* tip = R"({"opt":[{"path":"t","text":"1230000"}]})";
    b->setProperty(tip);
    for (int i = 0; i < 45; ++i) b->update(1.f / 30.f);  // 1.5 s
    b->setProperty(R"({"opt":[{"path":"t","text":"1240000"}]})");
    // Now 3 s have passed since the first tip but only 1.5 s since the second. The tip is still
    // up, so the second one must have started a new 2 s.
    for (int i = 0; i < 45; ++i) b->update(1.f / 30.f);
    EXPECT_TRUE(shown(b, "Root/Tips"));
    EXPECT_EQ(textAt(b, "Root/Tips/Txt"), "Run");
    // 17 steps are about 0.57 s, which takes the second tip to 2.07 s, just past its end.
    for (int i = 0; i < 17; ++i) b->update(1.f / 30.f);
    EXPECT_FALSE(shown(b, "Root/Tips"));
    // -1 marks that no tip is running.
    EXPECT_FLOAT_EQ(b->getTipsTimer(), -1.f);
}

// One call has to undo all three paths, including the hidden state that also governs the segment
// lines.
TEST_F(OverlayTest, ResetAlphaShowsEveryPartAgain) {
    BloodBar* b = bar(1, 0);
    b->setProperty(R"({"opt":[{"path":"blood","alpha":0},{"path":"energy","alpha":0},{"path":"name","alpha":0}]})");
    ASSERT_TRUE(b->isHidden());
    b->resetAlpha();
    EXPECT_FALSE(b->isHidden());
    for (const char* p : {"Root/Hp", "Root/Mp", "Root/Name/Name", "Root/Lv", "Root/Ammo", "Root/Lv_Icon", "Root/Particle"})
        EXPECT_TRUE(shown(b, p)) << p;
    // While hidden, the segment lines stay hidden too.
    b->setProperty(R"({"opt":[{"path":"blood","alpha":0}]})");
    // 300 HP calls for five lines, and the update() that would normally show them must respect the
    // hidden state.
    b->setMax(300);
    tresk::testsupport::asSceneStep([&] { b->update(0.f); });
    EXPECT_EQ(shownLines(b), 0);
}

// ---------------------------------------------------------------- pool

TEST_F(OverlayTest, HeroBarsTakeTheLastPooledLayoutAndGiveItBackReset) {
    BarLayoutPool pool;
    pool.preload(2);
    ASSERT_EQ(pool.size(), 2u);
    // The pool is a local of this test while the links belong to the fixture, so the pointer has
    // to be cleared before the test body ends.
    links.pool = &pool;
    // Finds out which layout will be handed out next: the pool gives and takes at the same end, so
    // the one put back here is the one the next bar receives.
    Node* last = pool.take();
    pool.give(last);
    last->release();  // the pool's second reference from the round trip

    BloodBar* b = bar(1, 2);
    EXPECT_EQ(b->getLayout(), last);
    EXPECT_EQ(pool.size(), 1u);
    // From here to the drop, the layout is changed in as many ways as possible: hidden parts, ammo
    // pictures, a tip, a running energy animation, a notice and player marks.
    b->setProperty(R"({"opt":[{"path":"blood","alpha":0},{"path":"a","num":4,"icon":"Blood/bullet.png"},
                            {"path":"t","text":"1230000"},{"path":"energy","alpha":0}]})");
    b->setMax_Energy(100);
    tresk::testsupport::asSceneStep([&] { b->showNomanaAni(50); });
    tresk::testsupport::asSceneStep([&] { b->addListNotice("streak"); });
    player(5, true, true);
    b->setPlayerInfo("Ann");
    ASSERT_TRUE(b->isHidden());
    drop(b);  // destroyed: the layout goes back
    ASSERT_EQ(pool.size(), 2u);

    // This bar gets no property text, notice or player info, so any deviation from the start state
    // below was left over from the first bar.
    BloodBar* again = bar(1, 0, 1, 6);
    EXPECT_EQ(again->getLayout(), last);
    for (const char* p : {"Root/Hp", "Root/Mp", "Root/Lv", "Root/Ammo", "Root/Lv_Icon", "Root/Lv_Icon/Icon", "Root/Particle"})
        EXPECT_TRUE(shown(again, p)) << p;
    for (const char* p : {"Root/Mp/NoMana", "Root/Tips", "Root/Tips_1", "Root/Name/Flag", "Root/Hp/VIP", "Root/Particle/VIP",
                          "Root/Particle/Awake", "Root/Lv_Icon/Icon_awake_VIP"})
        EXPECT_FALSE(shown(again, p)) << p;
    EXPECT_EQ(shownCells(again), 0);
    EXPECT_EQ(pictureAt(again, "Root/Ammo/Cell_1"), "");
    EXPECT_EQ(at(again, "Root/Tips_1")->getChildrenCount(), 1u);  // the template only
    EXPECT_EQ(at(again, "Root/Lv")->getChildrenCount(), 3u);      // one ring
    EXPECT_FALSE(again->isHidden());

    // Workshop bars never use the pool; without a battle scene nothing goes back.
    BloodBar* w = bar(2);
    // The count was already 1 after the second hero bar took its layout, so a workshop bar neither
    // takes one here nor gives one back below.
    EXPECT_EQ(pool.size(), 1u);
    drop(w);
    EXPECT_EQ(pool.size(), 1u);
    links.pool = nullptr;
    drop(again);
    EXPECT_EQ(pool.size(), 1u);
}

// ---------------------------------------------------------------- tips and notices

TEST_F(OverlayTest, OnlyTheLastNoticeCountsItsThreeSeconds) {
    BloodBar* b = bar();
    tresk::testsupport::asSceneStep([&] { b->setNotice("first"); });
    run(2.f);
    tresk::testsupport::asSceneStep([&] { b->setNotice("second"); });
    // 4.9 s after the first notice its own 3 s are long over. If its timer were still running, it
    // would have cleared the second text by now.
    run(2.9f);
    EXPECT_EQ(b->getNoticeLabel()->getString(), "second");
    run(0.2f);
    // The label itself stays for the next notice; only its text is emptied.
    EXPECT_EQ(b->getNoticeLabel()->getString(), "");
}

// The list is ordered from oldest to newest. The newest stands at 13 and each new arrival moves
// the older ones up by 20, so the first of three is at 13 + 2 * 20 = 53.
TEST_F(OverlayTest, ListNoticesStackNewestLowestAndLeaveOneByOne) {
    BloodBar* b = bar();
    tresk::testsupport::asSceneStep([&] { b->addListNotice("a"); });
    run(0.5f);
    tresk::testsupport::asSceneStep([&] { b->addListNotice("b"); });
    run(0.5f);
    tresk::testsupport::asSceneStep([&] { b->addListNotice("c"); });
    // Reads the list anew on every call, because entries leave it as time passes.
    auto ys = [&] {
        std::vector<float> out;
        for (Node* n : b->getListNotices()) out.push_back(n->getPositionY());
        return out;
    };
    EXPECT_TRUE(shown(b, "Root/Tips_1"));
    EXPECT_EQ(ys(), (std::vector<float>{53, 33, 13}));
    EXPECT_EQ(dynamic_cast<Text*>(b->getListNotices().back())->getString(), "c");
    run(1.6f);  // 2.6 s after the first
    // The three notices are now 2.6, 2.1 and 1.6 s old and only the oldest has gone. The others
    // keep their heights, as they are counted from the newest.
    EXPECT_EQ(ys(), (std::vector<float>{33, 13}));
    run(1.0f);
    EXPECT_TRUE(b->getListNotices().empty());
    // The container is hidden along with its last notice; the one child left in it is the template
    // the notices are made from.
    EXPECT_FALSE(shown(b, "Root/Tips_1"));
    EXPECT_EQ(at(b, "Root/Tips_1")->getChildrenCount(), 1u);
}

// A pop-up borrows a label, adds it to the bar for the length of its animation, and returns it to
// a pool inside the bar afterwards.
TEST_F(OverlayTest, PopUpsUseOneLabelEachAndComeBackToThePool) {
    BloodBar* b = bar();
    const size_t before = b->getChildrenCount();
    tresk::testsupport::asSceneStep([&] { b->showAnimaTips(5); });
    tresk::testsupport::asSceneStep([&] { b->showAnimaTips(0); });
    EXPECT_EQ(b->getChildrenCount(), before + 2);
    // The notice, EXP and level-up labels are permanent children of the bar, so they are filtered
    // out to leave just the pop-ups.
    std::vector<std::string> texts;
    for (Node* n : b->getChildren())
        if (auto* l = dynamic_cast<engine::Label*>(n); l && l != b->getNoticeLabel() && l != b->getExpTipLabel() && l != b->getLevelUpTipLabel())
            texts.push_back(l->getString());
    EXPECT_EQ(texts, (std::vector<std::string>{"+5", "+0"}));
    run(1.1f);
    // Finished labels are detached from the bar, not just hidden, so the child count returns to
    // its old value.
    EXPECT_EQ(b->getChildrenCount(), before);
    EXPECT_EQ(b->getPooledTipLabels(), 2u);
    tresk::testsupport::asSceneStep([&] { b->showAnimaTips(1); });  // reused, not made
    EXPECT_EQ(b->getPooledTipLabels(), 1u);
    drop(b);  // destroyed with a pop-up in flight: nothing calls back
    // Runs past the time at which the pop-up would have ended, when a leftover callback would
    // reach into the destroyed bar.
    run(1.1f);
}

// The missing-energy bar ends in one of two ways, either when the energy reaches the needed amount
// or when its animation runs out. Both are checked, followed by the timing of the EXP and level-up
// tips.
TEST_F(OverlayTest, MissingEnergyBarAndTips) {
    BloodBar* b = bar();
    tresk::testsupport::asSceneStep([&] { b->addAni(); });
    b->setMax_Energy(200);
    b->setValue_Energy(10);
    tresk::testsupport::asSceneStep([&] { b->showNomanaAni(50); });
    EXPECT_TRUE(shown(b, "Root/Mp/NoMana"));
    // It shows the amount needed, not the amount present: 50 of 200 is 25 %, although the energy
    // is 10.
    EXPECT_FLOAT_EQ(percentAt(b, "Root/Mp/NoMana"), 25.f);
    tresk::testsupport::asSceneStep([&] { b->update(0.f); });
    EXPECT_TRUE(shown(b, "Root/Mp/NoMana"));
    b->setValue_Energy(50);  // the energy reached what the skill needs
    // update() makes the comparison, and equality counts as enough: 50 of the 50 needed hides the
    // bar.
    tresk::testsupport::asSceneStep([&] { b->update(0.f); });
    EXPECT_FALSE(shown(b, "Root/Mp/NoMana"));
    // Otherwise the end of the animation hides it.
    b->setValue_Energy(10);
    // 150 is needed and the energy stays at 10, so this time only the animation's end, between 0.3
    // and 0.8 s, can hide the bar.
    tresk::testsupport::asSceneStep([&] { b->showNomanaAni(150); });
    run(0.3f);
    EXPECT_TRUE(shown(b, "Root/Mp/NoMana"));
    run(0.5f);
    EXPECT_FALSE(shown(b, "Root/Mp/NoMana"));
    // With no maximum the bar shows in full.
    BloodBar* fresh = bar();
    // 20 out of a maximum of 0 has no percentage, so a fixed value is used instead of a division.
    tresk::testsupport::asSceneStep([&] { fresh->showNomanaAni(20); });
    EXPECT_FLOAT_EQ(percentAt(fresh, "Root/Mp/NoMana"), 100.f);

    tresk::testsupport::asSceneStep([&] { b->showExpTips(12); });
    EXPECT_EQ(b->getExpTipLabel()->getString(), "EXP +12");
    run(0.1f);
    EXPECT_TRUE(b->getExpTipLabel()->isVisible());
    tresk::testsupport::asSceneStep([&] { b->showLevelUpTips(); });
    run(1.5f);
    tresk::testsupport::asSceneStep([&] { b->showLevelUpTips(); });  // restarts from full opacity
    run(1.0f);
    EXPECT_FALSE(b->getExpTipLabel()->isVisible());
    // 2.5 s after the first call but only 1 s after the second. A tip lasts less than 2.3 s, as
    // the last check shows, so without the restart it would be gone by now.
    EXPECT_TRUE(b->getLevelUpTipLabel()->isVisible());
    EXPECT_EQ(b->getLevelUpTipLabel()->getOpacity(), 255);
    run(1.3f);
    EXPECT_FALSE(b->getLevelUpTipLabel()->isVisible());
}

}  // namespace
