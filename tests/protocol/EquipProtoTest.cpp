#include <gtest/gtest.h>

#include "PtoBytes.h"
#include "equip/equip.pb.h"

namespace equipprototest {

using namespace pto::equip;
using namespace ptotest;

TEST(EquipProto, EncodesTheListedBytes) {
    expectEncodings({
        encoded<CEquipAwakeLevelUp>(
            "awakening carries all three fields",
            [](CEquipAwakeLevelUp& m) {
                m.set_equipid(1ull << 40);
                m.set_stardustnum(0);
                m.set_useprotect(false);
            },
            "08 80 80 80 80 80 20 10 00 18 00"),
        encoded<CEquipCompose>(
            "compose, one tag per material",
            [](CEquipCompose& m) {
                m.set_mainequipid(1);
                m.add_assitequipids(2);
                m.add_assitequipids(3);
            },
            "08 01 10 02 10 03"),
        encoded<SEquipBackChange>(
            "level-up change of one piece",
            [](SEquipBackChange& m) {
                auto* c = m.add_changeequipments();
                c->set_changetype(ChangeEquipmentType_1);
                c->set_equipid(9);
                c->mutable_equipmentinfos()->set_equipid(9);
                c->mutable_equipmentinfos()->set_equipconfigid(100);
                m.set_optype(OperationEquipType_3);
            },
            "0A 0A 08 01 10 09 1A 04 08 09 10 64 18 03"),
        encoded<SPVEBringInfo>(
            "carry-in record",
            [](SPVEBringInfo& m) {
                auto* b = m.add_bringinfos();
                b->set_id(10460);
                auto* p = b->mutable_proinfos()->add_proinfos();
                p->set_protype(28);
                p->set_provalue(50);
            },
            "0A 0B 08 DC 51 12 06 0A 04 08 1C 10 32"),
        encoded<CGeniusLevelUp>(
            "CGeniusLevelUp", [](auto&) {}, ""),
    });
}

TEST(EquipProto, AcceptsPackedRepeatedIds) {
    expectDecodings({
        {"AssitEquipIds packed", &CEquipCompose::default_instance(), "08 01 12 02 02 03",
         "08 01 10 02 10 03"},
        {"EquipIds packed", &EquipStandardInfo::default_instance(), "0A 02 04 05", "08 04 08 05"},
    });
}

TEST(EquipProto, RejectsMissingRequiredFieldsAndInvalidChangeTypes) {
    expectRejected({
        {"EquipmentInfo without EquipConfigId", &SEquipBackInfo::default_instance(), "0A 02 08 01"},
        {"change entry with ChangeType 4", &SEquipBackChange::default_instance(), "0A 04 08 04 10 01"},
        {"operation entry with ChangeType 7", &SEquipOperation::default_instance(), "0A 02 08 07"},
        {"SViewShareEquipInfo without EquipmentInfo", &SViewShareEquipInfo::default_instance(), ""},
        {"CViewShareEquip without EquipId", &CViewShareEquip::default_instance(), "0A 01 61"},
        {"talent without GeniusId", &SGeniusInfo::default_instance(), "0A 02 10 01"},
        {"CEquipProduce material without EquipId", &CEquipProduce::default_instance(), "08 01 1A 02 10 01"},
    });
}

TEST(EquipProto, UnknownFieldsAndInvalidOptionalEnumsAreKept) {
    expectDecodings({
        {"EquipPositionInfo field 2", &EquipPositionInfo::default_instance(), "10 05 08 01 18 02",
         "08 01 18 02 10 05"},
        {"OpType 7", &SEquipBackChange::default_instance(), "18 07", "18 07"},
    });
    EXPECT_FALSE(parsed<SEquipBackChange>("18 07").has_optype());
}

}  // namespace equipprototest
