/*
 * Hands the update manager's results to the start scene through one object without state. The
 * server reply is given out as a copy, while the share flag and link are read from and written to
 * the manager itself, so a change made by a setter shows in the next read.
 */
#include "app/Answers.h"

#include "app/scenes/StartScene.h"
#include "app/update/UpdateManager.h"
#include "util/Neighbour.h"

namespace app {

namespace {

// The start scene takes the update scene's address reply and share link from the update
// manager, which outlives the update scene.
class UpdateDataAnswer : public UpdateDataCalls {
public:
    UpdateHandover data() override {
        // The fields are copied one by one, so a field added to the handover needs its own line
        // here. Call again for newer values.
        const UpdateManagerData& d = UpdateManager::s_Instance.m_data;
        UpdateHandover h;
        h.m_bAccepted = d.m_bAccepted;
        h.m_bOpenServer = d.m_bOpenServer;
        h.m_szIp = d.m_szIp;
        h.m_iPort = d.m_iPort;
        h.m_szPromptInfo = d.m_szPromptInfo;
        h.m_iMaintainNeedSecond = d.m_iMaintainNeedSecond;
        return h;
    }
    bool shareEnable() override { return UpdateManager::s_Instance.m_bShareEnable; }
    std::string shareUrl() override { return UpdateManager::s_Instance.m_szShareUrl; }
    void setShareEnable(bool on) override { UpdateManager::s_Instance.m_bShareEnable = on; }
    void setShareUrl(const std::string& url) override { UpdateManager::s_Instance.m_szShareUrl = url; }
};

UpdateDataAnswer g_updateData;

}  // namespace

void installUpdateDataAnswer() { korvo_util::Neighbour<UpdateDataCalls>::install(&g_updateData); }
void uninstallUpdateDataAnswer() { korvo_util::Neighbour<UpdateDataCalls>::remove(&g_updateData); }

}  // namespace app
