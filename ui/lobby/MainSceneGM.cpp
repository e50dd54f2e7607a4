// The test panel's command line: a few commands the client runs itself, everything else goes
// to the server as a GM chat line. Acts only while the GM switch is on.

#include <cstdlib>
#include <string>

#include "chat/chat.pb.h"
#include "city/city.pb.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/ui/TextField.h"
#include "net/ini/ReadIniConfig.h"
#include "session/LogicNet.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ReplaySystemCalls.h"
#include "ui/neighbours/SettingsStoreCalls.h"

namespace {

// The leading decimal digits of text, 0 when there are none; saturates instead of overflowing.
int32_t leadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    // The sign is consumed here, so "-12" gives -12, while "- 12" gives 0 because a space follows
    // the sign.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping at the first value past INT32_MAX keeps the 64-bit sum from overflowing however
        // long the digits run. The stand at 2147483648 serves both signs: negated it is exactly
        // INT32_MIN, and unnegated it is clamped to INT32_MAX below.
        if (value > INT32_MAX) {
            value = int64_t{INT32_MAX} + 1;
            break;
        }
    }
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

// One instance for the whole program, made on the first call. The -battlenet command writes it,
// and a later command replaces both fields.
BattleServerOverride& BattleServerOverride::get() {
    static BattleServerOverride o;
    return o;
}

// Only reads the line and changes nothing outside the result; sendGMCommond carries it out.
// Whole-line matches come first, then the commands found anywhere in the line, and what is left
// becomes chat. An exact command with anything added, such as "-replay x", therefore goes to the
// server.
GmCommand GmCommand::parse(const std::string& line) {
    GmCommand c;
    if (line.empty()) return c;
    if (line == "-showping") c.kind = kShowPing;
    else if (line == "-autorun") c.kind = kAutoRun;
    else if (line == "-hideping") c.kind = kHidePing;
    else if (line == "-replay") c.kind = kReplay;
    else if (line == "-replayfile") c.kind = kReplayFile;
    if (c.kind != kNone) return c;

    // The first two spaces split the line: "-battlenet host 9000" gives the address "host" and the
    // port 9000. With no first space the second search is skipped.
    const size_t p1 = line.find(' ');
    const size_t p2 = p1 == std::string::npos ? std::string::npos : line.find(' ', p1 + 1);
    // These tests accept the word anywhere in the line, so their order decides: a line holding
    // both -battlenet and -jumpui is taken as the first.
    if (line.find("-battlenet") != std::string::npos) {
        c.kind = kBattleNet;
        if (p1 != std::string::npos && p2 != std::string::npos) {
            const int32_t port = leadingNumber(line.substr(p2 + 1));
            // A port outside 1 to 65535 names no server: it clears the override.
            if (port >= 1 && port <= 65535) {
                c.address = line.substr(p1 + 1, p2 - p1 - 1);
                c.port = port;
            }
        }
        return c;
    }
    if (line.find("-jumpui") != std::string::npos) {
        c.kind = kJumpUi;
        // Without a space there is no jump type, so the line counts as no command: nothing is run
        // and nothing is sent.
        if (p1 == std::string::npos) {
            c.kind = kNone;
        } else if (p2 != std::string::npos) {
            c.jumpType = leadingNumber(line.substr(p1 + 1, p2 - p1 - 1));
            // Everything after the second space is kept, further spaces included: "-jumpui 12 a b"
            // gives type 12 and the parameter "a b".
            c.parameter = line.substr(p2 + 1);
        } else {
            c.jumpType = leadingNumber(line.substr(p1 + 1));
        }
        return c;
    }
    if (line.find("-city") != std::string::npos) {
        c.kind = kCity;
        return c;
    }
    c.kind = kChat;
    return c;
}

// Parses the field's text and runs it at once. The field is emptied for every kind of command,
// also for an empty line or a refused send.
void MainScene::sendGMCommond(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    // The panel is hidden while the GM switch is off; its button must not act either.
    if (!ReadIniConfig::OPEN_GM) return;
    auto* field = dynamic_cast<engine::ui::TextField*>(widget("Root/Test/GM/GMMSG"));
    if (field == nullptr) return;
    const std::string line = field->getString();
    const GmCommand c = GmCommand::parse(line);
    auto& role = RoleInfoManager::s_Instance;
    switch (c.kind) {
        case GmCommand::kShowPing:
        case GmCommand::kHidePing:
            // Both commands share this branch: the comparison gives true for showing and false for
            // hiding, and the role store's flag and the engine's display follow it together.
            role.m_gmDebug = c.kind == GmCommand::kShowPing;
            engine::Director::getInstance().setDisplayStats(role.m_gmDebug);
            break;
        case GmCommand::kAutoRun:
            ReadIniConfig::AUTO_RUN = true;
            break;
        case GmCommand::kReplay:
            StartReplay("");
            break;
        case GmCommand::kReplayFile: {
            auto& replays = ui::neighbours::Neighbour<ui::neighbours::ReplaySystemCalls>::get();
            // The earlier window goes before the new one is added, so the name finds one window at
            // most.
            removeChildByName("ReplaySystem", true);
            if (engine::Node* hud = replays.create(this)) CommonScene::addChild(hud, 0, engine::Node::kInvalidTag, "ReplaySystem");
            break;
        }
        case GmCommand::kBattleNet:
            BattleServerOverride::get().address = c.address;
            BattleServerOverride::get().port = c.port;
            break;
        case GmCommand::kJumpUi:
            GuiJumpManager::jumpUIByType(c.jumpType, c.parameter, nullptr);
            break;
        case GmCommand::kCity:
            askCityEntry();
            break;
        case GmCommand::kChat: {
            auto* m = new pto::chat::CChatMessage();
            m->set_channeltype(pto::chat::CHANNEL_TYPE_GM);
            m->set_chattype(1);
            // The line goes out as typed, leading dash included, since the parser found no local
            // command in it.
            m->set_msg(line);
            if (!LogicNet::Instance()->SendCmd(m)) lobby::refusedSend("CChatMessage");
            break;
        }
        case GmCommand::kNone:
            break;
    }
    field->setString("");
}

// Applies the switch to the whole test panel. The community button follows serialOpen instead and
// is touched only when its visibility differs.
bool MainScene::onGMSwitch(const LogicEventArgs&) {
    if (engine::Node* test = widget("Root/Test")) test->setVisible(ReadIniConfig::OPEN_GM);
    const bool serial = ui::neighbours::Neighbour<ui::neighbours::SettingsStoreCalls>::get().serialOpen();
    if (m_pCommunityButton != nullptr && m_pCommunityButton->isVisible() != serial) m_pCommunityButton->setVisible(serial);
    return true;
}
