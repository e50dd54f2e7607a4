/*
 * Reads a TMX map from XML into a node. TiledMap::create checks the map's sizes before it makes
 * any object, then walks the map element's children once: tile layers become child nodes and
 * object groups become lists kept by name. Map and object properties pass through the same reader.
 * After that the getters only look things up, so the groups and properties stay as create left
 * them.
 */
#include "engine/media/TiledMap.h"

#include <tinyxml2.h>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {

TiledMapLayer* TiledMapLayer::create(const std::string& name, int width, int height) {
    auto* l = createObject<TiledMapLayer>();
    l->setName(name);
    l->width_ = width;
    l->height_ = height;
    return l;
}

namespace {

// A property's text comes from its value attribute, else from the element's own text, else it is
// empty. A property without a name is skipped, and a repeated name keeps the last value read. With
// no properties element the result is an empty map.
std::map<std::string, std::string> readProperties(const tinyxml2::XMLElement* owner) {
    std::map<std::string, std::string> out;
    const tinyxml2::XMLElement* props = owner->FirstChildElement("properties");
    if (!props) return out;
    for (auto* p = props->FirstChildElement("property"); p; p = p->NextSiblingElement("property")) {
        const char* n = p->Attribute("name");
        const char* v = p->Attribute("value");
        if (n) out[n] = v ? v : (p->GetText() ? p->GetText() : "");
    }
    return out;
}

}  // namespace

TiledMap* TiledMap::create(const std::string& tmxFile) {
    auto text = FileUtils::getInstance().getStringFromFile(tmxFile);
    if (!text) {
        log("TiledMap: cannot read '%s'", tmxFile.c_str());
        return nullptr;
    }
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text->c_str(), text->size()) != tinyxml2::XML_SUCCESS) {
        log("TiledMap: '%s' is not XML", tmxFile.c_str());
        return nullptr;
    }
    const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
    // IntAttribute gives 0 for an attribute that is absent or not a number, so those cases and a
    // missing map element all end in the one size check below.
    int w = map ? map->IntAttribute("width") : 0, h = map ? map->IntAttribute("height") : 0;
    int tw = map ? map->IntAttribute("tilewidth") : 0, th = map ? map->IntAttribute("tileheight") : 0;
    // Bounded so the pixel size stays a sane float.
    const int kMax = 1 << 16;
    if (!map || w <= 0 || h <= 0 || tw <= 0 || th <= 0 || w > kMax || h > kMax || tw > kMax || th > kMax) {
        log("TiledMap: '%s' is not a map with a size", tmxFile.c_str());
        return nullptr;
    }
    auto* m = createObject<TiledMap>();
    m->file_ = tmxFile;
    m->mapSize_ = Size(float(w), float(h));
    m->tileSize_ = Size(float(tw), float(th));
    // The factors are multiplied as floats because two values at the limit, 65536 * 65536, would
    // overflow an int. A map of 100x50 tiles of 32x32 gets a content size of 3200x1600.
    m->setContentSize(Size(float(w) * float(tw), float(h) * float(th)));
    m->properties_ = readProperties(map);
    // Counts tile layers only, so an object group between two layers leaves no gap: layer,
    // objectgroup, layer gives the layers 0 and 1.
    int z = 0;
    for (auto* e = map->FirstChildElement(); e; e = e->NextSiblingElement()) {
        std::string tag = e->Name();
        if (tag == "layer") {
            const char* name = e->Attribute("name");
            m->addChild(
                TiledMapLayer::create(name ? name : "", e->IntAttribute("width"), e->IntAttribute("height")),
                z++);
        } else if (tag == "objectgroup") {
            const char* group = e->Attribute("name");
            // Groups that share a name are merged into one list in file order, and unnamed groups
            // are kept under the empty name.
            auto& list = m->groups_[group ? group : ""];
            for (auto* o = e->FirstChildElement("object"); o; o = o->NextSiblingElement("object")) {
                Object obj;
                if (const char* n = o->Attribute("name")) obj.name = n;
                if (const char* t = o->Attribute("type")) obj.type = t;
                obj.rect = Rect(o->FloatAttribute("x"), o->FloatAttribute("y"), o->FloatAttribute("width"),
                                o->FloatAttribute("height"));
                obj.properties = readProperties(o);
                list.push_back(std::move(obj));
            }
        }
    }
    return m;
}

// The cast gives null when the child found under this name is some other kind of node.
TiledMapLayer* TiledMap::getLayer(const std::string& name) const {
    return dynamic_cast<TiledMapLayer*>(getChildByName(name));
}

std::string TiledMap::getProperty(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? std::string() : it->second;
}

// Returns a reference, so the fallback has to be a static list that outlives the call. A found
// group's list lives as long as the map does.
const std::vector<TiledMap::Object>& TiledMap::getObjectGroup(const std::string& name) const {
    static const std::vector<Object> none;
    auto it = groups_.find(name);
    return it == groups_.end() ? none : it->second;
}

}  // namespace engine
