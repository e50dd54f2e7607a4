#pragma once

// The description and named parameters of a map, official or custom. Lookups never fail: a
// missing parameter reads as SParseValueInfo::ParseValueEmpty.

#include <memory>
#include <string>
#include <vector>

#include "mapinfo/ParseValueMgr.h"

namespace config::fight {
struct GameOpenConfig;
}
namespace pto::room {
class MapInfo;
}
namespace pto::mapeditor {
class DetailMapInfo;
}

class SMapInfo {
public:
    enum Kind { kOfficial = 1, kCustom = 2, kMapFile = 3 };

    SMapInfo();
    explicit SMapInfo(int mapId);
    SMapInfo(const std::string& customData, bool roomFlag);
    explicit SMapInfo(const pto::room::MapInfo& m);
    SMapInfo(const SMapInfo& other);
    SMapInfo& operator=(const SMapInfo& other);
    ~SMapInfo();

    void SetMapInfo(const pto::room::MapInfo& m);
    void SetMapInfo(const SMapInfo& other);
    void SetCustomMapData(const std::string& data);
    void Clear();
    void CheckMapType();

    const SParseValueInfo* GetParseValue(const std::string& name) const;
    const SParseValueInfo* GetParseValue(const config::skill::ParseValue* pv, int campIndex) const;
    // The value of a parameter read without an entity.
    int GetInt(const std::string& name) const { return GetParseValue(name)->GetValue(nullptr); }

    std::string GetMapName() const;
    int GetMapType() const;
    int GetRoomType() const;
    int GetReviveType() const;
    int GetMaxSkillNum() const;
    int GetDemonScore() const;

    int kind = kOfficial;
    int mapId = 0;
    std::string customData;
    std::vector<int> aiList;
    std::unique_ptr<pto::mapeditor::DetailMapInfo> detailMapInfo;
    std::unique_ptr<ParseValueMgr> parseValues;
    // The official map's row, looked up by its id at each ask: the map info outlives a reload
    // of the tables (the lobby's is the process's), which frees the rows it would point at.
    const config::fight::GameOpenConfig* gameOpenConfig() const;
    // The official row this map info looks up, by its id (0 or an id the tables lack: none).
    void SetOfficialRow(int id) { takeRow(id); }
    bool roomFlag = false;

private:
    int gameOpenId = 0;  // the row's id, 0 for none
    void takeRow(int id);
};
