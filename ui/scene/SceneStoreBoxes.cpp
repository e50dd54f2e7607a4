#include "ui/scene/SceneStoreBoxes.h"

#include <cstdint>
#include <memory>
#include <string>

#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/WindowNotices.h"
#include "data/item/ItemManager.h"
#include "data/recharge/RechargeManager.h"
#include "data/text/MissingTexts.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "platform/AntiAddictionMgr.h"
#include "platform/HostNotices.h"
#include "platform/PlatformShell.h"
#include "platform/SDKManager.h"
#include "session/SessionNotices.h"
#include "util/TextFormatUtil.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/PopBoxesManager.h"

namespace scenes {

namespace {

const char* orDefault(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

class StoreBoxes {
public:
    explicit StoreBoxes(engine::Node& scene) : m_scene(scene), m_tipDoor(&scene), m_door(&scene) {
        // A store's tip, as the scene shows its own; heard by a copy made to compare a window too,
        // which its press's tip tells as the app's.
        m_tipDoor.hearInSandboxes();
        m_tipDoor.onStoreNotice<data::StoreTipNotice>(
            [](const data::StoreTipNotice& n) { return MessageTip::CreateTips(n.text) != nullptr; });
        m_door.onStoreNotice<data::InfoBoxNotice>([](const data::InfoBoxNotice& n) {
            PopBoxesManager::Instance()->showConfirmBox(n.text.c_str());
        });
        m_door.onStoreNotice<data::RechargeBoxNotice>([this](const data::RechargeBoxNotice& n) {
            const int page = n.page;
            // The answer told the coins short at the count the bag holds now: coins that came
            // since (a recharge, a reward) may cover it.
            const int64_t had = ItemManager::s_pItemManager.getBootyNum();
            const korvo_util::Recheck stillShort([had]() -> std::string {
                return ItemManager::s_pItemManager.getBootyNum() > had ? "the coins came meanwhile: nothing is short" : "";
            });
            // In the lobby the Yes opens the recharge window (asking for its lists first when the
            // store has none); elsewhere it only asks for the lists of that page.
            BoxSubject subject = data::StoreSlots::sceneType() == data::kSceneLobby
                                     ? BoxSubject::opening(&m_scene, "RechargeHUD", stillShort)
                                     : BoxSubject(&m_scene, "type", std::to_string(page), stillShort);
            PopBoxesManager::Instance()->showConfirmBox(std::move(subject), n.text.c_str(),
                                                        [page] { RechargeManager::TakeRechargeOffer(page); });
        });
        // The recharge page's request: the spinner while it is out, letting go by itself.
        m_door.onStoreNotice<data::RechargeWaitNotice>([this](const data::RechargeWaitNotice& n) {
            return wait(m_rechargeWait, n.out, n.text, true);
        });
        // The connection's own wait, until the connection tells its end.
        m_door.onStoreNotice<session::ConnectionWaitNotice>([this](const session::ConnectionWaitNotice& n) {
            return wait(m_connectionWait, n.out, n.text, false);
        });
        m_door.onStoreNotice<session::NetErrorBoxNotice>([this](const session::NetErrorBoxNotice& n) {
            PopBoxesManager::Instance()->showNetErrorBox({&m_scene, n.about}, n.text.c_str(), n.sure, n.cancel);
        });
        m_door.onStoreNotice<session::ReplayTipNotice>([](const session::ReplayTipNotice& n) {
            // An id without a text is named by the lookup and its empty tip counted as every tip is.
            MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatTextList(texts::tipText(n.textId), n.args));
        });
        m_door.onStoreNotice<session::NetErrorBoxesOffNotice>([](const session::NetErrorBoxesOffNotice&) {
            PopBoxesManager::Instance()->m_bNetErrorBoxEnabled = false;
        });
        hearHost();
        m_door.onStoreNotice<data::BindAccountBoxNotice>([this](const data::BindAccountBoxNotice& n) {
            PopBoxesManager::Instance()->showConfirmBox(
                {&m_scene, korvo_util::Recheck([]() -> std::string {
                     return data::StoreSlots::sceneManager().isVisitor() ? "" : "the account is bound already";
                 })},
                n.text.c_str(), [] { RechargeManager::TakeBindOffer(); }, nullptr, nullptr,
                orDefault(n.yesLabel));
        });
    }

    // The host's word and the play-time limits (platform/HostNotices.h).
    void hearHost() {
        m_door.onStoreNotice<platform::ForcedLogoutNotice>([this](const platform::ForcedLogoutNotice& n) {
            PopBoxesManager::Instance()->showSingleButtonBox({&m_scene, korvo_util::Recheck::nothingElse()}, n.text.c_str(), [] {
                platform::shell().logoutCallBack(false);
                if (SDKManager* sdk = SDKManager::current()) sdk->clearFriendLists();
            });
        });
        m_door.onStoreNotice<platform::BindRefusedNotice>([](const platform::BindRefusedNotice& n) {
            PopBoxesManager::Instance()->showConfirmBox(n.text.c_str());
        });
        m_door.onStoreNotice<platform::PlayTimeNotice>([this](const platform::PlayTimeNotice& n) {
            PopBoxesManager& boxes = *PopBoxesManager::Instance();
            switch (n.kind) {
            case platform::PlayTimeNotice::kSpent:
                boxes.showSingleButtonBox({&m_scene, korvo_util::Recheck::nothingElse()}, n.text.c_str(),
                                          [] { platform::shell().logoutCallBack(false); });
                break;
            case platform::PlayTimeNotice::kVerify:
                boxes.showSingleButtonBox(
                    {&m_scene, korvo_util::Recheck([]() -> std::string {
                         return AntiAddictionMgr::s_Instance.IsCertified() ? "the account is verified now" : "";
                     })},
                    n.text.c_str(),
                    [] { AntiAddictionMgr::s_Instance.OpenVerificationHUD(engine::Director::getInstance().getRunningScene()); });
                break;
            case platform::PlayTimeNotice::kRead: boxes.showSingleButtonBox(n.text.c_str()); break;
            }
        });
    }

    const engine::Node& scene() const { return m_scene; }

private:
    // One wait's own hold on the spinner, replaced while the wait is out and ended with it; the
    // scene's other waits go on. A hold the spinner let go by itself is not held again, and the
    // scene's holds go with it.
    static bool wait(int& hold, bool out, const std::string& text, bool autoHide) {
        PopBoxesManager& boxes = *PopBoxesManager::Instance();
        if (hold != 0 && !boxes.releaseLinkingBox(hold)) return false;
        hold = out ? boxes.holdLinkingBox(text.c_str(), autoHide) : 0;
        return !out || hold != 0;
    }

    engine::Node& m_scene;
    ui::common::NoticeDoor m_tipDoor;
    ui::common::NoticeDoor m_door;
    int m_rechargeWait = 0;
    int m_connectionWait = 0;
};

std::unique_ptr<StoreBoxes>& hearing() {
    static std::unique_ptr<StoreBoxes> held;
    return held;
}

}  // namespace

void hearStoreBoxes(engine::Node& scene) { hearing() = std::make_unique<StoreBoxes>(scene); }

void stopStoreBoxes(engine::Node& scene) {
    if (hearing() != nullptr && &hearing()->scene() == &scene) hearing().reset();
}

}  // namespace scenes
