#pragma once

// Stand-ins for windows the app opens whole on their arguments (WindowMakers::installOpening):
// a test installs, under the real class's name, an opening on the same argument types that
// answers a node of its own and notes what it was opened on.
//
//   installStandInOpening<"CPetFightingMap">([](int difficulty) { return noted("Map", difficulty); });

#include <cstddef>

#include "ui/neighbours/MatchScreensCalls.h"

namespace tresk::testsupport {

template <size_t N>
struct ClassName {
    char text[N];
    constexpr ClassName(const char (&name)[N]) {  // NOLINT: written as a literal
        for (size_t i = 0; i < N; ++i) text[i] = name[i];
    }
};

// The window class a stand-in is opened and recorded under.
template <ClassName Name>
struct StandInWindow {
    static constexpr const char* kWindowClass = Name.text;
};

// `make` captures nothing and answers the node standing for the window (null: it failed).
template <ClassName Name, class Make>
void installStandInOpening(Make make) {
    ui::neighbours::WindowMakers::installOpening<StandInWindow<Name>>(make);
}

}  // namespace tresk::testsupport
