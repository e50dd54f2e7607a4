#pragma once

// The numeric room password keypad: up to four digits, backspace, clear, enter and close.
// The caller adds it where it likes; enter, close and the back key each end it once and remove
// it. It is opened on what a confirmed password is for, and hands the digits to whoever takes
// them at the press: the window it sits in, the custom room its scene shows, or a join of the
// room it names. A keypad whose room went away first is detached, so a late enter reaches nothing.

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class TextField;
class Button;
}  // namespace engine::ui

class RoomPassward : public engine::Layer {
public:
    using TouchType = engine::ui::TouchEventType;
    // What a confirmed password is for.
    enum class Use : int {
        Field = 0,         // the window it sits in (an Owner) takes it, as a form's field
        RoomPassword = 1,  // the custom room on its scene (an Owner) takes it as the room's new one
        JoinRoom = 2,      // the room of the opening's group on its map is joined with it
    };
    // A window that takes a confirmed password.
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual void passwordChosen(const std::string& digits) = 0;
    };

    static constexpr const char* kLayout = "Gui/GameLobby_CreateGame_Password.csb";
    static constexpr const char* kRootName = "RoomPassward";
    static constexpr size_t kMaxDigits = 4;
    // Where the custom rooms' password button puts it on the lobby scene.
    static constexpr const char* kSceneChildName = "RoomPassward";
    static constexpr int kSceneZOrder = 300;

    static RoomPassward* create() { return engine::createObject<RoomPassward>(); }
    ~RoomPassward() override;

    // Builds the keypad for `use` (a join names its room and map); false when the layout does
    // not load.
    bool initLayer(Use use, uint32_t groupId = 0, uint64_t mapId = 0);
    // Enter and close then only remove the keypad.
    void detach() { detached_ = true; }

    void onClickNumButton(engine::Ref* sender, TouchType type);
    void onClickBackspaceButton(engine::Ref* sender, TouchType type);
    void onClickClearButton(engine::Ref* sender, TouchType type);
    void onClickEnterButton(engine::Ref* sender, TouchType type);
    void onClickCloseButton(engine::Ref* sender, TouchType type);
    void refreshNum();

    const std::string& getDigits() const { return digits_; }
    engine::Node* getRootNode() const { return rootNode_; }

private:
    void finish(bool confirmed);
    // Whoever takes the digits now: the window above it, or the custom room on its scene.
    Owner* owner() const;

    engine::Node* rootNode_ = nullptr;
    engine::Node* keyboardNode_ = nullptr;
    engine::ui::TextField* passwordField_ = nullptr;
    std::string digits_;
    Use use_ = Use::Field;
    uint32_t groupId_ = 0;
    uint64_t mapId_ = 0;
    bool detached_ = false;
    bool finished_ = false;
};

// The custom rooms' password button: a fresh keypad on the running lobby scene (the earlier one
// detached and replaced), held in `keypad`, whose confirmed password the room takes. Nothing
// opens outside the lobby scene.
void openRoomPasswordKeypad(engine::RefPtr<RoomPassward>& keypad);
