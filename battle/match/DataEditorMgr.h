#pragma once

// The workshop's data-editor values of a document: per data level, typed values (numbers,
// choices, switches and per-camp arrays of them) by parameter key, with the parameter
// tables' defaults, ranges and visibility. The current level becomes a workshop battle's
// custom data. Documents come from downloads: a stored value of the wrong kind or a key no
// parameter uses is dropped on load; a level list entry outside the levels selects nothing.

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/match/DataEditorDataType.h"

namespace pto::mapeditor {
class DataEditorData;
class DataEditorLevelData;
class WorkshopData;
}  // namespace pto::mapeditor
namespace config::mapeditor {
struct GlobalDataEditorConfig;
struct EnumTypeParamConfig;
}  // namespace config::mapeditor

class DataEditorMgr {
public:
    static constexpr int CAMP_DATA_EDITOR_CONFIG_ID[5] = {6010350, 6020350, 6030350, 6040350, 6050350};
    static constexpr const char* CUSTOM_DATA_NAME_KEY = "CustomDataName";
    static constexpr const char* CUSTOM_DATA_FILE_PREFIX = "CustomData_";
    static constexpr const char* kDefaultLevelName = "TestCustomData";
    static constexpr int kCampDataType = 1;
    static constexpr int kDataEditorVisible = 2;

    class GetDataValueException : public std::exception {
    public:
        explicit GetDataValueException(std::string m) : message(std::move(m)) {}
        const char* what() const noexcept override { return message.c_str(); }
        std::string message;
    };

    struct LevelData {
        std::map<std::string, std::unique_ptr<DataEditorDataType::DataObject>> values;
        std::string name = kDefaultLevelName;
        int pveLevelId = 0;
        bool reloadPending = false;
    };
    // The level in a data file, or null when the file is missing or does not parse.
    using LevelFileReader = std::function<std::unique_ptr<pto::mapeditor::DataEditorLevelData>(const std::string& path)>;
    // Writes one level as a data module file; false when it could not.
    using LevelFileWriter = std::function<bool(const std::string& path, const pto::mapeditor::DataEditorLevelData&)>;
    static constexpr const char* kModuleFolderName = "DataMod/";
    static constexpr int kAllCampsIndex = 5;

    DataEditorMgr();
    ~DataEditorMgr();
    DataEditorMgr(const DataEditorMgr&) = delete;
    DataEditorMgr& operator=(const DataEditorMgr&) = delete;

    // The module folder, made here: the workshop folder followed by "DataMod/" (none without
    // a workshop folder).
    void Init(const std::string& workshopFolder);
    const std::string& moduleFolder() const { return moduleFolder_; }
    void ChangeLevel(int mapLevel);
    // The current level: none for an index outside the levels.
    LevelData* curLevel() const;
    const std::vector<std::unique_ptr<LevelData>>& getLevels() const { return levels_; }
    const std::vector<int32_t>& getLevelIndexList() const { return levelIndex_; }

    void SaveDataToProto(pto::mapeditor::WorkshopData* doc) const;
    bool LoadDataFromProto(const pto::mapeditor::DataEditorData& data);
    void SaveCurLvlToProto(pto::mapeditor::DataEditorLevelData* out) const;
    void SaveLevelToProto(const LevelData* level, pto::mapeditor::DataEditorLevelData* out) const;
    void LoadLevelDataFromProto(LevelData* level, const pto::mapeditor::DataEditorLevelData& saved);
    // As LoadLevelDataFromProto, then the data-changed event (a data module imported).
    void LoadDataFromProto(LevelData* level, const pto::mapeditor::DataEditorLevelData& saved, bool unused);
    bool LoadLevelDataFromConfig(LevelData* level, int pveLevelId);
    void LoadDefaultData(LevelData* level);
    void setLevelFileReader(LevelFileReader r) { readLevelFile_ = std::move(r); }
    void setLevelFileWriter(LevelFileWriter w) { writeLevelFile_ = std::move(w); }
    // The current level (only Name and Desc without one) as a module named `name` in the
    // module folder. A name that is not a plain file name writes nothing. Always true: a
    // failed write is logged, not reported.
    bool ExportLevelData(const std::string& name, const std::string& desc);

    // ---- Values. Floats are stored x 100, truncated; `fire` sends the data-changed event.
    void SetDataValue(LevelData* level, const std::string& key, int v, bool fire);
    void SetDataValue(LevelData* level, const std::string& key, float v, bool fire);
    void SetDataValue(LevelData* level, const std::string& key, bool v, bool fire);
    void SetDataValue(LevelData* level, const std::string& key, const std::vector<int>& v, bool fire);
    void SetDataValue(LevelData* level, const std::string& key, const std::vector<float>& v, bool fire);
    void SetDataValue(LevelData* level, const std::string& key, const std::vector<bool>& v, bool fire);
    // An element of an existing array of exactly this type.
    void SetDataValueOfArray(LevelData* level, const std::string& key, int index, int v, bool fire);
    void SetDataValueOfArray(LevelData* level, const std::string& key, int index, bool v, bool fire);
    void SetDataValueOfArray(LevelData* level, const std::string& key, int index, float v, bool fire);
    // An element put into an array of this type, made (replacing another type) when needed.
    void SetDataValueToArray(LevelData* level, const std::string& key, int index, int v, bool fire);
    void SetDataValueToArray(LevelData* level, const std::string& key, int index, bool v, bool fire);
    void SetDataValueToArray(LevelData* level, const std::string& key, int index, float v, bool fire);
    void DeleteDataValue(LevelData* level, const std::string& key);

    // Throw GetDataValueException for a null level, a missing key or another type.
    int GetDataValue_Int(const LevelData* level, const std::string& key) const;
    float GetDataValue_Float(const LevelData* level, const std::string& key) const;
    bool GetDataValue_Bool(const LevelData* level, const std::string& key) const;
    const std::vector<int32_t>& GetDataValue_IntArray(const LevelData* level, const std::string& key) const;
    const std::vector<float>& GetDataValue_FloatArray(const LevelData* level, const std::string& key) const;
    const std::vector<bool>& GetDataValue_BoolArray(const LevelData* level, const std::string& key) const;

    static int GetCampIndex(int dataObjectId);
    // Every parameter of a data object back to its default, whatever its visibility; one
    // data-changed event.
    void ResetDataObject(LevelData* level, int dataObjectId);
    // Whether a value differs from its default: the single value for a negative camp index,
    // else that array element (element 0 for the all-camps index 5 and above). Missing values,
    // records or elements are unchanged.
    bool IsChangedParam(const LevelData* level, int paramId, int campIndex) const;
    bool IsChangedDataObject(const LevelData* level, int dataObjectId) const;
    int GetChangedDataObjectNum(const LevelData* level, int dataType) const;
    // The data objects of a tab with a parameter the data editor shows, ascending ids; out is
    // untouched for a tab no object has.
    void GetVisibleDataObjectsInfo(int dataType, std::vector<const config::mapeditor::GlobalDataEditorConfig*>& out) const;
    void TransformEnumValue(LevelData* level);
    void CleanUnusedData(LevelData* level);

private:
    template <class T>
    T* valueOf(LevelData* level, const std::string& key, int type, bool replace);
    void fireChanged() const;
    // The numeric value of choice `index` of an enum parameter, false outside its list.
    static bool choiceValue(const config::mapeditor::EnumTypeParamConfig& row, int index, int* out);
    static int choiceIndex(const config::mapeditor::EnumTypeParamConfig& row, int value);
    void defaultSingle(LevelData* level, int paramId);
    void defaultArray(LevelData* level, int paramId, int camp);

    std::string moduleFolder_;
    std::vector<std::unique_ptr<LevelData>> levels_;
    int32_t current_ = -1;
    std::vector<int32_t> levelIndex_;
    std::map<std::string, const config::mapeditor::EnumTypeParamConfig*> enumsByKey_;
    std::set<std::string> paramKeys_;  // the keys of every number, choice and switch parameter
    // The data objects by tab (0 to 6 always present), ascending ids.
    std::map<int, std::vector<const config::mapeditor::GlobalDataEditorConfig*>> objectsByType_;
    LevelFileReader readLevelFile_;
    LevelFileWriter writeLevelFile_;
};
