// The pet fighting model's cells on stand-in nodes: pet icons (skin, quality, site marks, stars,
// touch on a common scene), hero icons, buff cards, the four-attribute panel, the armature names
// and the pet information popup.
#include <gtest/gtest.h>

#include "config/pet/PetRecords.h"
#include "testkit/AppWays.h"
#include "engine/Director.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "tests/data/PetFightFixture.h"
#include "tests/ui/UiFixture.h"
#include "tests/ui/store/StoreViewFixture.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "tests/support/StandInOpenings.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/PetFightWidgets.h"

namespace {

using engine::Node;
using engine::ui::ImageView;
using namespace petfighttest;
using enhancetest::EnhanceConfig;

// Adds an empty image under a name. The views and the checks find nodes by that name through
// getChildByPath, so it must match the path the widget code asks for.
ImageView* image(Node* parent, const std::string& name) {
    auto* v = ImageView::create();
    parent->addChild(v, 0, name);
    return v;
}
// The cast gives null both for a missing path and for a node that is not an ImageView. Tests that
// dereference the result at once rely on the fixture having built that node.
ImageView* at(Node* n, const std::string& path) { return dynamic_cast<ImageView*>(n->getChildByPath(path)); }
// What the widget's touch listener does for a touch of that phase.
void press(engine::ui::Widget* w, engine::ui::TouchEventType type) {
    // ASSERT leaves only this helper when no listener is set, so the calling test runs on and
    // fails at its own expectations.
    ASSERT_TRUE(w->getTouchEventListener());
    // The listener is called directly, so a press gets through even when the widget's touch is
    // disabled. Tests that care check isTouchEnabled() on their own.
    tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, type); });
}
std::string frame(Node* n, const std::string& path) {
    ImageView* v = at(n, path);
    return v != nullptr ? v->getTextureFile() : "<none>";
}

// Prepares one pet with stars, a skin card, the sprite frames and a bare cell tree. The tests can
// then call the storeview functions without loading a real layout.
class PetFightWidgets : public PetFightModelTest {
protected:
    // The class tips panel: four pages of four texts, with their tip texts.
    Node* dimensionalPanel() {
        // Each row id is the tip id times 10000 plus 180, so 90032 becomes 900320180. The "#1" in
        // a text is the place where the panel puts its value: "sp #1" is later read as "sp 4".
        for (auto [id, text] : std::vector<std::pair<int, const char*>>{{90032, "sp #1"}, {90034, "dodge #1"},
                                                                         {90037, "def #1"}, {90038, "half #1"}})
            row<config::common::TipsModule>(id * 10000 + 180)->Text = text;
        // Gives the tree Root/Page_1..4/Tips_1..4. The texts start empty, so whatever a test reads
        // from them was written by setDimensionalInfo.
        Node* panel = Node::create();
        Node* r = Node::create();
        panel->addChild(r, 0, "Root");
        for (int p = 1; p <= 4; ++p) {
            Node* page = Node::create();
            r->addChild(page, 0, "Page_" + std::to_string(p));
            for (int t = 1; t <= 4; ++t) page->addChild(engine::ui::Text::create(), 0, "Tips_" + std::to_string(t));
            image(page, "Icon_3");
        }
        return panel;
    }
    PetFightWidgets() {
        std::vector<std::string> names = {"star_0.png", "star_1.png", "star_2.png", "pet_a.png", "skin.png",
                                          "Ver_6/_Ability/pet_slot_0.png", "Ver_6/_Ability/pet_slot_1.png",
                                          "star_abil_3.png"};
        // One frame for each quality from 1 to 7, so that a wrong quality shows up as another file
        // name and not as a missing picture.
        for (int q = 1; q <= 7; ++q) names.push_back("quality_" + std::to_string(q) + ".png");
        for (const auto& icon : model.buffIcons) names.push_back(icon);
        storeviewtest::addFrames(root, "Sheet/petfight", names);
        cards[kPetA]->Icon = "pet_a.png";
        // The 7 in the second place is the step group that the PetStepupConfig row below carries.
        // The two must stay equal, or the pet finds no star string.
        cards[kPetA]->PetGrowth = {0, 7, 0, 0};
        skin = card(3050170, 115, 60);
        skin->Icon = "skin.png";
        auto* step = row<config::pet::PetStepupConfig>(800);
        step->StepGroup = 7;
        step->Step = 0;
        // One digit for each star, naming its picture: "0112" gives star_0, star_1, star_1 and
        // star_2. Having four digits, it also leaves the fifth star of the cell unused.
        step->Stars = "0112";
        // The manager is a singleton, so the old one is dropped first. Otherwise cards synced by
        // an earlier test would still be found here.
        CEnhanceMgr::destroyInstance();
        store = CEnhanceMgr::Instance();

        cell = Node::create();
        // The cell has no parent to hold it, so the fixture takes its own reference and gives it
        // back in the destructor.
        cell->retain();
        Node* item = Node::create();
        cell->addChild(item, 0, "Item");
        for (const char* n : {"Icon", "Grade", "Quality", "Slot_1", "Slot_2"}) image(item, n);
        Node* stars = Node::create();
        cell->addChild(stars, 0, "Panel_Star");
        // Five star nodes against four digits in the star string: the spare one lets the tests
        // check that unused stars are hidden.
        for (int i = 1; i <= 5; ++i) image(stars, "Star_" + std::to_string(i));
        cell->addChild(engine::ui::Text::create(), 0, "Level");
    }
    ~PetFightWidgets() override {
        cell->release();
        engine::Director::getInstance().reset();
    }
    // Syncs a list with this one card and returns the store's record for it, looked up by uid. For
    // cards made by info() the uid is the card id, which is why other tests look up kPetA
    // directly.
    SEnhanceInfoWithConfig* own(pto::logic::EnhanceInfo e) {
        sync({e});
        return store->FindEnhanceInfoByID(static_cast<int>(e.uid()));
    }

    EnhanceConfig* skin = nullptr;
    Node* cell = nullptr;
};

TEST_F(PetFightWidgets, PetIconDrawsStarsQualityAndSiteMarks) {
    SEnhanceInfoWithConfig* pet = own(info(kPetA, 1));
    // The flags after the pet are, in order: touch, site marks, grey, dimensional detail, and
    // stars with level. Here only the site marks and the stars with level are on.
    storeview::setPetIcon(model, cell, pet, false, true, false, false, true);
    EXPECT_EQ(frame(cell, "Item/Icon"), "pet_a.png");
    EXPECT_FALSE(cell->getChildByPath("Item/Grade")->isVisible());
    EXPECT_EQ(frame(cell, "Item/Quality"), "quality_3.png");
    // The digits of "0112" read from left to right; the loop checks the first four stars and the
    // line after it the hidden fifth.
    const std::vector<std::string> stars = {"star_0.png", "star_1.png", "star_1.png", "star_2.png"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame(cell, "Panel_Star/Star_" + std::to_string(i + 1)), stars[i]);
    EXPECT_FALSE(cell->getChildByPath("Panel_Star/Star_5")->isVisible());
    EXPECT_EQ(nodes::getText(cell->getChildByPath("Level")), "Lv.1");

    // Quality: an owned card past its level list shows 1; the second level its own.
    struct Quality {
        int level;
        std::string frame;
    };
    // Level 1 gave quality_3 above. Level 2 moves on to quality_4, and level 3 lies past the end
    // of the list and drops to quality_1.
    for (const Quality& q : {Quality{2, "quality_4.png"}, Quality{3, "quality_1.png"}}) {
        storeview::setPetIcon(model, cell, own(info(kPetA, q.level)), false, true, false, false, false);
        EXPECT_EQ(frame(cell, "Item/Quality"), q.frame) << q.level;
    }
    // The same cell showed stars and level after the first call, so with the last flag off the
    // widget has to hide them actively.
    EXPECT_FALSE(cell->getChildByPath("Panel_Star")->isVisible());
    EXPECT_FALSE(cell->getChildByPath("Level")->isVisible());

    // Holy-pet sites: two, one, none.
    struct Sites {
        std::vector<std::pair<int, int>> sites;  // level, attached holy pet (0: none)
        bool slot1, slot2;
        std::string frame1, frame2;
    };
    const std::string empty = "Ver_6/_Ability/pet_slot_0.png", held = "Ver_6/_Ability/pet_slot_1.png";
    // Two sites fill the slots in order, so the empty one lands in Slot_1 and the held one in
    // Slot_2. A single site uses Slot_2 and leaves Slot_1 hidden.
    for (const Sites& s : {Sites{{{2, 0}, {3, enhancetest::kHolyA}}, true, true, empty, held},
                           Sites{{{2, enhancetest::kHolyA}}, false, true, "", held},
                           Sites{{}, false, false, "", ""}}) {
        pto::logic::EnhanceInfo e = info(kPetA, 1);
        for (auto [level, holy] : s.sites) site(e, level, holy);
        // Both textures are blanked before each draw, so a frame left by the case before cannot
        // satisfy the checks.
        for (ImageView* v : {at(cell, "Item/Slot_1"), at(cell, "Item/Slot_2")}) v->loadTexture("", engine::ui::TextureResType::Local);
        storeview::setPetIcon(model, cell, own(e), false, true, false, false, false);
        EXPECT_EQ(cell->getChildByPath("Item/Slot_1")->isVisible(), s.slot1);
        EXPECT_EQ(cell->getChildByPath("Item/Slot_2")->isVisible(), s.slot2);
        // A frame is compared only for a slot that should be seen; the empty strings in the cases
        // are fillers for hidden slots and are not checked.
        if (s.slot1) {
            EXPECT_EQ(frame(cell, "Item/Slot_1"), s.frame1);
        }
        if (s.slot2) {
            EXPECT_EQ(frame(cell, "Item/Slot_2"), s.frame2);
        }
        // Without slot marks both stay hidden.
        storeview::setPetIcon(model, cell, own(e), false, false, false, false, false);
        EXPECT_FALSE(cell->getChildByPath("Item/Slot_1")->isVisible() || cell->getChildByPath("Item/Slot_2")->isVisible());
    }
    // Grey dims icon and frame.
    storeview::setPetIcon(model, cell, pet = own(info(kPetA, 1)), false, true, true, false, false);
    // The cell was bright in the draws before, so this also shows that grey is applied to a cell
    // already in use.
    EXPECT_FALSE(at(cell, "Item/Icon")->isBright());
    EXPECT_FALSE(at(cell, "Item/Quality")->isBright());
    // No node or no record: nothing happens.
    storeview::setPetIcon(model, nullptr, pet, true, true, true, true, true);
    storeview::setPetIcon(model, cell, nullptr, true, true, true, true, true);
}

// The worn skin is only an id on the pet's record. It changes the icon once the player also holds
// the card with that id; until then the pet's own picture stays.
TEST_F(PetFightWidgets, WornSkinShowsOnlyWhileThePlayerHoldsItsCard) {
    pto::logic::EnhanceInfo e = info(kPetA, 1);
    e.set_wearskin(3050170);
    sync({e});
    storeview::setPetIcon(model, cell, store->FindEnhanceInfoByID(kPetA), false, true, false, false, false);
    EXPECT_EQ(frame(cell, "Item/Icon"), "pet_a.png");
    // The second sync adds the skin's card and leaves the pet as it was, so the change from
    // pet_a.png to skin.png can come only from holding that card.
    sync({e, info(3050170, 1)});
    storeview::setPetIcon(model, cell, store->FindEnhanceInfoByID(kPetA), false, true, false, false, false);
    EXPECT_EQ(frame(cell, "Item/Icon"), "skin.png");
}

// The pets the information popup's stand-in was opened on.
std::vector<int>& openedPetInfos() {
    static std::vector<int> ids;
    return ids;
}

// Draws the icon first without and then with a running common scene, and then follows a press to
// each of the two kinds of detail.
TEST_F(PetFightWidgets, TouchableIconsOpenTheirDetailOnlyOnACommonScene) {
    SEnhanceInfoWithConfig* pet = own(info(kPetA, 1));
    storeview::setPetIcon(model, cell, pet, true, true, false, false, false);
    EXPECT_FALSE(at(cell, "Item/Icon")->isTouchEnabled());  // no common scene runs

    auto* scene = uitest::TestCommonScene::create();
    tresk::testsupport::asLaunchOf(scene, [&] { engine::Director::getInstance().runWithScene(scene); });
    engine::Director::getInstance().mainLoop(0.f);
    // The icon is drawn again because the first draw, made without a common scene, left its touch
    // off.
    storeview::setPetIcon(model, cell, pet, true, true, false, false, false);
    ImageView* icon = at(cell, "Item/Icon");
    EXPECT_TRUE(icon->isTouchEnabled());
    // The tag carries the pet id, the same id that the scene records when the detail opens.
    EXPECT_EQ(icon->getTag(), kPetA);
    press(icon, engine::ui::TouchEventType::Began);
    press(icon, engine::ui::TouchEventType::Ended);
    // Began and Ended together leave a single entry, so one full press opens the detail once. The
    // presses further down send Ended alone, and that is enough to open.
    EXPECT_EQ(scene->petDetails, std::vector<int>{kPetA});

    // The dimensional detail: the information popup opened whole on the pet's id.
    openedPetInfos().clear();
    // From here on, opening a window of this name runs the lambda, which notes the id and returns
    // a bare node. It is registered by name, so the end of the test takes it out again.
    tresk::testsupport::installStandInOpening<"CPetFightingPetInfo">([](int petId) -> Node* {
        openedPetInfos().push_back(petId);
        return Node::create();
    });
    storeview::setPetIcon(model, cell, pet, true, true, false, true, false);
    press(icon, engine::ui::TouchEventType::Ended);
    press(icon, engine::ui::TouchEventType::Ended);
    Node* popup = scene->getChildByName("CPetFightingPetInfo");
    // The popup is dereferenced on the next line, so the test has to stop here if none was found.
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getLocalZOrder(), 999);
    int popups = 0;
    // Each comparison adds 0 or 1. The maker has run twice by now, yet a single popup may be left
    // on the scene.
    for (Node* c : scene->getChildren()) popups += c->getName() == "CPetFightingPetInfo";
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(openedPetInfos(), (std::vector<int>{kPetA, kPetA}));
    // An id the player holds no card of opens nothing.
    storeview::openPetDetailForDimensional(12345);
    // The size is still 2 from the two presses, so the call with the unknown id never reached the
    // maker.
    EXPECT_EQ(openedPetInfos().size(), 2u);
    ui::neighbours::WindowMakers::remove("CPetFightingPetInfo");
}

TEST_F(PetFightWidgets, HeroIconAndBuffCards) {
    Node* hero = Node::create();
    Node* item = Node::create();
    hero->addChild(item, 0, "Item");
    for (const char* n : {"Icon", "Quality", "Star"}) image(item, n);
    cards[kHeroCard]->Icon = "pet_a.png";
    storeview::setHeroIcon(hero, own(info(kHeroCard, 1)), true);
    EXPECT_EQ(frame(hero, "Item/Icon"), "pet_a.png");
    EXPECT_FALSE(hero->getChildByPath("Item/Star")->isVisible());  // no stars

    Node* buff = Node::create();
    for (const char* n : {"Back_1", "Back_2", "Back_3", "Icon", "Select"}) image(buff, n);
    buff->addChild(engine::ui::Text::create(), 0, "Num");
    buff->addChild(engine::ui::Button::create(), 0, "Btn");
    // Index 15 gives a card with no picture, and its button gets the tag -1 in place of an index.
    storeview::setCellItem(model, buff, 15, true, true);
    EXPECT_EQ(frame(buff, "Icon"), "");
    EXPECT_EQ(buff->getChildByName("Btn")->getTag(), -1);
    // Puts four of the item behind buff 5 in the bag, which is the "4" expected in Num below.
    setBag(model.buffItemIds[5], 4);
    storeview::setCellItem(model, buff, 5, true, true);
    EXPECT_FALSE(buff->getChildByName("Back_1")->isVisible());
    EXPECT_FALSE(buff->getChildByName("Back_2")->isVisible());
    EXPECT_TRUE(buff->getChildByName("Back_3")->isVisible());
    EXPECT_EQ(frame(buff, "Icon"), "buff_icon_13.png");
    EXPECT_EQ(nodes::getText(buff->getChildByName("Num")), "4");
    EXPECT_TRUE(buff->getChildByName("Select")->isVisible());
    // For a real buff the button's tag is the index that was passed in, so a press can tell which
    // card it belongs to.
    EXPECT_EQ(buff->getChildByName("Btn")->getTag(), 5);
    // Draws over the same node with both flags off: Back_3, the number and the selection mark were
    // all shown by the call before and have to go.
    storeview::setCellItem(model, buff, 3, false, false);
    EXPECT_TRUE(buff->getChildByName("Back_1")->isVisible());
    EXPECT_FALSE(buff->getChildByName("Back_3")->isVisible());
    EXPECT_FALSE(buff->getChildByName("Num")->isVisible());
    EXPECT_FALSE(buff->getChildByName("Select")->isVisible());
}

TEST_F(PetFightWidgets, DimensionalPanelValuesAndStyles) {
    Node* panel = dimensionalPanel();
    // Value 9 is halved and cut to 4 for speed. Dodge is v / (v + 100) in percent, so 100 gives
    // 50. The third value feeds two texts: 300 gives 75 by the same ratio and 150 as its half.
    storeview::setDimensionalInfo(panel, 5, 9, 100, 300, 7);
    EXPECT_EQ(nodes::getText(panel->getChildByPath("Root/Page_1/Tips_2")), "sp 4");
    EXPECT_EQ(nodes::getText(panel->getChildByPath("Root/Page_2/Tips_2")), "dodge 50");
    EXPECT_EQ(nodes::getText(panel->getChildByPath("Root/Page_3/Tips_2")), "def 75");
    EXPECT_EQ(nodes::getText(panel->getChildByPath("Root/Page_3/Tips_3")), "half 150");
    // Style 5 shows all four pages, while style 2 below shows Page_2 alone.
    for (int p = 1; p <= 4; ++p) EXPECT_TRUE(panel->getChildByPath("Root/Page_" + std::to_string(p))->isVisible());
    // With -100 the divisor v + 100 is zero, and the panel then has to write 0.
    storeview::setDimensionalInfo(panel, 2, 0, -100, 0, 0);
    EXPECT_EQ(nodes::getText(panel->getChildByPath("Root/Page_2/Tips_2")), "dodge 0");
    for (int p = 1; p <= 4; ++p) EXPECT_EQ(panel->getChildByPath("Root/Page_" + std::to_string(p))->isVisible(), p == 2);
}

// A team's sums of table values pass the int range: the halves and ratios are held at it.
TEST_F(PetFightWidgets, DimensionalPanelValuesPastTheIntRange) {
    // Each row of the table sends three values through the half and the ratio. 4294967296 is
    // chosen because its half, 2147483648, is just one above the largest int. -101 gives -101 /
    // -1, so 10100 percent, and its half -50.5 is cut towards zero to -50.
    Node* panel = dimensionalPanel();
    const struct {
        float value1, value2, value3;
        const char* speed;
        const char* dodge;
        const char* def;
        const char* half;
    } cases[] = {
        {5e9f, 5e9f, 5e9f, "sp 2147483647", "dodge 100", "def 100", "half 2147483647"},
        {-5e9f, -5e9f, -5e9f, "sp -2147483648", "dodge 100", "def 100", "half -2147483648"},
        {4294967296.f, -100.f, -101.f, "sp 2147483647", "dodge 0", "def 10100", "half -50"},
    };
    for (const auto& c : cases) {
        // The style is 1 throughout, yet texts on Page_2 and Page_3 are read as well: the values
        // are written whichever style is asked for.
        storeview::setDimensionalInfo(panel, 1, c.value1, c.value2, c.value3, 0);
        EXPECT_EQ(nodes::getText(panel->getChildByPath("Root/Page_1/Tips_2")), c.speed) << c.value1;
        EXPECT_EQ(nodes::getText(panel->getChildByPath("Root/Page_2/Tips_2")), c.dodge) << c.value2;
        EXPECT_EQ(nodes::getText(panel->getChildByPath("Root/Page_3/Tips_2")), c.def) << c.value3;
        EXPECT_EQ(nodes::getText(panel->getChildByPath("Root/Page_3/Tips_3")), c.half) << c.value3;
    }
}

// Needs no fixture, as the name is worked out from the path text alone.
TEST(PetArmatureName, FromTheFileNameAndOnlyInsideTheResources) {
    struct Case {
        const char* path;
        const char* name;
    };
    // The name is cut only when the path has a folder and an extension after it: "Pet/x.y.json"
    // gives "x.y", while "pet.v2.json" and "Pet/pet_01" come back whole. An absolute path, a ".."
    // part, a backslash or an empty path gives an empty name.
    for (const Case& c : {Case{"Pet/Ani/pet_01.json", "pet_01"}, Case{"pet_01", "pet_01"}, Case{"Pet/pet_01", "Pet/pet_01"},
                          Case{"pet.v2.json", "pet.v2.json"}, Case{"a.b/pet", "a.b/pet"}, Case{"Pet/x.y.json", "x.y"},
                          Case{"/etc/pet.json", ""}, Case{"../pet.json", ""}, Case{"Pet/../../x.json", ""},
                          Case{"Pet/..", ""}, Case{"..", ""}, Case{"Pet\\x.json", ""}, Case{"", ""}}) {
        EXPECT_EQ(storeview::petArmatureName(c.path), c.name) << c.path;
    }
    // A missing layout or an empty or refused path adds nothing.
    storeview::createPetArmatrueNode("Pet/pet_01.json", nullptr, 1, 0, 0);
    Node* layout = Node::create();
    storeview::createPetArmatrueNode("", layout, 1, 0, 0);
    storeview::createPetArmatrueNode("../pet.json", layout, 1, 0, 0);
    // An armature node would carry the name pkArNode, so its absence shows that both calls stopped
    // before adding a child.
    EXPECT_EQ(layout->getChildByName("pkArNode"), nullptr);
}

}  // namespace
