#include "app/Answers.h"

#include "app/update/UpdateManager.h"
#include "ui/neighbours/AnniversaryShareCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

// The fight report's share picture comes from the start configuration the update manager keeps.
class AnniversaryShareAnswer : public ui::neighbours::AnniversaryShareCalls {
public:
    bool shareEnable() override { return UpdateManager::s_Instance.m_bShareEnable; }
    std::string shareUrl() override { return UpdateManager::s_Instance.m_szShareUrl; }
};

AnniversaryShareAnswer g_anniversaryShare;

}  // namespace

void installAnniversaryShareAnswer() { ui::neighbours::Neighbour<ui::neighbours::AnniversaryShareCalls>::install(&g_anniversaryShare); }
void uninstallAnniversaryShareAnswer() { ui::neighbours::Neighbour<ui::neighbours::AnniversaryShareCalls>::remove(&g_anniversaryShare); }

}  // namespace app
