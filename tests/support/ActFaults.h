#pragma once

// Every test executable fails the test in which the act guard (engine/base/Acts.h) refused an
// act or a press left a refused send untold (tests/support/ActFaults.cpp, linked into each).
// A test of the guard itself expects its faults instead:
//
//   tresk::testsupport::ExpectActFaults expected;
//   ... the redraw that sends ...
//   EXPECT_THAT(expected.lines(), ElementsAre(HasSubstr("a send of pto.friend.CGetFriendList")));

#include <cstdint>
#include <string>
#include <vector>

namespace tresk::testsupport {

// While one lives, the guard's faults are gathered here, not failed.
class ExpectActFaults {
public:
    ExpectActFaults();
    ~ExpectActFaults();
    ExpectActFaults(const ExpectActFaults&) = delete;
    ExpectActFaults& operator=(const ExpectActFaults&) = delete;

    const std::vector<std::string>& lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

private:
    friend void noteActFault(const std::string& line);
    ExpectActFaults* m_outer;
    std::vector<std::string> m_lines;
};

// While one lives, a layer of window code or a node added straight to a scene without an opening
// is counted, not failed (engine/UnopenedLayers.h), for a test that builds one bare on purpose;
// the reason says why where it is made.
//
//   const tresk::testsupport::AllowUnopened bare("the engine's own layers: no window code");
class AllowUnopened {
public:
    explicit AllowUnopened(const char* reason);
    ~AllowUnopened();
    AllowUnopened(const AllowUnopened&) = delete;
    AllowUnopened& operator=(const AllowUnopened&) = delete;

private:
    bool m_before;
    uint64_t m_countedBefore;
};

}  // namespace tresk::testsupport
