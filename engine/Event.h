/*
 * Carries input and named notices to listeners as reference-counted events. A Touch lives as long
 * as its finger is down and is updated in place, while the events around it are made for one
 * delivery. Each Event subclass passes its own Type to the base, and code that receives a plain
 * Event casts by that tag, so the two must agree. A handler answers through the event itself:
 * stopPropagation() sets a flag that the deliverer reads after the handler returns.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

// One finger. Locations are in design units with the origin at the bottom left.
class Touch : public Ref {
public:
    Touch() = default;
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Pressure as the device reports it; 0 on devices without a pressure sensor.
    float getForce() const { return force_; }
    float getMaxForce() const { return maxForce_; }

    // Moves a touch already under way: the old location becomes the previous one and the start
    // stays.
    void setTouchInfo(int id, const Vec2& location, float force = 0.f, float maxForce = 0.f);
    // Begins a touch afresh, so that nothing of an earlier location shows in its delta or start.
    void startAt(int id, const Vec2& location, float force = 0.f, float maxForce = 0.f);

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
    float force_ = 0.f;
    float maxForce_ = 0.f;
};

// Keyboard key codes; the Android back key and escape share Back (6).
enum class KeyCode : int {
    None = 0,
    Pause = 1,
    ScrollLock = 2,
    Print = 3,
    SysReq = 4,
    Break = 5,
    Back = 6,
    Escape = 6,
    Backspace = 7,
    Tab = 8,
    BackTab = 9,
    Return = 10,
    CapsLock = 11,
    ShiftLeft = 12,
    ShiftRight = 13,
    CtrlLeft = 14,
    CtrlRight = 15,
    AltLeft = 16,
    AltRight = 17,
    Menu = 18,
    Hyper = 19,
    Insert = 20,
    Home = 21,
    PageUp = 22,
    Delete = 23,
    End = 24,
    PageDown = 25,
    LeftArrow = 26,
    RightArrow = 27,
    UpArrow = 28,
    DownArrow = 29,
    NumLock = 30,
    KeypadEnter = 35,
    KeypadHome = 36,
    KeypadPageUp = 38,
    KeypadEnd = 42,
    KeypadPageDown = 44,
    F1 = 47,
    F2 = 48,
    F3 = 49,
    F4 = 50,
    F12 = 58,
    Space = 59,
    Key0 = 76,
    Key9 = 85,
    LeftBracket = 119,
    RightBracket = 121,
    A = 124,
    D = 127,
    J = 133,
    K = 134,
    L = 135,
    S = 142,
    W = 146,
    Z = 149,
    Enter = 164,
};
// F1 to F12.
inline KeyCode functionKey(int n) { return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1); }
// Takes 0 to 9 and checks no range: digitKey(9) is 76 + 9 = 85, which is Key9.
inline KeyCode digitKey(int d) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Key0) + d); }
// Takes a capital 'A' to 'Z', unchecked: 'D' gives 124 + 3 = 127. Letters without an enumerator
// work too, as 'B' gives 125, a valid value because the enum's underlying type is int.
inline KeyCode letterKey(char upper) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (upper - 'A'));
}

class Event : public Ref {
public:
    enum class Type { Touch, Keyboard, Custom, Mouse };

    Type getType() const { return type_; }
    // Nothing clears the flag again, so an event object that was stopped stays stopped if it is
    // dispatched a second time.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return currentTarget_; }
    void setCurrentTarget(Node* n) { currentTarget_ = n; }

protected:
    explicit Event(Type t) : type_(t) {}

private:
    Type type_;
    bool stopped_ = false;
    // Borrowed, not retained; it is meant for the handler being called.
    Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
public:
    enum class Phase { Began, Moved, Ended, Cancelled };
    explicit EventTouch(Phase p) : Event(Type::Touch), phase_(p) {}
    Phase getPhase() const { return phase_; }
    const std::vector<Touch*>& getTouches() const { return touches_; }
    // Stores bare pointers without retaining them: whoever sets the touches must keep them alive
    // while the event is in use.
    void setTouches(std::vector<Touch*> t) { touches_ = std::move(t); }

private:
    Phase phase_;
    std::vector<Touch*> touches_;
};

class EventKeyboard : public Event {
public:
    EventKeyboard(KeyCode code, bool pressed) : Event(Type::Keyboard), code_(code), pressed_(pressed) {}
    KeyCode getKeyCode() const { return code_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode code_;
    bool pressed_;
};

// A mouse wheel turn: the scroll amounts, y positive away from the player.
class EventMouse : public Event {
public:
    EventMouse(float scrollX, float scrollY) : Event(Type::Mouse), scrollX_(scrollX), scrollY_(scrollY) {}
    float getScrollX() const { return scrollX_; }
    float getScrollY() const { return scrollY_; }

private:
    float scrollX_;
    float scrollY_;
};

class EventCustom : public Event {
public:
    explicit EventCustom(std::string name) : Event(Type::Custom), name_(std::move(name)) {}
    const std::string& getEventName() const { return name_; }
    // The event neither owns nor frees the data, and its type is a matter between sender and
    // listener.
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

private:
    std::string name_;
    void* userData_ = nullptr;
};

}  // namespace engine
