#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/screens/CreatorDynamicCalls.h"
#include "workshop/screens/ScreensAnswers.h"

namespace workshop {

namespace {

// A rewritten or emptied comment updates the player's dynamic about the map, when there is one.
class CreatorDynamicAnswer : public CreatorDynamicCalls {
public:
    void modifyDynamicByModifyComment(uint64_t mapId, const std::string& text, int score) override {
        CreativePlayerInfoMgr::Instance().modifyDynamicByModifyComment(mapId, text, score);
    }
    void deleteDynamicByDeleteComment(uint64_t mapId) override {
        CreativePlayerInfoMgr::Instance().deleteDynamicByDeleteComment(mapId);
    }
};

CreatorDynamicAnswer g_creatorDynamics;

}  // namespace

void installCreatorDynamicAnswer() { CreatorDynamics::install(&g_creatorDynamics); }
void uninstallCreatorDynamicAnswer() { CreatorDynamics::remove(&g_creatorDynamics); }

}  // namespace workshop
