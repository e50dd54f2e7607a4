// The workshop's creator windows as the lobby opens them through the app's answer: the creator
// page on ShowCreativeInfo (a second one replaces the first), the dynamic popup after an upload,
// and a map of a dynamic that is not in the page's lists, asked for through the lobby's wait.
#include "app/Answers.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/ui/TextField.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/UiTexts.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/WorkshopScreensCalls.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/screens/CreativePlayerInfoView.h"
#include "workshop/screens/PlayerInfoPopUpPanel.h"

namespace lobbytest {
namespace {

class CreatorWindowsTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        app::installLobbyModeAnswer();
        for (int id : {100229, 100233}) tresk::testsupport::addUiText(id, "text " + std::to_string(id));
        CreativePlayerInfoMgr::Instance().clearData();
    }
    void TearDown() override {
        CreativePlayerInfoMgr::Instance().clearData();
        app::uninstallLobbyModeAnswer();
        LobbyTest::TearDown();
    }
    static std::vector<engine::Node*> named(engine::Node* s, const std::string& name) {
        std::vector<engine::Node*> out;
        for (engine::Node* c : s->getChildren())
            if (c->getName() == name) out.push_back(c);
        return out;
    }
};

TEST_F(CreatorWindowsTest, TheLobbyOpensTheCreatorPageAndThePublishPopup) {
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    Int2Args info;
    info.value1 = 1;
    info.value2 = 0;
    events->ShowCreativeInfo->FireEvent(info);
    auto pages = named(s, CreativePlayerInfoView::kClassName);
    ASSERT_EQ(pages.size(), 1u);
    auto* first = dynamic_cast<CreativePlayerInfoView*>(pages[0]);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isOwnPage);
    EXPECT_EQ(first->curTabIndex, 0);
    EXPECT_EQ(first->getLocalZOrder(), 200);

    info.value1 = 0;
    info.value2 = 1;
    events->ShowCreativeInfo->FireEvent(info);
    pages = named(s, CreativePlayerInfoView::kClassName);
    ASSERT_EQ(pages.size(), 1u) << "the second page replaces the first";
    auto* second = dynamic_cast<CreativePlayerInfoView*>(pages[0]);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isOwnPage);
    EXPECT_EQ(second->curTabIndex, 1);

    // A map of a dynamic that no list holds: the lobby asks for it and waits.
    engine::Node* tag = engine::Node::create();
    tag->setStringTag("1099511627776");
    tresk::testsupport::asPressOf(second, [&] { second->onClickMap(tag); });
    tresk::testsupport::asPressOf(second, [&] { second->onClickMap(tag); });
    EXPECT_EQ(workshop.calls, (std::vector<std::string>{"getMapInfo 1099511627776 0"})) << "one request while waiting";
    EXPECT_TRUE(s->waitingForMapDetail());

    StringArgs upload;
    upload.text = "4242";
    events->PublishDynamicTip->FireEvent(engine::doors::key(), upload);
    auto popups = named(s, PlayerInfoPopUpPanel::kClassName);
    ASSERT_EQ(popups.size(), 1u);
    auto* popup = dynamic_cast<PlayerInfoPopUpPanel*>(popups[0]);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->mapId, 4242u);
    EXPECT_EQ(popup->panelType, PlayerInfoPopUpPanel::PANEL_DYNAMIC);
    EXPECT_EQ(nodes::getText(nodes::child(popup->rootNode, "Root/Wnd/InputField/Tips")), "text 100229");
    EXPECT_EQ(popup->inputField->getPlaceHolder(), "text 100233");
    EXPECT_TRUE(nodes::shown(nodes::child(popup->rootNode, "Root/Wnd/InputField/Btn_Quick")));
}

// The creator page asks the lobby for a map no list holds, then is closed before the map's info
// arrives: the lobby opens no detail page under the closed one.
TEST_F(CreatorWindowsTest, ACreatorPageClosedDuringTheMapWaitGetsNoDetailPage) {
    struct Screens : ui::neighbours::WorkshopScreensCalls {
        void openCustomMapDetailInfo(engine::Node* parent) override {
            // As the real page does, it goes under its parent.
            if (parent != nullptr) parent->addChild(engine::Node::create(), 0, "detail");
            opened.push_back(parent != nullptr ? parent->getName() : std::string("top"));
        }
        void closeCustomMapDetailInfo() override {}
        std::vector<std::string> opened;
    } detail;
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::swap(&detail);
    MainScene* s = enter();
    ASSERT_NE(s, nullptr);
    auto* events = Singleton<LogicEventSystem>::ms_Singleton;
    Int2Args info;
    info.value1 = 0;
    info.value2 = 1;
    auto arrive = [events] {
        UpdateCreativeWorkshopDataEventArgs data;
        data.value1 = 1;
        data.value = 1099511627776ull;
        events->WorkshopDataUpdate.FireEvent(engine::doors::key(), data);
    };
    const engine::RefPtr<engine::Node> tag(engine::Node::create());  // across the frames below
    tag->setStringTag("1099511627776");
    workshop.known = true;
    for (bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        events->ShowCreativeInfo->FireEvent(info);
        auto pages = named(s, CreativePlayerInfoView::kClassName);
        ASSERT_EQ(pages.size(), 1u);
        auto* page = dynamic_cast<CreativePlayerInfoView*>(pages[0]);
        tresk::testsupport::asPressOf(page, [&] { page->onClickMap(tag.get()); });
        EXPECT_EQ(workshop.calls.back(), "getMapInfo 1099511627776 0") << "the whole 64-bit id";
        if (closed) {
            tresk::testsupport::closeAsPress(page);
            h->step();
        }
        arrive();
        h->step();
        if (closed) {
            EXPECT_TRUE(detail.opened.empty());
        } else {
            EXPECT_EQ(detail.opened, std::vector<std::string>{CreativePlayerInfoView::kClassName});
            EXPECT_NE(page->getChildByName("detail"), nullptr);
        }
    }
    ui::neighbours::Neighbour<ui::neighbours::WorkshopScreensCalls>::install(nullptr);
}

}  // namespace
}  // namespace lobbytest
