// The card fillers on the shipped card layout: level texts, piece bars, the full-site shine, the
// new tag, the carried-pet slot marks and the site pictures.
#include <gtest/gtest.h>

#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/media/Particles.h"
#include "engine/ui/Controls.h"
#include "testkit/AppWays.h"
#include "tests/data/EnhanceFixture.h"
#include "tests/ui/store/StoreViewFixture.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/EnhanceCards.h"

namespace {

using namespace enhancetest;
using engine::Node;

// Fixture that fills one card cell of the shipped layout and reads the result back from its nodes.
// The constructor loads the layout and picks the first cell, record() builds a card with its
// config and player info, and the tests pass both to the fillers in storeview. A test often fills
// the same cell several times, so what one fill leaves behind is part of what is checked.
class EnhanceCards : public EnhanceTest {
protected:
    EnhanceCards() {
        // Both search paths must be set before the layout loads. The fixture's own root comes
        // first and the source tree's res folder, with the shipped files, second.
        engine::FileUtils::getInstance().setSearchPaths({root.root.string(), std::string(TRESK_SOURCE_DIR) + "/res"});
        storeviewtest::addFrames(root, "Sheet/ability",
                                 {"Ver_6/_Ability/pet_slot_0.png", "Ver_6/_Ability/pet_slot_1.png", "icon_a.png"});
        // The enhance window's layout, loaded in its opening as the window loads it.
        layout = tresk::testsupport::asOpeningOf("EnhancePanel", [] { return engine::LayoutLoader::createNode("Gui/02_Ability.csb"); });
        // The retain is paired with the release in the destructor and keeps the layout alive for
        // the whole test. cardNode is only a borrowed pointer into that tree and must not be used
        // after the release.
        layout->retain();
        cardNode = layout->getChildByPath("Root/Pack/Cell/Cell_1");
    }
    ~EnhanceCards() override {
        layout->release();
        // The frame cache is a singleton, so the frames added for this test would otherwise still
        // be there for the next one.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    }
    // A record of a card of that type with `levels` level entries.
    SEnhanceInfoWithConfig record(int id, int type, int levels, int lv) {
        // The loop only adds entries and never removes any, so a count of zero needs the explicit
        // clear below. That is how the case without level entries is built.
        EnhanceConfig* c = card(id, type, 1);
        while (static_cast<int>(c->Levels.size()) < levels) level(c, {2, 4, 0, 0, 0}, 1, 1, 0);
        if (levels == 0) c->Levels.clear();
        c->Icon = "icon_a.png";
        SEnhanceInfoWithConfig r;
        r.config = c;
        r.setInfo(info(id, lv));
        r.hasCard = true;
        return r;
    }
    // The enhance window's layout as its opening loads it.
    static Node* freshLayout() {
        return tresk::testsupport::asOpeningOf("EnhancePanel", [] { return engine::LayoutLoader::createNode("Gui/02_Ability.csb"); });
    }
    // What the layout itself runs on a card cell's item, before any fill.
    static size_t freshItemActions() {
        // The RefPtr frees this second copy of the layout on return. Tests add to this count
        // instead of expecting a fixed number, so an animation that the layout itself starts on
        // the item does not upset them.
        engine::RefPtr<Node> fresh(freshLayout());
        return fresh->getChildByPath("Root/Pack/Cell/Cell_1/Item")->getNumberOfRunningActions();
    }
    std::string text(const char* path) const { return nodes::getText(cardNode->getChildByPath(path)); }
    bool shown(const char* path) const { return nodes::shown(cardNode->getChildByPath(path)); }

    Node* layout = nullptr;
    Node* cardNode = nullptr;
};

TEST_F(EnhanceCards, TheLevelTextByLevelAndEntries) {
    // Level 5 of 5 entries reads "MAX" and 4 of 5 reads "Lv.4/5", while level 0 or an empty list
    // gives a blank text.
    struct Case {
        int type, levels, lv;
        const char* expected;
    } cases[] = {
        {50, 5, 5, "MAX"}, {50, 5, 4, "Lv.4/5"}, {50, 5, 0, ""}, {50, 0, 3, ""},  // no entries: no division
        {100, 5, 4, "kept"},                                                        // types of 100 and above
    };
    int id = 6000170;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Writing a marker before each fill tells two outcomes apart: a blank text means the
        // filler cleared it, and "kept" means it never touched the node.
        nodes::setText(cardNode->getChildByName("Level"), "kept");
        // Every case gets its own card id, from 6010170 up to 6050170, so the level entries of one
        // case stay out of the next.
        SEnhanceInfoWithConfig r = record(id += 10000, c.type, c.levels, c.lv);
        tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, cardNode, &r, true, false, true, true); });
        EXPECT_EQ(text("Level"), c.expected);
    }
}

TEST_F(EnhanceCards, ThePieceBarAndTheUnlockText) {
    // With 3 of 10 pieces the bar stands at 30 percent. With 10 of 10 the bar gives way to the
    // unlock text, and its percent and number stay as the test reset them.
    struct Case {
        int own, need;
        bool bar;
        int percent;
        const char* num;
        bool unlock;
    } cases[] = {
        {3, 10, true, 30, "3/10", false},
        {10, 10, false, 0, "", true},
        {0, 0, true, 0, "0/0", false},  // nothing needed reads as no progress, as the store has it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.own) + "/" + std::to_string(c.need));
        SEnhanceInfoWithConfig r = record(6100170, 50, 1, 0);
        // The piece progress belongs to a card the player does not have yet, so the flag that
        // record() sets is turned off.
        r.hasCard = false;
        r.ownPieces = c.own;
        r.needPieces = c.need;
        auto* bar = dynamic_cast<engine::ui::Slider*>(cardNode->getChildByName("Bar"));
        ASSERT_NE(bar, nullptr);
        // The cell is shared by all the cases. Without this reset, the 10 of 10 case would still
        // read 30 and "3/10" from the case before it.
        bar->setPercent(0);
        nodes::setText(bar->getChildByName("Num"), "");
        tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, cardNode, &r, true, false, true, true); });
        EXPECT_EQ(bar->isVisible(), c.bar);
        EXPECT_EQ(bar->getPercent(), c.percent);
        EXPECT_EQ(nodes::getText(bar->getChildByName("Num")), c.num);
        EXPECT_EQ(shown("Unlock"), c.unlock);
        if (c.unlock) {
            EXPECT_EQ(text("Unlock"), nodes::text(storeview::kTextEnhanceUnlock));
        }
        // Without the progress flag neither shows.
        tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, cardNode, &r, true, false, true, false); });
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FALSE(shown("Unlock"));
    }
}

TEST_F(EnhanceCards, TwoFullSitesShineWithOneParticleHoweverOftenFilled) {
    SEnhanceInfoWithConfig r = record(kPetS, 105, 1, 1);
    auto e = info(kPetS, 1);
    // One site at 10 and one at 9 must not shine yet, which shows that both sites have to reach
    // 10.
    site(e, 10);
    site(e, 9);
    r.setInfo(e);
    Node* super = cardNode->getChildByPath("Item/Super");
    tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, cardNode, &r, true, false, true, true); });
    EXPECT_FALSE(super->isVisible());

    // Index 1 is the second site added above, so this lifts the 9 to 10. The changed info then
    // goes back into the record through setInfo before the next fill.
    e.mutable_attacheffect(1)->set_sitelevel(10);
    r.setInfo(e);
    // Three fills in a row would pile up three particles and three looping actions if the filler
    // did not reuse or replace its earlier ones.
    for (int fill = 0; fill < 3; ++fill) tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, cardNode, &r, true, false, true, true); });
    EXPECT_TRUE(super->isVisible());
    EXPECT_EQ(super->getChildByName("Particle"), nullptr);
    int particles = 0;
    // Counts direct children by type and not by name, so a second particle is found whatever it is
    // called.
    for (Node* c : super->getChildren()) particles += dynamic_cast<engine::ParticleSystem*>(c) != nullptr;
    EXPECT_EQ(particles, 1);
    // One looping shine on the cell, the last one run, beside what its layout runs on it.
    Node* item = cardNode->getChildByName("Item");
    EXPECT_EQ(item->getNumberOfRunningActions(), freshItemActions() + 1);
    // The children of "Super" are named after quality numbers, so the one to show is looked up by
    // the number as text.
    int quality = CEnhanceMgr::cardQuality(&r);
    EXPECT_TRUE(nodes::shown(super->getChildByName(std::to_string(quality))));
}

// A cell filled again draws as a cell filled first with what it shows now: a card no longer
// full, or another card in its place, leaves no shine running on it.
TEST_F(EnhanceCards, ARefilledCellRunsTheShineOnlyWhileItsCardIsFull) {
    auto full = info(kPetS, 1);
    site(full, 10);
    site(full, 10);
    // A copy of the full info with only its second site moved from 10 to 9, the smallest change
    // that ends the shine.
    auto lowered = full;
    lowered.mutable_attacheffect(1)->set_sitelevel(9);
    SEnhanceInfoWithConfig shining = record(kPetS, 105, 1, 1);
    shining.setInfo(full);
    struct Case {
        const char* name;
        pto::logic::EnhanceInfo then;
        bool shines;
    };
    // The third case uses an info with no sites at all, so the filler also has to stop the shine
    // when there is no site to look at.
    const Case cases[] = {{"still full", full, true}, {"a site lowered", lowered, false}, {"another card", info(kPetS, 1), false}};
    Node* item = cardNode->getChildByName("Item");
    ASSERT_NE(item, nullptr);
    const auto fill = [&](Node* cell, SEnhanceInfoWithConfig& r) {
        tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, cell, &r, true, false, true, true); });
    };
    const size_t own = freshItemActions();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a shining cell, and the assertion below makes sure of it.
        // Otherwise "no shine" could pass simply because none had ever run.
        fill(cardNode, shining);
        ASSERT_EQ(item->getNumberOfRunningActions(), own + 1);
        SEnhanceInfoWithConfig now = record(kPetS, 105, 1, 1);
        now.setInfo(c.then);
        fill(cardNode, now);
        // As a cell of a layout loaded now, filled first with it.
        engine::RefPtr<Node> fresh(freshLayout());
        Node* freshCell = fresh->getChildByPath("Root/Pack/Cell/Cell_1");
        fill(freshCell, now);
        EXPECT_EQ(item->getNumberOfRunningActions(), freshCell->getChildByName("Item")->getNumberOfRunningActions());
        // The comparison with a fresh cell would also pass if both cells were wrong in the same
        // way, so the absolute count is checked too.
        EXPECT_EQ(item->getNumberOfRunningActions(), own + (c.shines ? 1 : 0));
        EXPECT_EQ(cardNode->getChildByPath("Item/Super")->isVisible(), c.shines);
    }
}

TEST_F(EnhanceCards, SlotMarksFollowTheSitesAndTheirPets) {
    // A site at level 0 gets no mark. A single open site is drawn in "Slot_2", whichever of the
    // two it is, and "Slot_1" joins in only when both are open. Picture 1 stands for a site with a
    // pet and picture 0 for one without.
    struct Case {
        int site1, site2;
        int pet1;
        bool slot1, slot2;
        const char* picture2;
    } cases[] = {
        {0, 0, 0, false, false, ""},
        {3, 0, kHolyA, false, true, "Ver_6/_Ability/pet_slot_1.png"},
        {0, 4, 0, false, true, "Ver_6/_Ability/pet_slot_0.png"},
        {3, 4, kHolyA, true, true, "Ver_6/_Ability/pet_slot_0.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.site1) + "," + std::to_string(c.site2));
        SEnhanceInfoWithConfig r = record(kPetS, 105, 1, 1);
        auto e = info(kPetS, 1);
        site(e, c.site1, c.pet1);
        // The second site never carries a pet. In the last case picture 0 therefore proves that
        // "Slot_2" shows the second site and not the pet of the first.
        site(e, c.site2);
        r.setInfo(e);
        tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, cardNode, &r, true, false, true, true); });
        EXPECT_EQ(shown("Slot_1"), c.slot1);
        EXPECT_EQ(shown("Slot_2"), c.slot2);
        if (c.slot2) {
            auto* slot2 = dynamic_cast<engine::ui::ImageView*>(cardNode->getChildByName("Slot_2"));
            EXPECT_EQ(slot2->getTextureFile(), c.picture2);
        }
    }
}

TEST_F(EnhanceCards, TheNewTagWhileTheOpeningPeriodRuns) {
    SEnhanceInfoWithConfig r = record(6200170, 50, 1, 1);
    // The first fill runs with no offer period set on the config, and that must not show the tag.
    tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, cardNode, &r, true, false, true, true); });
    EXPECT_FALSE(shown("Tag/New"));
    auto* c = edit(r.config);
    c->OfferTime = std::make_unique<config::common::OpenTime>();
    c->OfferTime->StartTime = "2023-11-01 00:00:00";
    c->OfferTime->EndTime = "2023-12-01 00:00:00";  // the clock stands at 2023-11-15
    tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, cardNode, &r, true, false, true, true); });
    EXPECT_TRUE(shown("Tag/New"));
    // The end now lies five days before the clock. The tag is still visible from the fill above,
    // so the filler has to hide it actively.
    c->OfferTime->EndTime = "2023-11-10 00:00:00";
    tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, cardNode, &r, true, false, true, true); });
    EXPECT_FALSE(shown("Tag/New"));
}

TEST_F(EnhanceCards, SitePicturesByLevel) {
    // Level 11 lies past the last badge and gets an empty path, while its frame stays at the top
    // picture, the same as for level 10.
    struct Case {
        int level;
        const char* badge;
        const char* frame;
    } cases[] = {
        {0, "", "Ver_6/_Ability/card_1.png"},
        {7, "Ver_6/_Ability/pet_lv_7.png", "Ver_6/_Ability/card_3.png"},
        {10, "Ver_6/_Ability/pet_lv_10.png", "Ver_6/_Ability/card_4.png"},
        {11, "", "Ver_6/_Ability/card_4.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storeview::getSiteLvIconPath(c.level), c.badge) << c.level;
        EXPECT_EQ(storeview::getSiteFrameIconPath(c.level), c.frame) << c.level;
    }
}

TEST_F(EnhanceCards, NullNodesAndRecordsAndMissingChildrenAreSkipped) {
    SEnhanceInfoWithConfig r = record(6300170, 50, 2, 1);
    // These calls have no assertions of their own: coming through them without a crash is the
    // check. They cover a null cell, a null record, a null item and a null pet item.
    tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, nullptr, &r, true, true, true, true); });
    tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, cardNode, nullptr, true, true, true, true); });
    tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceItemView(*store, nullptr, &r, true, false, false); });
    storeview::SetSitePetItemView(*store, nullptr, r.config, 3);
    // A node without children makes every child lookup of the filler fail. Its tag still reads -1
    // afterwards, so the fill has not tagged it either.
    Node* bare = Node::create();
    tresk::testsupport::asOpeningOf("EnhancePanel", [&] { storeview::SetEnhanceCardView(*store, bare, &r, true, true, true, true); });
    EXPECT_EQ(bare->getTag(), -1);
}

}  // namespace
