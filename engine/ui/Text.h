#pragma once

#include <string>

#include "engine/ui/Widget.h"

namespace engine::ui {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

// The font layer's names: the default font (used where a text names none) and a temporary
// replacement that stands in for the default font while it is set.
class FontSettings {
public:
    static void setDefaultFontName(const std::string& name);
    static const std::string& getDefaultFontName();
    static void setTemporaryFontName(const std::string& name);
    static void clearTemporaryFontName() { setTemporaryFontName(""); }
    static const std::string& getTemporaryFontName();
    // The font a text named `font` is drawn with.
    static std::string resolve(const std::string& font);
};

// Nothing is rasterised here, so text sizes come from a fixed advance: half the font size for
// a one-byte character, the full font size for any other, one font size per line.
Size measureText(const std::string& text, float fontSize);
// The same with lines wider than `maxWidth` broken (0: no limit); a broken line takes as many
// lines as its width needs.
Size measureText(const std::string& text, float fontSize, float maxWidth);

// A label widget.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& font, float size);
    Text();
    const char* getKind() const override { return "Text"; }

    void setString(const std::string& s);
    const std::string& getString() const { return text_; }
    size_t getStringLength() const { return utf8Length(text_); }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setFontName(const std::string& name) { fontName_ = name; }
    const std::string& getFontName() const { return fontName_; }
    std::string getRenderFontName() const { return FontSettings::resolve(fontName_); }
    void setTextColor(const Color4B& c) { textColor_ = c; }
    const Color4B& getTextColor() const { return textColor_; }
    void setTextHorizontalAlignment(TextHAlignment a) { hAlign_ = a; }
    TextHAlignment getTextHorizontalAlignment() const { return hAlign_; }
    void setTextVerticalAlignment(TextVAlignment a) { vAlign_ = a; }
    TextVAlignment getTextVerticalAlignment() const { return vAlign_; }
    // A fixed text area; the content size no longer follows the text.
    void setTextAreaSize(const Size& s);
    // Text wider than this wraps into more lines (0: one line); only while the size follows the text.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    void enableOutline(const Color4B& c, int size);
    void enableShadow(const Color4B& c, const Size& offset, int blur);
    void disableEffect();
    bool isOutlineEnabled() const { return outlineSize_ > 0; }
    int getOutlineSize() const { return outlineSize_; }
    bool isShadowEnabled() const { return shadow_; }
    // Scales the text up a little while it is pressed.
    void setTouchScaleChangeEnabled(bool on) { touchScale_ = on; }
    bool isTouchScaleChangeEnabled() const { return touchScale_; }
    void ignoreContentAdaptWithSize(bool ignore) override;

protected:
    Node* createCloneInstance() const override { return Text::create(); }
    void copyProperties(const Node* source) override;
    void describe(std::string& line) const override;
    void onVisualStateChanged() override;
    void updateSize();

private:
    float maxLineWidth_ = 0.f;
    std::string text_;
    std::string fontName_;
    float fontSize_ = 20.f;
    Color4B textColor_;
    TextHAlignment hAlign_ = TextHAlignment::Left;
    TextVAlignment vAlign_ = TextVAlignment::Top;
    int outlineSize_ = 0;
    Color4B outlineColor_;
    bool shadow_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    bool touchScale_ = false;
    float normalScaleX_ = 1.f, normalScaleY_ = 1.f;
    bool scaledUp_ = false;
};

// A label drawn with a bitmap font file.
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& fntFile);
    TextBMFont();
    const char* getKind() const override { return "TextBMFont"; }
    void setFntFile(const std::string& file) { fntFile_ = file; }
    const std::string& getFntFile() const { return fntFile_; }
    void setString(const std::string& s);
    const std::string& getString() const { return text_; }

protected:
    Node* createCloneInstance() const override { return TextBMFont::create(); }
    void copyProperties(const Node* source) override;
    void describe(std::string& line) const override;

private:
    std::string text_;
    std::string fntFile_;
};

// A label drawn from a character-map picture of equal cells.
class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startChar);
    TextAtlas();
    const char* getKind() const override { return "TextAtlas"; }
    void setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                     const std::string& startChar);
    void setString(const std::string& s);
    const std::string& getString() const { return text_; }
    const std::string& getCharMapFile() const { return charMap_; }

protected:
    Node* createCloneInstance() const override { return TextAtlas::create(); }
    void copyProperties(const Node* source) override;
    void describe(std::string& line) const override;

private:
    std::string text_;
    std::string charMap_;
    int itemWidth_ = 0, itemHeight_ = 0;
    std::string startChar_;
};

}  // namespace engine::ui
