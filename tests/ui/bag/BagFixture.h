#pragma once

// The purchase dialogs' bench: the screen harness on the sample resource root (disconnected
// unless a test connects it), a common scene with the boxes and the toast, UI texts "T<id>",
// item rows made in code, balances set straight into the item store, and touches through the
// dispatcher so that a disabled button really refuses them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "tests/support/ScreenTestHarness.h"
#include "testkit/AppWays.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"

namespace bagtest {

using config::item::BaseItemConfig;

// The count repeaters' period: one repeat per frame of this length.
inline constexpr float kTick = 0.04f;

inline const BaseItemConfig* itemRow(int id, const std::string& name, int currency = 0, int price = 0) {
    auto* r = new BaseItemConfig();
    r->Id = id;
    r->Name = name;
    // Currency and price go to slots 2 and 3: a currency of 2 and a price of 50 give {0, 0, 2, 50,
    // 0}.
    r->Prices = {0, 0, currency, price, 0};
    zeph::xconf::TableConfigs::registerConf(BaseItemConfig::runtime_typeid(), r);
    return r;
}

class BagTest : public ::testing::Test {
protected:
    BagTest() {
        engine::FileUtils::getInstance().setSearchPaths({std::string(TRESK_FIXTURES) + "/ui"});
        for (int id : {217, 231, 232, 3004, 10011, 10807, 10808, 93502, 93503, 93504, 93505, 10823, 10824})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        // These keep a #1 placeholder, so a test can see which value was filled in.
        for (int id : {10828, 10829, 10830, 82002})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id) + " #1");
        scene = uitest::TestCommonScene::create();
        h.runScene(scene);
        tresk::testsupport::asSceneEntry([] { PopBoxesManager::Instance()->init(); });
    }
    // The harness is a member, so it outlives this body and still stands while the boxes and the
    // toast are torn down.
    ~BagTest() override {
        PopBoxesManager::Instance()->deInit();
        PopBoxesManager::destroy();
        MessageTip::deinit();
        ItemManager::s_pItemManager.m_items.clear();
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }

    static void setBalance(int itemId, int n) {
        // Replaces the entry in place without a sync message, so an open window hears nothing of
        // it; the former Item is destroyed.
        ItemManager::s_pItemManager.m_items[itemId] = std::make_unique<Item>(itemId, n);
    }

    static engine::ui::Widget* widget(engine::Node* root, const std::string& path) {
        auto* w = root != nullptr ? root->getChildByPathAs<engine::ui::Widget>(path) : nullptr;
        // A non-fatal check: the test goes on with null, which is why each caller tests the
        // pointer.
        EXPECT_NE(w, nullptr) << path;
        return w;
    }
    static engine::Vec2 middle(engine::ui::Widget* w) {
        const engine::Size& s = w->getContentSize();
        return w->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    }
    static engine::EventDispatcher& dispatcher() {
        return engine::Director::getInstance().getEventDispatcher();
    }
    // Press and release, through the dispatcher.
    static void down(engine::Node* root, const std::string& path) {
        // Touch id 1 is shared with the release helpers, so a press and its release count as one
        // finger.
        if (auto* w = widget(root, path)) dispatcher().touchBegan(1, middle(w));
    }
    static void up(engine::Node* root, const std::string& path) {
        if (auto* w = widget(root, path)) dispatcher().touchEnded(1, middle(w));
    }
    // A release after the finger slid off the button.
    static void upOutside(engine::Node* root, const std::string& path) {
        if (auto* w = widget(root, path)) {
            const engine::Vec2 far = middle(w) + engine::Vec2(5000, 5000);
            // The move comes first, so the button learns that the finger left it before the
            // release arrives.
            dispatcher().touchMoved(1, far);
            dispatcher().touchEnded(1, far);
        }
    }
    static void tap(engine::Node* root, const std::string& path) {
        down(root, path);
        up(root, path);
    }
    static std::string textAt(engine::Node* root, const std::string& path) {
        auto* t = root != nullptr ? root->getChildByPathAs<engine::ui::Text>(path) : nullptr;
        return t != nullptr ? t->getString() : "<none>";
    }
    static bool usable(engine::Node* root, const std::string& path) {
        auto* w = root != nullptr ? root->getChildByPathAs<engine::ui::Widget>(path) : nullptr;
        // A missing widget is also false, without a failure of its own.
        return w != nullptr && w->isEnabled() && w->isBright();
    }
    static bool shownAt(engine::Node* root, const std::string& path) {
        engine::Node* n = root != nullptr ? root->getChildByPath(path) : nullptr;
        // Reads the node's own flag; hidden parents are not looked at here.
        return n != nullptr && n->isVisible();
    }
    std::string tipText() {
        MessageTip* tip = MessageTip::getInstance();
        if (tip == nullptr || tip->getRoot() == nullptr) return "";
        auto* label = tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips");
        return label != nullptr ? label->getString() : "";
    }
    std::string confirmText() {
        ConfirmBox* box = PopBoxesManager::Instance()->m_pConfirmBox;
        // A hidden box reads as empty, like one that was not made.
        if (box == nullptr || box->getRoot() == nullptr || !box->getRoot()->isVisible()) return "";
        return textAt(box->getRoot(), "Root/Wnd/Tips");
    }
    bool onScene(engine::Node* n) const {
        for (engine::Node* c : scene->getChildren())
            if (c == n) return true;
        return false;
    }

    tresk::testsupport::ScreenTestHarness h;
    engine::Scene* scene = nullptr;
};

}  // namespace bagtest
