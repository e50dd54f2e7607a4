#pragma once

// What the common helpers need from the scene layer, which sits above them: the tip and
// text-input slots of the common base scene, and the scene manager's current scene type.
// The scene layer implements CommonSceneSlots on its common base scene and installs the
// scene-type source at start-up.

#include <functional>

class MessageTip;
class TextFieldContentView;

class CommonSceneSlots {
public:
    virtual ~CommonSceneSlots() = default;
    // Keeps the tip in the slot and adds it to the scene at z-order 999 named "MessageTip".
    virtual void addMessageTipLayer(MessageTip* tip) = 0;
    // Removes the kept tip with its schedules and actions and empties the slot; nothing when empty.
    virtual void removeMessageTipLayer() = 0;
    // Adds the overlay at z-order 400 named "TextFieldContentView" and keeps it in the slot.
    virtual void addTextFieldContentView(TextFieldContentView* view) = 0;
    // Removes the kept overlay with cleanup and empties the slot.
    virtual void removeTextFieldContentView() = 0;
    virtual TextFieldContentView* getTextFieldContentView() const = 0;
    // The common pet detail popup of a pet card id (what a touch on a pet icon opens).
    virtual void openPetDetail(int petId) = 0;
};

namespace ui::common {

// The running scene when it is a common scene, else null.
CommonSceneSlots* runningCommonScene();

// Scene types of the scene manager that the helpers tell apart.
enum SceneType : int { kSceneMain = 3, kSceneGame = 4, kSceneWorkshopEditor = 6 };
// Installed by the scene manager; without one the current type is -1 (no scene).
void setSceneTypeSource(std::function<int()> source);
int currentSceneType();

}  // namespace ui::common
