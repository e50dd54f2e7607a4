// The chat window's voice messages: hold-to-talk with its ten-second countdown, the upload's
// chat line and playback of a downloaded line. The voice service may be absent: the tip and
// countdown still run, and nothing is recorded or sent.
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "events/LogicEventArgs.h"
#include "platform/VoiceMgr.h"
#include "ui/common/MessageTip.h"
#include "ui/features/social/Chat.h"
#include "ui/features/social/ChatShared.h"
#include "platform/audio/FMODAudioEngine.h"

using engine::ui::TouchEventType;
using namespace chatwindow;

namespace {

constexpr int kVoiceMode = 2;
constexpr int kVoiceTimeoutMs = 6000;
constexpr int kRecordSeconds = 10;
constexpr float kCancelRise = 200.f;
constexpr float kUnlockSeconds = 1.f;
constexpr int kChannelVoiceType = 10;
constexpr int kTextCountdown = 533;
constexpr int kTextTooFrequent = 703;
constexpr int kTextTooShort = 10309;
// recordingTag() writes this prefix and onUploadFile() reads it back to find the channel, so both
// depend on the same text.
constexpr const char* kPublicTag = "PUBLIC_TAB_";
constexpr const char* kCountdownKey = "voiceMessageTimer";
constexpr const char* kUnlockKey = "LimitAudioFrequent";

// May be null, so callers test the result before each use.
CVoiceMgr* voice() { return CVoiceMgr::Instance(); }

// The rise of the finger over the button: the touch's y above the button's world y. A touch
// that never moved is where it began, not where the last touch moved.
float riseOf(engine::Ref* sender, bool moved) {
    auto* w = dynamic_cast<engine::ui::Widget*>(sender);
    if (w == nullptr) return 0.f;
    const engine::Vec2& at = moved ? w->getTouchMovePosition() : w->getTouchBeganPosition();
    return at.y - w->convertToWorldSpaceAR(engine::Vec2()).y;
}

}  // namespace

// The flag is set even when the service is absent, so the setup is tried once per window and not
// repeated.
void Chat::startVoice() {
    if (m_voiceStarted) return;
    m_voiceStarted = true;
    if (CVoiceMgr* v = voice()) {
        v->SwitchMode(static_cast<VoiceMode>(kVoiceMode));
        v->ApplyMessageKey(kVoiceTimeoutMs);
    }
}

void Chat::updateVoice(float dt) {
    if (CVoiceMgr* v = voice()) v->Update(dt);
}

// The tag travels with the upload and comes back in onUploadFile(), where it selects the receiver.
// Tabs other than public and private give an empty tag, and a press there starts no recording.
std::string Chat::recordingTag() const {
    if (m_tab == CHAT_TAB_PUBLIC) return kPublicTag + std::to_string(m_publicTab);
    if (m_tab == CHAT_TAB_PRIVATE) return m_target[1];
    return {};
}

// Ends a recording through the countdown's own last step: from 0 the count drops to -1, so
// voiceMessageTimer() hides the tip, unschedules itself and stops the recorder, with the same
// upload as when time runs out.
void Chat::cancelAudio() {
    if (!m_recording) return;
    m_voiceCountdown = 0;
    voiceMessageTimer(0.f);
    m_recording = false;
}

// Runs once at the press and then each second, showing the count less one. From 10 the press shows
// 9 and leaves 9, the first tick shows 8 and leaves 8, and the tenth tick leaves -1, which ends
// the recording ten seconds after the press.
void Chat::voiceMessageTimer(float) {
    nodes::setTextAt(m_root, "Root/Wnd/Message/Tips/P1/Tip",
                     TextFormatUtil::getSingleton()->formatText(textOf(kTextCountdown), m_voiceCountdown - 1));
    --m_voiceCountdown;
    if (m_voiceCountdown >= 0) return;
    m_recording = false;
    FMODAudioEngine::Resume();
    nodes::showAt(m_root, "Root/Wnd/Message/Tips", false);
    unschedule(kCountdownKey);
    // The time limit uploads whatever the finger does.
    CVoiceMgr* v = voice();
    if (v != nullptr && v->StopRecording() == 0) v->UploadRecordedFile(recordingTag(), std::string(), kVoiceTimeoutMs);
}

void Chat::onClickVoiceMessageButton(engine::Ref* sender, TouchEventType type) {
    engine::Node* tips = nodes::child(m_root, "Root/Wnd/Message/Tips");
    switch (type) {
        case TouchEventType::Began:
            if (!m_voiceAllowed) {
                MessageTip::CreateTips(textOf(kTextTooFrequent));
                return;
            }
            if (m_recording) {
                cancelAudio();
                MessageTip::CreateTips(textOf(kTextTooFrequent));
                return;
            }
            m_recording = true;
            // Taken at the start so that a finger that never moves is judged by its own position
            // and not by the rise of an earlier press.
            m_voiceRise = riseOf(sender, false);
            nodes::show(tips, true);
            nodes::showAt(tips, "P1", true);
            nodes::showAt(tips, "P2", false);
            m_voiceCountdown = kRecordSeconds;
            voiceMessageTimer(0.f);
            schedule([this](float dt) { voiceMessageTimer(dt); }, 1.f, kCountdownKey);
            if (CVoiceMgr* v = voice()) {
                const std::string tag = recordingTag();
                // An empty tag has no receiver, so nothing is recorded, though the tip and
                // countdown still run.
                if (!tag.empty()) v->StartRecording(tag);
            }
            return;
        case TouchEventType::Moved:
            if (!m_recording || !m_voiceAllowed) return;
            {
                m_voiceRise = riseOf(sender, true);
                // P1 and P2 swap at the same threshold the release uses, so the tip shows what
                // letting go would do.
                const bool cancel = m_voiceRise >= kCancelRise;
                nodes::showAt(tips, "P1", !cancel);
                nodes::showAt(tips, "P2", cancel);
            }
            return;
        case TouchEventType::Ended:
        case TouchEventType::Canceled: {
            // After the time limit m_recording is already false, so the later release of the
            // finger ends here and does not upload a second time.
            if (!m_recording || !m_voiceAllowed) return;
            // Blocks new presses for one second after a release; a press in that time gets the tip
            // and starts nothing.
            m_voiceAllowed = false;
            scheduleOnce([this](float) { m_voiceAllowed = true; }, kUnlockSeconds, kUnlockKey);
            m_recording = false;
            nodes::show(tips, false);
            unschedule(kCountdownKey);
            CVoiceMgr* v = voice();
            // The press itself leaves the count at 9, so 9 or more means that no full second has
            // passed and the recording is dropped.
            if (m_voiceCountdown >= kRecordSeconds - 1) {
                if (v != nullptr) {
                    v->StopRecording();
                    v->CancelRecording();
                }
                MessageTip::CreateTips(textOf(kTextTooShort));
                return;
            }
            if (v == nullptr || v->StopRecording() != 0) return;
            // A rise of 199 uploads the recording and a rise of 200 discards it.
            if (m_voiceRise < kCancelRise)
                v->UploadRecordedFile(recordingTag(), std::string(), kVoiceTimeoutMs);
            else
                v->CancelRecording();
            return;
        }
        default: return;
    }
}

bool Chat::onUploadFile(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const VoiceUploadFileArgs*>(&args);
    if (a == nullptr) return true;
    // Private tabs compare with the conversation recordingTag() names; other tabs use the first
    // target. An empty target is skipped, so it cannot match an empty tag.
    const std::string& target = m_target[m_tab == CHAT_TAB_PRIVATE ? 1 : 0];
    if (!target.empty() && a->tag == target) {
        store().SendChatVoiceMessage(pto::chat::CHANNEL_TYPE_PRIVATE, a->fileId, target);
        return true;
    }
    const std::string prefix = kPublicTag;
    if (a->tag.compare(0, prefix.size(), prefix) != 0) return true;
    // One digit after the prefix is the public tab: PUBLIC_TAB_3 gives 3. A missing or non-digit
    // character gives -1, which is still passed on to getChatTypeByPublicType().
    const int sub = a->tag.size() > prefix.size() && a->tag[prefix.size()] >= '0' && a->tag[prefix.size()] <= '9'
                        ? a->tag[prefix.size()] - '0'
                        : -1;
    store().SendChatMessage(static_cast<pto::chat::ChannelType>(getChatTypeByPublicType(sub)), kChannelVoiceType,
                            std::string(), a->fileId, a->payload);
    return true;
}

bool Chat::onDownloadFile(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const VoiceDownloadFileArgs*>(&args);
    if (a == nullptr) return true;
    if (CVoiceMgr* v = voice()) v->PlayRecordedFile(a->path);
    return true;
}

bool Chat::OnPlayStart(const LogicEventArgs&) {
    if (m_voiceIcon == nullptr) return true;
    m_voiceIcon->setVisible(true);
    // Stops the animation of an earlier playback first, so that two timelines do not run on the
    // same icon.
    m_voiceIcon->stopAllActions();
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(kVoiceIconLayout)) {
        m_voiceIcon->runAction(t);
        t->play("Play", true);
    }
    return true;
}

bool Chat::OnPlayCompletion(const LogicEventArgs&) { return true; }
bool Chat::onRecording(const LogicEventArgs&) { return true; }
