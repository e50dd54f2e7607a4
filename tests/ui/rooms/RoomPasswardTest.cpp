// The room password keypad: digits, editing keys, and its one hand-over before it leaves.

#include <gtest/gtest.h>

#include "tests/support/OpenedWindows.h"
#include "tests/ui/rooms/RoomsFixture.h"
#include "ui/features/rooms/RoomPassward.h"

namespace {

using namespace roomstest;

// The window a keypad sits in: it takes the confirmed digits.
class Taker : public engine::Layer, public RoomPassward::Owner {
public:
    static Taker* create() { return engine::createObject<Taker>(); }
    // The count shows whether the hand-over happened at all, which an empty string alone could not
    // tell from a cancel.
    void passwordChosen(const std::string& digits) override {
        ++calls;
        this->digits = digits;
        // Looks the keypad up during the call itself, so a test can see that the digits arrive
        // while the keypad is still a child of its owner.
        keypadUp = getChildByName("RoomPassward") != nullptr;
    }
    int calls = 0;
    std::string digits;
    bool keypadUp = false;
};

class RoomPasswardTest : public RoomsTest {
protected:
    RoomPassward* open() {
        // Each open() points taker at the window it has just opened, so the checks that follow
        // read that window and not one from an earlier round.
        taker = tresk::testsupport::openedOnScene<Taker>(scene, "Taker", 300, [] { return Taker::create(); });
        if (taker == nullptr) return nullptr;
        // As the room creation window opens its keypad: in a press of its own.
        RoomPassward* k = tresk::testsupport::openedInPressOf<RoomPassward>(
            taker, taker, "RoomPassward", 0,
            [](RoomPassward::Use use) -> RoomPassward* {
                RoomPassward* made = RoomPassward::create();
                // A failed initLayer gives null just as a failed create does, so the expectation
                // below reports both.
                return made != nullptr && made->initLayer(use) ? made : nullptr;
            },
            RoomPassward::Use::Field);
        EXPECT_NE(k, nullptr);
        return k;
    }
    std::string field(RoomPassward* k) { return textOf(k, "RoomPassward/Root/Wnd/Password/TextField"); }
    bool present() { return taker->getChildByName("RoomPassward") != nullptr; }
    Taker* taker = nullptr;
};

TEST_F(RoomPasswardTest, KeepsFourDigitsAndEditingKeysWork) {
    RoomPassward* k = open();
    // The fifth press finds four digits already there and is dropped: the field stays 1234 and
    // does not shift to 2345.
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
    // One digit is enough; Enter asks for no minimum length.
    key(k, "Btn_Enter");
    EXPECT_EQ(taker->calls, 1);
    EXPECT_EQ(taker->digits, "9");
    EXPECT_TRUE(taker->keypadUp);
    // With keypadUp true above, this fixes the order: the digits are handed over first, then the
    // keypad leaves.
    EXPECT_FALSE(present());
}

TEST_F(RoomPasswardTest, EmptyEnterConfirmsEmpty) {
    RoomPassward* k = open();
    key(k, "Btn_Enter");
    // One call with an empty string is a confirmation of no digits; a cancel would leave the count
    // at 0.
    EXPECT_EQ(taker->calls, 1);
    EXPECT_EQ(taker->digits, "");
    EXPECT_FALSE(present());
}

TEST_F(RoomPasswardTest, CloseAndBackKeyCancelWhateverWasTyped) {
    for (bool viaBackKey : {false, true}) {
        SCOPED_TRACE(viaBackKey ? "back key" : "close");
        RoomPassward* k = open();
        key(k, "Btn_7");
        key(k, "Btn_8");
        if (viaBackKey)
            backKey();
        else
            pressAt(k, "RoomPassward/Root/Wnd/Btn_Close");
        EXPECT_EQ(taker->calls, 0) << "a cancel hands nothing over";
        EXPECT_FALSE(present());
    }
}

TEST_F(RoomPasswardTest, DetachedKeypadOnlyLeaves) {
    RoomPassward* k = open();
    key(k, "Btn_3");
    // Detached after a digit was typed, so Enter has something to hand over and still must not
    // call the owner.
    k->detach();
    key(k, "Btn_Enter");
    EXPECT_EQ(taker->calls, 0);
    EXPECT_FALSE(present());
}

}  // namespace
