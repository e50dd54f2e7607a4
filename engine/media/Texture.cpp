/*
 * Loads pictures once per resolved file and hands out shared textures, of which only the header is
 * parsed, for the pixel size. The cache owns one reference to each texture, and the purges compare
 * reference counts or last-used frames to choose what to drop. Registrations for pixel and HD
 * files are kept apart from the textures, so they can be made before or after loading; applyTraits
 * copies them onto a texture.
 */
#include "engine/media/Texture.h"

#include <vector>

#include "engine/AsyncTasks.h"
#include "engine/Director.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

Texture2D::Texture2D(std::string path, std::string fullPath, Size pixels)
    : path_(std::move(path)), fullPath_(std::move(fullPath)), pixels_(pixels) {}

Size Texture2D::getContentSize() const {
    // A 200x100 picture at HD scale 2 measures 100x50 points.
    if (hd_ && hdScale_ > 0.f) return Size(pixels_.width / hdScale_, pixels_.height / hdScale_);
    return pixels_;
}

namespace {

// The byte goes through uint8_t first: where char is signed, a value such as 0xFF would otherwise
// extend its sign over the higher bits.
uint32_t be32(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
           (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}
uint32_t be16(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at])) << 8) | uint8_t(b[at + 1]);
}
uint32_t le16(const std::string& b, size_t at) {
    return (uint32_t(uint8_t(b[at + 1])) << 8) | uint8_t(b[at]);
}

unsigned long long currentFrame() { return Director::getInstance().getTotalFrames(); }

}  // namespace

Size readImageSize(const std::string& b) {
    // PNG stores width and height as big-endian 32-bit numbers at bytes 16 and 20, hence the
    // 24-byte minimum.
    if (b.size() >= 24 && b.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && b.compare(12, 4, "IHDR") == 0)
        return Size(float(be32(b, 16)), float(be32(b, 20)));
    // GIF stores its sizes little-endian, low byte first.
    if (b.size() >= 10 && (b.compare(0, 6, "GIF87a") == 0 || b.compare(0, 6, "GIF89a") == 0))
        return Size(float(le16(b, 6)), float(le16(b, 8)));
    if (b.size() >= 4 && uint8_t(b[0]) == 0xFF && uint8_t(b[1]) == 0xD8) {
        // Walk the segments to the first start-of-frame marker.
        size_t i = 2;
        while (i + 4 <= b.size()) {
            if (uint8_t(b[i]) != 0xFF) break;
            uint8_t marker = uint8_t(b[i + 1]);
            uint32_t len = be16(b, i + 2);
            // C4, C8 and CC lie in the start-of-frame range but mark other segments, which hold no
            // picture size.
            bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
            if (sof) {
                if (i + 9 > b.size()) break;
                // Height comes before width in a JPEG frame header, so the later offset is the
                // width.
                return Size(float(be16(b, i + 7)), float(be16(b, i + 5)));
            }
            // The length counts its own two bytes, so less than 2 is malformed. From i = 2, a
            // length of 16 moves on to 20: two marker bytes plus 16.
            if (len < 2) break;
            i += 2 + len;
        }
    }
    return Size();
}

TextureCache& TextureCache::getInstance() {
    static TextureCache* c = new TextureCache();
    return *c;
}

std::string TextureCache::keyFor(const std::string& path) const {
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    // An unresolved path serves as its own key, so lookups stay consistent for it.
    return full.empty() ? path : full;
}

// Mode and scale are copied now; changing them later doesn't reach a loaded texture until this
// runs for it again.
void TextureCache::applyTraits(Texture2D* t) const {
    t->pixel_ = pixelFiles_.count(t->path_) || pixelFiles_.count(t->fullPath_);
    t->hd_ = hdMode_ && (hdFiles_.count(t->path_) || hdFiles_.count(t->fullPath_));
    t->hdScale_ = hdScale_;
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string key = keyFor(path);
    auto it = textures_.find(key);
    if (it != textures_.end()) {
        // A cache hit counts as use and restarts the idle count, unlike getTextureForKey.
        it->second->markUsed(currentFrame());
        return it->second;
    }
    auto data = FileUtils::getInstance().getStringFromFile(path);
    if (!data) {
        log("TextureCache: cannot load image '%s'", path.c_str());
        // Failures are not remembered, so the next request tries the file again.
        return nullptr;
    }
    auto* t = new Texture2D(path, key, readImageSize(*data));
    applyTraits(t);
    t->markUsed(currentFrame());
    // The reference from new becomes the cache's own, so there is no extra retain; callers retain
    // what they keep.
    textures_[key] = t;
    return t;
}

void TextureCache::addImageAsync(const std::string& path, LoadCallback callback) {
    AsyncTasks::getInstance().post([this, path, cb = std::move(callback)] {
        Texture2D* t = addImage(path);
        if (cb) cb(t);
    });
}

Texture2D* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = textures_.find(keyFor(path));
    return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTexture(Texture2D* texture) {
    // Searches by pointer without touching the texture, so null or an unknown texture does
    // nothing.
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeTextureForKey(const std::string& path) {
    auto it = textures_.find(keyFor(path));
    if (it == textures_.end()) return;
    Texture2D* t = it->second;
    textures_.erase(it);
    t->release();
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeIdleTextures(int idleFrames) {
    unsigned long long now = currentFrame();
    unsigned long long limit = idleFrames < 0 ? 0 : static_cast<unsigned long long>(idleFrames);
    for (auto it = textures_.begin(); it != textures_.end();) {
        // With a limit of 60 at frame 100, a texture last used at 40 stays and one from 39 goes.
        // The now > last test also stops the unsigned subtraction from wrapping.
        unsigned long long last = it->second->getLastUsedFrame();
        // A frame counter that went back (director reset) makes every texture fresh again.
        if (now > last && now - last > limit) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // The map is emptied before any release, so code run by a texture's destruction would not meet
    // half-removed entries.
    auto all = std::move(textures_);
    textures_.clear();
    for (auto& [k, t] : all) t->release();
}

void TextureCache::addPixelTexture(const std::string& path) {
    pixelFiles_.insert(path);
    // Updates a texture that is already loaded; otherwise the stored path takes effect in
    // addImage.
    if (auto* t = getTextureForKey(path)) applyTraits(t);
}

void TextureCache::addHDTexture(const std::string& path) {
    hdFiles_.insert(path);
    if (auto* t = getTextureForKey(path)) applyTraits(t);
}

void TextureCache::reset() {
    removeAllTextures();
    pixelFiles_.clear();
    hdFiles_.clear();
    hdMode_ = false;
    hdScale_ = 1.f;
}

}  // namespace engine
