/*
 * Declares the picture, button, loading bar, slider and tick box widgets that share the Widget
 * base. Each holds its pictures as WidgetImage members and names one of them through sizingImage
 * as the one its size is taken from. A clone starts as a bare instance from createCloneInstance
 * and is filled by copyProperties, so a new field has to be added there to survive cloning.
 * Setters called from code change state without notifying listeners; slider and tick box events
 * come from touches.
 */
#pragma once

#include <functional>
#include <string>

#include "engine/Actions.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A picture widget.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& file, TextureResType type = TextureResType::Local);
    ImageView();
    const char* getKind() const override { return "ImageView"; }

    // A sheet frame no loaded sheet has is logged and leaves the picture as it was.
    void loadTexture(const std::string& file, TextureResType type = TextureResType::Local);
    // The name is the one held by the picture, so after a failed load it is still the earlier one.
    const std::string& getTextureFile() const { return image_.getName(); }
    TextureResType getTextureResType() const { return image_.getType(); }
    SpriteFrame* getSpriteFrame() const { return image_.getSpriteFrame(); }
    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& r) { capInsets_ = r; }
    // With state change on, the dimmed (not bright) look is drawn grey, the normal look in colour.
    void setStateChangeEnabled(bool on) { stateChange_ = on; }
    bool isStateChangeEnabled() const { return stateChange_; }
    // Both conditions are needed: without state change enabled, a dimmed picture keeps its
    // colours.
    bool isDrawnGrey() const { return stateChange_ && !isBright(); }

protected:
    // Makes the bare object only; its contents come from copyProperties.
    Node* createCloneInstance() const override { return ImageView::create(); }
    void copyProperties(const Node* source) override;
    void describe(std::string& line) const override;
    // Points at a member, so it is valid only as long as the widget lives.
    const WidgetImage* sizingImage() const override { return &image_; }

private:
    WidgetImage image_;
    bool scale9_ = false;
    // Kept whether or not nine-slice drawing is on, so the order of the two setters does not
    // matter.
    Rect capInsets_;
    bool stateChange_ = false;
};

// A pressable widget with three looks and a caption. A released press plays the click sound.
class Button : public Widget {
public:
    static Button* create();
    // Looks left empty here are drawn with the normal picture.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::Local);
    Button();
    const char* getKind() const override { return "Button"; }

    // Each look loads on its own: an unknown sheet frame keeps that look's picture.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::Local);
    void loadTextureNormal(const std::string& f, TextureResType type = TextureResType::Local);
    void loadTexturePressed(const std::string& f, TextureResType type = TextureResType::Local);
    void loadTextureDisabled(const std::string& f, TextureResType type = TextureResType::Local);
    // The picture of the current look (the normal one when a look has none).
    const WidgetImage& getCurrentImage() const;
    // Follows the fallback too: a pressed button without a pressed picture reports the normal
    // name.
    const std::string& getCurrentTexture() const { return getCurrentImage().getName(); }

    // An empty title is left out of the button's description line.
    void setTitleText(const std::string& t) { title_ = t; }
    const std::string& getTitleText() const { return title_; }
    void setTitleFontSize(float s) { titleFontSize_ = s; }
    float getTitleFontSize() const { return titleFontSize_; }
    void setTitleFontName(const std::string& n) { titleFont_ = n; }
    const std::string& getTitleFontName() const { return titleFont_; }
    void setTitleColor(const Color3B& c) { titleColor_ = c; }
    const Color3B& getTitleColor() const { return titleColor_; }

    // Scale on touch: while pressed the button is drawn larger by the zoom scale.
    void setPressedActionEnabled(bool on) { pressedAction_ = on; }
    bool isPressedActionEnabled() const { return pressedAction_; }
    // A fraction added to the scale, not a factor: 0.1 draws the button at 1.1 times its size. It
    // is read when the press begins, so a change during a press counts from the next one.
    void setZoomScale(float s) { zoomScale_ = s; }
    float getZoomScale() const { return zoomScale_; }

    // Click sound: this button's own sound, or the common one when it has none.
    void setClickSoundEnabled(bool on) { clickSoundOn_ = on; }
    // This button's own switch only; the common switch can still silence it.
    bool isClickSoundEnabled() const { return clickSoundOn_; }
    void setClickSound(const std::string& name) { clickSound_ = name; }
    // Empty when the button relies on the common sound.
    const std::string& getClickSound() const { return clickSound_; }
    static void setCommonClickSound(const std::string& name);
    static const std::string& getCommonClickSound();
    // Shared by all buttons, and it also mutes those with a sound of their own.
    static void setCommonClickSoundEnabled(bool on);
    static bool isCommonClickSoundEnabled();
    // Who plays the sound (the audio layer installs it); unset, clicks are silent.
    static void setClickSoundPlayer(std::function<void(const std::string&)> player);

protected:
    Node* createCloneInstance() const override { return Button::create(); }
    void copyProperties(const Node* source) override;
    void describe(std::string& line) const override;
    // Applies and takes back the press zoom.
    void onVisualStateChanged() override;
    void releaseUpEvent() override;
    // The normal look decides the size, so pressing or disabling does not resize the button.
    const WidgetImage* sizingImage() const override { return &normal_; }

private:
    // An empty name in the pressed or disabled picture means that the normal one stands in.
    WidgetImage normal_, pressed_, disabled_;
    std::string title_;
    float titleFontSize_ = 20.f;
    std::string titleFont_;
    Color3B titleColor_;
    bool pressedAction_ = false;
    float zoomScale_ = 0.1f;
    // True while the scales below hold the values to go back to; they mean nothing otherwise.
    bool zoomed_ = false;
    // Recorded at each press, separately for the two axes, so an uneven or mirrored scale comes
    // back unchanged.
    float normalScaleX_ = 1.f, normalScaleY_ = 1.f;
    bool clickSoundOn_ = true;
    std::string clickSound_;
};

// A bar filled to a percentage, 0 to 100.
class LoadingBar : public Widget, public ProgressTarget {
public:
    enum class Direction { Left, Right };
    static LoadingBar* create();
    // The percentage is cut to the range like any other, and the texture is loaded as a local one.
    static LoadingBar* create(const std::string& texture, float percent = 0.f);
    LoadingBar();
    const char* getKind() const override { return "LoadingBar"; }

    void loadTexture(const std::string& file, TextureResType type = TextureResType::Local);
    const std::string& getTextureFile() const { return bar_.getName(); }
    TextureResType getTextureResType() const { return bar_.getType(); }
    SpriteFrame* getSpriteFrame() const { return bar_.getSpriteFrame(); }
    // Values outside 0 to 100 are cut to the nearest end, and NaN becomes 0.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(Direction d) { direction_ = d; }
    Direction getDirection() const { return direction_; }
    // Nine-slice stretching of the bar's picture.
    void setScale9Enabled(bool on) { scale9_ = on; }
    bool isScale9Enabled() const { return scale9_; }

    // Lets a progress action drive the bar through ProgressTarget, under the same limits as
    // setPercent.
    void setProgressPercent(float p) override { setPercent(p); }
    float getProgressPercent() const override { return percent_; }

protected:
    Node* createCloneInstance() const override { return LoadingBar::create(); }
    void copyProperties(const Node* source) override;
    void describe(std::string& line) const override;
    const WidgetImage* sizingImage() const override { return &bar_; }

private:
    WidgetImage bar_;
    // Within 0 to 100 and not NaN, as setPercent is the way in and copies come from another bar.
    float percent_ = 0.f;
    Direction direction_ = Direction::Left;
    bool scale9_ = false;
};

// A bar with a ball dragged along it; the percentage follows the touch.
class Slider : public Widget {
public:
    // An accepted touch sends BallDown, then PercentChanged for each new value, and BallUp or
    // BallCancel at the end.
    enum class EventType { PercentChanged, BallDown, BallUp, BallCancel };
    using Callback = std::function<void(Ref*, EventType)>;
    static Slider* create();
    Slider();
    const char* getKind() const override { return "Slider"; }

    // The widget adapts to the bar's picture.
    void loadBarTexture(const std::string& f, TextureResType type = TextureResType::Local);
    // Has no effect on the widget's size, and neither does the ball.
    void loadProgressBarTexture(const std::string& f, TextureResType type = TextureResType::Local);
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed = "",
                              const std::string& disabled = "", TextureResType type = TextureResType::Local);
    const WidgetImage& getBarImage() const { return bar_; }
    const WidgetImage& getProgressBarImage() const { return progress_; }
    const WidgetImage& getBallImage() const { return ball_; }
    // Cut to 0 up to the maximum. Set a larger maximum first: 150 given while the maximum is 100
    // is stored as 100.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    // Values below 1 count as 1. Lowering it can lower the current value, without an event.
    void setMaxPercent(int max);
    int getMaxPercent() const { return maxPercent_; }
    // There is one listener: a new one replaces the old, and an empty function turns events off.
    void addEventListener(Callback cb) { callback_ = std::move(cb); }

    // False when Widget does not take the touch; the slider then does nothing with it.
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

protected:
    Node* createCloneInstance() const override { return Slider::create(); }
    void copyProperties(const Node* source) override;
    void describe(std::string& line) const override;
    // The bar's picture sizes the widget, and that width is the length a touch is measured
    // against.
    const WidgetImage* sizingImage() const override { return &bar_; }

private:
    // Takes a world position, turns it into a value along the bar and sends PercentChanged if that
    // differs.
    void setPercentFromTouch(const Vec2& world);
    void fire(EventType t);
    WidgetImage bar_, progress_, ball_;
    // Stays within 0 to maxPercent_, which is at least 1; a change to either must keep this.
    int percent_ = 0;
    int maxPercent_ = 100;
    Callback callback_;
};

// A box that a released press ticks or unticks.
class CheckBox : public Widget {
public:
    // Tells the state after the change: Selected means that the box has just been ticked.
    enum class EventType { Selected, Unselected };
    using Callback = std::function<void(Ref*, EventType)>;
    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross,
                            TextureResType type = TextureResType::Local);
    CheckBox();
    const char* getKind() const override { return "CheckBox"; }

    // The widget adapts to the background's picture.
    void loadTextures(const std::string& background, const std::string& cross,
                      TextureResType type = TextureResType::Local);
    const WidgetImage& getBackgroundImage() const { return background_; }
    const WidgetImage& getCrossImage() const { return cross_; }
    // Does not call the listener, so it can be used from inside one without a loop.
    void setSelected(bool on) { selected_ = on; }
    bool isSelected() const { return selected_; }
    // Replaces the earlier listener; the sender passed to it is the box.
    void addEventListener(Callback cb) { callback_ = std::move(cb); }
    const Callback& getEventListener() const { return callback_; }

protected:
    Node* createCloneInstance() const override { return CheckBox::create(); }
    void copyProperties(const Node* source) override;
    void describe(std::string& line) const override;
    // Flips the tick after Widget has handled the release, then calls the listener.
    void releaseUpEvent() override;
    // The background sizes the box, so ticking it does not change its size.
    const WidgetImage* sizingImage() const override { return &background_; }

private:
    WidgetImage background_, cross_;
    bool selected_ = false;
    // Copied to clones, so they report to the same listener until given another.
    Callback callback_;
};

}  // namespace engine::ui
