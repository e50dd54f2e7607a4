#include "app/Answers.h"
#include "data/Neighbours.h"
#include "data/battlepass/CBattlePassDataMgr.h"

namespace app {

namespace {

// The card store holds its popups back while a battle-pass super-box window is alive.
class SuperBoxAnswer : public data::SuperBoxCalls {
public:
    bool isSuperBoxOpen() override { return CBattlePassDataMgr::Instance()->superBoxViewOpen(); }
};

SuperBoxAnswer g_superBoxAnswer;

}  // namespace

void installSuperBoxAnswer() { korvo_util::Neighbour<data::SuperBoxCalls>::install(&g_superBoxAnswer); }
void uninstallSuperBoxAnswer() { korvo_util::Neighbour<data::SuperBoxCalls>::remove(&g_superBoxAnswer); }

}  // namespace app
