#include "app/Answers.h"

#include "data/Neighbours.h"
#include "data/chat/CChatDataMgr.h"

namespace app {

namespace {

// The chat store's team lines (emptied when a team room opens or a scene is entered) and its
// battle state: a left battle lets every sender have the automatic reply again.
class ChatNeighbourAnswer : public data::ChatNeighbour {
public:
    void clearTeamMessages() override { CChatDataMgr::Instance()->clearTeamLines(); }
    void clearBattleMessages() override { CChatDataMgr::Instance()->resetBattleReplies(); }
};

ChatNeighbourAnswer g_chatNeighbour;

}  // namespace

void installChatNeighbourAnswer() { data::Neighbour<data::ChatNeighbour>::install(&g_chatNeighbour); }
void uninstallChatNeighbourAnswer() { data::Neighbour<data::ChatNeighbour>::remove(&g_chatNeighbour); }

}  // namespace app
