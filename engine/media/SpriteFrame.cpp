/*
 * Turns sprite-sheet property lists into named, reference-counted texture rectangles. Loading a
 * sheet works out its picture, takes the shared texture from TextureCache, builds a frame per
 * entry and registers it by name. Two maps cooperate: one owns the frames, the other remembers
 * which names a sheet brought in and so decides whether that sheet counts as loaded. A frame
 * retains its texture, so a picture dropped from the texture cache lives on while a frame uses it.
 */
#include "engine/media/SpriteFrame.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Value.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"

namespace engine {

SpriteFrame* SpriteFrame::create(const std::string& textureFile, const Rect& rect) {
    Texture2D* t = TextureCache::getInstance().addImage(textureFile);
    if (!t) return nullptr;
    return createWithTexture(t, rect);
}

// Returns an autoreleased frame: a caller that wants to keep it must retain it, as addSpriteFrame
// does.
SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                            const Vec2& offset, const Size& originalSize) {
    if (!texture) return nullptr;
    auto* f = new SpriteFrame();
    f->texture_ = texture;
    texture->retain();
    f->rect_ = rect;
    f->rotated_ = rotated;
    f->offset_ = offset;
    // One positive side is enough for the given size to count. With the default Size(), a 30x20
    // rectangle gets an original size of 30x20.
    f->originalSize_ = (originalSize.width > 0.f || originalSize.height > 0.f) ? originalSize : rect.size;
    f->autorelease();
    return f;
}

SpriteFrame::~SpriteFrame() {
    if (texture_) texture_->release();
}

// The copy shares the texture and carries the name, but it is not registered in the cache.
SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* f = createWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
    if (f) f->name_ = name_;
    return f;
}

namespace {

// Numbers of a brace text in order of appearance, e.g. "{{1,2},{3,4}}" gives 1 2 3 4.
std::vector<float> braceNumbers(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    while (*p) {
        if (*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            float v = std::strtof(p, &end);
            // A lone sign or dot starts like a number but converts to nothing; without this step
            // the loop would stay on it forever.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(v);
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// Keeps the trailing slash so a file name can be appended directly: "ui/a.plist" gives "ui/", and
// "a.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

Vec2 parsePointText(const std::string& text) {
    auto n = braceNumbers(text);
    // The count must match exactly: "{12,-3.5}" gives (12, -3.5), while "{1,2,3}" gives the zero
    // point.
    if (n.size() != 2) return Vec2();
    return Vec2(n[0], n[1]);
}

Rect parseRectText(const std::string& text) {
    auto n = braceNumbers(text);
    if (n.size() != 4) return Rect();
    return Rect(n[0], n[1], n[2], n[3]);
}

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache* c = new SpriteFrameCache();
    return *c;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) { return load(plist, nullptr); }

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    return load(plist, &textureFile);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return framesOfFile_.count(plist) != 0;
}

bool SpriteFrameCache::load(const std::string& plist, const std::string* textureFile) {
    // The sheet path alone is the key, so asking again with a different picture also returns true
    // and changes nothing.
    if (isSpriteFramesWithFileLoaded(plist)) return true;
    if (!FileUtils::getInstance().isFileExist(plist)) {
        log("SpriteFrameCache: sprite sheet '%s' not found", plist.c_str());
        return false;
    }
    ValueMap dict = PropertyList::getValueMapFromFile(plist);
    auto framesIt = dict.find("frames");
    if (framesIt == dict.end() || framesIt->second.getType() != Value::Type::Map) {
        log("SpriteFrameCache: '%s' has no frames", plist.c_str());
        return false;
    }
    std::string picture;
    if (textureFile) {
        // A picture given by the caller is used as it stands, not relative to the sheet's folder.
        picture = *textureFile;
    } else {
        auto meta = dict.find("metadata");
        std::string name;
        if (meta != dict.end()) {
            const ValueMap& m = meta->second.asValueMap();
            auto tf = m.find("textureFileName");
            if (tf == m.end()) tf = m.find("realTextureFileName");
            if (tf != m.end()) name = tf->second.asString();
        }
        if (!name.empty()) {
            // For "ui/icons.plist", a metadata name of "a.png" gives "ui/a.png"; without a name
            // the picture becomes "ui/icons.png".
            picture = directoryOf(plist) + name;
        } else {
            size_t dot = plist.find_last_of('.');
            picture = (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
        }
    }
    Texture2D* texture = TextureCache::getInstance().addImage(picture);
    if (!texture) {
        log("SpriteFrameCache: picture '%s' of '%s' cannot be loaded", picture.c_str(), plist.c_str());
        return false;
    }
    // This entry marks the sheet as loaded, so it is made only after the picture has loaded. A
    // failure above leaves no trace and the sheet can be tried again.
    std::vector<std::string>& names = framesOfFile_[plist];
    for (const auto& [name, v] : framesIt->second.asValueMap()) {
        const ValueMap& f = v.asValueMap();
        // Looks up the first key and then the alternative spelling, if there is one. The pointer
        // refers into this entry's map, so nothing is copied.
        auto get = [&f](const char* a, const char* b) -> const Value* {
            auto it = f.find(a);
            if (it == f.end() && b) it = f.find(b);
            return it == f.end() ? nullptr : &it->second;
        };
        Rect rect;
        if (const Value* r = get("frame", "textureRect")) {
            rect = parseRectText(r->asString());
        } else {
            auto num = [&](const char* k) {
                const Value* x = get(k, nullptr);
                return x ? x->asFloat() : 0.f;
            };
            // Sheets with separate number keys end up here; a missing number counts as 0.
            rect = Rect(num("x"), num("y"), num("width"), num("height"));
        }
        bool rotated = false;
        if (const Value* r = get("rotated", "textureRotated")) rotated = r->asBool();
        Vec2 offset;
        if (const Value* o = get("offset", "spriteOffset")) offset = parsePointText(o->asString());
        Size original;
        if (const Value* s = get("sourceSize", "spriteSourceSize")) {
            Vec2 p = parsePointText(s->asString());
            original = Size(p.x, p.y);
        }
        // When the entry gave no source size, original is still zero and the frame falls back to
        // its rectangle's size.
        SpriteFrame* frame = SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
        addSpriteFrame(frame, name);
        names.push_back(name);
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    // Retaining before the old entry is released matters when the same frame is registered again
    // under its own name: releasing first could destroy it.
    frame->retain();
    // The frame stores a single name, so registering it under a second one changes what getName
    // returns for both entries.
    frame->name_ = name;
    auto it = frames_.find(name);
    if (it != frames_.end()) {
        it->second->release();
        it->second = frame;
    } else {
        frames_[name] = frame;
    }
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    if (it == frames_.end()) {
        log("SpriteFrameCache: frame '%s' isn't found", name.c_str());
        return nullptr;
    }
    // The cache keeps its reference and adds none for the caller, who must retain the frame if it
    // has to outlive its removal from the cache.
    return it->second;
}

// Leaves the sheet's name list alone, so the sheet still counts as loaded afterwards.
void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    auto it = frames_.find(name);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfFile_.find(plist);
    if (it == framesOfFile_.end()) return;
    // Names already removed one by one are skipped quietly. The list being walked stays intact
    // because the call changes only frames_.
    for (const auto& n : it->second) removeSpriteFrameByName(n);
    framesOfFile_.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the cache's own reference, so nobody else holds the frame.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
    // A sheet whose frames are all gone counts as not loaded.
    for (auto it = framesOfFile_.begin(); it != framesOfFile_.end();) {
        // A single surviving frame keeps the sheet loaded; a sheet that listed no frames at all is
        // dropped here too.
        bool any = false;
        for (const auto& n : it->second) any = any || frames_.count(n);
        it = any ? std::next(it) : framesOfFile_.erase(it);
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // Both maps are emptied before the first release, so code run by a frame's destruction would
    // find an empty cache.
    auto all = std::move(frames_);
    frames_.clear();
    framesOfFile_.clear();
    for (auto& [n, f] : all) f->release();
}

}  // namespace engine
