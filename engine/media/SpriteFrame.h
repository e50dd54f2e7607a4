#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Texture2D;

// A rectangle of a texture, as packed into a sprite sheet.
class SpriteFrame : public Ref {
public:
    // Null when the texture cannot be loaded.
    static SpriteFrame* create(const std::string& textureFile, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false,
                                          const Vec2& offset = Vec2(), const Size& originalSize = Size());
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    const Rect& getRect() const { return rect_; }
    bool isRotated() const { return rotated_; }
    const Vec2& getOffset() const { return offset_; }
    // The untrimmed size; the rectangle's size when the sheet gave none.
    const Size& getOriginalSize() const { return originalSize_; }
    // The name the frame was registered under in the cache, empty otherwise.
    const std::string& getName() const { return name_; }

    SpriteFrame* clone() const;

private:
    friend class SpriteFrameCache;
    SpriteFrame() = default;
    Texture2D* texture_ = nullptr;  // retained
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
    std::string name_;
};

// Sprite-sheet frames by name. Sheets are property lists: a "frames" dictionary of frame name to
// {"frame" "{{x,y},{w,h}}", "rotated", "offset" "{x,y}", "sourceSize" "{w,h}"} (or the older
// "x", "y", "width", "height" keys), and "metadata" {"textureFileName"} naming the picture,
// relative to the sheet; without it the sheet's name with ".png".
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    // False (with a log line) when the sheet or its picture cannot be read; loading a sheet
    // twice keeps the first load.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    // Null with a log line for a name no loaded sheet has.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }
    size_t getSpriteFrameCount() const { return frames_.size(); }

    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    // Drops frames that only the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();

private:
    SpriteFrameCache() = default;
    bool load(const std::string& plist, const std::string* textureFile);

    std::map<std::string, SpriteFrame*> frames_;  // retained
    std::map<std::string, std::vector<std::string>> framesOfFile_;
};

// "{x,y}" / "{{x,y},{w,h}}" texts of sprite sheets; zero for malformed text.
Vec2 parsePointText(const std::string& text);
Rect parseRectText(const std::string& text);

}  // namespace engine
