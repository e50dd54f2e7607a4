/*
 * Holds the shared request kinds, each a function-local static built on first call, so callers
 * everywhere use one queue per kind. A kind pairs a bus event with a lambda that judges its
 * arguments: nullopt leaves the asks waiting, Answers::nothing() answers without naming a record,
 * and Answers::of() names the record answered. The helpers at the end build on these kinds,
 * sending a request and passing on what should run when its answer comes.
 */
#include "ui/common/AskKinds.h"

#include "data/role/RoleInfoManager.h"
#include "data/spectator/SpectatorInfoManager.h"
#include "platform/ShareMgr.h"
#include "room/room.pb.h"
#include "ui/common/UiEvents.h"

namespace ui::common {

AskKind<LogicEventArgs>& liveListAsk() {
    static AskKind<LogicEventArgs> kind("the live list", &LogicEventSystem::ObListUpdate,
                                        [](const LogicEventArgs&) -> std::optional<Answers> {
                                            // The event's arguments are ignored and the store is
                                            // read instead, so the store must already hold its
                                            // list when it fires ObListUpdate.
                                            if (!SpectatorInfoManager::s_Instance.hasList()) return std::nullopt;
                                            return Answers::nothing();
                                        });
    return kind;
}

AskKind<AchievementArgs>& achievementListAsk() {
    static AskKind<AchievementArgs> kind("the achievement list", &LogicEventSystem::OpenAchievement,
                                         [](const AchievementArgs& a) -> std::optional<Answers> {
                                             // Only kList ends an ask; with any other answer value
                                             // the asks out keep waiting.
                                             if (a.answer != AchievementArgs::Answer::kList) return std::nullopt;
                                             return Answers::nothing();
                                         });
    return kind;
}

AskKind<IntArgs>& eggMachineAsk() {
    static AskKind<IntArgs> kind("the egg machine's data", &LogicEventSystem::OpenPetLottery,
                                 [](const IntArgs& a) -> std::optional<Answers> {
                                     // The value works as a flag: 1 or more answers an ask, while
                                     // 0 or a negative number answers none.
                                     if (a.value < 1) return std::nullopt;
                                     return Answers::nothing();
                                 });
    return kind;
}

AskKind<IntArgs>& chatLineAsk() {
    // No event is filtered out here: each one names its value, so an ask is matched by that
    // number.
    static AskKind<IntArgs> kind("a chat line sent", &LogicEventSystem::ChatMessageSent,
                                 [](const IntArgs& a) { return std::optional(Answers::of(a.value)); });
    return kind;
}

AskKind<FriendInfoUpdateEventArgs>& metPlayersAsk() {
    static AskKind<FriendInfoUpdateEventArgs> kind(
        "the players met lately", &LogicEventSystem::OnlinePlayerListUpdate,
        [](const FriendInfoUpdateEventArgs& a) { return std::optional(Answers::of(a.kind)); });
    return kind;
}

AskKind<PointEventArgs>& roomMatchAsk() {
    static AskKind<PointEventArgs> kind("the match search", &LogicEventSystem::TeamErrorCode,
                                        [](const PointEventArgs& a) -> std::optional<Answers> {
                                            // The cast is unchecked, so whoever fires
                                            // TeamErrorCode must pass an SErrorCode or null. Every
                                            // code but 16 counts as an answer, failures included.
                                            const auto* m = static_cast<const pto::room::SErrorCode*>(a.pointer);
                                            if (m == nullptr || m->errorcode() == 16) return std::nullopt;
                                            return Answers::nothing();
                                        });
    return kind;
}

AskKind<ScreenshotFinishArgs>& screenshotAsk() {
    // A failed screenshot answers the ask too, so the reaction has to look at `success` itself, as
    // shareScreenshot does.
    static AskKind<ScreenshotFinishArgs> kind(
        "the screenshot", &LogicEventSystem::ScreenshotFinish,
        [](const ScreenshotFinishArgs&) { return std::optional(Answers::nothing()); }, AskKindBase::Reach::kLatest,
        AskKindBase::Channel::kOther);
    return kind;
}

AskKind<ShareFinishArgs>& shareAsk() {
    static AskKind<ShareFinishArgs> kind("the share", &LogicEventSystem::ShareFinish,
                                         [](const ShareFinishArgs&) { return std::optional(Answers::nothing()); },
                                         AskKindBase::Reach::kLatest, AskKindBase::Channel::kOther);
    return kind;
}

void shareScreenshot(Asker& asker, const ScreenshotFinishArgs& shot, AskKind<ShareFinishArgs>::React done) {
    // Returning here makes no ask, so `done` is not run for a failed screenshot.
    if (!shot.success) return;
    // The range is checked before the cast: 2 stays 2, while 3 or -1 becomes 0.
    const auto channel = static_cast<SOCIAL_CHANNEL_TYPE>(shot.channel >= 0 && shot.channel <= 2 ? shot.channel : 0);
    // Copied so that the send lambda does not depend on the lifetime of the event's arguments.
    const std::string path = shot.path;
    shareAsk().ask(
        asker, {},
        [path, channel] {
            // The outcome comes later through ShareFinish, so the send just reports that it went
            // out.
            ShareMgr::getInstance()->share(path, true, channel);
            return true;
        },
        std::move(done));
}

AskKind<StringArgs>& creatorProfileAsk() {
    static AskKind<StringArgs> kind("a creator's profile", &LogicEventSystem::CreatorProfileUpdate,
                                    [](const StringArgs& a) -> std::optional<Answers> {
                                        if (a.text.empty()) return Answers::nothing();
                                        // The id must be wrapped just as askCreatorPage wraps it,
                                        // with 0 first, or the answer would not match its ask.
                                        return Answers::of(AskAbout(0, a.text));
                                    });
    return kind;
}

bool askCreatorPage(Asker& asker, const std::string& userId, int tab, const std::function<bool()>& send,
                    AskOptions options) {
    // Whose page it is is known at the ask; no id asks for the player's own.
    const bool own = userId.empty() || userId == RoleInfoManager::s_Instance.m_selfInfo.userId;
    // The reaction runs when the answer comes, so it holds copies of `own`, `tab` and `userId`
    // rather than references.
    return creatorProfileAsk().ask(
        asker, AskAbout(0, userId), send, [own, tab, userId](const StringArgs&) { openCreatorPage(own, tab, userId); },
        std::move(options));
}

void openCreatorPage(bool own, int tab, const std::string& creator) {
    CreatorPageArgs args;
    args.value1 = own ? 1 : 0;
    args.value2 = tab;
    // The id is passed on only for another's page: own with tab 2 gives value1 1, value2 2 and
    // `creator` left at its default.
    if (!own) args.creator = creator;
    ui::common::fireUi(&LogicEventSystem::ShowCreativeInfo, args);
}

}  // namespace ui::common
