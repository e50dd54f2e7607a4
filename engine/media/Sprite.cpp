/*
 * Builds sprites from picture files, textures or sprite frames and records them with the renderer.
 * The factories that take a picture end in setTexture and setTextureRect, or in setSpriteFrame,
 * which calls both; draw later turns the stored state into one command, with drawDetail as its
 * text. Texture, frame and shader are held by reference count. The batch node takes in sprites
 * that share its texture and adds a command of its own.
 */
#include "engine/media/Sprite.h"

#include "engine/Director.h"
#include "engine/base/Log.h"
#include "engine/media/SpriteFrame.h"
#include "engine/media/Texture.h"
#include "engine/render/Shader.h"

namespace engine {

Sprite* Sprite::create() { return createObject<Sprite>(); }

Sprite* Sprite::create(const std::string& file) {
    Texture2D* t = TextureCache::getInstance().addImage(file);
    if (!t) return nullptr;
    return createWithTexture(t);
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Texture2D* t = TextureCache::getInstance().addImage(file);
    if (!t) return nullptr;
    return createWithTexture(t, rect);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    if (!texture) return nullptr;
    Size s = texture->getContentSize();
    return createWithTexture(texture, Rect(0, 0, s.width, s.height));
}

// No untrimmed size is passed on, so the content size becomes that of the rect.
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture) return nullptr;
    Sprite* s = create();
    s->setTexture(texture);
    s->setTextureRect(rect, rotated);
    return s;
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) return nullptr;
    Sprite* s = create();
    s->setSpriteFrame(frame);
    return s;
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!f) {
        log("Sprite: no sprite frame '%s'", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(f);
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
    if (frame_) frame_->release();
    if (program_) program_->release();
}

bool Sprite::setTexture(const std::string& file) {
    Texture2D* t = TextureCache::getInstance().addImage(file);
    if (!t) return false;
    setTexture(t);
    // The texture overload leaves the rect alone, so the rect is reset here to cover the whole new
    // picture.
    Size s = t->getContentSize();
    setTextureRect(Rect(0, 0, s.width, s.height));
    // The picture no longer comes from a frame; dropping it makes getSpriteFrameName return an
    // empty string.
    if (frame_) {
        frame_->release();
        frame_ = nullptr;
    }
    return true;
}

// Swaps the texture and nothing else: rect, content size and frame stay as they were, so callers
// that need a new rect set it afterwards.
void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmed) {
    rect_ = rect;
    rotated_ = rotated;
    // One positive side is enough to use the untrimmed size. A 40x30 rect with an untrimmed size
    // of 64x64 gives a content size of 64x64; with none it gives 40x30.
    bool hasUntrimmed = untrimmed.width > 0.f || untrimmed.height > 0.f;
    setContentSize(hasUntrimmed ? untrimmed : rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Retained before the old one is released, so setting the frame already shown cannot destroy
    // it halfway.
    frame->retain();
    if (frame_) frame_->release();
    frame_ = frame;
    // Frames of one sheet share a texture, in which case this call returns early; the rect still
    // has to be set for each frame.
    setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

bool Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrameByName(name);
    if (!f) return false;
    setSpriteFrame(f);
    return true;
}

std::string Sprite::getSpriteFrameName() const { return frame_ ? frame_->getName() : std::string(); }

// Compares texture and rect, not the frame pointer, so a different frame object covering the same
// area of the same texture also counts as displayed.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    if (!frame) return false;
    return frame->getTexture() == texture_ && frame->getRect() == rect_;
}

void Sprite::setShaderProgram(ShaderProgram* program) {
    if (program == program_) return;
    if (program) program->retain();
    if (program_) program_->release();
    program_ = program;
}

std::string Sprite::drawDetail() const {
    std::string d;
    if (texture_) d = texture_->getPath();
    // With texture path "sheet.png", frame "hero" and shader "glow" the text is "sheet.png#hero
    // shader=glow"; the "#" is left out when there is no path before it.
    if (frame_ && !frame_->getName().empty()) d += (d.empty() ? "" : "#") + frame_->getName();
    if (program_) d += " shader=" + program_->getName();
    return d;
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform) {
    if (!texture_) return;  // an empty sprite draws nothing
    texture_->markUsed(renderer.getFrame());
    Size s = getContentSize();
    // Looks at the direct parent alone; a sprite nested under another sprite is recorded as not
    // batched.
    bool inBatch = dynamic_cast<SpriteBatchNode*>(getParent()) != nullptr;
    renderer.addCommand(getKind(), getName(), transform.applyToRect(Rect(0, 0, s.width, s.height)),
                        drawDetail(), inBatch);
}

void Sprite::copyProperties(const Node* source) {
    Node::copyProperties(source);
    if (auto* s = dynamic_cast<const Sprite*>(source)) {
        setTexture(s->texture_);
        if (s->frame_) {
            s->frame_->retain();
            if (frame_) frame_->release();
            frame_ = s->frame_;
        }
        // The setter does the reference counting; the plain fields below are copied directly, so
        // setTextureRect does not run and the content size is not recomputed here.
        setShaderProgram(s->program_);
        rect_ = s->rect_;
        rotated_ = s->rotated_;
        flippedX_ = s->flippedX_;
        flippedY_ = s->flippedY_;
    }
}

void Sprite::describe(std::string& line) const {
    std::string d = drawDetail();
    if (!d.empty()) line += " [" + d + "]";
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, int capacity) {
    // A failed load passes null on, which createWithTexture turns into a null result.
    return createWithTexture(TextureCache::getInstance().addImage(file), capacity);
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, int capacity) {
    if (!texture) return nullptr;
    auto* b = createObject<SpriteBatchNode>();
    b->texture_ = texture;
    texture->retain();
    return b;
}

SpriteBatchNode::~SpriteBatchNode() {
    if (texture_) texture_->release();
}

// Textures are compared by pointer. A null child or a node that is not a sprite fails the cast and
// is refused as well; the caller learns of it through the log alone.
void SpriteBatchNode::addChild(Node* child, int localZOrder, int tag, const std::string& name) {
    auto* s = dynamic_cast<Sprite*>(child);
    if (!s || s->getTexture() != texture_) {
        log("SpriteBatchNode: only sprites of '%s' can be added",
            texture_ ? texture_->getPath().c_str() : "");
        return;
    }
    Node::addChild(child, localZOrder, tag, name);
}

void SpriteBatchNode::draw(Renderer& renderer, const AffineTransform& transform) {
    // Relies on texture_ being set, which createWithTexture does before it hands the node out.
    texture_->markUsed(renderer.getFrame());
    // The batch has no area of its own, so an empty rect is transformed. The quad count covers
    // direct children only.
    renderer.addCommand(getKind(), getName(), transform.applyToRect(Rect()),
                        texture_->getPath() + " quads=" + std::to_string(getChildrenCount()), true);
}

}  // namespace engine
