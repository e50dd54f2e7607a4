#pragma once

// An overlay that mirrors the text field being edited with the keyboard, with Enter (close),
// Cancel (back to the text the field had when the overlay opened) and Clear.

#include <string>

#include "engine/Node.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Text;
}

class TextFieldContentView : public engine::Layer {
public:
    static constexpr int kSceneZOrder = 400;

    // The overlay, shown; null outside the main, game and workshop-editor scenes.
    static TextFieldContentView* createInstance(float heightRatio);
    bool initLayer(float heightRatio);
    // Places the layout root at x = 0, y = window height * ratio.
    void setHeight(float heightRatio);

    const std::string& getSavedText() const { return m_strSavedText; }
    engine::Node* getRoot() const { return m_pRoot; }

private:
    void mirror(float dt);
    void onClickEnter(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCancel(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickClear(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* m_pRoot = nullptr;
    engine::ui::Text* m_pInputText = nullptr;
    std::string m_strSavedText;
};
