// The fresh-open check's run: the launch and the store state, the message groups, a class's
// openings and presses, and the comparison of an aged window with its fresh copy.
#include "testkit/FreshOpen.h"
#include "ui/common/Ask.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/fight/GameModeRecords.h"
#include "data/DataStores.h"
#include "data/Neighbours.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Node.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/UserDefault.h"
#include "engine/host/HostBridge.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "mapinfo/SMapInfo.h"
#include "net/ProtocolMap.h"
#include "platform/DeviceManager.h"
#include "room/room.pb.h"
#include "session/LogicNet.h"
#include "testkit/AppWays.h"
#include "testkit/FreshOpenDraw.h"
#include "testkit/FreshOpenImpl.h"
#include "testkit/MonkeyOpeners.h"
#include "ui/common/Ask.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/lobby/RoomChoice.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/SceneWindowMakers.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/scene/CommonScene.h"
#include "ui/scene/SceneManager.h"

namespace tresk::testkit {

namespace {

constexpr int kWindowZ = 500;
// Rounds of answers after a step: a reaction may ask again.
constexpr int kAnswerRounds = 6;
// Rounds of closing what is up beside the scene's own layers: a queue's popups, one a round.
constexpr int kCloseRounds = 8;

std::string stepOf(const std::string& name) { return name.substr(0, name.find("::")); }

// What the first opening drew, taken again in its order by every later one; drawn anew past it.
template <class T, class Draw>
T replayed(std::vector<T>& drawn, size_t& at, const Draw& draw) {
    if (at == drawn.size()) drawn.push_back(draw());
    return drawn[at++];
}

}  // namespace

// ------------------------------------------------------------------ the subject's draws

int FreshSubject::next(const std::function<int()>& draw) { return replayed(cur_->ints, cur_->at, draw); }
int FreshSubject::below(int n) {
    // A draw taken again where the list it picks from is shorter now still picks within it.
    const int v = next([&] { return source_.below(n); });
    return n <= 1 ? 0 : v % n;
}
int FreshSubject::cardId() {
    return next([&] { return source_.cardId(); });
}
int FreshSubject::tableId() {
    return next([&] { return source_.tableId(); });
}
int FreshSubject::serverInt() {
    return next([&] { return source_.serverInt(); });
}
void FreshSubject::fill(google::protobuf::MessageLite& out) {
    Draws& d = *cur_;
    if (d.fillAt < d.fills.size()) {
        out.ParsePartialFromString(d.fills[d.fillAt++]);
        return;
    }
    source_.fill(out);
    d.fills.push_back(out.SerializePartialAsString());
    ++d.fillAt;
}
// Picked on the seed's draws, outside the replayed ones: a copy takes the id alone.
int FreshSubject::heldId(const std::function<int(OpeningDraws&)>& pick) {
    return replayed(cur_->held, cur_->heldAt, [&] { return pick(source_); });
}
std::string FreshSubject::heldText(const std::function<std::string(OpeningDraws&)>& pick) {
    return replayed(cur_->heldTexts, cur_->heldTextAt, [&] { return pick(source_); });
}
void FreshSubject::scope(const std::string& cls) { cur_ = &draws_[cls]; }
void FreshSubject::rewind() {
    for (auto& [cls, d] : draws_) d.at = d.fillAt = d.heldAt = d.heldTextAt = 0;
    cur_ = &draws_[std::string()];
}

// ------------------------------------------------------------------ launch and the state

FreshOpen::Impl::Impl(Options options) : o(std::move(options)), values(o.seed) {
    Monkey::Options m;
    m.resRoot = o.resRoot;
    m.protocolRoot = o.protocolRoot;
    m.seed = o.seed;
    m.progressEvery = 0;
    m.stopOnFault = false;
    m.out = [](const std::string&) {};
    monkey = std::make_unique<Monkey>(m);
    mi = &monkey->inside();
}

FreshOpen::Impl::~Impl() {
    aged = {};
    fresh = {};
    watcher.reset();
}

void FreshOpen::Impl::frame(float dt) { mi->frame(dt); }

MainScene* FreshOpen::Impl::lobby() { return GuiJumpManager::runningLobby(); }

engine::Scene* FreshOpen::Impl::scene() { return engine::Director::getInstance().getRunningScene(); }

std::string FreshOpen::Impl::launch() {
    // The stores' start-up steps, each marked by the next registration token: a handler
    // registered between two marks is that step's store's.
    auto& invoker = LogicNet::Instance()->m_invoker;
    std::set<std::string> steps;
    for (const auto& s : data::DataStores::initSteps()) steps.insert(s.name);
    std::vector<std::pair<std::string, uint64_t>> marks;
    auto mark = [&invoker, &marks](const std::string& name) {
        const uint64_t token =
            invoker.registerHandler(engine::doors::key(), kProbeId, [](pto::Message*, zeph::net::PtoWatcher*) {});
        invoker.unregisterHandler(engine::doors::key(), kProbeId);
        marks.emplace_back(name, token);
    };
    auto previous = SceneManager::systems().storeTrace;
    // The first step that is no start-up step (the start scene's clear) ends the last store's
    // range: what registers later (the workshop's model at the login) is the login's.
    SceneManager::systems().storeTrace = [&](const char* name) {
        if (steps.count(name)) {
            if (marks.empty() || marks.back().first != name) mark(name);
        } else if (!marks.empty() && marks.back().first != kLoginHandlers) {
            mark(kLoginHandlers);
        }
    };
    const bool up = monkey->launch();
    SceneManager::systems().storeTrace = previous;
    if (!up) return monkey->failure();
    mark("(after the launch)");
    for (const engine::RefPtr<engine::Node>& n : mi->windows.base)
        if (n->windowRecord() != nullptr) lobbyLayers.insert(n->windowRecord()->className);
    findStores(marks);
    watchEvents();
    makeBase();
    makeGroups();
    launched = true;
    return "";
}

void FreshOpen::Impl::findStores(const std::vector<std::pair<std::string, uint64_t>>& marks) {
    auto& invoker = LogicNet::Instance()->m_invoker;
    std::map<std::string, Store> byName;
    for (const MonkeyMessages::Schema& s : mi->messages.schemas) {
        const auto r = invoker.current(engine::doors::key(), s.id);
        if (r.token == 0) continue;
        // The last mark before the registration names its step.
        const std::string* step = nullptr;
        for (const auto& [name, token] : marks)
            if (token < r.token) step = &name;
        if (step == nullptr || *step == "(after the launch)") {
            outside.push_back(s.id);
            continue;
        }
        Store& store = byName[stepOf(*step)];
        store.name = stepOf(*step);
        store.ids.push_back(s.id);
    }
    for (const auto& c : data::DataStores::clearSteps()) {
        if (c.run == nullptr) continue;
        Store& store = byName[stepOf(c.name)];
        store.name = stepOf(c.name);
        store.clear = c.run;
    }
    for (const ExtraStore& e : o.extraStores) {
        Store& store = byName[e.name];
        store.name = e.name;
        for (const std::string& type : e.messages)
            if (const MonkeyMessages::Schema* s = mi->messages.schemaNamed(type)) store.ids.push_back(s->id);
        store.extraClear = e.clear;
    }
    for (auto& [name, store] : byName) stores.push_back(std::move(store));
}

// Every event fired is counted: a press during which one fired wrote a store (or fired for one).
void FreshOpen::Impl::watchEvents() {
    watcher = std::make_unique<ILogicEventHandler>();
    if (LogicEventSystem* system = events())
        for (LogicEventSet* set : system->GetAllEventSets())
            set->RegisterCallback(engine::doors::key(), watcher.get(), [this](const LogicEventArgs&) {
                ++fired;
                return true;
            });
}

// A full sync as the monkey builds it, its ids the sample root's.
std::string FreshOpen::Impl::fullSync(const MonkeyMessages::Schema& s) {
    const auto sync = mi->steps.fullSyncBuilt(s, true);
    const std::unique_ptr<google::protobuf::Message> msg =
        mi->messages.answerOn(s, sync->SerializePartialAsString(), nullptr, {});
    sampleIds(*msg);
    heldAsPlayed(*msg);
    return msg->SerializePartialAsString();
}

// The state every run starts from: the world (FreshOpenStates.cpp), the stores' full syncs built
// once from the seed and the sample root's ids, then the own role as the login brings it.
void FreshOpen::Impl::makeBase() {
    collectTables();
    // A full world first, then the full syncs, which state the cards, the bag and the role as
    // the login brings them whatever a message of the world said of them; the few messages of
    // the stores no clear empties after them.
    storesFilled = storesFilled || o.fullWorld;
    if (storesFilled) cardsAsPlayed();
    if (storesFilled) recipesAsPlayed();
    if (storesFilled) fillWorld();
    for (const MonkeyMessages::Schema& s : mi->messages.fullSyncs) base.emplace_back(s.id, fullSync(s));
    if (storesFilled) {
        fillBag();
        fillEquipment();
        fillActivities();
        fillLimitDraw();
        fillGroup();
        fillWorkshop();
        fillPictures();
    }
    if (!storesFilled) fillWorld();
    closeWindows();
    // The device's settings as they are now: what a press or an opening writes there (a tip shown
    // once) is put back with the stores.
    auto& settings = engine::UserDefault::getInstance();
    settings.flush();
    {
        std::ifstream in(settings.getFilePath(), std::ios::binary);
        baseSettings.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    pto::common::SSynRoleInfo role;
    auto* u = role.mutable_userinfo();
    u->set_userid(kMonkeyAccounts[0].userId);
    u->set_nickname(kMonkeyAccounts[0].nickname);
    u->set_headicon(1);
    u->set_nationalflag(1);
    base.emplace_back(zeph::net::ProtocolMap::idOf<pto::common::SSynRoleInfo>(),
                      role.SerializePartialAsString());
    for (const auto& [id, bytes] : base) baseServed[id] = bytes;
}

bool FreshOpen::Impl::fillStores() {
    if (storesFilled) return false;
    storesFilled = true;
    rebuild();
    // The world's messages go to stores the plain state had empty: they are cleared first, so
    // what the plain state left stays no part of the filled one.
    testsupport::asSessionClear([] { SceneManager::Instance()->clearData(); });
    base.clear();
    baseServed.clear();
    insideWays.clear();
    sceneWays.clear();
    makeBase();
    rebuild();
    return true;
}

// The records of the sample root by what an id field names: "ItemID" those of the tables of
// items (ItemConfig, BaseItemConfig...), "HeroId" the hero table's: the tables whose name ends
// with the field's stem and "Config".
void FreshOpen::Impl::collectTables() {
    std::vector<std::pair<std::string, long>> named;  // the name without "config", the key
    for (long key = 0; key < 1000; ++key) {
        if (zeph::xconf::TableConfigs::getTableConf_internal(key).empty()) continue;
        std::string name = zeph::xconf::TableConfigs::tableName(key);
        name = lowerCase(name.substr(name.rfind('.') + 1));
        const std::string suffix = "config";
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            named.emplace_back(name.substr(0, name.size() - suffix.size()), key);
    }
    for (const auto& [stem, unused] : named) {
        std::set<int> ids;
        for (const auto& [name, key] : named)
            if (name.size() >= stem.size() && name.compare(name.size() - stem.size(), stem.size(), stem) == 0)
                for (const auto& [id, conf] : zeph::xconf::TableConfigs::getTableConf_internal(key))
                    if (conf != nullptr) ids.insert(id);
        tableIds[stem].assign(ids.begin(), ids.end());
    }
}

// Each id field that names a table of the sample root holds one of its records.
void FreshOpen::Impl::sampleIds(google::protobuf::Message& m) {
    namespace gp = google::protobuf;
    const gp::Reflection* r = m.GetReflection();
    std::vector<const gp::FieldDescriptor*> set;
    r->ListFields(m, &set);
    for (const gp::FieldDescriptor* f : set) {
        if (f->cpp_type() == gp::FieldDescriptor::CPPTYPE_MESSAGE) {
            if (f->is_repeated())
                for (int k = 0; k < r->FieldSize(m, f); ++k) sampleIds(*r->MutableRepeatedMessage(&m, f, k));
            else
                sampleIds(*r->MutableMessage(&m, f));
            continue;
        }
        std::string stem = lowerCase(f->name());
        for (const char* end : {"ids", "id"})
            if (stem.size() > std::string(end).size() &&
                stem.compare(stem.size() - std::string(end).size(), std::string::npos, end) == 0) {
                stem.resize(stem.size() - std::string(end).size());
                break;
            }
        auto it = tableIds.find(stem);
        if (it == tableIds.end() || it->second.empty() || stem == lowerCase(f->name())) continue;
        const int count = f->is_repeated() ? r->FieldSize(m, f) : 1;
        for (int k = 0; k < count; ++k) {
            const int v = values.oneOf(it->second);
            switch (f->cpp_type()) {
                case gp::FieldDescriptor::CPPTYPE_INT32:
                    f->is_repeated() ? r->SetRepeatedInt32(&m, f, k, v) : r->SetInt32(&m, f, v);
                    break;
                case gp::FieldDescriptor::CPPTYPE_UINT32:
                    f->is_repeated() ? r->SetRepeatedUInt32(&m, f, k, static_cast<uint32_t>(v))
                                     : r->SetUInt32(&m, f, static_cast<uint32_t>(v));
                    break;
                case gp::FieldDescriptor::CPPTYPE_INT64:
                    f->is_repeated() ? r->SetRepeatedInt64(&m, f, k, v) : r->SetInt64(&m, f, v);
                    break;
                case gp::FieldDescriptor::CPPTYPE_UINT64:
                    f->is_repeated() ? r->SetRepeatedUInt64(&m, f, k, static_cast<uint64_t>(v))
                                     : r->SetUInt64(&m, f, static_cast<uint64_t>(v));
                    break;
                default:
                    break;
            }
        }
    }
}

std::string FreshOpen::Impl::built(const MonkeyMessages::Schema& s, const MonkeyMessages::Scripted* fixed,
                                   const Frame* request) {
    const std::unique_ptr<google::protobuf::Message> msg = mi->messages.build(s, false, nullptr, request);
    sampleIds(*msg);
    fightLevelsAsPlayed(*msg);
    // What the request asked and the scripted fields win over the sample's ids.
    if (request != nullptr)
        return mi->messages.answerOn(s, msg->SerializePartialAsString(), fixed, *request)
            ->SerializePartialAsString();
    return msg->SerializePartialAsString();
}

void FreshOpen::Impl::deliver(int id, const std::string& bytes) {
    served[id] = bytes;
    std::unique_ptr<pto::Message> msg(zeph::net::ProtocolMap::createProtocol(id));
    if (msg == nullptr || !msg->ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()))) return;
    LogicNet::Instance()->invokeProtocolHandler(engine::doors::key(), {id, msg.get()});
}

// A group's message, built once: every run of the group sends the same.
const std::string& FreshOpen::Impl::groupMessage(const std::string& group, const MonkeyMessages::Schema& s,
                                                 const std::function<std::string()>& make) {
    auto [it, fresh] = groupMessages.try_emplace({group, s.id});
    if (fresh) it->second = make();
    return it->second;
}

// The scripted server keeps the last message of each type it sent: a request is answered with
// that (what it asks copied in), else with one built now, which it keeps.
bool FreshOpen::Impl::answer(const Frame& f) {
    const MonkeyMessages::Schema* twin = mi->messages.twinOf(f.id);
    if (twin == nullptr) {
        unanswered.insert(mi->messages.nameOf(f.id));
        return false;
    }
    const MonkeyMessages::Scripted* fixed = mi->messages.scriptedFor(f.id);
    auto it = served.find(twin->id);
    std::string bytes;
    if (it != served.end()) {
        bytes = mi->messages.answerOn(*twin, it->second, fixed, f)->SerializePartialAsString();
    } else {
        // A request no message of the state answers gets the answer it got before, in every run.
        auto& first = firstAnswers[{f.id, f.body}];
        if (first.empty()) first = built(*twin, fixed, &f);
        bytes = first;
    }
    deliver(twin->id, bytes);
    return true;
}

void FreshOpen::Impl::answerAll() {
    for (int round = 0; round < kAnswerRounds; ++round) {
        const std::vector<Frame> asked = mi->server.takeRequests();
        if (asked.empty()) return;
        if (holdAsks) {
            heldAsks.insert(heldAsks.end(), asked.begin(), asked.end());
            return;
        }
        for (const Frame& f : asked) answer(f);
        frame();
    }
}

// The window's opening delays and animations run out, what it asks answered.
void FreshOpen::Impl::settle() {
    answerAll();
    frame(2.5f);
    answerAll();
    frame();
    answerAll();
}

// Only a box a press brings up is answered: one an opening or a message brought up is closed,
// by a press as a player takes it down (a box's close is an act).
void FreshOpen::Impl::closeBoxes() {
    if (PopBoxesManager* boxes = PopBoxesManager::existing()) {
        const engine::acts::Scope press(engine::doors::key(), engine::acts::Context::Press, "the shown boxes");
        boxes->hideConfirmBox();
        boxes->hideSingleButtonBox();
        boxes->hideNetErrorBox();
    }
}

void FreshOpen::Impl::closeWindows() {
    // Each goes by the press on its own close button, as a player takes it down. The copy goes
    // whatever it is (one of a scene's own kind is none of the scene's).
    if (fresh.window && fresh.window->getParent() != nullptr) testsupport::closeAsPress(fresh.window.get());
    // In a battle the aged one may sit in the scene's own layers (a panel of its HUD).
    // One the scene built itself stays: the scene keeps it, as it keeps its other layers.
    if (battleMap != 0 && aged.window && aged.window->getParent() != nullptr && !mi->windows.isBase(aged.window.get()))
        testsupport::closeAsPress(aged.window.get());
    for (const engine::RefPtr<engine::Node>& w : battleOpened)
        if (w->getParent() != nullptr) testsupport::closeAsPress(w.get());
    battleOpened.clear();
    aged = {};
    fresh = {};
    closeBoxes();
    // A popup of a queue brings up the next as it closes (the lobby's guild rewards, one a
    // popup): they go until none is left, as a player closes each.
    for (int round = 0; round < kCloseRounds; ++round) {
        engine::Scene* s = scene();
        if (s == nullptr) return;
        std::vector<engine::RefPtr<engine::Node>> extra;
        for (engine::Node* c : s->getChildren())
            if (!mi->windows.isBase(c)) extra.emplace_back(c);
        if (extra.empty() && round > 0) return;
        for (auto& c : extra) testsupport::closeAsPress(c.get());
        frame();
    }
}

// The device's identity as the host gives it: the official package's, or the monkey's (the host
// names none); the app reads it again at its next use.
void FreshOpen::Impl::applyDevice() {
    auto& host = engine::HostBridge::getInstance();
    constexpr const char* kName = "GetPackageName";
    constexpr const char* kSig = "()Ljava/lang/String;";
    // The host names the package without the suffix the app adds.
    const std::string official = DeviceManager::VQ_ANDROID_PACKAGE_NAME;
    if (officialDevice)
        host.setAnswer(kName, kSig, engine::HostValue(official.substr(0, official.rfind(".android"))));
    else
        host.removeMethod(host.getActivityClass(), kName, kSig);
    DeviceManager::s_Instance.forgetPackageName();
}

// The windows closed (the lobby entered again when another scene runs), the stores cleared
// and filled again as the run started them.
void FreshOpen::Impl::rebuild() {
    // A part its scene built and keeps is made anew only with the scene: it is left here and
    // entered again once the state is rebuilt, so that its entry meets that state.
    if (partsHome)
        enterLobby();
    else if (!atHome())
        enterHome();
    closeWindows();
    // An ask a press left out (its request captured, never answered) would use up the answer of
    // the next opening's request, as an ask of a closed window does.
    ui::common::AskKindBase::forgetEvery();
    {
        auto& settings = engine::UserDefault::getInstance();
        const std::string path = settings.getFilePath();
        settings.flush();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << baseSettings;
        settings.setFilePath(path);
    }
    applyDevice();
    testsupport::asSessionClear([this] {
        SceneManager::Instance()->clearData();
        // The workshop's current map is a login's, which a logout's clear leaves: a room's group
        // opening picks one, and every state after would begin on it.
        korvo_util::Neighbour<data::WorkshopNeighbour>::get().DeinitCurMapInfo();
        for (const Store& s : stores)
            if (s.extraClear) s.extraClear();
    });
    served.clear();
    for (const auto& [id, bytes] : base) deliver(id, bytes);
    served = baseServed;
    newPlayerGuide();
    answerAll();
    frame();
    mi->server.takeRequests();
    // What the world's notices brought up (an invitation, a popup of news) is no window of the run.
    if (storesFilled) closeWindows();
    // What a press asked and the check never delivered waits no more: the scene outlives the
    // windows, and its ask still out would keep the next press from sending, as the linking box
    // its wait holds would take the next press's touch on one side only (the other pressed once
    // the box let go by itself).
    ui::common::AskKindBase::forgetEvery();
    if (PopBoxesManager* boxes = PopBoxesManager::existing()) {
        std::vector<int> holds;
        for (const auto& h : boxes->m_linkingHolds) holds.push_back(h.id);
        for (const int id : holds) boxes->releaseLinkingBox(id);
    }
    closeBoxes();
    if (partsHome) {
        enterHome();
        ui::common::AskKindBase::forgetEvery();
        closeBoxes();
    }
}

// ------------------------------------------------------------------ the groups

void FreshOpen::Impl::makeGroups() {
    auto wanted = [this](const std::string& name) {
        if (o.groups.empty()) return true;
        for (const std::string& g : o.groups)
            if (name.find(g) != std::string::npos) return true;
        return false;
    };
    // First no change at all: what differs then is the window's own opening (a window that does
    // not draw what its opening's answers brought).
    std::vector<Group> all{{kNoChange, {}, [] {}}};
    for (const Store& s : stores) {
        if (!s.ids.empty())
            all.push_back({s.name + (s.name.rfind("the ", 0) == 0 ? ": their messages" : ": its messages"),
                           s.ids, nullptr});
        if (s.clear != nullptr || s.extraClear) {
            void (*clear)() = s.clear;
            std::function<void()> extra = s.extraClear;
            all.push_back({s.name + ": its clear", {}, [clear, extra] {
                               if (clear != nullptr) clear();
                               if (extra) extra();
                           }});
        }
    }
    all.push_back({"the reconnect's syncs", {}, [this] { reconnect(); }, true});
    all.push_back({"a logout's clear", {}, [] { SceneManager::Instance()->clearData(); }, true});
    addVariations(all);
    for (Group& g : all)
        if (wanted(g.name)) groups.push_back(std::move(g));
    lobbyGroups = groups.size();
}

// The lobby entered again, its own layers taken as it builds them.
void FreshOpen::Impl::enterLobby() {
    // As the running scene's way back to the lobby, pressed.
    testsupport::asPressOf(scene(), [] { SceneManager::Instance()->enterMainScene(false); });
    frame();
    frame();
    mi->windows.baseSettled(*mi);
    // A popup its entry brought up on what the stores hold (a guild reward) is a window a player
    // closes, over the window pressed next: no layer of the lobby's own, which the launch's lobby
    // had too.
    std::erase_if(mi->windows.base, [this](const engine::RefPtr<engine::Node>& n) {
        return n->windowRecord() != nullptr && !lobbyLayers.count(n->windowRecord()->className);
    });
}

bool FreshOpen::Impl::inLobby() {
    MainScene* home = lobby();
    return home != nullptr && scene() == home && SceneManager::Instance()->getSceneType() == Scene_Main;
}

// A message that takes the app out of the lobby (a match's start) is no store change a window
// lives through: it leaves its group, which runs again without it.
std::string FreshOpen::Impl::apply(Group& g) {
    if (g.apply) {
        g.apply();
        return atHome() ? "" : "it took the app out of the " + homeName();
    }
    return deliverGroup(g);
}

// The server drops the connection; the app reconnects on its own and the server sends the full
// syncs again, built anew (once: the same at each run).
void FreshOpen::Impl::reconnect() {
    const int before = mi->server.logic->accepted();
    const int answered = mi->server.reconnectsAnswered.load();
    mi->server.logic->closeClient();
    monkeyAwait("the client's close of the dropped connection",
                [] { return !LogicNet::Instance()->isBusy(); });
    for (int i = 0; i < 200 && mi->server.logic->accepted() == before; ++i) {
        frame(0.5f);
        LogicNet* net = LogicNet::Instance();
        if (!net->isConnected() && net->isBusy()) {
            monkeyAwait("the reconnect's connect",
                        [&] { return LogicNet::hasPendingResult() || !net->isBusy(); });
            if (net->isConnected())
                monkeyAwait("the server's accept of the reconnect",
                            [&] { return mi->server.logic->accepted() > before; });
        }
    }
    for (int i = 0; i < 400 && mi->server.reconnectsAnswered.load() == answered; ++i) frame();
    mi->server.handOver();
    frame();
    for (const MonkeyMessages::Schema& s : mi->messages.fullSyncs)
        deliver(s.id, groupMessage("the reconnect", s, [&] { return fullSync(s); }));
    // The server's full syncs hold the player's tutorial where it is.
    newPlayerGuide();
}

// ------------------------------------------------------------------ opening a class

std::string FreshOpen::Impl::sceneName(int type) {
    switch (type) {
        case Scene_Main:
            return "lobby";
        case Scene_Game:
            return "battle scene";
        case Scene_City:
            return "city scene";
        case Scene_CreativeWorkshop:
            return "workshop editor";
        case Scene_PetFighting:
            return "pet fighting scene";
        default:
            return "scene " + std::to_string(type);
    }
}

engine::Node* FreshOpen::Impl::topOf(engine::Node* n) {
    engine::Scene* s = scene();
    while (n != nullptr && n->getParent() != nullptr && n->getParent() != s) n = n->getParent();
    return n != nullptr && n->getParent() == s ? n : nullptr;
}

namespace {

// The arguments each of the class's openings takes, as the registry has them.
std::string argumentsOf(const std::string& cls) {
    std::set<std::string> ways;
    for (const ui::neighbours::WindowClasses::Maker& m : ui::neighbours::WindowClasses::makersOf(cls))
        ways.insert(m.arguments.empty() ? std::string("no arguments") : m.arguments);
    std::string out;
    for (const std::string& w : ways) out += (out.empty() ? "" : " or ") + w;
    return out.empty() ? "no arguments" : out;
}

}  // namespace

FreshOpen::Impl::Opened FreshOpen::Impl::open(const std::string& cls, FreshSubject& subject, int depth) {
    Opened out;
    if (cls == lobbyClass()) {
        // The lobby, as the owner of what its presses open.
        if (!inLobby()) {
            out.why = "the lobby is not running";
            return out;
        }
        out.window = engine::RefPtr<engine::Node>(lobby());
        out.top = out.window;
        out.how = "the lobby";
        return out;
    }
    // At home in a scene that built the class or its owner: reached there as inside any window.
    if (partsHome && atHome()) return openInside(cls, subject, depth);
    if (ui::neighbours::SceneWindows::sceneOf(cls) == Scene_Game) return openInBattle(cls);
    MainScene* home = lobby();
    engine::Scene* s = scene();
    const std::vector<std::string> makers = ui::neighbours::WindowMakers::names();
    if (home == nullptr || s != home) {
        // A popup of a battle window, its battle running (its owner's, entered for it): reached
        // inside that owner there, as in the lobby.
        if (battleMap != 0 && atHome() && ui::neighbours::RoomMakers::find(cls) == nullptr &&
            std::find(makers.begin(), makers.end(), cls) == makers.end()) {
            out = openInside(cls, subject, depth);
            if (!out.cause.empty() && depth == 0) out.why += " (it opens on " + argumentsOf(cls) + ")";
            return out;
        }
        out.why = "the lobby is not running";
        return out;
    }
    if (const int sceneType = ui::neighbours::SceneWindows::sceneOf(cls); sceneType != 0) {
        if (sceneType != Scene_Main || !ui::neighbours::SceneWindows::openable(cls)) {
            out.why = "the " + sceneName(sceneType) + " builds it, a scene the check does not enter";
            return out;
        }
        // An opener that picks its window's arguments from the state (the map's release the
        // server names now) opens the copy on other arguments than the window's: the copy is
        // made from the window's record, as it was opened.
        if (openingCopy)
            if (const auto known = sceneWays.find(cls);
                known != sceneWays.end() && known->second.record && !known->second.record->arguments.empty())
                return copyInScene(known->second, "from the record of the one the lobby's own opener opened");
        mi->server.takeRequests();
        unanswered.clear();
        // The lobby's opener runs as the player's tap on the lobby that runs it.
        testsupport::asPressOf(home, [&] { ui::neighbours::SceneWindows::open(cls); });
        frame();
        answerAll();
        frame();
        engine::Node* w = ui::neighbours::SceneWindows::shown(cls);
        if (w == nullptr || monkeyClassOf(w) != cls) {
            out.why = "the lobby's own opener opened nothing";
            for (const std::string& name : unanswered)
                out.why +=
                    (name == *unanswered.begin() ? " (the scripted server answers none of: " : ", ") + name;
            if (!unanswered.empty()) out.why += ")";
            return out;
        }
        if (!openingCopy) noteWay(sceneWays[cls], w, nullptr);
        out.window = engine::RefPtr<engine::Node>(w);
        out.top = engine::RefPtr<engine::Node>(topOf(w));
        out.how = "through the lobby's own opener";
        return out;
    }
    // A lobby window comes through the opener or button the survey saw open it. A room comes as
    // the lobby makes it on the server's group-open message (an opener's room is one of many a
    // copy cannot share the lobby with), and a window with a public opener of its own through
    // that, on the values its parameters name (a button opens one page of it).
    const bool room = ui::neighbours::RoomMakers::find(cls) != nullptr;
    bool publicOpener = false;
    for (const ui::neighbours::WindowClasses::Maker& m : ui::neighbours::WindowClasses::makersOf(cls))
        publicOpener = publicOpener || !ui::neighbours::OpeningWays::waysTo(m.site).empty();
    const LobbyOpening* byOpener = room || publicOpener ? nullptr : lobbyOpeningOf(cls);
    const ui::neighbours::WindowPlace place = placeOf(cls, kWindowZ);
    const bool declared = ui::neighbours::WindowPlaces::of(cls) != nullptr;
    if (byOpener != nullptr) {
        const engine::RefPtr<engine::Node> before(home->getChildByName(byOpener->name));
        mi->server.takeRequests();
        if (!byOpener->opener.empty())
            testsupport::asPressOf(home, [&] { GuiJumpManager::runOpener(*home, byOpener->opener, byOpener->tag); });
        else if (engine::Node* target = nodeAt(home, byOpener->press))
            press(topOf(target), nullptr, target);
        frame();
        answerAll();
        frame();
        engine::Node* w = home->getChildByName(byOpener->name);
        if (w != nullptr && w != before.get() && monkeyClassOf(w) == cls) {
            out.window = engine::RefPtr<engine::Node>(w);
            out.top = engine::RefPtr<engine::Node>(topOf(w));
            out.how = byOpener->opener.empty() ? "by the press of the lobby's '" + byOpener->press + "'"
                                               : "through its opener " + byOpener->opener;
            return out;
        }
        // Opened nothing on this state: the class is reached as though no opener had opened it.
        out.how = (byOpener->opener.empty() ? "the lobby's '" + byOpener->press + "'" : "its opener " + byOpener->opener) +
                  kOpenerOpenedNothing;
        byOpener = nullptr;
    }
    if (room && !declared) return openRoom(cls, subject);
    if (sceneOwnWindow(cls)) {
        // Every scene makes it for itself: the scene's own made again as the scene makes it, or
        // (while that one is aside) a copy beside it, made the same way under its name.
        auto* common = dynamic_cast<CommonScene*>(s);
        // Made and added in the scene's entry, where the scene makes its own.
        engine::Node* made = common == nullptr ? nullptr : testsupport::asSceneEntry([&] {
            engine::Node* n = ui::neighbours::WindowMakers::make(cls);
            if (n == nullptr) return n;
            if (s->getChildByName(cls) != nullptr)
                common->setPlayTimeOverlay(n);
            else
                s->addChild(n, CommonScene::kPlayTimeOverlayZOrder, cls);
            return n;
        });
        if (made == nullptr) {
            out.why = "every scene makes it for itself, and this one made none";
            return out;
        }
        const engine::RefPtr<engine::Node> w(made);
        out.window = w;
        out.top = w;
        out.how = "as every scene makes it for itself";
        frame();
        answerAll();
        return out;
    }
    // A place is opened into by the class's maker: one with none is reached as the app reaches it.
    if (std::find(makers.begin(), makers.end(), cls) == makers.end()) {
        out = openInside(cls, subject, depth);
        if (!out.cause.empty() && depth == 0) out.why += " (it opens on " + argumentsOf(cls) + ")";
        return out;
    }
    engine::Node* holder = place.holder == ui::neighbours::WindowPlace::kLobby ? static_cast<engine::Node*>(home) : s;
    const std::string& childName = place.name;
    const int z = place.z;
    Opened owner;  // held while the window opens in it
    if (place.holder == ui::neighbours::WindowPlace::kOwner) {
        if (depth > 4) {
            out.why = "its owners go round";
            return out;
        }
        owner = open(place.owner, subject, depth + 1);
        if (!owner.window) {
            out.why = "its owner " + place.owner + " did not open: " + owner.why;
            return out;
        }
        if (owner.window->getParent() == nullptr) {
            out.why = "its owner " + place.owner + " closed as it opened (" + owner.how + ")";
            return out;
        }
        holder = owner.window.get();
        out.how += "into its owner " + place.owner + " (" + owner.how + "), ";
    }
    const lobby::WindowInit init = lobby::panelInit(cls.c_str());
    mi->server.takeRequests();
    // In a press of its holder, as the holder's button opens it.
    engine::Node* w = testsupport::asPressOf(holder, [&] {
        // One opened whole on its arguments, on arguments its subject draws.
        if (hasWindowOpening(cls))
            return lobby::openMadeWindow(holder, cls, childName, z, !childName.empty(), [&](engine::Node* h) {
                subject.scope(cls);
                return openWindowDrawn(cls, h, subject);
            });
        return childName.empty() ? lobby::addWindow(holder, cls, childName, z, init)
                                 : lobby::openWindow(holder, cls, childName, z, init);
    });
    if (w == nullptr) {
        out.why = out.how + "its maker or its set-up answered null";
        return out;
    }
    out.window = engine::RefPtr<engine::Node>(w);
    out.top = engine::RefPtr<engine::Node>(topOf(w));
    out.how += "by its name '" + childName + "' as the app adds it";
    frame();
    answerAll();
    return out;
}

// A room window as the lobby makes it on the server's group-open message: by its room maker, on a
// message for the first map of the sample's that the lobby opens that room for (its old layout's
// choice, where the new one shows a panel), added to the lobby under the room's name.
FreshOpen::Impl::Opened FreshOpen::Impl::openRoom(const std::string& cls, FreshSubject& subject) {
    Opened out;
    MainScene* home = lobby();
    const ui::neighbours::RoomMaker* maker = ui::neighbours::RoomMakers::find(cls);
    pto::room::SGroupOpen open;
    subject.scope(cls);
    subject.fill(open);
    lobby::RoomChoice choice;
    int map = 0;
    for (const auto& [id, conf] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::fight::GameOpenConfig::runtime_typeid())) {
        open.mutable_mapinfo()->Clear();
        open.mutable_mapinfo()->mutable_systemmapinfo()->set_mapid(static_cast<uint32_t>(id));
        choice = lobby::chooseRoom(SMapInfo(open.mapinfo()), false);
        if (conf != nullptr && choice.className != nullptr && cls == choice.className) {
            map = id;
            break;
        }
    }
    if (map == 0) {
        // A workshop map's room: its map is the workshop's.
        open.mutable_mapinfo()->Clear();
        open.mutable_mapinfo()->mutable_custommapinfo()->set_mapid(
            static_cast<uint64_t>(1 + subject.below(1000)));
        choice = lobby::chooseRoom(SMapInfo(open.mapinfo()), false);
        if (choice.className == nullptr || cls != choice.className) {
            out.why = "no map of the sample root makes the lobby open it";
            return out;
        }
    }
    mi->server.takeRequests();
    // The lobby makes and adds it in its notice of the group's opening.
    const std::string lobbyName = engine::Node::nameWindowOf(home);
    engine::Node* w = testsupport::asNoticeTo(lobbyName, [&] {
        engine::Node* made = maker->make(open, choice.layout != nullptr ? choice.layout : "");
        if (made != nullptr) home->addChild(made, choice.z, "CreateTeam");
        return made;
    });
    if (w == nullptr) {
        out.why = "its room maker answered null on the group-open message of map " + std::to_string(map);
        return out;
    }
    out.window = engine::RefPtr<engine::Node>(w);
    out.top = engine::RefPtr<engine::Node>(topOf(w));
    out.how = "by its room maker on the group-open message of " +
              (map != 0 ? "map " + std::to_string(map) : std::string("a workshop map"));
    frame();
    answerAll();
    return out;
}

// ------------------------------------------------------------------ presses

bool FreshOpen::Impl::press(engine::Node* top, engine::Node* other, engine::Node* target, std::string* takenBy,
                            const engine::Node* inside, bool* takenInside, bool* innerTook) {
    engine::Scene* s = scene();
    // Only the window pressed is shown beside the scene's own layers and the boxes: its copy, or
    // a popup a message brought up, would take the touch. Each is hidden and shown again in a
    // press of its own, as a window hides itself.
    std::vector<engine::RefPtr<engine::Node>> hidden;
    auto hide = [&hidden](engine::Node* n) {
        if (n == nullptr || !n->isVisible()) return;
        hidden.emplace_back(n);
        testsupport::asPressOf(n, [n] { n->setVisible(false); });
    };
    const engine::Node* box = monkeyShownBox().root;
    if (s != nullptr)
        for (engine::Node* c : s->getChildren())
            if (c != top && c != box && !mi->windows.isBase(c)) hide(c);
    // A copy under the same node of the scene (a layer of the scene's own) is hidden itself.
    if (other != nullptr && other->getParent() != nullptr && topOf(other) == top) hide(other);
    // A hidden window's own touch listeners still hear a touch (a crop window's drag over the
    // whole screen would take the press meant for the window under it): they are off meanwhile.
    engine::EventDispatcher& dispatcher = engine::Director::getInstance().getEventDispatcher();
    std::vector<engine::RefPtr<engine::EventListener>> silenced;
    for (const auto& h : hidden)
        for (engine::EventListener* l : dispatcher.touchListenersIn(h.get()))
            if (l->isEnabled()) {
                l->setEnabled(false);
                silenced.emplace_back(l);
            }
    engine::Vec2 at;
    if (auto* w = dynamic_cast<engine::ui::Widget*>(target)) {
        at = MonkeyWindowState::centreOf(w);
    } else {
        const engine::Size& size = target->getContentSize();
        at = target->convertToWorldSpace(engine::Vec2(size.width / 2 + 1, size.height / 2 + 1));
    }
    // Whether the touch went to the target alone: every node that took it is the target, inside
    // it, or holds it (a table for its cell); a node over it (a guide's layer) took it else.
    MonkeyWindowState::touchBegan(at);
    const std::vector<engine::Node*> takers =
        engine::Director::getInstance().getEventDispatcher().touchTakers(MonkeyWindowState::kTouchId);
    bool reached = !takers.empty();
    for (const engine::Node* n : takers) {
        bool related = false;
        for (const engine::Node* a = n; a != nullptr && !related; a = a->getParent()) related = a == target;
        if (innerTook != nullptr && related && n != target && dynamic_cast<const engine::ui::Widget*>(n) != nullptr)
            *innerTook = true;
        for (const engine::Node* a = target; a != nullptr && !related; a = a->getParent())
            related = a == n && (dynamic_cast<const engine::ui::ScrollView*>(n) != nullptr ||
                                 dynamic_cast<const engine::ui::TableView*>(n) != nullptr);
        reached = reached && related;
        if (!related && takenBy != nullptr && takenBy->empty()) {
            for (const engine::Node* a = n; a != nullptr && a->getParent() != nullptr; a = a->getParent())
                *takenBy = a->getName() + (takenBy->empty() ? "" : "/") + *takenBy;
        }
        if (!related && takenInside != nullptr)
            for (const engine::Node* a = n; a != nullptr; a = a->getParent()) *takenInside = *takenInside || a == inside;
    }
    MonkeyWindowState::touchEnded(at, false);
    for (auto& l : silenced) l->setEnabled(true);
    for (auto& h : hidden) testsupport::asPressOf(h.get(), [&h] { h->setVisible(true); });
    return reached;
}

// The requests a press sends, once what it starts has run a second (a delay before its send).
std::vector<FreshOpen::Impl::Frame> FreshOpen::Impl::sentBy(const std::function<void()>& act) {
    answerAll();
    mi->server.takeRequests();
    act();
    frame();
    frame(1.f);
    frame();
    return mi->server.takeRequests();
}

std::string FreshOpen::Impl::describeSends(const std::vector<Frame>& sent) {
    if (sent.empty()) return "(nothing)";
    std::string out;
    for (const Frame& f : sent) out += (out.empty() ? "" : ", ") + mi->messages.textOf(f);
    return out;
}

}  // namespace tresk::testkit
