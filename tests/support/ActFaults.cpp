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

namespace {

class ActFaultListener : public testing::EmptyTestEventListener {
    void OnTestProgramStart(const testing::UnitTest&) override {
        engine::acts::setFaultSink(&noteActFault);
        // The tests' windows are still mostly made and added by hand: the layers of window code
        // among them that come up without an opening are counted here, and a fault only in the
        // tests that turn the rule on (and in the monkey, wherever it runs).
        engine::unopened::setFaults(engine::doors::key(), false);
    }
    void OnTestProgramEnd(const testing::UnitTest&) override {
        engine::acts::setFaultSink(nullptr);
        if (const uint64_t n = engine::unopened::counted())
            std::fprintf(stderr, "tests: %llu layers of window code came up without an opening (counted)\n",
                         static_cast<unsigned long long>(n));
    }
};

[[maybe_unused]] const bool kListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ActFaultListener);
    return true;
}();

}  // namespace

}  // namespace tresk::testsupport
