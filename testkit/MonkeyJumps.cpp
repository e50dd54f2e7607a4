// The monkey's jumps and boxes. A jump code runs as the app runs it, waiting for its window and,
// when none opens, saying why. A box (confirm, single-button, net-error) is the top window while
// it shows: the step answers it, sometimes after the window under it closed or a sync replaced
// its records, and a Yes must send the record its box named.
#include <algorithm>
#include <array>
#include <regex>

#include "data/text/MissingTexts.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "net/ProtocolMap.h"
#include "net/ini/ReadIniConfig.h"
#include "room/room.pb.h"
#include "testkit/MonkeyChecks.h"
#include "testkit/MonkeyImpl.h"
#include "testkit/MonkeyOpeners.h"
#include "ui/common/MessageTip.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/RoomChoice.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/scene/SceneManager.h"

namespace tresk::testkit {

using zeph::net::ProtocolMap;

std::string Monkey::Impl::textsUnder(engine::Node* root) {
    if (root == nullptr) return "";
    std::string out;
    std::vector<engine::Node*> todo{root};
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

// The texts of the floating tip shown now, joined.
std::string Monkey::Impl::tipText() {
    MessageTip* tip = MessageTip::getInstance();
    return tip != nullptr ? textsUnder(tip->getRoot()) : "";
}

std::string Monkey::Impl::lineSaying(const std::vector<std::string>& log, const std::string& starts, const std::string& says) {
    for (const std::string& line : log)
        if (line.rfind(starts, 0) == 0 && line.find(says) != std::string::npos) {
            std::string said = line;
            while (!said.empty() && (said.back() == '\n' || said.back() == ' ')) said.pop_back();
            return said;
        }
    return "";
}

// The windows of those classes in the running scene, a few levels down (a room goes into the
// top window under its z, not always onto the scene), held so none hands its address on.
std::vector<engine::RefPtr<engine::Node>> Monkey::Impl::windowsOf(const std::set<std::string>& classes) {
    std::vector<engine::RefPtr<engine::Node>> out;
    engine::Scene* scene = running();
    if (scene == nullptr || classes.empty()) return out;
    std::vector<std::pair<engine::Node*, int>> todo;
    for (engine::Node* c : scene->getChildren()) todo.push_back({c, 0});
    while (!todo.empty()) {
        auto [n, depth] = todo.back();
        todo.pop_back();
        if (classes.count(monkeyClassOf(n))) out.emplace_back(n);
        if (depth < 6)
            for (engine::Node* c : n->getChildren()) todo.push_back({c, depth + 1});
    }
    return out;
}

// The room a group request asked for: the window the lobby's own choice makes on the group
// answer for that map, or why that choice makes none.
Monkey::Impl::RoomAsked Monkey::Impl::roomAsked(const std::vector<Frame>& asked) const {
    RoomAsked out;
    for (const auto& f : asked) {
        if (f.id != ProtocolMap::idOf<pto::room::CGroupUp>()) continue;
        pto::room::CGroupUp request;
        if (!request.ParsePartialFromString(f.body)) continue;
        const SMapInfo map(request.mapinfo());
        static const char* const kinds[] = {"", "official", "workshop", "level-file"};
        const std::string asks = "asked CGroupUp for map " + std::to_string(map.mapId) + " (" +
                                 kinds[map.kind >= 1 && map.kind <= 3 ? map.kind : 0] + ", room type " +
                                 std::to_string(map.GetRoomType()) + ", map type " + std::to_string(map.GetMapType()) +
                                 "): the lobby's room choice ";
        const lobby::RoomChoice choice = lobby::chooseRoom(map, ReadIniConfig::USE_NEW_MAINSCENE);
        out.asked = true;
        switch (choice.action) {
            case lobby::RoomChoice::kNone: out.why = asks + "makes no room for it"; break;
            case lobby::RoomChoice::kGroupMatchUp: out.why = asks + "answers SGroupOpen with CGroupMatchUp, no window"; break;
            case lobby::RoomChoice::kPanel:
                out.why = asks + "puts the room in the lobby's own team panel (the new lobby layout), no window";
                break;
            case lobby::RoomChoice::kWindow:
            case lobby::RoomChoice::kWorkshopWindow:
                out.window = choice.className;
                out.why = asks + "is " + out.window +
                          (ui::neighbours::RoomMakers::find(choice.className) == nullptr ? ", which no room maker makes" : "");
                break;
        }
    }
    return out;
}

// The lobby's own word on a room it did not open (its log of the group answer), "" when none.
std::string Monkey::Impl::lobbyRefusal(const std::vector<std::string>& log) {
    const std::string said = lineSaying(log, "MainScene: ", "no room window");
    return said.empty() ? "" : " (the lobby: " + said.substr(11) + ")";
}

// The tips the step asked for by id: the lobby's tip lines, and the ids asked without a text
// (the sample holds few tip texts).
std::string Monkey::Impl::tipIdsOf(const std::vector<std::string>& log, const std::map<int, int>& missingBefore) {
    std::set<int> ids;
    static const std::regex tip(R"(^MainScene tip (\d+))");
    for (const std::string& line : log) {
        std::smatch mt;
        if (std::regex_search(line, mt, tip)) ids.insert(std::stoi(mt[1]));
    }
    for (const auto& [id, count] : texts::missing()) {
        auto was = missingBefore.find(id);
        if (was == missingBefore.end() || was->second < count) ids.insert(id);
    }
    std::string out;
    for (int id : ids) out += (out.empty() ? "" : ", ") + std::to_string(id);
    return out;
}

void Monkey::Impl::startStepLog() {
    std::lock_guard<std::mutex> lock(stepLogMutex);
    stepLog.clear();
    capturing = true;
}

std::vector<std::string> Monkey::Impl::stopStepLog() {
    std::lock_guard<std::mutex> lock(stepLogMutex);
    capturing = false;
    std::vector<std::string> out;
    out.swap(stepLog);
    return out;
}

// The jump as the app runs it (a task or a message carrying the code), waiting for the window
// its code names: a window of another class that came up meanwhile is not its.
std::string Monkey::Impl::jump(int32_t code, const std::string& params) {
    const std::string what = "jump " + std::to_string(code) + " '" + params + "'";
    note(what);
    baseSettled();
    server.takeRequests();  // what earlier steps asked is theirs
    MainScene* lobby = GuiJumpManager::runningLobby();
    const bool inLobby = lobby != nullptr && running() == lobby;
    const GuiJumpManager::Plan plan = GuiJumpManager::plan(code, params);
    std::set<std::string> targets = jumpWindows(code, plan);
    // Open already, the jump turns its page (the store and the card panel) or asks anew.
    std::string alreadyName;
    if (inLobby)
        for (engine::Node* c : lobby->getChildren())
            if (targets.count(monkeyClassOf(c))) alreadyName = monkeyClassOf(c);
    // A code met outside the lobby is tried again from it: only there do codes act.
    if (inLobby || plan.kind == GuiJumpManager::Plan::None || plan.kind == GuiJumpManager::Plan::CloseNode)
        jumpTried.insert(code);
    else if (std::find(lobbyRetries.begin(), lobbyRetries.end(), code) == lobbyRetries.end())
        lobbyRetries.push_back(code);
    // Held through the step: a window the jump replaces cannot hand its address to the new one.
    std::vector<engine::RefPtr<engine::Node>> held;
    if (running() != nullptr)
        for (engine::Node* c : running()->getChildren()) held.emplace_back(c);
    // Each tip is a layer of its own: held, a new one cannot take the old one's address.
    const engine::RefPtr<MessageTip> tipBefore(MessageTip::getInstance());
    const engine::Node* boxBefore = shownBox().root;
    const std::map<int, int> missingBefore = texts::missing();
    startStepLog();
    std::vector<engine::RefPtr<engine::Node>> before = windowsOf(targets);
    std::string other;  // a window of another class that came up meanwhile
    // The window the code names that came up since, counted as the jump's.
    auto opened = [&]() -> std::string {
        std::set<const engine::Node*> counted;
        for (const auto& [n, name] : windowClass) counted.insert(n);
        noteNewWindows();
        // The least name of those that came up, not the first by address, which is the run's.
        std::string least;
        for (const auto& [n, name] : windowClass)
            if (!counted.count(n) && !targets.count(name) && (least.empty() || name < least)) least = name;
        if (other.empty()) other = least;
        std::set<const engine::Node*> seen;
        for (const auto& w : before) seen.insert(w.get());
        for (const auto& w : windowsOf(targets)) {
            if (seen.count(w.get())) continue;
            const std::string name = monkeyClassOf(w.get());
            // One inside another window (a room under the top one) is no child of the scene's.
            if (!windowClass.count(w.get())) {
                m.counts_[name].opened++;
                appOpened[name]++;
            }
            jumpOpened[code]++;
            jumpWhy.erase(code);
            return name;
        }
        return "";
    };
    GuiJumpManager::jumpUIByType(code, params, topWindow());
    frames(2);
    std::string name = opened();
    if (!name.empty()) {
        stopStepLog();
        checkWindows("open");
        return what + ": opened " + name;
    }
    const bool tipped = MessageTip::getInstance() != nullptr && MessageTip::getInstance() != tipBefore.get();
    const std::string tip = tipped ? tipText() : "";
    const auto asked = server.takeRequests();
    const RoomAsked room = roomAsked(asked);
    if (!room.window.empty()) {
        targets.insert(room.window);
        before = windowsOf(targets);
    }
    const std::string answered = answerRequests(asked);
    name = opened();
    if (name.empty()) {
        // Some windows come up over several frames (an animation, a second answer).
        frames(30);
        name = opened();
    }
    const std::vector<std::string> log = stopStepLog();
    checkWindows("open");
    if (!name.empty()) return what + ": opened " + name + (answered.empty() ? "" : " on the scripted answer " + answered);
    const std::string tipIds = tipIdsOf(log, missingBefore);
    std::string named;
    for (const std::string& t : targets) named += (named.empty() ? "" : " or ") + t;
    // A request of the jump's that an earlier step asked too and left unanswered on this
    // connection: its name, or empty.
    const auto leftOutOf = [this](const std::vector<Frame>& frames) {
        for (const Frame& f : frames)
            if (server.leftOut(f.id) > 0) return messages.names({f});
        return std::string();
    };
    // A box that came up on the jump (none was up before): its kind, owner and text.
    const ShownBox boxNow = shownBox();
    std::string boxSaid;
    if (boxNow.root != nullptr && boxBefore == nullptr) {
        const std::string text = textsUnder(boxNow.root->getChildByPath(boxNow.text));
        boxSaid = std::string("a ") + boxNow.kind + (boxNow.named != nullptr ? " of " + boxNow.named->owner : std::string()) +
                  " came up instead" + (text.empty() ? std::string() : ": '" + text.substr(0, 60) + "'");
    }
    const std::string storeRefused = lineSaying(log, "NewStore: ", "refused");
    const std::string noLobby = lineSaying(log, "GuiJumpManager: jump " + std::to_string(code) + ":", "no lobby");
    std::string why;
    bool outside = false;  // tried outside the lobby
    if (plan.kind == GuiJumpManager::Plan::None) why = "does nothing with these parameters";
    else if (plan.kind == GuiJumpManager::Plan::CloseNode) why = "closes the window it is given: it opens none";
    else if ((outside = !noLobby.empty())) why = "the " + sceneNow + " scene was running ('" + noLobby + "')";
    else if ((outside = !inLobby))
        why = "the " + sceneNow + " scene was running while the scene manager's scene was the lobby (a switch under way)";
    else if (tipped || !tipIds.empty())
        why = "the opener showed " + (tipIds.empty() ? std::string("a tip") : "tip " + tipIds) + " instead" +
              (tip.empty() ? std::string() : ": '" + tip.substr(0, 60) + "'");
    else if (!boxSaid.empty()) why = boxSaid;
    else if (!storeRefused.empty()) why = "the store refused it ('" + storeRefused + "'): nothing asked";
    else if (!alreadyName.empty()) why = "a window of that kind (" + alreadyName + ") was already up: the jump turns it, opens none";
    else if (room.asked && room.window.empty()) why = room.why;
    else if (room.asked) why = room.why + ", which did not open on the scripted SGroupOpen" + lobbyRefusal(log);
    else if (const std::string earlier = leftOutOf(asked); !earlier.empty() && !answered.empty())
        why = "asked " + messages.names(asked) + " while an earlier " + earlier +
              " on this connection was left unanswered: answers come in order, so that ask took " + answered;
    else if (!asked.empty() && !answered.empty())
        why = "asked " + messages.names(asked) + ", answered " + answered + " by the scripted server: no window on that answer";
    else if (!asked.empty()) why = "asked " + messages.names(asked) + ", which the scripted server does not answer";
    else if (!other.empty() && !named.empty()) why = "opened " + other + ", not " + named + ", which its code names";
    else why = "no reason found: nothing asked, no tip, no box, no refusal said, no window";
    // A reason met in the lobby is kept over a later try elsewhere, which says nothing new.
    if (!outside || !jumpWhy.count(code)) jumpWhy[code] = why;
    return what + ": nothing opened (" + why + ")";
}

Monkey::Impl::ShownBox Monkey::Impl::shownBox() {
    PopBoxesManager* b = PopBoxesManager::Instance();
    if (b->m_pConfirmBox != nullptr && b->m_pConfirmBox->isVisible())
        return {"ConfirmBox", b->m_pConfirmBox->getRoot(), "Root/Wnd/Btn_Yes", "Root/Wnd/Btn_No", "Root/Wnd/Top/Btn_Close",
                "Root/Wnd/Tips", b->shownConfirmSubject()};
    if (b->m_pSingleButtonBox != nullptr && b->m_pSingleButtonBox->isVisible())
        return {"SingleButtonBox", b->m_pSingleButtonBox->getRoot(), "Root/Wnd/Btn_Yes_1", "", "", "Root/Wnd/Tips",
                b->shownSingleButtonSubject()};
    if (b->m_pNetErrorBox != nullptr && b->m_pNetErrorBox->isVisible())
        return {"NetErrorBox", b->m_pNetErrorBox->getRoot(), "CC/sure", "CC/cancel", "", "CC/Text", b->shownNetErrorSubject()};
    return {};
}

// The shown window of that node name in the running scene, the one nearest the scene (the
// topmost of a level): a window's own root is often named as the window, and taking it for the
// window would pull the root out from under a window left in the tree.
engine::Node* Monkey::Impl::windowNamed(const std::string& name) {
    engine::Scene* scene = running();
    if (scene == nullptr || name.empty()) return nullptr;
    std::vector<engine::Node*> level{scene};
    for (int depth = 0; depth < 6 && !level.empty(); ++depth) {
        std::vector<engine::Node*> next;
        for (engine::Node* n : level) {
            if (n != scene && n->getName() == name && n->isVisible()) return n;
            for (auto it = n->getChildren().rbegin(); it != n->getChildren().rend(); ++it) next.push_back(*it);
        }
        level = std::move(next);
    }
    return nullptr;
}

namespace {
// What tells one showing of a box from another: its owner, subject and the window its Yes opens.
std::string boxNames(const BoxSubjectNames* named) {
    return named == nullptr ? "" : named->owner + "/" + named->field + "/" + named->id + "/" + named->opens;
}
}  // namespace

void Monkey::Impl::noteBox(engine::Node* under) {
    const ShownBox b = shownBox();
    if (b.root == nullptr) {
        boxSeen.root = nullptr;
        return;
    }
    // The boxes are built once and shown again: a box of another owner or subject is another.
    const BoxSubjectNames* named = b.named;
    const std::string names = boxNames(named);
    if (b.root == boxSeen.root && names == boxSeen.names) return;
    boxSeen.root = b.root;
    boxSeen.names = names;
    boxSeen.subject.reset();
    boxSeen.opens.clear();
    boxSeen.named = false;
    if (named != nullptr) {
        // The box says which window opened it and what it asks about.
        boxSeen.named = true;
        // A box the scene owns has no window to close first: a node of the scene's name inside
        // it (the lobby's layout root) is no owner.
        engine::Scene* scene = running();
        const bool sceneOwns = scene != nullptr && (scene->getName().empty() ? scene->getKind() : scene->getName()) == named->owner;
        boxSeen.owner = engine::RefPtr<engine::Node>(sceneOwns ? nullptr : windowNamed(named->owner));
        boxSeen.ownerName = named->owner;
        if (!named->field.empty()) boxSeen.subject = std::make_pair(named->field, named->id);
        boxSeen.opens = named->opens;
    } else {
        boxSeen.owner = engine::RefPtr<engine::Node>(under);
        boxSeen.ownerName = nameOf(under);
        if (auto it = boxSubjects().find(boxSeen.ownerName); it != boxSubjects().end() && under != nullptr)
            if (const auto subject = it->second(under))
                boxSeen.subject = std::make_pair(subject->first, std::to_string(subject->second));
    }
    m.counts_[b.kind].opened++;
}

// The box's own word that it dropped its answer: each kind's re-check reads "the <kind> box of
// <owner> ... no longer holds", and a box on a scene being left acts on no answer.
std::string Monkey::Impl::boxRefusal(const std::vector<std::string>& log) {
    std::string said = lineSaying(log, "PopBoxesManager: the ", "no longer holds");
    if (said.empty()) said = lineSaying(log, "PopBoxesManager: ", "the scene is being left");
    return said.empty() ? "" : said.substr(17);
}

void Monkey::Impl::noteUnnamedYes(const std::string& owner) {
    ++boxYesUnnamed;
    boxYesUnnamedOwners.insert(owner);
}

void Monkey::Impl::takeYesSends(YesSends& sends, const engine::Scene* pressedIn) {
    std::vector<Frame> now = server.takeRequests();
    if (running() != pressedIn) sends.sceneLeft = true;
    sends.all.insert(sends.all.end(), now.begin(), now.end());
    if (!sends.sceneLeft) sends.own = sends.all.size();
}

bool Monkey::Impl::boxOfPressWay() const {
    return boxSeen.named && !pressingWay.empty() && boxSeen.owner && monkeyClassOf(boxSeen.owner.get()) == pressingWindow;
}

// A Yes on a box that asked about a subject: it sends that subject in the field the box names,
// or its box refused it (the window gone, the subject gone: the box's own line says so) and it
// sends nothing about it. Anything else is a fault: another id, a send without the field, or no
// send at all within the wait.
bool Monkey::Impl::judgeBoxYes(const std::vector<Frame>& sent, const std::vector<std::string>& log, const std::string& ownerName,
                               int waited) {
    const std::string refusal = boxRefusal(log);
    const std::string key = ownerName + (boxSeen.named ? "" : " (by its class)");
    if (!boxSeen.subject) {
        if (!refusal.empty() && boxSeen.named) boxYes[key].refused++;
        if (sent.empty() || !refusal.empty()) return false;
        // A box naming only its owner and the window its Yes opens: what it sent is that
        // window's opener asking, judged by whether that window came up on the answers.
        if (boxSeen.named && !boxSeen.opens.empty()) return true;
        noteUnnamedYes(ownerName);
        return false;
    }
    const auto& [field, id] = *boxSeen.subject;
    bool carried = false, wrong = false;
    for (const auto& f : sent) {
        const auto value = messages.fieldIn(f, field);
        if (!value) continue;
        carried = true;
        if (!refusal.empty()) {
            fault(ownerName, "box yes", "the box about " + field + " " + id + " refused its Yes (" + refusal + "), which still sent " +
                                            messages.names({f}) + " with " + *value);
        } else if (*value != id) {
            wrong = true;
            fault(ownerName, "box yes", "the box named " + field + " " + id + ", its Yes sent " + messages.names({f}) + " with " + *value);
        }
    }
    BoxYes& counted = boxYes[key];
    const bool way = boxOfPressWay();
    if (way && (carried || !refusal.empty())) wayBoxJudged.insert(pressingWay);
    if (!refusal.empty()) {
        counted.refused++;
        return false;
    }
    if (!carried) {
        fault(ownerName, "box yes",
              "the box named " + field + " " + id + ", its Yes sent " +
                  (sent.empty() ? "nothing in " + std::to_string(2 + waited) + " frames" : messages.names(sent) + " without " + field) +
                  ", and the box logged no refusal");
        return false;
    }
    if (wrong) return false;
    counted.met++;
    if (way) wayBoxYes[pressingWay]++;
    return false;
}

// Frames one at a time, bounded, until the Yes's request is out: a window that sends after its
// animation is judged on what it sent, and one that sends nothing costs the bound alone.
void Monkey::Impl::sentAfterYes(YesSends& sends, const engine::Scene* pressedIn, const std::vector<std::string>& log, int& waited) {
    waited = 0;
    if (!boxSeen.subject || !sends.all.empty() || !boxRefusal(log).empty()) return;
    while (sends.all.empty() && waited < kYesSendFrames) {
        frame();
        ++waited;
        takeYesSends(sends, pressedIn);
    }
}

namespace {
// The presses that bring up what the walk's taps seldom reach among a window's many widgets, or
// on a row of its table: the boxes that name their subject, and the custom room of an official
// map (the practice window's third matched entry). Each press is a node of that name in the
// window ("name#tag": the one of that tag, as a table's cell is told by its record), pressed at
// its centre once shown. What the box needs is made first as the server makes it: the way's
// syncs are sent before its window opens, and its answers stand for those requests while it
// runs.
struct PressWay {
    struct Sync {
        const char* message;
        std::vector<MonkeyMessages::FieldValue> fields;
    };
    const char* window;
    int jump;  // the code that opens the window, else 0: opened as the app opens it
    std::vector<const char*> presses;
    const char* what;
    const char* opens;  // the room the presses open, else null
    std::vector<Sync> syncs = {};
    std::vector<std::pair<const char*, MonkeyMessages::Scripted>> answers = {};
};
using MM = MonkeyMessages;
// The player in guild kGuild as its leader (post 1, which holds the approve right), with an
// applicant waiting.
constexpr const char* kGuild = "70001";
const std::vector<PressWay::Sync> inGuild = {{"SSynRoleInfo", {{"IsSelf", "1"}, {"UserInfo.UserId", MM::kPlayer}, {"UserInfo.GuildId", kGuild}}}};
const std::vector<std::pair<const char*, MM::Scripted>> guildAnswers = {
    {"CGuildInfoRequire",
     {"SGuildInfoResponse", {{"GuildInfo.GuildId", kGuild}, {"GuildInfo.MemberList.BaseInfo.UserId", MM::kPlayer}, {"GuildInfo.MemberList.Post", "1"}}}},
    {"CGuildApplyInfoRequire", {"SGuildApplyInfoResponse", {{"ApplyInfo.ApplyList.BaseInfo.UserId", "applicant-1"}}}},
};
// One pet star card in the bag while the trial of its pet (card 10001) runs and lacks its stars:
// its use asks first. Its kind has a tab of its own, where a full bag cannot scroll it away.
constexpr const char* kStarCard = "8010110";
const std::vector<PressWay::Sync> starCardHeld = {
    {"SEnhance",
     {{"EnhanceInfo.Uid", "10001"}, {"EnhanceInfo.ValidTime", "4102444800000"}, {"EnhanceInfo.IsOwned", "1"}, {"EnhanceInfo.OpenType", "0"},
      {"EnhanceInfo.attachEffect.ExperLvl", "0"}}},
    {"SSynItem", {{std::string("Info[ItemID=") + kStarCard + "].ItemNum", "1"}, {"ShowNewItem", "0"}}},
};
// A team in use at the first place, so the team screen shows one to arrange.
const std::vector<PressWay::Sync> teamInUse = {{"SPetFightArrayInfo", {{"UseTeamIdx", "0"}, {"Infos[Idx=0].Idx", "0"}}}};
// The room list's answer holds a match on an official map (the sample's battle map), which its
// row offers to watch.
const std::vector<std::pair<const char*, MM::Scripted>> matchInRoomList = {
    {"CRoomList",
     {"SRoomList",
      {{"Type", "1"}, {"RoomList[GroupId=77].MapId", "1001"}, {"RoomList[GroupId=77].Official", "2"},
       {"RoomList[GroupId=77].MatchId", "770001"}, {"RoomList[GroupId=77].CaptainId", "monkey-captain"},
       {"RoomList[GroupId=77].CurNum", "2"}, {"RoomList[GroupId=77].MaxNum", "4"}}}},
};
// The own photos and a viewed player's, three or more, each passed, with the photo service open
// and no addresses (nothing to fetch): the window offers the remove on an own photo and the
// report on another's.
std::vector<PressWay::Sync> photosOf(const char* guid) {
    std::vector<MM::FieldValue> fields = {{"Guid", guid}, {"UseIndex", "0"}, {"IsOpen", "1"}, {"AssetUpload", ""},
                                          {"AssetDownload", ""}, {"AssetDelete", ""}};
    for (const char* name : {"photo-0", "photo-1", "photo-2"}) fields.push_back({std::string("HeadIcons[Name2=") + name + "].Name1", name});
    fields.push_back({"HeadIcons.Status", "2"});
    return {{"SCustomHeadIconInfo", fields}};
}
const std::vector<PressWay::Sync> photosShown = [] {
    std::vector<PressWay::Sync> both = photosOf(MM::kPlayer);
    both.push_back(photosOf("monkey-viewed").front());
    return both;
}();
const std::vector<PressWay>& pressWays() {
    static const std::vector<PressWay> ways = {
        {"GuildMainHUD", 0, {"Tab_2", "Btn_Exit"}, "quit the guild", nullptr, inGuild, guildAnswers},
        {"GuildMainHUD", 0, {"Tab_2", "Btn_Apply", "Btn_Clear"}, "refuse every applicant", nullptr, inGuild, guildAnswers},
        {"CPetFightingNewArrayed", 0, {"Btn_Auto"}, "arrange the team shown", nullptr, teamInUse},
        {"SpectatorHUD", 0, {"Player_1"}, "watch a live match", nullptr},
        {"SpectatorHUD", 0, {"Player_2"}, "watch a live match", nullptr},
        {"GroupInvite", 0, {"Btn_Yes"}, "join an invitation", nullptr},
        {"CBagView", 0, {"Tab_4", "Icon#8010110", "Btn_Use"}, "use the selected item", nullptr, starCardHeld},
        {"DifficultyHUD", 7400, {"Match_3", "Btn_Yes"}, "a room of one's own on an official map", "CreateCustomTeam"},
        {"GameLobby", 0, {"Btn_Hot"}, "watch a match from the room list", nullptr, {}, matchInRoomList},
        {"CustomHeadIconHUD", 0, {"Btn_Remove|Btn_Report"}, "remove or report the photo shown", nullptr, photosShown},
    };
    return ways;
}

// What the table calls a way's box: what it does and the window it presses.
std::string wayLabel(const PressWay& w) { return std::string(w.what) + " (" + w.window + ")"; }

// The shown node of that name (and tag, when not -1) in the window, the first met from the top
// of its tree.
engine::Node* shownNodeNamed(engine::Node* window, const std::string& name, int tag) {
    std::vector<engine::Node*> level{window};
    for (int depth = 0; depth < 16 && !level.empty(); ++depth) {
        std::vector<engine::Node*> next;
        for (engine::Node* n : level) {
            if (!n->isVisible()) continue;
            if (n != window && n->getName() == name && (tag == -1 || n->getTag() == tag)) return n;
            for (auto it = n->getChildren().rbegin(); it != n->getChildren().rend(); ++it) next.push_back(*it);
        }
        level = std::move(next);
    }
    return nullptr;
}

// The node a press names: "name", "name#tag", or alternatives "A|B" (a window shows one of them,
// as its record decides), the first shown.
engine::Node* shownPress(engine::Node* window, const std::string& press) {
    for (size_t from = 0; from <= press.size();) {
        const size_t bar = std::min(press.find('|', from), press.size());
        const std::string one = press.substr(from, bar - from);
        const size_t hash = one.find('#');
        if (engine::Node* n = shownNodeNamed(window, one.substr(0, hash), hash == std::string::npos ? -1 : std::stoi(one.substr(hash + 1))))
            return n;
        from = bar + 1;
    }
    return nullptr;
}

// Where a press lands on the node: its centre, or in a table's row the centre of the part inside
// the row (a layout may draw a row's button half over the next row, and the table reads the row
// under the touch).
engine::Vec2 pressPoint(engine::Node* n) {
    const auto box = [](const engine::Node* b) {
        const engine::Vec2 lo = b->convertToWorldSpace(engine::Vec2()),
                           hi = b->convertToWorldSpace(engine::Vec2(b->getContentSize().width, b->getContentSize().height));
        return std::array<float, 4>{std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
    };
    std::array<float, 4> at = box(n);
    for (engine::Node* below = n; below->getParent() != nullptr; below = below->getParent()) {
        if (dynamic_cast<engine::ui::TableViewCell*>(below->getParent()) == nullptr) continue;
        const std::array<float, 4> row = box(below);
        const std::array<float, 4> both{std::max(at[0], row[0]), std::max(at[1], row[1]), std::min(at[2], row[2]), std::min(at[3], row[3])};
        if (both[0] < both[2] && both[1] < both[3]) at = both;
        break;
    }
    return engine::Vec2((at[0] + at[2]) / 2, (at[1] + at[3]) / 2);
}

// The room lobby's room tab: the body of its tab table's cell of that tab, shown.
engine::Node* roomTab(engine::Node* lobby) {
    engine::Node* bar = shownNodeNamed(lobby, "TabBar", -1);
    if (bar == nullptr) return nullptr;
    std::vector<engine::Node*> todo{bar};
    while (!todo.empty()) {
        engine::Node* n = todo.back();
        todo.pop_back();
        if (dynamic_cast<engine::ui::TableViewCell*>(n) != nullptr && n->getTag() == GameLobby::SUB_TAB_ROOM) {
            engine::Node* body = n->getChildByName("Cell");
            return body != nullptr && body->isVisible() ? body : nullptr;
        }
        for (engine::Node* c : n->getChildren()) todo.push_back(c);
    }
    return nullptr;
}
}  // namespace

std::string Monkey::Impl::boxWaysMet() const {
    std::string out;
    std::set<std::string> said;
    for (const PressWay& w : pressWays()) {
        if (w.opens != nullptr || !said.insert(wayLabel(w)).second) continue;
        auto it = wayBoxYes.find(wayLabel(w));
        out += (out.empty() ? "" : ", ") + wayLabel(w) + " " + std::to_string(it != wayBoxYes.end() ? it->second : 0);
    }
    return out;
}

// The way's syncs, each built by the seed with the way's fields set, sent as the server; the
// requests they make answered.
std::string Monkey::Impl::sendWaySyncs(const std::vector<std::pair<std::string, std::vector<MonkeyMessages::FieldValue>>>& syncs) {
    std::string out;
    for (const auto& [name, fields] : syncs) {
        const Schema* s = messages.schemaNamed(name);
        if (s == nullptr) {
            out += "; no message " + name;
            continue;
        }
        const std::unique_ptr<google::protobuf::Message> msg = messages.build(*s, false);
        const std::string unset = messages.setFields(*msg, fields);
        if (!server.send(s->id, static_cast<const google::protobuf::MessageLite&>(*msg))) {
            out += "; " + name + " not sent";
            continue;
        }
        ++m.messagesSent_;
        out += "; sent " + name + (unset.empty() ? "" : " (no field " + unset + ")");
    }
    if (syncs.empty()) return out;
    settle();
    const std::string answered = answerRequests(server.takeRequests());
    checkWindows("sync");
    return out + (answered.empty() ? "" : " (answered " + answered + ")");
}

// A window opened as the app opens it, and the presses that bring up a box naming its subject or
// a room; a box that came up answered as the box step answers it.
std::string Monkey::Impl::pressWay() {
    // Every window of these opens in the lobby only: elsewhere the step is a tap.
    if (MainScene* lobby = GuiJumpManager::runningLobby(); lobby == nullptr || running() != lobby) return tap(true);
    std::vector<const PressWay*> ways;
    for (const PressWay& w : pressWays())
        if (w.jump != 0 ? !jumpCodes.empty() : std::find(classNames.begin(), classNames.end(), w.window) != classNames.end())
            ways.push_back(&w);
    if (ways.empty()) return "presses: no window of theirs to open";
    // Half the time a way whose box has no Yes judged yet, so a run meets each box soon.
    const auto met = [this](const PressWay* w) { return w->opens != nullptr || wayBoxJudged.count(wayLabel(*w)) != 0; };
    const PressWay& way = *pickPreferringNew(ways, met);
    const bool firstYes = !met(&way);
    for (const auto& [request, answer] : way.answers) messages.scriptedNow.insert_or_assign(request, answer);
    struct Unscript {
        MonkeyMessages& messages;
        ~Unscript() { messages.scriptedNow.clear(); }
    } unscript{messages};
    std::vector<std::pair<std::string, std::vector<MonkeyMessages::FieldValue>>> syncs;
    for (const PressWay::Sync& s : way.syncs) syncs.emplace_back(s.message, s.fields);
    std::string what = "presses (" + std::string(way.what) + ")" + sendWaySyncs(syncs) + ": " +
                       (way.jump != 0 ? jump(way.jump, "") : openAsApp(way.window));
    const std::vector<engine::RefPtr<engine::Node>> up = windowsOf({way.window});
    if (up.empty()) return what + "; " + way.window + " is not up";
    const engine::RefPtr<engine::Node> window = up.back();
    // What stands over the way's window (a guide, a window the walk left up) takes its touches:
    // the player closes it first.
    for (int k = 0; k < 4 && window->getParent() != nullptr && topWindow() != nullptr && topWindow() != window.get(); ++k)
        what += "; " + close();
    const std::vector<engine::RefPtr<engine::Node>> roomsBefore = way.opens != nullptr ? windowsOf({way.opens}) : up;
    for (const std::string press : way.presses) {
        if (shownBox().root != nullptr) break;
        if (press == way.presses.back()) what += beforeLastPress(way.window, window.get());
        engine::Node* n = window->getParent() != nullptr ? shownPress(window.get(), press) : nullptr;
        if (n == nullptr && window->getParent() != nullptr) {
            // A page still coming in (a tab's page switches at the end of its animation): three
            // seconds more.
            frames(90);
            n = window->getParent() != nullptr ? shownPress(window.get(), press) : nullptr;
        }
        if (n == nullptr) return what + "; no " + press + " shown";
        note("press " + std::string(way.window) + "/" + press);
        m.counts_[way.window].tapped++;
        lastTapped = window;
        touch(pressPoint(n), false);
        frames(2);
        const std::string answered = answerRequests(server.takeRequests());
        // Its page or popup comes up with an animation.
        MonkeyClocks::serverSeconds += 1;
        frame(1.5f);
        frame();
        what += "; pressed " + press + (answered.empty() ? "" : " (answered " + answered + ")");
    }
    noteNewWindows();
    if (way.opens != nullptr) {
        std::set<const engine::Node*> seen;
        for (const auto& w : roomsBefore) seen.insert(w.get());
        for (const auto& w : windowsOf({way.opens}))
            if (!seen.count(w.get())) {
                if (!windowClass.count(w.get())) m.counts_[way.opens].opened++;
                appOpened[way.opens]++;
                return what + "; opened " + way.opens;
            }
        if (shownBox().root == nullptr) return what + "; " + way.opens + " did not open";
    }
    if (shownBox().root == nullptr) return what + "; no box came up";
    // A box of the way's window is the way's: its judged Yes is counted for the way too. Until
    // one is, the box is answered Yes (a disturbance may still come first).
    pressingWay = wayLabel(way);
    pressingWindow = way.window;
    const std::string answered = firstYes ? answerBox(Monkey::BoxAnswer::Yes, true) : box();
    pressingWay.clear();
    pressingWindow.clear();
    return what + "; " + answered;
}

std::string Monkey::Impl::beforeLastPress(const std::string& window, engine::Node* w) {
    if (window != "GameLobby") return "";
    // The room list is the room tab's: its ask is answered by the way's answer. A tab shown
    // already, or an ask still out, asks nothing: the list is then sent as the server sends it.
    std::string out;
    if (engine::Node* tab = roomTab(w)) {
        note("press GameLobby/the room tab");
        touch(pressPoint(tab), false);
        frames(2);
        out = "; pressed the room tab";
    }
    const std::string answered = answerRequests(server.takeRequests());
    if (!answered.empty()) out += " (answered " + answered + ")";
    if (answered.find("SRoomList") == std::string::npos) out += sendWaySyncs({{"SRoomList", matchInRoomList.front().second.fields}});
    return out;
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
    noteBox(lastTapped ? lastTapped.get() : topWindow());
    std::set<std::string> watched = makerSet();
    if (!boxSeen.opens.empty()) watched.insert(boxSeen.opens);
    const std::vector<engine::RefPtr<engine::Node>> windowsBefore =
        answer == Monkey::BoxAnswer::Yes ? windowsOf(watched) : std::vector<engine::RefPtr<engine::Node>>{};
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
            sendFullSync(s, false);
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
    const engine::Scene* pressedIn = running();
    startStepLog();
    if (auto* w = dynamic_cast<engine::ui::Widget*>(button); w != nullptr && w->isVisible()) {
        touch(centreOf(w), false);
    } else {
        auto& d = engine::Director::getInstance().getEventDispatcher();
        d.dispatchKey(engine::KeyCode::Back, true);
        d.dispatchKey(engine::KeyCode::Back, false);
        if (answer != Monkey::BoxAnswer::BackKey) how += " (no such button: the back key)";
    }
    m.counts_[b.kind].tapped++;
    YesSends sends;
    takeYesSends(sends, pressedIn);
    for (int k = 0; k < 2; ++k) {
        frame();
        takeYesSends(sends, pressedIn);
    }
    const std::vector<std::string> log = stopStepLog();
    int waited = 0;
    if (answer == Monkey::BoxAnswer::Yes) sentAfterYes(sends, pressedIn, log, waited);
    const std::vector<Frame>& asked = sends.all;
    const std::vector<Frame> own = sends.owned();
    if (waited > 0 && !asked.empty()) how += ", sent " + std::to_string(waited) + " frames later";
    // A Yes may go on after its window (a box that leads elsewhere): said, not judged. What it
    // sends about the record the box named must be that record.
    if (answer == Monkey::BoxAnswer::Yes && ownerGone && !asked.empty()) how += ", after " + ownerName + " closed";
    // A press that never reached the box (another node took the touch) leaves it up on the same
    // subject with nothing sent: there is no Yes to judge.
    const ShownBox after = shownBox();
    const bool untaken = after.root != nullptr && after.root == b.root && b.named != nullptr && after.named != nullptr &&
                         boxNames(after.named) == boxSeen.names && asked.empty();
    if (answer == Monkey::BoxAnswer::Yes && untaken) how += ", the press did not reach it (it stays up)";
    const bool opener = answer == Monkey::BoxAnswer::Yes && !untaken && judgeBoxYes(own, log, ownerName, waited);
    // The next box seen takes boxSeen over.
    const std::string opens = boxSeen.opens;
    const bool ofWay = boxOfPressWay();
    const std::string answered = answerRequests(asked);
    noteBox(topWindow());
    if (opener) {
        // The window the box names came up (into whichever window holds it), on the Yes or on
        // the answers; a window of another class is not its.
        std::set<const engine::Node*> had;
        for (const auto& w : windowsBefore) had.insert(w.get());
        const auto now = windowsOf({opens});
        std::string others;
        for (const auto& w : windowsOf(watched))
            if (!had.count(w.get()) && monkeyClassOf(w.get()) != opens) others += (others.empty() ? "" : ", ") + monkeyClassOf(w.get());
        if (std::any_of(now.begin(), now.end(), [&had](const engine::RefPtr<engine::Node>& w) { return !had.count(w.get()); })) {
            boxYesOpened[ownerName + " (" + opens + ")"]++;
            if (ofWay) {
                wayBoxYes[pressingWay]++;
                wayBoxJudged.insert(pressingWay);
            }
        } else {
            fault(ownerName, "box yes",
                  "the box names " + opens + " as what its Yes opens; its Yes sent " + messages.names(own) + " and no " + opens +
                      " came up" + (others.empty() ? "" : " (" + others + " did)"));
        }
    }
    noteNewWindows();
    const std::string ownSent = messages.names(own), laterSent = messages.names({asked.begin() + static_cast<long>(own.size()), asked.end()});
    return std::string(b.kind) + " over " + ownerName + ": " + word + how + (ownSent.empty() ? "" : ", sent " + ownSent) +
           (laterSent.empty() ? "" : ", then the next scene sent " + laterSent) + (answered.empty() ? "" : ", answered " + answered);
}

}  // namespace tresk::testkit
