#include <gtest/gtest.h>

#include <algorithm>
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

TEST(Seams, WaitingListCheck) {
    const std::vector<Seam> seams = {{"A", "", ""}, {"B", "BAnswer", ""}, {"C", "", ""}, {"E", "", "the E scene"}};
    const std::vector<std::string> defaults = {"A::f", "B::g", "B::h", "E::k"};
    struct Case {
        const char* name;
        std::vector<WaitingEntry> waiting;
        bool checkDefaults;
        std::vector<std::string> problems;
    } cases[] = {
        {"all waiting ones listed", {{"A", "a", 1}, {"C", "c", 2}}, false, {}},
        {"one waiting not listed", {{"A", "a", 1}}, false, {"C is neither answered nor on the waiting list"}},
        {"listed whole but installed",
         {{"A", "a", 1}, {"B", "b", 2}, {"C", "c", 3}},
         false,
         {"B is listed as waiting but BAnswer answers it"}},
        {"answered while its owner runs",
         {{"A", "a", 1}, {"C", "c", 2}, {"E", "e", 3}},
         false,
         {"E is listed as waiting but the E scene answers it"}},
        {"unknown name",
         {{"A", "a", 1}, {"C", "c", 2}, {"D::x", "d", 3}},
         false,
         {"line 3: D::x is no seam interface or method of one"}},
        {"defaults of listed methods pass", {{"A", "a", 1}, {"C", "c", 2}, {"B::g", "b", 3}, {"B::h", "b", 4}}, true, {}},
        {"an unlisted default fails",
         {{"A", "a", 1}, {"C", "c", 2}, {"B::g", "b", 3}},
         true,
         {"B::h ran its default and is not on the waiting list"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(korvo_util::seams::checkWaiting(seams, defaults, c.waiting, c.checkDefaults), c.problems) << c.name;
    }
}

}  // namespace
