#include "app/Answers.h"

#include "mapeditor/mapeditor.pb.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ProfileWorkshopCalls.h"
#include "workshop/model/WorkshopMgr.h"

namespace app {

namespace {

class ProfileWorkshopAnswer : public ui::neighbours::ProfileWorkshopCalls {
public:
    bool hasCustomMapInfo() override { return WorkshopMgr::Instance().m_pCustomMapInfo != nullptr; }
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
