#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/config/ConfigTestUtil.h"
#include "util/Neighbour.h"
#include "util/Seams.h"

namespace seamtest {

class ProbeCalls {
public:
    virtual ~ProbeCalls() = default;
    virtual int count() {
        SEAM_DEFAULT();
        return 0;
    }
    virtual void poke() { SEAM_DEFAULT(); }
};

class ProbeAnswer : public ProbeCalls {
public:
    explicit ProbeAnswer(int n) : n_(n) {}
    int count() override { return n_; }

private:
    int n_;
};

// An interface a scene answers while it runs: the scene gives `shown` and leaves `hidden`.
class ShowCalls {
public:
    virtual ~ShowCalls() = default;
    virtual bool shown() const {
        SEAM_DEFAULT();
        return false;
    }
    virtual void hidden() { SEAM_DEFAULT(); }
};
struct ShowScene : ShowCalls {
    bool shown() const override { return true; }
};
// An owner whose answer overrides nothing of the interface.
struct IdleScene : ShowCalls {};

// A holder whose slots an owner fills while it runs; `hook` may stay empty, and `unnamed` is
// left out of forEachSlot.
struct OwnedSlots {
    std::function<int()> made;
    std::function<int()> spare;
    std::function<void()> hook;
    std::function<void()> unnamed;
    template <class F>
    void forEachSlot(F&& f) const {
        f("made", made);
        f("spare", spare);
        f("hook", hook, korvo_util::kMayStayEmpty);
    }
};
bool g_slotOwnerRuns = false;

// A holder of function slots.
struct SlotProbe {
    std::function<int()> first;
    std::function<int()> second;
    template <class F>
    void forEachSlot(F&& f) const {
        f("first", first);
        f("second", second);
    }
};

}  // namespace seamtest

namespace {

using configtest::LogCapture;
using korvo_util::seams::Seam;
using korvo_util::seams::WaitingEntry;
using Probe = korvo_util::Neighbour<seamtest::ProbeCalls>;
using Show = korvo_util::Neighbour<seamtest::ShowCalls>;

const bool g_showOwned = Show::answeredWhile<seamtest::ShowScene>(
    "ShowScene", {SEAM_ANSWERS(seamtest::ShowScene, shown), SEAM_ANSWERS(seamtest::ShowScene, hidden)});
const bool g_slotsOwned = korvo_util::Slots<seamtest::OwnedSlots>::filledWhile(
    "SlotScene", [] { return seamtest::g_slotOwnerRuns; }, &seamtest::OwnedSlots::made);
// Filling a member forEachSlot does not name is no slot the ledger can follow.
const bool g_unnamedFilled = korvo_util::Slots<seamtest::OwnedSlots>::filledWhile(
    "StrayScene", nullptr, &seamtest::OwnedSlots::unnamed);

const Seam* findSeam(const std::vector<Seam>& seams, const std::string& name) {
    auto it = std::find_if(seams.begin(), seams.end(), [&](const Seam& s) { return s.interface == name; });
    return it == seams.end() ? nullptr : &*it;
}

bool ran(const std::string& method) {
    const auto d = korvo_util::seams::defaultsRun().any;
    return std::find(d.begin(), d.end(), method) != d.end();
}

bool ranWhileOwned(const std::string& method) {
    const auto d = korvo_util::seams::defaultsRun().whileOwned;
    return std::find(d.begin(), d.end(), method) != d.end();
}

// The ledger's problems about this file's seams alone (the test binary has many more).
std::vector<std::string> problemsOf(const std::string& prefix, const std::vector<WaitingEntry>& waiting,
                                    const korvo_util::seams::DefaultsRun& defaults) {
    std::vector<std::string> out;
    for (const std::string& p : korvo_util::seams::checkWaiting(korvo_util::seams::all(), defaults, waiting, true))
        if (p.find(prefix) != std::string::npos) out.push_back(p);
    return out;
}

TEST(Seams, MethodNameOfAPrettyFunction) {
    struct Case {
        const char* pretty;
        const char* method;
    } cases[] = {
        {"virtual void data::StoreViews::showTips(const string&)", "data::StoreViews::showTips"},
        {"virtual std::function<void()> ui::X::maker() const", "ui::X::maker"},
        {"virtual std::vector<std::pair<int, int> > A::B::list(int)", "A::B::list"},
        {"virtual bool GuideLinks::hasMainScene() const", "GuideLinks::hasMainScene"},
        {"void freeFunction()", ""},
        {"nonsense", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(korvo_util::seams::methodOf(c.pretty), c.method) << c.pretty;
}

TEST(Seams, TheLedgerKnowsTheInterfaceItsAnswerAndTheDefaultsThatRan) {
    seamtest::ProbeAnswer answer(7);
    const auto seamsBefore = korvo_util::seams::all();
    const Seam* before = findSeam(seamsBefore, "seamtest::ProbeCalls");
    ASSERT_NE(before, nullptr);
    EXPECT_TRUE(before->answer.empty());

    EXPECT_EQ(Probe::get().count(), 0);
    EXPECT_TRUE(ran("seamtest::ProbeCalls::count"));

    Probe::install(&answer);
    EXPECT_EQ(Probe::get().count(), 7);
    const auto seamsNow = korvo_util::seams::all();
    const Seam* now = findSeam(seamsNow, "seamtest::ProbeCalls");
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->answer, "seamtest::ProbeAnswer");
    // A method the answer leaves to the default still shows in the ledger.
    Probe::get().poke();
    EXPECT_TRUE(ran("seamtest::ProbeCalls::poke"));
    const std::string report = korvo_util::seams::report();
    EXPECT_NE(report.find("installed by seamtest::ProbeAnswer"), std::string::npos) << report;
    EXPECT_NE(report.find("  seamtest::ProbeCalls::poke\n"), std::string::npos) << report;
    Probe::remove(&answer);
    EXPECT_EQ(Probe::installed(), nullptr);
}

TEST(Seams, InstallingOverAnAnswerOrRemovingAForeignOneIsLoggedAndTheFirstStays) {
    seamtest::ProbeAnswer first(1);
    seamtest::ProbeAnswer second(2);
    LogCapture log;
    Probe::install(&first);
    Probe::install(&first);  // the same answer again is no conflict
    EXPECT_TRUE(log.lines.empty());

    Probe::install(&second);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("seamtest::ProbeCalls is answered by seamtest::ProbeAnswer already"),
              std::string::npos)
        << log.lines[0];
    EXPECT_EQ(Probe::get().count(), 1);

    Probe::remove(&second);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[1].find("it stays installed"), std::string::npos) << log.lines[1];
    EXPECT_EQ(Probe::get().count(), 1);

    // A wrapping answer hands over explicitly and hands back.
    seamtest::ProbeCalls* previous = Probe::swap(&second);
    EXPECT_EQ(previous, &first);
    EXPECT_EQ(Probe::get().count(), 2);
    Probe::swap(previous);
    EXPECT_EQ(Probe::get().count(), 1);
    EXPECT_EQ(log.lines.size(), 2u);

    Probe::remove(&first);
    EXPECT_EQ(Probe::get().count(), 0);
}

TEST(Seams, WaitingListParsing) {
    std::vector<std::string> problems;
    const auto entries = korvo_util::seams::parseWaiting(
        "# comment\n\n  data::ChatNeighbour   the chat store (data/chat)\r\nui::X::open\tui/features/x\nlonely\n",
        problems);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "data::ChatNeighbour");
    EXPECT_EQ(entries[0].owner, "the chat store (data/chat)");
    EXPECT_EQ(entries[0].line, 3);
    EXPECT_EQ(entries[1].name, "ui::X::open");
    EXPECT_EQ(entries[1].owner, "ui/features/x");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "line 5: lonely names no owner");
}

Seam seam(const char* interface, const char* answer, const char* owner = "") {
    Seam s;
    s.interface = interface;
    s.answer = answer;
    if (*owner != 0) {
        // The owner gives k and leaves m.
        s.owner = owner;
        s.owners.push_back({owner, false, {{"k", true}, {"m", false}}, {}});
    }
    return s;
}

TEST(Seams, WaitingListCheck) {
    Seam slots = seam("S", "its owners (1 of 2 slots)");
    slots.slotHolder = true;
    slots.slots = {"x", "y"};
    slots.emptySlots = {"S::y"};
    Seam bare = seam("T", "");
    bare.slotHolder = true;
    bare.slots = {"z"};
    bare.emptySlots = {"T::z"};
    // U's slot u is filled by its owner while it runs; empty now.
    Seam owned = seam("U", "");
    owned.slotHolder = true;
    owned.slots = {"u"};
    owned.emptySlots = {"U::u"};
    owned.owner = "the U scene";
    owned.owners.push_back({"the U scene", false, {}, {"u"}});
    Seam ownedRunning = owned;
    ownedRunning.interface = "V";
    ownedRunning.emptySlots = {"V::u"};
    ownedRunning.owners[0].running = true;
    const std::vector<Seam> seams = {seam("A", ""),           seam("B", "BAnswer"), seam("C", ""),
                                     seam("E", "", "the E scene"), seam("F", "FAnswer", "the F scene"),
                                     slots, bare, owned};
    // B's defaults run with no owner; E's k and m outside its owner's run, F's m while it runs.
    const korvo_util::seams::DefaultsRun defaults{{"A::f", "B::g", "B::h", "E::k", "E::m", "F::m"}, {"F::m"}};
    const std::vector<WaitingEntry> base = {{"A", "a", 1}, {"C", "c", 2}, {"S::y", "s", 3}, {"T", "t", 4},
                                            {"E::m", "e", 5}, {"F::m", "f", 6}};
    auto with = [&base](std::vector<WaitingEntry> more) {
        std::vector<WaitingEntry> all = base;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    auto without = [&base](const std::string& name) {
        std::vector<WaitingEntry> all;
        for (const WaitingEntry& e : base)
            if (e.name != name) all.push_back(e);
        return all;
    };
    struct Case {
        const char* name;
        std::vector<WaitingEntry> waiting;
        bool checkDefaults;
        std::vector<std::string> problems;
    } cases[] = {
        {"all waiting ones listed", base, false, {}},
        {"one waiting not listed", without("C"), false, {"C is neither answered nor on the waiting list"}},
        {"listed whole but installed", with({{"B", "b", 7}}), false, {"B is listed as waiting but BAnswer answers it"}},
        {"listed whole but owned",
         with({{"E", "e", 7}}),
         false,
         {"E is listed as waiting but the E scene answers it"}},
        {"unknown name", with({{"D::x", "d", 7}}), false, {"line 7: D::x is no seam interface or method of one"}},
        {"a landed owner's line",
         with({{"B::g", "b", 7}}),
         false,
         {"line 7: B::g is listed as waiting but BAnswer answers its interface from launch: the answer gives the "
          "method or the line goes"}},
        // The owner's left method must be listed, installed at launch or not.
        {"a method an owner leaves, not listed",
         without("F::m"),
         false,
         {"F::m is left to its default by the F scene and is not on the waiting list"}},
        // A stale line: the owner answers the method now.
        {"a listed method the owner answers",
         with({{"E::k", "e", 7}}),
         false,
         {"line 7: E::k is listed as waiting but the E scene answers it: the line goes"}},
        {"a listed method the owner does not have",
         with({{"E::q", "e", 7}}),
         false,
         {"line 7: E::q is no method its owners (the E scene) declare"}},
        // E's defaults outside its run pass; B's, of no owner, fail; F::m while it ran is listed.
        {"unlisted defaults",
         base,
         true,
         {"B::g ran its default and is not on the waiting list", "B::h ran its default and is not on the waiting list"}},
        {"an empty slot not listed", without("S::y"), false, {"S::y is an empty slot and is not on the waiting list"}},
        {"a filled slot listed", with({{"S::x", "s", 7}}), false, {"line 7: S::x is listed as waiting but its slot is filled"}},
        {"no such slot", with({{"S::w", "s", 7}}), false, {"line 7: S::w is no slot of S"}},
        {"a holder with every slot empty is listed whole", without("T"), false, {"T is neither answered nor on the waiting list"}},
        {"a slot its owner fills is listed",
         with({{"U::u", "u", 7}}),
         false,
         {"line 7: U::u is listed as waiting but the U scene fills it while it runs"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(korvo_util::seams::checkWaiting(seams, defaults, c.waiting, c.checkDefaults), c.problems) << c.name;
    }
    // While its owner runs, a slot it should fill and that is empty waits like any other.
    std::vector<Seam> running = seams;
    running.push_back(ownedRunning);
    EXPECT_EQ(korvo_util::seams::checkWaiting(running, defaults, base, false),
              std::vector<std::string>{"V::u is empty while the U scene runs and is not on the waiting list"});
    // A default that ran while F's owner ran and is not listed fails however its interface is answered.
    const korvo_util::seams::DefaultsRun ranInRun{{"F::k"}, {"F::k"}};
    EXPECT_EQ(korvo_util::seams::checkWaiting(seams, ranInRun, base, true),
              std::vector<std::string>{"F::k ran its default while its owner ran and is not on the waiting list"});
}

// The compiler's view of an owner's answer: what it overrides is answered, the rest left; the
// defaults that run while the owner's answer is installed are told from those that run outside.
TEST(Seams, AnOwnersLeftMethodsAndTheDefaultsRunWhileItRuns) {
    const auto seams = korvo_util::seams::all();
    const Seam* show = findSeam(seams, "seamtest::ShowCalls");
    ASSERT_NE(show, nullptr);
    ASSERT_TRUE(g_showOwned);
    ASSERT_EQ(show->owners.size(), 1u);
    EXPECT_EQ(show->owners[0].name, "ShowScene");
    EXPECT_EQ(show->owners[0].left(), std::vector<std::string>{"hidden"});
    EXPECT_FALSE(show->owners[0].running);
    const std::string report = korvo_util::seams::report();
    EXPECT_NE(report.find("ShowScene answers while it runs: shown\n"), std::string::npos) << report;
    EXPECT_NE(report.find("ShowScene leaves to the default: hidden\n"), std::string::npos) << report;

    const auto before = korvo_util::seams::defaultsRun();
    Show::get().hidden();  // outside the scene's run: by design
    EXPECT_TRUE(ran("seamtest::ShowCalls::hidden"));
    EXPECT_FALSE(ranWhileOwned("seamtest::ShowCalls::hidden"));
    // Listed with its reason, the left method passes.
    const std::vector<WaitingEntry> listed = {{"seamtest::ShowCalls::hidden", "nothing to hide", 1}};
    EXPECT_EQ(problemsOf("seamtest::ShowCalls", listed, korvo_util::seams::defaultsRun().since(before)),
              std::vector<std::string>{});

    seamtest::ShowScene scene;
    Show::install(&scene);
    EXPECT_TRUE(findSeam(korvo_util::seams::all(), "seamtest::ShowCalls")->owners[0].running);
    Show::get().hidden();
    EXPECT_TRUE(ranWhileOwned("seamtest::ShowCalls::hidden"));
    Show::remove(&scene);
    // Unlisted, it fails twice: left by the owner, and run while the owner ran.
    EXPECT_EQ(problemsOf("seamtest::ShowCalls", {}, korvo_util::seams::defaultsRun().since(before)),
              (std::vector<std::string>{
                  "seamtest::ShowCalls::hidden is left to its default by ShowScene and is not on the waiting list",
                  "seamtest::ShowCalls::hidden ran its default while its owner ran and is not on the waiting list"}));
}

TEST(Seams, AnOwnerThatAnswersNothingIsNoOwner) {
    LogCapture log;
    EXPECT_FALSE(Show::answeredWhile<seamtest::IdleScene>(
        "IdleScene", {SEAM_ANSWERS(seamtest::IdleScene, shown), SEAM_ANSWERS(seamtest::IdleScene, hidden)}));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("IdleScene answers none of the methods of seamtest::ShowCalls"), std::string::npos)
        << log.lines[0];
    const auto seams = korvo_util::seams::all();
    for (const auto& o : findSeam(seams, "seamtest::ShowCalls")->owners) EXPECT_NE(o.name, "IdleScene");
    EXPECT_EQ(korvo_util::seams::report().find("IdleScene"), std::string::npos);
}

TEST(Seams, AnOwnedHoldersEmptySlotsShowAndWaitWhileItsOwnerRuns) {
    ASSERT_TRUE(g_slotsOwned);
    ASSERT_TRUE(g_unnamedFilled);
    auto& slots = korvo_util::Slots<seamtest::OwnedSlots>::get();
    const std::vector<WaitingEntry> spare = {{"seamtest::OwnedSlots::spare", "no use yet", 1}};
    const std::string report = korvo_util::seams::report();
    EXPECT_NE(report.find("no slot filled, empty made, empty spare, empty by design hook\n"), std::string::npos)
        << report;
    // The owner's slots by the names forEachSlot gives them.
    EXPECT_NE(report.find("SlotScene fills while it runs: made\n"), std::string::npos) << report;
    const std::string stray = "StrayScene fills a member of seamtest::OwnedSlots that its forEachSlot does not name";
    // Outside its owner's run the owner's slot may be empty; the other waits on the list, and
    // the one that may stay empty never does.
    EXPECT_EQ(problemsOf("seamtest::OwnedSlots", spare, {}), std::vector<std::string>{stray});
    EXPECT_EQ(problemsOf("seamtest::OwnedSlots", {}, {}),
              (std::vector<std::string>{stray, "seamtest::OwnedSlots::spare is an empty slot and is not on the waiting list"}));
    seamtest::g_slotOwnerRuns = true;
    EXPECT_EQ(problemsOf("seamtest::OwnedSlots", spare, {}),
              (std::vector<std::string>{stray, "seamtest::OwnedSlots::made is empty while SlotScene runs and is not on the "
                                               "waiting list"}));
    slots.made = [] { return 1; };
    EXPECT_EQ(problemsOf("seamtest::OwnedSlots", spare, {}), std::vector<std::string>{stray});
    // Listing the slot that may stay empty is no line of the waiting list.
    EXPECT_EQ(problemsOf("seamtest::OwnedSlots::hook", {{"seamtest::OwnedSlots::hook", "never", 1}}, {}),
              std::vector<std::string>{"line 1: seamtest::OwnedSlots::hook is listed as waiting but may stay empty by design: "
                                       "the line goes"});
    seamtest::g_slotOwnerRuns = false;
    slots = {};
}

TEST(Seams, SlotHoldersAreInTheLedger) {
    auto find = [] {
        for (const Seam& s : korvo_util::seams::all())
            if (s.interface == "seamtest::SlotProbe") return s;
        return Seam{};
    };
    auto& probe = korvo_util::Slots<seamtest::SlotProbe>::get();
    Seam s = find();
    ASSERT_TRUE(s.slotHolder);
    EXPECT_TRUE(s.waiting());
    EXPECT_EQ(s.emptySlots, (std::vector<std::string>{"seamtest::SlotProbe::first", "seamtest::SlotProbe::second"}));
    probe.second = [] { return 2; };
    s = find();
    EXPECT_FALSE(s.waiting());
    EXPECT_EQ(s.emptySlots, std::vector<std::string>{"seamtest::SlotProbe::first"});
    EXPECT_NE(korvo_util::seams::report().find("seamtest::SlotProbe"), std::string::npos);
    probe = {};
}

}  // namespace
