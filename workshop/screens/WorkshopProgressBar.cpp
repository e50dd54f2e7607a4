/*
 * Shows a bar over a parent node while a transfer or list rebuild runs, and hides it when the work
 * ends or the player cancels. OpenProgressBar builds the window, shows it with a type and then
 * waits for the end; show must come before waitForEnd, which reads the type that show stores. The
 * bar moves in two ways: upload reports reach drawProgress through the redraw door, and an owner
 * can call updatePercent. Hiding keeps the node and its outcome, so cancelled_ and uploadEnd_ can
 * be read until the next show.
 */
#include "workshop/screens/WorkshopProgressBar.h"

#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "workshop/model/WorkshopEvents.h"
#include "workshop/screens/WorkshopWindowKit.h"
#include "ui/neighbours/WindowOpening.h"

WorkshopProgressBar* WorkshopProgressBar::create() {
    auto* window = engine::createObject<WorkshopProgressBar>();
    if (window != nullptr && !window->build()) return nullptr;  // autoreleased: freed with the pool
    return window;
}

WorkshopProgressBar::~WorkshopProgressBar() = default;

bool WorkshopProgressBar::build() {
    engine::Node* root = HelpFunc::CreateUINode(kLayout, false);
    if (root == nullptr) {
        engine::log("WorkshopProgressBar: %s does not load\n", kLayout);
        return false;
    }
    auto* slider = nodes::childAs<engine::ui::Slider>(root, "Root/Bar");
    auto* tips = nodes::childAs<engine::ui::Text>(root, "Root/Tips");
    auto* retry = nodes::childAs<engine::ui::Button>(root, "Root/Btn_Retry");
    auto* cancel = nodes::childAs<engine::ui::Button>(root, "Root/Btn_Cancel");
    // All four nodes are checked before anything is attached or stored, so a failed build leaves
    // the window empty, and the other methods can use the tip and buttons without a null test once
    // rootNode_ is set.
    if (slider == nullptr || tips == nullptr || retry == nullptr || cancel == nullptr) {
        engine::log("WorkshopProgressBar: %s lacks the bar, the tip or a button\n", kLayout);
        return false;
    }
    addChild(root, 0, kChildName);
    rootNode_ = root;
    // show does nothing while the root is visible, so the root has to start hidden for the first
    // show to take effect.
    rootNode_->setVisible(false);
    progressSlider_ = slider;
    progressSlider_->setPercent(0);
    tipsText_ = tips;
    tipsText_->setString("");
    retryButton_ = retry;
    cancelButton_ = cancel;
    workshop::kit::bindEnded(retryButton_, [this](engine::Ref* s) { onClickRetryBtn(s); });
    workshop::kit::bindEnded(cancelButton_, [this](engine::Ref* s) { onClickCancelBtn(s); });
    // On the layout's root, not the window: a hidden window lets the key pass to the one below.
    ui::common::addBackKeyListener(rootNode_, [this] { hideBy(true); });
    redraw_.open();
    return true;
}

WorkshopProgressBar* WorkshopProgressBar::OpenProgressBar(ui::neighbours::OpenedIn<WorkshopProgressBar> in, int type) {
    engine::Node* parent = in.get();
    if (parent == nullptr) return nullptr;
    parent->removeChildByName(kChildName, true);
    WorkshopProgressBar* window = ui::neighbours::openWindow<WorkshopProgressBar>(
        parent,
        [](int kind) -> WorkshopProgressBar* {
            WorkshopProgressBar* made = create();
            if (made == nullptr) return made;
            made->show(kind);
            made->waitForEnd();
            return made;
        },
        type);
    if (window == nullptr) return nullptr;
    workshop::kit::addWindow(parent, window, kChildName, 0);
    return window;
}

void WorkshopProgressBar::CloseProgressBar(engine::Node* parent) {
    if (parent != nullptr) parent->removeChildByName(kChildName, true);
}

int WorkshopProgressBar::tipTextOf(int type) {
    switch (type) {
        case PROGRESS_DOWNLOAD: return 100177;
        case PROGRESS_DOWNLOAD_FOR_TEST_ROOM: return 100179;
        case PROGRESS_UPLOAD_FOR_TEST_ROOM: return 100180;
        case PROGRESS_DOWNLOAD_FOR_EDIT: return 100181;
        case PROGRESS_UPLOAD: return 100178;
        case PROGRESS_RESET_MAP_LIST: return 100199;
        default: return 0;
    }
}

void WorkshopProgressBar::show(int type) {
    // A second show on a visible window changes nothing, not even the type; hide it first to start
    // over.
    if (rootNode_ == nullptr || rootNode_->isVisible()) return;
    rootNode_->setVisible(true);
    progressType_ = type;
    cancelled_ = false;
    uploadEnd_ = UploadEnd::None;
    progressSlider_->setPercent(0);
    // A type without a tip text gives 0 and leaves the previous tip standing.
    if (const int id = tipTextOf(type); id != 0) tipsText_->setString(nodes::text(id));
    elapsedTime_ = 0.f;
    schedule([this](float dt) { update(dt); }, 1.f, kTimerKey);
    cancelButton_->setVisible(false);
    retryButton_->setVisible(false);
    // Marks where this showing begins in the model's reports, so drawProgress can pass over a
    // percentage left by an earlier upload.
    reportsAtShow_ = workshop::uploadProgress().reports;
}

void WorkshopProgressBar::waitForEnd() {
    if (!followsUploadEvents(progressType_)) return;
    uploadEndAsk().ask(
        asker_, {}, [] { return true; }, [this](const IntArgs& end) { onUploadEnd(end); }, {.sayRefused = false});
}

ui::common::AskKind<IntArgs>& WorkshopProgressBar::uploadEndAsk() {
    // The model runs one upload at a time; its end (100 done, below 0 failed) reaches every
    // window that waits for it. The steps before are no answer.
    static ui::common::AskKind<IntArgs> kind(
        "the workshop's upload", &LogicEventSystem::UploadProgress,
        [](const IntArgs& a) -> std::optional<ui::common::Answers> {
            if (a.value >= 0 && a.value < 100) return std::nullopt;
            return ui::common::Answers::nothing();
        },
        ui::common::AskKindBase::Reach::kEvery, ui::common::AskKindBase::Channel::kOther);
    return kind;
}

void WorkshopProgressBar::hide() { hideBy(false); }

void WorkshopProgressBar::hideBy(bool cancelled) {
    // Counts as a cancel only while the window is visible, so a request that comes after the
    // upload's own end does not mark a finished upload as cancelled.
    if (cancelled && isShow()) cancelled_ = true;
    if (rootNode_ != nullptr) rootNode_->setVisible(false);
    unschedule(kTimerKey);
}

bool WorkshopProgressBar::isShow() const { return rootNode_ != nullptr && rootNode_->isVisible(); }

int WorkshopProgressBar::percent() const { return progressSlider_ != nullptr ? progressSlider_->getPercent() : 0; }

void WorkshopProgressBar::update(float dt) {
    // The visible cancel button marks the time limit as passed, so the code below it runs once per
    // show. With ticks of exactly 1 second, nine add up to 9 and return; the tenth reaches 10,
    // reveals the button and, for an upload, fires UploadProgressTick.
    if (cancelButton_ == nullptr || cancelButton_->isVisible()) return;
    elapsedTime_ += dt;
    if (elapsedTime_ < kOverTimeSeconds) return;
    cancelButton_->setVisible(true);
    // Only an upload has something the model can give up; a download's screen runs its own.
    if (isUploadType(progressType_))
        if (auto* e = events()) e->UploadProgressTick.FireEvent(LogicEventArgs(), true);
}

void WorkshopProgressBar::updatePercent(int percent) {
    if (progressSlider_ == nullptr) return;
    // A percent of 100 or more closes the window without marking a cancel: 130 hides it and leaves
    // the bar at 100, while -5 only draws 0.
    if (percent >= 100) hide();
    progressSlider_->setPercent(percent < 0 ? 0 : percent > 100 ? 100 : percent);
}

void WorkshopProgressBar::drawProgress() {
    if (progressSlider_ == nullptr || !followsUploadEvents(progressType_)) return;
    const workshop::UploadProgressState& state = workshop::uploadProgress();
    // With 7 reports at show, a percentage from report 7 or earlier is skipped and one from report
    // 8 is drawn.
    if (state.percentAt <= reportsAtShow_) return;
    progressSlider_->setPercent(state.percent > 100 ? 100 : state.percent);
}

void WorkshopProgressBar::onUploadEnd(const IntArgs& end) {
    // Only the first end is kept, 100 as Done and -1 as Failed. A list rebuild also gets here but
    // leaves uploadEnd_ at None, so its result cannot be read from that field.
    if (isUploadType(progressType_) && uploadEnd_ == UploadEnd::None)
        uploadEnd_ = end.value < 0 ? UploadEnd::Failed : UploadEnd::Done;
    hide();
}

void WorkshopProgressBar::onClickRetryBtn(engine::Ref*) {}

void WorkshopProgressBar::onClickCancelBtn(engine::Ref*) { hideBy(true); }
