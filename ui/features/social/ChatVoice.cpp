// The chat window's voice messages: recording, upload, playback. Only the recording flag's
// ending is here so far; the rest comes with the voice windows.
#include "ui/features/social/Chat.h"

using engine::ui::TouchEventType;

void Chat::startVoice() { m_voiceStarted = false; }
void Chat::updateVoice(float) {}

void Chat::cancelAudio() {
    if (!m_recording) return;
    m_voiceCountdown = 0;
    m_recording = false;
}

void Chat::onClickSpeakerButton(engine::Ref*, TouchEventType) {}
bool Chat::onApplyMessageKey(const LogicEventArgs&) { return true; }
bool Chat::onUploadFile(const LogicEventArgs&) { return true; }
bool Chat::onDownloadFile(const LogicEventArgs&) { return true; }
bool Chat::OnPlayStart(const LogicEventArgs&) { return true; }
bool Chat::OnPlayCompletion(const LogicEventArgs&) { return true; }
bool Chat::onRecording(const LogicEventArgs&) { return true; }
