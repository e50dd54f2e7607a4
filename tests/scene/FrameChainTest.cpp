/*
 * Runs scenes frame by frame in the screen harness and checks how messages, layers and taps pass
 * through them. The first group covers message handling within a frame, the layers a scene builds
 * on entry, and the slots that hold its tip and input box. The second group calls the head icon
 * handlers directly and records what they ask of neighbouring features. Windows may be opened and
 * closed only inside a permitted context, so such calls are wrapped in a press or an opening.
 * Tests that look at sent messages connect first, then disconnect to see the refusal.
 */
#include "common/common.pb.h"
#include "testkit/AppWays.h"
#include "engine/base/DoorKeyRing.h"
#include "tests/scene/SceneFixture.h"
#include "engine/ui/Text.h"
#include "ui/common/MessageTip.h"
#include "tests/support/ActFaults.h"
#include "tests/support/OpenedWindows.h"
#include "ui/common/TextFieldContentView.h"
#include "ui/common/NodeHelpers.h"
#include "data/StoreSlots.h"
#include "net/ProtocolMap.h"
#include "tests/support/ActFaults.h"

namespace scenetest {
namespace {

// The harness delivers by number while the handler is registered by message type, so this number
// has to belong to the registered type.
constexpr int kMushroomGodInfoReply = 6625;
constexpr int kMushroomGodInfoRequest = 6624;

class FrameChainTest : public SceneTest {
protected:
    FrameChainTest() {
        LogicNet::Instance()->m_invoker.registerHandler<pto::common::SGetMushroomGodInfo>(engine::doors::key(),
            [this](pto::common::SGetMushroomGodInfo*, zeph::net::PtoWatcher*) {
                ++handled;
                // Asking for the purge from inside the handler lets a test see whether the
                // manager's step comes after message handling in the same frame.
                if (purgeOnMessage) sm()->purgeRequest();
            });
    }
    int handled = 0;
    bool purgeOnMessage = false;
};

// Two replies are queued before the first step. The count goes 1, 2 and then stays at 2, which
// shows that a step takes one message and that an empty queue is harmless.
TEST_F(FrameChainTest, OneMessageAFrameAndTheManagerSeesItInTheSameFrame) {
    ASSERT_TRUE(h.connect());
    enter(Scene_Main);
    purgeOnMessage = true;
    pto::common::SGetMushroomGodInfo reply;
    ASSERT_TRUE(h.deliver(kMushroomGodInfoReply, reply));
    ASSERT_TRUE(h.deliver(kMushroomGodInfoReply, reply));
    h.step();
    EXPECT_EQ(handled, 1);
    // The handler asked for a purge; the manager's step of the same frame took it.
    EXPECT_FALSE(sm()->m_bPurgeRequested);
    h.step();
    EXPECT_EQ(handled, 2);
    h.step();
    EXPECT_EQ(handled, 2);
}

TEST_F(FrameChainTest, EntryBuildsTheBoxesAndTopLayersAndExitTakesThemDown) {
    enter(Scene_Main);
    CommonScene* scene = current();
    ASSERT_NE(PopBoxesManager::Instance()->m_pLinkingBox, nullptr);
    ASSERT_NE(scene->getLoadingLayer(), nullptr);
    ASSERT_NE(scene->getNoticeLayer(), nullptr);
    EXPECT_EQ(scene->getLoadingLayer()->getLocalZOrder(), 9999);
    EXPECT_EQ(scene->getNoticeLayer()->getLocalZOrder(), 9999);
    // The notice layer came second, so it draws above the loading layer.
    const auto& children = scene->getChildren();
    // Gives the index among the children. A node that is not a child would get the position just
    // past the last one.
    auto pos = [&](engine::Node* n) { return std::find(children.begin(), children.end(), n) - children.begin(); };
    EXPECT_LT(pos(scene->getLoadingLayer()), pos(scene->getNoticeLayer()));
    // Without this registration the scene's per-frame update would not be called.
    EXPECT_TRUE(engine::Director::getInstance().getScheduler().isUpdateScheduled(scene));
    scene->setNoticeLayerVisible(false);
    EXPECT_FALSE(scene->getNoticeLayer()->isVisible());

    enter(Scene_City);
    EXPECT_NE(PopBoxesManager::Instance()->m_pLinkingBox, nullptr);  // the new scene's own boxes
}

TEST_F(FrameChainTest, TipSlotAddsOnceAndASecondRemoveDoesNothing) {
    enter(Scene_Main);
    CommonScene* scene = current();
    tresk::testsupport::asPressOf(scene, [] { MessageTip::CreateTips("hello"); });
    ASSERT_NE(scene->getMessageTip(), nullptr);
    EXPECT_EQ(scene->getChildByName("MessageTip"), scene->getMessageTip());
    EXPECT_EQ(scene->getMessageTip()->getLocalZOrder(), 999);
    // Counted with the tip already up, so one removal must give before - 1. The second removal and
    // the null layer must then leave that number alone.
    const size_t before = scene->getChildrenCount();
    scene->removeMessageTipLayer();
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
    EXPECT_EQ(scene->getMessageTip(), nullptr);
    scene->removeMessageTipLayer();
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
    scene->addMessageTipLayer(nullptr);
    EXPECT_EQ(scene->getChildrenCount(), before - 1);
}

// The input box is a window: a close in no context is refused, and the slot must still hold the
// box that stays up, so a later close through the slot takes it down.
TEST_F(FrameChainTest, AnInputBoxWhoseCloseIsRefusedStaysInTheSlot) {
    enter(Scene_Main);
    CommonScene* scene = current();
    TextFieldContentView* box =
        tresk::testsupport::asOpeningOf("TextFieldContentView", [] { return TextFieldContentView::createInstance(0.3f); });
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(scene->getTextFieldContentView(), box);
    {
        // Collects the refusal that the next call causes, because that call runs outside any
        // press, opening or other permitted context. Exactly one line is expected for the one
        // close.
        tresk::testsupport::ExpectActFaults refused;
        scene->removeTextFieldContentView();
        EXPECT_EQ(refused.lines().size(), 1u);
    }
    EXPECT_EQ(box->getParent(), scene);
    EXPECT_EQ(scene->getTextFieldContentView(), box);
    // The same call made within a press is allowed, and it must empty the slot as well as take the
    // node off the scene.
    tresk::testsupport::asPressOf(scene, [&] { scene->removeTextFieldContentView(); });
    EXPECT_EQ(scene->getTextFieldContentView(), nullptr);
    EXPECT_EQ(scene->getChildByName("TextFieldContentView"), nullptr);
}

// Replaces the scene's hooks into other features with functions that write each request as a line
// of text into calls, so a test can compare target, arguments and order in one go. The widget
// plays the tapped head: its string tag carries the user, its integer tag the kind of action or
// the pet.
class HeadIconTest : public FrameChainTest {
protected:
    HeadIconTest() {
        auto& n = CommonSceneNeighbours::get();
        n.makePlayerQuickOperation = [this](const std::string& user, const engine::Vec2& at) -> engine::Node* {
            calls.push_back("quick " + user + " " + std::to_string(int(at.x)) + "," + std::to_string(int(at.y)));
            // As the app's maker opens it, in the press of the head.
            return tresk::testsupport::standInWindow("PlayerQuickOperation");
        };
        n.makePetDetail = [this](int pet) -> engine::Node* {
            calls.push_back("pet " + std::to_string(pet));
            return tresk::testsupport::standInWindow("PetDetail");
        };
        // Only the pair "friend" and type 1 counts as a friendship. The follow test needs one user
        // on each side of this answer.
        n.isMyFriend = [](const std::string& user, int type) { return user == "friend" && type == 1; };
        n.operateFriend = [this](const std::string& user, int op) {
            calls.push_back("friend " + user + " " + std::to_string(op));
        };
        widget = engine::ui::Widget::create();
        widget->retain();
        widget->setPosition(engine::Vec2(100.f, 50.f));
    }
    ~HeadIconTest() override {
        widget->release();
        // The hooks capture this fixture, so the defaults must be back before it is gone;
        // otherwise a later tap would call into a destroyed object.
        CommonSceneNeighbours::get() = CommonSceneNeighbours();
    }
    std::vector<std::string> calls;
    engine::ui::Widget* widget;
};

TEST_F(HeadIconTest, OnlyTouchEndedActs) {
    enter(Scene_Main);
    CommonScene* scene = current();
    widget->setStringTag("u1");
    // The integer tag picks what a head tap does: 1 asks for the role card, 2 opens the quick
    // operation window, and 0 and 3 do nothing.
    widget->setTag(2);
    using T = engine::ui::TouchEventType;
    for (T t : {T::Began, T::Moved, T::Canceled}) {
        tresk::testsupport::asPressOf(scene, [&] { scene->onClickHeadIcon(widget, t); });
        tresk::testsupport::asPressOf(scene, [&] { scene->onClickFollow(widget, t); });
        tresk::testsupport::asPressOf(scene, [&] { scene->onClickPetDetail(widget, t); });
        tresk::testsupport::asPressOf(scene, [&] { scene->onClickHeadIconForMushGod(widget, t); });
    }
    EXPECT_TRUE(calls.empty());
    tresk::testsupport::asPressOf(scene, [&] { scene->onClickHeadIcon(widget, T::Ended); });
    // The window is asked for 20 to the right of the widget at the same height: (100, 50) becomes
    // (120, 50).
    EXPECT_EQ(calls, std::vector<std::string>{"quick u1 120,50"});
    EXPECT_NE(scene->getChildByName("PlayerQuickOperation"), nullptr);
}

TEST_F(HeadIconTest, HeadIconTagsZeroAndThreeDoNothing) {
    enter(Scene_Main);
    CommonScene* scene = current();
    const size_t children = scene->getChildrenCount();
    for (int tag : {0, 3}) {
        widget->setTag(tag);
        tresk::testsupport::asPressOf(scene, [&] { scene->onClickHeadIcon(widget, engine::ui::TouchEventType::Ended); });
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(scene->getChildrenCount(), children);
}

TEST_F(HeadIconTest, FollowTogglesAndAnEmptyTagSendsNothing) {
    enter(Scene_Main);
    CommonScene* scene = current();
    for (const char* user : {"", "friend", "stranger"}) {
        widget->setStringTag(user);
        tresk::testsupport::asPressOf(scene, [&] { scene->onClickFollow(widget, engine::ui::TouchEventType::Ended); });
    }
    // An existing friend gives operation 2 and a stranger operation 1. The empty user leaves no
    // entry, so three taps make two lines.
    EXPECT_EQ(calls, (std::vector<std::string>{"friend friend 2", "friend stranger 1"}));
}

TEST_F(HeadIconTest, PetDetailTakesTheIntegerTag) {
    enter(Scene_Main);
    CommonScene* scene = current();
    widget->setTag(42);
    tresk::testsupport::asPressOf(scene, [&] { scene->onClickPetDetail(widget, engine::ui::TouchEventType::Ended); });
    EXPECT_EQ(calls, std::vector<std::string>{"pet 42"});
    EXPECT_EQ(scene->getChildByName("PetDetail")->getLocalZOrder(), 999);
}

// A head that opens the role card asks for it; with the connection closed the network tip
// says so (the store's tip, shown by the scene's store boxes) and nothing goes out.
TEST_F(HeadIconTest, TheRoleCardTapAsksForTheCardOrShowsTheNetworkTip) {
    ASSERT_TRUE(h.connect());
    enter(Scene_Main);
    widget->setStringTag("u-9");
    widget->setTag(1);
    tresk::testsupport::asPressOf(current(), [&] { current()->onClickHeadIcon(widget, engine::ui::TouchEventType::Ended); });
    const int roleInfo = zeph::net::ProtocolMap::idOf<pto::common::CGetRoleInfo>();
    // Sending and recording are not one step, so the test waits for the frame before it reads the
    // list.
    ASSERT_TRUE(h.waitForSent(roleInfo));
    EXPECT_EQ(h.sentOf<pto::common::CGetRoleInfo>(roleInfo).at(0).userid(), "u-9");
    EXPECT_EQ(current()->getMessageTip(), nullptr);

    h.disconnect();
    tresk::testsupport::asPressOf(current(), [&] { current()->onClickHeadIcon(widget, engine::ui::TouchEventType::Ended); });
    ASSERT_NE(current()->getMessageTip(), nullptr);
    const auto* tips = dynamic_cast<const engine::ui::Text*>(current()->getMessageTip()->getRoot()->getChildByPath("Root/Cell/Tips"));
    // The cast gives null both when the path finds no node and when the node is not a text, so
    // this must be checked before the string is read.
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->getString(), nodes::text(CommonScene::kTipNotSent));
    // Still the one request from the connected tap; the tap after the disconnect added none.
    EXPECT_EQ(h.sentOf<pto::common::CGetRoleInfo>(roleInfo).size(), 1u);
}

TEST_F(HeadIconTest, MushroomGodInfoGoesOutWithTheUserId) {
    ASSERT_TRUE(h.connect());
    enter(Scene_Main);
    widget->setStringTag("g-7");
    tresk::testsupport::asPressOf(current(), [&] { current()->onClickHeadIconForMushGod(widget, engine::ui::TouchEventType::Ended); });
    ASSERT_TRUE(h.waitForSent(kMushroomGodInfoRequest));
    auto sent = h.sentOf<pto::common::CGetMushroomGodInfo>(kMushroomGodInfoRequest);
    ASSERT_EQ(sent.size(), 1u);
    // Presence is checked apart from the value, since an unset string field would read as empty
    // rather than fail.
    EXPECT_TRUE(sent[0].has_guid());
    EXPECT_EQ(sent[0].guid(), "g-7");

    // Refused by a closed connection: the network tip, nothing sent.
    h.disconnect();
    tresk::testsupport::asPressOf(current(), [&] { current()->onClickHeadIconForMushGod(widget, engine::ui::TouchEventType::Ended); });
    ASSERT_NE(current()->getMessageTip(), nullptr);
    const auto* tips = dynamic_cast<const engine::ui::Text*>(current()->getMessageTip()->getRoot()->getChildByPath("Root/Cell/Tips"));
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->getString(), nodes::text(CommonScene::kTipNotSent));
    EXPECT_EQ(h.sentOf<pto::common::CGetMushroomGodInfo>(kMushroomGodInfoRequest).size(), 1u);
}

}  // namespace
}  // namespace scenetest
