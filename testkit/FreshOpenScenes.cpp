// The fresh-open check in the scenes that build windows of their own at their entry (the battle's
// HUD, the city's, the workshop editor's layers): a class whose opening is written in a scene's
// code, or handed a scene as its owner (a seam's answer the scene calls), is run with that scene
// as its home, entered from the lobby by the app's way into it (a local battle as the lobby's
// single battle enters one, the city on the server's answer to the lobby's city button, the
// workshop editor by the create-map dialog's OK). Which scene that is comes from the code: the
// class its opening names against each scene's class, so no other class's run enters a scene.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GameCity/Scene/CityScene.h"
#include "battle/scene/GameScene.h"
#include "engine/Node.h"
#include "engine/WindowRecord.h"
#include "testkit/AppWays.h"
#include "testkit/FreshOpenImpl.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/scene/SceneManager.h"
#include "workshop/screens/CreateCustomMapHUD.h"
#include "workshop/ui/WorkshopEditorScene.h"

namespace tresk::testkit {

namespace {

// A scene entered from the lobby runs within this many frames, or it is said not to come.
constexpr int kSceneEntryFrames = 300;

// The scenes a player reaches from the lobby whose entry the check can make, with their class.
struct SceneKind {
    int type;
    std::string sceneClass;
};
const std::vector<SceneKind>& sceneKinds() {
    static const std::vector<SceneKind> kinds = {
        {Scene_Game, ui::neighbours::windowClassName<GameScene>()},
        {Scene_City, ui::neighbours::windowClassName<CityScene>()},
        {Scene_CreativeWorkshop, ui::neighbours::windowClassName<WorkshopEditorScene>()},
    };
    return kinds;
}

}  // namespace

bool FreshOpen::Impl::atSceneHome() const {
    const engine::Scene* s = scene();
    SceneManager* sm = SceneManager::Instance();
    return s != nullptr && sm != nullptr && sm->getSceneType() == homeScene && s->serial() == homeSerial;
}

std::string FreshOpen::Impl::homeName() const {
    return battleMap != 0 ? "battle" : homeScene != 0 ? sceneName(homeScene) : "lobby";
}

std::string FreshOpen::Impl::enterScene(int type) {
    if (!inLobby()) enterLobby();
    closeWindows();
    const engine::RefPtr<MainScene> home(lobby());
    if (!home || scene() != home.get()) return "the lobby is not running";
    mi->server.takeRequests();
    if (type == Scene_City) {
        testsupport::asPressOf(home.get(), [&] { GuiJumpManager::runOpener(*home, "touchEnterCity", 0); });
    } else if (type == Scene_CreativeWorkshop) {
        const engine::RefPtr<CreateCustomMapHUD> dialog(
            testsupport::asPressOf(home.get(), [&] { return CreateCustomMapHUD::openNewMap(home.get()); }));
        if (!dialog) return "the create-map dialog did not open";
        frame();
        answerAll();
        testsupport::asPressOf(dialog.get(), [&] { dialog->onClickOk(dialog.get()); });
    } else {
        return "the check knows no way of the app's into the " + sceneName(type);
    }
    SceneManager* sm = SceneManager::Instance();
    for (int i = 0; i < kSceneEntryFrames && (sm->getSceneType() != type || scene() == home.get()); ++i) {
        frame();
        answerAll();
    }
    if (sm->getSceneType() != type || scene() == nullptr || scene() == home.get())
        return "the " + sceneName(type) + " did not come within " + std::to_string(kSceneEntryFrames) + " frames";
    mi->windows.baseSettled(*mi);
    answerAll();
    homeSerial = scene()->serial();
    mi->server.takeRequests();
    return "";
}

int FreshOpen::Impl::sceneHomeOf(const std::string& cls, int depth) {
    // The classes its openings are written in, and those they were handed as owners.
    std::set<std::string> opensIt;
    for (const ui::neighbours::WindowClasses::Maker& m : ui::neighbours::WindowClasses::makersOf(cls))
        if (std::string site = classOfSite(m.site); !site.empty()) opensIt.insert(site);
    for (const std::string& owner : ui::neighbours::WindowClasses::ownersOf(cls)) opensIt.insert(owner);
    for (const SceneKind& kind : sceneKinds())
        if (opensIt.count(kind.sceneClass)) return kind.type;
    // Else the scene of a window it is opened in, that window's openings named by the code.
    if (depth >= 3) return 0;
    for (const std::string& owner : opensIt)
        if (owner != cls && ui::neighbours::WindowClasses::knows(owner))
            if (const int type = sceneHomeOf(owner, depth + 1); type != 0) return type;
    return 0;
}

FreshOpen::Impl::Opened FreshOpen::Impl::openInScene(const std::string& cls, bool watchedOnly) {
    Opened out;
    const int type = sceneHomeOf(cls);
    if (type == 0 || (watchedOnly && type != Scene_Game)) return out;
    homeScene = type;
    // The battle scene is entered as a local battle on the sample's first map first, then in
    // each watched way (a live match on each of the sample's kinds of map), until one's entry
    // builds the class.
    std::vector<std::pair<BattleEntry, int>> entries = {{BattleEntry::Local, 0}};
    if (type == Scene_Game) {
        const std::vector<int> maps = battleMaps();
        const int first = maps.empty() ? 0 : maps.front();
        entries = {{BattleEntry::Local, first}, {BattleEntry::Replay, first}};
        for (const int map : maps) entries.push_back({BattleEntry::LiveWatch, map});
        if (watchedOnly) entries.erase(entries.begin());
    }
    std::string tried;
    for (const auto& [entry, map] : entries) {
        homeScene = type;
        std::string why;
        if (type == Scene_Game) {
            battleMap = map;
            battleEntry = entry;
            why = battleMap == 0 ? "the sample holds no map" : enterBattle(battleMap);
        } else {
            why = enterScene(type);
        }
        const std::vector<engine::Node*> up = why.empty() ? recordedUpInOrder(cls) : std::vector<engine::Node*>{};
        engine::Node* w = up.empty() ? nullptr : up.front();
        if (w != nullptr) {
            partsHome = true;
            noteWay(insideWays[cls], w, nullptr);
            out.window = engine::RefPtr<engine::Node>(w);
            out.top = engine::RefPtr<engine::Node>(topOf(w));
            out.how = "as the " + sceneName(type) + " builds it at its entry";
            if (battleMap != 0)
                out.how += " (" + (entry == BattleEntry::Replay ? entryName(entry)
                                                                : entryName(entry) + " on map " + std::to_string(battleMap)) +
                           ")";
            return out;
        }
        if (type == Scene_Game)
            tried += (tried.empty() ? "" : "; ") + entryName(entry) +
                     (entry == BattleEntry::Replay ? "" : " on map " + std::to_string(map)) + ": ";
        tried += why.empty() ? "its entry built none" : why;
        closeWindows();
        battleMap = 0;
        battleSerial = 0;
        battleEntry = BattleEntry::Local;
        homeScene = 0;
        homeSerial = 0;
        groups.resize(lobbyGroups);
        if (!inLobby()) enterLobby();
    }
    out.why = "the " + sceneName(type) + " opens it in its code, and " + tried;
    return out;
}

}  // namespace tresk::testkit
