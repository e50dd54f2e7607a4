#include "ui/features/social/SocialWindowsAnswer.h"

#include "ui/features/social/Chat.h"
#include "ui/features/social/CustomHeadIconHUD.h"
#include "ui/features/social/EmailPanel.h"
#include "ui/features/social/Feedback.h"
#include "ui/features/social/Friend.h"
#include "ui/features/social/GameCenter.h"
#include "ui/features/social/GuildCreateHUD.h"
#include "ui/features/social/GuildMainHUD.h"
#include "ui/features/social/ImageClipHUD.h"
#include "ui/features/social/InviteFBHUD.h"
#include "ui/features/social/NewFans.h"
#include "ui/neighbours/AvatarWindowCalls.h"
#include "ui/neighbours/ChatWindowCalls.h"
#include "ui/neighbours/GameCenterCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

namespace socialwindows {

namespace {

class ChatWindowAnswer : public ui::neighbours::ChatWindowCalls {
public:
    engine::Node* makeChat(int kind, int channel, bool compact) override {
        return ui::neighbours::openWindow<Chat>(
            nullptr,
            [](int k, int c, bool small) -> Chat* {
                Chat* chat = Chat::create();
                return chat != nullptr && chat->initLayer(k, c, small) ? chat : nullptr;
            },
            kind, channel, compact);
    }
    void createNewChat(engine::Node* chat, const std::string& userId, const std::string& name, unsigned headIcon,
                       int sex, int onlineStatus, int vipLevel, bool frozen) override {
        if (auto* window = dynamic_cast<Chat*>(chat))
            window->CreateNewChat(userId, name, headIcon, sex, onlineStatus, vipLevel, frozen);
    }
};

ChatWindowAnswer g_chat;

class AvatarWindowAnswer : public ui::neighbours::AvatarWindowCalls {
public:
    void reloadImageClip(engine::Node* window) override {
        if (auto* clip = dynamic_cast<ImageClipHUD*>(window)) clip->updateHUD();
    }
};

AvatarWindowAnswer g_avatarWindows;

class GameCenterAnswer : public ui::neighbours::GameCenterCalls {
public:
    engine::Node* create(ui::neighbours::OpenedIn<GameCenter> in, const std::string& url) override {
        return ui::neighbours::openWindow<GameCenter>(
            in.get(),
            [](const std::string& address) -> GameCenter* {
                GameCenter* made = GameCenter::create();
                if (made == nullptr || !made->initLayer(address.c_str()) || made->root() == nullptr) return nullptr;
                return made;
            },
            url);
    }
};

GameCenterAnswer g_gameCenter;

// The lobby's windows opened whole here, and the one made bare that the lobby builds through
// LobbyFeatureCalls.
constexpr const char* kLobbyWindows[] = {Friend::kClassName, EmailPanel::kClassName, NewFans::kClassName,
                                         InviteFBHUD::kClassName, DiscordPanel::kClassName};

// Each made bare through its class's maker.
template <class Window>
void installBare() {
    ui::neighbours::WindowMakers::install<Window>([]() -> engine::Node* { return Window::create(); });
}

// The recharge window adds the payment help form as it comes: built.
engine::Node* makePaymentHelp() {
    FeedbackForPay* form = FeedbackForPay::create();
    if (form == nullptr || !form->initLayer() || form->root() == nullptr) return nullptr;
    return form;
}

// A window whose show() builds it, answered once built.
template <class Window>
engine::Node* shown() {
    Window* w = Window::create();
    if (w == nullptr) return nullptr;
    w->show();
    return w->root() != nullptr ? w : nullptr;
}

// A window whose initLayer builds it on the arguments, answered once built.
template <class Window, class... Args>
engine::Node* built(const Args&... args) {
    Window* w = Window::create();
    return w != nullptr && w->initLayer(args...) && w->root() != nullptr ? w : nullptr;
}

}  // namespace

void installSocialWindows() {
    namespace kind = ui::neighbours::kind;
    using ui::neighbours::WindowMakers;
    // The lobby's social windows open whole: the chat on its tab and whether it is the team's,
    // the notice strip on the kinds of news it shows, the guild windows, the friends window on
    // its following tab, the mail box with no mail selected, the invite window.
    WindowMakers::installOpening<Chat, kind::ChatTab, kind::Plain>([](int tab, bool team) -> engine::Node* {
        Chat* w = Chat::create();
        return w != nullptr && w->initLayer(tab, 0, team) ? w : nullptr;
    });
    WindowMakers::installOpening<NewFans, kind::NewsKinds>([](int kinds) { return built<NewFans>(kinds); });
    WindowMakers::installOpening<GuildCreateHUD>([] { return shown<GuildCreateHUD>(); });
    WindowMakers::installOpening<GuildMainHUD>([] { return shown<GuildMainHUD>(); });
    WindowMakers::installOpening<Friend>([] { return built<Friend>(); });
    WindowMakers::installOpening<EmailPanel>([] { return built<EmailPanel>(); });
    WindowMakers::installOpening<InviteFBHUD>([] { return shown<InviteFBHUD>(); });
    ui::neighbours::Neighbour<ui::neighbours::ChatWindowCalls>::install(&g_chat);
    // The crop window opens whole on the photo the avatar store saved last.
    ui::neighbours::WindowMakers::installOpening<ImageClipHUD>([]() -> engine::Node* {
        ImageClipHUD* clip = ImageClipHUD::create();
        if (clip != nullptr) clip->show();
        return clip;
    });
    // The photo window opens whole on whose photo and which.
    ui::neighbours::WindowMakers::installOpening<CustomHeadIconHUD, kind::PlayerId, kind::WindowTab>(
        [](std::string userId, int index) -> engine::Node* {
            CustomHeadIconHUD* photo = CustomHeadIconHUD::create(userId, index);
            return photo != nullptr && photo->root() != nullptr ? photo : nullptr;
        });
    ui::neighbours::Neighbour<ui::neighbours::AvatarWindowCalls>::install(&g_avatarWindows);
    installBare<DiscordPanel>();
    ui::neighbours::WindowMakers::install<FeedbackForPay>([] { return makePaymentHelp(); });
    ui::neighbours::Neighbour<ui::neighbours::GameCenterCalls>::install(&g_gameCenter);
}

void uninstallSocialWindows() {
    ui::neighbours::WindowMakers::remove(Chat::kClassName);
    ui::neighbours::Neighbour<ui::neighbours::ChatWindowCalls>::remove(&g_chat);
    ui::neighbours::WindowMakers::remove(ImageClipHUD::kClassName);
    ui::neighbours::WindowMakers::remove(CustomHeadIconHUD::kClassName);
    ui::neighbours::Neighbour<ui::neighbours::AvatarWindowCalls>::remove(&g_avatarWindows);
    ui::neighbours::WindowMakers::remove(GuildCreateHUD::kClassName);
    ui::neighbours::WindowMakers::remove(GuildMainHUD::kClassName);
    for (const char* name : kLobbyWindows) ui::neighbours::WindowMakers::remove(name);
    ui::neighbours::WindowMakers::remove(FeedbackForPay::kClassName);
    ui::neighbours::Neighbour<ui::neighbours::GameCenterCalls>::remove(&g_gameCenter);
}

}  // namespace socialwindows
