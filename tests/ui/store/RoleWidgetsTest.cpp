// The role store's head cells, frames, online marks, player rows and whole names on real nodes.
#include <gtest/gtest.h>

#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "engine/Event.h"
#include "engine/media/Skeleton.h"
#include "engine/ui/Controls.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "room/room.pb.h"
#include "testkit/AppWays.h"
#include "tests/ui/store/StoreViewFixture.h"
#include "ui/store/CountryFlags.h"
#include "ui/store/RoleWidgets.h"

namespace {

using engine::Node;
using engine::ui::ImageView;
using engine::ui::TextureResType;

// Shared bench for the storeview setters. Each test builds bare nodes under holder, calls a setter
// and reads the result back from the node tree by child name, so the names used here ("Cell",
// "Icon", "Btn_Hot" and so on) are part of what the tests pin down.
class RoleWidgets : public storeviewtest::StoreViewTest {
protected:
    RoleInfoManager& role = RoleInfoManager::s_Instance;

    // The size is deliberately not square: 50 by 200 makes the cell's x and y scale differ, so a
    // setter that swapped the axes or scaled evenly would be caught.
    Node* headNode() {
        Node* n = Node::create();
        n->setContentSize(engine::Size(50, 200));
        holder->addChild(n);
        return n;
    }
    // Null until setHeadIcon has run on the node, since that call is what adds the "Cell" child.
    static Node* cell(Node* n) { return n->getChildByName("Cell"); }
    // Gives null both when the child is missing and when it is no ImageView; callers here
    // dereference the result directly.
    static ImageView* image(Node* parent, const char* path) {
        return dynamic_cast<ImageView*>(parent->getChildByName(path));
    }
    // getChildByName hands back a single node and so can't reveal a duplicate. This counts the
    // direct children of that name, each match adding 1 through the bool.
    static int count(Node* parent, const std::string& name) {
        int n = 0;
        for (Node* c : parent->getChildren()) n += c->getName() == name;
        return n;
    }
};

TEST_F(RoleWidgets, HeadValuesPickPictureAndFrameRows) {
    // The head value packs two ids: the upper 16 bits pick the frame, the lower 16 the head
    // picture. (5 << 16) | 3 gives frame 5 and head 3, while a plain 3 leaves frame id 0, which
    // shows the default frame. Head id 0 hides the icon, but an id without a row hides its image,
    // be it icon or frame.
    struct Case {
        unsigned head;
        const char* icon;  // null: hidden
        const char* frame;
    } cases[] = {
        {(5u << 16) | 3u, "head_3.png", "frame_5.png"},
        {3u, "head_3.png", "frame_default.png"},
        {0u, nullptr, "frame_default.png"},
        {(9u << 16) | 8u, nullptr, nullptr},  // neither row exists
    };
    for (const Case& c : cases) {
        // Prints the packed value with a failure, as the checks in the loop don't name their case.
        SCOPED_TRACE(c.head);
        Node* n = headNode();
        storeview::setHeadIcon(role, n, c.head, "u1", "owner", 1, false, 0, false);
        ASSERT_NE(cell(n), nullptr);
        ImageView* icon = image(cell(n), "Icon");
        EXPECT_EQ(icon->isVisible(), c.icon != nullptr);
        if (c.icon) {
            EXPECT_EQ(icon->getTextureFile(), c.icon);
            // The file name alone isn't enough: the same string can be loaded from a sprite sheet
            // or from disk, and the built-in heads must come from the sheet.
            EXPECT_EQ(icon->getTextureResType(), TextureResType::Plist);
        }
        ImageView* frame = image(cell(n), "Frame");
        EXPECT_EQ(frame->isVisible(), c.frame != nullptr);
        if (c.frame) {
            EXPECT_EQ(frame->getTextureFile(), c.frame);
        }
        // The cell fills the node.
        EXPECT_FLOAT_EQ(cell(n)->getScaleX(), 0.5f);
        // The node is 50 by 200, so scales of 0.5 and 2 mean the cell's own size is 100 by 100,
        // stretched separately on each axis.
        EXPECT_FLOAT_EQ(cell(n)->getScaleY(), 2.f);
    }
    // One avatar request per call, four in all, even for the cases whose head id is 0 or has no
    // row.
    EXPECT_EQ(avatars.asked, std::vector<std::string>(4, "owner"));
}

TEST_F(RoleWidgets, ADownloadedCustomAvatarWins) {
    Node* n = headNode();
    // Head 3 has a picture of its own, as the cases above show, so the custom file can only appear
    // by taking precedence over it. It is a loose file, hence the Local type checked below.
    storeview::setHeadIcon(role, n, 3u, "u1", "withAvatar", 1, false, 0, false);
    ImageView* icon = image(cell(n), "Icon");
    EXPECT_EQ(icon->getTextureFile(), "Download/withAvatar.png");
    EXPECT_EQ(icon->getTextureResType(), TextureResType::Local);
}

TEST_F(RoleWidgets, ASecondCallReusesTheCellAndReplacesTheOverlays) {
    Node* n = headNode();
    // Frame 5 with head id 0: only the frame and its overlays matter here. The identical second
    // call would leave two cells or two overlays if the setter merely added nodes.
    storeview::setHeadIcon(role, n, 5u << 16, "u1", "", 1, false, 0, false);
    storeview::setHeadIcon(role, n, 5u << 16, "u1", "", 1, false, 0, false);
    EXPECT_EQ(count(n, "Cell"), 1);
    Node* frame = cell(n)->getChildByName("Frame");
    EXPECT_EQ(count(frame, "csdNode"), 1);
    EXPECT_EQ(count(frame, "spineNode"), 1);
    // The two overlays stack in a fixed order, the spine node at 2 above the csd node at 1.
    EXPECT_EQ(frame->getChildByName("csdNode")->getLocalZOrder(), 1);
    auto* spine = dynamic_cast<engine::SkeletonAnimation*>(frame->getChildByName("spineNode"));
    ASSERT_NE(spine, nullptr);
    EXPECT_EQ(spine->getLocalZOrder(), 2);
    // A current entry on track 0 shows that the skeleton has an animation set, not merely that the
    // node exists.
    ASSERT_NE(spine->getCurrent(0), nullptr);
    // A frame without overlays hides the old ones.
    storeview::setHeadIcon(role, n, 0u, "u1", "", 1, false, 0, false);
    // The frame pointer from before is still used, which relies on the cell being reused by the
    // third call too. The overlays stay in the tree and only turn invisible, so the lookups must
    // still find them.
    EXPECT_FALSE(frame->getChildByName("csdNode")->isVisible());
    EXPECT_FALSE(frame->getChildByName("spineNode")->isVisible());
}

TEST_F(RoleWidgets, ButtonAndVipBadge) {
    // The button needs a user id, the badge needs a vip level above 0 and hideVip off, and neither
    // depends on the other: an empty id with level 3 still shows the badge, and "u7" with level 3
    // and hideVip shows only the button.
    struct Case {
        std::string userId;
        int vip;
        bool hideVip;
        bool button, badge;
    } cases[] = {
        {"", 3, false, false, true},
        {"u7", 0, false, true, false},
        {"u7", 3, true, true, false},
        {"u7", 12, false, true, true},
    };
    for (const Case& c : cases) {
        Node* n = headNode();
        storeview::setHeadIcon(role, n, 3u, c.userId, "", 2, false, c.vip, c.hideVip);
        Node* hot = cell(n)->getChildByName("Btn_Hot");
        EXPECT_EQ(hot->isVisible(), c.button) << c.userId << c.vip;
        if (c.button) {
            // The user id travels as the button's string tag and the number passed after the owner
            // as its integer tag, which is where a touch handler can find them.
            EXPECT_EQ(hot->getStringTag(), c.userId);
            EXPECT_EQ(hot->getTag(), 2);
        }
        Node* vip = cell(n)->getChildByName("Vip");
        EXPECT_EQ(vip->isVisible(), c.badge);
        // The level is written even while the badge is hidden, so level 0 reads "0".
        EXPECT_EQ(static_cast<engine::ui::Text*>(vip->getChildByName("Level"))->getString(), std::to_string(c.vip));
    }
}

TEST_F(RoleWidgets, OnlineMarks) {
    Node* marks = Node::create();
    holder->addChild(marks);
    const char* names[] = {"InGame", "InTeam", "Online", "Offline", "InLive", "InPve", "InGenerate", "InYourTeam"};
    for (const char* name : names) marks->addChild(Node::create(), 0, name);
    // Lists each visible mark in the order of names, joined by commas. Two marks left on at once
    // would read "Online,InYourTeam", so comparing with one name also proves that the other seven
    // are hidden.
    auto shown = [&] {
        std::string out;
        for (const char* name : names)
            if (marks->getChildByName(name)->isVisible()) out += std::string(out.empty() ? "" : ",") + name;
        return out;
    };
    storeview::setOnlineState(role, marks, 3, false);
    EXPECT_EQ(shown(), "Online");
    // The last argument says the player is in your team and overrides the state: 3 and 2 both end
    // as "InYourTeam".
    storeview::setOnlineState(role, marks, 3, true);
    EXPECT_EQ(shown(), "InYourTeam");
    storeview::setOnlineState(role, marks, 2, true);
    EXPECT_EQ(shown(), "InYourTeam");
    storeview::setOnlineState(role, marks, 7, false);
    EXPECT_EQ(shown(), "InGenerate");
    // State 0 shows no mark at all, not even "Offline".
    storeview::setOnlineState(role, marks, 0, false);
    EXPECT_EQ(shown(), "");
    // A null marks node must be tolerated; reaching the end of the test is the check.
    storeview::setOnlineState(role, nullptr, 3, false);
}

TEST_F(RoleWidgets, PlayerRowMatchesTeamMembersByStringTag) {
    auto* row = engine::ui::Widget::create();
    holder->addChild(row);
    // The team lookup goes by the row's string tag, so it is set before the view is filled and
    // changed again for the second player.
    row->setStringTag("mate");
    Node* head = Node::create();
    head->setContentSize(engine::Size(100, 100));
    row->addChild(head, 0, "Head");
    row->addChild(engine::ui::Text::create(), 0, "Name");
    row->addChild(engine::ui::Text::create(), 0, "Name_VIP");
    row->addChild(Node::create(), 0, "Certify");
    row->addChild(ImageView::create(), 0, "Sex");
    row->addChild(ImageView::create(), 0, "Flag");
    // The view side's flag loader, as the scene manager installs it: the picture and the switch.
    std::vector<std::string> flags;
    bool showFlags = true;
    storeview::setFlagIconSetter([&](Node* image, const std::string& picture) {
        flags.push_back(image->getName() + " " + picture);
        image->setVisible(showFlags);
    });
    // The row gives country 3 the picture flag_03.png. The table text has to be in place before
    // init reads it.
    root.table("config.Role.CountryConfig", "40103 3 2 jp - 11 flag_03.png - \n");
    ASSERT_TRUE(InitConfigData::init());
    Node* marks = Node::create();
    row->addChild(marks, 0, "Online");
    marks->addChild(Node::create(), 0, "Online");
    marks->addChild(Node::create(), 0, "InYourTeam");

    pto::room::SGroupMemberInfo members;
    members.set_groupid(1);
    members.add_members()->set_userid("other");
    members.add_members()->set_userid("mate");
    // The team must be known before the row is filled, because the mark is chosen during that
    // call.
    CTeamMgr::Instance()->processSGroupMemberInfo(members);

    // The name "Ann#77" is cut at the '#' to "Ann". Country 3 yields flag_03.png, and "mate" is in
    // the team fed above, so the team mark replaces the online one.
    storeview::setRoleInfoView(role, row, "mate", "Ann#77", 3u, "", true, 1, 3, 1, 0, 0, 3, true, true, 2,
                               false);
    EXPECT_EQ(flags, std::vector<std::string>{"Flag flag_03.png"});
    EXPECT_TRUE(row->getChildByName("Flag")->isVisible());
    EXPECT_EQ(static_cast<engine::ui::Text*>(row->getChildByName("Name"))->getString(), "Ann");
    // Both name labels receive the text and only one is shown, so a switch between them never
    // reveals an old name.
    EXPECT_FALSE(row->getChildByName("Name")->isVisible());
    EXPECT_TRUE(row->getChildByName("Name_VIP")->isVisible());
    EXPECT_EQ(static_cast<engine::ui::Text*>(row->getChildByName("Name_VIP"))->getString(), "Ann");
    EXPECT_TRUE(row->getChildByName("Certify")->isVisible());
    EXPECT_EQ(image(row, "Sex")->getTextureFile(), "sex_1.png");
    EXPECT_TRUE(marks->getChildByName("InYourTeam")->isVisible());
    EXPECT_FALSE(marks->getChildByName("Online")->isVisible());
    EXPECT_EQ(head->getChildByName("Cell")->getChildByName("Btn_Hot")->getTag(), 1);

    row->setStringTag("stranger");
    // From here the setter hides the picture. The view must leave that decision alone and not turn
    // the flag visible again afterwards.
    showFlags = false;
    storeview::setRoleInfoView(role, row, "stranger", "Bo", 3u, "", false, 0, 9, 1, 0, 0, 3, false, true, 0,
                               false);
    EXPECT_EQ(flags.back(), "Flag flag_01.png");  // an unknown country falls back to the default flag
    EXPECT_FALSE(row->getChildByName("Flag")->isVisible());
    EXPECT_TRUE(row->getChildByName("Name")->isVisible());
    EXPECT_FALSE(row->getChildByName("Name_VIP")->isVisible());
    EXPECT_FALSE(row->getChildByName("Certify")->isVisible());
    EXPECT_EQ(image(row, "Sex")->getTextureFile(), "sex_0.png");
    EXPECT_FALSE(marks->getChildByName("InYourTeam")->isVisible());
    EXPECT_TRUE(marks->getChildByName("Online")->isVisible());
    // The team manager is a shared instance, so its members are dropped before they can reach
    // another test.
    CTeamMgr::Instance()->Clear();

    // A plain node as row, or a row without its children, is skipped piece by piece.
    Node* bare = Node::create();
    holder->addChild(bare);
    storeview::setRoleInfoView(role, bare, "x", "Cy", 3u, "", false, 0, 0, 1, 0, 0, 3, false, true, 0, false);
    storeview::setRoleInfoView(role, nullptr, "x", "Cy", 3u, "", false, 0, 0, 1, 0, 0, 3, false, true, 0,
                               false);
    // Still the two entries of the real row: neither the bare node nor the null row got as far as
    // the flag setter.
    EXPECT_EQ(flags.size(), 2u);
    // The setter holds references to the locals flags and showFlags, so it is removed before they
    // go out of scope.
    storeview::setFlagIconSetter(nullptr);
}

TEST_F(RoleWidgets, WholeNamesAreEscapedRichTextReplacedOnEachCall) {
    auto* label = engine::ui::Text::create();
    label->setContentSize(engine::Size(120, 30));
    label->setAnchorPoint(engine::Vec2(0.f, 0.5f));
    label->setPosition(engine::Vec2(7, 9));
    holder->addChild(label, 0, "Label");
    struct Case {
        const char* name;
        std::vector<std::string> lines;
    } cases[] = {
        {"Ann#1234", {"Ann#1234"}},
        {"Ann", {"Ann"}},
        {"A<b>&\"q'#<i>x</i>", {"A<b>&\"q'#<i>x</i>"}},
    };
    for (const Case& c : cases) {
        // The same label serves all cases, so from the second one on an earlier rich text is
        // already there and has to be replaced.
        storeview::setWholeName(role, label, c.name);
        int rich = 0;
        for (Node* n : holder->getChildren()) rich += n->getName() == "RichTextName";
        EXPECT_EQ(rich, 1) << c.name;
        auto* text = dynamic_cast<engine::ui::RichText*>(holder->getChildByName("RichTextName"));
        ASSERT_NE(text, nullptr) << c.name;
        text->formatText();
        std::string joined;
        // Joining the lines keeps the check independent of where the text wraps.
        for (const auto& l : text->getFormattedLines()) joined += l;
        EXPECT_EQ(joined, c.lines[0]) << c.name;
        // A name with a '#' becomes two elements, one without stays a single one. The third name
        // still gives two, so its tags and quotes are plain characters and add no elements.
        EXPECT_EQ(text->getElements().size(), std::string(c.name).find('#') == std::string::npos ? 1u : 2u) << c.name;
        EXPECT_FALSE(label->isVisible());
        // The rich text stands in for the hidden label, as its sibling, and takes over position,
        // anchor and z order.
        EXPECT_EQ(text->getPosition().x, 7.f);
        EXPECT_EQ(text->getAnchorPoint().x, 0.f);
        EXPECT_EQ(text->getLocalZOrder(), 0);
    }
}

TEST_F(RoleWidgets, HeadTouchesReachTheCurrentScene) {
    Node* n = headNode();
    storeview::setHeadIcon(role, n, 3u, "u9", "", 2, true, 0, false);
    auto* hot = dynamic_cast<engine::ui::Widget*>(cell(n)->getChildByName("Btn_Hot"));
    ASSERT_NE(hot, nullptr);
    auto tap = [&] {
        engine::Touch touch;
        // The middle of the 50 by 200 head node.
        touch.startAt(0, engine::Vec2(25, 100));
        ASSERT_TRUE(hot->onTouchBegan(&touch, nullptr));
        tresk::testsupport::asPressOf(hot, [&] { hot->onTouchEnded(&touch, nullptr); });
    };
    tap();
    // Out of the lobby and the battle no scene answers: nothing opens.
    ui::neighbours::Neighbour<ui::neighbours::PlayerHeadCalls>::install(nullptr);
    tap();
    // Two taps but one entry: the second came after the neighbour was taken away. The entry joins
    // the user id, the button's tag 2 and the mark for the true flag passed to setHeadIcon.
    EXPECT_EQ(clicks.clicks, std::vector<std::string>{"u9:2:god"});
}

}  // namespace
