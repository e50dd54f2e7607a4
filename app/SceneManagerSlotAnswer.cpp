/*
 * Lets the data stores reach the scene manager through a slot, so they depend on an interface and
 * not on the scene code. Nearly all the calls pass straight through; the friend list is the one
 * answer converted here, from SDK profiles to plain id and name pairs. The object keeps no state,
 * and the same address is used to set and to remove it.
 */
#include "app/Answers.h"

#include "data/StoreSlots.h"
#include "platform/SDKManager.h"
#include "ui/scene/SceneManager.h"
#include "util/GameUserInfo.h"

namespace app {

namespace {

class SceneManagerSlotAnswer : public data::SceneManagerSlot {
public:
    int currentSceneType() override { return SceneManager::Instance()->getSceneType(); }
    // The result is the handle that stopSoundEffect takes; the overload by event name returns
    // nothing, so its caller has no handle to stop the sound with.
    int playSoundEffect(int id) override { return SceneManager::Instance()->playSoundEffect(id); }
    void stopSoundEffect(int handle) override { SceneManager::Instance()->stopSoundEffect(handle); }
    void playSoundEffect(const std::string& event) override { SceneManager::Instance()->playSoundEffect(event); }
    void setGameUserInfo(int stage, const GameUserInfo& info) override {
        SceneManager::Instance()->setGameUserInfo(stage, info);
    }
    void trackEvent(const std::string& name, const std::string& data) override {
        SceneManager::Instance()->trackEvent(name.c_str(), data.c_str());
    }
    // The scene manager's guest flag: set by a guest login and a logout, cleared by a binding.
    bool isVisitor() override { return SceneManager::Instance()->isVisitor(); }
    // The login data is static, so this works without going through the scene manager's instance.
    int loginChannel() override { return static_cast<int>(SceneManager::m_LoginData.channelType); }
    // Empty before the scene manager has made its SDK manager.
    std::vector<PlatformFriend> platformFriends() override {
        std::vector<PlatformFriend> out;
        if (SDKManager* sdk = SceneManager::Instance()->platformLayer())
            for (const FBProfile& p : sdk->getFBFriendList()) out.push_back({p.id, p.name});
        return out;
    }
};

SceneManagerSlotAnswer g_sceneManagerSlot;

}  // namespace

void installSceneManagerSlotAnswer() { data::StoreSlots::setSceneManager(&g_sceneManagerSlot); }
void uninstallSceneManagerSlotAnswer() { data::StoreSlots::removeSceneManager(&g_sceneManagerSlot); }

}  // namespace app
