/*
 * Runs two windows that link a guest account, one through a channel button and one through a phone
 * number with a texted code. Each is built by its first show and closes by removing itself from
 * its parent. Button presses go to the platform SDK; the phone window then waits for the bus to
 * report a finished binding and closes on it. The phone window also runs two locks of its own: a
 * countdown on the send button and a short pause on the commit button.
 */
#include "ui/features/profile/BindChannelHUD.h"

#include <map>
#include <optional>
#include <regex>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/item/ItemRecords.h"
#include "data/item/ItemManager.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "events/LogicEventSystem.h"
#include "platform/DeviceManager.h"
#include "platform/SDKManager.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/SceneManagerCalls.h"
#include "ui/store/ItemCells.h"

namespace {

using engine::ui::TouchEventType;
using nodes::child;

constexpr int kTextPhoneWrong = 40600;
constexpr int kTextCodeEmpty = 40601;

// May be null, so callers test it before use.
SDKManager* bindSdk() { return ui::neighbours::Neighbour<ui::neighbours::SceneManagerCalls>::get().sdk(); }

void removeBindWindow(engine::Node* window) {
    // The window's own handlers lead here, so the reference keeps it alive until the removal has
    // finished.
    engine::RefPtr<engine::Node> keep(window);
    window->removeFromParentAndCleanup(true);
}

void playBindBirth(engine::Node* root, const char* layout) {
    // A layout without a timeline simply appears without its opening animation.
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(layout)) {
        root->runAction(t);
        t->play("Birth", false);
    }
}

// A missing field reads as an empty text, which the callers then treat as nothing typed.
std::string phoneField(const engine::ui::TextField* field) { return field != nullptr ? field->getString() : std::string(); }

}  // namespace

// ---- channel accounts

BindChannelHUD* BindChannelHUD::create() { return engine::createObject<BindChannelHUD>(); }

BindChannelHUD::~BindChannelHUD() = default;

void BindChannelHUD::show() {
    if (m_root != nullptr) return;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("BindChannelHUD: %s does not load; the window stays empty", kLayout);
        return;
    }
    addChild(m_root, 0, "BindChannel");
    auto back = [this](engine::Ref* s, TouchEventType t) { onClickBack(s, t); };
    nodes::bindTouchAt(m_root, "Root", back);
    engine::Node* wnd = child(m_root, "Root/Wnd");
    nodes::bindTouchAt(wnd, "Btn_Close", back);

    // Edition 0 shows the group Outsea_Android, any other edition shows Main; the group Outsea is
    // hidden in both cases.
    const int edition = DeviceManager::s_Instance.GetSDKRegion();
    nodes::show(child(wnd, "Main"), edition != 0);
    struct Group {
        const char* name;
        int firstKind;
    };
    // The tag of a button is the bind kind that onClickBind passes to the SDK: the group's first
    // kind plus the cell's position. Cell_2 of Outsea_Android gets 6 + 1 = 7. Changing the order
    // of groups or cells in the layout changes what a press binds.
    for (const Group& g : {Group{"Main", 0}, Group{"Outsea", 3}, Group{"Outsea_Android", 6}}) {
        engine::Node* group = child(wnd, g.name);
        for (int n = 0; n < 3; ++n) {
            engine::Node* button = child(group, "Cell_" + std::to_string(n + 1) + "/Btn");
            if (button == nullptr) continue;
            button->setTag(g.firstKind + n);
            nodes::bindTouch(button, [this](engine::Ref* s, TouchEventType t) { onClickBind(s, t); });
        }
    }
    nodes::show(child(wnd, "Outsea"), false);
    nodes::show(child(wnd, "Outsea_Android"), edition == 0);
    // The third button of each group is hidden after the binding loop, so the kinds a player can
    // press are 0 and 1 in Main, or 6 and 7 in Outsea_Android.
    for (const char* group : {"Outsea", "Outsea_Android", "Main"})
        nodes::show(child(wnd, std::string(group) + "/Cell_3/Btn"), false);
    playBindBirth(m_root, kLayout);
    ui::common::addBackKeyListener(this, [this] { hide(); });
}

void BindChannelHUD::hide() { removeBindWindow(this); }

void BindChannelHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hide();
}

void BindChannelHUD::onClickBind(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (SDKManager* s = bindSdk()) s->bind(nodes::tagOf(sender));
}

// ---- phone number

BindPhoneChannelHUD* BindPhoneChannelHUD::create() { return engine::createObject<BindPhoneChannelHUD>(); }

// The scheduled lambda captures this, so the countdown must not outlive the window.
BindPhoneChannelHUD::~BindPhoneChannelHUD() { unschedule(kTimerKey); }

bool BindPhoneChannelHUD::init() { return engine::Layer::init(); }

void BindPhoneChannelHUD::show() {
    if (m_root != nullptr) return;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("BindPhoneChannelHUD: %s does not load; the window stays empty", kLayout);
        return;
    }
    addChild(m_root, 0, "BindChannel_Phone");
    m_phoneInput = nodes::childAs<engine::ui::TextField>(m_root, "Root/Wnd/Page/PhoneNumber/Number/shuru");
    m_codeInput = nodes::childAs<engine::ui::TextField>(m_root, "Root/Wnd/Page/VerificationCode/Message/shuru");
    m_sendButton = nodes::childAs<engine::ui::Button>(m_root, "Root/Wnd/Page/VerificationCode/Btn_VerificationCode");
    nodes::bindTouch(m_sendButton, [this](engine::Ref* s, TouchEventType t) { onClickSendSMS(s, t); });
    // The layout's own label is saved before the countdown overwrites it; updateTimer puts it back
    // at the end.
    m_sendLabel = nodes::getText(child(m_sendButton, "Tag"));
    m_commitButton = nodes::childAs<engine::ui::Button>(m_root, "Root/Wnd/Btn");
    nodes::bindTouch(m_commitButton, [this](engine::Ref* s, TouchEventType t) { onClickBindPhoneCommit(s, t); });
    updateRewards();
    auto back = [this](engine::Ref* s, TouchEventType t) { onClickBack(s, t); };
    nodes::bindTouchAt(m_root, "Root", back);
    nodes::bindTouchAt(child(m_root, "Root/Wnd"), "Btn_Close", back);
    playBindBirth(m_root, kLayout);
    ui::common::addBackKeyListener(this, [this] { hide(); });
}

void BindPhoneChannelHUD::hide() { removeBindWindow(this); }

void BindPhoneChannelHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hide();
}

void BindPhoneChannelHUD::onClickSendSMS(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The number goes to the SDK only; it is never logged.
    const std::string phone = phoneField(m_phoneInput);
    if (phone.empty()) {
        MessageTip::CreateTips(nodes::text(kTextPhoneWrong));
        return;
    }
    // The button is locked before the request goes out, so a second tap during the countdown
    // cannot ask for another message.
    HelpFunc::SetButtonBright(m_sendButton, false);
    if (m_sendButton != nullptr) m_sendButton->setEnabled(false);
    m_countdown = kResendSeconds;
    // Called once by hand so that the count appears at once rather than after the first second.
    // This call shows 60 and leaves 59; the tick after 59 seconds shows 1 and leaves 0; the tick
    // after 60 seconds finds 0 and unlocks the button.
    updateTimer(0.f);
    schedule([this](float dt) { updateTimer(dt); }, 1.0f, kTimerKey);
    if (SDKManager* s = bindSdk()) s->getBindIdentify(phone, 0);
}

void BindPhoneChannelHUD::updateTimer(float) {
    engine::Node* label = child(m_sendButton, "Tag");
    // The value is tested before it is drawn, so 0 is never shown: the same tick restores the
    // label, stops the timer and makes the button usable again.
    if (m_countdown < 1) {
        nodes::setText(label, m_sendLabel);
        unschedule(kTimerKey);
        HelpFunc::SetButtonBright(m_sendButton, true);
        if (m_sendButton != nullptr) m_sendButton->setEnabled(true);
        return;
    }
    nodes::setText(label, "( " + std::to_string(m_countdown) + " )");
    --m_countdown;
}

bool BindPhoneChannelHUD::isPhoneNumber(const std::string& text) {
    // Compiled once, at the first check, and reused. regex_match needs the whole text to fit, so
    // spaces, a country prefix or extra digits fail; what passes is 11 digits, or 12 with the
    // leading 0.
    static const std::regex pattern(kPhonePattern, std::regex::ECMAScript);
    return std::regex_match(text, pattern);
}

void BindPhoneChannelHUD::onClickBindPhoneCommit(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The handler refuses for itself while the lock set at the end of this method is on.
    if (m_commitButton != nullptr && !m_commitButton->isEnabled()) return;
    const std::string phone = phoneField(m_phoneInput);
    const std::string code = phoneField(m_codeInput);
    if (!isPhoneNumber(phone)) {
        MessageTip::CreateTips(nodes::text(kTextPhoneWrong));
        return;
    }
    if (code.empty()) {
        MessageTip::CreateTips(nodes::text(kTextCodeEmpty));
        return;
    }
    // The host tells of a binding done, naming nothing; the window closes on its own.
    static ui::common::AskKind<LogicEventArgs> bindAsk(
        "the phone's binding", &LogicEventSystem::BindPhoneResult,
        [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); },
        ui::common::AskKindBase::Reach::kLatest, ui::common::AskKindBase::Channel::kOther);
    // phone and code are captured by reference, so the sending lambda is valid only while this
    // call runs. It returns false when there is no SDK, which tells the asker that nothing was
    // sent. The answer handler captures this and is tied to m_asker, a member of the window.
    bindAsk.ask(
        m_asker, {},
        [&phone, &code] {
            SDKManager* s = bindSdk();
            if (s != nullptr) s->bindPhoneNumber(phone, code, 0);
            return s != nullptr;
        },
        [this](const LogicEventArgs&) { onBindPhoneFinish(); }, {.sayRefused = false});
    if (m_commitButton == nullptr) return;
    // The commit button is locked for two seconds after a press, whether or not the SDK took the
    // request. The delay runs as an action on the button itself, and the callback uses nothing of
    // the window.
    m_commitButton->setEnabled(false);
    engine::ui::Button* button = m_commitButton;
    m_commitButton->runAction(engine::Sequence::create(
        {engine::DelayTime::create(kCommitLockSeconds), engine::CallFunc::create([button] { button->setEnabled(true); })}));
}

void BindPhoneChannelHUD::updateRewards() {
    if (m_root == nullptr) return;
    const auto* setting = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(kRewardSetting);
    // Without the setting's row the reward area keeps the layout's own content.
    if (setting == nullptr) return;
    std::map<int, int> items;
    HelpFunc::getItemsByStr(setting->Value, items);
    engine::Node* reward = child(m_root, "Root/Wnd/Page/Reward");
    engine::Node* cell = child(reward, "Item");
    // Every entry writes the same widgets: the largest id is the one left shown.
    for (const auto& [id, count] : items) {
        storeview::setItemNodeView(ItemManager::s_pItemManager, cell, id, count, true, false, false);
        const auto* item = zeph::xconf::TableConfigs::get<config::item::BaseItemConfig>(id);
        if (item == nullptr) continue;
        nodes::setText(child(reward, "Text_Name"), item->Name);
        nodes::setText(child(reward, "Text_miaosu"), item->Description);
    }
}

void BindPhoneChannelHUD::onBindPhoneFinish() { hide(); }
