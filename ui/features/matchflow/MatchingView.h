#pragma once

// The wait window of a match search: time waited, expected time, cancel and (in one form)
// return. It cancels the search itself once it has waited kAutoCancelSeconds. MatchingHUD is
// the bare cancel-only window on the same layout.

#include <string>

#include "engine/Node.h"
#include "events/LogicEventSet.h"
#include "ui/common/Asker.h"
#include "ui/features/matchflow/MatchFlowCommon.h"

class MatchingView : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kLayout = "Gui/Matching.csb";
    static constexpr int kOvertimeSeconds = 300;
    static constexpr int kAutoCancelSeconds = 480;
    static constexpr int kDisplayCap = 3599;
    static constexpr float kTickInterval = 1.0f;

    // Made whole, autoreleased, on its form (with a return button, else cancel alone) and the
    // expected wait in seconds, as its opening makes it: nothing sets it up after.
    static MatchingView* createOn(bool withReturn, int expected);
    MatchingView() = default;
    ~MatchingView() override;

    void updateRefreshTime(float dt);
    void onClicCancelButton(engine::Ref* sender, matchflow::TouchType type);
    void onClicReturnButton(engine::Ref* sender, matchflow::TouchType type);
    void closeView();
    // The search's end (`end`, the room store's code 16) as its holder hears it: the window
    // closes, unless that end answered a cancel another window asked (one closed before this
    // opened), which is no reason for this one to close. Its own cancel's answer closes it.
    void searchEnded(const LogicEventArgs& end);

    // "%02d:%02d" of whole minutes and the remaining seconds.
    static std::string minutesAndSeconds(int seconds);

    engine::Node* getRootNode() const { return rootNode; }
    int getElapsedSeconds() const { return elapsedSeconds; }
    int getExpectedSeconds() const { return expectedSeconds; }

private:
    void initLayer(bool withReturn, int expected);
    void sendCancel();

    ui::common::Asker m_asker{"MatchingView", this};
    engine::Node* rootNode = nullptr;
    int elapsedSeconds = 0;
    int expectedSeconds = 60;
    // Real time waited; the ticks' steps are summed here, so steps under a second still count.
    double waited_ = 0.0;
};

class MatchingHUD : public engine::Layer {
public:
    static MatchingHUD* create() { return engine::createObject<MatchingHUD>(); }
    void show();
    void hide();
    void onClickCancel(engine::Ref* sender, matchflow::TouchType type);
    engine::Node* getRootNode() const { return rootNode; }

private:
    engine::Node* rootNode = nullptr;
};
