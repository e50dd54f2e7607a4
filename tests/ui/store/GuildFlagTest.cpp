// A guild's flag drawn from its five indexes on real nodes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "data/guild/ClanDataManager.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "tests/config/ConfigTestUtil.h"
#include "ui/store/GuildFlag.h"

namespace {

// Checks that setGuildFlag turns five indexes into the pictures and colours of three image nodes,
// and that an unusable index leaves its part as it was. The fixture writes one config row per
// index, loads the tables, registers the frames the rows name and builds a drawing with three
// named children. Tests call draw, then read the nodes back through part. Rows must be in place
// before InitConfigData::init reads them, and a row's count is written apart from its values, so
// the two can differ.
std::string flagRow(int id, int count, const std::vector<std::string>& values) {
    std::string row = std::to_string(id) + " - " + std::to_string(count) + " " + std::to_string(values.size());
    for (const auto& v : values) row += " @ 0 " + (v.empty() ? std::string("-") : std::to_string(v.size()) + " " + v);
    return row + " \n";
}

class GuildFlagTest : public ::testing::Test {
protected:
    GuildFlagTest() {
        // The flag row declares a count of 2 but holds three pictures, so index 2 has a value
        // behind it yet is out of range. A colour is a decimal number with three digits per
        // channel: 1002003 splits into 001, 002, 003 and gives (1, 2, 3), while 1000 gives (0, 1,
        // 0).
        root.table("config.guild.GuildFlagConfig",
                   flagRow(10303, 2, {"flag0.png", "flag1.png", "flag2.png"}) + flagRow(20303, 2, {"totem0.png", ""}) +
                       flagRow(30303, 1, {"decor0.png"}) + flagRow(40303, 3, {"1002003", "1000", ""}) +
                       flagRow(50303, 1, {"255000128"}));
        EXPECT_TRUE(InitConfigData::init());
        // The images are frames of a loaded sheet.
        const std::string sheet = (root.root / "guild.png").string();
        std::ofstream(sheet) << "picture";
        for (const char* name : {"flag0.png", "flag1.png", "flag2.png", "totem0.png", "decor0.png"})
            if (auto* frame = engine::SpriteFrame::create(sheet, engine::Rect(0, 0, 40, 40)))
                engine::SpriteFrameCache::getInstance().addSpriteFrame(frame, name);
        drawing = engine::Node::create();
        // No parent node holds the drawing, so the fixture keeps its own reference until the
        // destructor releases it.
        drawing->retain();
        for (const char* name : {"Flag", "Icon", "Decor"}) {
            auto* image = engine::ui::ImageView::create();
            image->setName(name);
            drawing->addChild(image);
        }
    }
    ~GuildFlagTest() override {
        drawing->release();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    }
    engine::ui::ImageView* part(const char* name) {
        return drawing->getChildByPathAs<engine::ui::ImageView>(name);
    }
    void draw(int flag, int totem, int ground, int flagColor, int totemColor) {
        storeview::setGuildFlag(ClanDataManager::s_Instance, drawing, flag, totem, ground, flagColor, totemColor);
    }
    configtest::ScratchRoot root;
    engine::Node* drawing = nullptr;
};

TEST_F(GuildFlagTest, EachPartFromItsRow) {
    draw(1, 0, 0, 0, 0);
    EXPECT_EQ(part("Flag")->getTextureFile(), "flag1.png");
    EXPECT_EQ(part("Flag")->getTextureResType(), engine::ui::TextureResType::Plist);
    EXPECT_EQ(part("Icon")->getTextureFile(), "totem0.png");
    EXPECT_EQ(part("Decor")->getTextureFile(), "decor0.png");
    EXPECT_EQ(part("Flag")->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(part("Icon")->getColor(), engine::Color3B(255, 0, 128));

    draw(1, 0, 0, 1, 0);
    EXPECT_EQ(part("Flag")->getColor(), engine::Color3B(0, 1, 0));
}

TEST_F(GuildFlagTest, UnusableIndexesLeaveTheirPartAlone) {
    draw(0, 0, 0, 0, 0);
    // -1, an index equal to the count (though the row has a choice there), an empty choice and
    // a missing row's index each skip only their own step.
    draw(2, -1, 1, 2, 0);
    // Flag index 2 and ground index 1 each equal their row's count; flag colour index 2 is below
    // its count of 3, but that value is empty. The first draw's results therefore remain.
    EXPECT_EQ(part("Flag")->getTextureFile(), "flag0.png");
    EXPECT_EQ(part("Icon")->getTextureFile(), "totem0.png");
    EXPECT_EQ(part("Decor")->getTextureFile(), "decor0.png");
    EXPECT_EQ(part("Flag")->getColor(), engine::Color3B(1, 2, 3));
    EXPECT_EQ(part("Icon")->getColor(), engine::Color3B(255, 0, 128));
    draw(0, 1, 0, 0, 0);  // an empty choice
    EXPECT_EQ(part("Icon")->getTextureFile(), "totem0.png");

    drawing->removeChildByName("Icon", true);
    draw(1, 0, 0, 1, 0);  // no "Icon": the rest still drawn
    EXPECT_EQ(part("Flag")->getTextureFile(), "flag1.png");
    // With a null drawing there is nothing to read back; the call passes by returning.
    storeview::setGuildFlag(ClanDataManager::s_Instance, nullptr, 0, 0, 0, 0, 0);
}

}  // namespace
