// The team panel's hero models: the placement settings, the slot model with its keep test,
// the member id rules, the hero switch panel and the events that rebuild the own model.

#include <charconv>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/ServerSettings.h"
#include "data/clock/CTimeMgr.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/Node.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/media/Sprite3D.h"
#include "platform/GameConfigManager.h"
#include "room/room.pb.h"
#include "ui/common/HelpFunc.h"
#include "ui/features/matchflow/MatchFlowCommon.h"
#include "ui/neighbours/EnhanceCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/TeamPanelCalls.h"
#include "ui/features/teamroom/CreateTeamComponentView.h"
#include "util/HelpFuncText.h"

namespace {

using ui::neighbours::Neighbour;
using zeph::xconf::TableConfigs;

ui::neighbours::TeamPanelCalls& viewModelPanelCalls() { return Neighbour<ui::neighbours::TeamPanelCalls>::get(); }

const config::skill::EnhanceConfig* enhanceRow(int id) {
    return TableConfigs::get<config::skill::EnhanceConfig>(id);
}

// The integers of a setting row joined by '|'; false when the row is missing, has another
// number of parts or a part that is not a number.
bool settingParts(int row, size_t count, std::vector<int>& out) {
    const std::string* value = data::serverSetting(row);
    // Returning before the clear leaves the caller's vector as it was. After a part that is not a
    // number it holds the parts read so far, so out may be used only when the result is true.
    if (value == nullptr) return false;
    std::vector<std::string> parts;
    HelpFuncText::split(*value, "|", parts);
    if (parts.size() != count) return false;
    out.clear();
    for (const std::string& p : parts) {
        size_t b = 0, e = p.size();
        while (b < e && p[b] == ' ') ++b;
        while (e > b && p[e - 1] == ' ') --e;
        int v = 0;
        auto [stop, ec] = std::from_chars(p.data() + b, p.data() + e, v);
        // The whole trimmed part has to be one number. " 12 " gives 12, while "12a" stops early
        // and is refused, as are a blank part and a value too large for an int.
        if (ec != std::errc() || stop != p.data() + e || b == e) return false;
        out.push_back(v);
    }
    return true;
}

// The card a hero card stands for: its linked base card, or itself.
int baseCardOf(const config::skill::EnhanceConfig& row) {
    return row.Substitute != nullptr ? row.Substitute->Id : row.Id;
}

// Model names count slots from 0, unlike the Di_ nodes of the layout, which count from 1.
std::string slotName(const char* prefix, int slot) { return prefix + std::to_string(slot); }

}  // namespace

void CreateTeamComponentView::initModelData() {
    std::vector<int> v;
    for (int slot = 0; slot < 3; ++slot) {
        Placement& p = slotPlacement[static_cast<size_t>(slot)];
        // Resetting first means a slot whose row fails to parse is left with present false, which
        // setHeroModel checks before it builds anything.
        p = Placement();
        // The rows of the slots lie 10000 apart, so slot 2 reads kPlacementRow + 20000. The parts
        // are x, y and a scale in percent: "300|120|80" puts the model at 300, 120 with scale 0.8.
        if (!settingParts(kPlacementRow + 10000 * slot, 3, v)) {
            engine::log("CreateTeamComponentView: no placement for model slot %d; it shows no model\n", slot);
            continue;
        }
        p = Placement{true, v[0], v[1], v[2]};
    }
    // Neither set is read unless both rows exist. After that each is parsed on its own, and one
    // that fails keeps the values it had.
    if (data::serverSetting(kVipSetARow) != nullptr && data::serverSetting(kVipSetBRow) != nullptr) {
        const int rows[2] = {kVipSetARow, kVipSetBRow};
        for (size_t set = 0; set < 2; ++set)
            if (settingParts(rows[set], 4, v)) vipPetPos[set] = VipPlacement{v[0], v[1], v[2], v[3]};
    }
    // A missing row leaves the current cooldown in place.
    if (data::serverSetting(kSwitchCooldownRow) != nullptr)
        switchCooldown = data::serverSettingInt(kSwitchCooldownRow);
}

// The model is found by its name under outlineNode, so the name given in setHeroModel must match.
// The result is null before that node exists and for a slot with no model.
engine::Node* CreateTeamComponentView::modelOf(int slot) const {
    return outlineNode != nullptr ? outlineNode->getChildByName(slotName("HeroModel_", slot)) : nullptr;
}

// Keeps the slot's model if nothing relevant changed; otherwise removes it and builds hero,
// companion and pedestal anew. The model's tag holds its skin, the pedestal's tag its card and
// slotCompanions the companion, and the next call compares against these three.
void CreateTeamComponentView::setHeroModel(int slot, int skinId, int vipLevel, bool vipFrozen, int pedestalId,
                                           bool force) {
    if (slot < 0 || slot > 2 || outlineNode == nullptr) return;
    const auto s = static_cast<size_t>(slot);
    // The VIP companion the model carries: none while the VIP is frozen.
    const int companion = !vipFrozen && VIPDataMgr::Instance() != nullptr
                              ? VIPDataMgr::Instance()->getVIPSpecialModelResId(vipLevel)
                              : 0;
    engine::Node* existing = modelOf(slot);
    if (existing != nullptr && existing->getTag() == skinId && slotCompanions[s] == companion) {
        engine::Node* pedestal = existing->getChildByName(slotName("HeroDiModel_", slot));
        // A model with a pedestal is kept only for the same card and without force: one tagged 40
        // stays for pedestalId 40, but is rebuilt when force is true. A model without a pedestal
        // is kept only when none is asked for, and force plays no part there. If a card was asked
        // for but its pedestal could not be built, each later call with that card builds the model
        // again.
        const bool keep = pedestal != nullptr ? pedestal->getTag() == pedestalId && !force : pedestalId < 0;
        if (keep) return;
    }
    // Removal comes before all the checks below, so any early return leaves the slot empty instead
    // of showing the previous hero. It also keeps two children from sharing one name.
    if (existing != nullptr) outlineNode->removeChildByName(slotName("HeroModel_", slot), true);
    slotModels[s] = nullptr;

    const auto* skin = TableConfigs::get<config::hero::HeroSkinConfig>(skinId);
    if (skin == nullptr) return;
    // A slot without a placement of its own shows nothing rather than borrow another's.
    const Placement& place = slotPlacement[s];
    if (!place.present) return;
    auto& calls = viewModelPanelCalls();
    engine::Node* model =
        calls.createHeroModel({skin->ModelFile, skin->Model2, skin->ModelName3, skin->ModelName4},
                              static_cast<float>(skin->ModelScale) * 0.5f);
    if (model == nullptr) return;
    calls.resetPlayAction(model, true, 19, true);
    calls.resetPlayAction(model, false, 19, true);
    calls.setModelRotation(model, 15.f, 0.f, 0.f);
    outlineNode->addChild(model, 0, slotName("HeroModel_", slot));
    model->setPosition(engine::Vec2(static_cast<float>(place.x), static_cast<float>(place.y)));
    model->setScale(static_cast<float>(place.scalePercent) / 100.f);
    // The skin id, not the card id, is the tag, because the keep test above compares it with
    // skinId.
    model->setTag(skinId);

    if (const auto* res = TableConfigs::get<config::resource::HeroResourceConfig>(companion)) {
        // Set 0 belongs to kVipModelA and set 1 to whatever other companion has a resource row.
        const VipPlacement& vp = vipPetPos[companion == kVipModelA ? 0 : 1];
        calls.addPetModelInNode(model, res->BodyPath, "run_0", static_cast<float>(vp.x), static_cast<float>(vp.y),
                                static_cast<float>(vp.z), static_cast<float>(vp.scalePercent) / 100.f);
    }
    slotModels[s] = model;
    // Stored even when the companion has no resource row, so the same request matches next time
    // and the model is not rebuilt for it.
    slotCompanions[s] = companion;

    // From here on the hero is complete. Each return below leaves it standing without a pedestal
    // or without the pedestal's animation.
    if (pedestalId < 1) return;
    const auto* card = enhanceRow(pedestalId);
    if (card == nullptr || card->Levels.empty() || card->Levels.front() == nullptr) return;
    // Model file and animation both come from the card's first level entry, whatever level the
    // member's card has.
    const auto* level = card->Levels.front();
    GameConfigManager* look = GameConfigManager::getInstance();
    if (engine::Sprite3D* di = engine::Sprite3D::create(level->Text1)) {
        // As a child of the hero model the pedestal is removed along with it, so it needs no
        // cleanup of its own.
        model->addChild(di, 0, slotName("HeroDiModel_", slot));
        const Vec3f& p = look->getModelPosition();
        const Vec3f& r = look->getModelRotation();
        di->setPosition3D(engine::Vec3(p.x, p.y, p.z));
        di->setScale(look->getModelScale());
        di->setRotation3D(engine::Vec3(r.x, r.y, r.z));
        di->setTag(pedestalId);
    }
    if (level->Text2.empty()) return;
    engine::Node* holder = node("Party/Model/Di/Di_" + std::to_string(slot + 1));
    if (holder == nullptr) return;
    // The holder belongs to the layout and not to the model, so removing the old model does not
    // clear it. Without this the animations would pile up with each rebuild.
    holder->removeAllChildrenWithCleanup(true);
    if (engine::Node* anim = HelpFunc::CreateUINode(level->Text2, false)) {
        holder->addChild(anim, 0, slotName("HeroDiAnim_", slot));
        anim->setPosition(look->getAnimPosition());
        anim->setScale(look->getAnimScale());
        if (auto* particle = dynamic_cast<engine::ParticleSystem*>(anim->getChildByPath("Root/Particle_1")))
            particle->resetSystem();
    }
}

// Builds the own model in slot 0 from the local choice of hero and pedestal rather than from a
// member list. With no pedestal chosen it passes -1, the value the keep test takes as none wanted.
void CreateTeamComponentView::setHeroModel(bool force) {
    auto& calls = viewModelPanelCalls();
    const int skinId = calls.getHeroSkinIdByEnhanceId(calls.getCurSelectHeroEnhanceId());
    VIPDataMgr* vip = VIPDataMgr::Instance();
    const std::vector<int> pedestals = calls.chosenEnhanceIds(kPedestalType);
    setHeroModel(0, skinId, vip != nullptr ? vip->m_vipLevel : 0, vip != nullptr && vip->m_frozen,
                 pedestals.empty() ? -1 : pedestals.front(), force);
}

// The first card flagged as the chosen hero wins. A member without such a card gets kFallbackHero,
// so there is always an id to look a skin up for.
int CreateTeamComponentView::getCarryHeroEnhanceId(const pto::room::MemberInfo& member) {
    for (const auto& e : member.echanceinfo().echanceinfo())
        if (e.choosehero()) return static_cast<int>(e.id());
    return kFallbackHero;
}

// A skin is recognised as another carried card with the same CardType as the hero. If hero card 7
// and card 12 share a type, the result is 12; without such a card, or when the hero has no row, it
// is the hero card itself.
int CreateTeamComponentView::getCarryHeroSkinEnhanceId(const pto::room::MemberInfo& member) {
    const int hero = getCarryHeroEnhanceId(member);
    const auto* heroRow = enhanceRow(hero);
    if (heroRow == nullptr) return hero;
    for (const auto& e : member.echanceinfo().echanceinfo()) {
        const int id = static_cast<int>(e.id());
        if (id == hero) continue;
        const auto* row = enhanceRow(id);
        if (row != nullptr && row->CardType == heroRow->CardType) return id;
    }
    return hero;
}

// The first carried card of the pedestal type is taken. The -1 for none matters: setHeroModel
// keeps a model that has no pedestal only for a negative id.
int CreateTeamComponentView::getFoundationEnhanceId(const pto::room::MemberInfo& member) {
    for (const auto& e : member.echanceinfo().echanceinfo()) {
        const auto* row = enhanceRow(static_cast<int>(e.id()));
        if (row != nullptr && row->CardType == kPedestalType) return row->Id;
    }
    return -1;
}

void CreateTeamComponentView::UpdateModelFor3P(int slot, const pto::room::MemberInfo* member) {
    if (member == nullptr) {
        // No built model carries skin -1, so the keep test fails and the slot's old model is
        // removed.
        setHeroModel(slot, -1, 0, false, -1, false);
        return;
    }
    const int skinId = viewModelPanelCalls().getHeroSkinIdByEnhanceId(getCarryHeroSkinEnhanceId(*member));
    // Absent VIP fields count as level 0 and not frozen. Force stays false, so a repeated list
    // with the same skin, pedestal and companion leaves the model standing.
    setHeroModel(slot, skinId, member->has_viplevel() ? static_cast<int>(member->viplevel()) : 0,
                 member->has_frozen() && member->frozen(), getFoundationEnhanceId(*member), false);
}

void CreateTeamComponentView::drawOwnModel() {
    // A sync may change the carried cards as well as the hero they dress; the model is built
    // again only for another skin, pedestal or companion.
    freshOwnCards();
    setHeroModel(false);
}

bool CreateTeamComponentView::onCloseEnhancePanel(const LogicEventArgs&) {
    // A failed send is only logged. The cards and model are refreshed from the local choice either
    // way.
    if (!SendCGroupUpdate(groupId)) engine::log("CreateTeamComponentView: the group update was not sent\n");
    freshOwnCards();
    // Forced, so a model with a pedestal is rebuilt even when its skin, companion and pedestal
    // card are the same as before.
    setHeroModel(true);
    return true;
}

void CreateTeamComponentView::showSwitchModel(bool show) { matchflow::setVisible(rootNode, "Switch", show); }

void CreateTeamComponentView::onClickMainModelLeftBtn() { switchHero(-1); }
void CreateTeamComponentView::onClickMainModelRightBtn() { switchHero(1); }

void CreateTeamComponentView::switchHero(int step) {
    const int64_t now = CTimeMgr::Instance()->GetCurTime();
    if (now - lastSwitchTime < switchCooldown) return;
    // Stamped before the checks below, so a press that changes nothing, for example with a single
    // hero, also starts the cooldown.
    lastSwitchTime = now;
    const std::vector<int> heroes = viewModelPanelCalls().ownedHeroIds();
    if (heroes.empty()) return;
    const int carried = viewModelPanelCalls().getCurSelectHeroEnhanceId();
    const int n = static_cast<int>(heroes.size());
    // A carried hero that is not in the owned list is treated as standing at index 0, so a step to
    // the right then leads to index 1.
    int current = 0;
    for (int i = 0; i < n; ++i)
        if (heroes[static_cast<size_t>(i)] == carried) {
            current = i;
            break;
        }
    // Adding n keeps the left operand from going negative. With three heroes, index 0 and step -1
    // the result is (0 - 1 + 3) % 3 = 2, the last hero. With one hero the target equals the
    // current index and nothing is sent.
    const int target = (current + step + n) % n;
    if (target != current) setMainModel(heroes[static_cast<size_t>(target)]);
}

void CreateTeamComponentView::setMainModel(int enhanceId) {
    const auto* row = enhanceRow(enhanceId);
    if (row == nullptr) return;
    // The group update only follows a choice that went out.
    if (!viewModelPanelCalls().chooseEnhance(baseCardOf(*row), 0, true)) {
        matchflow::tipText(matchflow::kTextNotSent);
        return;
    }
    SendCGroupUpdate(groupId);
}

void CreateTeamComponentView::openHeroHud() {
    auto& calls = viewModelPanelCalls();
    const auto* row = enhanceRow(calls.getCurSelectHeroEnhanceId());
    // The hero id is looked up through the base card too. A carried card without a row opens the
    // screen with "0".
    const int heroId = row != nullptr ? calls.getHeroIdForEnhanceId(baseCardOf(*row)) : 0;
    calls.jumpUIByType(kHeroScreenJump, std::to_string(heroId));
}
