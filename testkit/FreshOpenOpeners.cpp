// What the lobby's openers open, as the app shows it: each opener the lobby's dispatcher knows is
// run as the player's tap on the lobby, its requests answered by the scripted server, and the
// windows it brought up are read off the lobby (their record's class, the name and z the lobby
// added them under). No list of the lobby's windows is kept: a window a new opener opens is met.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/WindowRecord.h"
#include "testkit/AppWays.h"
#include "testkit/FreshOpenDraw.h"
#include "testkit/FreshOpenImpl.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/lobby/MainScene.h"

namespace tresk::testkit {

namespace {

// The sender tags an opener is run with: 0 (a button with no number), those the jump codes'
// plans hand it, then 1 (the first of an opener that reads an id off its button).
std::vector<std::pair<std::string, std::vector<int>>> openerTags() {
    std::vector<std::pair<std::string, std::vector<int>>> out;
    for (const std::string& name : GuiJumpManager::openerNames()) out.push_back({name, {0}});
    auto add = [&out](const std::string& opener, int tag) {
        for (auto& [name, tags] : out)
            if (name == opener) {
                for (const int t : tags)
                    if (t == tag) return;
                tags.push_back(tag);
            }
    };
    for (const config::task::JumpType type : GuiJumpManager::jumpTypes()) {
        const GuiJumpManager::Plan p = GuiJumpManager::plan(type, "");
        if (!p.opener.empty()) add(p.opener, p.tag);
    }
    for (auto& [name, tags] : out) add(name, 1);
    return out;
}

std::map<std::string, LobbyOpening> surveyed;
bool surveyDone = false;

}  // namespace

void FreshOpen::Impl::surveyLobby(const Options& options) {
    if (surveyDone) return;
    surveyDone = true;
    Impl survey(options);
    if (survey.launch().empty()) survey.surveyOpeners(surveyed);
}

const LobbyOpening* FreshOpen::Impl::lobbyOpeningOf(const std::string& cls) {
    const auto it = surveyed.find(cls);
    return it == surveyed.end() ? nullptr : &it->second;
}

bool FreshOpen::Impl::surveyOne(const std::function<void(MainScene& home)>& act, const LobbyOpening& how,
                                std::map<std::string, LobbyOpening>& out) {
    rebuild();
    // Held: an opener that leaves the lobby (the city's) lets its scene go.
    const engine::RefPtr<MainScene> home(lobby());
    if (!home || scene() != home.get()) return false;
    std::set<const engine::Node*> before;
    for (const engine::Node* c : home->getChildren()) before.insert(c);
    const std::vector<engine::RefPtr<engine::Node>> held(home->getChildren().begin(), home->getChildren().end());
    mi->server.takeRequests();
    act(*home);
    frame();
    answerAll();
    frame();
    // One that took the app out of the lobby opened no lobby window.
    if (scene() != home.get()) return false;
    bool opened = false;
    for (const engine::Node* c : home->getChildren()) {
        const engine::WindowRecord* r = c->windowRecord();
        if (r == nullptr || before.count(c) || !c->isVisible()) continue;
        opened = true;
        LobbyOpening found = how;
        found.className = r->className;
        found.name = c->getName();
        found.z = c->getLocalZOrder();
        out.emplace(r->className, std::move(found));
    }
    return opened;
}

void FreshOpen::Impl::surveyOpeners(std::map<std::string, LobbyOpening>& out) {
    for (const auto& entry : openerTags()) {
        const std::string& opener = entry.first;
        for (const int tag : entry.second) {
            LobbyOpening how;
            how.opener = opener;
            how.tag = tag;
            const bool opened = surveyOne(
                [&](MainScene& home) {
                    testsupport::asPressOf(&home, [&] { GuiJumpManager::runOpener(home, opener, tag); });
                },
                how, out);
            // The first tag that opens anything is the opener's.
            if (opened) break;
        }
    }
    // Then every widget of the lobby's own a player can press: a button no opener of the
    // dispatcher's stands for opens its window so.
    rebuild();
    const std::vector<std::string> paths = lobby() != nullptr ? pressablesOf(lobby()) : std::vector<std::string>{};
    for (const std::string& path : paths) {
        LobbyOpening how;
        how.press = path;
        surveyOne(
            [&](MainScene& home) {
                if (engine::Node* target = nodeAt(&home, path)) press(topOf(target), nullptr, target);
            },
            how, out);
    }
    rebuild();
}

}  // namespace tresk::testkit
