#pragma once

// What the pet screens' benches share: the store and coin-bar double, and the touch, tip and
// confirm-box readers their tests use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/neighbours/ActivityRoomCalls.h"

namespace petfightkit {

// Records the coin bars made and the store pages opened.
struct RecordingRooms : ui::neighbours::ActivityRoomCalls {
    std::vector<std::string> calls;
    engine::Node* createCoinBar(int a, int b, int c) override {
        calls.push_back("CoinBar " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
        return engine::Node::create();
    }
    void openNewStorePublic(int first, int second, int item, bool flag) override {
        calls.push_back("Store " + std::to_string(first) + " " + std::to_string(second) + " " +
                        std::to_string(item) + (flag ? " true" : " false"));
    }
};

struct Widgets {
    static void press(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(static_cast<bool>(w->getTouchEventListener()));
        w->getTouchEventListener()(w, engine::ui::TouchEventType::Began);
        w->getTouchEventListener()(w, engine::ui::TouchEventType::Ended);
    }
    static std::string textOf(engine::Node* n) { return nodes::getText(n); }
    static bool enabled(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        return w != nullptr && w->isEnabled();
    }
    static bool bright(engine::Node* n) {
        auto* w = dynamic_cast<engine::ui::Widget*>(n);
        return w != nullptr && w->isBright();
    }
    static std::string tip() {
        MessageTip* t = MessageTip::getInstance();
        if (t == nullptr || t->getRoot() == nullptr) return "";
        return textOf(t->getRoot()->getChildByPath("Root/Cell/Tips"));
    }
    static ConfirmBox* box() { return PopBoxesManager::Instance()->m_pConfirmBox; }
    static bool boxShown() { return box() != nullptr && box()->isVisible(); }
    static std::string boxText() {
        return box() != nullptr ? nodes::getText(nodes::child(box()->getRoot(), "Root/Wnd/Tips")) : "";
    }
};

// Sprite frames of these names, so that image views keep the frame they are given; gone with
// the object.
struct Frames {
    std::vector<std::string> names;
    explicit Frames(std::vector<std::string> list) : names(std::move(list)) {
        for (const auto& n : names)
            engine::SpriteFrameCache::getInstance().addSpriteFrame(
                engine::SpriteFrame::create("Gui/editor.png", engine::Rect(0, 0, 10, 10)), n);
    }
    ~Frames() {
        for (const auto& n : names) engine::SpriteFrameCache::getInstance().removeSpriteFrameByName(n);
    }
};

}  // namespace petfightkit
