#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

// One tile layer of a tiled map, as a child node named after the layer.
class TiledMapLayer : public Node {
public:
    static TiledMapLayer* create(const std::string& name, int width, int height);
    const char* getKind() const override { return "TiledMapLayer"; }
    int getLayerWidth() const { return width_; }
    int getLayerHeight() const { return height_; }

private:
    int width_ = 0;
    int height_ = 0;
};

// A map of tiles read from a TMX file: its size in tiles, the tile size and its tile layers
// (as children, in file order). Its content size is the map in pixels. Tiles themselves are not
// drawn.
class TiledMap : public Node {
public:
    struct Object {
        std::string name;
        std::string type;
        Rect rect;
        std::map<std::string, std::string> properties;
    };

    // Null (with a log line) for a missing file, or one that is not a map with a positive size.
    static TiledMap* create(const std::string& tmxFile);
    const char* getKind() const override { return "TiledMap"; }

    const std::string& getFile() const { return file_; }
    const Size& getMapSize() const { return mapSize_; }
    const Size& getTileSize() const { return tileSize_; }
    TiledMapLayer* getLayer(const std::string& name) const;
    std::string getProperty(const std::string& name) const;
    // Objects of an object group; empty for an unknown group.
    const std::vector<Object>& getObjectGroup(const std::string& name) const;

private:
    std::string file_;
    Size mapSize_;
    Size tileSize_;
    std::map<std::string, std::string> properties_;
    std::map<std::string, std::vector<Object>> groups_;
};

}  // namespace engine
