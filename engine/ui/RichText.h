#pragma once

#include <string>
#include <vector>

#include "engine/ui/Widget.h"

namespace engine::ui {

class RichElement : public Ref {
public:
    enum class Type { Text, Image, NewLine, CustomNode };
    Type getType() const { return type_; }
    int getTag() const { return tag_; }
    const Color3B& getColor() const { return color_; }
    uint8_t getOpacity() const { return opacity_; }

protected:
    RichElement(Type t, int tag, const Color3B& c, uint8_t o) : type_(t), tag_(tag), color_(c), opacity_(o) {}

private:
    Type type_;
    int tag_;
    Color3B color_;
    uint8_t opacity_;
};

class RichElementText : public RichElement {
public:
    enum Flags : unsigned {
        Italics = 1,
        Bold = 2,
        Underline = 4,
        Strikethrough = 8,
        Url = 16,
        Outline = 32,
        Shadow = 64,
    };
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize, unsigned flags = 0,
                                   const std::string& url = "");
    const std::string& getText() const { return text_; }
    const std::string& getFontName() const { return font_; }
    float getFontSize() const { return size_; }
    unsigned getFlags() const { return flags_; }
    const std::string& getUrl() const { return url_; }

    Color3B outlineColor;
    int outlineSize = -1;
    Color3B shadowColor;
    Size shadowOffset{2.f, -2.f};
    int shadowBlur = 0;

private:
    RichElementText(int tag, const Color3B& c, uint8_t o) : RichElement(Type::Text, tag, c, o) {}
    std::string text_, font_, url_;
    float size_ = 20.f;
    unsigned flags_ = 0;
};

class RichElementImage : public RichElement {
public:
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity, const std::string& file,
                                    float width = 0.f, float height = 0.f, const std::string& url = "");
    const std::string& getFilePath() const { return file_; }
    float getWidth() const { return width_; }
    float getHeight() const { return height_; }

private:
    RichElementImage(int tag, const Color3B& c, uint8_t o) : RichElement(Type::Image, tag, c, o) {}
    std::string file_, url_;
    float width_ = 0.f, height_ = 0.f;
};

class RichElementNewLine : public RichElement {
public:
    static RichElementNewLine* create(int tag, const Color3B& color, uint8_t opacity);

private:
    RichElementNewLine(int tag, const Color3B& c, uint8_t o) : RichElement(Type::NewLine, tag, c, o) {}
};

class RichElementCustomNode : public RichElement {
public:
    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity, Node* node);
    ~RichElementCustomNode() override;
    Node* getNode() const { return node_; }

private:
    RichElementCustomNode(int tag, const Color3B& c, uint8_t o) : RichElement(Type::CustomNode, tag, c, o) {}
    Node* node_ = nullptr;
};

// Style of text outside any markup tag.
struct RichTextDefaults {
    std::string fontFace;
    float fontSize = 20.f;
    Color3B color;
};

// Text of mixed styles and pictures, laid out in lines. With content adaptation off and a
// width set, lines wrap at that width and the height follows the lines when it is 0.
class RichText : public Widget {
public:
    static RichText* create();
    // Markup: <font face size color="#RRGGBB">, <b>, <i>, <u>, <del>, <a href>, <br/>,
    // <img src width height/>, <outline color size>, <shadow color>. Null when the markup is
    // not well formed.
    static RichText* createWithXML(const std::string& xml,
                                   const RichTextDefaults& defaults = RichTextDefaults());
    RichText();
    ~RichText() override;
    const char* getKind() const override { return "RichText"; }

    void pushBackElement(RichElement* e);
    void insertElement(RichElement* e, size_t index);
    void removeElement(size_t index);
    void removeElement(RichElement* e);
    const std::vector<RichElement*>& getElements() const { return elements_; }
    void setVerticalSpace(float s) { verticalSpace_ = s; }

    // Builds the lines; the content size follows (see above).
    void formatText();
    // The plain text of all text elements, lines joined with '\n', as last formatted.
    const std::vector<std::string>& getFormattedLines() const { return lines_; }
    float getFormattedHeight() const { return formattedHeight_; }
    void setContentSize(const Size& s) override;

protected:
    void describe(std::string& line) const override;

private:
    std::vector<RichElement*> elements_;  // retained
    std::vector<std::string> lines_;
    float formattedHeight_ = 0.f;
    float verticalSpace_ = 0.f;
    Size customSize_;
    bool dirty_ = true;
};

}  // namespace engine::ui
