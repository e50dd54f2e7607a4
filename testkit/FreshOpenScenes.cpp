// The fresh-open check in the scenes that build windows of their own at their entry (the battle's
// HUD, the city's, the workshop editor's layers): a class whose opening is written in a scene's
// code is run with that scene as its home, entered from the lobby by the app's way into it (a
// local battle as the lobby's single battle enters one, the city on the server's answer to the
// lobby's city button, the workshop editor by the create-map dialog's OK). Which scene that is
// comes from the code: the class its opening's maker is written in against the class of each
// scene, or (a seam's answer the scene calls at its entry) the classes up once the entry was
// done, learnt by entering each scene once.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/WindowRecord.h"
#include "testkit/AppWays.h"
#include "testkit/FreshOpenImpl.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/scene/SceneManager.h"
#include "workshop/screens/CreateCustomMapHUD.h"

namespace tresk::testkit {

namespace {

// A scene entered from the lobby runs within this many frames, or it is said not to come.
constexpr int kSceneEntryFrames = 300;

// The scenes a player reaches from the lobby whose entry the check can make.
constexpr int kSceneTypes[] = {Scene_Game, Scene_City, Scene_CreativeWorkshop};

// Each scene's class and the window classes up once its entry was done (its own code's, and
// those a seam's answer made for it), by its type, once entered in this process.
struct SceneSeen {
    std::string sceneClass;
    std::set<std::string> built;
};
std::map<int, SceneSeen>& scenesSeen() {
    static std::map<int, SceneSeen> known;
    return known;
}

void windowClassesUnder(const engine::Node* n, std::set<std::string>& out) {
    for (const engine::Node* c : n->Node::getChildren()) {
        if (c->windowRecord() != nullptr) out.insert(c->windowRecord()->className);
        windowClassesUnder(c, out);
    }
}

engine::Node* upOfClass(const std::string& cls) {
    std::function<engine::Node*(engine::Node*)> walk = [&](engine::Node* n) -> engine::Node* {
        for (engine::Node* c : n->Node::getChildren()) {
            if (c->windowRecord() != nullptr && c->windowRecord()->className == cls) return c;
            if (engine::Node* found = walk(c)) return found;
        }
        return nullptr;
    };
    engine::Scene* s = engine::Director::getInstance().getRunningScene();
    return s == nullptr ? nullptr : walk(s);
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

FreshOpen::Impl::Opened FreshOpen::Impl::openInScene(const std::string& cls) {
    Opened out;
    std::set<std::string> sites;
    for (const ui::neighbours::WindowClasses::Maker& m : ui::neighbours::WindowClasses::makersOf(cls))
        if (std::string site = classOfSite(m.site); !site.empty()) sites.insert(site);

    auto leave = [this] {
        closeWindows();
        battleMap = 0;
        battleSerial = 0;
        homeScene = 0;
        homeSerial = 0;
        groups.resize(lobbyGroups);
        if (!inLobby()) enterLobby();
    };
    auto builds = [&](const SceneSeen& seen) { return sites.count(seen.sceneClass) != 0 || seen.built.count(cls) != 0; };
    for (const int type : kSceneTypes) {
        if (const auto known = scenesSeen().find(type); known != scenesSeen().end() && !builds(known->second))
            continue;
        homeScene = type;
        std::string why;
        if (type == Scene_Game) {
            const std::vector<int> maps = battleMaps();
            battleMap = maps.empty() ? 0 : maps.front();
            why = battleMap == 0 ? "the sample holds no map" : enterBattle(battleMap);
        } else {
            why = enterScene(type);
        }
        if (!why.empty()) {
            out.why = "its scene's code opens it, and " + why;
            leave();
            return out;
        }
        SceneSeen& seen = scenesSeen()[type];
        seen.sceneClass = scene()->className();
        windowClassesUnder(scene(), seen.built);
        if (!builds(seen)) {
            leave();
            continue;
        }
        engine::Node* w = upOfClass(cls);
        if (w == nullptr) {
            out.why = "the " + sceneName(type) + " opens it in its code, and its entry built none";
            leave();
            return out;
        }
        partsHome = true;
        noteWay(insideWays[cls], w, nullptr);
        out.window = engine::RefPtr<engine::Node>(w);
        out.top = engine::RefPtr<engine::Node>(topOf(w));
        out.how = "as the " + sceneName(type) + " builds it at its entry" +
                  (battleMap != 0 ? " (a local battle on map " + std::to_string(battleMap) + ")" : "");
        return out;
    }
    return out;
}

}  // namespace tresk::testkit
