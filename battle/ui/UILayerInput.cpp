// The player's input to the HUD: keyboard and gamepad keys through the bindings, the chat and
// quick-chat panels, the expression choice and the voice buttons. Everything that changes the
// battle goes out as a battle operation; a refused send shows the network error text and keeps
// what the player typed or opened.

#include "battle/match/PlayerInfoManager.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/KeyboardMgr.h"
#include "battle/ui/RandomSkillLayer.h"
#include "battle/ui/RespawnPanel.h"
#include "battle/ui/SkillPanel.h"
#include "battle/ui/Stick.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/UILayerSupport.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ViewLinks.h"
#include "battle/battle.pb.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "net/ini/UpdateIniConfig.h"
#include "session/BattleClock.h"
#include "session/ReplaySystem.h"
#include "platform/VoiceMgr.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"

using namespace hudsupport;

namespace {

// The button handlers take the touch event as an int and act only on this value. The key handlers
// pass it on purpose, to run the same code as a finished click.
constexpr int kEnded = static_cast<int>(engine::ui::TouchEventType::Ended);
constexpr int kKeyboardEvent = 1;
// These codes are compared only in onUnboundKey, so a binding on one of them takes the key away
// from its function there.
constexpr int kF1 = 47, kF2 = 48, kF3 = 49, kF4 = 50;

void tip(int id) { MessageTip::CreateTips(text(id)); }
int localCamp() {
    auto* n = NetworkStatusManager::getSingleton();
    return n ? n->m_iTeamIndex : 0;
}
// A plain cast would turn -1 into 4294967295, so a negative camp is sent as 0.
uint32_t campField(int camp) { return static_cast<uint32_t>(camp < 0 ? 0 : camp); }

// Direction slots by operation type: up 1, down 3, left 2, right 0.
int directionSlot(OperationKey t) {
    // The result indexes both heldDirectionKeys and directionPressTimes. The -1 for other
    // operations must be tested before it is cast to an index.
    switch (t) {
        case OperationKey::Up: return 1;
        case OperationKey::Down: return 3;
        case OperationKey::Left: return 2;
        case OperationKey::Right: return 0;
        default: return -1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Keys

void UILayer::onKeyPressedType(int code, int type) {
    // Routes a press by its binding: codes without one go to onUnboundKey, directions are only
    // recorded here, skill keys go to the skill panel, and the rest are handled in the switch.
    if (type != kKeyboardEvent) return;
    const MKeyboard* k = KeyboardMgr::Instance() ? KeyboardMgr::Instance()->GetKeyboard(code) : nullptr;
    if (!k) {
        onUnboundKey(code);
        return;
    }
    // The numeric value of the operation is needed for the range test and the skill choice below,
    // so both depend on the order of the enum.
    const int t = static_cast<int>(k->type);
    if (const int slot = directionSlot(k->type); slot >= 0) {
        const auto s = static_cast<std::size_t>(slot);
        heldDirectionKeys[s] = 1;
        const long long now = SysTime::GetSysTime();
        // A second press of the same direction within kDoubleTapMs completes a double tap. Its
        // time goes back to 0, which leaves all four times at 0, and that is the state
        // onKeyReleasedType looks for.
        if (directionPressTimes[s] != 0 && now - directionPressTimes[s] <= kDoubleTapMs) {
            directionPressTimes[s] = 0;
            return;
        }
        // Only the latest direction may wait for its second tap. With Up, Left, Up in quick
        // succession, Left clears the time of Up, so the last Up counts as a first tap again.
        directionPressTimes.fill(0);
        directionPressTimes[s] = now;
        return;
    }
    if ((t >= 5 && t <= 9) || t == 16) {
        if (skillPanel) skillPanel->onClickKeyboard(k->type);
        return;
    }
    switch (k->type) {
        case OperationKey::Chat:
            // The chat key has two meanings: above platform value 1 it toggles the quick-chat
            // panel, otherwise it works the cheat panel, and only with the GM switch on.
            if (UpdateIniConfig::WIN_PLATFORM > 1) {
                if (!quickTalkPanel) return;
                const bool open = !quickTalkPanel->isVisible();
                quickTalkPanel->setVisible(open);
                show(chatInputPanel, open);
                if (open) switchChatTarget(false);
            } else if (RoleInfoManager::s_Instance.m_gmSwitch && cheatPanel) {
                if (cheatPanel->isVisible()) {
                    // Closing goes through the cheat button's handler as if it had been clicked,
                    // while opening only shows the panel and puts the focus in its text field.
                    onClickCheat(nullptr, kEnded);
                } else {
                    cheatPanel->setVisible(true);
                    if (auto* f = dynamic_cast<engine::ui::TextField*>(cheatPanel->getChildByName("Text")))
                        f->attachWithIME();
                }
            }
            break;
        case OperationKey::Mic: onClickOpenMic(nullptr, kEnded); break;
        case OperationKey::Speaker: onClickSpeaker(nullptr, kEnded); break;
        case OperationKey::ChooseSkill1:
        case OperationKey::ChooseSkill2:
        case OperationKey::ChooseSkill3:
            // Subtracting 12 turns the operation value into the choice number, so a value of 13
            // selects 1. The three ChooseSkill values must stay consecutive for this to hold.
            if (randomSkillLayer && randomSkillLayer->CanSelectSkill()) randomSkillLayer->SelectSkill(t - 12);
            break;
        case OperationKey::Revive:
            // The key waits out the no-revive countdown like the button it stands for.
            if (respawnPanel && respawnPanel->isVisible() && respawnPanel->m_disableReviveTime <= 0.f &&
                (!respawnPanel->m_reviveButton || respawnPanel->m_reviveButton->isEnabled()))
                respawnPanel->onClickRevive(nullptr, engine::ui::TouchEventType::Ended);
            break;
        default: break;
    }
}

void UILayer::onUnboundKey(int code) {
    switch (code) {
        case kF1:
        case kF2: {
            ReplaySystem* r = ReplaySystem::getInstance();
            // Each press works on the current speed: from 1, F1 gives 2, and F2 then brings it
            // back to 1.
            if (r) r->SetPlaySpeed(r->GetPlaySpeed() * (code == kF1 ? 2.f : 0.5f));
            break;
        }
        case kF3:
            if (engine::Node* ob = obHud(); RoleInfoManager::s_Instance.m_watching && ob) ob->setVisible(!ob->isVisible());
            break;
        case kF4: {
            if (!RoleInfoManager::s_Instance.m_watching || !ViewScene::get().hasGameScene() || !hasWorld()) break;
            const auto& players = PlayerInfoManager::Instance().getAllInfos();
            const int mainKey = mainHeroKey();
            // Finds the hero now in view and moves to the next entry, wrapping at the end: with 4
            // players, index 3 leads to (3 + 1) % 4 = 0. Empty entries are skipped in the search,
            // and an empty next entry leaves the view unchanged.
            for (std::size_t i = 0; i < players.size(); ++i) {
                if (!players[i] || players[i]->common.key != mainKey) continue;
                const PlayInfo* next = players[(i + 1) % players.size()];
                if (next) Controls::get().changePlayerView(next->common.key);
                break;
            }
            break;
        }
        default: break;
    }
}

void UILayer::onKeyReleasedType(int code, int type) {
    if (type != kKeyboardEvent) return;
    const MKeyboard* k = KeyboardMgr::Instance() ? KeyboardMgr::Instance()->GetKeyboard(code) : nullptr;
    const int slot = k ? directionSlot(k->type) : -1;
    if (slot < 0) return;
    heldDirectionKeys[static_cast<std::size_t>(slot)] = 0;
    // A sum of 0 means no first tap is waiting. After a single tap at 5000 the sum is 5000 and the
    // release does nothing more; after a double tap it is 0 and the release ends the stick's
    // double click.
    long long pending = 0;
    for (long long t : directionPressTimes) pending += t;
    if (pending == 0 && stick) stick->onDoubleClickEnd();
}

// ---------------------------------------------------------------------------------------------
// Chat

void UILayer::switchChatTarget(bool toAll) {
    // The two markers are mutually exclusive. The target itself is stored even without a panel,
    // because onClickChatSendButton reads only chatToAll.
    if (chatInputPanel) {
        show(chatInputPanel->getChildByPath("Btn_Switch/All"), toAll);
        show(chatInputPanel->getChildByPath("Btn_Switch/Team"), !toAll);
    }
    chatToAll = toAll;
}

void UILayer::onClickBtnSwitchChatTarget(engine::Ref*, int event) {
    if (event == kEnded) switchChatTarget(!chatToAll);
}

void UILayer::toggleQuickTalk() {
    if (!quickTalkPanel) return;
    const bool open = !quickTalkPanel->isVisible();
    quickTalkPanel->setVisible(open);
    show(chatInputPanel, open);
    // Each opening goes back to team chat, so an earlier switch to all does not carry over
    // unnoticed.
    if (open) switchChatTarget(false);
}

void UILayer::onClickBtnQuickChat(engine::Ref*, int event) {
    if (event == kEnded) toggleQuickTalk();
}

// Strips blanks at both ends but keeps tabs and inner blanks. For two blanks, "hi" and one blank,
// b is 2 and the last character sits at 3, so 3 - 2 + 1 = 2 characters are kept.
std::string UILayer::trimSpaces(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    // A string of blanks only must leave here, since substr with npos as its start would throw.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

void UILayer::onClickChatSendButton(engine::Ref*, int event) {
    if (event != kEnded) return;
    auto* field = dynamic_cast<engine::ui::TextField*>(chatTextField);
    if (!field) return;
    const std::string line = trimSpaces(field->getString());
    if (line.empty()) {
        tip(10308);
        return;
    }
    // The message is handed to sendBattleOperation, and this method does not delete it, whether
    // the send succeeds or is refused.
    auto* m = new pto::battle::COperateMessage__BattleChat();
    // Camp 0 addresses everybody; otherwise the player's own camp is sent.
    m->set_camp(chatToAll ? 0u : campField(localCamp()));
    m->set_chattype(static_cast<pto::battle::ChatType>(1));
    m->set_chatmsg(line);
    if (!sendBattleOperation(m, true, "BattleChat")) {
        tip(kSendRefusedText);  // the line stays for another try
        return;
    }
    field->setString("");
}

void UILayer::onClickBattleQuickChat(engine::Ref* sender, int event) {
    if (event != kEnded) return;
    if (quickChatLimitCount >= 3) {
        tip(12);
        return;
    }
    auto* n = dynamic_cast<engine::Node*>(sender);
    auto* m = new pto::battle::COperateMessage__BattleChat();
    // Quick chat goes to the player's own camp, whatever target is chosen for typed chat.
    m->set_camp(campField(localCamp()));
    m->set_chattype(static_cast<pto::battle::ChatType>(2));
    // The tag of the pressed button selects the phrase, so the tags set in the layout are part of
    // the message format. A sender that is not a node sends 0.
    m->set_fasttipstype(static_cast<uint32_t>(n ? n->getTag() : 0));
    if (!sendBattleOperation(m, true, "BattleChat quick")) {
        tip(kSendRefusedText);  // the panel stays open
        return;
    }
    show(quickTalkPanel, false);
}

void UILayer::onClickExpButton(engine::Ref* sender, int event) {
    if (event != kEnded) return;
    auto* n = dynamic_cast<engine::Node*>(sender);
    engine::Node* use = n ? n->getChildByName("Use") : nullptr;
    if (!use) return;
    // The page number is the tag of the button's "Use" child, not of the button itself.
    expressionPage = use->getTag();
    updateCurrExp();
    if (!skillPanel) return;
    // The panel must know the chosen expression before the simulated click below, which triggers
    // its slot with index 4.
    skillPanel->setExpSkillId(expressionPage);
    toggleQuickTalk();
    if (engine::ui::Button* b = skillPanel->m_cur.skill[4]) skillPanel->onClickSkill4(b, engine::ui::TouchEventType::Ended);
}

void UILayer::updateCurrExp() {
    if (!expressionPanel) return;
    for (int i = 0; i < 4; ++i) {
        engine::Node* cell = expressionPanel->getChildByName("Cell_" + std::to_string(i + 1));
        // Pages count from 0 and cells from 1, so page 2 lights the mark in Cell_3 and hides the
        // other three.
        show(cell ? cell->getChildByName("Use") : nullptr, i == expressionPage);
    }
}

// ---------------------------------------------------------------------------------------------
// Voice

void UILayer::showVoiceTip(const char* button, int textId, const char* fadeKey) {
    engine::Node* t = hud(std::string(button) + "/Tips");
    if (!t) return;
    t->setVisible(true);
    setText(t->getChildByName("Tag"), text(textId));
    // Drops the hide step of an earlier tip under the same key; otherwise it could cut the new tip
    // short. The new step looks the node up again by path and keeps no pointer to it.
    unschedule(fadeKey);
    scheduleOnce([this, path = std::string(button) + "/Tips"](float) { show(hud(path), false); }, kVoiceTipTime, fadeKey);
}

void UILayer::fadeoutMicTip(float) { show(hud("Root/Node_RT/Chat/Tips"), false); }
void UILayer::fadeoutSpeakerTip(float) { show(hud("Root/Node_RT/Speaker/Tips"), false); }

void UILayer::onClickOpenMic(engine::Ref*, int event) {
    if (event != kEnded) return;
    if (micRateLimited) {
        tip(703);
        return;
    }
    // The limit starts before anything is tried, so an attempt that only shows a tip also blocks
    // the button for kMicRateLimit.
    micRateLimited = true;
    scheduleOnce([this](float) { micRateLimited = false; }, kMicRateLimit, "MicFrequentLimit");
    CVoiceMgr* v = CVoiceMgr::Instance();
    if (!micOpen) {
        // The microphone can be opened only while the speaker is on; otherwise the player just
        // gets a tip.
        if (!speakerOpen) {
            tip(338);
        } else {
            // Outside a voice room it is enough that the voice manager exists, and the flag
            // records the wish. In a room the flag follows the result of OpenMic, where 0 means
            // success.
            micOpen = v != nullptr;
            if (v && inVoiceRoom) micOpen = v->OpenMic() == 0;
            if (v) {
                sendBattleOperation(new pto::battle::COperateMessage__OpenMic(), true, "OpenMic");
                showVoiceTip("Root/Node_RT/Chat", 329, "fadeoutMicTip");
            }
        }
    } else if (v && v->CloseMic() == 0) {
        // Reached only if CloseMic returned 0. After a failed close the flag stays set, and the
        // button below still shows an open microphone.
        micOpen = false;
        showVoiceTip("Root/Node_RT/Chat", 330, "fadeoutMicTip");
        engine::UserDefault::getInstance().setBoolForKey("STRING_OPEN_MIC", false);
    }
    HelpFunc::SetButtonBright(hud("Root/Node_RT/Chat"), micOpen);
    sendVoiceState();
}

void UILayer::onClickSpeaker(engine::Ref*, int event) {
    if (event != kEnded) return;
    CVoiceMgr* v = CVoiceMgr::Instance();
    auto& settings = engine::UserDefault::getInstance();
    if (speakerOpen) {
        speakerOpen = false;
        if (v) {
            if (inVoiceRoom) v->CloseSpeaker();
            showVoiceTip("Root/Node_RT/Speaker", 332, "fadeoutSpeakerTip");
            settings.setBoolForKey("STRING_OPEN_SPEAKER", false);
            // Since the microphone needs the speaker, closing the speaker closes it too. The
            // result of CloseMic is not looked at here, unlike in onClickOpenMic.
            if (micOpen) {
                micOpen = false;
                if (inVoiceRoom) v->CloseMic();
                HelpFunc::SetButtonBright(hud("Root/Node_RT/Chat"), false);
                settings.setBoolForKey("STRING_OPEN_MIC", false);
            }
        }
    } else {
        speakerOpen = v != nullptr;
        // In a voice room the result of OpenSpeaker replaces the assumption above, so a failed
        // open leaves the button dark and saves no setting.
        if (inVoiceRoom) speakerOpen = v && v->OpenSpeaker() == 0;
        if (speakerOpen) {
            showVoiceTip("Root/Node_RT/Speaker", 331, "fadeoutSpeakerTip");
            settings.setBoolForKey("STRING_OPEN_SPEAKER", true);
        }
    }
    HelpFunc::SetButtonBright(hud("Root/Node_RT/Speaker"), speakerOpen);
    sendVoiceState();
}

void UILayer::sendVoiceState() {
    if (!hasWorld()) return;
    // Packs both flags into one number: 0 for an open microphone, -1 for the speaker alone, -2 for
    // neither. The microphone is tested first because the speaker is normally on as well when it
    // is open.
    broadcastVoiceState(micOpen ? 0 : speakerOpen ? -1 : -2, -1);
}
