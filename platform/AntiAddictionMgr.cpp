/*
 * Keeps a running count of the player's online seconds and turns it into events, texts and
 * notices. Init registers for the server's answers, Update adds frame time and asks for a new
 * count at intervals, and ProcessSOnlineDuration replaces the local count with the server's.
 * Certification can arrive before or after Init, and flags remember which came first. The state is
 * one shared instance without a lock, so these calls must not overlap.
 */
#include "platform/AntiAddictionMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Node.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "platform/HostNotices.h"
#include "platform/PlatformShell.h"
#include "user/user.pb.h"
#include "util/Notices.h"

AntiAddictionMgr AntiAddictionMgr::s_Instance;

namespace {

constexpr int kOnlineDurationId = 1202;
constexpr float kThreeHours = 10800.f;

void fire(StoreEventSet& set) {
    LogicEventArgs args;
    set.FireEvent(engine::doors::key(), args, true);
}

// Rounded down to a whole multiple of step.
float floorTo(float value, float step) { return static_cast<float>(static_cast<long long>(value / step)) * step; }

void requestDuration() { platform::sendToLogic(std::make_unique<pto::user::COnlineDuration>()); }

}  // namespace

void AntiAddictionMgr::sendBindAccount() {
    auto msg = std::make_unique<pto::logic::CBindAccount>();
    msg->set_realname(certified_);
    msg->set_adult(adult_);
    platform::sendToLogic(std::move(msg));
}

void AntiAddictionMgr::Init(const pto::user::SGMSwitch* message) {
    auto& link = platform::sessionLink();
    // Init may run again; without this the earlier handler would stay registered beside the new
    // one.
    if (handlerToken_ != 0) link.unregisterHandler(engine::doors::key(), kOnlineDurationId, handlerToken_);
    // The handler captures this, and its token is kept so that Init and Deinit can remove it. A
    // message of another type is ignored.
    handlerToken_ = link.registerHandler(engine::doors::key(), kOnlineDurationId, [this](pto::Message* m, zeph::net::PtoWatcher*) {
        if (auto* d = pto::message_cast<pto::user::SOnlineDuration>(m)) ProcessSOnlineDuration(*d);
    });
    initialised_ = true;
    // With no message, or without the field, the limit is off; the periodic requests below default
    // to on.
    openAntiAddiction_ = message && message->has_openantiaddiction() ? message->openantiaddiction() : false;
    periodicRequests_ = message && message->has_askupanti() ? message->askupanti() : true;
    // SetCertification sends nothing before Init, so a result that came early is sent now.
    if (certificationReceived_) sendBindAccount();
    if (NeedAntiAddiction()) StartAntiAddiction(true);
}

void AntiAddictionMgr::Deinit() {
    // Resets every field, the token included, which is why the handler has to be unregistered
    // first.
    if (handlerToken_ != 0) platform::sessionLink().unregisterHandler(engine::doors::key(), kOnlineDurationId, handlerToken_);
    *this = AntiAddictionMgr();
}

void AntiAddictionMgr::SetCertification(bool certified, bool adult, bool noSync) {
    certified_ = certified;
    adult_ = adult;
    // Runs on each call, so while the limit applies a new certification also restarts the count
    // and asks the server again.
    StartAntiAddiction(NeedAntiAddiction());
    if (initialised_ && !noSync) sendBindAccount();
    // Set even when nothing was sent, so that a later Init sends the result.
    certificationReceived_ = true;
}

void AntiAddictionMgr::StartAntiAddiction(bool on) {
    auto& s = platform::shell();
    s.showPlayTimeOverlay(on);
    if (s.currentSceneType() == platform::kSceneLobby) s.lobbyOpenAntiAddiction(!on);
    if (on) {
        // The local count runs from 0 until the server's answer replaces it.
        onlineDuration_ = 0.f;
        requestDuration();
        lastRequest_ = onlineDuration_;
    }
}

void AntiAddictionMgr::SyncCertification() { sendBindAccount(); }

void AntiAddictionMgr::RequestOnlineDuration() {
    requestDuration();
    lastRequest_ = onlineDuration_;
}

void AntiAddictionMgr::Update(float dt) {
    if (!NeedAntiAddiction()) return;
    const int scene = platform::shell().currentSceneType();
    // Time is added only in the lobby and in battle; in other scenes the count stands still and
    // nothing is requested.
    if (scene != platform::kSceneLobby && scene != platform::kSceneBattle) return;
    onlineDuration_ += dt;

    // Negative when the server's count is below the one at the last request: asked at 5000 and
    // answered 4000 gives -1000. Both checks below take that as due, and the new request brings
    // lastRequest_ back in line.
    const float sinceRequest = onlineDuration_ - lastRequest_;
    // At the last limit the count is asked for until the server ends it, but not on every
    // frame: one request a second is enough for an answer that comes back in a round trip.
    const bool atLimit =
        onlineDuration_ >= MAX_ONLINE_DURATION && (sinceRequest < 0.f || sinceRequest >= MIN_REQUEST_SPACING);
    const bool periodic = periodicRequests_ && (sinceRequest < 0.f || sinceRequest >= REQUEST_ONLINE_DURATION_INTERVAL);
    if (atLimit || periodic) RequestOnlineDuration();

    // Without the event system the events are skipped, but the marks still move on, so they do not
    // pile up.
    LogicEventSystem* events = Singleton<LogicEventSystem>::ms_Singleton;
    if (onlineDuration_ - lastRefresh_ >= REFRESH_ONLINE_DURATION_INTERVAL) {
        if (events) fire(events->OnlineDurationUpdate);
        lastRefresh_ = floorTo(onlineDuration_, REFRESH_ONLINE_DURATION_INTERVAL);
    }
    // Read once before the event fires: a listener that calls GetOnlineReminderText can change the
    // interval, and the rounding below must use the one that was tested.
    const float step = GetOnlineReminderInterval();
    if (onlineDuration_ - lastReminder_ >= step) {
        if (events) fire(events->OnlineReminder);
        // Rounding down keeps reminders on whole steps: one fired at 3605 with a step of 3600
        // stores 3600, so the next is due at 7200 and not 7205.
        lastReminder_ = floorTo(onlineDuration_, step);
    }
}

// One hour below three hours; then half an hour while the three-hour notice is pending and five
// hours once it is given; a quarter of an hour from the last limit on.
float AntiAddictionMgr::GetOnlineReminderInterval() const {
    if (onlineDuration_ < kThreeHours) return 3600.f;
    if (onlineDuration_ < MAX_ONLINE_DURATION) return threeHourNoticePending_ ? 1800.f : 18000.f;
    return 900.f;
}

std::string AntiAddictionMgr::FormatOnlineDuration() const {
    // The count is the server's: a negative, huge or not-a-number one reads within range.
    const float seconds = std::isfinite(onlineDuration_) ? std::clamp(onlineDuration_, 0.f, 1e9f) : 0.f;
    // Whole minutes, seconds dropped: 3725 seconds are 62 minutes and read "01:02".
    const long long minutes = static_cast<long long>(seconds / 60.f);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes / 60, minutes % 60);
    return buf;
}

// Not a plain getter: past three hours the first call with the notice pending uses it up, and
// later calls return another text. Call it once per message shown.
std::string AntiAddictionMgr::GetOnlineReminderText() {
    auto& s = platform::shell();
    if (onlineDuration_ < kThreeHours) {
        const long long hours = static_cast<long long>(onlineDuration_) / 3600;
        std::string text = s.getTextByID(3090);
        const std::string h = std::to_string(hours);
        // Moves past the inserted digits after each replacement, so the search never rereads its
        // own output.
        for (size_t pos = 0; (pos = text.find("#1", pos)) != std::string::npos; pos += h.size()) text.replace(pos, 2, h);
        return text;
    }
    if (threeHourNoticePending_) {
        threeHourNoticePending_ = false;
        return s.getTextByID(3091);
    }
    return s.getTextByID(onlineDuration_ < MAX_ONLINE_DURATION ? 3092 : 3093);
}

void AntiAddictionMgr::ProcessSOnlineDuration(const pto::user::SOnlineDuration& message) {
    onlineDuration_ = message.servtime();
    if (NeedAntiAddiction()) {
        // A first answer already past three hours drops the pending notice. This comes before
        // GetOnlineReminderText is called below, so the text is the later one and not the
        // three-hour one.
        if (onlineDuration_ >= kThreeHours && firstAnswerPending_) threeHourNoticePending_ = false;
        if (onlineDuration_ >= MAX_ONLINE_DURATION) {
            // The day's play time is spent: the box's button logs out.
            korvo_util::Notices<platform::PlayTimeNotice>::post(engine::doors::key(), {GetOnlineReminderText(), platform::PlayTimeNotice::kSpent});
            openAntiAddiction_ = false;
        } else if (onlineDuration_ >= kThreeHours && firstAnswerPending_) {
            // Only the first answer can open this box; a player who is not certified gets the
            // verify variant.
            korvo_util::Notices<platform::PlayTimeNotice>::post(engine::doors::key(), 
                {GetOnlineReminderText(), certified_ ? platform::PlayTimeNotice::kRead : platform::PlayTimeNotice::kVerify});
        }
    }
    // Cleared even when the limit does not apply, so only the very first answer counts as first
    // until Deinit resets the object.
    firstAnswerPending_ = false;
}

void AntiAddictionMgr::OpenVerificationHUD(engine::Node* parent) { platform::shell().openVerificationHUD(parent); }
