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

// A holder of function slots.
struct SlotProbe {
    std::function<int()> first;
    std::function<int()> second;
    template <class F>
    void forEachSlot(F&& f) const {
        f("first", bool(first));
        f("second", bool(second));
    }
};

}  // namespace seamtest

namespace {

using configtest::LogCapture;
using korvo_util::seams::Seam;
using korvo_util::seams::WaitingEntry;
using Probe = korvo_util::Neighbour<seamtest::ProbeCalls>;

const Seam* findSeam(const std::vector<Seam>& seams, const std::string& name) {
    auto it = std::find_if(seams.begin(), seams.end(), [&](const Seam& s) { return s.interface == name; });
    return it == seams.end() ? nullptr : &*it;
}

bool ran(const std::string& method) {
    const auto d = korvo_util::seams::defaultsRun();
    return std::find(d.begin(), d.end(), method) != d.end();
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

Seam seam(const char* interface, const char* answer, const char* owner) {
    Seam s;
    s.interface = interface;
    s.answer = answer;
    s.owner = owner;
    return s;
}

TEST(Seams, WaitingListCheck) {
    Seam slots = seam("S", "its owners (1 of 2 slots)", "");
    slots.slotHolder = true;
    slots.slots = {"x", "y"};
    slots.emptySlots = {"S::y"};
    Seam bare = seam("T", "", "");
    bare.slotHolder = true;
    bare.slots = {"z"};
    bare.emptySlots = {"T::z"};
    const std::vector<Seam> seams = {seam("A", "", ""),           seam("B", "BAnswer", ""),
                                     seam("C", "", ""),           seam("E", "", "the E scene"),
                                     seam("F", "FAnswer", "the F scene"), slots, bare};
    const std::vector<std::string> defaults = {"A::f", "B::g", "B::h", "E::k", "F::m"};
    const std::vector<WaitingEntry> base = {{"A", "a", 1}, {"C", "c", 2}, {"S::y", "s", 3}, {"T", "t", 4}};
    auto with = [&base](std::vector<WaitingEntry> more) {
        std::vector<WaitingEntry> all = base;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    struct Case {
        const char* name;
        std::vector<WaitingEntry> waiting;
        bool checkDefaults;
        std::vector<std::string> problems;
    } cases[] = {
        {"all waiting ones listed", base, false, {}},
        {"one waiting not listed",
         {{"A", "a", 1}, {"S::y", "s", 3}, {"T", "t", 4}},
         false,
         {"C is neither answered nor on the waiting list"}},
        {"listed whole but installed", with({{"B", "b", 5}}), false, {"B is listed as waiting but BAnswer answers it"}},
        {"answered while its owner runs",
         with({{"E", "e", 5}}),
         false,
         {"E is listed as waiting but the E scene answers it"}},
        {"unknown name", with({{"D::x", "d", 5}}), false, {"line 5: D::x is no seam interface or method of one"}},
        // A method of an interface installed at launch waits for nothing: its owner has landed.
        {"a landed owner's line",
         with({{"B::g", "b", 5}}),
         false,
         {"line 5: B::g is listed as waiting but BAnswer answers its interface from launch: the answer gives the "
          "method or the line goes"}},
        // Only B's defaults fail: a scene's interface may list its methods, installed at launch or not.
        {"a scene's lines pass",
         with({{"E::k", "e", 5}, {"F::m", "f", 6}}),
         true,
         {"B::g ran its default and is not on the waiting list", "B::h ran its default and is not on the waiting list"}},
        {"an unlisted default fails",
         base,
         true,
         {"B::g ran its default and is not on the waiting list", "B::h ran its default and is not on the waiting list"}},
        {"an empty slot not listed",
         {{"A", "a", 1}, {"C", "c", 2}, {"T", "t", 4}},
         false,
         {"S::y is an empty slot and is not on the waiting list"}},
        {"a filled slot listed", with({{"S::x", "s", 5}}), false, {"line 5: S::x is listed as waiting but its slot is filled"}},
        {"no such slot", with({{"S::w", "s", 5}}), false, {"line 5: S::w is no slot of S"}},
        {"a holder with every slot empty is listed whole",
         {{"A", "a", 1}, {"C", "c", 2}, {"S::y", "s", 3}},
         false,
         {"T is neither answered nor on the waiting list"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(korvo_util::seams::checkWaiting(seams, defaults, c.waiting, c.checkDefaults), c.problems) << c.name;
    }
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
