/*
 * Works out how large labels are and keeps their drawing settings, without drawing anything.
 * Setters that affect the size pass through measureText and end in setContentSize(), as long as
 * `ignoreSize_` says that the size follows the text. Font names are resolved against one
 * process-wide pair, the default font and its temporary replacement. The three label kinds differ
 * in measuring: Text uses its font size and line limit, TextBMFont a fixed size, and TextAtlas the
 * size of its character cells.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {
struct Fonts {
    std::string defaultName;
    std::string temporary;
};
// The pair is built on first use, so a font name can be set even while other static objects are
// still being constructed.
Fonts& fonts() {
    static Fonts f;
    return f;
}
}  // namespace

void FontSettings::setDefaultFontName(const std::string& name) { fonts().defaultName = name; }
const std::string& FontSettings::getDefaultFontName() { return fonts().defaultName; }
void FontSettings::setTemporaryFontName(const std::string& name) { fonts().temporary = name; }
const std::string& FontSettings::getTemporaryFontName() { return fonts().temporary; }

// An empty name becomes the default first, and the replacement applies only if the result equals
// the default. With default "A" and temporary "B", both "" and "A" give "B", while "C" stays "C".
// An empty temporary name means that no replacement is set.
std::string FontSettings::resolve(const std::string& font) {
    const Fonts& f = fonts();
    std::string name = font.empty() ? f.defaultName : font;
    if (!f.temporary.empty() && name == f.defaultName) return f.temporary;
    return name;
}

// Returns the widest line by the number of lines. At font size 20, "Hi\n" gives a width of 20 and
// a height of 40, because the newline opens a second, empty line. An empty text has no lines and
// so no height.
Size measureText(const std::string& text, float fontSize) {
    float width = 0.f, line = 0.f;
    int lines = text.empty() ? 0 : 1;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            width = std::max(width, line);
            line = 0.f;
            ++lines;
        } else if (c < 0x80) {
            line += fontSize * 0.5f;
        } else if ((c & 0xC0) != 0x80) {
            // Reached for the first byte of a multi-byte UTF-8 character. The continuation bytes
            // that follow match neither branch, so such a character is counted once, however many
            // bytes it has.
            line += fontSize;
        }
    }
    // The last line has no newline after it to trigger the comparison, so it is compared here.
    width = std::max(width, line);
    return Size(width, fontSize * static_cast<float>(lines));
}

// Measures each line on its own and counts how many rows it fills. At font size 20 and a limit of
// 100, a line of 25 one-byte characters is 250 wide, needs ceil(2.5) = 3 rows and gives 100 by 60.
// A negative limit counts as no limit, like 0.
Size measureText(const std::string& text, float fontSize, float maxWidth) {
    if (maxWidth <= 0.f) return measureText(text, fontSize);
    float width = 0.f;
    int lines = 0;
    size_t start = 0;
    // `start` may equal the text's size, so that a trailing newline still yields its empty last
    // line, as in the overload without a limit. The second test keeps an empty text at zero lines.
    while (start <= text.size() && !text.empty()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const float line = measureText(text.substr(start, end - start), fontSize).width;
        const int need = line > maxWidth ? static_cast<int>(std::ceil(line / maxWidth)) : 1;
        lines += need;
        width = std::max(width, std::min(line, maxWidth));
        start = end + 1;
    }
    return Size(width, fontSize * static_cast<float>(lines));
}

Text* Text::create() { return createObject<Text>(); }

// The font size is stored before setString(), which measures the text with it.
Text* Text::create(const std::string& text, const std::string& font, float size) {
    auto* t = create();
    t->fontName_ = font;
    t->fontSize_ = size;
    t->setString(text);
    return t;
}

Text::Text() {
    ignoreSize_ = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

void Text::updateSize() {
    if (!ignoreSize_) return;
    Size size = measureText(text_, fontSize_);
    if (maxLineWidth_ > 0.f && size.width > maxLineWidth_) {
        // Wrapped into lines of at most that width, each as high as one line.
        const float lines = std::ceil(size.width / maxLineWidth_);
        size = Size(maxLineWidth_, size.height * lines);
    }
    setContentSize(size);
}

void Text::setMaxLineWidth(float width) {
    maxLineWidth_ = width > 0.f ? width : 0.f;
    updateSize();
}

void Text::setString(const std::string& s) {
    text_ = s;
    updateSize();
}

void Text::setFontSize(float size) {
    fontSize_ = size;
    updateSize();
}

// Clearing `ignoreSize_` makes updateSize() return early, so later changes of text or font size
// leave this area as it is.
void Text::setTextAreaSize(const Size& s) {
    ignoreSize_ = false;
    setContentSize(s);
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    updateSize();
}

void Text::enableOutline(const Color4B& c, int size) {
    outlineColor_ = c;
    outlineSize_ = size;
}

void Text::enableShadow(const Color4B& c, const Size& offset, int) {
    shadow_ = true;
    shadowColor_ = c;
    shadowOffset_ = offset;
}

// The colours and the shadow offset keep their values; the outline size and the shadow flag alone
// decide whether the effects are on.
void Text::disableEffect() {
    outlineSize_ = 0;
    shadow_ = false;
}

void Text::onVisualStateChanged() {
    if (!touchScale_) return;
    bool pressed = getVisualState() == VisualState::Pressed;
    if (pressed && !scaledUp_) {
        normalScaleX_ = getScaleX();
        normalScaleY_ = getScaleY();
        Node::setScaleX(normalScaleX_ * 1.1f);
        Node::setScaleY(normalScaleY_ * 1.1f);
        scaledUp_ = true;
    } else if (!pressed && scaledUp_) {
        Node::setScaleX(normalScaleX_);
        Node::setScaleY(normalScaleY_);
        scaledUp_ = false;
    }
}

// Fields are assigned directly and the source's size is taken over at the end, so nothing is
// measured again. The remembered scale and `scaledUp_` belong to a press in progress and are not
// copied. A source that is not a Text passes on just its Widget part.
void Text::copyProperties(const Node* source) {
    Widget::copyProperties(source);
    if (auto* t = dynamic_cast<const Text*>(source)) {
        text_ = t->text_;
        maxLineWidth_ = t->maxLineWidth_;
        fontName_ = t->fontName_;
        fontSize_ = t->fontSize_;
        textColor_ = t->textColor_;
        hAlign_ = t->hAlign_;
        vAlign_ = t->vAlign_;
        outlineSize_ = t->outlineSize_;
        outlineColor_ = t->outlineColor_;
        shadow_ = t->shadow_;
        shadowColor_ = t->shadowColor_;
        shadowOffset_ = t->shadowOffset_;
        touchScale_ = t->touchScale_;
        setContentSize(t->getContentSize());
    }
}

void Text::describe(std::string& line) const {
    Widget::describe(line);
    line += " text=\"" + text_ + "\"";
}

TextBMFont* TextBMFont::create() { return createObject<TextBMFont>(); }

TextBMFont* TextBMFont::create(const std::string& text, const std::string& fntFile) {
    auto* t = create();
    t->fntFile_ = fntFile;
    t->setString(text);
    return t;
}

TextBMFont::TextBMFont() {
    ignoreSize_ = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

// The font file is not consulted: the text is measured as if at font size 20, so "123" is 30 wide
// and 20 high.
void TextBMFont::setString(const std::string& s) {
    text_ = s;
    if (ignoreSize_) setContentSize(measureText(s, 20.f));
}

void TextBMFont::copyProperties(const Node* source) {
    Widget::copyProperties(source);
    if (auto* t = dynamic_cast<const TextBMFont*>(source)) {
        text_ = t->text_;
        fntFile_ = t->fntFile_;
    }
}

void TextBMFont::describe(std::string& line) const {
    Widget::describe(line);
    line += " text=\"" + text_ + "\"";
}

TextAtlas* TextAtlas::create() { return createObject<TextAtlas>(); }

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startChar) {
    auto* t = create();
    t->setProperty(text, charMapFile, itemWidth, itemHeight, startChar);
    return t;
}

TextAtlas::TextAtlas() {
    ignoreSize_ = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

// The text goes last, because setString() multiplies its length by the cell size stored just
// before.
void TextAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth,
                            int itemHeight, const std::string& startChar) {
    charMap_ = charMapFile;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar;
    setString(text);
}

// Counts characters, not bytes: "1234" with cells of 16 by 24 gives 64 by 24. An empty text gets
// no height either, and before setProperty() the cell size is 0, so the content size is 0 too.
void TextAtlas::setString(const std::string& s) {
    text_ = s;
    if (ignoreSize_) {
        setContentSize(Size(static_cast<float>(itemWidth_) * static_cast<float>(utf8Length(s)),
                            s.empty() ? 0.f : static_cast<float>(itemHeight_)));
    }
}

void TextAtlas::copyProperties(const Node* source) {
    Widget::copyProperties(source);
    if (auto* t = dynamic_cast<const TextAtlas*>(source)) {
        text_ = t->text_;
        charMap_ = t->charMap_;
        itemWidth_ = t->itemWidth_;
        itemHeight_ = t->itemHeight_;
        startChar_ = t->startChar_;
    }
}

void TextAtlas::describe(std::string& line) const {
    Widget::describe(line);
    line += " text=\"" + text_ + "\"";
}

}  // namespace engine::ui
