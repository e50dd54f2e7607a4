#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {

// The glyph atlases labels have built, one per font and size; purged when a scene ends.
class FontAtlasCache {
public:
    static void noteUse(const std::string& font, float size);
    static size_t getAtlasCount();
    static void purgeCachedData();
};

// A text node. Nothing is rasterised: the content size comes from the same fixed advance as
// the UI texts.
class Label : public Node {
public:
    enum class Kind { System, TTF, BMFont };
    enum class HAlign { Left, Center, Right };

    static Label* create();
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float size);
    // Null (with a log line) when the font file cannot be found.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float size);
    static Label* createWithBMFont(const std::string& fntFile, const std::string& text);
    const char* getKind() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Kind getFontKind() const { return kind_; }
    // The font asked for, and the one drawn with after the default and temporary choices
    // (the same ones the UI texts use).
    const std::string& getRequestedFontName() const { return font_; }
    std::string getFontName() const;
    void setFontName(const std::string& font);
    void setFontSize(float size);
    float getFontSize() const { return size_; }
    void setTextColor(const Color4B& c) { textColor_ = c; }
    const Color4B& getTextColor() const { return textColor_; }
    void enableOutline(const Color4B& color, int size) {
        outlineColor_ = color;
        outlineSize_ = size;
    }
    int getOutlineSize() const { return outlineSize_; }
    void enableShadow(const Color4B& color, const Size& offset) {
        shadow_ = true;
        shadowColor_ = color;
        shadowOffset_ = offset;
    }
    bool isShadowEnabled() const { return shadow_; }
    void setHorizontalAlignment(HAlign a) { align_ = a; }
    HAlign getHorizontalAlignment() const { return align_; }
    // A fixed box; zero keeps the measured size.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }
    // Lines wider than this are broken; 0 for no limit.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Node* createCloneInstance() const override { return Label::create(); }
    void copyProperties(const Node* source) override;
    void describe(std::string& line) const override;

private:
    void relayout();

    Kind kind_ = Kind::System;
    std::string text_;
    std::string font_;
    float size_ = 12.f;
    Color4B textColor_;
    Color4B outlineColor_;
    int outlineSize_ = 0;
    bool shadow_ = false;
    Color4B shadowColor_;
    Size shadowOffset_;
    HAlign align_ = HAlign::Left;
    Size dimensions_;
    float maxLineWidth_ = 0.f;
};

}  // namespace engine
