#pragma once

// The fresh-open check's inside, for its own files: FreshOpen.cpp (the launch, the store state,
// the groups, opening a class, a press) and FreshOpenRun.cpp (a class's plan, a group's run and
// the comparison).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Node.h"
#include "engine/WindowRecord.h"
#include "events/LogicEventSet.h"
#include "testkit/FreshOpen.h"
#include "testkit/FreshOpenDraw.h"
#include "testkit/LoopbackHttpServer.h"
#include "testkit/MonkeyImpl.h"
#include "testkit/MonkeyOpeners.h"
#include "testkit/OpeningDraws.h"
#include "ui/neighbours/OpeningWays.h"

class MainScene;

namespace tresk::testkit {

// Pauses the nodes of a tree not paused already, kept alive for the caller to resume.
std::vector<engine::RefPtr<engine::Node>> hold(engine::Node* root);

// Every recorded window of that class up in the running scene, in the tree's order.
std::vector<engine::Node*> recordedUpInOrder(const std::string& cls);

// The subject a class is opened on: the draws its opening takes (a pet, a stage, a server's
// reply), taken from the seed once and the same again for every copy. Each class of the chain
// (the window and the owners it opens in) has draws of its own: an owner opened through its
// app's opener on one side and on drawn arguments on the other moves no draw of the window's.
class FreshSubject : public OpeningDraws {
public:
    explicit FreshSubject(OpeningDraws& source) : source_(source) {}
    FreshSubject(const FreshSubject&) = delete;
    FreshSubject& operator=(const FreshSubject&) = delete;
    int below(int n) override;
    int cardId() override;
    int tableId() override;
    int serverInt() override;
    void fill(google::protobuf::MessageLite& out) override;
    int heldId(const std::function<int(OpeningDraws&)>& pick) override;
    std::string heldText(const std::function<std::string(OpeningDraws&)>& pick) override;
    // The draws that follow are the opening's of that class.
    void scope(const std::string& cls);
    // The next opening takes the same draws from the start.
    void rewind();

private:
    struct Draws {
        std::vector<int> ints;
        std::vector<std::string> fills;
        std::vector<int> held;
        std::vector<std::string> heldTexts;
        size_t at = 0, fillAt = 0, heldAt = 0, heldTextAt = 0;
    };
    int next(const std::function<int()>& draw);
    OpeningDraws& source_;
    std::map<std::string, Draws> draws_;
    Draws* cur_ = &draws_[std::string()];
};

struct FreshOpen::Impl {
    using Frame = MonkeyMessages::Frame;
    static constexpr const char* kNoChange = "(no change)";
    // What an opening's way says when the lobby's opener opened nothing and the class was
    // reached another way.
    static constexpr const char* kOpenerOpenedNothing = " opened nothing, ";
    // How build() says that the aged window opened and lived through the group, and no copy
    // opens on its subject after it.
    // The handlers registered after the stores' start-up, until the lobby is up: the login's (the
    // workshop's model, which the lobby starts).
    static constexpr const char* kLoginHandlers = "the login's handlers";
    // An id no message has, for reading the handler table's next token.
    static constexpr int kProbeId = -7001;
    // The frames the world's pictures are given to come down (the download queue takes one a half second).
    static constexpr int kPictureFrames = 600;

    explicit Impl(Options options);
    ~Impl();

    Options o;
    std::unique_ptr<Monkey> monkey;
    Monkey::Impl* mi = nullptr;
    bool launched = false;

    // ------------------------------------------------ the state and the groups (FreshOpen.cpp)

    // A store: the messages its handlers take and its clear.
    struct Store {
        std::string name;
        std::vector<int> ids;
        void (*clear)() = nullptr;
        std::function<void()> extraClear;
    };
    std::vector<Store> stores;
    std::vector<int> outside;  // messages handled by no store (the lobby's, the session's)
    // A group: a store's messages (those that take the app out of the lobby dropped as met), or
    // a step of its own.
    struct Group {
        std::string name;
        std::vector<int> ids;
        std::function<void()> apply;
        bool everyStore = false;  // it changes every store (the reconnect's syncs, a logout's clear)
        // A variation of its store's messages (FreshOpenStates.cpp), 0 for their own build.
        int variation = 0;
        std::string ownGroup{};  // the group of the messages it varies
        // Run before its messages (a clear) and after them (the reconnect's syncs, another
        // variation's messages).
        std::function<void()> before{}, after{};
        // The aged window's opening asks are answered only once the change is made.
        bool asksOut = false;
        bool varied = false;  // one of addVariations' (Options::share)
        // Compared by its draws alone: a sequence of a class's own (sequencesFor).
        bool drawsOnly = false;
    };
    std::vector<Group> groups;

    std::vector<std::pair<int, std::string>> base;                    // the syncs every run starts from
    std::string baseSettings;                                         // and the device's settings file
    std::map<int, std::string> served, baseServed;                    // the last message of each type sent
    std::map<std::pair<int, std::string>, std::string> firstAnswers;  // by request, for a state without one
    // The sample root's record ids by the stem of the fields that name them ("item", "hero").
    std::map<std::string, std::vector<int>> tableIds;
    MonkeyChoices values;  // draws the sample's ids
    std::set<std::string> unanswered;  // requests with no answer the server knows, since the last opening
    std::unique_ptr<ILogicEventHandler> watcher;
    long fired = 0;  // events fired so far

    // The aged window's opening asks, held while the change is made (Group::asksOut).
    bool holdAsks = false;
    std::vector<Frame> heldAsks;
    // The messages that take the app out of its home: left out of every group and the world.
    std::set<int> leaves;
    // Every store holds records (the full world's, or, for a class no press of its owner opened
    // on the plain state, a message of each kind of every store): a player's bag, guild, friends,
    // mail, seasons... that a press needs to find its subject.
    bool storesFilled = false;
    // The classes of the windows the launch's lobby holds as its own layers (a play-time notice).
    std::set<std::string> lobbyLayers;

    std::string launch();
    void findStores(const std::vector<std::pair<std::string, uint64_t>>& marks);
    void watchEvents();
    void makeBase();
    // The state made again with every store filled (storesFilled); false when it was already.
    bool fillStores();
    void makeGroups();
    // ------------------------------------------------ the world and the variations (FreshOpenStates.cpp)
    // Every store's every kind of message, with full lists, into the base; once a store's
    // messages were found.
    void fillWorld();
    bool isFullSync(int id) const;
    // Into the base: of every kind of item in the tables, one held several times and one once.
    void fillBag();
    // Into the base, after the bag: the activities' list as the login brings it, whole.
    void fillActivities();
    // Into the base: the limited draw drawn, its winners listed.
    void fillLimitDraw();
    // Into the base: a group of one's own, open in the lobby.
    void fillGroup();
    // Into the base: a piece of every kind of equipment the tables know (FreshOpenWorld.cpp).
    void fillEquipment();
    // Into the base: the workshop of a player who made a map (FreshOpenWorkshop.cpp).
    void fillWorkshop();
    // Into the choice table, on the filled state: the ranking's choice of wins.
    void rankingChoiceRow();
    // The maps' comment service the workshop's addresses name: the app fetches on the frame's
    // own thread, so it answers at once, never at the monkey's frame gate.
    std::unique_ptr<tresk::testsupport::LoopbackHttpServer> commentService;
    // Into the base: the bulletin's pictures, on a picture service of the world's, on the device
    // once the lobby had time to fetch them, as a player's who waited there.
    void fillPictures();
    std::unique_ptr<tresk::testsupport::LoopbackHttpServer> pictureService;
    // A full sync's cards held as a player holds them (levels their table has, a full pet carry),
    // the team positions, the pets' growth, the grown pets' tasks and the own role's rank as a
    // player who played, on the filled state.
    void heldAsPlayed(google::protobuf::Message& sync);
    // Into the card table, on the filled state: the cards a player meets that the sample lacks.
    void cardsAsPlayed();
    // The growth tasks cardsAsPlayed made for the pets it grew: taken in the tasks' full sync.
    std::set<int> grownTasks;
    // Into the recipe table, on the filled state: a recipe that takes a piece of equipment.
    void recipesAsPlayed();
    void positionsAsPlayed(google::protobuf::Message& sync);
    void rankedAsPlayed(google::protobuf::Message& sync);
    void grownAsPlayed(google::protobuf::Message& sync);
    static void fightLevelsAsPlayed(google::protobuf::Message& m);
    // The variations of each store's messages and the sequences, after the plain groups.
    void addVariations(std::vector<Group>& all);
    // The groups a class runs: all, or the plain ones and its share of the varied.
    std::vector<Group*> groupsFor(const std::string& cls);
    // The sequences a class runs after its plain groups, of the groups that moved its copy
    // (`moving`, in their order): each followed by the next of them, by its own messages built on
    // other values (other ids, a count to 0, a count to its most) and by the reconnect's syncs;
    // at most kSequences of them, picked by the class's and their names. Their parts live in
    // `sequenceParts` until the next class's.
    static constexpr size_t kSequences = 16;
    std::vector<std::unique_ptr<Group>> sequenceParts;
    std::vector<Group*> sequencesFor(const std::string& cls, const std::vector<Group*>& moving);
    // A variation's message of that schema (built once per group, as every group's).
    std::string varied(const Group& g, const MonkeyMessages::Schema& s);
    // The messages of a group delivered, in its order; "" or the type that left the lobby.
    std::string deliverGroup(Group& g);
    static bool inLobby();
    void enterLobby();
    // "" when applied, else why not.
    std::string apply(Group& g);
    void reconnect();

    void frame(float dt = kMonkeyFrame);
    static MainScene* lobby();
    static engine::Scene* scene();
    void collectTables();
    void sampleIds(google::protobuf::Message& m);
    // A message of that schema as the server builds it, its ids the sample root's: the answer
    // to `request` when given (what it asked copied in, `fixed`'s fields set).
    std::string built(const MonkeyMessages::Schema& s, const MonkeyMessages::Scripted* fixed,
                      const Frame* request);
    std::string fullSync(const MonkeyMessages::Schema& s);
    void deliver(int id, const std::string& bytes);
    std::map<std::pair<std::string, int>, std::string> groupMessages;  // by group and type
    const std::string& groupMessage(const std::string& group, const MonkeyMessages::Schema& s,
                                    const std::function<std::string()>& make);
    bool answer(const Frame& f);
    void answerAll();
    void settle();
    void closeBoxes();
    void closeWindows();
    void rebuild();

    // ------------------------------------------------ opening and pressing (FreshOpen.cpp)

    struct Opened {
        engine::RefPtr<engine::Node> window, top;  // the window, and its node on the scene
        std::string how, why;                      // how it opened, or why not
        // Not opened because the check cannot yet reach this class by the app's ways (why says
        // on what the app opens it): one of FreshOpen::kCauses, as against a window that fails
        // to open ("").
        std::string cause;
        // The way it opened is gated now: a node over the press that showed it (a tab's lock)
        // took the touch, so no player opens a copy as the window opened.
        bool gated = false;
    };
    // A class the app opens only inside its own windows (FreshOpenInside.cpp): the owner whose
    // code opens it, the presses on the owner that opened it (none for one its owner's opening or
    // its scene builds), where it sat (a path in the window the last press was made in, else in
    // the scene), and the aged window's record, which its copy is made from.
    // A press on the way to it: the window it is made in ("" the owner) and the node's path there.
    struct PressStep {
        std::string in, path;
    };
    struct InsideWay {
        std::string owner, parent, name;
        std::vector<PressStep> presses;
        bool inOwner = false;
        int z = 0;
        std::shared_ptr<const engine::WindowRecord> record;
        // It opens on the answer to what the last press asks: what it shows came in the answer,
        // which a record of no arguments cannot hold, so its copy is reached as it was, its ask
        // answered from the state then.
        bool onAnswer = false;
        // Its owner built it hidden (a page), and the last press showed it: its copy is the one
        // the copy's owner built, shown by the same press, sized and placed as its owner places it.
        bool shownByPress = false;
        std::string failed, failedCause;  // why no way reached it, once tried, and its cause
        // Opened by a way of the app's (ui/neighbours/OpeningWays.h), in the running scene: its
        // function and the values it was run on.
        std::string byWay;
        std::vector<engine::WindowRecord::Value> wayValues;
    };
    std::map<std::string, InsideWay> insideWays;
    // Where the lobby's own opener put the aged window of a class, and its record.
    std::map<std::string, InsideWay> sceneWays;
    bool openingCopy = false;  // the fresh side is being opened
    static std::vector<std::string> ownersOf(const std::string& cls);
    // The lobby's class: the owner of what its own presses open.
    static std::string lobbyClass();
    void noteWay(InsideWay& way, engine::Node* window, engine::Node* owner);
    // What a lobby window's opening brought up inside it (a popup it shows once, as a level
    // reached) is closed as a player closes it before pressing the owner, unless it is of the
    // class looked for.
    void closeBroughtWith(engine::Node* owner, const std::string& cls);
    // The presses made again on the owner, then the window the next press is made in (`in`, as
    // a PressStep's); null when a press or that window was not found.
    engine::Node* replay(const std::vector<PressStep>& presses, engine::Node* owner, const std::string& in);
    // The window's own time run on (its asks answered) until `ready`, as a player waits for a
    // button its opening shows late; bounded.
    void awaitShown(engine::Node* window, const std::function<bool()>& ready);
    // One press at that path in a window, what it asked answered; `onPress` runs in between (the frame after
    // the touch). True when a box came up and its Yes was pressed.
    bool pressStep(engine::Node* root, const std::string& path, const std::function<void()>& onPress,
                   std::vector<Frame>* asked = nullptr, bool* innerTook = nullptr);
    Opened openInside(const std::string& cls, FreshSubject& subject, int depth);
    // A step on the way to an inside class may be a message the server sends while its owner is
    // up (a result screen's rank sync, which shows the panel whose press opens the class): its
    // path is kMessageStep and the message's type name, in place of a node's path.
    static constexpr const char* kMessageStep = "(message) ";
    static bool isMessageStep(const std::string& path);
    // The messages the windows opened since `mark` (a handler table's token) take on their
    // doors, the latest registered first, each as a step's path; those that take the app out of
    // its home left out.
    std::vector<std::string> messageStepsSince(uint64_t mark) const;
    // The handler table's next token: what registers after it is newer.
    static uint64_t handlersMark();
    // The message a step names delivered, as the server sends it on this state: the last of its
    // type the state was sent, else one built once for the run; false when the step names none.
    bool deliverStep(const std::string& path);
    // The copy from the aged window's record, where the aged one sat in the scene.
    Opened copyInScene(const InsideWay& way, const std::string& how);
    // A copy from the aged window's record, made in a press of `opener` and added to `parent`
    // as the aged one was; no window when the record makes none.
    Opened copyAt(const InsideWay& way, engine::Node* parent, engine::Node* opener, const std::string& how);
    // The class opened by a way of the app's that its makers are written in, run in the running
    // scene on values taken by its parameters' names (the ids the stores hold), the first that
    // brings it up kept for every opening after; its copy from the aged window's record, where
    // the aged one sat. Empty when no way is registered for it.
    Opened openByWay(const std::string& cls);
    // The values a way is tried on, the known ones first: each parameter's first, then one
    // parameter at a time through the others.
    std::vector<std::vector<engine::WindowRecord::Value>> wayValuesFor(const ui::neighbours::OpeningWays::Way& w);
    // Up to `most` values, none 0, of the fields of that name (any case) in the state's messages.
    std::vector<int64_t> heldValues(const std::string& field, size_t most) const;
    static engine::Node* topOf(engine::Node* n);
    static std::string sceneName(int type);
    Opened open(const std::string& cls, FreshSubject& subject, int depth);
    Opened openRoom(const std::string& cls, FreshSubject& subject);
    // A touch at the target's centre, the other windows hidden meanwhile.
    // True when its touch went to the target, not to a node over it.
    // `inside`, when given, is told whether a node that took the touch instead lies inside it.
    // `innerTook`: a widget inside the target that takes touches of its own (a tab's lock) took it.
    bool press(engine::Node* top, engine::Node* other, engine::Node* target, std::string* takenBy = nullptr,
               const engine::Node* inside = nullptr, bool* takenInside = nullptr, bool* innerTook = nullptr);
    std::vector<Frame> sentBy(const std::function<void()>& act);
    std::string describeSends(const std::vector<Frame>& sent);

    // ------------------------------------------------ a class's run (FreshOpenRun.cpp)

    // A press on a row of a list (a table's cell, an entry of a list view or a pool): the row's
    // path, the press's path inside it, and the lines of the row that told it from the other rows
    // when it was pressed (the item it shows: its name, its icon, its count).
    struct RowPick {
        std::string row, inRow;
        std::set<std::string> marks;
    };
    struct Plan {
        std::string cls;
        std::unique_ptr<FreshSubject> subject;
        std::vector<std::string> presses;  // the local presses, paths in the window
        std::string how, why;
        std::string cause;  // as Opened::cause
        Drawn first;  // what a copy draws on the first state, its presses made
        std::string copyHow;  // the way that copy opened (Opened::how)
        // Its own clock (timers and actions) held from its opening: a window whose own clock
        // takes it down before the opening settles (a number that goes at its animation's end).
        bool ownClockHeld = false;
        // The local presses on a row of a list, by their path: the copy picks the item the row
        // showed, wherever the change put it (pickOnCopy).
        std::map<std::string, RowPick> rowPicks;
        // The local presses the window tells by what they chose (engine::MeantPresses), by their
        // path: the copy chooses the same again, wherever it holds it.
        std::map<std::string, std::string> meanings;
    };
    // The pick of the press at that path, when it is made on a row that tells its item apart.
    static std::optional<RowPick> pickOf(engine::Node* window, const std::string& path);
    // Where the copy makes the press at that path: on a row, the row that shows the item the
    // window picked (the one at the same place among equals); "" when no row shows it any more.
    static std::string pickOnCopy(const Plan& p, engine::Node* window, const std::string& path);
    // The aged window and its fresh copy of the run under way.
    struct Side {
        engine::RefPtr<engine::Node> window, top, named;
        std::string topName;
        std::string how;       // the way it opened (Opened::how)
        int64_t openedAt = 0;  // the app's clock when its opening began
        std::vector<engine::RefPtr<engine::Node>> held;  // its own clock, held (Plan::ownClockHeld)
        // The first local press whose touch a node over its widget took ("" when all reached).
        std::string unreached;
    };
    Side aged, fresh;
    // The draws a copy made over the class's groups (hashed), told apart.
    std::set<size_t> seenStates;

    Plan plan(const std::string& cls);
    bool openSide(Plan& p, Side& side, std::string& why);
    // The last openSide's window was not opened as the check cannot reach it (Opened::cause).
    std::string sideCause;
    bool sideGated = false;  // the side's Opened::gated
    // Aside: the side's node on the scene renamed, so an opening by name neither replaces nor
    // finds it; back: its name again.
    static void aside(Side& side);
    static void back(Side& side);
    // Rebuilds the state, opens the aged window, applies the group, then opens the fresh copy
    // beside it and draws both after its opening asks were answered; false with why when one did
    // not open.
    bool build(Plan& p, Group& g, std::string& why, Drawn* agedDrawn, Drawn* freshDrawn);
    // What a press on one side sent (then its box's answer: 1 Yes, 2 Cancel, 0 none), and
    // whether it reached past the window (a send, a box, a store's event, another window) or
    // changed anything at all.
    struct Pressed {
        std::string sent;
        bool box = false, shared = false, any = false, missing = false;
        // The touch went to a node over the button, not to it: which (its path).
        bool covered = false;
        std::string coveredBy;
    };
    Pressed pressOn(Side& side, Side& other, const std::string& path, int boxAnswer);
    // True when a copy drew otherwise after the group than one opened with no change.
    bool runGroup(Plan& p, Group& g, ClassRun& run);

    // ------------------------------------------------ the battle scene's windows (FreshOpenBattle.cpp)

    // The battle's own handlers on the logic connection, registered at its entry.
    static constexpr const char* kBattleHandlers = "the battle scene's handlers";
    // The scene a class's run is at home in: the lobby, or (a class of the battle scene's) a
    // local battle on the map its scene opened it in; `groups` holds the lobby's groups (the
    // first lobbyGroups) and that battle's own.
    int battleMap = 0;
    uint64_t battleSerial = 0;
    std::string battleWhy;  // why no battle of the sample's opened the class
    // The windows the check opened in the battle scene's own layers (the plan's tries too):
    // closed with the rest, or one left in the HUD would still hear the battle and act in it.
    std::vector<engine::RefPtr<engine::Node>> battleOpened;
    size_t lobbyGroups = 0;
    // The state is a new player's: the tutorial at its first step, which the battle's guide
    // needs (tried for a class no battle of the sample's kinds opens on the run's own state).
    bool newPlayer = false;
    void newPlayerGuide();
    // The state runs on the official package's device, not the monkey's (tried for a class no
    // press of its owner opened on every store filled: the profile offers a player of that
    // package alone what binds the phone); the identity is the host's, set at each rebuild.
    bool officialDevice = false;
    void applyDevice();
    bool atHome();
    void enterHome();
    void homeFor(const std::string& cls);
    std::vector<int> battleMaps();
    // How the battle scene is entered: a local battle of one's own, or watched (the replay of
    // a battle the app recorded, started from the replay window; a live match over the battle
    // relay, as the server answers the lobby's watch press), where its HUD builds what it shows
    // a watcher.
    enum class BattleEntry { Local, Replay, LiveWatch };
    BattleEntry battleEntry = BattleEntry::Local;
    static std::string entryName(BattleEntry entry);
    std::string enterBattle(int map);
    std::string enterReplay();
    std::string enterLiveWatch(int map);
    // The entered battle scene up and started, within the entry's frames; "" once it runs.
    std::string awaitBattle(bool pickHero, uint64_t handlersMark);
    Opened openInBattle(const std::string& cls);

    // ------------------------------------------------ the scenes that build a class (FreshOpenScenes.cpp)

    // A class a scene builds at its entry (the battle's HUD, the city's, the workshop editor's
    // layers) is at home in that scene, entered by the app's way into it: `homeScene` its type
    // (0: the lobby, or the battle as battleMap says), `homeSerial` the scene entered. There the
    // class and what its windows open are reached as inside any window.
    int homeScene = 0;
    uint64_t homeSerial = 0;
    bool partsHome = false;  // the home was taken for a class its scene builds
    // The scene entered as home is the one running.
    bool atSceneHome() const;
    // The scene of that type entered from the lobby by the app's way into it; "" once it runs.
    std::string enterScene(int type);
    // A class whose opening is written in a scene's own code, or handed a scene as its owner:
    // that scene entered as its home and the window its entry built. Empty when no scene opens it.
    // `watchedOnly`: the battle scene in its watched entries alone (its local battle is its
    // owner's way, as it builds what it opens there).
    Opened openInScene(const std::string& cls, bool watchedOnly = false);
    // The scene whose code opens the class, or opens a window the class is opened in (the
    // battle's HUD, which opens its watch overlays): its type, 0 when none does.
    int sceneHomeOf(const std::string& cls, int depth = 0);
    // The classes whose scene entries built none of them: reached through their owners alone.
    std::set<std::string> sceneEntryMissed;
    std::string homeName() const;

    // ------------------------------------------------ the lobby's openers (FreshOpenOpeners.cpp)

    // What the lobby's openers open, found once in a process by running each on the run's
    // state, in a launch of its own (made before any class's, so that no class's state holds
    // what the survey did), the state rebuilt before each: by class, the first opener and tag
    // that opened it.
    static void surveyLobby(const Options& options);
    // The opening of a lobby window of that class, or null.
    static const LobbyOpening* lobbyOpeningOf(const std::string& cls);
    void surveyOpeners(std::map<std::string, LobbyOpening>& out);
    // One act on the lobby, on the state rebuilt: each window it brought up noted as `how` opens
    // it (the first way to a class kept); false when it brought none.
    bool surveyOne(const std::function<void(MainScene& home)>& act, const LobbyOpening& how,
                   std::map<std::string, LobbyOpening>& out);
};

}  // namespace tresk::testkit
