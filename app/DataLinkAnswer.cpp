/*
 * Gives the session layer access to client state held by the role, clock, country, activity, chat
 * and workshop stores. Nothing is cached here: a getter reads its store at the time of the call,
 * and a setter writes straight through to it.
 */
#include "app/Answers.h"

#include <algorithm>

#include "data/activity/ActivityDataManager.h"
#include "data/chat/CChatDataMgr.h"
#include "data/clock/CTimeMgr.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "session/SessionLinks.h"
#include "ui/common/NodeHelpers.h"
#include "workshop/model/WorkshopMgr.h"

namespace app {

namespace {

class DataLinkAnswer : public session::DataLink {
    static RoleInfoManager& role() { return RoleInfoManager::s_Instance; }

public:
    std::string text(int id) override { return nodes::text(id); }
    // The clock counts in milliseconds; integer division drops the rest, so 1999 gives 1.
    int64_t serverTimeSeconds() override { return CTimeMgr::Instance()->GetCurTime() / 1000; }
    int matchArea() override { return QuaryDataManager::s_Instance.m_iMatchArea; }
    // Writes the field that matchArea reads, so the next read sees the new area.
    void setMatchArea(int area) override { QuaryDataManager::s_Instance.m_iMatchArea = area; }
    std::string ownUserId() override { return role().m_selfInfo.userId; }
    // Where the last match start put the battle's frame server.
    std::string frameServerAddress() override { return role().m_frameIp; }
    // A port past the int range arrives negative: it names no port.
    int frameServerPort() override { return std::max(0, role().m_framePort); }
    // The three role switches are plain field writes: nothing is signalled from here, and readers
    // see the value when they next look.
    void setGmFlag(bool on) override { role().m_gmSwitch = on; }
    void setBindPhoneTip(bool on) override { role().m_bindPhone = on; }
    void setSerialCodeOpen(bool on) override { role().m_serialOpen = on; }
    void setInviteRewardEnabled(bool on) override { ActivityDataManager::Instance()->setIsInviteRewardEnable(on); }
    // A static member, so the switch can be set without a workshop instance.
    void setCreativeWorkshopOpen(bool on) override { WorkshopMgr::s_bIsOpenCreativeWorkshop = on; }
    // After a reconnect: the channel lines missed meanwhile.
    void requestHistoryChatRecords() override { CChatDataMgr::Instance()->GetHistoryChatRecords(); }
};

DataLinkAnswer g_dataLink;

}  // namespace

void installDataLinkAnswer() { session::DataLink::install(&g_dataLink); }
void uninstallDataLinkAnswer() { session::DataLink::remove(&g_dataLink); }

}  // namespace app
