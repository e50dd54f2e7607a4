/*
 * Keeps a label's text and style, and measures the text again when its string, font, size, box or
 * line limit changes. Drawing sends one command with the resolved font and the text, and notes the
 * font and size pair in a process-wide set that stands for the glyph atlases. The requested font
 * name is what is stored; it is resolved anew on each use.
 */
#include "engine/media/Label.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
std::set<std::pair<std::string, float>>& atlases() {
    // Allocated once and not deleted, so the set can still be used while other static objects are
    // destroyed at exit.
    static auto* s = new std::set<std::pair<std::string, float>>();
    return *s;
}
}  // namespace

// Inserting a pair already present changes nothing, so redrawing a label does not raise the count.
void FontAtlasCache::noteUse(const std::string& font, float size) { atlases().insert({font, size}); }
size_t FontAtlasCache::getAtlasCount() { return atlases().size(); }
void FontAtlasCache::purgeCachedData() { atlases().clear(); }

std::string Label::getFontName() const { return ui::FontSettings::resolve(font_); }

Label* Label::create() { return createObject<Label>(); }

Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float size) {
    Label* l = create();
    l->kind_ = Kind::System;
    l->font_ = font;
    l->size_ = size;
    // Comes last because it triggers the layout, which reads the size set above.
    l->setString(text);
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float size) {
    std::string font = ui::FontSettings::resolve(fontFile);
    // The resolved name is what gets checked, yet the label stores the requested one, so later
    // changes to the font settings still reach it.
    if (!FileUtils::getInstance().isFileExist(font)) {
        log("Label: font file '%s' not found", font.c_str());
        return nullptr;
    }
    Label* l = create();
    l->kind_ = Kind::TTF;
    l->font_ = fontFile;
    l->size_ = size;
    l->setString(text);
    return l;
}

Label* Label::createWithBMFont(const std::string& fntFile, const std::string& text) {
    if (!FileUtils::getInstance().isFileExist(fntFile)) {
        log("Label: bitmap font '%s' not found", fntFile.c_str());
        return nullptr;
    }
    Label* l = create();
    l->kind_ = Kind::BMFont;
    // No size is passed for this kind, so measuring uses the default of 12.
    l->font_ = fntFile;
    l->setString(text);
    return l;
}

void Label::setString(const std::string& text) {
    text_ = text;
    relayout();
}

void Label::setFontName(const std::string& font) {
    font_ = font;
    relayout();
}

void Label::setFontSize(float size) {
    size_ = size;
    relayout();
}

void Label::setDimensions(float width, float height) {
    dimensions_ = Size(width, height);
    relayout();
}

void Label::setMaxLineWidth(float width) {
    // Negative widths and NaN become 0, which means no limit.
    maxLineWidth_ = width > 0.f ? width : 0.f;
    relayout();
}

void Label::relayout() {
    // The narrower positive limit wins: a box of 200 with a limit of 150 wraps at 150, a box of
    // 100 with the same limit at 100. With no box width the limit stands alone.
    const float wrap = dimensions_.width > 0.f ? (maxLineWidth_ > 0.f ? std::min(maxLineWidth_, dimensions_.width)
                                                                        : dimensions_.width)
                                               : maxLineWidth_;
    Size measured = ui::measureText(text_, size_, wrap);
    // The axes are independent: a box of (200, 0) fixes the width and keeps the measured height.
    if (dimensions_.width > 0.f) measured.width = dimensions_.width;
    if (dimensions_.height > 0.f) measured.height = dimensions_.height;
    setContentSize(measured);
}

void Label::draw(Renderer& renderer, const AffineTransform& transform) {
    // Returning here also means that an empty label notes no atlas.
    if (text_.empty()) return;
    std::string font = getFontName();
    FontAtlasCache::noteUse(font, size_);
    Size s = getContentSize();
    renderer.addCommand(getKind(), getName(), transform.applyToRect(Rect(0, 0, s.width, s.height)),
                        font + " " + text_);
}

void Label::copyProperties(const Node* source) {
    Node::copyProperties(source);
    // The fields are assigned directly and no layout runs, so the content size is the one the base
    // copy left.
    if (auto* l = dynamic_cast<const Label*>(source)) {
        kind_ = l->kind_;
        text_ = l->text_;
        font_ = l->font_;
        size_ = l->size_;
        textColor_ = l->textColor_;
        outlineColor_ = l->outlineColor_;
        outlineSize_ = l->outlineSize_;
        shadow_ = l->shadow_;
        shadowColor_ = l->shadowColor_;
        shadowOffset_ = l->shadowOffset_;
        align_ = l->align_;
        dimensions_ = l->dimensions_;
        maxLineWidth_ = l->maxLineWidth_;
    }
}

void Label::describe(std::string& line) const { line += " \"" + text_ + "\""; }

}  // namespace engine
