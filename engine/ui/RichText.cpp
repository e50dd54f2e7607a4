#include "engine/ui/RichText.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"

namespace engine::ui {

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity,
                                         const std::string& text, const std::string& fontName, float fontSize,
                                         unsigned flags, const std::string& url) {
    auto* e = new RichElementText(tag, color, opacity);
    e->text_ = text;
    e->font_ = fontName;
    e->size_ = fontSize;
    e->flags_ = flags;
    e->url_ = url;
    return autoreleased(e);
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity,
                                           const std::string& file, float width, float height,
                                           const std::string& url) {
    auto* e = new RichElementImage(tag, color, opacity);
    e->file_ = file;
    e->width_ = width;
    e->height_ = height;
    e->url_ = url;
    return autoreleased(e);
}

RichElementNewLine* RichElementNewLine::create(int tag, const Color3B& color, uint8_t opacity) {
    return autoreleased(new RichElementNewLine(tag, color, opacity));
}

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity,
                                                     Node* node) {
    auto* e = new RichElementCustomNode(tag, color, opacity);
    e->node_ = node;
    if (node) node->retain();
    return autoreleased(e);
}

RichElementCustomNode::~RichElementCustomNode() {
    if (node_) node_->release();
}

RichText* RichText::create() { return createObject<RichText>(); }

RichText::RichText() { ignoreSize_ = true; }

RichText::~RichText() {
    for (auto* e : elements_) e->release();
}

void RichText::pushBackElement(RichElement* e) { insertElement(e, elements_.size()); }

void RichText::insertElement(RichElement* e, size_t index) {
    if (!e) return;
    e->retain();
    elements_.insert(elements_.begin() + static_cast<long>(std::min(index, elements_.size())), e);
    dirty_ = true;
}

void RichText::removeElement(size_t index) {
    if (index >= elements_.size()) return;
    elements_[index]->release();
    elements_.erase(elements_.begin() + static_cast<long>(index));
    dirty_ = true;
}

void RichText::removeElement(RichElement* e) {
    auto it = std::find(elements_.begin(), elements_.end(), e);
    if (it != elements_.end()) removeElement(static_cast<size_t>(it - elements_.begin()));
}

void RichText::setContentSize(const Size& s) {
    customSize_ = s;
    Widget::setContentSize(s);
}

void RichText::formatText() {
    removeAllChildren();
    lines_.assign(1, "");
    std::vector<float> lineHeights(1, 0.f);
    float wrap = ignoreSize_ ? 0.f : customSize_.width;
    float x = 0.f, widest = 0.f;
    auto newLine = [&] {
        widest = std::max(widest, x);
        x = 0.f;
        lines_.emplace_back();
        lineHeights.push_back(0.f);
    };
    // Each run of text or picture becomes a child; its x is its place in the line, its y is set
    // once the line heights are known.
    std::vector<std::pair<Node*, size_t>> placed;
    auto place = [&](Node* n, float w, float h) {
        if (wrap > 0.f && x > 0.f && x + w > wrap) newLine();
        n->setAnchorPoint(Vec2());
        n->setPosition(Vec2(x, 0.f));
        addChild(n);
        placed.emplace_back(n, lines_.size() - 1);
        x += w;
        lineHeights.back() = std::max(lineHeights.back(), h);
    };
    for (RichElement* e : elements_) {
        switch (e->getType()) {
            case RichElement::Type::Text: {
                auto* te = static_cast<RichElementText*>(e);
                const std::string& text = te->getText();
                // Split into characters so that wrapping can break anywhere.
                std::string run;
                float runWidth = 0.f;
                auto flush = [&] {
                    if (run.empty()) return;
                    auto* t = Text::create(run, te->getFontName(), te->getFontSize());
                    t->setColor(te->getColor());
                    t->setOpacity(te->getOpacity());
                    if (te->getFlags() & RichElementText::Outline) {
                        t->enableOutline(
                            Color4B(te->outlineColor.r, te->outlineColor.g, te->outlineColor.b, 255),
                            te->outlineSize);
                    }
                    if (te->getFlags() & RichElementText::Shadow) {
                        t->enableShadow(Color4B(te->shadowColor.r, te->shadowColor.g, te->shadowColor.b, 255),
                                        te->shadowOffset, te->shadowBlur);
                    }
                    Size s = t->getContentSize();
                    x -= runWidth;  // the run's width was counted while collecting it
                    place(t, s.width, te->getFontSize());
                    lines_.back() += run;
                    run.clear();
                    runWidth = 0.f;
                };
                for (size_t i = 0; i < text.size();) {
                    size_t len = 1;
                    auto c = static_cast<unsigned char>(text[i]);
                    if (c >= 0xF0) {
                        len = 4;
                    } else if (c >= 0xE0) {
                        len = 3;
                    } else if (c >= 0xC0) {
                        len = 2;
                    }
                    std::string ch = text.substr(i, len);
                    i += len;
                    if (ch == "\n") {
                        flush();
                        lineHeights.back() = std::max(lineHeights.back(), te->getFontSize());
                        newLine();
                        continue;
                    }
                    float w = measureText(ch, te->getFontSize()).width;
                    if (wrap > 0.f && x + w > wrap && x > 0.f) {
                        flush();
                        newLine();
                    }
                    run += ch;
                    runWidth += w;
                    x += w;
                }
                flush();
                break;
            }
            case RichElement::Type::Image: {
                auto* ie = static_cast<RichElementImage*>(e);
                auto* img = ImageView::create(ie->getFilePath());
                img->setContentSize(Size(ie->getWidth(), ie->getHeight()));
                place(img, ie->getWidth(), ie->getHeight());
                break;
            }
            case RichElement::Type::CustomNode: {
                auto* ce = static_cast<RichElementCustomNode*>(e);
                if (Node* n = ce->getNode()) {
                    if (n->getParent()) n->removeFromParentAndCleanup(false);
                    Size s = n->getContentSize();
                    place(n, s.width, s.height);
                }
                break;
            }
            case RichElement::Type::NewLine:
                newLine();
                break;
        }
    }
    widest = std::max(widest, x);
    float total = 0.f;
    for (size_t i = 0; i < lineHeights.size(); ++i) total += lineHeights[i] + (i ? verticalSpace_ : 0.f);
    formattedHeight_ = total;
    // Line 0 at the top.
    std::vector<float> lineBottom(lineHeights.size(), 0.f);
    float y = total;
    for (size_t i = 0; i < lineHeights.size(); ++i) {
        y -= lineHeights[i] + (i ? verticalSpace_ : 0.f);
        lineBottom[i] = y;
    }
    for (auto& [n, line] : placed) n->setPositionY(lineBottom[line]);
    Size size = ignoreSize_ ? Size(widest, total)
                            : Size(customSize_.width, customSize_.height > 0.f ? customSize_.height : total);
    Widget::setContentSize(size);
    dirty_ = false;
}

void RichText::describe(std::string& line) const {
    Widget::describe(line);
    line += " elements=" + std::to_string(elements_.size());
}

namespace {
struct Style {
    std::string face;
    float size = 20.f;
    Color3B color;
    unsigned flags = 0;
    std::string url;
    Color3B outlineColor;
    int outlineSize = -1;
    Color3B shadowColor;
};

bool parseColor(const char* s, Color3B& out) {
    if (!s || s[0] != '#' || std::strlen(s) != 7) return false;
    char* end = nullptr;
    unsigned long v = std::strtoul(s + 1, &end, 16);
    if (!end || *end) return false;
    out = Color3B(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v));
    return true;
}

void walk(const tinyxml2::XMLNode* node, Style style, RichText* rt) {
    for (const tinyxml2::XMLNode* n = node->FirstChild(); n; n = n->NextSibling()) {
        if (const tinyxml2::XMLText* t = n->ToText()) {
            auto* e = RichElementText::create(0, style.color, 255, t->Value(), style.face, style.size,
                                              style.flags, style.url);
            e->outlineColor = style.outlineColor;
            e->outlineSize = style.outlineSize;
            e->shadowColor = style.shadowColor;
            rt->pushBackElement(e);
            continue;
        }
        const tinyxml2::XMLElement* el = n->ToElement();
        if (!el) continue;
        std::string tag = el->Name();
        Style s = style;
        if (tag == "br") {
            rt->pushBackElement(RichElementNewLine::create(0, style.color, 255));
            continue;
        }
        if (tag == "img") {
            const char* src = el->Attribute("src");
            rt->pushBackElement(RichElementImage::create(0, style.color, 255, src ? src : "",
                                                         el->FloatAttribute("width"),
                                                         el->FloatAttribute("height"), style.url));
            continue;
        }
        if (tag == "font") {
            if (const char* f = el->Attribute("face")) s.face = f;
            if (el->Attribute("size")) s.size = el->FloatAttribute("size");
            parseColor(el->Attribute("color"), s.color);
        } else if (tag == "b") {
            s.flags |= RichElementText::Bold;
        } else if (tag == "i") {
            s.flags |= RichElementText::Italics;
        } else if (tag == "u") {
            s.flags |= RichElementText::Underline;
        } else if (tag == "del") {
            s.flags |= RichElementText::Strikethrough;
        } else if (tag == "a") {
            s.flags |= RichElementText::Url;
            if (const char* h = el->Attribute("href")) s.url = h;
        } else if (tag == "outline") {
            s.flags |= RichElementText::Outline;
            parseColor(el->Attribute("color"), s.outlineColor);
            s.outlineSize = el->IntAttribute("size", 1);
        } else if (tag == "shadow") {
            s.flags |= RichElementText::Shadow;
            parseColor(el->Attribute("color"), s.shadowColor);
        }
        walk(el, s, rt);
    }
}
}  // namespace

RichText* RichText::createWithXML(const std::string& xml, const RichTextDefaults& defaults) {
    tinyxml2::XMLDocument doc;
    std::string wrapped = "<root>" + xml + "</root>";
    if (doc.Parse(wrapped.c_str(), wrapped.size()) != tinyxml2::XML_SUCCESS) {
        engine::log("RichText: markup is not well formed: %s", doc.ErrorStr());
        return nullptr;
    }
    auto* rt = create();
    Style s;
    s.face = defaults.fontFace;
    s.size = defaults.fontSize;
    s.color = defaults.color;
    walk(doc.RootElement(), s, rt);
    return rt;
}

}  // namespace engine::ui
