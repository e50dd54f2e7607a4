/*
 * Runs the dialog that picks a map's width and height, either for a new map or for resizing.
 * initLayer builds the layout on first use and presets the sliders; each slide rewrites the number
 * beside its slider, and onClickOk reads the size back from those numbers, not from the sliders.
 * The size goes into the user settings before the reset event is fired or the editor is entered,
 * so whatever follows can already read it.
 */
#include "workshop/screens/CreateCustomMapHUD.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/UiEvents.h"
#include "ui/scene/SceneManager.h"
#include "util/TextNumber.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/WorkshopWindowKit.h"
#include "ui/neighbours/OpeningWays.h"
#include "ui/neighbours/WindowOpening.h"

namespace workshop::mapsize {

// Integer division cuts the slider into steps: 50 gives 14 * 50 / 100 = 7 and so 4 * 8 = 32, while
// 99 still gives 56 and only 100 reaches 60.
int valueOfPercent(int percent) { return 4 * (1 + 14 * percent / 100); }

int percentOfBlocks(int blocks) {
    if (blocks > 15) return 100;
    if (blocks < 1) blocks = 1;
    // 8 blocks give 53.33 + 0.5, floored to 53; valueOfPercent(53) is 4 * (1 + 7) = 32, which is 8
    // blocks again.
    const float p = static_cast<float>(blocks) / 15.0f * 100.0f + 0.5f;
    return static_cast<int>(std::floor(p));
}

}  // namespace workshop::mapsize

[[maybe_unused]] const bool kNewMapOpensAsTheAppDoes =
    ui::neighbours::OpeningWays::add<&CreateCustomMapHUD::openNewMap>({"parent"});

CreateCustomMapHUD* CreateCustomMapHUD::create() { return engine::createObject<CreateCustomMapHUD>(); }

CreateCustomMapHUD* CreateCustomMapHUD::openNewMap(engine::Node* parent) {
    if (parent == nullptr) return nullptr;
    // Taken out before the new dialog is added, so that a later search by this name cannot find
    // the old one.
    parent->removeChildByName(kNewMapName, true);
    CreateCustomMapHUD* dialog = ui::neighbours::openWindow<CreateCustomMapHUD>(parent, []() -> CreateCustomMapHUD* {
        CreateCustomMapHUD* made = create();
        if (made != nullptr) made->initLayer(kNewMapBlocks, kNewMapBlocks, false);
        return made;
    });
    if (dialog == nullptr) return nullptr;
    workshop::kit::addWindow(parent, dialog, kNewMapName, 0);
    return dialog;
}

bool CreateCustomMapHUD::build() {
    engine::Node* root = HelpFunc::CreateUINode(kLayout, true);
    if (root == nullptr) {
        engine::log("CreateCustomMapHUD: %s does not load\n", kLayout);
        return false;
    }
    rootNode_ = root;
    addChild(root, 0, kLayoutName);
    using workshop::kit::bindEnded;
    if (!bindEnded(root, "Root/Wnd/Btn_Yes", [this](engine::Ref* s) { onClickOk(s); })) return false;
    if (!bindEnded(root, "Root/Wnd/Btn_Close", [this](engine::Ref* s) { onClickClose(s); })) return false;
    const char* const paths[2] = {"Root/Wnd/SetWidth", "Root/Wnd/SetHight"};
    for (int i = 0; i < 2; ++i) {
        auto* slider = nodes::childAs<engine::ui::Slider>(root, std::string(paths[i]) + "/Slider");
        if (slider == nullptr) return false;
        // The tag is the slider's index, 0 for width and 1 for height; onSlideSlider hands it to
        // AdjustTextValue to pick the matching number.
        slider->setTag(i);
        slider->addEventListener([this](engine::Ref* s, engine::ui::Slider::EventType t) { onSlideSlider(s, t); });
        sliders_[i] = slider;
        texts_[i] = nodes::child(root, std::string(paths[i]) + "/Num");
    }
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

bool CreateCustomMapHUD::initLayer(int width, int height, bool isReset) {
    if (rootNode_ == nullptr && !build()) return false;
    // A build that stopped part way leaves rootNode_ set, so the next call skips build() and ends
    // here on the missing slider.
    if (sliders_[0] == nullptr || sliders_[1] == nullptr) return false;
    if (auto* title = nodes::childAs<engine::ui::Text>(rootNode_, "Root/Wnd/Title"))
        title->setString(nodes::text(isReset ? kResetTitleText : kNewTitleText));
    if (auto* tips = nodes::childAs<engine::ui::Text>(rootNode_, "Root/Wnd/Tips"))
        tips->setString(nodes::text(isReset ? kResetTipsText : kNewTipsText));
    sliders_[0]->setPercent(workshop::mapsize::percentOfBlocks(width));
    sliders_[1]->setPercent(workshop::mapsize::percentOfBlocks(height));
    // The numbers are written at once rather than on the first slide, because onClickOk may read
    // them before any slider has moved.
    AdjustTextValue(0);
    AdjustTextValue(1);
    isResetSize_ = isReset;
    return true;
}

void CreateCustomMapHUD::onSlideSlider(engine::Ref* sender, engine::ui::Slider::EventType) {
    auto* slider = dynamic_cast<engine::ui::Slider*>(sender);
    if (slider != nullptr) AdjustTextValue(slider->getTag());
}

void CreateCustomMapHUD::AdjustTextValue(int index) {
    if (index < 0 || index > 1 || sliders_[index] == nullptr || texts_[index] == nullptr) return;
    SetValueToTextUI(texts_[index], workshop::mapsize::valueOfPercent(sliders_[index]->getPercent()));
}

void CreateCustomMapHUD::SetValueToTextUI(engine::Node* text, int value) {
    if (text == nullptr) return;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", value);
    nodes::setText(text, buf);
}

void CreateCustomMapHUD::onClickOk(engine::Ref*) {
    if (texts_[0] == nullptr || texts_[1] == nullptr) return;
    // A new map must become the current one first; if that fails, the dialog stays open and the
    // settings keep their old size. A reset skips this step.
    if (!isResetSize_ && !WorkshopMgr::Instance().InitCurMapInfo(0, 0, -1)) return;
    auto& settings = engine::UserDefault::getInstance();
    // The text shows four units per block, so "32" is stored as 8.
    settings.setIntegerForKey(WorkshopMgr::CREATED_MAP_WIDTH_KEY, util::textToInt(nodes::getText(texts_[0])) / 4);
    settings.setIntegerForKey(WorkshopMgr::CREATED_MAP_HEIGHT_KEY, util::textToInt(nodes::getText(texts_[1])) / 4);
    // Removal from the parent may drop the last other reference, and the event's listeners run
    // inside this call; the extra reference keeps the object alive until the method returns.
    engine::RefPtr<CreateCustomMapHUD> keep(this);
    if (isResetSize_) {
        ui::common::fireUi(&LogicEventSystem::CustomMapSizeReset);
        removeFromParentAndCleanup(true);
        return;
    }
    // Closed before the editor is entered: the lobby's scene is being left after that.
    removeFromParentAndCleanup(true);
    SceneManager::Instance()->enterCreativeWorkshopEditor(false);
}

void CreateCustomMapHUD::onClickClose(engine::Ref*) { removeFromParentAndCleanup(true); }
