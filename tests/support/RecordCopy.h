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
#include "testkit/FreshOpenDraw.h"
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

// A copy made again from `window`'s record and added where the window sits (then taken down)
// draws every node as the window does now, by the fresh-open check's rules. Placed and sized as
// the window is, as the monkey's copies are: that is its holder's doing.
inline void expectCopyDrawsAsWindow(engine::Node* window, engine::Node* owner) {
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->windowRecord(), nullptr) << "no record of an opening";
    ASSERT_NE(window->windowRecord()->again, nullptr) << window->windowRecord()->describe() << ": no copy can be made";
    engine::Node* parent = window->getParent();
    ASSERT_NE(parent, nullptr);
    const engine::RefPtr<engine::Node> copy = madeAgain(window, owner);
    ASSERT_NE(copy.get(), nullptr) << window->windowRecord()->describe() << ": its copy did not open";
    copy->setPosition(window->getPosition());
    copy->setContentSize(window->getContentSize());
    asOpeningOf(window->windowName(), [&] { parent->addChild(copy.get(), window->getLocalZOrder(), window->getName() + "#copy"); });
    const std::vector<testkit::DrawDifference> diffs =
        testkit::compareDrawn(testkit::drawnOf(window), testkit::drawnOf(copy.get()), {});
    std::string named;
    for (const testkit::DrawDifference& d : diffs)
        named += "\n  " + d.path + ": the window '" + d.aged + "', its copy '" + d.fresh + "'";
    EXPECT_TRUE(diffs.empty()) << window->windowRecord()->describe() << named;
    asPressOf(copy.get(), [&] { copy->removeFromParent(); });
}

}  // namespace tresk::testsupport
