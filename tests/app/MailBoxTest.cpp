// The mail box in the lobby: mails from the server's frames, the rows' markers and life texts,
// the read sweep on a touch, receiving and deleting the open mail, and the refused requests.
#include <gtest/gtest.h>

#include <functional>

#include "engine/base/DoorKeyRing.h"
#include "testkit/AppWays.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "testkit/MonkeyChecks.h"
#include "tests/app/SocialSmallWindowsFixture.h"
#include "ui/features/social/EmailPanel.h"

namespace socialwindows_test {

constexpr int64_t kDay = EmailPanel::kDayMs, kHour = EmailPanel::kHourMs, kMinute = EmailPanel::kMinuteMs;

class MailBox : public SocialSmallWindows {
protected:
    EmailPanel* open() {
        tresk::testsupport::asPressOf(lobby(), [&] { lobby()->touchEmail(nullptr, Touch::Ended); });
        return dynamic_cast<EmailPanel*>(lobby()->getChildByName("Email"));
    }
    // A mail that lives `lifeMs` more; `items` attachments, received or not.
    pto::chat::SystemMsg mail(uint64_t id, int64_t lifeMs, int items = 0, bool received = false, bool read = false) {
        pto::chat::SystemMsg m;
        m.set_msgid(id);
        m.set_msgtype(7);
        m.set_title("Mail " + std::to_string(id));
        m.set_content("Body " + std::to_string(id));
        for (int i = 0; i < items; ++i) {
            auto* item = m.add_itemlist();
            item->set_itemid(100 + static_cast<uint32_t>(i));
            item->set_itemnum(2);
        }
        if (items > 0) m.set_isreceived(received);
        m.set_isread(read);
        m.set_startstamp(static_cast<uint64_t>(nowMs() - kDay));
        m.set_endstamp(static_cast<uint64_t>(nowMs() + lifeMs));
        return m;
    }
    void arrive(const std::vector<pto::chat::SystemMsg>& mails) {
        pto::chat::SSendSystemMsg m;
        for (const auto& one : mails) *m.add_systemmsglist() = one;
        serverSends(m);
    }
    // The row showing the mail of that title.
    engine::Node* rowOf(EmailPanel* w, const std::string& title) {
        for (long i = 0; i < rows(w->table()); ++i)
            if (textAt(row(w->table(), i), "Title") == title) return row(w->table(), i);
        return nullptr;
    }
    void touch(EmailPanel* w, const std::string& title) {
        for (long i = 0; i < rows(w->table()); ++i)
            if (textAt(row(w->table(), i), "Title") == title)
                tresk::testsupport::asPressOf(
                    w, [&] { w->tableCellTouched(w->table(), cellOf(w->table(), i)); });
    }
    // The titles of the rows the table has laid out, in order.
    static std::vector<std::string> drawn(EmailPanel* w) {
        std::vector<std::string> out;
        const long laid = static_cast<long>(w->table()->getUsedCellCount());
        for (long i = 0; i < laid; ++i)
            if (engine::ui::TableViewCell* c = w->table()->cellAtIndex(i)) out.push_back(textAt(c->getChildByName("Cell"), "Title"));
        return out;
    }
    std::vector<std::pair<uint32_t, int>> operations() {
        marker();
        std::vector<std::pair<uint32_t, int>> out;
        for (const auto& m : sent<pto::chat::COperateSystemMsg>()) out.emplace_back(m.msgid(), m.operate());
        return out;
    }
};

TEST_F(MailBox, AnEmptyBoxShowsEmptyUntilAMailArrives) {
    ASSERT_NE(enterConnected(), nullptr);
    EmailPanel* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(shownAt(w->root(), "Root/Box/Empty"));
    EXPECT_EQ(rows(w->table()), 0);
    EXPECT_FALSE(shownAt(w->root(), "Root/Mail/Page"));
    arrive({mail(1, kDay)});
    EXPECT_FALSE(shownAt(w->root(), "Root/Box/Empty"));
    EXPECT_EQ(rows(w->table()), 1);
    EXPECT_EQ(textAt(row(w->table(), 0), "Content"), "Body 1");
}

TEST_F(MailBox, LifeTextsAndTheirVisibility) {
    struct Case {
        int64_t remaining;
        bool pending;
        bool shown;
        std::string text;
    };
    for (const Case& c : std::vector<Case>{{6 * kDay, true, false, "T10512 6"},
                                           {5 * kDay + 23 * kHour, true, true, "T10512 5"},
                                           {3 * kHour, true, true, "T10513 3"},
                                           {59 * kMinute, true, true, "T10514 59"},
                                           {500, true, true, "T10516"},
                                           {3 * kDay, false, false, "T10512 3"},
                                           // An expired mail follows the same rule: no stale look.
                                           {500, false, false, "T10516"},
                                           {-kDay, false, false, "T10516"}}) {
        std::string text;
        EXPECT_EQ(EmailPanel::lifeText(c.remaining, c.pending, text), c.shown) << c.remaining;
        EXPECT_EQ(text, c.text) << c.remaining;
    }
    // In the rows: a pending mail's text, then the same row for an expired one without items.
    ASSERT_NE(enterConnected(), nullptr);
    arrive({mail(1, 5 * kDay + 23 * kHour, 1)});
    EmailPanel* w = open();
    ASSERT_NE(w, nullptr);
    engine::Node* r = rowOf(w, "Mail 1");
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(shownAt(r, "Life"));
    EXPECT_EQ(textAt(r, "Life"), "T10512 5");
    pto::chat::SystemMsg gone = mail(1, 0);
    gone.set_operate(pto::chat::SYSTEM_MSG_OPERATE_DELETE);
    arrive({gone, mail(2, 500)});
    r = rowOf(w, "Mail 2");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(textAt(r, "Life"), "T10516");
    EXPECT_FALSE(shownAt(r, "Life"));
}

TEST_F(MailBox, TouchingARowMarksEveryMailWithoutPendingItemsOnce) {
    ASSERT_NE(enterConnected(), nullptr);
    arrive({mail(1, kDay), mail(2, kDay, 2, false), mail(3, kDay, 1, true), mail(4, kDay, 0, false, true)});
    EmailPanel* w = open();
    ASSERT_NE(w, nullptr);
    touch(w, "Mail 2");
    auto ops = operations();
    std::sort(ops.begin(), ops.end());
    EXPECT_EQ(ops, (std::vector<std::pair<uint32_t, int>>{{1, 1}, {3, 1}}));
    // The pending mail is open and stays unread, its marker on.
    EXPECT_TRUE(shownAt(w->root(), "Root/Mail/Page"));
    EXPECT_EQ(w->selectedId(), 2u);
    EXPECT_TRUE(shownAt(rowOf(w, "Mail 2"), "Point"));
    EXPECT_FALSE(shownAt(rowOf(w, "Mail 1"), "Point"));
    EXPECT_FALSE(nodes::childAs<engine::ui::Widget>(rowOf(w, "Mail 2"), "Back")->isBright());
    EXPECT_TRUE(shownAt(w->root(), "Root/Mail/Page/List"));
    EXPECT_EQ(nodes::childAs<engine::ui::ListView>(w->root(), "Root/Mail/Page/List")->getItems().size(), 2u);
    touch(w, "Mail 1");
    EXPECT_EQ(operations().size(), 2u);
}

TEST_F(MailBox, AttachmentCountsPastAnIntShowWhole) {
    struct Case {
        uint32_t count;
        const char* text;
    };
    ASSERT_NE(enterConnected(), nullptr);
    EmailPanel* w = open();
    ASSERT_NE(w, nullptr);
    uint64_t id = 0;
    for (const Case& c : {Case{2, "2"}, Case{2147483648u, "2147483648"}, Case{3000000000u, "3000000000"},
                          Case{4294967295u, "4294967295"}}) {
        SCOPED_TRACE(c.count);
        pto::chat::SystemMsg m = mail(++id, kDay, 1);
        m.mutable_itemlist(0)->set_itemnum(c.count);
        arrive({m});
        touch(w, "Mail " + std::to_string(id));
        auto* list = nodes::childAs<engine::ui::ListView>(w->root(), "Root/Mail/Page/List");
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->getItems().size(), 1u);
        engine::Node* cell = list->getItems().front()->getChildByName("ItemCell");
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(shownAt(cell, "Num"));
        EXPECT_EQ(textAt(cell, "Num"), c.text);
    }
}

TEST_F(MailBox, ReceivingDimsTheGetButtonAndDeletingClosesThePage) {
    ASSERT_NE(enterConnected(), nullptr);
    const uint64_t wide = (uint64_t{1} << 32) + 5;
    arrive({mail(wide, kDay, 1, false), mail(9, kDay)});
    EmailPanel* w = open();
    ASSERT_NE(w, nullptr);
    touch(w, "Mail " + std::to_string(wide));
    auto* get = nodes::childAs<engine::ui::Widget>(w->root(), "Root/Mail/Page/Btn_Get");
    ASSERT_NE(get, nullptr);
    EXPECT_TRUE(get->isVisible());
    EXPECT_TRUE(get->isBright());
    EXPECT_TRUE(get->isEnabled());
    tap(w->root(), "Root/Mail/Page/Btn_Get");
    marker();  // the read sweep went out first: wait until the server has the get too
    auto ops = sent<pto::chat::COperateSystemMsg>();
    EXPECT_EQ(ops.back().msgid(), 5u);
    EXPECT_EQ(ops.back().msgtype(), 7u);
    EXPECT_EQ(ops.back().operate(), 2);
    // Nothing changes before the answer.
    EXPECT_TRUE(get->isBright());
    arrive({mail(wide, kDay, 1, true)});
    EXPECT_TRUE(shownAt(w->root(), "Root/Mail/Page"));
    EXPECT_FALSE(get->isBright());
    EXPECT_FALSE(get->isEnabled());

    tap(w->root(), "Root/Mail/Page/Btn_Remove");
    EXPECT_EQ(operations().back(), (std::pair<uint32_t, int>{5, 4}));
    pto::chat::SystemMsg gone = mail(wide, kDay);
    gone.set_operate(pto::chat::SYSTEM_MSG_OPERATE_DELETE);
    arrive({gone});
    EXPECT_FALSE(shownAt(w->root(), "Root/Mail/Page"));
    EXPECT_EQ(rows(w->table()), 1);
}

// A mail the server sent no time for shows none, not the clock's now.
TEST_F(MailBox, AMailWithNoTimeShowsNone) {
    ASSERT_NE(enterConnected(), nullptr);
    pto::chat::SystemMsg untimed = mail(1, kDay);
    untimed.set_startstamp(0);
    arrive({untimed});
    EmailPanel* w = open();
    ASSERT_NE(w, nullptr);
    touch(w, "Mail 1");
    EXPECT_EQ(textAt(w->root(), "Root/Mail/Page/Time"), "");
    EXPECT_EQ(textAt(row(w->table(), 0), "Time"), "");
}

// The mail picked stays picked while the box lacks it (a reconnect's sync without it, a clear):
// it shows again when it comes back, as a box opened then and pressed on it shows it; the box
// without it shows no page.
TEST_F(MailBox, APickedMailShowsAgainWhenTheBoxGetsItBack) {
    ASSERT_NE(enterConnected(), nullptr);
    arrive({mail(1, kDay), mail(2, kDay)});
    EmailPanel* w = open();
    ASSERT_NE(w, nullptr);
    touch(w, "Mail 2");
    ASSERT_TRUE(shownAt(w->root(), "Root/Mail/Page"));
    CChatDataMgr::Instance()->systemMsg.mails.clear();
    arrive({mail(1, kDay)});
    EXPECT_FALSE(shownAt(w->root(), "Root/Mail/Page"));
    arrive({mail(2, kDay)});
    EXPECT_TRUE(shownAt(w->root(), "Root/Mail/Page"));
    EXPECT_EQ(textAt(w->root(), "Root/Mail/Page/Title"), "Mail 2");
}

TEST_F(MailBox, AnExpiredMailCannotBeReceived) {
    ASSERT_NE(enterConnected(), nullptr);
    arrive({mail(3, 500, 1, false)});
    EmailPanel* w = open();
    ASSERT_NE(w, nullptr);
    touch(w, "Mail 3");
    auto* get = nodes::childAs<engine::ui::Widget>(w->root(), "Root/Mail/Page/Btn_Get");
    EXPECT_FALSE(get->isBright());
    EXPECT_FALSE(get->isEnabled());
}

TEST_F(MailBox, AnEndPastTheSignedRangeCanBeReceived) {
    ASSERT_NE(enterConnected(), nullptr);
    EmailPanel* w = open();
    ASSERT_NE(w, nullptr);
    uint64_t id = 10;
    for (uint64_t end : {uint64_t{1} << 63, ~uint64_t{0}}) {
        SCOPED_TRACE(end);
        pto::chat::SystemMsg m = mail(++id, kDay, 1, false);
        m.set_endstamp(end);
        arrive({m});
        touch(w, "Mail " + std::to_string(id));
        auto* get = nodes::childAs<engine::ui::Widget>(w->root(), "Root/Mail/Page/Btn_Get");
        EXPECT_TRUE(get->isBright());
        EXPECT_TRUE(get->isEnabled());
        EXPECT_FALSE(shownAt(rowOf(w, "Mail " + std::to_string(id)), "Life")) << "far off: no life text";
    }
}

TEST_F(MailBox, RefusedRequestsShowTheNetworkTip) {
    ASSERT_NE(enterConnected(), nullptr);
    arrive({mail(3, kDay, 1, false)});
    EmailPanel* w = open();
    ASSERT_NE(w, nullptr);
    touch(w, "Mail 3");
    h->disconnect();
    for (const char* button : {"Root/Mail/Page/Btn_Get", "Root/Mail/Page/Btn_Remove"}) {
        MessageTip::deinit();
        tap(w->root(), button);
        EXPECT_EQ(lastTip(), "T3004") << button;
        EXPECT_TRUE(shownAt(w->root(), "Root/Mail/Page"));
    }
}

TEST_F(MailBox, ClosingTellsTheLobbyItClosed) {
    ASSERT_NE(enterConnected(), nullptr);
    EmailPanel* w = open();
    ASSERT_NE(w, nullptr);
    struct Listener : ILogicEventHandler {
        std::vector<std::string> seen;
    } listener;
    LogicEventSystem* e = Singleton<LogicEventSystem>::ms_Singleton;
    ASSERT_NE(e, nullptr);
    e->PanelClosed.RegisterCallback(engine::doors::key(), &listener, [&listener](const LogicEventArgs& a) {
        if (const auto* m = dynamic_cast<const StringArgs*>(&a)) listener.seen.push_back(m->text);
        return true;
    });
    tap(w->root(), "Root/Btn_Close");
    EXPECT_EQ(lobby()->getChildByName("Email"), nullptr);
    EXPECT_EQ(listener.seen, std::vector<std::string>{EmailPanel::kClassName});
    e->PanelClosed.UnRegisterCallback(engine::doors::key(), &listener);
    // The closed box no longer follows the store.
    arrive({mail(1, kDay)});
}

// The open box draws the mails the store holds after each change that reaches it: mails that
// come in a notice or a reconnect's sync are laid out as rows. The logout's clear, read inside a
// frame while the box is still up, comes once its scene is being left: the box goes with it and
// draws nothing more.
TEST_F(MailBox, AnOpenBoxDrawsWhatTheStoreHoldsAfterANoticeAReconnectOrALogout) {
    using Titles = std::vector<std::string>;
    struct Case {
        const char* name;
        std::vector<uint64_t> before;
        std::function<void()> change;
        Titles drawn;
        bool sceneLeft = false;
    };
    auto mails = [this](const std::vector<uint64_t>& ids) {
        std::vector<pto::chat::SystemMsg> out;
        for (uint64_t id : ids) {
            out.push_back(mail(id, kDay));
            out.back().set_startstamp(static_cast<uint64_t>(nowMs() - static_cast<int64_t>(id) * kMinute));
        }
        return out;
    };
    const Case cases[] = {
        {"a notice brings five mails to an empty box", {}, [&] { arrive(mails({1, 2, 3, 4, 5})); },
         {"Mail 1", "Mail 2", "Mail 3", "Mail 4", "Mail 5"}},
        {"a reconnect's sync brings one more", {1, 2},
         [&] {
             h->disconnect();
             ASSERT_TRUE(h->connect());
             arrive(mails({1, 2, 3}));
         },
         {"Mail 1", "Mail 2", "Mail 3"}},
        // Last: the lobby goes with the logout.
        {"a logout inside a frame", {1, 2, 3}, [&] { logoutInAFrame(); }, {"Mail 1", "Mail 2", "Mail 3"}, true},
    };
    ASSERT_NE(enterConnected(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChatDataMgr::Instance()->systemMsg.mails.clear();
        if (!c.before.empty()) arrive(mails(c.before));
        engine::RefPtr<EmailPanel> w(open());
        ASSERT_NE(w.get(), nullptr);
        EXPECT_EQ(drawn(w.get()).size(), c.before.size());
        c.change();
        EXPECT_EQ(drawn(w.get()), c.drawn);
        EXPECT_EQ(w->isInCutScene(), c.sceneLeft);
        if (!c.sceneLeft) {
            EXPECT_EQ(tresk::testkit::staleTables(w.get()), "");
            EXPECT_EQ(shownAt(w->root(), "Root/Box/Empty"), c.drawn.empty());
        }
        // Closed by its button, or gone with the scene the logout left.
        if (c.sceneLeft)
            tresk::testsupport::asSceneLeave([&] { w->removeFromParent(); });
        else
            tresk::testsupport::closeAsPress(w.get());
    }
}

// The close button takes a touch through the screen's input, as a player taps it, right after
// the box opens and once its opening animation has run, with a mail notice between.
TEST_F(MailBox, TheCloseButtonClosesTheBoxOnATouch) {
    ASSERT_NE(enterConnected(), nullptr);
    for (int frames : {0, 60}) {
        SCOPED_TRACE(frames);
        EmailPanel* w = open();
        ASSERT_NE(w, nullptr);
        arrive({mail(static_cast<uint64_t>(frames) + 1, kDay)});
        for (int i = 0; i < frames; ++i) h->step();
        press(at(w->root(), "Root/Btn_Close"));
        h->step();
        EXPECT_EQ(lobby()->getChildByName("Email"), nullptr);
    }
}

}  // namespace socialwindows_test
