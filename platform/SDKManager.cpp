/*
 * Carries the host SDK's answers into the game. addLoginCallBack appends an answer to a locked
 * queue, and update takes the whole queue and dispatches each answer by its request code to a
 * handler. The handlers read the JSON in the result string where they need it and pass the outcome
 * on through the platform shell, the session link, notices, store events and messages to the logic
 * server. Ad answers are read in the light of adType_, and friend pages gather in
 * incomingFriendList_ until the last one arrives.
 */
#include "platform/SDKManager.h"

#include <cstdlib>

#include "common/common.pb.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "platform/HostNotices.h"
#include "platform/JsonPayload.h"
#include "platform/PlatformShell.h"
#include "platform/SessionLink.h"
#include "platform/ShareMgr.h"
#include "util/Notices.h"
#include "util/TextNumber.h"

std::atomic<SDKManager*> SDKManager::s_current{nullptr};

namespace {


// value1 carries the request code and value2 the result code, so an ad listener can tell an
// availability answer from a playback answer.
template <class Args>
void fire(StoreEventSet& set, const LoginCallBackData& data) {
    Args args;
    args.value1 = data.requestCode;
    args.value2 = data.resultCode;
    set.FireEvent(engine::doors::key(), args, true);
}

// For event sets reached through a pointer; with a null one nothing is fired.
template <class Args>
void firePointer(StoreEventSet* set, const LoginCallBackData& data) {
    if (set) fire<Args>(*set, data);
}

void fireMushroom(const LoginCallBackData& d) {
    // Without an event store the answer is dropped, here and in the helpers below.
    if (auto* e = events()) fire<MushrromAdArgs>(e->MushroomAdResult, d);
}
void fireProtectStar(const LoginCallBackData& d) {
    if (auto* e = events()) fire<Int2Args>(e->WatchVideoProtectStar, d);
}
void fireRevive(const LoginCallBackData& d) {
    if (auto* e = events()) firePointer<Int2Args>(e->AdPlayResult, d);
}
void fireJewelBox(const LoginCallBackData& d) {
    if (auto* e = events()) firePointer<JewelBoxAdArgs>(e->JewelBoxAdResult, d);
}
void firePetFighting(const LoginCallBackData& d) {
    if (auto* e = events()) firePointer<PetFightingAdArgs>(e->PetFightingAdResult, d);
}
void fireBindPhone() {
    if (auto* e = events()) {
        LogicEventArgs args;
        e->BindPhoneResult.FireEvent(engine::doors::key(), args, true);
    }
}

std::string text(int id) { return platform::shell().getTextByID(id); }

void sendBindPhone(bool bound) {
    auto msg = std::make_unique<pto::logic::CBindAccount>();
    msg->set_bindphone(bound);
    platform::sendToLogic(std::move(msg));
}

}  // namespace

SDKManager::~SDKManager() {
    SDKManager* self = this;
    // Clears the current pointer only while it still names this object, so destroying an older
    // manager leaves a newer one in place. A failed exchange overwrites its first argument, hence
    // the local copy.
    s_current.compare_exchange_strong(self, nullptr);
}

SDKManager* SDKManager::current() { return s_current.load(); }
void SDKManager::setCurrent(SDKManager* manager) { s_current.store(manager); }

void SDKManager::addLoginCallBack(const LoginCallBackData& data) {
    std::lock_guard<std::mutex> lock(queueLock_);
    queue_.push_back(data);
    // Stored under the lock, so the count matches the queue; update reads it without locking.
    queued_.store(queue_.size(), std::memory_order_release);
}

void SDKManager::update() {
    // Spares the lock when nothing is queued. An answer added just after this test waits for the
    // next update.
    if (queued_.load(std::memory_order_acquire) == 0) return;
    std::vector<LoginCallBackData> batch;
    {
        std::lock_guard<std::mutex> lock(queueLock_);
        // Swapped out so that the handlers run with the lock free. A handler that led to
        // addLoginCallBack on this thread would otherwise lock the same mutex twice; its answer
        // now goes to the next update.
        batch.swap(queue_);
        queued_.store(0, std::memory_order_release);
    }
    for (auto& data : batch) dispatch(data);
}

void SDKManager::dispatch(LoginCallBackData& data) {
    switch (data.requestCode) {
        case kInit:
            initCallback(data);
            break;
        case kLogin:
            loginCallback(data);
            break;
        case kPay:
            payCallback(data);
            break;
        case kExit:
            exitCallback(data);
            break;
        case kLogout:
            logoutCallback(data);
            break;
        case kAdPlayed:
        // Both ad answers share one handler, which tests the request code again to tell them
        // apart.
        case kAdAvailable:
            playAdCallback(data);
            break;
        case kShare:
            shareCallback(data);
            break;
        case kInvite:
            inviteCallback(data);
            break;
        case kRealNameAuth:
            realNameAuthCallback(data);
            break;
        case kBind:
            bindCallback(data);
            break;
        case kThirdPartyProfile:
            thirdPartyProfileCallback(data);
            break;
        case kThirdPartyFriendList:
            thirdPartyFriendListCallback(data);
            break;
        case kBindIdentify:
            getBindIdentify(data);
            break;
        case kBindPhoneNumber:
            bindPhoneNumberCallBack(data);
            break;
        case kForcedLogout:
            forcedLogout(data);
            break;
        case kQueryBindPhone:
            queryBindPhoneCallback(data);
            break;
        default:
            break;
    }
}

void SDKManager::clearFriendLists() {
    friendList_.clear();
    // Pages already gathered go too, so that they cannot end up in the list of the next account.
    incomingFriendList_.clear();
}

void SDKManager::forcedLogout(LoginCallBackData& data) {
    platform::JsonPayload json(data.resultString);
    // A payload that does not parse gives an empty action and is ignored here as well.
    if (json.text("action") != "logout") return;
    // The platform logged the account out: the scene's box logs out here whatever came since.
    korvo_util::Notices<platform::ForcedLogoutNotice>::post(engine::doors::key(), {text(3093)});
}

void SDKManager::initCallback(LoginCallBackData& data) {
    // Only a failure needs work: it is reported as a server state event.
    if (data.resultCode == 0) return;
    auto& link = platform::sessionLink();
    link.setIsSendServerStateEvent(true);
    link.sendServerStateEvent(1, data.resultCode, "SDK_INIT_FAIL", data.extraString, false);
}

void SDKManager::loginCallback(LoginCallBackData& data) {
    if (data.resultCode != 0) {
        // Type 2 with eight empty texts tells the shell of the failure; a successful login passes
        // 0 and a successful bind 10.
        platform::shell().loginCallBack(2, platform::LoginTexts{}, data.channelType);
        auto& link = platform::sessionLink();
        link.setIsSendServerStateEvent(true);
        link.sendServerStateEvent(1, data.resultCode, "SDK_LOGIN_FAIL", data.extraString, false);
        return;
    }
    platform::JsonPayload json(data.resultString);
    const std::string accountId = json.text("accountid");
    // The order is the one the shell expects, and since all eight are strings, a swap would
    // compile unnoticed. The account id fills the first and fourth places and the second stays
    // blank, where bindCallback puts the guest id and the mobile info.
    platform::LoginTexts texts{accountId,          std::string(),      json.text("account"), accountId,
                               json.text("logintype"), json.text("token"), json.text("sign"), json.text("timestamp")};
    platform::shell().loginCallBack(0, texts, data.channelType);
}

void SDKManager::bindCallback(LoginCallBackData& data) {
    if (data.resultCode != 0) {
        // The notice only refers to this temporary text, so the post must be over by the end of
        // the statement.
        korvo_util::Notices<platform::BindRefusedNotice>::post(engine::doors::key(), {text(5016)});
        return;
    }
    platform::JsonPayload json(data.resultString);
    platform::LoginTexts texts{json.text("guestid"),   json.text("mobileinfo"), json.text("account"),
                               json.text("accountid"), json.text("logintype"),  json.text("token"),
                               json.text("sign"),      json.text("timestamp")};
    // The texts include the token and the sign, so only the channel type is logged.
    engine::log("SDKManager::bindCallback bound, channel type %d", data.channelType);
    platform::shell().loginCallBack(10, texts, data.channelType);
}

void SDKManager::logoutCallback(LoginCallBackData& data) {
    // After a failed logout the session and the friend lists stay as they are.
    if (data.resultCode != 0) return;
    platform::shell().logoutCallBack(false);
    clearFriendLists();
}

// The share handler learns only whether the result code was 0; the payload is not read.
void SDKManager::shareCallback(LoginCallBackData& data) { ShareMgr::getInstance()->callHandler(data.resultCode == 0); }

void SDKManager::inviteCallback(LoginCallBackData& data) {
    platform::shell().showToast(text(data.resultCode == 0 ? 100103 : 6080));
}

void SDKManager::payCallback(LoginCallBackData& data) {
    // The payload is an order: its length only.
    engine::log("recharge resultCode %d, resultString of %zu bytes", data.resultCode, data.resultString.size());
}

// The answer does not name its ad, so adType_ must still hold the type of the ad being answered.
// An availability answer only informs the interface; a playback answer with result code 0 also
// claims the reward.
void SDKManager::playAdCallback(LoginCallBackData& data) {
    engine::log("[SDKManager::playAdCallback] data.requestCode:%d, AdType:%d", data.requestCode, adType_);
    auto& s = platform::shell();
    const int scene = s.currentSceneType();

    if (data.requestCode == kAdAvailable) {
        // The result code is passed on unchecked, so the listeners hear of both outcomes. A type
        // that does not belong to the current scene is ignored: 141 does nothing in the lobby.
        if (scene == platform::kSceneLobby) {
            if (adType_ == 102) fireMushroom(data);
            if (adType_ == 110) s.lobbySharePanelShowAdButton(data.resultCode);
        } else if (scene == platform::kSceneBattle) {
            if (adType_ == 141) fireRevive(data);
            if (adType_ == 111) fireProtectStar(data);
        }
        return;
    }

    // Stands before the result check, so the player's saved music choice is applied after a failed
    // playback too; a missing setting counts as on.
    s.setIsMusicOn(engine::UserDefault::getInstance().getBoolForKey("isMusicOn", true));
    engine::log("[SDKManager::playAdCallback] resultCode %d, resultString of %zu bytes", data.resultCode,
                data.resultString.size());
    // A failure sends no claim. The lobby shows a toast, while in battle the event carries the
    // nonzero code to its listeners.
    if (data.resultCode != 0) {
        if (scene == platform::kSceneLobby) {
            s.showToast(text(6050));
            engine::log("playAdCallback resultCode %d", data.resultCode);
        } else if (scene == platform::kSceneBattle) {
            if (adType_ == 141) fireRevive(data);
            if (adType_ == 111) fireProtectStar(data);
        }
        return;
    }

    auto claim = std::make_unique<pto::common::CShareReward>();
    // The ad type doubles as the share type of the claim, so the two numberings must agree.
    claim->set_sharetype(static_cast<pto::common::SHARE_TYPE>(adType_));
    std::string name;
    switch (adType_) {
        case 102:
            name = "Zuvizedoraz_ads";
            fireMushroom(data);
            break;
        case 110:
            name = "MainFree_ads";
            // The panel is a child of the lobby, so it is removed only there; the claim is sent
            // whatever the scene.
            if (scene == platform::kSceneLobby) s.lobbyRemoveSharePanel();
            break;
        case 111:
            name = "KeepStars_ads";
            // The match id travels as decimal text, so match 57 is sent as "57".
            claim->set_otherparams(std::to_string(platform::sessionLink().currentMatchId()));
            break;
        case 112:
            name = "ArenaChest_ads";
            fireJewelBox(data);
            break;
        case 140:
            name = "PetFighting_ads";
            firePetFighting(data);
            break;
        case 141:
            name = "PVERevive_ads";
            fireRevive(data);
            break;
        default:
            break;
    }
    // Sent after the switch because a case may still add to the claim; the move gives it away.
    platform::sendToLogic(std::move(claim));
    s.trackEvent(name, std::string());
}

// Runs once per page. Entries gather in incomingFriendList_, and only the last page leads to the
// comparison with friendList_: pages of 25, 25 and 10 usable entries are compared as one list of
// 60.
void SDKManager::thirdPartyFriendListCallback(LoginCallBackData& data) {
    if (data.resultCode != 0) return;
    platform::JsonPayload json(data.resultString);
    const rapidjson::Value* list = json.member("friendList");
    if (!list || !list->IsArray()) return;
    const rapidjson::Value* next = json.member("hasNextFriend");
    // A missing or non-boolean member reads as the last page, which ends the gathering.
    const bool more = next && next->IsBool() && next->GetBool();

    for (const auto& e : list->GetArray()) {
        if (!e.IsObject()) continue;
        auto str = [&](const char* key, std::string& out) {
            auto it = e.FindMember(key);
            if (it == e.MemberEnd() || !it->value.IsString()) return false;
            out.assign(it->value.GetString(), it->value.GetStringLength());
            return true;
        };
        FBProfile p;
        // An entry lacking one of the three texts is dropped whole, before its picture is queued
        // for download.
        if (!str("name", p.name) || !str("id", p.id) || !str("avatar", p.picture)) continue;
        // Has to come before the move below, which takes the picture text out of p.
        platform::sessionLink().addDownload(p.picture);
        incomingFriendList_.push_back(std::move(p));
    }

    if (more) {
        // The entries so far stay in incomingFriendList_, and the next page is appended to them.
        getThirdPartyFriendList(0);
        return;
    }
    // Equal sizes make each index valid in both lists. Ids are compared by position, so 1, 2
    // against 2, 1 counts as a change.
    bool equal = incomingFriendList_.size() == friendList_.size();
    for (size_t i = 0; equal && i < friendList_.size(); ++i) equal = incomingFriendList_[i].id == friendList_[i].id;
    if (equal) {
        incomingFriendList_.clear();
        return;
    }
    friendList_ = std::move(incomingFriendList_);
    // A moved-from vector has no guaranteed content, so it is emptied for the next gathering.
    incomingFriendList_.clear();
    platform::shell().getFriendsInfoFromServer(64, std::string());
}

void SDKManager::queryBindPhoneCallback(LoginCallBackData& data) {
    if (data.resultCode != 0) return;
    platform::JsonPayload json(data.resultString);
    const std::string success = json.text("success");
    // The state comes as text: "1" means bound, while "0" or a missing member means unbound, which
    // sets the pending flag and sends false.
    const bool bound = !success.empty() && util::textToInt64(success) == 1;
    platform::shell().setBindPhonePending(!bound);
    sendBindPhone(bound);
    // Fired after the flag is updated, so a listener that reads it finds the new state.
    fireBindPhone();
}

void SDKManager::getBindIdentify(LoginCallBackData& data) {
    if (data.resultCode == 0) {
        platform::JsonPayload json(data.resultString);
        // On success the player sees the host's own wording, on failure a UI text.
        platform::shell().showToast(json.text("info"));
    } else {
        platform::shell().showToast(text(40600));
    }
}

void SDKManager::bindPhoneNumberCallBack(LoginCallBackData& data) {
    if (data.resultCode != 0) {
        platform::shell().showToast(text(40603));
        return;
    }
    // The zero result code alone proves the binding here; the payload only supplies the toast.
    platform::JsonPayload json(data.resultString);
    platform::shell().setBindPhonePending(false);
    platform::shell().showToast(json.text("info"));
    sendBindPhone(true);
    fireBindPhone();
}
