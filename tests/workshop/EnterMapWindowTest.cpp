// The enter-map window over the real workshop model: the buttons of a workshop map through a
// download, collecting, entering from the room list or an invitation (and a refused enter), an
// official map, and the detail page it opens; then the map version window.

#include <gtest/gtest.h>

#include <string>

#include "config/fight/GameModeRecords.h"
#include "testkit/AppWays.h"
#include "data/role/RoleInfoManager.h"
#include "data/room/RoomMgr.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventArgs.h"
#include "room/room.pb.h"
#include "room2/room2.pb.h"
#include "tests/support/RecordCopy.h"
#include "tests/workshop/MapDetailFixture.h"
#include "ui/features/rooms/RoomPassward.h"
#include "ui/lobby/MainScene.h"
#include "workshop/model/WorkshopEvents.h"
#include "workshop/model/WorkshopFires.h"
#include "workshop/screens/CustomMapInfoHUD.h"
#include "workshop/screens/CustomMapVersionHUD.h"

namespace workshoptest {
namespace {

using Window = CustomMapInfoHUD;

class EnterMap : public DetailPageTest {
protected:
    void SetUp() override {
        DetailPageTest::SetUp();
        tresk::testsupport::addUiText(3501, "password set");
        tresk::testsupport::addUiText(Window::kMapGoneText, "text 3502");
        RoleInfoManager::s_Instance.m_selfInfo.headIcon = 4;
        RoleInfoManager::s_Instance.m_selfInfo.fightLevel = 12;
    }
    // On the workshop's current map, as the openers choose it.
    Window* openWindow(int room, const std::string& inviter) {
        const data::WorkshopMapPick pick = mgr().CurPick();
        Window* w = tresk::testsupport::asSceneEntry([&]() -> Window* {
            Window* made = ui::neighbours::openWindow<Window>(
                parent,
                [](int group, const std::string& from, uint64_t mapId, bool test, int version) {
                    return Window::create(group, from, data::WorkshopMapPick{mapId, test, version});
                },
                room, inviter, pick.mapId, pick.test, pick.version);
            if (made == nullptr) return nullptr;
            made->UpdateCustomMapUI();
            parent->addChild(made, 200, Window::kChildName);
            return made;
        });
        EXPECT_NE(w, nullptr);
        return w;
    }
    static engine::Node* at(Window* w, const std::string& path) { return nodes::child(w->rootNode(), "Root/Wnd/" + path); }
    static bool shownAt(Window* w, const std::string& path) { return nodes::shown(at(w, path)); }
    static void ended(engine::Node* widget) {
        auto* w = dynamic_cast<engine::ui::Widget*>(widget);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->getTouchEventListener());
        tresk::testsupport::asPressOf(w, [&] { w->getTouchEventListener()(w, kEnded); });
    }
    // A download's end as the manager fires it: named by the address at the front of its list,
    // which it has taken off the list by then.
    static void downloadEnd(int v) {
        auto& list = WorkshopMgr::Instance().m_vecDownloadList;
        const std::string url = list.empty() ? std::string() : list.front().strUrl;
        if (!list.empty()) list.erase(list.begin());
        workshop::fireDownloadEnd(v, url);
    }
    bool windowOpen() const { return parent->getChildByName(Window::kChildName) != nullptr; }
    // Types 4321 and enters, or closes.
    static void finishKeypad(RoomPassward* keypad, bool confirm) {
        if (!confirm) return tresk::testsupport::asPressOf(keypad, [&] { keypad->onClickCloseButton(nullptr, kEnded); });
        for (int digit : {4, 3, 2, 1}) {
            engine::ui::Button* key = engine::ui::Button::create();
            key->setTag(digit);
            tresk::testsupport::asPressOf(keypad, [&] { keypad->onClickNumButton(key, kEnded); });
        }
        tresk::testsupport::asPressOf(keypad, [&] { keypad->onClickEnterButton(nullptr, kEnded); });
    }
};

TEST_F(EnterMap, AMissingFileDownloadsThenEnters) {
    me::DetailMapInfo d = othersMap(55, "https://maps/55");
    d.set_mapsize(1536000);
    ASSERT_TRUE(makeCurrent(d));
    Window* w = openWindow(8, "");
    EXPECT_FALSE(shownAt(w, "Btn_Enter"));
    EXPECT_TRUE(shownAt(w, "Btn_Download"));
    EXPECT_EQ(nodes::getText(at(w, "Btn_Download/Num")), "1500.00KB");
    EXPECT_FALSE(shownAt(w, "Btn_Download/Bar"));
    EXPECT_EQ(nodes::getText(at(w, "Btn_Download/Tag")), "text 100172");
    EXPECT_EQ(nodes::getText(at(w, "Name")), d.mapname());
    EXPECT_EQ(nodes::getText(at(w, "Rule")), "run");
    EXPECT_FALSE(shownAt(w, "Icon_2"));

    ended(at(w, "Btn_Download"));
    EXPECT_TRUE(w->isDownloading());
    EXPECT_TRUE(shownAt(w, "Btn_Download/Bar"));
    const auto ops = takeSent<me::CCustomMapOperation>();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].act(), 5);
    EXPECT_EQ(ops[0].mapid(), 55u);
    harness_.step();
    EXPECT_EQ(nodes::getText(at(w, "Btn_Download/Num")), "0.00M");  // no running task yet
    EXPECT_EQ(nodes::childAs<engine::ui::Slider>(w->rootNode(), "Root/Wnd/Btn_Download/Bar")->getPercent(), 0);

    downloadEnd(0);
    EXPECT_EQ(views.tips.back(), "text 100187");
    EXPECT_FALSE(w->isDownloading());
    EXPECT_FALSE(shownAt(w, "Btn_Download/Bar"));

    ended(at(w, "Btn_Download"));
    downloaded("f55");
    downloadEnd(1);
    EXPECT_EQ(views.tips.back(), "text 100186");
    EXPECT_TRUE(shownAt(w, "Btn_Enter"));
    EXPECT_FALSE(shownAt(w, "Btn_Download"));
    EXPECT_FALSE(w->isDownloading());
}

// A download asked for one map, the window closed and opened on another, then the first
// download's end: it is not the new window's, which says nothing and keeps its button; the end
// of its own download is its.
TEST_F(EnterMap, TheEndOfADownloadForTheMapOfAClosedWindowSaysNothing) {
    ASSERT_TRUE(makeCurrent(othersMap(55, "https://maps/55")));
    Window* w = openWindow(8, "");
    ASSERT_NE(w, nullptr);
    ended(at(w, "Btn_Download"));
    ASSERT_TRUE(w->isDownloading());
    auto& list = WorkshopMgr::Instance().m_vecDownloadList;
    ASSERT_EQ(list.size(), 1u);
    const std::string first = list.front().strUrl;
    tresk::testsupport::closeAsPress(w);
    harness_.step();
    ASSERT_TRUE(makeCurrent(othersMap(66, "https://maps/66")));
    Window* again = openWindow(8, "");
    ASSERT_NE(again, nullptr);
    const size_t tips = views.tips.size();
    for (int end : {0, 1}) workshop::fireDownloadEnd(end, first);
    EXPECT_EQ(views.tips.size(), tips);
    EXPECT_TRUE(shownAt(again, "Btn_Download"));
    EXPECT_FALSE(again->isDownloading());

    ended(at(again, "Btn_Download"));
    ASSERT_EQ(list.size(), 2u);
    ASSERT_TRUE(again->isDownloading());
    const std::string second = list.back().strUrl;
    list.pop_back();
    workshop::fireDownloadEnd(0, second);
    EXPECT_EQ(views.tips.back(), "text 100187");
    EXPECT_FALSE(again->isDownloading());
}

// The download is the workshop's: a copy of the window opened while it runs draws it running, as
// the window does, and both draw the map's size again once the list lets the address go. The
// window kept its own flag, so its copy showed the size beside the window's running bar.
TEST_F(EnterMap, ACopyOpenedDuringADownloadDrawsItAsTheWindowDoes) {
    me::DetailMapInfo d = othersMap(55, "https://maps/55");
    d.set_mapsize(1536000);
    ASSERT_TRUE(makeCurrent(d));
    Window* w = openWindow(8, "");
    ASSERT_NE(w, nullptr);
    ended(at(w, "Btn_Download"));
    harness_.step();
    ASSERT_TRUE(shownAt(w, "Btn_Download/Bar"));
    tresk::testsupport::expectCopyDrawsAsWindow(w, parent);
    downloadEnd(0);
    harness_.step();
    EXPECT_FALSE(shownAt(w, "Btn_Download/Bar"));
    EXPECT_EQ(nodes::getText(at(w, "Btn_Download/Num")), "1500.00KB");
    tresk::testsupport::expectCopyDrawsAsWindow(w, parent);
}

TEST_F(EnterMap, TheCollectButtonByOwnerVersionAndLimit) {
    struct Case {
        const char* name;
        std::string author;
        int flag;
        bool star;
    };
    const Case cases[] = {{"another's release", "u200", 1, true}, {"own release", "u100", 1, false}, {"test version", "u200", 0, false}};
    uint64_t id = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        me::DetailMapInfo d = details(id, c.flag, 1, "https://maps/" + std::to_string(id));
        d.mutable_authorinfo()->set_authoruserid(c.author);
        mgr().AddCustomMapInfo(d);
        ASSERT_TRUE(c.flag != 0 ? mgr().InitCurMapInfoByMapId(id, 0) : mgr().InitCurMapInfoForTest(id, 1));
        Window* w = openWindow(8, "");
        EXPECT_EQ(shownAt(w, "Btn_Star"), c.star);
        if (c.star) {
            EXPECT_FALSE(dynamic_cast<engine::ui::CheckBox*>(at(w, "Btn_Star/Check"))->isSelected());
            EXPECT_EQ(nodes::getText(at(w, "Btn_Star/Tag")), "text 100158");
            ended(at(w, "Btn_Star"));
            const auto sent = takeSent<me::CCollectMap>();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].mapid(), id);
            EXPECT_TRUE(sent[0].collect());
        }
        tresk::testsupport::closeAsPress(w);
    }

    // Twenty collected maps: the star of a collected one only shows the limit.
    WorkshopMgr::s_iMaxCollectMapNum = 20;
    for (uint64_t i = 0; i < 20; ++i) entry(1, 300 + i, {"c" + std::to_string(i)});
    ASSERT_TRUE(mgr().InitCurMapInfoByMapId(305, 0));
    Window* w = openWindow(8, "");
    ASSERT_TRUE(shownAt(w, "Btn_Star"));
    EXPECT_TRUE(dynamic_cast<engine::ui::CheckBox*>(at(w, "Btn_Star/Check"))->isSelected());
    EXPECT_EQ(nodes::getText(at(w, "Btn_Star/Tag")), "text 100159");
    views.tips.clear();
    ended(at(w, "Btn_Star"));
    EXPECT_EQ(views.tips, std::vector<std::string>{"at most 20"});
    EXPECT_TRUE(takeSent<me::CCollectMap>().empty());
}

// The own role's clear (a logout) leaves no player the map's author: the collect button shows,
// as on a window opened then.
TEST_F(EnterMap, TheRolesClearRedrawsTheCollectButtonOfAnOwnMap) {
    me::DetailMapInfo d = details(70, 1, 1, "https://maps/70");
    d.mutable_authorinfo()->set_authoruserid("u100");
    mgr().AddCustomMapInfo(d);
    ASSERT_TRUE(mgr().InitCurMapInfoByMapId(70, 0));
    Window* w = openWindow(8, "");
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(shownAt(w, "Btn_Star"));
    tresk::testsupport::asSessionClear([] { RoleInfoManager::s_Instance.clear(); });
    EXPECT_TRUE(shownAt(w, "Btn_Star"));
    tresk::testsupport::expectCopyDrawsAsWindow(w, parent);
}

TEST_F(EnterMap, EnteringFromTheListOrAnInvitation) {
    ASSERT_TRUE(makeCurrent(othersMap(55, "https://maps/55")));
    downloaded("f55");
    // Not connected: the send is refused, the window stays.
    Window* refused = openWindow(8, "");
    ASSERT_TRUE(shownAt(refused, "Btn_Enter"));
    ended(at(refused, "Btn_Enter"));
    EXPECT_EQ(views.tips.back(), "text 3004");
    EXPECT_TRUE(windowOpen());
    tresk::testsupport::closeAsPress(refused);

    ASSERT_TRUE(harness_.connect());
    // A listed room: the window waits hidden for the room's info, then joins it and goes; the
    // info of another room, or one nobody asked for, joins nothing.
    RoomMgr::Instance()->roomList().Clear();
    for (uint32_t id : {7u, 8u}) RoomMgr::Instance()->roomList().add_roomlist()->set_groupid(id);
    pto::room2::SRoomInfo unasked;
    unasked.mutable_roominfo()->set_groupid(7);
    RoomMgr::Instance()->processSRoomInfo(unasked);
    Window* listedCard = openWindow(8, "");
    ended(at(listedCard, "Btn_Enter"));
    ASSERT_TRUE(windowOpen());
    EXPECT_FALSE(listedCard->isVisible());
    ASSERT_TRUE(harness_.waitForSent(zeph::net::ProtocolMap::idOf<pto::room2::CRoomInfo>()));
    const auto rooms = sentOnLine<pto::room2::CRoomInfo>();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].groupid(), 8u);
    RoomMgr::Instance()->processSRoomInfo(unasked);
    EXPECT_TRUE(windowOpen());
    pto::room2::SRoomInfo info;
    info.mutable_roominfo()->set_groupid(8);
    RoomMgr::Instance()->processSRoomInfo(info);
    EXPECT_FALSE(windowOpen());
    const auto joins = takeSent<pto::room::CGroupAnswer>();
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].groupid(), 8u);
    RoomMgr::Instance()->roomList().Clear();

    ended(at(openWindow(9, "U9"), "Btn_Enter"));
    EXPECT_FALSE(windowOpen());
    ASSERT_TRUE(harness_.waitForSent(zeph::net::ProtocolMap::idOf<pto::room::CGroupAnswer>()));
    const auto answers = sentOnLine<pto::room::CGroupAnswer>();
    ASSERT_EQ(answers.size(), 1u);
    const auto& a = answers[0];
    EXPECT_TRUE(a.accept());
    EXPECT_EQ(a.inviteuserid(), "U9");
    EXPECT_EQ(a.groupid(), 9u);
    EXPECT_EQ(a.mapid(), 55u);
    EXPECT_EQ(a.version(), MainScene::getMatchVersion());
    EXPECT_FALSE(a.has_passwd());
    const auto& m = a.memberinfo();
    EXPECT_EQ(m.userid(), "u100");
    EXPECT_EQ(m.headicon(), 4);
    EXPECT_EQ(m.fightlevel(), 12);
    EXPECT_FALSE(m.iscaptain());
    // Only the listed fields: the record is as long as a copy with just those.
    pto::room::MemberInfo listed;
    listed.set_userid(m.userid());
    listed.set_nickname(m.nickname());
    listed.set_headicon(m.headicon());
    listed.set_sex(m.sex());
    listed.set_iscaptain(false);
    listed.set_fightlevel(m.fightlevel());
    listed.set_fightstar(m.fightstar());
    listed.set_nationalflag(m.nationalflag());
    listed.set_customheadicon(m.customheadicon());
    listed.set_officialverify(m.officialverify());
    EXPECT_EQ(m.SerializeAsString(), listed.SerializeAsString());
    EXPECT_EQ(sentOnLine<pto::room2::CRoomInfo>().size(), 1u);  // still only the list's
}

// A locked listed room: the answer closes the window and puts the keypad on the scene; the join
// keeps the room's ids as the answer left them, whatever the list holds at the keypad's enter,
// and a closed keypad joins nothing. A room the list no longer holds opens no keypad.
TEST_F(EnterMap, ALockedListedRoomJoinsThroughTheKeypad) {
    ASSERT_TRUE(makeCurrent(othersMap(55, "https://maps/55")));
    downloaded("f55");
    ASSERT_TRUE(harness_.connect());
    RoomMgr& rooms = *RoomMgr::Instance();
    pto::room2::SRoomInfo info;
    info.mutable_roominfo()->set_groupid(8);
    info.mutable_roominfo()->set_passwd(true);
    info.mutable_roominfo()->set_mapid(900);
    auto keypad = [this] { return dynamic_cast<RoomPassward*>(scene->getChildByName(Window::kKeypadName)); };

    struct Case {
        bool listed;
        bool confirm;
    };
    for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        rooms.roomList().Clear();
        if (c.listed) rooms.roomList().add_roomlist()->set_groupid(8);
        ended(at(openWindow(8, ""), "Btn_Enter"));
        rooms.processSRoomInfo(info);
        EXPECT_FALSE(windowOpen());
        EXPECT_TRUE(takeSent<pto::room::CGroupAnswer>().empty());
        RoomPassward* k = keypad();
        ASSERT_EQ(k != nullptr, c.listed) << c.listed << c.confirm;
        if (k == nullptr) continue;
        // The list moves on while the keypad is up.
        rooms.roomList().Clear();
        rooms.roomList().add_roomlist()->set_groupid(81);
        finishKeypad(k, c.confirm);
        const auto joins = takeSent<pto::room::CGroupAnswer>();
        ASSERT_EQ(joins.size(), c.confirm ? 1u : 0u);
        if (c.confirm) {
            EXPECT_EQ(joins[0].groupid(), 8u);
            EXPECT_EQ(joins[0].mapid(), 900u);
            EXPECT_EQ(joins[0].passwd(), "4321");
        }
        harness_.step();
    }
    EXPECT_EQ(keypad(), nullptr);
    rooms.roomList().Clear();
}

// The window holds the map it was opened on: another window making another map the workshop's
// current one (a room list's press, a room opening) moves neither what it draws nor what its
// presses send; a map the index no longer holds draws as gone and its presses say so.
TEST_F(EnterMap, TheWindowKeepsItsOwnMapWhateverTheCurrentOneIs) {
    ASSERT_TRUE(harness_.connect());
    me::DetailMapInfo own = othersMap(55, "https://maps/55");
    ASSERT_TRUE(makeCurrent(own));
    Window* w = openWindow(9, "U9");
    // A collected map made current, as the room creation window or the hall does.
    entry(1, 66, {"f66"});
    ASSERT_TRUE(mgr().InitCurMapInfoByMapId(66, 0));
    // A workshop event redraws from the window's own map.
    workshop::fireDataUpdate(1, 0, 66);
    EXPECT_EQ(nodes::getText(at(w, "Name")), own.mapname());
    ASSERT_TRUE(shownAt(w, "Btn_Download"));

    ended(at(w, "Btn_Download"));
    const auto ops = takeSent<me::CCustomMapOperation>();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].mapid(), 55u);
    ASSERT_FALSE(mgr().m_vecDownloadList.empty());
    EXPECT_EQ(mgr().m_vecDownloadList.back().strUrl, "https://maps/55");
    ended(at(w, "Btn_Star"));
    const auto collects = takeSent<me::CCollectMap>();
    ASSERT_EQ(collects.size(), 1u);
    EXPECT_EQ(collects[0].mapid(), 55u);
    ended(at(w, "Btn_Info"));
    EXPECT_EQ(mgr().CurPick().mapId, 55u) << "the detail page opens on the window's map";

    // Another listed map takes the index's temporary place of this one: gone, and no press sends.
    ASSERT_TRUE(makeCurrent(othersMap(77, "https://maps/77")));
    ASSERT_EQ(mgr().View(w->map()).version(), nullptr);
    workshop::fireDataUpdate(1, 0, 66);
    EXPECT_EQ(nodes::getText(at(w, "Name")), "text 3502");
    for (const char* button : {"Btn_Enter", "Btn_Download", "Btn_Star", "Btn_Info"}) EXPECT_FALSE(shownAt(w, button)) << button;
    struct Press {
        const char* button;
    };
    for (const Press& p : {Press{"Btn_Enter"}, Press{"Btn_Download"}, Press{"Btn_Star"}, Press{"Btn_Info"}}) {
        SCOPED_TRACE(p.button);
        views.tips.clear();
        ended(at(w, p.button));
        EXPECT_EQ(views.tips, std::vector<std::string>{"text 3502"});
        EXPECT_TRUE(windowOpen());
    }
    EXPECT_TRUE(takeSent<me::CCustomMapOperation>().empty());
    EXPECT_TRUE(takeSent<me::CCollectMap>().empty());
    EXPECT_EQ(mgr().CurPick().mapId, 77u);
    harness_.step();
    EXPECT_TRUE(sentOnLine<pto::room::CGroupAnswer>().empty());
}

TEST_F(EnterMap, AnOfficialMapOffersOnlyEnter) {
    auto* conf = workshoptables::addRow<config::fight::GameOpenConfig>(1001);
    conf->Text1 = "first rule";
    conf->Rule2 = "second rule";
    conf->MapIcon = "Gui/Image/btn_yellow.png";
    Window* w = tresk::testsupport::openedOnScene<Window>(
        parent, Window::kChildName, 0, [](int group) { return Window::create(group, ""); }, 8);
    ASSERT_NE(w, nullptr);
    w->UpdateOfficialMapUI(nullptr);
    EXPECT_TRUE(shownAt(w, "Btn_Enter"));
    for (const char* hidden : {"Btn_Star", "Btn_Info", "Btn_Download"}) EXPECT_FALSE(shownAt(w, hidden)) << hidden;
    EXPECT_FALSE(shownAt(w, "Rule_2"));
    w->UpdateOfficialMapUI(conf);
    EXPECT_FALSE(shownAt(w, "Icon"));
    EXPECT_TRUE(shownAt(w, "Icon_2"));
    EXPECT_EQ(nodes::getText(at(w, "Rule")), "first rule");
    EXPECT_TRUE(shownAt(w, "Rule_2"));
    EXPECT_EQ(nodes::getText(at(w, "Rule_2")), "second rule");
    EXPECT_FALSE(shownAt(w, "Btn_Star"));
}

TEST_F(EnterMap, InfoReplacesAnOpenDetailPageAndTheBackKeyCloses) {
    ASSERT_TRUE(makeCurrent(othersMap(55, "https://maps/55")));
    Page* old = open(parent);
    ASSERT_NE(old, nullptr);
    Window* w = openWindow(8, "");
    ended(at(w, "Btn_Info"));
    EXPECT_EQ(parent->getChildByName(Page::WND_NAME), nullptr);
    EXPECT_NE(w->getChildByName(Page::WND_NAME), nullptr);
    tresk::testsupport::closeAsPress(w->getChildByName(Page::WND_NAME));
    harness_.key(engine::KeyCode::Back);
    EXPECT_FALSE(windowOpen());
}

TEST_F(EnterMap, TheVersionWindowHasNoRowsAndTakesAPassword) {
    CustomMapVersionHUD* v = tresk::testsupport::openedOnScene<CustomMapVersionHUD>(
        parent, CustomMapVersionHUD::kChildName, 0, [] { return CustomMapVersionHUD::create(); });
    ASSERT_NE(v, nullptr);
    ASSERT_NE(v->versionTableView(), nullptr);
    EXPECT_EQ(v->numberOfCellsInTableView(v->versionTableView()), 0);
    EXPECT_EQ(v->versionTableView()->cellAtIndex(0), nullptr);
    ASSERT_NE(v->passwordField(), nullptr);
    v->passwordField()->setString("12");

    struct Case {
        bool confirm;
        const char* field;
        size_t tips;
    };
    for (const Case& c : {Case{false, "12", 0}, Case{true, "4321", 1}}) {
        views.tips.clear();
        ended(nodes::child(v->rootNode(), "Root/Page/Password/Btn_Edit"));
        RoomPassward* keypad = nullptr;
        for (engine::Node* n : v->getChildren())
            if (auto* k = dynamic_cast<RoomPassward*>(n)) keypad = k;
        ASSERT_NE(keypad, nullptr);
        finishKeypad(keypad, c.confirm);
        EXPECT_EQ(v->passwordField()->getString(), c.field);
        EXPECT_EQ(views.tips.size(), c.tips);
        if (c.tips != 0) {
            EXPECT_EQ(views.tips.back(), "password set");
        }
    }
    ended(nodes::child(v->rootNode(), "Root/Page/Btn_Create"));  // no action
    EXPECT_NE(parent->getChildByName(CustomMapVersionHUD::kChildName), nullptr);
    ended(nodes::child(v->rootNode(), "Root/Btn_Close"));
    EXPECT_EQ(parent->getChildByName(CustomMapVersionHUD::kChildName), nullptr);
}

}  // namespace
}  // namespace workshoptest
