#include <utility>
#include <vector>

#include "battle/match/PlayEditorMgr.h"
#include "ui/neighbours/CustomRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/UiAnswers.h"

namespace workshop {

namespace {

// What the workshop map's custom room asks of the workshop: whether a document's play rules
// are open (the camps and the AI switch come with the play and data editors' documents).
class CustomRoomAnswer : public ui::neighbours::CustomRoomCalls {
public:
    bool hasPlayEditor() override { return WorkshopMgr::Instance().m_pPlayEditorMgr != nullptr; }
    bool camps(std::vector<ui::neighbours::CampRule>& out) override {
        std::vector<WorkshopMgr::CampRule> rules;
        out.clear();
        if (!WorkshopMgr::Instance().GetCurLevelCamps(rules)) return false;
        for (auto& r : rules) out.push_back({std::move(r.name), r.size});
        return true;
    }
    bool levelHasAI() override { return WorkshopMgr::Instance().CurLevelHasAI(); }
};

CustomRoomAnswer g_customRoom;

}  // namespace

void installCustomRoomAnswer() { ui::neighbours::Neighbour<ui::neighbours::CustomRoomCalls>::install(&g_customRoom); }
void uninstallCustomRoomAnswer() { ui::neighbours::Neighbour<ui::neighbours::CustomRoomCalls>::remove(&g_customRoom); }

}  // namespace workshop
