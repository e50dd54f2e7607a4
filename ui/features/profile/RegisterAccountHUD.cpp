/*
 * Builds both pages at once and moves between them on the server's result codes. Each click
 * handler fills in its part of a request and sends it through askStep; the answers come back to
 * processSVerificationCode, which acts on the code alone. The phone number and password stay in
 * members between steps, because registrationDone needs them after the last answer. Two timers
 * counted down in update, with kIdle meaning not running, limit how often a code can be requested.
 */
#include "ui/features/profile/RegisterAccountHUD.h"

#include "data/LogicLink.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/TextField.h"
#include "platform/AccountsManager.h"
#include "session/NetworkStatusManager.h"
#include "ui/common/Ask.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "user/user.pb.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"

namespace {

using engine::ui::TouchEventType;
using nodes::child;

constexpr int kTextSend = 6009;
constexpr int kTextCountdown = 6010;
constexpr int kTextNoCode = 6011;
constexpr int kTextWait = 6012;
constexpr int kTextPasswordsDiffer = 6008;
constexpr int kTextStepNotSent = 3004;
constexpr const char* kSendButton = "Root/Wnd_1/Main/Btn_Send";

// askStep casts these straight to the message's own step type, so the values must match the
// protocol.
enum OptType { kAskCode = 1, kCheckCode = 2, kSetPassword = 3 };
constexpr int kAccountPhone = 1;

void registerTip(int id) { MessageTip::CreateTips(nodes::text(id)); }

// A missing input field reads the same as an empty one.
std::string registerField(engine::Node* root, const char* path) {
    auto* f = nodes::childAs<engine::ui::TextField>(root, path);
    return f != nullptr ? f->getString() : std::string();
}

// A step of the registration; the server answers each step with one result, in order, which
// names no step (no store handles it).
ui::common::AskKind<pto::user::SVerificationCode>& stepAsk() {
    using Kind = ui::common::AskKind<pto::user::SVerificationCode>;
    // Created on first use and shared by all windows of this class from then on.
    static Kind kind("a registration step", Kind::FromMessage{},
                     [](const pto::user::SVerificationCode&) { return ui::common::Answers::nothing(); });
    return kind;
}

}  // namespace

// What the player typed goes to the server only, never to the log.
bool RegisterAccountHUD::askStep(pto::user::CTurnOfficialUser& m, int type) {
    // The step is stamped here, so the handlers fill in only the fields their step needs.
    m.set_opttype(static_cast<pto::user::CTurnOfficialUser_OPTTYPE>(type));
    if (stepAsk().ask(
            m_asker, {}, m, [this](const pto::user::SVerificationCode& a) { processSVerificationCode(a); },
            {.keepEarlier = true, .sayRefused = false}))
        return true;
    // The request is sent with sayRefused off, and this is the tip shown for a refusal instead.
    registerTip(kTextStepNotSent);
    return false;
}

RegisterAccountHUD* RegisterAccountHUD::create() { return engine::createObject<RegisterAccountHUD>(); }

RegisterAccountHUD::~RegisterAccountHUD() = default;

void RegisterAccountHUD::show() {
    // A second call changes nothing. A failed load also leaves m_root null, so a later call tries
    // again.
    if (m_root != nullptr) return;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("RegisterAccountHUD: %s does not load; the window stays empty", kLayout);
        return;
    }
    addChild(m_root, 0, "RegisterAccount");
    auto back = [this](engine::Ref* s, TouchEventType t) { onClickBack(s, t); };
    nodes::bindTouchAt(m_root, "Root", back);
    engine::Node* page1 = child(m_root, "Root/Wnd_1");
    nodes::bindTouchAt(page1, "Top/Btn_Close", back);
    // Kept because update rewrites this label during the countdown; it belongs to the layout under
    // m_root.
    m_sendLabel = child(child(page1, "Main/Btn_Send"), "Tag");
    nodes::setText(m_sendLabel, nodes::text(kTextSend));
    nodes::bindTouchAt(page1, "Main/Btn_Send", [this](engine::Ref* s, TouchEventType t) { onClickSendPhoneNum(s, t); });
    nodes::bindTouchAt(page1, "Main/Btn_Ok", [this](engine::Ref* s, TouchEventType t) { onClickValidate(s, t); });
    engine::Node* page2 = child(m_root, "Root/Wnd_2");
    nodes::show(page2, false);
    nodes::bindTouchAt(page2, "Top/Btn_Close", back);
    nodes::bindTouchAt(page2, "Btn_Ok", [this](engine::Ref* s, TouchEventType t) { onClickSure(s, t); });
    // Reached only with a loaded layout, so the timers do not run on an empty window.
    scheduleUpdate();
}

void RegisterAccountHUD::hide() {
    // Keeps the window alive until the removal has finished.
    engine::RefPtr<engine::Node> keep(this);
    removeFromParentAndCleanup(true);
}

void RegisterAccountHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hide();
}

void RegisterAccountHUD::onClickSendPhoneNum(engine::Ref*, TouchEventType type) {
    // While the code countdown runs, a tap is ignored silently, as the label already shows the
    // seconds left. While only the request guard runs, the player gets a tip, since nothing on the
    // button explains the wait.
    if (type != TouchEventType::Ended || m_codeCountdown != kIdle) return;
    if (m_requestGuard != kIdle) {
        registerTip(kTextWait);
        return;
    }
    // The number is taken at this moment and registrationDone stores this copy, so editing the
    // field afterwards does not change the account that gets saved.
    m_phoneNumber = registerField(m_root, "Root/Wnd_1/Main/Number/Input");
    pto::user::CTurnOfficialUser m;
    m.set_accounttype(static_cast<pto::user::CTurnOfficialUser_ACCOUNTYPE>(kAccountPhone));
    m.set_accountid(m_phoneNumber);
    // A refused send sets no guard: the player may ask again at once.
    if (askStep(m, kAskCode)) m_requestGuard = kRequestGuardSeconds;
}

void RegisterAccountHUD::onClickValidate(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const std::string code = registerField(m_root, "Root/Wnd_1/Main/Code/Input");
    if (code.empty()) {
        registerTip(kTextNoCode);
        return;
    }
    pto::user::CTurnOfficialUser m;
    m.set_vericode(util::textToInt(code));
    askStep(m, kCheckCode);
}

void RegisterAccountHUD::onClickSure(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const std::string first = registerField(m_root, "Root/Wnd_2/Main/PassWord_1/Field");
    const std::string second = registerField(m_root, "Root/Wnd_2/Main/PassWord_2/Field");
    if (first != second) {
        registerTip(kTextPasswordsDiffer);
        return;
    }
    // Kept before sending, because the answer does not bring the password back and
    // registrationDone needs it. A mismatch returns earlier and leaves the previous value alone.
    m_password = first;
    pto::user::CTurnOfficialUser m;
    m.set_password(m_password);
    askStep(m, kSetPassword);
}

void RegisterAccountHUD::processSVerificationCode(const pto::user::SVerificationCode& message) {
    const int code = static_cast<int>(message.resultcode());
    // Codes 1, 2, 3, 6 and 8 only show a tip and leave the page and timers as they are, so the
    // player can try again. Codes without a case are ignored.
    switch (code) {
        case 1: registerTip(6001); break;
        case 2: registerTip(6002); break;
        case 3: registerTip(6003); break;
        case 4:
            // Starts the 60 seconds that update counts down, with the send button off until they
            // end. The request guard keeps running beside it, but its 5 seconds are over long
            // before the button returns.
            m_codeCountdown = kCodeSeconds;
            if (auto* button = nodes::childAs<engine::ui::Widget>(m_root, kSendButton)) button->setEnabled(false);
            break;
        case 5:
            nodes::show(child(m_root, "Root/Wnd_1"), false);
            nodes::show(child(m_root, "Root/Wnd_2"), true);
            registerTip(6004);
            break;
        case 6: registerTip(6005); break;
        case 7: registrationDone(); break;
        case 8: registerTip(6007); break;
        // Ends the guard early, so a new code can be requested without waiting out the rest of the
        // 5 seconds.
        case 10: m_requestGuard = kIdle; break;
        default: break;
    }
}

void RegisterAccountHUD::registrationDone() {
    // The account is saved before the window goes, as both values are members of the window.
    AccountsManager::s_Instance.AddAccount(m_phoneNumber, m_password);
    // The connection also gets the new name and password; when there is no connection manager,
    // only the account list is updated.
    if (NetworkStatusManager* connection = NetworkStatusManager::getSingleton()) {
        connection->m_szAccountName = m_phoneNumber;
        connection->m_szAccountPassword = m_password;
    }
    // hide holds its own reference just until it returns; this one carries the window through to
    // the end of the function.
    engine::RefPtr<engine::Node> keep(this);
    hide();
    registerTip(6006);
}

void RegisterAccountHUD::update(float dt) {
    if (m_codeCountdown > 0.f) {
        // Drawn before the time is taken off and cut to whole seconds: the first frame shows 60,
        // and 59.5 left shows 59.
        nodes::setText(m_sendLabel, TextFormatUtil::getSingleton()->formatText(
                                        nodes::text(kTextCountdown), static_cast<int>(m_codeCountdown)));
        m_codeCountdown -= dt;
    } else if (m_codeCountdown != kIdle) {
        // Runs once, on the frame after the time is used up: setting kIdle keeps later frames out
        // of this branch, and the button and its label return to their first state together.
        m_codeCountdown = kIdle;
        if (auto* button = nodes::childAs<engine::ui::Widget>(m_root, kSendButton)) button->setEnabled(true);
        nodes::setText(m_sendLabel, nodes::text(kTextSend));
    }
    if (m_requestGuard != kIdle) {
        m_requestGuard -= dt;
        // Any value below zero is set to exactly kIdle, so the comparisons with kIdle here and in
        // onClickSendPhoneNum hold despite the uneven frame steps.
        if (m_requestGuard < 0.f) m_requestGuard = kIdle;
    }
}
