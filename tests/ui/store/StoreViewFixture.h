/*
 * Sets up what store cells and player heads read and call, so a test can build them under one
 * holder node and check what they drew or asked for. The constructor writes config rows, sprite
 * sheets, a skeleton and a layout to a scratch directory, loads the tables, points the file search
 * at that directory and then loads the frames. It also puts recording fakes into the neighbour
 * slots. Those fakes are members of the fixture, so the destructor takes them out of the slots
 * before they are destroyed.
 */
#pragma once

// The store views' bench: tables and pictures in a scratch root with the sample resource root
// searched for the shipped layouts, a running scene, the store slots and the custom avatars.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/InitConfigData.h"
#include "data/Neighbours.h"
#include "data/StoreSlots.h"
#include "util/Neighbour.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/base/FileUtils.h"
#include "engine/media/SpriteFrame.h"
#include "events/LogicEventSystem.h"
#include "tests/config/ConfigTestUtil.h"
#include "tests/data/StoreTables.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/PlayerHeadCalls.h"
#include "ui/store/StoreNodes.h"

namespace storeviewtest {

using storetest::str;

// An item row: bag and item type, quality, icon, type icon, name and enhance link.
inline std::string itemRow(int id, int bag, int type, int quality, const std::string& icon,
                           const std::string& typeIcon, const std::string& name, int enhance = 0) {
    // Columns are read by position. The fixed 0, - and x tokens fill the columns the tests do not
    // vary, so dropping one would shift everything after it.
    return std::to_string(id) + " " + str(name) + " " + std::to_string(bag) + " " + std::to_string(type) + " 0 " +
           std::to_string(quality) + " 0 " + str(icon) + " " + str(typeIcon) + " - - 0 0 0 0 0 x x x x 0 0 0 0 x 0 0 0 0 " +
           std::to_string(enhance) + " 0 0 0 0 0 0 0 \n";
}

// A head icon or frame row with its picture, layout and skeleton.
inline std::string headRow(int row, const std::string& icon, const std::string& layout = "",
                           const std::string& spine = "") {
    // An empty layout or skeleton still goes through str(), so it keeps its column and the tokens
    // behind it stay in place.
    return std::to_string(row) + " - 6 0 0 0 0 " + str(icon) + " " + str(layout) + " " + str(spine) +
           " - - - - - - 0 o \n";
}

// One owner, "withAvatar", has a local picture, which the fixture writes to the scratch root;
// other owners get an empty path. The owners asked for are kept in order, repeats included.
class Avatars : public data::CustomAvatarNeighbour {
public:
    std::string localCustomHeadIconPath(const std::string& owner) override {
        asked.push_back(owner);
        return owner == "withAvatar" ? "Download/withAvatar.png" : "";
    }
    std::vector<std::string> asked;
};

// The running scene as the touched heads reach it: the player and the kind of touch they carry.
class HeadClicks : public ui::neighbours::PlayerHeadCalls {
public:
    void headTouched(engine::Node* head, bool mushroomGod) override {
        // A click is kept as string tag, colon, tag, so "a" with tag 7 gives "a:7", or "a:7:god"
        // when the flag is set.
        clicks.push_back(head->getStringTag() + ":" + std::to_string(head->getTag()) + (mushroomGod ? ":god" : ""));
    }
    std::vector<std::string> clicks;
};

// The lobby's item details the cells open.
class Details : public ui::neighbours::LobbyJumpCalls {
public:
    void openItemDetail(int itemId) override { opened.push_back(itemId); }
    std::vector<int> opened;
};

// Reports a scene type the test can change through the public field; it starts at 3.
class SceneType : public data::SceneManagerSlot {
public:
    int currentSceneType() override { return type; }
    int type = 3;
};

// Sprite-sheet frames of these names, in a sheet written to the scratch root.
inline void addFrames(configtest::ScratchRoot& root, const std::string& sheet, const std::vector<std::string>& names) {
    // The frames share one 10 x 10 rectangle and the picture file holds plain text, so tests can
    // tell frames apart by name but not by pixels. Both files must exist before the cache is asked
    // to load the sheet.
    std::string frames;
    for (const auto& f : names) frames += "<key>" + f + "</key><dict><key>frame</key><string>{{0,0},{10,10}}</string></dict>";
    root.write(sheet + ".plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
                                     "</dict></dict></plist>");
    root.write(sheet + ".png", "picture");
    EXPECT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet + ".plist"));
}

// The order in the constructor matters: files first, then the tables, then the search paths, and
// the sheet last because its name is relative to them.
class StoreViewTest : public ::testing::Test {
protected:
    StoreViewTest() {
        std::string frames;
        for (const char* f : {"head_3.png", "frame_5.png", "frame_default.png", "sex_0.png", "sex_1.png"})
            frames += std::string("<key>") + f + "</key><dict><key>frame</key><string>{{0,0},{10,10}}</string></dict>";
        root.write("Sheet/heads.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
                                            frames + "</dict></dict></plist>");
        root.write("Sheet/heads.png", "picture");
        root.write("Spine/glow.json", R"({"skeleton":{"width":40,"height":60},"animations":{"animation":{"duration":2}}})");
        root.write("Spine/glow.atlas", "atlas");
        root.write("Gui/FrameFx.csb", R"({"root":{"kind":"Node","name":"FrameFx"}})");
        root.write("Download/withAvatar.png", "picture");
        // Three kinds of head row: a plain icon, a frame with layout and skeleton, and a plain
        // default frame.
        root.table("config.item.HeadIconConfig", headRow(30111, "head_3.png") +
                                                     headRow(50111, "frame_5.png", "Gui/FrameFx.csb", "glow") +
                                                     headRow(100000111, "frame_default.png"));
        root.table("config.common.TipsModule",
                   storetest::textRow(40000, "<font color=\"##FFFFFF\">#1</font><font color=\"##FF8800\">#2</font>"));
        EXPECT_TRUE(InitConfigData::init());
        auto& fu = engine::FileUtils::getInstance();
        // The scratch root comes first in the list and the shipped resources after it.
        fu.setSearchPaths({root.root.string(), std::string(TRESK_SOURCE_DIR) + "/res"});
        EXPECT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("Sheet/heads.plist"));
        data::Neighbour<data::CustomAvatarNeighbour>::swap(&avatars);
        ui::neighbours::Neighbour<ui::neighbours::PlayerHeadCalls>::install(&clicks);
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::install(&details);
        korvo_util::Neighbour<data::SceneManagerSlot>::swap(&scene);
        holder = engine::Node::create();
        // create() leaves the node to the autorelease pool, so the fixture takes its own reference
        // and gives it back in the destructor.
        holder->retain();
    }
    ~StoreViewTest() override {
        // The nodes go first, while the fakes, frames and templates they may use are still there.
        // The pool is cleared last to drop what the steps before released into it.
        holder->release();
        data::Neighbour<data::CustomAvatarNeighbour>::install(nullptr);
        ui::neighbours::Neighbour<ui::neighbours::PlayerHeadCalls>::install(nullptr);
        ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::install(nullptr);
        data::StoreSlots::setSceneManager(nullptr);
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        storeview::clearTemplates();
        engine::AutoreleasePool::getInstance().clear();
    }

    // Members exist before the constructor body runs and outlive the destructor body, so the
    // directory and the event system span both.
    configtest::ScratchRoot root;
    LogicEventSystem events;
    Avatars avatars;
    HeadClicks clicks;
    Details details;
    SceneType scene;
    engine::Node* holder = nullptr;
};

}  // namespace storeviewtest
