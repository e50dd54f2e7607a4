#include "app/Answers.h"

#include "data/activity/ActivityDataManager.h"
#include "data/clock/CTimeMgr.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "session/SessionLinks.h"
#include "ui/common/NodeHelpers.h"

namespace app {

namespace {

class DataLinkAnswer : public session::DataLink {
public:
    std::string text(int id) override { return nodes::text(id); }
    int64_t serverTimeSeconds() override { return CTimeMgr::Instance()->GetCurTime() / 1000; }
    int matchArea() override { return QuaryDataManager::s_Instance.m_iMatchArea; }
    void setMatchArea(int area) override { QuaryDataManager::s_Instance.m_iMatchArea = area; }
    void setSerialCodeOpen(bool on) override { RoleInfoManager::s_Instance.m_serialOpen = on; }
    void setInviteRewardEnabled(bool on) override { ActivityDataManager::Instance()->setIsInviteRewardEnable(on); }
};

DataLinkAnswer g_dataLink;

}  // namespace

void installDataLinkAnswer() { session::DataLink::install(&g_dataLink); }
void uninstallDataLinkAnswer() { session::DataLink::remove(&g_dataLink); }

}  // namespace app
