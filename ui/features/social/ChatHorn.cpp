// The chat window's horns: the counts and buttons on the world sub-tab, the horn window and the
// golden-horn panel above the public lists.
#include "ui/features/social/ChatHorn.h"

#include <cerrno>
#include <cstdlib>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/OfferBoxes.h"
#include "ui/features/social/Chat.h"
#include "ui/features/social/ChatShared.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowNames.h"
#include "util/HelpFuncText.h"
#include "ui/neighbours/WindowOpening.h"

using engine::ui::TouchEventType;
using namespace chatwindow;

namespace {

constexpr int kLimitRow = 380240;
constexpr int kDefaultLimit = 120;
constexpr int kTextLeft = 100192;
constexpr int kTextOver = 100193;
constexpr int kTextNoHorn = 709;
constexpr int kTextGoldenTitle = 710;
constexpr int kTextSilverTitle = 711;
constexpr int kTextGoldenTip = 712;
constexpr int kTextSilverTip = 713;
constexpr int kStoreTab = 1;
constexpr int kStoreSubTab = 6;
constexpr int64_t kGoldenShowMs = 60000;
// In seconds, while kGoldenShowMs is in milliseconds: 61 seconds outlast the 60 a line is shown,
// so a check after that wait finds the line expired and not at its very last moment.
constexpr float kGoldenRecheck = 61.f;
constexpr const char* kGoldenBackLayout = "Gui/Chat_GoldenMsgBack.csb";

int owned(int item) { return ItemManager::s_pItemManager.getItemNum(item); }

void playOnce(engine::Node* node, const char* layout, const char* animation) {
    // A null node, or a layout that yields no timeline, is passed over: the view then simply
    // appears without its animation.
    if (node == nullptr) return;
    if (engine::Timeline* t = engine::LayoutLoader::createTimeline(layout)) {
        node->runAction(t);
        t->play(animation, false);
    }
}

}  // namespace

namespace chatwindow {

int chatCharLimit() {
    const auto* row = zeph::xconf::TableConfigs::get<config::common::SvrGameConfig>(kLimitRow);
    // A missing or empty setting falls back without a word; one that is present but unreadable is
    // logged below.
    if (row == nullptr || row->Value.empty()) return kDefaultLimit;
    char* end = nullptr;
    // strtol reports an overflow through errno but does not clear it on success, so an old error
    // would otherwise make a good value look bad.
    errno = 0;
    const long v = std::strtol(row->Value.c_str(), &end, 10);
    // The whole string must be a number: "150" gives 150, while "150x" stops early, "abc" reads
    // nothing, and "-1" and "2000000" are out of range, so all four give the default 120. The
    // upper bound also keeps the cast to int in range.
    if (errno != 0 || end == row->Value.c_str() || *end != '\0' || v < 0 || v > 1000000) {
        engine::log("chat: setting %d is no number (%s); the limit stays %d", kLimitRow, row->Value.c_str(),
                    kDefaultLimit);
        return kDefaultLimit;
    }
    return static_cast<int>(v);
}

void showCharLimit(engine::Node* label, engine::Node* button, const std::string& text, int limit) {
    // Without a label the button is left as it was, too.
    if (label == nullptr) return;
    const int count = HelpFuncText::calcCharCountOfUTF8String(text.c_str());
    // Malformed text measures as the largest width, so it never fits.
    const long long left = static_cast<long long>(limit) - count;
    TextFormatUtil* f = TextFormatUtil::getSingleton();
    // With a limit of 120, 100 characters show 20 left and 120 show 0 left, both with a bright
    // button. 125 characters give -5, shown as 5 over, and the button goes dim. The subtraction is
    // done in long long so that the largest int count cannot overflow it.
    if (left >= 0) {
        nodes::setText(label, f->formatText(textOf(kTextLeft), static_cast<int>(left)));
        brighten(button, true);
    } else {
        nodes::setText(label, f->formatText(textOf(kTextOver), std::to_string(-left)));
        brighten(button, false);
    }
}

}  // namespace chatwindow

// --- in the chat window

void Chat::showHornView() {
    engine::Node* useable = nodes::child(m_root, "Root/Wnd/Message/Useable");
    if (useable == nullptr) return;
    const bool world = m_tab == CHAT_TAB_PUBLIC && m_publicTab == 0;
    useable->setVisible(world);
    // The counts are written only while the panel is shown, so coming back to the world sub-tab
    // has to pass through here to refresh them.
    if (!world) return;
    nodes::setTextAt(useable, "Cell_1/Num", std::to_string(owned(ChatHorn::kGoldenItem)));
    nodes::setTextAt(useable, "Cell_2/Num", std::to_string(owned(ChatHorn::kSilverItem)));
}

void Chat::openHorn(int kind) {
    const int item = kind == ChatHorn::kGolden ? ChatHorn::kGoldenItem : ChatHorn::kSilverItem;
    // With no horn of this kind the player gets an offer that leads to the store, and the horn
    // window does not open. Both callbacks hold item by value because they can run after this
    // method has returned, and the last one counts the horns afresh at each call.
    if (owned(item) < 1) {
        offerbox::opening(
            this, textOf(kTextNoHorn), ui::neighbours::windows::kStore,
            [item] {
                ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>::get().openNewStore(kStoreTab, kStoreSubTab,
                                                                                                 item, true);
            },
            [item] { return owned(item) < 1; });
        return;
    }
    // The kind travels as an argument, since the factory lambda captures nothing. It gives null
    // when the layout does not load, and then no window is added.
    ChatHorn* horn = ui::neighbours::openWindow<ChatHorn>(
        this,
        [](int hornKind) -> ChatHorn* {
            ChatHorn* w = ChatHorn::create();
            return w != nullptr && w->initLayer(hornKind) ? w : nullptr;
        },
        kind);
    if (horn == nullptr) return;
    addChild(horn, 0, "ChatHorn");
}

void Chat::onClickGoldenHornButton(engine::Ref*, TouchEventType type) {
    if (released(type)) openHorn(ChatHorn::kGolden);
}

void Chat::onClickSilverHornButton(engine::Ref*, TouchEventType type) {
    if (released(type)) openHorn(ChatHorn::kSilver);
}

void Chat::showGoldenHornMessages() {
    engine::Node* panel = nodes::child(m_root, "Root/Wnd/Message/GoldenMsg");
    if (panel == nullptr) return;
    const SGlobalMsgCell* line = store().globalMsg.goldenHornMsg.get();
    CTimeMgr* clock = CTimeMgr::Instance();
    // No line gives an expiry of 0, which is earlier than the present time, so the panel hides
    // without a test of its own. A line stamped 1000000 stays up to and including 1060000.
    const int64_t expiry = line != nullptr ? clock->GetTimeStamp(&line->time) + kGoldenShowMs : 0;
    const int64_t now = clock->GetTimeStamp(nullptr);
    const bool shown = m_tab == CHAT_TAB_PUBLIC && expiry >= now;
    panel->setVisible(shown);
    // Cleared before the early return, so a hidden panel leaves no recheck time behind; it is set
    // again only after a line has been drawn.
    m_goldenRecheckIn = 0.f;
    if (!shown) return;
    if (engine::Node* back = panel->getChildByName("Back")) {
        // A newer line can arrive while the last Birth animation still runs; that one is stopped
        // so the two do not play over each other.
        back->stopAllActions();
        playOnce(back, kGoldenBackLayout, "Birth");
    }
    if (auto* particles = dynamic_cast<engine::ParticleSystem*>(panel->getChildByName("Particle")))
        particles->resetSystem();
    // The panel is drawn by the routine for global chat cells, with -1 as an index that no row can
    // have. line cannot be null here, because shown is false without one.
    globalChatTableCellAtIndex(panel, line, -1, true);
    m_goldenRecheckIn = kGoldenRecheck;
}

// --- the horn window

ChatHorn* ChatHorn::create() {
    auto* h = new ChatHorn();
    if (h->init()) {
        h->autorelease();
        return h;
    }
    delete h;
    return nullptr;
}

bool ChatHorn::init() {
    if (!engine::Layer::init()) return false;
    // Read before initLayer, whose first UpdateCharLimit already measures against it.
    m_charLimit = chatCharLimit();
    return true;
}

ChatHorn::~ChatHorn() = default;

bool ChatHorn::initLayer(int kind) {
    // A repeated call changes nothing, not even the kind: the first one stays.
    if (m_root != nullptr) return true;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("ChatHorn: %s does not load", kLayout);
        return false;
    }
    addChild(m_root, 0, "Chat_UseSpeaker");
    m_kind = kind;
    auto close = [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); };
    nodes::bindTouchAt(m_root, "Root/Wnd/Btn_Close", close);
    nodes::bindTouchAt(m_root, "Root/Space", close);
    m_sendButton = nodes::child(m_root, "Root/Wnd/Btn_Enter");
    nodes::bindTouch(m_sendButton, [this](engine::Ref* s, TouchEventType t) { onClickSendButton(s, t); });
    m_sendLabel = nodes::child(m_sendButton, "Tag");
    // Saved before the first update, which may write the seconds left over this text; update puts
    // it back when the wait ends.
    if (auto* label = dynamic_cast<engine::ui::Text*>(m_sendLabel)) m_sendLabelText = label->getString();
    const bool golden = kind == kGolden;
    nodes::setTextAt(m_root, "Root/Wnd/Title", textOf(golden ? kTextGoldenTitle : kTextSilverTitle));
    nodes::setTextAt(m_root, "Root/Wnd/Tips",
                     TextFormatUtil::getSingleton()->formatText(textOf(golden ? kTextGoldenTip : kTextSilverTip),
                                                                owned(golden ? kGoldenItem : kSilverItem)));
    m_limitLabel = nodes::child(m_root, "Root/Wnd/LimitTips");
    m_inputField = nodes::childAs<engine::ui::TextField>(m_root, "Root/Wnd/Input/Field");
    if (m_inputField != nullptr)
        m_inputField->addEventListener(
            [this](engine::Ref* s, engine::ui::TextField::EventType t) { onTextFieldEvent(s, t); });
    // The text length sets the button first, then update lays a wait already running over it, so
    // the window does not open with a bright button for a frame. Only then does the update for
    // each frame begin.
    UpdateCharLimit();
    update(0.f);
    scheduleUpdate();
    playOnce(m_root, kLayout, "Birth");
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

void ChatHorn::UpdateCharLimit() {
    if (m_inputField == nullptr || m_limitLabel == nullptr) return;
    showCharLimit(m_limitLabel, m_sendButton, m_inputField->getString(), m_charLimit);
    // showCharLimit brightens the button whenever the text fits, so typing during a wait would
    // open it again without this line.
    if (m_coolingDown) brighten(m_sendButton, false);
}

void ChatHorn::update(float) {
    const int64_t cool = store().GetWorldChatCoolTime();
    const bool cooling = cool >= 1;
    // The wait is in milliseconds and is cut to whole seconds: 2500 shows 2, and the last 999 show
    // 0 while the button is still dim.
    if (m_sendLabel != nullptr) nodes::setText(m_sendLabel, cooling ? std::to_string(cool / 1000) : m_sendLabelText);
    // The label is written on every call, but the button is touched only when the wait starts or
    // ends. At the end UpdateCharLimit decides, so a text over the limit stays dim.
    if (cooling == m_coolingDown) return;
    m_coolingDown = cooling;
    if (cooling)
        brighten(m_sendButton, false);
    else
        UpdateCharLimit();
}

void ChatHorn::onTextFieldEvent(engine::Ref*, engine::ui::TextField::EventType type) {
    using T = engine::ui::TextField::EventType;
    if (type == T::InsertText || type == T::DeleteBackward) UpdateCharLimit();
}

void ChatHorn::onClickSendButton(engine::Ref*, TouchEventType type) {
    if (!released(type) || m_inputField == nullptr) return;
    const std::string text = m_inputField->getString();
    if (text.empty()) return;
    // Over the world channel's rate the store would only log the line away: the window keeps
    // it and counts down instead.
    update(0.f);
    // The flag has just been brought up to date by the call above; without that it would date from
    // the last frame.
    if (m_coolingDown) return;
    // A line the store refuses (blank once trimmed, no connection) keeps the window and its
    // text; the store has shown why.
    if (!store().SendChatMessage(pto::chat::CHANNEL_TYPE_WORLD, m_kind == kGolden ? kGoldenChatType : kSilverChatType,
                                 std::string(), text, std::string()))
        return;
    // Reached only once the store has taken the line, since the typed text is lost with the
    // window.
    removeFromParentAndCleanup(true);
}

void ChatHorn::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (released(type)) removeFromParentAndCleanup(true);
}
