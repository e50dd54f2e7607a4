// Linked into every test executable (cmake/TreskLayers.cmake): a fault of the act guard fails the
// test it happened in, unless the test expects it (tests/support/ActFaults.h).
#include "tests/support/ActFaults.h"

#include <gtest/gtest.h>

#include "engine/base/Acts.h"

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
    void OnTestProgramStart(const testing::UnitTest&) override { engine::acts::setFaultSink(&noteActFault); }
    void OnTestProgramEnd(const testing::UnitTest&) override { engine::acts::setFaultSink(nullptr); }
};

[[maybe_unused]] const bool kListening = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ActFaultListener);
    return true;
}();

}  // namespace

}  // namespace tresk::testsupport
