// The room password keypad: digits, editing keys, and its one report before it leaves.

#include <gtest/gtest.h>

#include "tests/ui/rooms/RoomsFixture.h"
#include "ui/features/rooms/RoomPassward.h"

namespace {

using namespace roomstest;

struct Report {
    int calls = 0;
    bool confirmed = false;
    std::string digits;
    bool parentAtCall = false;
};

class RoomPasswardTest : public RoomsTest {
protected:
    RoomPassward* open(Report& r) {
        RoomPassward* k = RoomPassward::create();
        EXPECT_TRUE(k->initLayer([&r, k](bool ok, std::string d) {
            ++r.calls;
            r.confirmed = ok;
            r.digits = std::move(d);
            r.parentAtCall = k->getParent() != nullptr;
        }));
        scene->addChild(k, 300, "RoomPassward");
        return k;
    }
    std::string field(RoomPassward* k) { return textOf(k, "RoomPassward/Root/Wnd/Password/TextField"); }
    bool present() { return scene->getChildByName("RoomPassward") != nullptr; }
};

TEST_F(RoomPasswardTest, KeepsFourDigitsAndEditingKeysWork) {
    Report r;
    RoomPassward* k = open(r);
    for (const char* d : {"Btn_1", "Btn_2", "Btn_3", "Btn_4", "Btn_5"}) key(k, d);
    EXPECT_EQ(field(k), "1234");
    key(k, "Btn_Backspace");
    EXPECT_EQ(field(k), "123");
    key(k, "Btn_0");
    EXPECT_EQ(field(k), "1230");
    key(k, "Btn_Clear");
    EXPECT_EQ(field(k), "");
    key(k, "Btn_Backspace");  // nothing to remove
    EXPECT_EQ(field(k), "");
    key(k, "Btn_9");
    key(k, "Btn_Enter");
    EXPECT_EQ(r.calls, 1);
    EXPECT_TRUE(r.confirmed);
    EXPECT_EQ(r.digits, "9");
    EXPECT_TRUE(r.parentAtCall);
    EXPECT_FALSE(present());
}

TEST_F(RoomPasswardTest, EmptyEnterConfirmsEmpty) {
    Report r;
    RoomPassward* k = open(r);
    key(k, "Btn_Enter");
    EXPECT_EQ(r.calls, 1);
    EXPECT_TRUE(r.confirmed);
    EXPECT_EQ(r.digits, "");
    EXPECT_FALSE(present());
}

TEST_F(RoomPasswardTest, CloseAndBackKeyCancelWhateverWasTyped) {
    for (bool viaBackKey : {false, true}) {
        SCOPED_TRACE(viaBackKey ? "back key" : "close");
        Report r;
        RoomPassward* k = open(r);
        key(k, "Btn_7");
        key(k, "Btn_8");
        if (viaBackKey)
            backKey();
        else
            pressAt(k, "RoomPassward/Root/Wnd/Btn_Close");
        EXPECT_EQ(r.calls, 1);
        EXPECT_FALSE(r.confirmed);
        EXPECT_EQ(r.digits, "");
        EXPECT_TRUE(r.parentAtCall);
        EXPECT_FALSE(present());
    }
}

TEST_F(RoomPasswardTest, DetachedKeypadOnlyLeaves) {
    Report r;
    RoomPassward* k = open(r);
    key(k, "Btn_3");
    k->detach();
    key(k, "Btn_Enter");
    EXPECT_EQ(r.calls, 0);
    EXPECT_FALSE(present());
}

}  // namespace
