// The monkey and the fresh-open check open a window where the app's code says it opens it: the
// place its opening declares, its lobby opener, its owner. Nothing here lists the app's windows:
// what is checked is read from the build.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/AppLinks.h"
#include "engine/Node.h"
#include "testkit/MonkeyOpeners.h"
#include "ui/lobby/GuiJumpManager.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WindowPlaces.h"

using tresk::testkit::classesWithNoWay;
using ui::neighbours::WindowPlace;
using ui::neighbours::WindowPlaces;

namespace {

// Windows of this file's own, each opened by a function of no window: only what is declared
// about them gives a way to them.
struct Nowhere : engine::Layer {
    static Nowhere* create() { return engine::createObject<Nowhere>(); }
};
struct InNowhere : engine::Layer {
    static InNowhere* create() { return engine::createObject<InNowhere>(); }
};
struct OnTheLobby : engine::Layer {
    static OnTheLobby* create() { return engine::createObject<OnTheLobby>(); }
};

}  // namespace

namespace hideouts {

engine::Node* openNowhere() {
    return ui::neighbours::openWindow<Nowhere>(nullptr, [] { return Nowhere::create(); });
}
engine::Node* openInNowhere() {
    return ui::neighbours::openWindow<InNowhere>(nullptr, [] { return InNowhere::create(); });
}
engine::Node* openOnTheLobby() {
    return ui::neighbours::openWindow<OnTheLobby>(nullptr, [] { return OnTheLobby::create(); });
}

// Into a window nothing reaches, which reaches it no better; onto the lobby, which does.
const WindowPlace kInNowherePlace = ui::neighbours::ownerPlace<Nowhere>("InNowhere", "InNowhere", 0);
const WindowPlace kOnTheLobbyPlace = ui::neighbours::lobbyPlace("OnTheLobby", "OnTheLobby", 10);

}  // namespace hideouts

namespace {

bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(WindowPlaces, ASecondDeclarationIsOneAndAClassOpensAtItsOpenersPlaceElseItsLeast) {
    ui::neighbours::lobbyPlace("PlacesA", "A", 5);
    ui::neighbours::lobbyPlace("PlacesA", "A", 5);
    ui::neighbours::lobbyPlace("PlacesA", "A2", 0);
    EXPECT_EQ(WindowPlaces::placesOf("PlacesA").size(), 2u);
    EXPECT_EQ(WindowPlaces::of("PlacesA")->name, "A");  // the least: "A" before "A2"
    // One a tap's opener opens wins over any without, whatever its name.
    ui::neighbours::lobbyPlace("PlacesA", "Z", 1, "touchPlacesA", 3);
    EXPECT_EQ(WindowPlaces::of("PlacesA")->name, "Z");
    EXPECT_EQ(WindowPlaces::of("PlacesA")->openers.front().tag, 3);
    EXPECT_EQ(WindowPlaces::of("NoSuchPlacesClass"), nullptr);
}

TEST(WindowPlaces, AnOpenerOpensTheClassesThatNameItAndATagPicksAmongThem) {
    ui::neighbours::lobbyPlace("PlacesPage0", "P0", 0, "touchPlacesPage", 0);
    ui::neighbours::lobbyPlace("PlacesPage2", "P2", 0, {{"openPlacesPage2"}, {"touchPlacesPage", 2}});
    struct Case {
        std::string opener;
        std::optional<int> tag;
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {"touchPlacesPage", std::nullopt, {"PlacesPage0", "PlacesPage2"}},
        {"touchPlacesPage", 0, {"PlacesPage0"}},
        {"touchPlacesPage", 2, {"PlacesPage2"}},
        {"touchPlacesPage", 1, {}},
        {"openPlacesPage2", std::nullopt, {"PlacesPage2"}},
        {"", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opener + " tag " + (c.tag ? std::to_string(*c.tag) : "any"));
        EXPECT_EQ(WindowPlaces::openedBy(c.opener, c.tag), c.opened);
    }
}

TEST(WindowPlaces, AClassOfNoWayIsNamedAndOneWhosePlaceIsReachedIsNot) {
    app::installLinks();
    const std::vector<std::string> none = classesWithNoWay();
    app::uninstallLinks();
    EXPECT_TRUE(listed(none, "Nowhere"));
    EXPECT_TRUE(listed(none, "InNowhere")) << "its owner has no way of its own";
    EXPECT_FALSE(listed(none, "OnTheLobby"));
    std::set<std::string> asked;
    EXPECT_EQ(tresk::testkit::wayTo("OnTheLobby", asked), "at its place in the lobby");
}

// Every place the app declares is one the monkey and the check reach: a window it goes into
// has a way of its own. One into an owner nothing opens is named.
TEST(WindowPlaces, EveryDeclaredPlaceIsReached) {
    app::installLinks();
    for (const std::string& cls : WindowPlaces::classes()) {
        if (cls.rfind("Places", 0) == 0 || cls == "InNowhere") continue;  // this file's own
        std::set<std::string> asked;
        EXPECT_NE(tresk::testkit::wayTo(cls, asked), "")
            << cls << ": its place is in " << WindowPlaces::of(cls)->owner << ", which nothing opens";
    }
    app::uninstallLinks();
}

// What a place says of the app is the app's: its openers are the lobby dispatcher's, its owner
// a window class the build opens, its holder's name given where the lobby replaces by name.
TEST(WindowPlaces, EveryDeclaredOpenerIsTheLobbysAndEveryOwnerAWindowOfTheBuild) {
    app::installLinks();
    const std::vector<std::string> makers = ui::neighbours::WindowMakers::names();
    app::uninstallLinks();
    size_t lobbyOpened = 0;
    for (const std::string& cls : WindowPlaces::classes()) {
        if (cls.rfind("Places", 0) == 0) continue;  // this file's own
        for (const WindowPlace& p : WindowPlaces::placesOf(cls)) {
            SCOPED_TRACE(cls + " as '" + p.name + "'");
            for (const WindowPlace::Opener& o : p.openers) {
                EXPECT_TRUE(GuiJumpManager::knowsOpener(o.name)) << o.name << " is no opener of the lobby's";
                EXPECT_EQ(p.holder, WindowPlace::kLobby) << "a lobby opener opens onto the lobby";
                lobbyOpened++;
            }
            if (p.holder == WindowPlace::kOwner) {
                EXPECT_TRUE(ui::neighbours::WindowClasses::knows(p.owner) || listed(makers, p.owner))
                    << p.owner << " is no window class of the build";
            }
        }
    }
    // The lobby's bar openers declare what they open: a build where none did opens none so.
    EXPECT_GT(lobbyOpened, 0u);
    EXPECT_FALSE(WindowPlaces::openedBy("touchBag").empty());
}

}  // namespace
