#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

// A loaded picture. Nothing is uploaded anywhere; the texture keeps its file, its pixel size
// and the frame it was last used in, which is what the cache's purges look at.
class Texture2D : public Ref {
public:
    Texture2D(std::string path, std::string fullPath, Size pixels);

    // The path the texture was asked for, and the file it was read from.
    const std::string& getPath() const { return path_; }
    const std::string& getFullPath() const { return fullPath_; }
    const Size& getContentSizeInPixels() const { return pixels_; }
    // In points: an HD variant is drawn at 1 / HD scale.
    Size getContentSize() const;
    int getPixelsWide() const { return static_cast<int>(pixels_.width); }
    int getPixelsHigh() const { return static_cast<int>(pixels_.height); }

    // Pixel textures are sampled without smoothing; HD textures have a double-size variant.
    bool isPixelTexture() const { return pixel_; }
    bool isHDTexture() const { return hd_; }
    void setAliasTexParameters() { pixel_ = true; }
    void setAntiAliasTexParameters() { pixel_ = false; }

    void markUsed(unsigned long long frame) { lastUsedFrame_ = frame; }
    unsigned long long getLastUsedFrame() const { return lastUsedFrame_; }

private:
    friend class TextureCache;
    std::string path_;
    std::string fullPath_;
    Size pixels_;
    bool pixel_ = false;
    bool hd_ = false;
    float hdScale_ = 1.f;
    unsigned long long lastUsedFrame_ = 0;
};

// The pixel size of a picture file's bytes: PNG, JPEG and GIF headers are read; anything else
// gives a zero size.
Size readImageSize(const std::string& bytes);

// Every loaded texture, by full path. A missing file loads as null with a log line.
class TextureCache {
public:
    using LoadCallback = std::function<void(Texture2D*)>;

    static TextureCache& getInstance();

    Texture2D* addImage(const std::string& path);
    // Loads on the next pump of the async tasks and calls back there (null on failure).
    void addImageAsync(const std::string& path, LoadCallback callback);
    Texture2D* getTextureForKey(const std::string& path) const;
    bool isLoaded(const std::string& path) const { return getTextureForKey(path) != nullptr; }
    size_t getTextureCount() const { return textures_.size(); }

    void removeTexture(Texture2D* texture);
    void removeTextureForKey(const std::string& path);
    // Drops every texture that only the cache holds.
    void removeUnusedTextures();
    // Drops every texture not used for more than `idleFrames` frames; holders keep theirs.
    void removeIdleTextures(int idleFrames);
    void removeAllTextures();

    // Files registered as pixel textures, or as textures with an HD variant, get those traits
    // when they are loaded (and at once when already loaded).
    void addPixelTexture(const std::string& path);
    void addHDTexture(const std::string& path);
    void setHDMode(bool on) { hdMode_ = on; }
    bool isHDMode() const { return hdMode_; }
    void setHDScale(float scale) { hdScale_ = scale > 0.f ? scale : 1.f; }
    float getHDScale() const { return hdScale_; }

    // Removes everything, registrations included.
    void reset();

private:
    TextureCache() = default;
    std::string keyFor(const std::string& path) const;
    void applyTraits(Texture2D* t) const;

    std::map<std::string, Texture2D*> textures_;  // retained
    std::set<std::string> pixelFiles_;
    std::set<std::string> hdFiles_;
    bool hdMode_ = false;
    float hdScale_ = 1.f;
};

}  // namespace engine
