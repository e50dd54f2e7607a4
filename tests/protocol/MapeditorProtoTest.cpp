/*
 * Covers the map editor messages: bytes written from filled records and requests, the numbers its
 * enums accept, defaults and type names, and how packed, unknown or incomplete input is treated.
 * Expected bytes are hex text compared with the output of the generated classes. Required fields
 * run through nested records, so a list entry that lacks one makes its whole message fail to
 * parse, whereas an undeclared number in an optional enum is merely set aside and written back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "PtoBytes.h"
#include "mapeditor/mapeditor.pb.h"

namespace mapeditorprototest {

using namespace pto::mapeditor;
using namespace ptotest;

TEST(MapeditorProto, RecordsEncodeTheListedBytes) {
    expectEncodings({
        encoded<DetailMapInfo>(
            "only MapId", [](DetailMapInfo& m) { m.set_mapid(1); }, "08 01"),
        encoded<DetailMapInfo>(
            "Score is a little-endian double",
            [](DetailMapInfo& m) {
                m.set_mapid(1);
                // 4.5 is 0x4012000000000000 as a double and is written low byte first. The tag 69
                // stands for field 13 with wire type 1, a fixed eight bytes.
                m.set_score(4.5);
            },
            "08 01 69 00 00 00 00 00 00 12 40"),
        encoded<DetailMapInfo>(
            "blocked map, MapMark -1 in ten bytes after a two-byte tag",
            [](DetailMapInfo& m) {
                m.set_mapid(1);
                // Field numbers from 16 up need a two-byte tag: A0 01 is 160, which is field 20 as
                // a varint. The sign-extended -1 then takes ten bytes.
                m.set_mapmark(-1);
            },
            "08 01 A0 01 FF FF FF FF FF FF FF FF FF 01"),
        encoded<MapOtherInfo>(
            "team sizes one tag each",
            [](MapOtherInfo& m) {
                m.add_teamsize(3);
                // Equal values are kept as separate entries, so two teams of three give 30 03
                // twice.
                m.add_teamsize(3);
            },
            "30 03 30 03"),
        encoded<PublishInfo>(
            "default PublishInfo is empty", [](PublishInfo&) {}, ""),
        encoded<MapEditorLevelData>(
            "background position as a float", [](MapEditorLevelData& m) { m.set_bgposx(1.0f); },
            "65 00 00 80 3F"),
        encoded<DetailMapInfo>(
            "negative MapStyle in ten bytes",
            [](DetailMapInfo& m) {
                m.set_mapid(1);
                // -4 is sign-extended like -1, and only its lowest byte differs: FC, then eight FF
                // and a final 01.
                m.set_mapstyle(-4);
            },
            "08 01 A8 01 FC FF FF FF FF FF FF FF FF 01"),
        encoded<EventEditorData>(
            "empty event document", [](EventEditorData&) {}, ""),
        encoded<EventEditor_Event>(
            "present but empty condition", [](EventEditor_Event& m) { m.mutable_condition(); }, "0A 00"),
        encoded<EventEditor_Param>(
            "2^64-1", [](EventEditor_Param& m) { m.set_value(UINT64_MAX); },
            "18 FF FF FF FF FF FF FF FF FF 01"),
        encoded<PlayEditorData>(
            "three levels on two rule sets",
            [](PlayEditorData& m) {
                // The list keeps its order and repeated zeros: 0, 0, 1 become three tagged
                // entries. The two untouched data records after it still count, each as 12 00.
                m.add_levellist(0);
                m.add_levellist(0);
                m.add_levellist(1);
                m.add_datalist();
                m.add_datalist();
            },
            "08 00 08 00 08 01 12 00 12 00"),
    });
}

TEST(MapeditorProto, MessagesEncodeTheListedBytes) {
    expectEncodings({
        encoded<SCollectMap>(
            "collected",
            [](SCollectMap& m) {
                m.set_mapid(300);
                m.set_collect(true);
            },
            "08 AC 02 10 01"),
        encoded<CGetMapInfo>(
            "without group", [](CGetMapInfo& m) { m.set_mapid(5); }, "08 05"),
        encoded<CGetMapInfo>(
            "with group",
            [](CGetMapInfo& m) {
                m.set_mapid(5);
                m.set_groupid(7);
            },
            "08 05 10 07"),
        encoded<CPreUploadMap>(
            "first test upload", [](CPreUploadMap& m) { m.set_versionflag(VersionFlag_0); }, "10 00"),
        encoded<CCustomMapInfo>(
            "own profile, ordinary reason",
            [](CCustomMapInfo& m) {
                // The empty UserId and reason 0 are both written, as 0A 00 and 10 00, so the
                // receiver can tell them from fields that were never sent.
                m.set_userid("");
                m.set_type(CustomMapInfoRequestReason_0);
            },
            "0A 00 10 00"),
        encoded<CPublishMsg>(
            "delete dynamic 9",
            [](CPublishMsg& m) {
                m.set_publishtype(PublishType_4);
                // Id is field 5, so its tag is 28; the fields between it and PublishType are unset
                // and take no bytes.
                m.set_id(9);
            },
            "08 04 28 09"),
        encoded<CCustomMapOperation>(
            "left the editor after 300 s",
            [](CCustomMapOperation& m) {
                m.set_mapid(12);
                m.set_mappath("ab");
                m.set_act(CustomMapAct_1);
                m.set_costtime(300);
            },
            "08 0C 12 02 61 62 18 01 20 AC 02"),
        encoded<CCustomMapOperation>(
            "test version uploaded, CostTime 0 present",
            [](CCustomMapOperation& m) {
                m.set_act(CustomMapAct_3);
                // A cost time of 0 is sent as 20 00, which differs from no cost time at all. MapId
                // and MapPath are not set here, so the body begins at field 3.
                m.set_costtime(0);
            },
            "18 03 20 00"),
        encoded<CClearMapRank>(
            "remove one player",
            [](CClearMapRank& m) {
                m.set_mapid(1);
                // The false is written as 10 00 beside the listed player, so the flag is present
                // and not merely left at its default.
                m.set_allclear(false);
                m.add_clearplayer("u");
            },
            "08 01 10 00 1A 01 75"),
        encoded<CSetCustomMapState>(
            "both switches on", [](CSetCustomMapState& m) { m.set_openstate(3); }, "08 03"),
        encoded<CSetCustomMapState>(
            "both switches off", [](CSetCustomMapState& m) { m.set_openstate(0); }, "08 00"),
        encoded<CCollectMap>(
            "add map 7",
            [](CCollectMap& m) {
                m.set_mapid(7);
                m.set_collect(true);
            },
            "08 07 10 01"),
        encoded<CCollectMap>(
            "remove map 7",
            [](CCollectMap& m) {
                m.set_mapid(7);
                // Removal is an explicit false. Leaving Collect out would not mean the same, since
                // the field would then be absent.
                m.set_collect(false);
            },
            "08 07 10 00"),
        encoded<CSetMapVisible>(
            "nothing changed", [](CSetMapVisible&) {}, ""),
        encoded<CSetMapVisible>(
            "hide one, show one",
            [](CSetMapVisible& m) {
                auto* a = m.add_mapvisibleinfo();
                a->set_mapid(1);
                // Hiding is carried by a present false (10 00) inside the entry. Each entry has
                // its own four-byte record, so the order of the two calls decides their order on
                // the wire.
                a->set_visible(false);
                auto* b = m.add_mapvisibleinfo();
                b->set_mapid(2);
                b->set_visible(true);
            },
            "0A 04 08 01 10 00 0A 04 08 02 10 01"),
    });
}

TEST(MapeditorProto, EnumSetsAreExact) {
    // Each row pairs an enum's validity function with numbers it must accept, then numbers it must
    // refuse. For most rows these are the two ends and their outer neighbours, such as 1 and 10
    // against 0 and 11. TeamCombine is listed in more detail: 1, 2 and 4 are accepted, but sums
    // such as 3 or 7 are not, so a combined value cannot be stored in that enum.
    const std::vector<std::pair<std::function<bool(int)>, std::pair<std::vector<int>, std::vector<int>>>>
        sets = {
            {TeamCombine_IsValid, {{1, 2, 4}, {0, 3, 5, 6, 7, -1}}},
            {CustomMapState_IsValid, {{1, 2}, {0, 3}}},
            {CustomMapAct_IsValid, {{1, 10}, {0, 11}}},
            {PublishType_IsValid, {{1, 4}, {0, 5}}},
            {CreativeDataType_IsValid, {{1, 3}, {0, 4}}},
            {LocalFileState_IsValid, {{0, 3}, {-1, 4}}},
            {MapType_IsValid, {{0, 2}, {-1, 3}}},
            {VersionFlag_IsValid, {{0, 1}, {-1, 2}}},
            {IconAuditStatus_IsValid, {{0, 4}, {-1, 5}}},
            {CustomMapInfoRequestReason_IsValid, {{0, 1}, {-1, 2}}},
        };
    for (const auto& [valid, values] : sets) {
        for (int v : values.first) EXPECT_TRUE(valid(v)) << v;
        // Adding an enum value next to an existing end makes this loop fail, so the row has to be
        // extended along with the enum.
        for (int v : values.second) EXPECT_FALSE(valid(v)) << v;
    }
}

TEST(MapeditorProto, DefaultsNamesAndInvalidEnumValues) {
    EXPECT_EQ(PublishInfo().publishtype(), PublishType_1);
    EXPECT_EQ(SCustomMapInfo().datatype(), CreativeDataType_1);
    EXPECT_EQ(WorkshopMapInfo_MapInfo_VersionInfo().GetTypeName(),
              "pto.mapeditor.WorkshopMapInfo.MapInfo.VersionInfo");
    EXPECT_EQ(SCustomMapUrl_CommentUrl().GetTypeName(), "pto.mapeditor.SCustomMapUrl.CommentUrl");
    // The underscore belongs to this message's own name, since it sits directly in the package. In
    // the two names above, the C++ underscores stand for nesting and turn into dots.
    EXPECT_EQ(MapEditor_CombinedEntity().GetTypeName(), "pto.mapeditor.MapEditor_CombinedEntity");

    CPublishMsg fresh;
    EXPECT_EQ(fresh.publishtype(), PublishType_1);
    // The getter already shows PublishType_1, but a default does not satisfy a required field; the
    // message is incomplete until the type is set.
    EXPECT_FALSE(fresh.IsInitialized());
    EXPECT_EQ(fresh.SerializePartialAsString(), "");

    CCustomMapOperation op;
    // 0C is 12, which CustomMapAct does not declare. Only the partial parse accepts this body, and
    // the assertion stops the test if it fails, because the checks below read the result.
    ASSERT_TRUE(op.ParsePartialFromString(fromHex("18 0C")));
    EXPECT_FALSE(op.has_act());
    EXPECT_EQ(op.act(), CustomMapAct_1);
    EXPECT_EQ(toHex(op.SerializePartialAsString()), "18 0C");
    op.set_act(CustomMapAct_5);
    // Clear() must undo a valid act as well: presence goes away and the getter falls back to
    // CustomMapAct_1.
    op.Clear();
    EXPECT_FALSE(op.has_act());
    EXPECT_EQ(op.act(), CustomMapAct_1);

    // The enums in these rows are optional, so a full parse succeeds with an undeclared number and
    // the bytes come back unchanged. The last row shows that an answer without a map is also
    // complete.
    expectDecodings({
        {"VersionFlag 7", &DetailMapInfo::default_instance(), "08 01 10 07", "08 01 10 07"},
        {"PublishType 5", &PublishInfo::default_instance(), "30 05", "30 05"},
        {"RequestReason 2", &SCustomMapInfo::default_instance(), "70 02", "70 02"},
        {"SDeleteMap VersionFlag 2", &SDeleteMap::default_instance(), "0A 01 74 10 01 18 02",
         "0A 01 74 10 01 18 02"},
        {"map info answer without a map", &SSyncMapInfo::default_instance(), "", ""},
    });
    EXPECT_FALSE(parsed<DetailMapInfo>("08 01 10 07").has_versionflag());
    EXPECT_EQ(parsed<PublishInfo>("30 05").publishtype(), PublishType_1);
}

// Packed input is rewritten with one tag per value, so 32 02 03 03 becomes 30 03 30 03. Unknown
// fields keep their own order but go behind the known ones, even when their numbers are lower: 6,
// 7, 8 and 23 (tag B8 01) end up after field 34 (tag 92 02).
TEST(MapeditorProto, PackedListsAndUnknownFields) {
    expectDecodings({
        {"TeamSize packed", &MapOtherInfo::default_instance(), "32 02 03 03", "30 03 30 03"},
        {"Mushrooms packed", &MapEditorLevelData::default_instance(), "32 02 01 02", "30 01 30 02"},
        {"LevelList packed", &PlayEditorData::default_instance(), "0A 03 00 00 01", "08 00 08 00 08 01"},
        {"ArrayValue packed", &DataEditor_DataInfo::default_instance(), "22 02 32 7D", "20 32 20 7D"},
        {"ParamData ArrayValue packed", &ParamData::default_instance(), "22 01 05", "20 05"},
        {"unused numbers 6, 7, 8 and 23 come back after field 34", &DetailMapInfo::default_instance(),
         "30 01 38 02 40 03 B8 01 04 08 01 92 02 03 0A 01 75",
         "08 01 92 02 03 0A 01 75 30 01 38 02 40 03 B8 01 04"},
        {"field 9 of an event action", &EventEditor_Action::default_instance(), "48 01 08 05", "08 05 48 01"},
    });
}

// These bodies are well-formed on the wire but lack a required value, often inside a nested
// record. In the longest one, 08 01 supplies the page index, 12 05 opens a dynamic and 3A 03 its
// map, which holds only the name 12 01 61; the missing MapId fails the whole page. Undeclared
// numbers in required enums, such as type 5 or act 12, count as missing too.
TEST(MapeditorProto, IncompleteBodiesFailToParse) {
    expectRejected({
        {"map record without MapId", &SSyncMapInfo::default_instance(), "0A 02 10 01"},
        {"ranking entry without UserId", &SSyncMapInfo::default_instance(), "0A 05 08 01 92 02 00"},
        {"search result without MapId", &SSearchMap::default_instance(), "0A 00 32 00"},
        {"SCollectMap without Collect", &SCollectMap::default_instance(), "08 AC 02"},
        {"feed page without PageIndex", &SSendSubscribePublishInfo::default_instance(), ""},
        {"dynamic whose map has only a name", &SSendSubscribePublishInfo::default_instance(),
         "08 01 12 05 3A 03 12 01 61"},
        {"CPublishMsg type 5", &CPublishMsg::default_instance(), "08 05"},
        {"CCustomMapOperation act 12", &CCustomMapOperation::default_instance(), "18 0C"},
        {"comment service without Url", &SCustomMapUrl::default_instance(), "2A 02 08 01"},
        {"visibility without Visible", &SSetMapVisible::default_instance(), "0A 02 08 01"},
        {"CScoreMap without Score", &CScoreMap::default_instance(), "08 01"},
        {"SUploadIcon without audit state", &SUploadIcon::default_instance(), "08 01 12 00"},
        {"local index without its ring position", &WorkshopMapInfo::default_instance(), ""},
    });
}

}  // namespace mapeditorprototest
