#pragma once

// A window made again from its record, as the checks make a fresh copy, draws the texts the
// window shows now.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Text.h"
#include "testkit/AppWays.h"
#include "ui/neighbours/WindowOpening.h"

namespace tresk::testsupport {

// Every text under `n`, in tree order.
inline std::vector<std::string> textsUnder(const engine::Node* n) {
    std::vector<std::string> out;
    std::function<void(const engine::Node*)> walk = [&](const engine::Node* at) {
        if (const auto* t = dynamic_cast<const engine::ui::Text*>(at)) out.push_back(t->getString());
        for (const engine::Node* c : at->getChildren()) walk(c);
    };
    walk(n);
    return out;
}

// A copy of `window` made again from its record under `owner`, in the copy's own opening as the
// checks make a fresh copy; null without a record.
inline engine::RefPtr<engine::Node> madeAgain(const engine::Node* window, engine::Node* owner) {
    if (window == nullptr || window->windowRecord() == nullptr) return {};
    return asOpeningOf(window->windowName(),
                       [&] { return ui::neighbours::WindowClasses::again(*window->windowRecord(), owner); });
}

inline void expectCopyShowsTheSameTexts(const engine::Node* window, engine::Node* owner) {
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowRecord(), nullptr);
    const engine::RefPtr<engine::Node> copy = madeAgain(window, owner);
    ASSERT_NE(copy.get(), nullptr);
    const std::vector<std::string> shown = textsUnder(window);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(textsUnder(copy.get()), shown);
}

}  // namespace tresk::testsupport
