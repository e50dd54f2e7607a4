// Linked into every test executable (cmake/TreskLayers.cmake): a fault of the act guard fails the
// test it happened in, unless the test expects it (tests/support/ActFaults.h).
#include "tests/support/ActFaults.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/UnopenedLayers.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"

namespace tresk::testsupport {

namespace {
ExpectActFaults* g_expected = nullptr;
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

AllowUnopened::AllowUnopened(const char* reason) : m_before(engine::unopened::faults()) {
    (void)reason;  // read where the allowance is made
    engine::unopened::setFaults(engine::doors::key(), false);
}

AllowUnopened::~AllowUnopened() { engine::unopened::setFaults(engine::doors::key(), m_before); }

// Set for each executable by the build (tests/CMakeLists.txt): true where some windows are
// still made and added by hand.
extern const bool kUnopenedCounted;

namespace {

class ActFaultListener : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override {
        engine::acts::setFaultSink(&noteActFault);
        // Where windows are still made and added by hand, the layers of window code among them
        // and the nodes added straight to a scene that come up without an opening are counted
        // here, and a fault only in the tests that turn the rule on. Elsewhere they fail their
        // test, as in the app.
        engine::unopened::setFaults(engine::doors::key(), !kUnopenedCounted);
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
    }
};

[[maybe_unused]] const bool kListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ActFaultListener);
    return true;
}();

}  // namespace

}  // namespace tresk::testsupport
