#pragma once

// The creator profile page and its popup over the real creator store: profiles arrive as
// SCustomMapInfo frames from the harness's server on 127.0.0.1 and run through the workshop
// manager and the store; the page's requests go out on the same connection.

#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "testkit/AppWays.h"
#include "engine/ui/ScrollView.h"
#include "tests/workshop/MapDetailFixture.h"
#include "workshop/screens/CreativePlayerInfoView.h"
#include "workshop/screens/PlayerInfoPopUpPanel.h"
#include "tests/support/OpenedWindows.h"

namespace workshoptest {

class CreatorPageTest : public DetailPageTest {
protected:
    using View = CreativePlayerInfoView;
    using Popup = PlayerInfoPopUpPanel;

    void SetUp() override {
        DetailPageTest::SetUp();
        // Requests go to the server, not the stores' sink.
        previousSink_ = data::LogicLink::setSendSink(nullptr);
        ASSERT_TRUE(harness_.connect());
        creators().clearData();
        creators().init();
        for (int id : {100231, 100232, 100235, 100238, 100240, 100241, 100242, 100243, 100244, 100245, 100246, 100225,
                       100226, 100227, 100228, 100229, 100230, 100233, 100265})
            tresk::testsupport::addUiText(id, "text " + std::to_string(id));
        tresk::testsupport::addUiText(100154, "hot #1");
        tresk::testsupport::addUiText(100192, "#1 left");
        tresk::testsupport::addUiText(100193, "#1 over");
        RoleInfoManager::s_Instance.m_selfInfo.nickName = "Mira#1234";
    }
    void TearDown() override {
        creators().clearData();
        data::LogicLink::setSendSink(previousSink_);
        DetailPageTest::TearDown();
    }
    static CreativePlayerInfoMgr& creators() { return CreativePlayerInfoMgr::Instance(); }
    static LogicEventSystem& bus() { return *Singleton<LogicEventSystem>::ms_Singleton; }
    static uint64_t curMapId() {
        me::DetailMapInfo d;
        return mgr().GetCurMapData(&d) ? d.mapid() : 0;
    }

    // ---- the server's side
    static me::SCustomMapInfo otherProfile(const std::string& id = "u200", const std::string& name = "Ann#77") {
        me::SCustomMapInfo p;
        auto* a = p.mutable_authorinfo();
        a->set_authoruserid(id);
        a->set_authorname(name);
        a->set_headicon(3);
        a->set_custommaplevel(5);
        p.set_playtimes(10);
        p.set_fansnum(20);
        p.set_collectnum(30);
        return p;
    }
    static me::SCustomMapInfo ownProfile() {
        me::SCustomMapInfo p;
        p.mutable_authorinfo()->set_authoruserid("u100");
        p.mutable_authorinfo()->set_custommaplevel(6);
        return p;
    }
    static me::DetailMapInfo card(uint64_t id, int visible /* -1 absent, 0, 1 */, const std::string& author = "u200") {
        me::DetailMapInfo d;
        d.set_mapid(id);
        d.set_versionflag(me::VersionFlag_1);
        d.set_version(2);
        d.set_mapurl("maps/" + std::to_string(id));
        d.set_mapname("map" + std::to_string(id));
        d.mutable_authorinfo()->set_authoruserid(author);
        if (visible >= 0) d.set_visible(visible == 1);
        return d;
    }
    static me::SubscribeInfo entry(const std::string& id, const std::string& notice = "") {
        me::SubscribeInfo s;
        s.mutable_authorinfo()->set_authoruserid(id);
        s.mutable_authorinfo()->set_authorname("n" + id);
        s.mutable_authorinfo()->set_custommaplevel(3);
        if (!notice.empty()) s.set_buttetin(notice);
        return s;
    }
    // The server sends a profile; the frame chain hands it to the manager and the store.
    void serve(const me::SCustomMapInfo& p) {
        ASSERT_TRUE(harness_.deliver(data::LogicLink::idOf<me::SCustomMapInfo>(), p));
        harness_.handleAll();
    }
    // The viewer's own profile as the answer to the own request (the store fires no page then);
    // the room lobby asks for it as it opens.
    void serveOwn(const me::SCustomMapInfo& p) {
        ASSERT_TRUE(tresk::testsupport::asOpeningOf("GameLobby", [] { return mgr().SendCustomMapInfoCmd(0, ""); }));
        serve(p);
    }

    // ---- the page
    View* openPage(bool own, int tab = 1) {
        // As the lobby opens it, whole on its arguments.
        View* v = tresk::testsupport::openedOnScene<View>(
            parent, View::kClassName, 0,
            [](bool flag, int id) -> View* {
                View* page = View::create();
                if (page == nullptr || page->rootNode == nullptr) return nullptr;
                page->initUI(flag, id);
                return page;
            },
            own, tab);
        EXPECT_NE(v, nullptr);
        return v;
    }
    static engine::Node* at(engine::Node* root, const std::string& path) { return nodes::child(root, path); }
    static engine::Node* at(View* v, const std::string& path) { return nodes::child(v->rootNode, path); }
    static bool shownAt(View* v, const std::string& path) { return nodes::shown(at(v, path)); }
    static std::string textOf(View* v, const std::string& path) { return nodes::getText(at(v, path)); }
    static engine::ui::ScrollView* grid(View* v) {
        return nodes::childAs<engine::ui::ScrollView>(v->tabPages[1], "ScrollView");
    }
    static std::vector<engine::Node*> cards(View* v) {
        engine::ui::ScrollView* g = grid(v);
        return g != nullptr ? g->getChildren() : std::vector<engine::Node*>{};
    }
    static std::vector<engine::ui::Widget*> rows(View* v, int tab, const char* list) {
        auto* l = nodes::childAs<engine::ui::ListView>(v->tabPages[tab], list);
        return l != nullptr ? l->getItems() : std::vector<engine::ui::Widget*>{};
    }

    // What reached the server, by class.
    template <class T>
    std::vector<T> atServer(size_t atLeast) {
        const int id = data::LogicLink::idOf<T>();
        EXPECT_TRUE(harness_.waitForSent(id, atLeast)) << "fewer than " << atLeast << " sent";
        return harness_.sentOf<T>(id);
    }
    // Nothing of the class reached the server (a probe sent after it arrives first).
    template <class T>
    size_t countAtServer() {
        me::CGetSubscribePublishInfo probe;
        probe.set_pageindex(99);
        const int probeId = data::LogicLink::idOf<me::CGetSubscribePublishInfo>();
        const size_t before = harness_.sentFrames(probeId).size();
        // The probe is the page's own ask for a page of its subscriptions, as its press sends it.
        EXPECT_TRUE(tresk::testsupport::asPressOf(std::string("CreativePlayerInfoView"),
                                                  [&] { return data::LogicLink::send(probe); }));
        EXPECT_TRUE(harness_.waitForSent(probeId, before + 1));
        return harness_.sentFrames(data::LogicLink::idOf<T>()).size();
    }

private:
    data::LogicLink::SendSink previousSink_;
};

}  // namespace workshoptest
