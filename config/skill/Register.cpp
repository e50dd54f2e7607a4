/*
 * Supplies the loaders of the skill package's records and hands its tables to the dispatcher.
 * ParseValue has a hand-written load, which also turns its text into a number, where the other
 * records have an XCONF_LOAD line. Structs nested in a record, and the shared FunctionBase, get
 * such a line but no table call in registerTables, since they are read as part of other rows.
 */
#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/common/CommonRecords.h"
#include "config/skill/BuffRecords.h"
#include "config/skill/ConditionRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "config/skill/FunctionRecords.h"
#include "config/skill/SkillRecords.h"
#include "config/skill/SkillValues.h"

namespace config::skill {

// Reads within [from, to), with an end that is npos or too large cut to the text's size. Empty
// text, a start past the end or text without a leading number gives 0: " -12ab" is -12, "abc" is
// 0, and "hp[3]" read from 3 is 3.
int ParseValue::LeadingInt(const std::string& s, std::size_t from, std::size_t to) {
    if (to == std::string::npos || to > s.size()) to = s.size();
    std::size_t i = from;
    while (i < to && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool neg = false;
    // Takes at most one sign and steps past it in the same expression; "+-5" then stops at the
    // minus and gives 0.
    if (i < to && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    long long v = 0;
    for (; i < to && s[i] >= '0' && s[i] <= '9'; ++i) {
        v = v * 10 + (s[i] - '0');
        // Capping after each digit keeps v * 10 + 9 within long long however long the text is. The
        // cap is one above the int maximum so that "-2147483648" still comes out exact.
        if (v > 2147483648LL) v = 2147483648LL;
    }
    if (neg) v = -v;
    // Only the positive side can still be one too large here; the negative side ends at
    // -2147483648, so the cast loses nothing.
    if (v > 2147483647LL) v = 2147483647LL;
    return static_cast<int>(v);
}

// The fields must be read first, because Literal is computed from Value. It is computed whatever
// Kind says: a parameter name such as "hp" leaves 0, so Literal has a meaning only when Kind is 1.
// Changing Value after loading does not refresh it.
void ParseValue::load(::zeph::xconf::DataLine& l) {
    xconf_read(l);
    Literal = LeadingInt(Value);
    LiteralRead = true;
}
// Exists for the call in its initializer, which runs during static initialization; the constant
// itself is not read, hence maybe_unused.
[[maybe_unused]] static const bool xconf_link_parse_value = ::zeph::xconf::registerLinkTarget<ParseValue>();
XCONF_LOAD(Operation)
XCONF_LOAD(CommonValueType3)
XCONF_LOAD(CommonValueType2)
XCONF_LOAD(CircleParameters)
XCONF_LOAD(FloatValueParameter)
XCONF_LOAD(Operation2)
XCONF_LOAD(CommonDirection)
XCONF_LOAD(PositionValue)
XCONF_LOAD(BuffValueConfig)
XCONF_LOAD(EntityKindTypeSelect)

XCONF_LOAD(HeroSkillConfig)
XCONF_LOAD(SkillEventRegister)

XCONF_LOAD(FunctionBase)
XCONF_LOAD(FunctionInstrction)
XCONF_LOAD(FunctionAnimation)
XCONF_LOAD(FunctionBuff)
XCONF_LOAD(FunctionDirection)
XCONF_LOAD(FunctionRepeat)
XCONF_LOAD(FunctionSetting::SettingProperty)
XCONF_LOAD(FunctionSetting)
XCONF_LOAD(FunctionDelaySkill)
XCONF_LOAD(FunctionDamage::DamageFormulaParam)
XCONF_LOAD(FunctionDamage)
XCONF_LOAD(FunctionForceMove::SpeedMove)
XCONF_LOAD(FunctionForceMove::TimeMove)
XCONF_LOAD(FunctionForceMove)
XCONF_LOAD(FunctionBindSkill)
XCONF_LOAD(FunctionRandomSkill::SkillWeight)
XCONF_LOAD(FunctionRandomSkill)
XCONF_LOAD(FunctionSimulator::MoveStick)
XCONF_LOAD(FunctionSimulator)
XCONF_LOAD(FunctionSummon::EntityDirection)
XCONF_LOAD(FunctionSummon::FollowConfig)
XCONF_LOAD(FunctionSummon)
XCONF_LOAD(FunctionHurtTransform)
XCONF_LOAD(FunctionXYTransform)
XCONF_LOAD(FunctionZInitSpeedForHeight)
XCONF_LOAD(FunctionChangeColor::Color)
XCONF_LOAD(FunctionChangeColor)
XCONF_LOAD(FunctionEvent)
XCONF_LOAD(FunctionReleaseButtonOperation)
XCONF_LOAD(FunctionChangeColor2::OutlineConfig)
XCONF_LOAD(FunctionChangeColor2::ToGreyConfig)
XCONF_LOAD(FunctionChangeColor2::VisibleConfig)
XCONF_LOAD(FunctionChangeColor2)
XCONF_LOAD(FunctionChain)
XCONF_LOAD(FunctionAttachModel)
XCONF_LOAD(FunctionSkillEvent)

XCONF_LOAD(ConditionBuff)
XCONF_LOAD(ConditionCamp)
XCONF_LOAD(ConditionEntityType)
XCONF_LOAD(ConditionSkillEntityType)
XCONF_LOAD(ConditionTargetsCount)
XCONF_LOAD(ConditionValueCompare::CompareValue)
XCONF_LOAD(ConditionValueCompare)
XCONF_LOAD(ConditionPack)
XCONF_LOAD(SelectCreator)
XCONF_LOAD(SelectNearest)
XCONF_LOAD(SelectSector)
XCONF_LOAD(SelectCircle)
XCONF_LOAD(SelectRect)

XCONF_LOAD(BuffConfig)
XCONF_LOAD(HighFrequencyBuffConfig)
XCONF_LOAD(InsideBuffConfig)

XCONF_LOAD(EnhanceConfig)
XCONF_LOAD(EnhanceLevelConfig::UpgardeMaterial)
XCONF_LOAD(EnhanceLevelConfig::CricalChangeConfig)
XCONF_LOAD(EnhanceLevelConfig)
XCONF_LOAD(EnhanceSiteLevelConfig)
XCONF_LOAD(EnhanceSiteConsumeIndexConfig::SiteConsumeConfig)
XCONF_LOAD(EnhanceSiteConsumeIndexConfig)
XCONF_LOAD(EnhanceSiteConsumeConfig::ConsumeCell)
XCONF_LOAD(EnhanceSiteConsumeConfig)
XCONF_LOAD(HolyEnhanceRelationConfig)
XCONF_LOAD(EnhanceFightPower)
XCONF_LOAD(EnhanceSkinEffect)
XCONF_LOAD(EnhanceModule)

void registerTables(TableDispatch& d) {
    d.table<HeroSkillConfig>();
    d.table<SkillEventRegister>();

    // The function tables follow in type order, 1 to 23. HeroSkillConfig holds its Functions as
    // plain ints, so the id suffix has to tell the table: 50031 ends in 31, type 2,
    // FunctionAnimation; 50271 is type 22, FunctionAttachModel.
    d.table<FunctionInstrction>();
    d.table<FunctionAnimation>();
    d.table<FunctionBuff>();
    d.table<FunctionDirection>();
    d.table<FunctionRepeat>();
    d.table<FunctionSetting>();
    d.table<FunctionDelaySkill>();
    d.table<FunctionDamage>();
    d.table<FunctionForceMove>();
    d.table<FunctionBindSkill>();
    d.table<FunctionRandomSkill>();
    d.table<FunctionSimulator>();
    d.table<FunctionSummon>();
    d.table<FunctionHurtTransform>();
    d.table<FunctionXYTransform>();
    d.table<FunctionZInitSpeedForHeight>();
    d.table<FunctionChangeColor>();
    d.table<FunctionEvent>();
    d.table<FunctionReleaseButtonOperation>();
    d.table<FunctionChangeColor2>();
    d.table<FunctionChain>();
    d.table<FunctionAttachModel>();
    d.table<FunctionSkillEvent>();

    d.table<ConditionBuff>();
    d.table<ConditionCamp>();
    d.table<ConditionEntityType>();
    d.table<ConditionSkillEntityType>();
    d.table<ConditionTargetsCount>();
    d.table<ConditionValueCompare>();
    d.table<ConditionPack>();
    d.table<SelectCreator>();
    d.table<SelectNearest>();
    d.table<SelectSector>();
    d.table<SelectCircle>();
    d.table<SelectRect>();

    d.table<BuffConfig>();
    d.table<HighFrequencyBuffConfig>();
    d.table<InsideBuffConfig>();

    d.table<EnhanceConfig>();
    d.table<EnhanceLevelConfig>();
    d.table<EnhanceSiteLevelConfig>();
    d.table<EnhanceSiteConsumeIndexConfig>();
    d.table<EnhanceSiteConsumeConfig>();
    d.table<HolyEnhanceRelationConfig>();
    d.table<EnhanceFightPower>();
    d.table<EnhanceSkinEffect>();
    // Goes through module, not table, although its loader line looks like those of the tables.
    d.module<EnhanceModule>();
}

}  // namespace config::skill
