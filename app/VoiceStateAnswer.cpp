#include "app/Answers.h"
#include "data/Neighbours.h"
#include "platform/VoiceMgr.h"

namespace app {

namespace {

// A room request may carry an open microphone only while voice is on and live talk allowed.
class VoiceStateAnswer : public data::VoiceStateNeighbour {
public:
    bool isTalkingOpen() override { return CVoiceMgr::s_bOpen && CVoiceMgr::s_bOpenTalking; }
};

VoiceStateAnswer g_voiceStateAnswer;

}  // namespace

void installVoiceStateAnswer() { korvo_util::Neighbour<data::VoiceStateNeighbour>::install(&g_voiceStateAnswer); }
void uninstallVoiceStateAnswer() { korvo_util::Neighbour<data::VoiceStateNeighbour>::remove(&g_voiceStateAnswer); }

}  // namespace app
