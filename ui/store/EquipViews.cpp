// The equipment store's fillers: the equipment cell and the detail panel of one piece.

#include "ui/store/EquipViews.h"

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "config/TableConfigs.h"
#include "config/equip/EquipRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/ServerSettings.h"
#include "data/equip/EquiDataMgr.h"
#include "data/role/RoleClamp.h"
#include "engine/LayoutLoader.h"
#include "engine/Node.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "platform/DeviceManager.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/StoreNodes.h"
#include "util/TextFormatUtil.h"

using config::equip::EquipAwakeLevelUpConfig;
using config::equip::EquipAwakeSkillConfig;
using config::equip::EquipBaseConfig;
using engine::Node;
using storeview::child;
using zeph::xconf::TableConfigs;

namespace {

constexpr const char* kFirstEffectLayout = "Gui/00_Node_itemcell_eff.csb";
constexpr const char* kSecondEffectLayout = "Gui/00_Node_itemcell_eff_1.csb";
constexpr const char* kStarParticles = "Gui/particle/pifu_star/pifu_star.plist";
// awakeRow combines each suffix with the same awake level. The first gives the row whose bonus
// applies to the affixes now, the second the row behind the value shown as the next step.
constexpr int kAwakeRowSuffix = 10465;
constexpr int kNextAwakeRowSuffix = 20465;
// Matches the panel's Cell_1 to Cell_6; affixes past the sixth are not drawn, and cells past the
// last affix are hidden.
constexpr int kShownAffixes = 6;

const EquipBaseConfig* baseRow(uint32_t configId) {
    // The piece carries an unsigned id while the table is keyed by int, so an id that does not fit
    // is treated as having no row instead of turning negative in the cast.
    if (configId > static_cast<uint32_t>(INT32_MAX)) return nullptr;
    return TableConfigs::get<EquipBaseConfig>(static_cast<int>(configId));
}

const EquipAwakeLevelUpConfig* awakeRow(uint32_t level, int suffix) {
    return TableConfigs::get<EquipAwakeLevelUpConfig>(data::levelRowId(level, suffix));
}

void setString(Node* n, const std::string& s) {
    // The cast gives null for a missing node as well as for one that is not a text, so callers can
    // pass a lookup result straight in.
    if (auto* text = dynamic_cast<engine::ui::Text*>(n)) text->setString(s);
}

template <class... Args>
std::string formatted(int id, const Args&... args) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(id), args...);
}

// One highlight: the placeholder is hidden and the effect made once beside it; it loops while
// the awake level is above the setting.
void showHighlight(Node* cell, const char* placeholderPath, int setting, const char* layout, const char* effectName,
                   uint32_t awakeLevel) {
    Node* placeholder = child<Node>(cell, placeholderPath);
    if (placeholder == nullptr || placeholder->getParent() == nullptr) return;
    placeholder->setVisible(false);
    Node* parent = placeholder->getParent();
    // Looked up by name under the placeholder's parent, so a refilled cell reuses the effect made
    // on its first fill.
    Node* effect = parent->getChildByName(effectName);
    if (effect == nullptr) {
        effect = engine::LayoutLoader::createNode(layout);
        if (effect == nullptr) {
            engine::log("equipment cell: effect %s does not load", layout);
            return;
        }
        effect->setPosition(placeholder->getPosition());
        parent->addChild(effect, 0, effectName);
    }
    // Stopped before the new state is decided: a refill would otherwise run a second timeline on
    // top of the first, and a highlight being switched off would keep animating while hidden.
    effect->stopAllActions();
    const std::optional<int> above = data::serverSettingNumber(setting);
    // Strictly above: with a setting of 5, awake level 5 is dark and 6 is lit. No readable setting
    // means no highlight. The level is widened to a signed type so that a negative setting
    // compares as negative.
    const bool on = above.has_value() && static_cast<long long>(awakeLevel) > *above;
    effect->setVisible(on);
    if (!on) return;
    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(layout)) {
        effect->runAction(timeline);
        timeline->play("animation0", true);
    }
}

// Stars show from quality 4 up. The placeholder is only hidden, not removed, since its position
// and scale are needed whenever the particle is first made, which may be on a later fill with a
// better piece. Afterwards the named particle is just shown or hidden.
void showStars(Node* super, int quality) {
    Node* particle = super->getChildByName("Particle");
    if (particle != nullptr) particle->setVisible(false);
    Node* stars = super->getChildByName("StarParticle");
    if (quality < 4) {
        if (stars != nullptr) stars->setVisible(false);
        return;
    }
    if (stars != nullptr) {
        stars->setVisible(true);
        return;
    }
    if (particle == nullptr) return;
    auto* made = engine::ParticleSystem::create(kStarParticles);
    if (made == nullptr) return;
    made->setPositionType(engine::ParticleSystem::PositionType::Relative);
    made->setScaleX(particle->getScaleX());
    made->setScaleY(particle->getScaleY());
    made->setPosition(particle->getPosition());
    super->addChild(made, 0, "StarParticle");
}

// The attribute curve: min + (max - min) * (x / (cap - 1)) ^ (growth / 100000) + add. With a
// cap of 1 or less there is no curve to walk: every level shows the value at the cap.
std::string skillDescription(int skillId) {
    const auto* row = TableConfigs::get<config::skill::HeroSkillConfig>(skillId);
    return row != nullptr ? row->Description : std::string();
}

}  // namespace

namespace storeview {

// With MinValue 100, MaxValue 200, ExtraValue 5 and a cap of 11, x = 5 is half the way: growth
// 100000 (exponent 1) gives 100 + 100 * 0.5 + 5 = 155, and growth 200000 (exponent 2) gives 100 +
// 100 * 0.25 + 5 = 130. At x = 10 the power is 1 for either growth, so the result is 205.
double attributeValue(const EquipBaseConfig::BasePropertyConfig& p, int growth, double x, int cap) {
    const double span = static_cast<double>(p.MaxValue) - p.MinValue;
    const double part = cap <= 1 ? 1.0 : std::pow(x / (static_cast<double>(cap) - 1.0), growth / 100000.0);
    return p.MinValue + span * part + p.ExtraValue;
}

void setEquipNodeView(const EquiDataMgr& equips, Node* cell, const pto::equip::EquipmentInfo* piece,
                      std::function<void(engine::Ref*)> onClick, bool showWorn) {
    if (cell == nullptr || piece == nullptr) return;
    const EquipBaseConfig* row = baseRow(piece->equipconfigid());
    // Nothing on the cell has been touched up to here, so a piece without its row leaves the cell
    // as it was.
    if (row == nullptr) return;
    const int quality = row->Classification[4];

    if (Node* type = cell->getChildByPath("Type")) type->setVisible(false);
    if (Node* num = cell->getChildByPath("Num")) num->setVisible(false);

    Node* frames = child<Node>(cell, "Quality");
    Node* super = child<Node>(cell, "Super");
    // All seven are set each time so that a reused cell drops its earlier frame. Quality 5 lights
    // frame 5 under both parents; quality 3 lights it under "Quality" only, as the "Super" frames
    // start at 4.
    for (int n = 1; n <= 7; ++n) {
        const std::string name = std::to_string(n);
        if (frames != nullptr)
            if (Node* f = frames->getChildByName(name)) f->setVisible(n == quality);
        if (super != nullptr)
            if (Node* f = super->getChildByName(name)) f->setVisible(quality >= 4 && n == quality);
    }

    // Both placeholders sit under "Level/Enahnce", so the two effects need different names; with a
    // shared one the second call would find the first effect and change that instead.
    showHighlight(cell, "Level/Enahnce/FileNode", EquiDataMgr::kFirstHighlightSetting, kFirstEffectLayout,
                  "AnimationNode", piece->awakelevel());
    showHighlight(cell, "Level/Enahnce/FileNode_1", EquiDataMgr::kSecondHighlightSetting, kSecondEffectLayout,
                  "AnimationNode1", piece->awakelevel());
    if (super != nullptr) showStars(super, quality);

    if (Node* level = cell->getChildByPath("Level")) {
        level->setVisible(true);
        const uint32_t lv = piece->level();
        // The level is unsigned and is passed on as an int, so a value too large for one is held
        // at INT_MAX.
        setString(level, DeviceManager::s_Instance.ReplaceLv(lv > INT_MAX ? INT_MAX : static_cast<int>(lv), ""));
    }
    if (Node* awake = cell->getChildByPath("Level/Enahnce/Num")) {
        setString(awake, "+" + std::to_string(piece->awakelevel()));
        awake->setVisible(piece->awakelevel() != 0);
    }
    // A piece counts as worn when its position field is present at all, whatever its value; the
    // caller can still suppress the mark.
    if (Node* worn = cell->getChildByPath("Equip")) worn->setVisible(showWorn && piece->has_positiontype());
    if (Node* grade = child<Node>(cell, "Grade")) grade->setVisible(false);
    if (Node* icon = cell->getChildByPath("Icon")) {
        if (auto* image = dynamic_cast<engine::ui::ImageView*>(icon))
            image->loadTexture(row->Icon, row->Icon.empty() ? engine::ui::TextureResType::Local
                                                            : engine::ui::TextureResType::Plist);
        // A row without an icon hides the image, so a reused cell does not go on showing the piece
        // before it.
        icon->setVisible(!row->Icon.empty());
    }
    // The button is only offered with a handler. Its string tag holds the equip id, from which a
    // handler can tell the piece it was touched for. The handler is moved away here and must not
    // be used after this.
    if (auto* hot = dynamic_cast<engine::ui::Widget*>(cell->getChildByPath("Btn_Hot"))) {
        if (onClick) {
            hot->addClickEventListener(std::move(onClick));
            hot->setStringTag(std::to_string(piece->equipid()));
            hot->setVisible(true);
        } else {
            hot->setVisible(false);
        }
    }
}

void showEquipDetailInfo(const EquiDataMgr& equips, Node* panel, const pto::equip::EquipmentInfo* piece) {
    if (panel == nullptr || piece == nullptr) return;
    const EquipBaseConfig* row = baseRow(piece->equipconfigid());
    if (row == nullptr) return;
    // The panel's name becomes the id of the piece it shows. It is set after the row check, so a
    // piece that cannot be drawn does not rename the panel.
    panel->setName(std::to_string(piece->equipid()));

    // Passing no handler hides the cell's button, and the worn mark is switched off too.
    setEquipNodeView(equips, panel->getChildByPath("Details/Tltle/Cell"), piece, nullptr, false);
    setString(panel->getChildByPath("Details/Tltle/Name"), row->Name);
    setString(panel->getChildByPath("Details/Tltle/Info"), row->Info);

    // The cap as a whole number; without a readable setting no level is below it.
    const std::optional<int> capSetting = data::serverSettingNumber(EquiDataMgr::kLevelCapSetting);
    const long long level = piece->level();
    const bool belowCap = capSetting.has_value() && level < *capSetting;
    // Without a setting the cap becomes 0, which makes attributeValue return the value at the cap
    // for whatever level is shown.
    const int cap = capSetting.value_or(0);
    setString(panel->getChildByPath("Details/Attribute/Level/Num"),
              formatted(EquiDataMgr::kLevelText, static_cast<long long>(piece->level()), row->Classification[3]));
    if (Node* next = panel->getChildByPath("Details/Attribute/Level/Next")) next->setVisible(belowCap);

    // Level 0 is shown at the curve's start rather than one step before it.
    const double shownAt = level == 0 ? 0.0 : static_cast<double>(level - 1);
    // Property i belongs to Cell_(i + 1). An empty property is skipped without moving the later
    // ones up, so each keeps its own cell.
    for (size_t i = 0; i < row->BaseProperties.size(); ++i) {
        const auto& property = row->BaseProperties[i];
        if (!property) continue;
        Node* attr = panel->getChildByPath("Details/Attribute/Cell_" + std::to_string(i + 1));
        if (attr == nullptr) continue;
        setString(attr->getChildByPath("Tag"), property->Name);
        setString(attr->getChildByPath("Num"),
                  equips.getValueStrByAffix(property->PropertyType,
                                            attributeValue(*property, row->GrowthCurve, shownAt, cap)));
        // The next level's value uses x = level where the current one uses level - 1: at level 10
        // the curve is read at 9 and then at 10. It is written only below the cap, so the curve is
        // not read past its end.
        if (Node* add = attr->getChildByPath("Add")) {
            add->setVisible(belowCap);
            if (belowCap)
                setString(add, equips.getValueStrByAffix(property->PropertyType,
                                                         attributeValue(*property, row->GrowthCurve,
                                                                        static_cast<double>(level), cap)));
        }
        attr->setVisible(true);
    }

    // The size is made signed before 1 is taken off, so an empty table gives -1 instead of
    // wrapping to a huge number, and the next-step mark then stays hidden.
    const long long awakeSteps =
        static_cast<long long>(TableConfigs::getTableConf_internal(EquipAwakeLevelUpConfig::runtime_typeid()).size()) - 1;
    const uint32_t awake = piece->awakelevel();
    setString(panel->getChildByPath("Details/Enhance/Level/Num"),
              formatted(EquiDataMgr::kLevelText, static_cast<long long>(awake), awakeSteps));
    if (Node* next = panel->getChildByPath("Details/Enhance/Level/Next"))
        next->setVisible(static_cast<long long>(awake) < awakeSteps);

    // Holds pointers into the piece's own lists, so the piece must not change while this is in
    // use. Generated affixes come first and upgraded ones after them, which decides the cell each
    // one lands in.
    std::vector<const pto::equip::EquipmentInfo_AffixInfo*> affixes;
    for (const auto& a : piece->genaffixlist()) affixes.push_back(&a);
    for (const auto& a : piece->upgradeaffixdlist()) affixes.push_back(&a);
    const EquipAwakeLevelUpConfig* current = awakeRow(awake, kAwakeRowSuffix);
    const EquipAwakeLevelUpConfig* upcoming = awakeRow(awake, kNextAwakeRowSuffix);
    for (int i = 0; i < kShownAffixes; ++i) {
        Node* cell = panel->getChildByPath("Details/Enhance/Cell_" + std::to_string(i + 1));
        if (cell == nullptr) continue;
        if (static_cast<size_t>(i) >= affixes.size()) {
            cell->setVisible(false);
            continue;
        }
        const auto& affix = *affixes[i];
        const uint32_t rawType = affix.affixprotype();
        // A type that does not fit an int cannot be looked up and is passed over before the cast.
        if (rawType > static_cast<uint32_t>(INT_MAX)) continue;
        const int type = static_cast<int>(rawType);
        const auto* cfg = equips.getEquipAffixProCfgByType(type);
        if (cfg == nullptr) continue;
        const float a = static_cast<float>(affix.affixvalue());
        if (current != nullptr) {
            const float b = static_cast<float>(current->AffixBonus);
            setString(cell->getChildByPath("Tag"), cfg->Name);
            // The bonus is in 1/100000 of the affix value: a value of 200 with a bonus of 50000
            // shows as 200 + 200 * 0.5 = 300.
            setString(cell->getChildByPath("Num"), equips.getValueStrByAffix(type, a + a * b / 100000.f));
            if (Node* top = cell->getChildByPath("Icon")) {
                const int most = equips.getEquipGenAffixMaxVlaueByType(type);
                // The raw rolled value is compared, without the awake bonus, so awakening does not
                // change this mark. A maximum below 1 never marks the affix, which also keeps a
                // negative one out of the unsigned cast.
                top->setVisible(most >= 1 && static_cast<uint32_t>(most) == affix.affixvalue());
            }
            cell->setVisible(true);
        }
        if (Node* add = cell->getChildByPath("Add")) {
            // Worked from the raw value again, not from the one already raised: 200 with a next
            // bonus of 60000 shows 320. Without a row for the next step the added value is hidden.
            if (upcoming != nullptr) {
                const float b = static_cast<float>(upcoming->AffixBonus);
                add->setVisible(true);
                setString(add, equips.getValueStrByAffix(type, a + a * b / 100000.f));
            } else {
                add->setVisible(false);
            }
        }
    }

    Node* skillPart = panel->getChildByPath("Details/Skill");
    Node* noSkills = panel->getChildByPath("Details/NoSkills");
    const auto* skills = TableConfigs::get<EquipAwakeSkillConfig>(row->AwakeSkills);
    // Exactly one of the two parts is meant to show, so each path sets both: no skill row shows
    // "NoSkills", and a row shows the skill part further down.
    if (skills == nullptr) {
        if (skillPart != nullptr) skillPart->setVisible(false);
        if (noSkills != nullptr) noSkills->setVisible(true);
        return;
    }
    Node* tag = panel->getChildByPath("Details/Skill/Info/Tag");
    Node* title = panel->getChildByPath("Details/Skill/Info/Title");
    // Checked before visibility is switched, so a layout lacking either text keeps both parts as
    // they were.
    if (tag == nullptr || title == nullptr) {
        engine::log("equipment detail: no skill Tag or Title; skipped");
        return;
    }
    if (skillPart != nullptr) skillPart->setVisible(true);
    if (noSkills != nullptr) noSkills->setVisible(false);
    const std::vector<int>& list = skills->Skills;
    // The awake level is the index into the list. Level 0 and levels past the end have no skill,
    // and an entry of 0 means none at that level.
    const int currentSkill = awake != 0 && awake < list.size() ? list[awake] : 0;
    size_t nextIndex = 0;
    int nextSkill = 0;
    // Finds the first later level that brings a different skill, passing over zeros and repeats.
    // With the list {0, 0, 0, 71, 71, 72}, awake level 1 has no skill and finds 71 at index 3;
    // level 3 has 71 and finds 72 at index 5; level 5 has 72 and finds nothing. The index found is
    // the awake level named in the title.
    for (size_t i = static_cast<size_t>(awake) + 1; i < list.size(); ++i) {
        if (list[i] != 0 && list[i] != currentSkill) {
            nextIndex = i;
            nextSkill = list[i];
            break;
        }
    }
    auto setTag = [tag](int skillId) {
        // The row is looked up first so that a skill id without one does not blank the text.
        if (TableConfigs::get<config::skill::HeroSkillConfig>(skillId) != nullptr) setString(tag, skillDescription(skillId));
    };
    // Before the first skill the description previews the coming one. Once a skill is held the
    // description is that skill's, and the title only tells when the next arrives.
    if (currentSkill == 0 && nextSkill != 0) {
        title->setVisible(true);
        setString(title, formatted(EquiDataMgr::kNextSkillText, static_cast<long long>(nextIndex)));
        setTag(nextSkill);
    } else if (currentSkill != 0 && nextSkill != 0) {
        title->setVisible(true);
        setString(title, formatted(EquiDataMgr::kCurrentAndNextSkillText, static_cast<long long>(nextIndex)));
        setTag(currentSkill);
    } else if (currentSkill != 0) {
        // The last skill is already held, so there is no next level to name and the title is
        // hidden.
        title->setVisible(false);
        setTag(currentSkill);
    }
}

}  // namespace storeview
