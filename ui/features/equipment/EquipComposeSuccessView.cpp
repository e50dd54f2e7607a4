/*
 * Fills a before-and-after popup from two records: the store's live piece under the given uid, and
 * the earlier one that getEuipInfoBefore returns. A caller creates the view and then calls
 * showEquipmentData, which writes both icons and the comparison rows into the nodes init loaded.
 * The intro timeline and the tap handler share m_animationFinished, which decides whether a tap
 * skips or closes.
 */
#include "ui/features/equipment/EquipComposeSuccessView.h"

#include <climits>
#include <string>

#include "config/TableConfigs.h"
#include "data/ServerSettings.h"
#include "data/StoreSlots.h"
#include "data/equip/EquiDataMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "platform/DeviceManager.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/equipment/EquipScreens.h"
#include "ui/store/EquipViews.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

using config::equip::EquipBaseConfig;
using engine::Node;

using equipscreens::baseOf;
using equipscreens::equips;

namespace {

constexpr const char* kComposeIntro = "animation0";
constexpr int kOldQualityFrames = 6;

template <class... Args>
std::string composeText(int id, const Args&... args) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(id), args...);
}

// The popup compares one main property, the first in the row's list; null covers both an empty
// list and an empty first entry, so callers test a single pointer.
const EquipBaseConfig::BasePropertyConfig* firstPropertyOf(const EquipBaseConfig& row) {
    return !row.BaseProperties.empty() && row.BaseProperties.front() ? row.BaseProperties.front().get() : nullptr;
}

}  // namespace

EquipComposeSuccessView* EquipComposeSuccessView::create() { return engine::createObject<EquipComposeSuccessView>(); }

bool EquipComposeSuccessView::init() {
    if (!engine::Layer::init()) return false;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("EquipComposeSuccessView: %s did not load", kLayout);
        // A failed layout still counts as a successful init: the view exists but stays blank, and
        // m_root being null is what makes showEquipmentData return early.
        return true;
    }
    addChild(m_root, 0, "World_Success");
    m_timeline = engine::LayoutLoader::createTimeline(kLayout);
    if (m_timeline != nullptr) {
        runAction(m_timeline);
        m_timeline->play(kComposeIntro, false);
        m_timeline->setAnimationEndCallFunc(kComposeIntro, [this] { m_animationFinished = true; });
    }
    if (auto* space = nodes::childAs<engine::ui::Widget>(m_root, "Root/Wnd/Space"))
        space->addClickEventListener([this](engine::Ref*) { onClickSpace(); });
    return true;
}

// Skipping jumps to the intro's last frame, or to the timeline's whole duration when the intro
// isn't registered in it. The flag is set by hand here so that the next tap closes without relying
// on the end callback; it also lets the popup close after two taps when no timeline was created.
void EquipComposeSuccessView::onClickSpace() {
    if (m_animationFinished) {
        removeFromParent();
        return;
    }
    if (m_timeline != nullptr) {
        const engine::Timeline::Animation* intro = m_timeline->getAnimation(kComposeIntro);
        m_timeline->gotoFrameAndPause(intro != nullptr ? intro->end : m_timeline->getDuration());
    }
    m_animationFinished = true;
}

uint32_t EquipComposeSuccessView::propertyValue(const EquipBaseConfig::BasePropertyConfig& property, int growth,
                                                uint32_t level, std::optional<int> cap) {
    // Level 0 sits at the curve's start; levels past the cap at its end.
    const int capValue = cap.value_or(0);
    // The level is unsigned, so 0 - 1 would wrap to 4294967295 and land at the far end of the
    // curve; level 0 is therefore handled apart.
    double offset = level == 0 ? 0.0 : static_cast<double>(level - 1);
    // With a cap of 60, level 75 gives offset 74, which is lowered to 59, the same offset as level
    // 60. A missing cap counts as 0 and leaves the offset as it is.
    if (capValue > 1 && offset > capValue - 1.0) offset = capValue - 1.0;
    const double value = storeview::attributeValue(property, growth, offset, capValue);
    // The fraction is dropped rather than rounded, and a negative result becomes 0 because the
    // return type is unsigned.
    const int32_t truncated = korvo_util::saturatingToInt(value);
    return truncated > 0 ? static_cast<uint32_t>(truncated) : 0u;
}

// Both records are needed: if either is absent, nothing is written. The uid is checked against the
// store's map before the lookup. A missing config row is milder and leaves out just the parts
// drawn from that row.
void EquipComposeSuccessView::showEquipmentData(uint64_t uid) {
    EquiDataMgr& equips = *EquiDataMgr::Instance();
    const pto::equip::EquipmentInfo* now = equips.m_equipments.count(uid) != 0 ? equips.getEquipInfoById(uid) : nullptr;
    const pto::equip::EquipmentInfo* before = equips.getEuipInfoBefore();
    if (now == nullptr || before == nullptr || m_root == nullptr) return;
    const EquipBaseConfig* oldRow = baseOf(*before);
    const EquipBaseConfig* newRow = baseOf(*now);

    if (Node* old = nodes::child(m_root, "Root/Wnd/Equipment/Old"); old != nullptr && oldRow != nullptr) {
        for (const char* name : {"Type", "Num", "Super"}) nodes::show(old->getChildByName(name), false);
        if (Node* quality = old->getChildByName("Quality"))
            for (int q = 1; q <= kOldQualityFrames; ++q)
                nodes::show(quality->getChildByName(std::to_string(q)), q == oldRow->Classification[4]);
        if (Node* level = old->getChildByName("Level")) {
            level->setVisible(true);
            const uint32_t lv = before->level();
            // The level is unsigned 32-bit while ReplaceLv is handed an int, so larger values are
            // held at INT_MAX instead of turning negative.
            nodes::setText(level, DeviceManager::s_Instance.ReplaceLv(lv > INT_MAX ? INT_MAX : static_cast<int>(lv), "LV."));
        }
        nodes::show(old->getChildByName("Equip"), before->has_positiontype());
        if (Node* awake = old->getChildByPath("Level/Enahnce/Num")) {
            awake->setVisible(true);
            nodes::setText(awake, "+" + std::to_string(before->awakelevel()));
            if (before->awakelevel() == 0) awake->setVisible(false);
        }
        nodes::show(old->getChildByName("Grade"), false);
        if (Node* icon = old->getChildByName("Icon"); icon != nullptr && !oldRow->Icon.empty()) {
            nodes::loadFrame(icon, oldRow->Icon);
            icon->setVisible(true);
        }
    }
    storeview::setEquipNodeView(equips, nodes::child(m_root, "Root/Wnd/Equipment/New"), now, nullptr, true);

    Node* capRow = nodes::child(m_root, "Root/Wnd/Detail/Cell_1");
    if (oldRow != nullptr) nodes::setTextAt(capRow, "Old", composeText(kTextLevelCap, oldRow->Classification[3]));
    if (newRow != nullptr) nodes::setTextAt(capRow, "New", composeText(kTextLevelCap, newRow->Classification[3]));

    const std::optional<int> maxLevel = data::serverSettingNumber(EquiDataMgr::kLevelCapSetting);
    Node* propertyRow = nodes::child(m_root, "Root/Wnd/Detail/Cell_2");
    // Each side is worked out with its own config row, growth curve and level, so the two numbers
    // can differ even when the level is unchanged.
    auto showProperty = [&](const EquipBaseConfig* row, const pto::equip::EquipmentInfo& piece, const char* side) {
        const auto* property = row != nullptr ? firstPropertyOf(*row) : nullptr;
        if (property == nullptr) return;
        const uint32_t value = propertyValue(*property, row->GrowthCurve, piece.level(), maxLevel);
        nodes::setTextAt(propertyRow, side, composeText(kTextNameValue, property->Name, value));
    };
    showProperty(oldRow, *before, "Old");
    showProperty(newRow, *now, "New");

    Node* affixRow = nodes::child(m_root, "Root/Wnd/Detail/Cell_3");
    nodes::setTextAt(affixRow, "Old", nodes::text(kTextNoAffix));
    if (now->upgradeaffixdlist_size() > 0) {
        // The new affix is the first one whose type and value pair doesn't occur on the earlier
        // piece. If that piece had (3, 10) and the new one has (3, 10) and (5, 20), then (5, 20)
        // is shown. When every pair is already known, the first entry is kept.
        const pto::equip::EquipmentInfo_AffixInfo* added = &now->upgradeaffixdlist(0);
        for (const auto& a : now->upgradeaffixdlist()) {
            bool known = false;
            for (const auto& b : before->upgradeaffixdlist())
                known = known || (a.affixprotype() == b.affixprotype() && a.affixvalue() == b.affixvalue());
            if (!known) {
                added = &a;
                break;
            }
        }
        const uint32_t type = added->affixprotype();
        const auto* cfg = type <= static_cast<uint32_t>(INT_MAX) ? equips.getEquipAffixProCfgByType(static_cast<int>(type))
                                                                 : nullptr;
        if (cfg != nullptr)
            nodes::setTextAt(affixRow, "New",
                             composeText(kTextNameValue, cfg->Name,
                                    equips.getValueStrByAffix(cfg->PropertyType, static_cast<double>(added->affixvalue()))));
    }

    // The event goes out at most once per popup, however often the data is shown again. Qualities
    // other than 4 and 5 send nothing and leave the flag unset.
    if (newRow != nullptr && !m_reported) {
        const int quality = newRow->Classification[4];
        const char* event = quality == 5 ? "FL-Orange_1" : quality == 4 ? "FL-Purple_1" : nullptr;
        if (event != nullptr) {
            m_reported = true;
            data::StoreSlots::sceneManager().trackEvent(event, "");
        }
    }
}
