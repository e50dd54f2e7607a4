#pragma once

// The workshop's modal progress window of transfers and slow requests: a tip chosen by the kind
// of work, a bar, and after ten seconds a cancel button. At most one per parent, under the
// child name "ProgressBar", made and removed only through OpenProgressBar / CloseProgressBar.

#include <cstdint>

#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "ui/common/Ask.h"
#include "ui/common/RedrawDoor.h"
#include "ui/neighbours/WindowOpening.h"

namespace engine::ui {
class Button;
class Slider;
class Text;
}  // namespace engine::ui

class WorkshopProgressBar : public engine::Layer {
public:
    enum ProgressType {
        PROGRESS_DOWNLOAD = 1,
        PROGRESS_DOWNLOAD_FOR_TEST_ROOM = 2,
        PROGRESS_UPLOAD_FOR_TEST_ROOM = 3,
        PROGRESS_DOWNLOAD_FOR_EDIT = 4,
        PROGRESS_UPLOAD = 5,
        PROGRESS_RESET_MAP_LIST = 6,
    };
    // How the last shown upload ended, for the screen's continuation.
    enum class UploadEnd { None, Done, Failed };

    static constexpr const char* kChildName = "ProgressBar";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_LoadingWnd.csb";
    static constexpr float kOverTimeSeconds = 10.f;
    static constexpr const char* kTimerKey = "WorkshopProgressBarTimer";

    WorkshopProgressBar() = default;
    static WorkshopProgressBar* create();
    // The new window under `parent`, shown with `type`; null for a null parent or a layout that
    // lacks a required node.
    static WorkshopProgressBar* OpenProgressBar(ui::neighbours::OpenedIn<WorkshopProgressBar> in, int type);
    static void CloseProgressBar(engine::Node* parent);

    ~WorkshopProgressBar() override;

    void show(int type);
    void hide();
    void updatePercent(int percent);
    bool isShow() const;
    // The end of the upload it shows (done or failed), the answer its wait is for: the end is
    // recorded and the window hides.
    void onUploadEnd(const IntArgs& end);
    void onClickRetryBtn(engine::Ref* sender);
    void onClickCancelBtn(engine::Ref* sender);
    void update(float dt) override;

    static bool isUploadType(int type) { return type == PROGRESS_UPLOAD_FOR_TEST_ROOM || type == PROGRESS_UPLOAD; }
    static bool followsUploadEvents(int type) { return isUploadType(type) || type == PROGRESS_RESET_MAP_LIST; }
    // The dictionary text of a kind; 0 for a value that is none.
    static int tipTextOf(int type);

    int progressType() const { return progressType_; }
    float elapsedTime() const { return elapsedTime_; }
    int percent() const;
    bool wasCancelled() const { return cancelled_; }
    UploadEnd uploadEnd() const { return uploadEnd_; }
    engine::Node* rootNode() const { return rootNode_; }
    engine::ui::Button* cancelButton() const { return cancelButton_; }
    engine::ui::Button* retryButton() const { return retryButton_; }
    engine::ui::Text* tipsText() const { return tipsText_; }

private:
    bool build();
    void hideBy(bool cancelled);
    // A kind that follows the upload's events (the upload, the list rebuild) waits for their
    // end from its opening, so a window opened again from its record waits for the same end;
    // the work itself is its owner's to send.
    void waitForEnd();
    // The one draw: the upload's percentage, for a kind that follows it, from the reports made
    // since the window began to show. Never hides: the end is onUploadEnd's.
    void drawProgress();
    static ui::common::AskKind<IntArgs>& uploadEndAsk();

    engine::Node* rootNode_ = nullptr;
    engine::ui::Slider* progressSlider_ = nullptr;
    engine::ui::Text* tipsText_ = nullptr;
    engine::ui::Button* retryButton_ = nullptr;
    engine::ui::Button* cancelButton_ = nullptr;
    int progressType_ = 0;
    float elapsedTime_ = 0.f;
    bool cancelled_ = false;
    UploadEnd uploadEnd_ = UploadEnd::None;
    // The model's report count when the window began to show.
    uint64_t reportsAtShow_ = 0;
    ui::common::Asker asker_{"WorkshopProgressBar", this};
    ui::common::RedrawDoor redraw_{this, [this] { drawProgress(); }, {&LogicEventSystem::UploadProgress}};
};
