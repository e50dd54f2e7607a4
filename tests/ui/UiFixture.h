#pragma once

// A director with a common scene running on the sample resource root, and the scene side of
// the tip and text-input slots as the common base scene provides them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "testkit/AppWays.h"
#include "engine/Event.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Text.h"
#include "net/ini/UpdateIniConfig.h"
#include "ui/common/CommonSceneSlots.h"
#include "ui/common/MessageTip.h"
#include "ui/common/TextFieldContentView.h"

namespace uitest {

class TestCommonScene : public engine::Scene, public CommonSceneSlots {
public:
    static TestCommonScene* create() { return engine::createObject<TestCommonScene>(); }

    void addMessageTipLayer(MessageTip* tip) override {
        if (tipsShown != nullptr) {
            auto* label = tip->getRoot() != nullptr ? tip->getRoot()->getChildByPathAs<engine::ui::Text>("Root/Cell/Tips") : nullptr;
            tipsShown->push_back(label != nullptr ? label->getString() : "");
        }
        tipSlot = tip;
        tipHold.reset(tip);
        addChild(tip, MessageTip::kSceneZOrder, "MessageTip");
    }
    // The slot keeps its tip alive: a test that empties the scene first leaves no dangling slot.
    void removeMessageTipLayer() override {
        if (tipSlot == nullptr) return;
        tipSlot->removeFromParentAndCleanup(true);
        tipSlot = nullptr;
        tipHold.reset();
    }
    void addTextFieldContentView(TextFieldContentView* view) override {
        inputSlot = view;
        addChild(view, TextFieldContentView::kSceneZOrder, "TextFieldContentView");
    }
    void removeTextFieldContentView() override {
        if (inputSlot == nullptr) return;
        inputSlot->removeFromParentAndCleanup(true);
        inputSlot = nullptr;
    }
    TextFieldContentView* getTextFieldContentView() const override { return inputSlot; }
    void openPetDetail(int petId) override { petDetails.push_back(petId); }
    std::vector<int> petDetails;

    // Where the text of each tip shown goes, in order, when set (a test's record of the tips).
    std::vector<std::string>* tipsShown = nullptr;
    MessageTip* tipSlot = nullptr;
    engine::RefPtr<MessageTip> tipHold;
    TextFieldContentView* inputSlot = nullptr;
};

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& d = engine::Director::getInstance();
        d.reset();
        d.setFrameSize(1334, 750);
        d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
        auto& fu = engine::FileUtils::getInstance();
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        fu.setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
        fu.setSearchPaths({std::string(TRESK_FIXTURES) + "/ui"});
        UpdateIniConfig::RENDER_SIZE_W = 1334;
        UpdateIniConfig::RENDER_SIZE_H = 750;
    }
    void TearDown() override {
        engine::Director::getInstance().reset();
        ui::common::setSceneTypeSource(nullptr);
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
        UpdateIniConfig::RENDER_SIZE_W = 1334;
        UpdateIniConfig::RENDER_SIZE_H = 750;
    }

    engine::Director& director() { return engine::Director::getInstance(); }
    TestCommonScene* startCommonScene() {
        auto* s = TestCommonScene::create();
        tresk::testsupport::asLaunchOf(s, [&] { director().runWithScene(s); });
        director().mainLoop(0.f);
        return s;
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) director().mainLoop(dt);
    }
    // A tap at a world point: began and ended at the same place.
    void tap(const engine::Vec2& p) {
        auto& events = director().getEventDispatcher();
        events.touchBegan(1, p);
        events.touchEnded(1, p);
    }
    void tapNode(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        const engine::Size& s = n->getContentSize();
        tap(n->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2)));
    }

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

}  // namespace uitest
