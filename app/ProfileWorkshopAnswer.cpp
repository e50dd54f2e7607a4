/*
 * Gives the profile windows their two links to the workshop: whether the player's own creator
 * record has been filled in, and a way to request a creator's record. An empty user id in the own
 * record counts as not there yet.
 */
#include "app/Answers.h"

#include "mapeditor/mapeditor.pb.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ProfileWorkshopCalls.h"
#include "workshop/model/CreativePlayerInfoMgr.h"
#include "workshop/model/WorkshopMgr.h"

namespace app {

namespace {

class ProfileWorkshopAnswer : public ui::neighbours::ProfileWorkshopCalls {
public:
    // The last profile taken may be another creator's: the own page needs the own one.
    bool hasCustomMapInfo() override { return !CreativePlayerInfoMgr::Instance().m_ownInfo.userId.empty(); }
    // The result is passed back unchanged from the send call; the record itself is not returned
    // here.
    bool sendCustomMapInfo(int reason, const std::string& userId) override {
        return WorkshopMgr::Instance().SendCustomMapInfoCmd(reason, userId);
    }
};

ProfileWorkshopAnswer g_profileWorkshop;

}  // namespace

void installProfileWorkshopAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::ProfileWorkshopCalls>::install(&g_profileWorkshop);
}
void uninstallProfileWorkshopAnswer() {
    ui::neighbours::Neighbour<ui::neighbours::ProfileWorkshopCalls>::remove(&g_profileWorkshop);
}

}  // namespace app
