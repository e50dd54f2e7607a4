#include "ui/features/social/SocialWindowsAnswer.h"

#include "ui/features/social/Chat.h"
#include "ui/neighbours/ChatWindowCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace socialwindows {

namespace {

class ChatWindowAnswer : public ui::neighbours::ChatWindowCalls {
public:
    engine::Node* makeChat(int kind, int channel, bool compact) override {
        Chat* chat = Chat::create();
        if (chat == nullptr || !chat->initLayer(kind, channel, compact)) return nullptr;
        return chat;
    }
    void createNewChat(engine::Node* chat, const std::string& userId, const std::string& name, unsigned headIcon,
                       int sex, int onlineStatus, int vipLevel, bool frozen) override {
        if (auto* window = dynamic_cast<Chat*>(chat))
            window->CreateNewChat(userId, name, headIcon, sex, onlineStatus, vipLevel, frozen);
    }
};

ChatWindowAnswer g_chat;

}  // namespace

void installSocialWindows() {
    ui::neighbours::WindowMakers::install(Chat::kClassName, []() -> engine::Node* { return Chat::create(); });
    ui::neighbours::Neighbour<ui::neighbours::ChatWindowCalls>::install(&g_chat);
}

void uninstallSocialWindows() {
    ui::neighbours::WindowMakers::remove(Chat::kClassName);
    ui::neighbours::Neighbour<ui::neighbours::ChatWindowCalls>::remove(&g_chat);
}

}  // namespace socialwindows
