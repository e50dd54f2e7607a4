#include "app/Answers.h"

#include "data/chat/CChatDataMgr.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SocialCalls.h"

namespace app {

namespace {

// The chat store's part of what the match flow, team room and spectator windows read; the
// friend and guild stores' part waits for them.
class SocialAnswer : public ui::neighbours::SocialCalls {
    static CChatDataMgr& chat() { return *CChatDataMgr::Instance(); }
    static const std::vector<std::unique_ptr<SGlobalMsgCell>>* channelLines(int channel) {
        SGlobalMsg& g = chat().globalMsg;
        switch (channel) {
            case pto::chat::CHANNEL_TYPE_WORLD: return &g.worldMsgs;
            case pto::chat::CHANNEL_TYPE_TEAM: return &g.teamMsgs;
            case pto::chat::CHANNEL_TYPE_GUILD: return &g.guildMsgs;
            case pto::chat::CHANNEL_TYPE_SPECTATOR: return &g.spectatorMsgs;
            default: return nullptr;
        }
    }

public:
    int64_t worldInviteCoolTime() override { return chat().GetWorldInviteCoolTime(); }
    bool sendChatMessage(int channel, int chatType, const std::string& target, const std::string& text,
                         const std::string& extra) override {
        if (!pto::chat::ChannelType_IsValid(channel)) return false;
        return chat().SendChatMessage(static_cast<pto::chat::ChannelType>(channel), chatType, target, text, extra);
    }
    int nextChatMessageId() override { return chat().msgSeq; }
    int channelMessageCount(int channel) override {
        const auto* lines = channelLines(channel);
        return lines != nullptr ? static_cast<int>(lines->size()) : 0;
    }
    bool channelMessage(int channel, int index, std::string& sender, std::string& text) override {
        const auto* lines = channelLines(channel);
        if (lines == nullptr || index < 0 || index >= static_cast<int>(lines->size())) return false;
        sender = (*lines)[index]->nickName;
        text = (*lines)[index]->msg;
        return true;
    }
    std::vector<std::string> quickMessages(int dataType) override {
        std::vector<std::string> out;
        if (dataType != 0 && dataType != 1) return out;
        for (const auto& line : chat().fastChats[dataType]) out.push_back(line.content());
        return out;
    }
};

SocialAnswer g_social;

}  // namespace

void installSocialAnswer() { ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::install(&g_social); }
void uninstallSocialAnswer() { ui::neighbours::Neighbour<ui::neighbours::SocialCalls>::remove(&g_social); }

}  // namespace app
