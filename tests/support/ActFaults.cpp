// Linked into every test executable (cmake/TreskLayers.cmake): a fault of the act guard fails the
// test it happened in, unless the test expects it (tests/support/ActFaults.h).
#include "tests/support/ActFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/UnopenedLayers.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"

namespace tresk::testsupport {

namespace {
ExpectActFaults* g_expected = nullptr;
// What came up under an allowance, kept apart from what is still made by hand by mistake.
uint64_t g_allowed = 0;
}  // namespace

void noteActFault(const std::string& line) {
    if (g_expected != nullptr) {
        g_expected->m_lines.push_back(line);
        return;
    }
    ADD_FAILURE() << line;
}

ExpectActFaults::ExpectActFaults() : m_outer(g_expected) { g_expected = this; }

ExpectActFaults::~ExpectActFaults() { g_expected = m_outer; }

AllowUnopened::AllowUnopened(const char* reason)
    : m_before(engine::unopened::faults()), m_countedBefore(engine::unopened::counted()) {
    (void)reason;  // read where the allowance is made
    engine::unopened::setFaults(engine::doors::key(), false);
}

AllowUnopened::~AllowUnopened() {
    engine::unopened::setFaults(engine::doors::key(), m_before);
    g_allowed += engine::unopened::counted() - m_countedBefore;
}

// Set for each executable by the build (tests/CMakeLists.txt): true where some windows are
// still made and added by hand.
extern const bool kUnopenedCounted;
// The same for the nodes added straight to a scene (tests/CMakeLists.txt).
extern const bool kSceneNodesCounted;

namespace {

// The counted layers, most first, so the next fixture or window to move shows at the top.
void printCounts(const char* what, const std::map<std::string, uint64_t>& counts) {
    std::vector<std::pair<std::string, uint64_t>> rows(counts.begin(), counts.end());
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::fprintf(stderr, "tests: by %s:", what);
    for (const auto& [name, n] : rows) std::fprintf(stderr, " %s %llu;", name.c_str(), static_cast<unsigned long long>(n));
    std::fprintf(stderr, "\n");
}

class ActFaultListener : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        m_atStart = engine::unopened::counted();
        m_sceneNodesAtStart = engine::unopened::countedSceneNodes();
    }
    void OnTestEnd(const testing::TestInfo& test) override {
        const uint64_t n = engine::unopened::counted() - m_atStart;
        if (n != 0) m_bySuite[test.test_suite_name()] += n;
        const uint64_t nodes = engine::unopened::countedSceneNodes() - m_sceneNodesAtStart;
        if (nodes != 0) m_sceneNodesBySuite[test.test_suite_name()] += nodes;
    }
    void OnTestProgramStart(const testing::UnitTest&) override {
        engine::acts::setFaultSink(&noteActFault);
        // Where windows are still made and added by hand, the layers of window code among them
        // and the nodes added straight to a scene that come up without an opening are counted
        // here, and a fault only in the tests that turn the rule on. Elsewhere they fail their
        // test, as in the app.
        engine::unopened::setFaults(engine::doors::key(), !kUnopenedCounted);
        engine::unopened::setSceneNodeFaults(engine::doors::key(), !kSceneNodesCounted);
    }
    void OnTestProgramEnd(const testing::UnitTest&) override {
        engine::acts::setFaultSink(nullptr);
        const uint64_t layers = engine::unopened::counted();
        const uint64_t onScenes = engine::unopened::countedSceneNodes();
        if (layers != 0 || onScenes != 0)
            std::fprintf(stderr,
                         "tests: %llu layers of window code and %llu nodes added straight to a scene came up "
                         "without an opening (counted)\n",
                         static_cast<unsigned long long>(layers), static_cast<unsigned long long>(onScenes));
        if (layers != 0) {
            std::fprintf(stderr, "tests: %llu of those layers were allowed bare on purpose\n",
                         static_cast<unsigned long long>(g_allowed));
            printCounts("test suite", m_bySuite);
            printCounts("class", engine::unopened::countedByClass());
        }
        if (onScenes != 0) printCounts("test suite, of the nodes added straight to a scene", m_sceneNodesBySuite);
    }

    uint64_t m_atStart = 0;
    uint64_t m_sceneNodesAtStart = 0;
    std::map<std::string, uint64_t> m_bySuite;
    std::map<std::string, uint64_t> m_sceneNodesBySuite;
};

[[maybe_unused]] const bool kListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ActFaultListener);
    return true;
}();

}  // namespace

}  // namespace tresk::testsupport
