/*
 * Works out a ground map's pixel size from the tile counts and tile sizes on the root map element.
 * ReadGroundMapSize fetches the text and passes it to ParseGroundMapSize, which makes the checks
 * and keeps the last good result. Each failure is logged under the given name and leaves the kept
 * result alone.
 */
#include "mapinfo/GroundMapHeader.h"

#include <tinyxml2.h>

#include <cstdint>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

std::optional<GroundMapSize> ParseGroundMapSize(const std::string& text, const std::string& name) {
    // Every battle start reads its map's header again: the text last parsed to a size is
    // kept with it, and the same text gives the same size without the XML parse.
    struct Parsed {
        std::string text;
        GroundMapSize size{};
    };
    // One copy per thread, so no lock is needed.
    thread_local Parsed last;
    // An empty kept text means nothing is kept yet. Without that test an empty input would match
    // it and return 0 x 0.
    if (!last.text.empty() && last.text == text) return last.size;
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        engine::log("ground map %s: not an XML document", name.c_str());
        return std::nullopt;
    }
    const tinyxml2::XMLElement* map = doc.FirstChildElement("map");
    if (!map) {
        engine::log("ground map %s: no map element", name.c_str());
        return std::nullopt;
    }
    int w = 0, h = 0, tw = 0, th = 0;
    if (map->QueryIntAttribute("width", &w) != tinyxml2::XML_SUCCESS ||
        map->QueryIntAttribute("height", &h) != tinyxml2::XML_SUCCESS ||
        map->QueryIntAttribute("tilewidth", &tw) != tinyxml2::XML_SUCCESS ||
        map->QueryIntAttribute("tileheight", &th) != tinyxml2::XML_SUCCESS) {
        engine::log("ground map %s: the map header lacks a size", name.c_str());
        return std::nullopt;
    }
    // Multiplied in 64 bits because 65536 tiles of 65536 pixels make 4294967296, which does not
    // fit an int.
    const int64_t pw = static_cast<int64_t>(w) * tw;
    const int64_t ph = static_cast<int64_t>(h) * th;
    // The factors are checked as well as the products, since two negative ones would multiply to a
    // positive size.
    if (w <= 0 || h <= 0 || tw <= 0 || th <= 0 || pw > INT32_MAX || ph > INT32_MAX) {
        engine::log("ground map %s: bad size %d x %d tiles of %d x %d", name.c_str(), w, h, tw, th);
        return std::nullopt;
    }
    last.size = GroundMapSize{static_cast<int>(pw), static_cast<int>(ph)};
    last.text = text;
    return last.size;
}

std::optional<GroundMapSize> ReadGroundMapSize(const std::string& path) {
    auto text = engine::FileUtils::getInstance().getStringFromFile(path);
    if (!text) {
        engine::log("ground map %s: file not found", path.c_str());
        return std::nullopt;
    }
    return ParseGroundMapSize(*text, path);
}
