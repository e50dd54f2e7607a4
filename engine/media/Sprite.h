#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {

class ShaderProgram;
class SpriteFrame;
class Texture2D;

// A textured quad. Its content size is the frame's untrimmed size (or the texture's).
class Sprite : public Node {
public:
    static Sprite* create();
    // Null (with a log line) when the picture, or the frame, cannot be found.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);
    ~Sprite() override;
    const char* getKind() const override { return "Sprite"; }

    // False, keeping the current picture, when the file cannot be loaded.
    bool setTexture(const std::string& file);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    void setTextureRect(const Rect& rect, bool rotated = false, const Size& untrimmed = Size());
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rotated_; }

    void setSpriteFrame(SpriteFrame* frame);
    // An unknown name logs and keeps the current frame.
    bool setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return frame_; }
    // The registered name of the frame shown, empty for a picture set by file or texture.
    std::string getSpriteFrameName() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    void setFlippedX(bool f) { flippedX_ = f; }
    void setFlippedY(bool f) { flippedY_ = f; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    // The shader the quad is drawn with; null for the default one. Retained.
    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* getShaderProgram() const { return program_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

protected:
    Node* createCloneInstance() const override { return Sprite::create(); }
    void copyProperties(const Node* source) override;
    void describe(std::string& line) const override;
    // What the draw record carries: picture and frame.
    std::string drawDetail() const;

private:
    Texture2D* texture_ = nullptr;  // retained
    SpriteFrame* frame_ = nullptr;  // retained
    ShaderProgram* program_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    bool flippedX_ = false;
    bool flippedY_ = false;
};

// Draws the sprites under it as one batch of quads from one texture; a sprite of another
// texture is refused.
class SpriteBatchNode : public Node {
public:
    // Null when the picture cannot be loaded.
    static SpriteBatchNode* create(const std::string& file, int capacity = 29);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, int capacity = 29);
    ~SpriteBatchNode() override;
    const char* getKind() const override { return "SpriteBatchNode"; }

    void addChild(Node* child, int localZOrder, int tag, const std::string& name) override;
    using Node::addChild;
    Texture2D* getTexture() const { return texture_; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;

private:
    Texture2D* texture_ = nullptr;  // retained
};

}  // namespace engine
