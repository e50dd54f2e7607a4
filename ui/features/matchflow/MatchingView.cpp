/*
 * Shows the wait for a match search and asks the server to cancel it. createOn() builds a window
 * whose tick counts the time waited, changes to the overtime text and at a further limit asks for
 * the cancel itself. The cancel buttons, the back key and the tick share sendCancel(), while
 * searchEnded() takes the end of a search from outside; both lead to closeView(). MatchingHUD puts
 * up the same layout but binds only a cancel button and runs no timer.
 */
#include "ui/features/matchflow/MatchingView.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "room/room.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "util/TextFormatUtil.h"

namespace {

// The first two texts are formats that take a minutes-and-seconds string; the third is shown as it
// is.
constexpr int kTextExpected = 490;
constexpr int kTextElapsed = 2555;
constexpr int kTextOvertime = 2557;
constexpr const char* kTickKey = "MatchingView.tick";
constexpr int kCancelAnswered = 16;  // the search ended

// A cancel's answer is the search's end, which the holders also hear as a notice (a search
// the server or the group's leader ended): the kind hears it before them and tells them which.
ui::common::AskKind<PointEventArgs>& cancelAsk() {
    static ui::common::AskKind<PointEventArgs> kind(
        "the match cancel", &LogicEventSystem::TeamErrorCode,
        [](const PointEventArgs& a) -> std::optional<ui::common::Answers> {
            // A null message or any code but 16 yields nullopt, so other errors on this event do
            // not count as the answer to a cancel.
            const auto* m = static_cast<const pto::room::SErrorCode*>(a.pointer);
            if (m == nullptr || static_cast<int>(m->errorcode()) != kCancelAnswered) return std::nullopt;
            return ui::common::Answers::nothing();
        });
    // The static initializer makes hearFirst() run once, however often cancelAsk() is called.
    static const bool first = (kind.hearFirst(), true);
    (void)first;
    return kind;
}
// Made before any window, so its listener comes first on the bus.
[[maybe_unused]] const auto& g_matchCancelAsk = cancelAsk();

}  // namespace

using matchflow::find;
using matchflow::text;

// The tick's callback captures this, so it must not outlive the window.
MatchingView::~MatchingView() { unschedule(kTickKey); }

// Hours are not split off: 75 gives 01:15, and 6000 gives 100:00.
std::string MatchingView::minutesAndSeconds(int seconds) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

// A non-null result can still lack its layout: initLayer() then returns early, with no tick, back
// key or buttons.
MatchingView* MatchingView::createOn(bool withReturn, int expected) {
    MatchingView* view = engine::createObject<MatchingView>();
    if (view != nullptr) view->initLayer(withReturn, expected);
    return view;
}

void MatchingView::initLayer(bool withReturn, int expected) {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("MatchingView: %s does not load", kLayout);
        return;
    }
    addChild(rootNode, 0, "Matching");
    // The lobby passes the server's value as it came: a negative wait shows as none.
    expectedSeconds = expected > kOvertimeSeconds ? kOvertimeSeconds : expected < 0 ? 0 : expected;
    auto cancel = [this](engine::Ref* s, matchflow::TouchType t) { onClicCancelButton(s, t); };
    matchflow::bind(rootNode, "Root/Btn_Cancel", cancel);
    // withReturn chooses between the single cancel button and the Type_2 group with cancel and
    // back. Both sets are bound, so visibility alone decides which can be used.
    matchflow::setVisible(rootNode, "Root/Btn_Cancel", !withReturn);
    matchflow::setVisible(rootNode, "Root/Type_2", withReturn);
    matchflow::bind(rootNode, "Root/Type_2/Btn_Cancel", cancel);
    matchflow::bind(rootNode, "Root/Type_2/Btn_Back",
                    [this](engine::Ref* s, matchflow::TouchType t) { onClicReturnButton(s, t); });
    // Hidden until the first tick has written a time into it.
    matchflow::setVisible(rootNode, "Root/Time", false);
    matchflow::setText(rootNode, "Root/_NeedTime",
                       TextFormatUtil::getSingleton()->formatText(text(kTextExpected), minutesAndSeconds(expectedSeconds)));
    schedule([this](float dt) { updateRefreshTime(dt); }, kTickInterval, kTickKey);
    ui::common::addBackKeyListener(this, [this] { sendCancel(); });
    cancelAsk().listen();
}

// Draws first and adds dt afterwards, so each tick shows the time counted up to the tick before.
void MatchingView::updateRefreshTime(float dt) {
    if (elapsedSeconds > kDisplayCap) elapsedSeconds = kDisplayCap;
    matchflow::setText(rootNode, "Root/Time",
                       TextFormatUtil::getSingleton()->formatText(text(kTextElapsed), minutesAndSeconds(elapsedSeconds)));
    matchflow::setVisible(rootNode, "Root/Time", true);
    if (elapsedSeconds >= kOvertimeSeconds) {
        matchflow::setText(rootNode, "Root/_NeedTime", text(kTextOvertime));
        // Past this limit the cancel is asked again on each tick until the window closes.
        if (elapsedSeconds >= kAutoCancelSeconds) sendCancel();
    }
    // A NaN or infinite step would spoil the sum for good, so it is dropped. waited_ keeps the
    // fractions: two steps of 0.6 make 1.2 and count as one second, where cutting each step would
    // count none.
    if (dt > 0.f && std::isfinite(dt)) waited_ += dt;
    // Whole seconds of the real time waited; the display caps them at the next tick.
    elapsedSeconds = waited_ >= kDisplayCap + 1 ? kDisplayCap + 1 : static_cast<int>(waited_);
}

void MatchingView::sendCancel() {
    // Each press is sent, as before; each answer comes in turn and the first closes the window.
    ui::common::AskOptions options;
    options.keepEarlier = true;
    cancelAsk().ask(m_asker, {}, pto::room::CMatchCancel(), [this](const PointEventArgs&) { closeView(); }, options);
}

// One notice can be both the end of a search and the answer to a cancel from a window already
// gone; closing on it would take down the window of a newer search. The test relies on the cancel
// kind hearing the event before the caller does.
void MatchingView::searchEnded(const LogicEventArgs& end) {
    if (cancelAsk().answeredAnAsk(end)) {
        engine::log("MatchingView: the search's end answered an earlier window's cancel; this one stays");
        return;
    }
    closeView();
}

void MatchingView::onClicCancelButton(engine::Ref*, matchflow::TouchType type) {
    if (type != matchflow::TouchType::Ended) return;
    sendCancel();
}

// Leaves without sending a cancel: listeners of MatchingCancel get the seconds waited, and then
// the window goes. The reference is taken before the event, since a listener may remove the window
// itself.
void MatchingView::onClicReturnButton(engine::Ref*, matchflow::TouchType type) {
    if (type != matchflow::TouchType::Ended) return;
    engine::RefPtr<MatchingView> keep(this);
    if (auto* events = Singleton<LogicEventSystem>::ms_Singleton) {
        IntArgs args;
        args.value = elapsedSeconds;
        events->MatchingCancel.FireEvent(args, true);
    }
    removeFromParentAndCleanup(true);
}

void MatchingView::closeView() {
    engine::RefPtr<MatchingView> keep(this);
    removeFromParentAndCleanup(true);
}

// Does nothing once the layout is loaded; after a failed load rootNode is still null, so the next
// call tries again.
void MatchingHUD::show() {
    if (rootNode != nullptr) return;
    rootNode = HelpFunc::CreateUINode(MatchingView::kLayout, true);
    if (rootNode == nullptr) {
        engine::log("MatchingHUD: %s does not load", MatchingView::kLayout);
        return;
    }
    addChild(rootNode, 0, "Matching");
    matchflow::bind(rootNode, "Root/Btn_Cancel", [this](engine::Ref* s, matchflow::TouchType t) { onClickCancel(s, t); });
}

void MatchingHUD::hide() {
    // Keeps the object alive to the end of the call, as removal can drop the last other reference.
    engine::RefPtr<MatchingHUD> keep(this);
    setVisible(false);
    removeFromParentAndCleanup(true);
}

// Sends the cancel and leaves the window up; it goes when hide() is called.
void MatchingHUD::onClickCancel(engine::Ref*, matchflow::TouchType type) {
    if (type != matchflow::TouchType::Ended) return;
    matchflow::sendOrTip(pto::room::CMatchCancel());
}
