// The monkey's jumps and boxes. A jump code runs as the app runs it, waiting for its window and,
// when none opens, saying why. A box (confirm, single-button, net-error) is the top window while
// it shows: the step answers it, sometimes after the window under it closed or a sync replaced
// its records, and a Yes must send the record its box named.
#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/ui/Text.h"
#include "net/ProtocolMap.h"
#include "net/ini/ReadIniConfig.h"
#include "room/room.pb.h"
#include "testkit/MonkeyChecks.h"
#include "testkit/MonkeyImpl.h"
#include "testkit/MonkeyOpeners.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/scene/SceneManager.h"

namespace tresk::testkit {

using zeph::net::ProtocolMap;

// The texts of the floating tip shown now, joined.
std::string Monkey::Impl::tipText() {
    MessageTip* tip = MessageTip::getInstance();
    if (tip == nullptr || tip->getRoot() == nullptr) return "";
    std::string out;
    std::vector<engine::Node*> todo{tip->getRoot()};
    while (!todo.empty()) {
        engine::Node* n = todo.back();
        todo.pop_back();
        if (auto* t = dynamic_cast<engine::ui::Text*>(n);
            t != nullptr && t->getString().find_first_not_of(' ') != std::string::npos)
            out += (out.empty() ? "" : " ") + t->getString();
        for (engine::Node* c : n->getChildren()) todo.push_back(c);
    }
    return out;
}
std::string Monkey::Impl::jump(int32_t code, const std::string& params) {
    const std::string what = "jump " + std::to_string(code) + " '" + params + "'";
    note(what);
    baseSettled();
    server.takeRequests();  // what earlier steps asked is theirs
    MainScene* lobby = GuiJumpManager::runningLobby();
    const bool inLobby = lobby != nullptr && running() == lobby;
    const GuiJumpManager::Plan plan = GuiJumpManager::plan(code, params);
    const AppWindow* target = nullptr;
    for (const AppWindow& a : appWindows())
        if (!plan.opener.empty() && plan.opener == a.opener) {
            target = &a;
            break;
        }
    bool already = inLobby && target != nullptr && lobby->getChildByName(target->name) != nullptr;
    // The store and the card panel jumps turn the page of an open one.
    std::string alreadyName = target != nullptr ? target->name : "";
    if (inLobby && (plan.kind == GuiJumpManager::Plan::Store || plan.kind == GuiJumpManager::Plan::Enhance)) {
        alreadyName = plan.kind == GuiJumpManager::Plan::Store ? "CStoreView" : "EnhancePanel";
        for (engine::Node* c : lobby->getChildren())
            if (monkeyClassOf(c) == alreadyName) already = true;
    }
    jumpTried.insert(code);
    // Held through the step: a window the jump replaces cannot hand its address to the new one.
    std::vector<engine::RefPtr<engine::Node>> held;
    if (running() != nullptr)
        for (engine::Node* c : running()->getChildren()) held.emplace_back(c);
    // Each tip is a layer of its own: held, a new one cannot take the old one's address.
    const engine::RefPtr<MessageTip> tipBefore(MessageTip::getInstance());
    auto openedNow = [this, code] {
        auto it = jumpOpened.find(code);
        return it != jumpOpened.end() ? it->second : 0;
    };
    const int before = openedNow();
    GuiJumpManager::jumpUIByType(code, params, topWindow());
    frames(2);
    noteNewWindows(code);
    if (openedNow() > before) return what;
    const bool tipped = MessageTip::getInstance() != nullptr && MessageTip::getInstance() != tipBefore.get();
    const std::string tip = tipped ? tipText() : "";
    const auto asked = server.takeRequests();
    const std::string answered = answerRequests(asked);
    noteNewWindows(code);
    if (openedNow() > before) return what + ": opened on the scripted answer " + answered;
    // Some windows come up over several frames (an animation, a second answer).
    frames(30);
    noteNewWindows(code);
    if (openedNow() > before) return what + ": opened after 32 frames";
    std::string why;
    if (plan.kind == GuiJumpManager::Plan::None) why = "does nothing with these parameters";
    else if (plan.kind == GuiJumpManager::Plan::CloseNode) why = "closes the window it is given: it opens none";
    else if (!inLobby) why = "the lobby is not running";
    else if (tipped) why = "the opener showed a tip instead" + (tip.empty() ? std::string() : ": '" + tip.substr(0, 60) + "'");
    // Open already, the jump turns its page: what that page asks opens nothing new.
    else if (already) why = "a window of that kind (" + alreadyName + ") was already up: the jump turns it, opens none";
    else if (const std::string room = roomReason(asked); !room.empty()) why = room;
    else if (!asked.empty() && !answered.empty())
        why = "asked " + messages.names(asked) + ", answered " + answered + " by the scripted server: no window on that answer";
    else if (!asked.empty()) why = "asked " + messages.names(asked) + ", which the scripted server does not answer";
    else if (PopBoxesManager::Instance()->isExistShowingBox()) why = "a box showed instead";
    else if (plan.kind == GuiJumpManager::Plan::Store || plan.kind == GuiJumpManager::Plan::Enhance)
        why = std::string("the ") + (plan.kind == GuiJumpManager::Plan::Store ? "store" : "card panel") +
              " refused these parameters ('" + params + "'): nothing asked, no tip";
    else why = "no reason found: nothing asked, no tip, no window";
    jumpWhy[code] = why;
    return what + ": nothing opened (" + why + ")";
}

// A room request's answer (SGroupOpen echoes the map asked for) opens a window only for a
// map whose GameOpenConfig row gives a room type the lobby makes a window for; the new
// lobby layout shows the plain team room in its own panel. "" when no room was asked.
std::string Monkey::Impl::roomReason(const std::vector<Frame>& asked) const {
    for (const auto& f : asked) {
        if (f.id != ProtocolMap::idOf<pto::room::CGroupUp>()) continue;
        const int64_t map = messages.fieldIn(f, "mapid").value_or(0);
        const auto* row = zeph::xconf::TableConfigs::get<config::fight::GameOpenConfig>(static_cast<int>(map));
        if (row == nullptr)
            return "asked CGroupUp for map " + std::to_string(map) +
                   ", which has no GameOpenConfig row in this resource root: room type 1, for which the lobby "
                   "makes no room window on SGroupOpen";
        if (row->RoomType != 2 && row->RoomType != 3)
            return "asked CGroupUp for map " + std::to_string(map) + ", whose GameOpenConfig row gives room type " +
                   std::to_string(row->RoomType) + ", for which the lobby makes no room window on SGroupOpen";
        if (row->RoomType == 2 && row->MapType == 7)
            return "asked CGroupUp for map " + std::to_string(map) + " (map type 7): SGroupOpen asks CGroupMatchUp, no window";
        if (row->RoomType == 2 && row->MapType != 3 && row->MapType != 4 && map != 380223 && ReadIniConfig::USE_NEW_MAINSCENE)
            return "asked CGroupUp for map " + std::to_string(map) + " (room type " + std::to_string(row->RoomType) +
                   ", map type " + std::to_string(row->MapType) +
                   "): with USE_NEW_MAINSCENE the lobby's own team panel takes SGroupOpen, no window";
    }
    return "";
}

Monkey::Impl::ShownBox Monkey::Impl::shownBox() {
    PopBoxesManager* b = PopBoxesManager::Instance();
    if (b->m_pConfirmBox != nullptr && b->m_pConfirmBox->isVisible())
        return {"ConfirmBox", b->m_pConfirmBox->getRoot(), "Root/Wnd/Btn_Yes", "Root/Wnd/Btn_No", "Root/Wnd/Top/Btn_Close"};
    if (b->m_pSingleButtonBox != nullptr && b->m_pSingleButtonBox->isVisible())
        return {"SingleButtonBox", b->m_pSingleButtonBox->getRoot(), "Root/Wnd/Btn_Yes_1", "", ""};
    if (b->m_pNetErrorBox != nullptr && b->m_pNetErrorBox->isVisible())
        return {"NetErrorBox", b->m_pNetErrorBox->getRoot(), "CC/sure", "CC/cancel", ""};
    return {};
}
void Monkey::Impl::noteBox(engine::Node* under) {
    const ShownBox b = shownBox();
    if (b.root == nullptr) {
        boxSeen.root = nullptr;
        return;
    }
    if (b.root == boxSeen.root) return;
    boxSeen.root = b.root;
    boxSeen.owner = engine::RefPtr<engine::Node>(under);
    boxSeen.ownerName = nameOf(under);
    boxSeen.subject.reset();
    if (auto it = boxSubjects().find(boxSeen.ownerName); it != boxSubjects().end() && under != nullptr) boxSeen.subject = it->second(under);
    m.counts_[b.kind].opened++;
}

std::string Monkey::Impl::box() {
    static const Monkey::BoxAnswer answers[] = {Monkey::BoxAnswer::Yes, Monkey::BoxAnswer::Yes, Monkey::BoxAnswer::No,
                                                Monkey::BoxAnswer::Close, Monkey::BoxAnswer::BackKey};
    return answerBox(answers[draw(5)], true);
}

// Presses the answer on the shown box; sometimes the window under it is closed first, or
// its records replaced by a sync. A Yes whose window went before it must not act.
std::string Monkey::Impl::answerBox(Monkey::BoxAnswer answer, bool disturb) {
    const ShownBox b = shownBox();
    if (b.root == nullptr) return "";
    std::string how;
    engine::RefPtr<engine::Node> owner = boxSeen.owner;
    const std::string ownerName = boxSeen.ownerName.empty() ? "the bare scene" : boxSeen.ownerName;
    if (disturb) {
        const int roll = static_cast<int>(draw(100));
        if (roll < 25 && owner && owner->getParent() != nullptr && running() == sm()->getMainScene()) {
            note("box over " + ownerName + ": the window goes first");
            owner->removeFromParent();
            frames(1);
            how += ", " + ownerName + " closed first";
        } else if (roll < 45 && !messages.fullSyncs.empty() && server.connectedNow()) {
            const Schema& s = oneOf(messages.fullSyncs);
            note("box over " + ownerName + ": " + s.type->name() + " first");
            sendBuilt(s, false);
            settle();
            how += ", " + s.type->name() + " first";
        }
    }
    const bool ownerGone = owner && owner->getParent() == nullptr;
    static const char* const words[] = {"Yes", "No", "Close", "the back key"};
    const std::string word = words[static_cast<int>(answer)];
    note(std::string(b.kind) + " over " + ownerName + ": " + word + how);
    server.takeRequests();
    const char* path = answer == Monkey::BoxAnswer::Yes ? b.yes : answer == Monkey::BoxAnswer::No ? b.no : answer == Monkey::BoxAnswer::Close ? b.close : "";
    engine::Node* button = *path != '\0' && shownBox().root == b.root ? b.root->getChildByPath(path) : nullptr;
    if (auto* w = dynamic_cast<engine::ui::Widget*>(button); w != nullptr && w->isVisible()) {
        touch(centreOf(w), false);
    } else {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchKey(engine::KeyCode::Back, true);
        d.dispatchKey(engine::KeyCode::Back, false);
        if (answer != Monkey::BoxAnswer::BackKey) how += " (no such button: the back key)";
    }
    m.counts_[b.kind].tapped++;
    frames(2);
    const auto asked = server.takeRequests();
    // A Yes may go on after its window (a box that leads elsewhere): said, not judged. What it
    // sends about the record the box named must be that record.
    if (answer == Monkey::BoxAnswer::Yes && ownerGone && !asked.empty()) how += ", after " + ownerName + " closed";
    if (answer == Monkey::BoxAnswer::Yes && boxSeen.subject)
        for (const auto& f : asked)
            if (const auto sent = messages.fieldIn(f, boxSeen.subject->first); sent && *sent != boxSeen.subject->second)
                fault(ownerName, "box yes",
                      "the box named " + boxSeen.subject->first + " " + std::to_string(boxSeen.subject->second) + ", its Yes sent " +
                          messages.names({f}) + " with " + std::to_string(*sent));
    const std::string answered = answerRequests(asked);
    noteBox(topWindow());
    noteNewWindows();
    return std::string(b.kind) + " over " + ownerName + ": " + word + how +
           (asked.empty() ? "" : ", sent " + messages.names(asked)) + (answered.empty() ? "" : ", answered " + answered);
}

}  // namespace tresk::testkit
