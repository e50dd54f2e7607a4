/*
 * Checks the notice store by itself: how a server message becomes a text and a channel, how each
 * queue is ordered, capped and pruned, and when a shown notice may repeat. Most tests build a
 * SSystemNotice, hand it to processNotice() and read the channel's queue. The tests take the
 * banner's part themselves: popFrontContent() makes the front notice the current one and stamps
 * the show time, and playLastNotice() then uses up a repeat. Ages follow the simulated clock, so
 * they change only through advanceMs().
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "engine/base/DoorKeyRing.h"
#include "net/PtoWatcher.h"
#include "session/LogicNet.h"
#include "tests/support/StoreTips.h"
#include "tests/ui/NoticeFixture.h"
#include "testkit/AppWays.h"

namespace {

using namespace noticetest;

// Fills the tables that templates draw on. The expected texts in the tests are built from these
// entries, so changing one here changes results further down.
class NoticeMgrTest : public NoticeTest {
protected:
    void SetUp() override {
        NoticeTest::SetUp();
        // One format per size of duration, from days down to seconds. Each leaves out the units
        // below its last placeholder, so the day format shows no seconds.
        addText(471, "#1d#2h#3m");
        addText(472, "#1h#2m#3s");
        addText(473, "#1m#2s");
        addText(474, "#1s");
        // Names for stage difficulties 1 to 3. Difficulty 4 has none on purpose, which gives the
        // empty part in "Forest|".
        addText(94015, "Easy");
        addText(94016, "Normal");
        addText(94017, "Hard");
        // The last argument is the number of parameters the template asks for. Template 103 asks
        // for 0 and keeps its text as it stands, with "#1" and the percent sign; 104 asks for 8,
        // one more than the store accepts.
        addTemplate(100, "[#1]", 1);
        addTemplate(101, "#1|#2", 2);
        addTemplate(102, "#1 won #2", 2);
        addTemplate(103, "100% #1 sure", 0);
        addTemplate(104, "#1#2#3#4#5#6#7#8", 8);
        addHero(20280, "Knight");
        // Makes the stages 10334, 20334, 30334 and 40334, whose leading digit equals their
        // difficulty.
        for (int d = 1; d <= 4; ++d) addStage(d * 10000 + 334, "Forest", d);
    }
    // Where the notice went: the channel and text of the only pending notice, or nothing.
    std::optional<std::pair<int, std::string>> queued() {
        std::optional<std::pair<int, std::string>> found;
        for (int c = 0; c < NoticeMgr::kChannelCount; ++c)
            for (const auto& n : mgr->getContentList(c)) {
                // A second notice fails the test at this point but does not stop the search, so
                // the last one found is returned.
                EXPECT_FALSE(found) << "more than one notice queued";
                found = std::make_pair(c, n.text);
            }
        return found;
    }
    // Empties the queues only; current notices and show times stay as they were.
    void clearAll() {
        for (int c = 0; c < NoticeMgr::kChannelCount; ++c) mgr->getContentList(c).clear();
    }
};

// Each function fills one new parameter cell, in the order given. No channel is set: with type 2
// and reach 1 the notice goes to channel 2, which is why the expected results name that channel.
SSystemNotice templ(int id, std::initializer_list<std::function<void(SSystemNotice::ParamCell&)>> cells = {}) {
    SSystemNotice n;
    n.set_noticetype(SSystemNotice::NoticeType_2);
    n.set_noticereach(1);
    n.set_noticeid(static_cast<uint32_t>(id));
    for (const auto& f : cells) f(*n.add_paramcells());
    return n;
}
auto duration(int seconds) {
    return [seconds](SSystemNotice::ParamCell& c) {
        c.set_paramtype(SSystemNotice::ParamType_6);
        c.set_iparam(seconds);
    };
}
// With read set, the number is looked up as a record. A stage then yields two parameters from one
// cell, its name and its difficulty, while an unknown number is used as it is.
auto tableInt(int v, bool read = true) {
    return [v, read](SSystemNotice::ParamCell& c) {
        c.set_paramtype(SSystemNotice::ParamType_1);
        c.set_iparam(v);
        c.set_isreadtable(read);
    };
}
// Captures a copy, so the function stays valid after a temporary argument is gone.
auto str(const std::string& s) {
    return [s](SSystemNotice::ParamCell& c) {
        c.set_paramtype(SSystemNotice::ParamType_2);
        c.set_sparam(s);
    };
}
// One read flag covers the whole list. The values join into a single parameter with commas, and a
// value with no hero record stays a number.
auto ints(std::vector<int> v, bool read) {
    return [v, read](SSystemNotice::ParamCell& c) {
        c.set_paramtype(SSystemNotice::ParamType_3);
        for (int x : v) c.add_aiparam(x);
        c.set_isreadtable(read);
    };
}
auto strs(std::vector<std::string> v) {
    return [v](SSystemNotice::ParamCell& c) {
        c.set_paramtype(SSystemNotice::ParamType_4);
        for (const auto& x : v) c.add_asparam(x);
    };
}

TEST_F(NoticeMgrTest, TextOfEachKindOfNotice) {
    struct Case {
        const char* name;
        SSystemNotice notice;
        std::optional<std::pair<int, std::string>> expected;
    };
    // Has a valid template as well as a content, to show that the content wins.
    SSystemNotice both = templ(100, {str("x")});
    both.set_content("Server restarts soon");
    SSystemNotice neither;
    neither.set_noticetype(SSystemNotice::NoticeType_1);
    neither.set_noticereach(1);
    // Type and reach disagree here on purpose: reach 4 decides the channel, so the notice goes to
    // 6.
    SSystemNotice panel = templ(103);
    panel.set_noticetype(SSystemNotice::NoticeType_3);
    panel.set_noticereach(4);
    // The nickname becomes parameter 1 and "gold" parameter 2. Since the nickname is itself "#2",
    // filling the placeholders one after another over the growing text would put "gold" where the
    // name belongs.
    SSystemNotice nick = templ(102, {str("gold")});
    nick.set_nickname("#2");
    // The nickname counts as a parameter, so it meets the template's count of 1 without any cell.
    SSystemNotice nickOnly = templ(100);
    nickOnly.set_nickname("Ann");

    // 90061 s are 86400 + 3600 + 60 + 1, so the day format gives 1d1h1m and drops the last second.
    // 3600 is the first value in the hour format and 3599 the last in the minute format. A
    // negative duration becomes a single space. Template 101 asks for two parameters and gets both
    // from one stage cell, whereas one string is too few and queues nothing.
    const std::vector<Case> cases = {
        {"content over template", both, {{2, "Server restarts soon"}}},
        {"neither content nor id", neither, std::nullopt},
        {"unknown template", templ(999, {str("x")}), std::nullopt},
        {"reach 4 goes to channel 6", panel, {{6, "100% #1 sure"}}},
        {"count 0 keeps the template", templ(103, {str("unused")}), {{2, "100% #1 sure"}}},
        {"one day", templ(100, {duration(90061)}), {{2, "[1d1h1m]"}}},
        {"one hour", templ(100, {duration(3600)}), {{2, "[1h0m0s]"}}},
        {"below an hour", templ(100, {duration(3599)}), {{2, "[59m59s]"}}},
        {"below a minute", templ(100, {duration(59)}), {{2, "[59s]"}}},
        {"negative duration", templ(100, {duration(-1)}), {{2, "[ ]"}}},
        {"hero list read from the table", templ(100, {ints({20280, 5}, true)}), {{2, "[Knight,5]"}}},
        {"hero list without reading", templ(100, {ints({20280, 5}, false)}), {{2, "[20280,5]"}}},
        {"stage inside a list stays a number", templ(100, {ints({10334}, true)}), {{2, "[10334]"}}},
        {"stage difficulty 1", templ(101, {tableInt(10334)}), {{2, "Forest|Easy"}}},
        {"stage difficulty 2", templ(101, {tableInt(20334)}), {{2, "Forest|Normal"}}},
        {"stage difficulty 3", templ(101, {tableInt(30334)}), {{2, "Forest|Hard"}}},
        {"stage difficulty 4", templ(101, {tableInt(40334)}), {{2, "Forest|"}}},
        {"missing record gives the number", templ(100, {tableInt(50280)}), {{2, "[50280]"}}},
        {"unknown suffix gives the number", templ(100, {tableInt(20999)}), {{2, "[20999]"}}},
        {"string list", templ(100, {strs({"a", "b"})}), {{2, "[a,b]"}}},
        {"nickname comes first", nickOnly, {{2, "[Ann]"}}},
        {"extra parameters ignored", templ(100, {str("a"), str("b")}), {{2, "[a]"}}},
        {"nickname holding a placeholder", nick, {{2, "#2 won gold"}}},
        {"too few parameters", templ(101, {str("a")}), std::nullopt},
        {"count above 7", templ(104, {str("1"), str("2"), str("3"), str("4"), str("5"), str("6"), str("7"), str("8")}),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // queued() looks at every channel, so a notice left from the case before would count as a
        // second one.
        clearAll();
        tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(c.notice); });
        EXPECT_EQ(queued(), c.expected);
    }
}

TEST_F(NoticeMgrTest, ParameterCountErrorsShowTheToast) {
    auto* scene = startCommonScene();
    // The store's tip is a notice the scene's store boxes show.
    const tresk::testsupport::SceneStoreBoxesOn boxes(*scene);
    // One notice has fewer parameters than its template asks for; the other's template asks for 8,
    // which is above the limit.
    for (const SSystemNotice& n : {templ(101, {str("a")}), templ(104, {str("1")})}) {
        // Starts each round without the toast of the round before, so the label found below
        // belongs to this notice.
        MessageTip::deinit();
        tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(n); });
        auto* label = scene->getChildByPathAs<engine::ui::Text>("MessageTip/MessageTip/Root/Cell/Tips");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), NoticeMgr::kParamCountError);
    }
    // A wrong count gives the toast instead of a notice, not in addition to one.
    EXPECT_EQ(queued(), std::nullopt);
}

TEST_F(NoticeMgrTest, FieldsOfAQueuedNotice) {
    SSystemNotice n = textNotice("hi", 3, 2);
    n.set_noticelvl(3);
    n.set_playtimes(4);
    // An odd value is stored unchanged; the queue does not correct it.
    n.set_playinterval(-5);
    n.set_validtime(600);
    tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(n); });
    ASSERT_EQ(mgr->getContentList(3).size(), 1u);
    const NoticeInfo& q = mgr->getContentList(3).front();
    EXPECT_EQ(q.priority, 3);
    EXPECT_EQ(q.playTimes, 4);
    EXPECT_EQ(q.playInterval, -5);
    EXPECT_EQ(q.validTime, 600);
    // The creation time is in milliseconds but the lifetime is in seconds, so code comparing them
    // has to convert one.
    EXPECT_EQ(q.createTime, nowMs());
    EXPECT_EQ(q.reach, 2);

    // The own player's notice outranks any level the server gave.
    SSystemNotice own = textNotice("me", 3);
    own.set_noticelvl(50);
    // This id marks the notice as the player's own. The level of 50 is then replaced by
    // kOwnPriority, not added to it.
    own.set_guid("self-1");
    tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(own); });
    EXPECT_EQ(mgr->getContentList(3).front().text, "me");
    EXPECT_EQ(mgr->getContentList(3).front().priority, NoticeMgr::kOwnPriority);

    // Defaults when the server sends only the text.
    tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(textNotice("plain", 4)); });
    const NoticeInfo& p = mgr->getContentList(4).front();
    EXPECT_EQ(p.priority, 0);
    EXPECT_EQ(p.playTimes, 1);
    // -1 means that nothing was sent. It differs from 0, which is a real pause of no length.
    EXPECT_EQ(p.playInterval, -1);
    EXPECT_EQ(p.validTime, -1);
}

TEST_F(NoticeMgrTest, QueueOrderPruningAndHorns) {
    for (auto [text, lvl] : {std::pair{"a", 5}, {"b", 5}, {"c", 7}}) {
        SSystemNotice n = textNotice(text, 1);
        n.set_noticelvl(lvl);
        tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(n); });
    }
    std::vector<std::string> order;
    while (!mgr->getContentList(1).empty()) {
        order.push_back(mgr->getContentList(1).front().text);
        mgr->popFrontContent(1);
    }
    // The higher level goes first, and equal levels keep their order of arrival: "c" with 7 passes
    // both, "a" stays ahead of "b".
    EXPECT_EQ(order, (std::vector<std::string>{"c", "a", "b"}));
    // Each pop replaces the current notice, so the last one popped remains.
    EXPECT_EQ(mgr->getCurNotice(1).text, "b");
    EXPECT_EQ(mgr->getLastShowTime(1), nowMs());

    // Lifetimes are checked at the next arrival on the channel.
    SSystemNotice shortLived = textNotice("short", 2);
    shortLived.set_validtime(10);
    tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(shortLived); });
    SSystemNotice keeps = textNotice("keeps", 2);
    keeps.set_validtime(11);
    tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(keeps); });
    // "short" is now 1 ms past its 10 s, while "keeps" still has 999 ms of its 11 s.
    advanceMs(10'001);
    tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(textNotice("next", 2)); });
    std::vector<std::string> left;
    for (const auto& n : mgr->getContentList(2)) left.push_back(n.text);
    EXPECT_EQ(left, (std::vector<std::string>{"keeps", "next"}));

    // A large lifetime in seconds does not overflow.
    SSystemNotice longLived = textNotice("long", 4);
    // In milliseconds this is 2,000,000,000,000, far above the 32-bit limit of 2,147,483,647, so
    // the conversion has to be done in 64 bits.
    longLived.set_validtime(2'000'000'000);
    tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(longLived); });
    advanceMs(3'000'000);
    // Only an arrival prunes the queue, so without this notice the lifetime of "long" would not be
    // checked at all.
    tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(textNotice("x", 4)); });
    EXPECT_EQ(mgr->getContentList(4).size(), 2u);

    mgr->AddGoldenHornNotice("old horn");
    mgr->AddGoldenHornNotice("new horn");
    ASSERT_EQ(mgr->getContentList(5).size(), 1u);
    EXPECT_EQ(mgr->getContentList(5).front().text, "new horn");
    // The horn channel holds one pending message. The one pushed out becomes the current notice,
    // just as if it had been shown.
    EXPECT_EQ(mgr->getCurNotice(5).text, "old horn");
}

TEST_F(NoticeMgrTest, CapDropsTheNewestOfTheLowestPriority) {
    SSystemNotice own = textNotice("own", 1);
    own.set_guid("self-1");
    tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(own); });
    for (int i = 0; i < 100; ++i) {
        SSystemNotice n = textNotice("n" + std::to_string(i), 1);
        // Even numbers get level 1 and odd ones level 2. Together with "own" there are 101
        // arrivals, one over the cap. The last, n99, has level 2, so n98 is dropped: at that
        // moment it is the newest with level 1.
        n.set_noticelvl(i % 2 + 1);
        tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(n); });
    }
    const auto& list = mgr->getContentList(1);
    ASSERT_EQ(list.size(), NoticeMgr::kMaxPending);
    EXPECT_EQ(list.front().text, "own");
    bool has98 = false, has96 = false;
    for (const auto& n : list) {
        has98 |= n.text == "n98";
        has96 |= n.text == "n96";
    }
    EXPECT_FALSE(has98);
    EXPECT_TRUE(has96);
    // The survivors of level 1 stand at the end in order of arrival, so n96 is last now that n98
    // is gone.
    EXPECT_EQ(list.back().text, "n96");
}

TEST_F(NoticeMgrTest, ContentThatIsNotUtf8IsDropped) {
    struct Case {
        const char* name;
        std::string bytes;
        bool kept;
    };
    // The second literal is split before the "e" because a hex escape takes in every hex digit
    // that follows, and "e" is one. A broken text is dropped whole: the valid "ok" in front of a
    // truncated sequence does not survive.
    const std::vector<Case> cases = {
        {"plain", "Welcome", true},
        {"two-byte and three-byte", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC", true},
        {"four-byte", "\xF0\x9F\x8E\x89", true},
        {"broken sequence", "ab\xC3\x28", false},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three-byte", "\xE0\x80\xAF", false},
        {"truncated at the end", "ok\xE2\x82", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"stray continuation", "\x80", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clearAll();
        tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(textNotice(c.bytes, 1)); });
        EXPECT_EQ(mgr->getContentList(1).size(), c.kept ? 1u : 0u);
    }
}

TEST_F(NoticeMgrTest, CurrentNoticeExpiryAndRepeats) {
    SSystemNotice n = textNotice("rep", 1);
    n.set_playtimes(3);
    n.set_validtime(600);
    tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(n); });
    mgr->popFrontContent(1);
    // Right after the show, a repeat is granted and used up: 3 plays become 2.
    EXPECT_TRUE(mgr->playLastNotice(1, false));
    EXPECT_EQ(mgr->getCurNotice(1).playTimes, 2);
    // On channel 1 the current notice lasts exactly 20 s after its show, however long its
    // lifetime; here 600 s are far from over. One millisecond more replaces it with a blank
    // notice, which leaves nothing to repeat.
    advanceMs(20'000);
    EXPECT_EQ(mgr->getCurNotice(1).text, "rep");
    advanceMs(1);
    EXPECT_EQ(mgr->getCurNotice(1).text, "");
    EXPECT_EQ(mgr->getCurNotice(1).validTime, 0);
    EXPECT_FALSE(mgr->playLastNotice(1, false));

    // Channel 3 keeps its current notice; the battle scene refuses a repeat of reach 2.
    SSystemNotice far = textNotice("far", 3, 2);
    far.set_playtimes(3);
    far.set_validtime(600);
    tresk::testsupport::asHandlingOf("pto.logic.SSystemNotice", [&] { mgr->processNotice(far); });
    mgr->popFrontContent(3);
    advanceMs(100'000);
    EXPECT_EQ(mgr->getCurNotice(3).text, "far");
    // The true stands for the battle scene. The refusal also clears the current notice, so the
    // text has to be checked before this call.
    EXPECT_FALSE(mgr->playLastNotice(3, true));
    EXPECT_EQ(mgr->getCurNotice(3).text, "");

    // Out-of-range channels read channel 0 and write nothing.
    mgr->setLastShowTime(42, 9);
    // Still 0, so the write to a channel that does not exist did not land in channel 0.
    EXPECT_EQ(mgr->getLastShowTime(9), 0);
    // The same list, not a copy: a caller with a wrong channel number that changes it changes
    // channel 0.
    EXPECT_EQ(&mgr->getContentList(9), &mgr->getContentList(0));
}

TEST_F(NoticeMgrTest, HandlerIsRegisteredByTokenAndRemovedByIt) {
    auto& invoker = LogicNet::Instance()->m_invoker;
    ASSERT_NE(mgr->handlerToken(), 0u);
    SSystemNotice n = textNotice("via table", 1);
    auto wrapped = pto::StockMessage<SSystemNotice>::borrow(n);
    // The unit only points to the wrapped message, which in turn borrows n, so all three must live
    // until the last call through the table.
    zeph::net::PtoWatcher::PtoUnit unit{zeph::net::ProtocolMap::idOf<SSystemNotice>(), &wrapped};
    invoker.invokeProtocolHandler(engine::doors::key(), unit, nullptr);
    EXPECT_EQ(mgr->getContentList(1).size(), 1u);

    // A newer owner of the id keeps its handler when the store ends.
    int other = 0;
    // Registering the same id takes the place of the store's handler.
    auto token = invoker.registerHandler(engine::doors::key(), unit.id, [&](pto::Message*, zeph::net::PtoWatcher*) { ++other; });
    // The store removes its handler by its own token. That token no longer matches the entry, so
    // the newer handler stays.
    mgr->end();
    invoker.invokeProtocolHandler(engine::doors::key(), unit, nullptr);
    EXPECT_EQ(other, 1);
    // Still one notice, so the second call did not reach the store.
    EXPECT_EQ(mgr->getContentList(1).size(), 1u);
    // The handler refers to the local counter and the table outlives this test, so it must be
    // removed before the counter is gone.
    invoker.unregisterHandler(engine::doors::key(), unit.id, token);
}

}  // namespace
