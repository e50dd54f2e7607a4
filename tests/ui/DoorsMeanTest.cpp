// Each door hears only what it says it hears: a store's event as a notice only where no request
// is answered, a state answer beside the store that handles it, never in its place; an ask only
// the answer to a request that is out.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "data/StoreEvents.h"
#include "data/StoreNotices.h"
#include "data/WindowNotices.h"
#include "engine/Node.h"
#include "engine/base/DoorKeyRing.h"
#include "logic/logic.pb.h"
#include "tests/support/ActFaults.h"
#include "tests/support/OpenedWindows.h"
#include "tests/ui/BoxSceneTest.h"
#include "testkit/AppWays.h"
#include "tests/support/ScreenTestHarness.h"
#include "tests/support/UiTexts.h"
#include "tests/ui/UiFixture.h"
#include "ui/common/Ask.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/PopBoxesManager.h"

namespace {

using tresk::testsupport::ExpectActFaults;
using ui::common::Answers;
using ui::common::Asker;
using ui::common::AskKind;

// SMushroomGodPvpInfo answers CMushroomGodPvpInfo; SBackGift answers nothing.
using Answer = pto::logic::SMushroomGodPvpInfo;
using Notice = pto::logic::SBackGift;

class DoorsMeanTest : public uitest::BoxSceneTest {
protected:
    void SetUp() override {
        BoxSceneTest::SetUp();
        window = tresk::testsupport::holderOnScene(scene, "Listener", 10, "Listener");
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        for (data::LogicLink::Registration& r : stores) data::LogicLink::off(engine::doors::key(), r);
        BoxSceneTest::TearDown();
    }
    // A store that handles M and fires the pieces' set for it.
    template <class M>
    void storeFiresFor(std::vector<std::string>* heard = nullptr) {
        stores.push_back(data::LogicLink::on<M>(engine::doors::key(), std::function<void(const M&)>([heard](const M& m) {
            if (heard != nullptr) heard->push_back("store " + m.GetTypeName());
            data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, Int2Args());
        })));
    }
    template <class M>
    static void arrive() {
        M m;
        data::LogicLink::dispatch(engine::doors::key(), data::LogicLink::idOf<M>(), &m);
    }

    engine::Node* window = nullptr;
    std::vector<data::LogicLink::Registration> stores;
};

// A state answer is heard after the store that handles it, which keeps its place on the table;
// a notice taken as one is a fault and heard by no one but its store.
TEST_F(DoorsMeanTest, AStateAnswerIsHeardBesideTheStoreNeverInItsPlace) {
    std::vector<std::string> heard;
    storeFiresFor<Answer>(&heard);
    storeFiresFor<Notice>(&heard);
    const auto before = data::LogicLink::invoker().current(engine::doors::key(), data::LogicLink::idOf<Answer>()).token;
    ui::common::NoticeDoor notices(window);
    notices.onStateAnswer<Answer>([&heard](const Answer&) { heard.push_back("window answer"); });
    {
        ExpectActFaults expected;
        notices.onStateAnswer<Notice>([&heard](const Notice&) { heard.push_back("window notice"); });
        EXPECT_EQ(expected.lines().size(), 1u);
    }
    EXPECT_EQ(data::LogicLink::invoker().current(engine::doors::key(), data::LogicLink::idOf<Answer>()).token, before);

    arrive<Answer>();
    arrive<Notice>();
    EXPECT_EQ(heard, (std::vector<std::string>{"store pto.logic.SMushroomGodPvpInfo", "window answer",
                                               "store pto.logic.SBackGift"}));
    // Closed, the window hears nothing more; the store goes on.
    notices.close();
    arrive<Answer>();
    EXPECT_EQ(heard.back(), "store pto.logic.SMushroomGodPvpInfo");
    EXPECT_EQ(heard.size(), 4u);
}

// A notice door on a store's event is held against the wire's table as onMessage is: the event
// fired while the store handles a message that answers a request is that answer, so hearing it
// as a notice is a fault naming the window, the message and its requests (heard all the same);
// fired on a notice it is none, nor is the same event heard as a state event.
TEST_F(DoorsMeanTest, AnEventHeardAsANoticeIsHeldAgainstTheTable) {
    storeFiresFor<Answer>();
    storeFiresFor<Notice>();
    int asNotice = 0;
    int asState = 0;
    ui::common::NoticeDoor notices(window);
    notices.onEvent(&LogicEventSystem::PiecesInfoUpdate, [&asNotice](const LogicEventArgs&) { ++asNotice; });
    ui::common::NoticeDoor states(window);
    states.onStateEvent(&LogicEventSystem::PiecesInfoUpdate, [&asState](const LogicEventArgs&) { ++asState; });
    {
        ExpectActFaults expected;
        arrive<Answer>();
        ASSERT_EQ(expected.lines().size(), 1u);
        EXPECT_EQ(expected.lines()[0],
                  "notice door: Listener hears an event as a notice, fired on pto.logic.SMushroomGodPvpInfo, which "
                  "answers pto.logic.CMushroomGodPvpInfo pto.logic.CRefreshPetFightMushroomGodPvp: the asker hears "
                  "its answer through its ask, or the door hears a state event");
    }
    EXPECT_EQ(asNotice, 1);
    EXPECT_EQ(asState, 1);
    ExpectActFaults none;
    arrive<Notice>();
    data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, Int2Args());
    EXPECT_TRUE(none.lines().empty());
    EXPECT_EQ(asNotice, 3);
    EXPECT_EQ(asState, 3);
}

AskKind<Int2Args>& piecesAsk() {
    static AskKind<Int2Args> kind("the pieces", &LogicEventSystem::PiecesInfoUpdate,
                                  [](const Int2Args& a) { return std::optional(Answers::of(a.value1)); },
                                  ui::common::AskKindBase::Reach::kEvery);
    return kind;
}

// An ask that joins hears only the answer to a request about its subject that is out: with none
// out it asks nothing and the store's event, whatever it names, reaches no reaction; with one
// out (another window's) it reacts to that answer alone.
TEST_F(DoorsMeanTest, AnAskWithNoRequestOutHearsNothing) {
    Asker joiner("joiner");
    int reacted = 0;
    const auto react = [&reacted](const Int2Args&) { ++reacted; };
    EXPECT_FALSE(piecesAsk().join(joiner, 7, react));
    EXPECT_EQ(piecesAsk().size(), 0u);
    Int2Args about7;
    about7.value1 = 7;
    data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, about7);
    EXPECT_EQ(reacted, 0);

    Asker sender("sender");
    ASSERT_TRUE(piecesAsk().ask(sender, 7, [] { return true; }, {}));
    EXPECT_FALSE(piecesAsk().join(joiner, 8, react));
    EXPECT_TRUE(piecesAsk().join(joiner, 7, react));
    Int2Args about8;
    about8.value1 = 8;
    data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, about8);
    EXPECT_EQ(reacted, 0);
    data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, about7);
    EXPECT_EQ(reacted, 1);
    data::fireEvent(&LogicEventSystem::PiecesInfoUpdate, about7);
    EXPECT_EQ(reacted, 1);
}

// A sandbox's holder and the scene it sits in hear a store's notice; a window beside the holder
// does not (a copy's refused send is told by the scene's tip, never by the window it is compared
// with).
TEST_F(DoorsMeanTest, ASandboxIsHeardByItsHolderAndItsSceneNotByAWindowBesideIt) {
    engine::Node* holder = tresk::testsupport::holderOnScene(scene, "Holder", 20, "Holder");
    ASSERT_NE(holder, nullptr);
    std::vector<std::string> heard;
    auto door = [&heard](engine::Node* on, const std::string& who) {
        auto d = std::make_unique<ui::common::NoticeDoor>(on);
        d->onStoreNotice<data::LevelUpNotice>([&heard, who](const data::LevelUpNotice&) { heard.push_back(who); });
        return d;
    };
    const auto onScene = door(scene, "scene");
    const auto onWindow = door(window, "window");
    const auto onHolder = door(holder, "holder");
    {
        const ui::common::NoticeDoor::Sandbox alone(holder);
        data::StoreNotices<data::LevelUpNotice>::post(engine::doors::key(), {2, 1});
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"scene", "holder"}));
    heard.clear();
    data::StoreNotices<data::LevelUpNotice>::post(engine::doors::key(), {3, 1});
    EXPECT_EQ(heard, (std::vector<std::string>{"scene", "window", "holder"}));
}

}  // namespace
