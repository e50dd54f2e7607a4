#pragma once

// The map detail page over the real workshop manager (maps made current through the manager's
// own operations, files in the test's external folder), a running scene that the scene manager
// takes for the main scene, the confirm boxes, and the texts the page shows.

#include <string>

#include "engine/WindowPart.h"
#include "engine/media/LayoutKinds.h"
#include "engine/ui/Controls.h"
#include "net/ProtocolMap.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "tests/workshop/TransfersFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/scene/SceneManager.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/screens/CustomMapDetailInfoHUD.h"
#include "testkit/AppWays.h"
#include "tests/support/OpenedWindows.h"

namespace workshoptest {

class DetailPageTest : public TransfersTest {
protected:
    using Page = CustomMapDetailInfoHUD;
    using Bar = WorkshopProgressBar;
    static constexpr auto kEnded = engine::ui::TouchEventType::Ended;
    static constexpr uint64_t kBigId = uint64_t(1) << 40;

    void SetUp() override {
        TransfersTest::SetUp();
        engine::registerMediaLayoutKinds();
        // The lobby the pages open over is a common scene: its tips show.
        auto* common = uitest::TestCommonScene::create();
        common->tipsShown = &views.tips;  // the pages' own tips, among the stores'
        scene = common;
        harness_.runScene(scene);
        SceneManager::Instance()->m_pCurScene = scene;
        SceneManager::Instance()->m_eSceneType = Scene_Main;
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
        // The lobby's root the pages open under: a part of its scene.
        parent = engine::ScenePartNode::create();
        scene->addChild(parent);
        for (int id : {100158, 100159, 100172, 100186, 100187, 100188, 100235, 100259})
            tresk::testsupport::addUiText(id, "text " + std::to_string(id));
        const std::pair<int, const char*> formats[] = {
            {100152, "v#1"},         {100153, "updated #1"}, {100157, "ID #1"},     {100163, "at most #1"},
            {100191, "#1 left"},     {100194, "by #1"},      {100202, "#1 rooms"}, {100203, "about #1"}};
        for (const auto& [id, text] : formats) tresk::testsupport::addUiText(id, text);
        auto* styles = zeph::xconf::TableConfigs::get<config::mapeditor::EnumTypeParamConfig>(WorkshopMgr::kMapStyleEnumParam);
        for (auto& c : styles->Choices) c->Label = "style" + c->Value;
        RoleInfoManager::s_Instance.m_selfInfo.nickName = "Me";
        CreativePlayerInfoMgr::Instance().m_ownInfo.level = 7;
    }
    void TearDown() override {
        MessageTip::deinit();
        tresk::testsupport::asSceneLeave([this] { scene->removeAllChildren(); });
        PopBoxesManager::Instance()->deInit();
        PopBoxesManager::destroy();
        SceneManager::Instance()->m_pCurScene = nullptr;
        SceneManager::Instance()->m_eSceneType = 0;
        CreativePlayerInfoMgr::Instance().m_ownInfo = {};
        CreativePlayerInfoMgr::Instance().m_vecOwnSubscribes.clear();
        RoleInfoManager::s_Instance.m_selfInfo.nickName.clear();
        WorkshopMgr::s_iMaxCollectMapNum = 20;
        TransfersTest::TearDown();
    }

    // The tip the scene shows now.
    static std::string shownTip() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }

    // The text of the one-button box up now, "" when none is.
    static std::string shownBox() {
        SingleButtonBox* box = PopBoxesManager::Instance()->m_pSingleButtonBox;
        if (box == nullptr || !box->isVisible() || box->getRoot() == nullptr) return "";
        auto* label = box->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Wnd/Tips");
        return label != nullptr ? label->getString() : "";
    }

    // ---- maps
    // Another player's map as the server describes it, stored through the manager and made current.
    me::DetailMapInfo othersMap(uint64_t id, const std::string& url, const std::string& author = "u200") {
        me::DetailMapInfo d = details(id, 1, 1, url);
        d.mutable_authorinfo()->set_authoruserid(author);
        d.mutable_authorinfo()->set_authorname("Ann");
        d.mutable_authorinfo()->set_headicon(3);
        d.mutable_authorinfo()->set_custommaplevel(4);
        d.set_mapsize(2048);
        d.set_mapmark(2);
        d.set_interest(11);
        d.set_collectnum(12);
        d.set_createtime(1600000000);
        d.set_mapdesc("fun");
        d.set_rule("run");
        return d;
    }
    bool makeCurrent(const me::DetailMapInfo& d) {
        mgr().AddCustomMapInfo(d);
        return mgr().InitCurMapInfoByMapId(d.mapid(), 0);
    }
    // The current map's newest release on the device.
    void downloaded(const std::string& file) {
        VersionInfo* v = mgr().m_pCurMapInfo->mutable_versionlist(mgr().m_pCurMapInfo->versionlist_size() - 1);
        put(file, "release bytes");
        v->set_localfilename(file);
        v->set_state(me::LocalFileState_0);
    }

    // ---- the page
    Page* open(engine::Node* under = nullptr) {
        tresk::testsupport::asOpeningOf(Page::WND_NAME, [&] { Page::Open(under != nullptr ? under : parent); });
        auto* p = dynamic_cast<Page*>((under != nullptr ? under : parent)->getChildByName(Page::WND_NAME));
        EXPECT_NE(p, nullptr);
        return p;
    }
    static engine::Node* at(Page* p, const std::string& path) { return nodes::child(p->rootNode(), path); }
    static bool shown(Page* p, const std::string& path) { return nodes::shown(at(p, path)); }
    static std::string textAt(Page* p, const std::string& path) { return nodes::getText(at(p, path)); }
    static bool touchable(Page* p, const std::string& path) {
        auto* w = dynamic_cast<engine::ui::Widget*>(at(p, path));
        return w != nullptr && w->isTouchEnabled();
    }
    static bool bright(Page* p, const std::string& path) {
        auto* w = dynamic_cast<engine::ui::Widget*>(at(p, path));
        return w != nullptr && w->isBright();
    }
    void press(Page* p, const std::string& path) {
        engine::Node* n = at(p, path);
        ASSERT_NE(n, nullptr) << path;
        harness_.tap(n->convertToWorldSpace({n->getContentSize().width / 2, n->getContentSize().height / 2}));
    }
    static ConfirmBox* box() { return PopBoxesManager::Instance()->m_pConfirmBox; }
    static Bar* barOf(engine::Node* n) { return dynamic_cast<Bar*>(n->getChildByName(Bar::kChildName)); }

    // What the client sent on the logic connection (not the stores' sink), by class.
    template <class T>
    std::vector<T> sentOnLine() {
        return harness_.sentOf<T>(zeph::net::ProtocolMap::idOf<T>());
    }

    engine::Scene* scene = nullptr;
    engine::Node* parent = nullptr;
};

}  // namespace workshoptest
