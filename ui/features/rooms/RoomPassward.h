#pragma once

// The numeric room password keypad: up to four digits, backspace, clear, enter and close.
// The caller adds it where it likes; enter, close and the back key each report once through
// the completion callback and then remove the keypad. A caller that goes away before the
// keypad detaches the callback, so a late enter or close reaches nothing.

#include <functional>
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
    using Done = std::function<void(bool confirmed, std::string digits)>;

    static constexpr const char* kLayout = "Gui/GameLobby_CreateGame_Password.csb";
    static constexpr const char* kRootName = "RoomPassward";
    static constexpr size_t kMaxDigits = 4;
    // Where the custom rooms' password button puts it on the lobby scene.
    static constexpr const char* kSceneChildName = "RoomPassward";
    static constexpr int kSceneZOrder = 300;

    static RoomPassward* create() { return engine::createObject<RoomPassward>(); }
    ~RoomPassward() override;

    // Builds the keypad and keeps the callback (replacing an earlier one); false when the
    // layout does not load.
    bool initLayer(Done onDone);
    // Drops the callback: enter and close then only remove the keypad.
    void detach() { onDone_ = nullptr; }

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

    engine::Node* rootNode_ = nullptr;
    engine::Node* keyboardNode_ = nullptr;
    engine::ui::TextField* passwordField_ = nullptr;
    std::string digits_;
    Done onDone_;
    bool finished_ = false;
};

// The custom rooms' password button: a fresh keypad on the running lobby scene (the earlier one
// detached and replaced), held in `keypad`; a confirmed password other than `*current` is sent
// as the room's new password. Nothing opens outside the lobby scene.
void openRoomPasswordKeypad(engine::RefPtr<RoomPassward>& keypad, const std::string* current);
