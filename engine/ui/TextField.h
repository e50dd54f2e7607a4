#pragma once

#include <functional>
#include <string>

#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// An editable text. A released press attaches it to the keyboard (IME); typed text arrives
// through insertText and deleteBackward.
class TextField : public Widget {
public:
    enum class EventType { AttachWithIME, DetachWithIME, InsertText, DeleteBackward };
    using Callback = std::function<void(Ref*, EventType)>;

    static TextField* create();
    static TextField* create(const std::string& placeholder, const std::string& font, float size);
    TextField();
    ~TextField() override;
    const char* getKind() const override { return "TextField"; }

    // The field most recently attached to the keyboard; null before any, and after that
    // field is destroyed.
    static TextField* getAttachedField();

    void setString(const std::string& s);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const { return utf8Length(text_); }
    void setPlaceHolder(const std::string& s) { placeholder_ = s; }
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setFontSize(float s) { fontSize_ = s; }
    float getFontSize() const { return fontSize_; }
    void setFontName(const std::string& n) { fontName_ = n; }
    const std::string& getFontName() const { return fontName_; }
    void setTextColor(const Color4B& c) { textColor_ = c; }
    void setPlaceHolderColor(const Color4B& c) { placeholderColor_ = c; }
    // Maximum length in characters, not bytes.
    void setMaxLengthEnabled(bool on) { maxLengthOn_ = on; }
    bool isMaxLengthEnabled() const { return maxLengthOn_; }
    void setMaxLength(int n) { maxLength_ = n < 0 ? 0 : n; }
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool on) { password_ = on; }
    bool isPasswordEnabled() const { return password_; }
    void setPasswordStyleText(const std::string& s) { passwordChar_ = s; }
    void setTextHorizontalAlignment(TextHAlignment a) { hAlign_ = a; }
    TextHAlignment getTextHorizontalAlignment() const { return hAlign_; }
    void setTextVerticalAlignment(TextVAlignment a) { vAlign_ = a; }
    TextVAlignment getTextVerticalAlignment() const { return vAlign_; }
    // Lets a long word break across lines instead of only at spaces.
    void setLineBreakWithoutSpace(bool on) { breakWithoutSpace_ = on; }
    bool isLineBreakWithoutSpace() const { return breakWithoutSpace_; }
    // What the field shows: the placeholder when empty, masked characters for passwords.
    std::string getDisplayedText() const;

    void attachWithIME();
    void detachWithIME();
    bool isAttachedWithIME() const { return attached_; }
    // Keyboard input; ignored while detached. Text past the maximum length is cut off.
    void insertText(const std::string& utf8);
    void deleteBackward();

    void addEventListener(Callback cb) { callback_ = std::move(cb); }

protected:
    Node* createCloneInstance() const override { return TextField::create(); }
    void copyProperties(const Node* source) override;
    void describe(std::string& line) const override;
    void releaseUpEvent() override;

private:
    void fire(EventType t);
    std::string clamp(const std::string& s) const;

    std::string text_;
    // The player typed into the text since the window last set it.
    bool typed_ = false;
    std::string placeholder_;
    std::string fontName_;
    float fontSize_ = 20.f;
    Color4B textColor_;
    Color4B placeholderColor_;
    bool maxLengthOn_ = false;
    int maxLength_ = 0;
    bool password_ = false;
    std::string passwordChar_ = "*";
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    bool breakWithoutSpace_ = false;
    bool attached_ = false;
    Callback callback_;
};

}  // namespace engine::ui
