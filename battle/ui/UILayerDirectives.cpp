// Map data driving the HUD: the entity functions 3 (directives), 9 (the global banner) and 11
// (skill animations). The texts come from map files players make, so every member is read
// through the checked accessors (a member of the wrong type counts as absent).

#include <cstdio>

#include "battle/match/BattleDataManager.h"
#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Entity.h"
#include "battle/model/Hero.h"
#include "battle/ui/ControlSupport.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/UILayerSupport.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "config/TableConfigs.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/SkillRecords.h"
#include "data/country/QuaryDataManager.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/Particles.h"
#include "ui/store/CountryFlags.h"

using namespace hudsupport;
using controls::FuncParams;

namespace {

// Map type on which showSkillTips leaves out the base skill row, so the selected skills start at
// row 1 there.
constexpr int kDirectivesPveMap = 7;

// An object document (event id 9 has no "opt"); false on a parse error or another root.
bool parseObject(const std::string& t, rapidjson::Document& doc) {
    // The size is passed along with the pointer, so the text ends where the string ends. A root
    // that is an array or a plain value is refused here because the callers look members up by
    // name.
    doc.Parse(t.c_str(), t.size());
    return !doc.HasParseError() && doc.IsObject();
}
// The accessor writes only when it finds a fitting member, so presetting the output makes the
// fallback survive an absent or mistyped one.
int intOr(const rapidjson::Value& v, const char* key, int fallback) {
    int out = fallback;
    FuncParams::integer(v, key, out);
    return out;
}
float numberOr(const rapidjson::Value& v, const char* key, float fallback) {
    double out = fallback;
    FuncParams::number(v, key, out);
    return static_cast<float>(out);
}

}  // namespace

// Returns true once an event counts as handled, even if there was nothing to show, and false for
// another event type, an unknown id, unreadable parameters, a missing world, or a directive list
// cut short. Effects applied before a false return stay in place.
bool UILayer::onEntityFunc(const LogicEventArgs& args) {
    const auto* a = dynamic_cast<const EntityFunctionEventArgs*>(&args);
    if (!a) return false;
    if (a->eventId == 11) {
        FuncParams p(a->param);
        if (!p.ok()) return false;
        for (const auto& e : p.opts().GetArray()) {
            const int index = intOr(e, "index", -1);
            const int skillId = intOr(e, "skillId", -1);
            // Maps count the index from 1 and the callee from 0, so index 3 is passed on as 2. One
            // positive member is enough: with only skillId 12 given, the call gets -2 and 12. An
            // entry with neither is skipped.
            if (index > 0 || skillId > 0) playSkillAnimation(index - 1, skillId);
        }
        return true;
    }
    if (a->eventId == 9) {
        if (!hasWorld()) return false;
        // An empty parameter is a command of its own here, so it has to be caught before the
        // parser, which would reject it as invalid JSON.
        if (a->param.empty()) {
            if (wholeTipsTimeline) wholeTipsTimeline->play("animation1", false);
            return true;
        }
        rapidjson::Document doc;
        if (!parseObject(a->param, doc)) return false;
        int index = 0;
        if (!FuncParams::integer(doc, "stringIndex", index)) return true;
        const int duration = intOr(doc, "duration", 0);
        ViewEntity* v = viewOf(a->entityKey);
        if (!v) return true;
        // The parameter carries only the position of the text; the banner wording is a string
        // attribute of the entity that raised the event. The sign is tested before the cast, since
        // -1 would turn into a huge unsigned index.
        const std::string t =
            v->logicEntity && index >= 0 ? v->logicEntity->getStringAttribute(static_cast<unsigned long>(index)) : "";
        showGlobalInfo(t, duration);
        return true;
    }
    if (a->eventId != 3 || !hasWorld()) return false;
    FuncParams p(a->param);
    if (!p.ok()) return false;
    BattleManager* bm = BattleManager::Instance();
    // Each entry is treated as one kind of directive, and the first matching key wins. An entry
    // with both PUGE and goal_tip is handled as PUGE alone.
    for (const auto& e : p.opts().GetArray()) {
        if (const char* puge = FuncParams::str(e, "PUGE")) {
            const std::string kind = puge;
            const Entity* ent = bm ? bm->findEntityByKey(a->entityKey) : nullptr;
            // Layout of pubgProgressValues: 0 to 2 hold x, y and width of the security circle, 3
            // to 5 the same for the mist, 6 the move time and 7 the frame count when that time
            // arrived. The centre is the position of the event's entity; if it isn't found, the
            // earlier values remain.
            if (kind == "security") {
                if (ent) {
                    pubgProgressValues[0] = ent->getXPos();
                    pubgProgressValues[1] = ent->getYPos();
                    pubgProgressValues[2] = numberOr(e, "width", 0.f);
                }
                engine::log("security %.2f, %.2f", pubgProgressValues[0], pubgProgressValues[1]);
                if (pubgMiniMapNode && !pubgMiniMapNode->isVisible()) pubgMiniMapNode->setVisible(true);
            } else if (kind == "mist") {
                if (ent) {
                    pubgProgressValues[3] = ent->getXPos();
                    pubgProgressValues[4] = ent->getYPos();
                    pubgProgressValues[5] = numberOr(e, "width", 0.f);
                    // A newly placed mist circle starts with an empty progress bar.
                    setPercent(pubgBarLeft, 0.f);
                }
                engine::log("mist %.2f, %.2f", pubgProgressValues[3], pubgProgressValues[4]);
            } else if (kind == "mist_move_time") {
                pubgProgressValues[6] = numberOr(e, "move_time", 0.f);
                pubgProgressValues[7] = bm ? static_cast<float>(bm->getFrameCount()) : 0.f;
                engine::log("mist_move_time %.2f, %.2f", pubgProgressValues[6], pubgProgressValues[7]);
            }
            continue;
        }
        // Only the key's presence matters; its value is not read.
        if (FuncParams::has(e, "show_move_edge")) {
            showMistMoveTip();
            continue;
        }
        if (FuncParams::has(e, "goal_tip")) {
            showGoalTip(a->entityKey, intOr(e, "goal_tip", 0), FuncParams::isTrue(e, "own_goal"));
            continue;
        }
        if (FuncParams::has(e, "show_boss_warning")) {
            if (!bossComingNode) continue;
            // An absent or non-integer value reads as 0 and therefore hides the warning, just like
            // an explicit 0.
            if (intOr(e, "show_boss_warning", 0) < 1) {
                bossComingNode->setVisible(false);
                continue;
            }
            bossComingNode->setVisible(true);
            // Maps give text ids scaled by 10000 and integer division drops the rest, so 250012
            // looks up row 25.
            setText(bossComingNode->getChildByName("Tips"), text(intOr(e, "text", 0) / 10000));
            // The timeline is found among the node's running actions under the node's own tag.
            if (auto* t = dynamic_cast<engine::Timeline*>(bossComingNode->getActionByTag(bossComingNode->getTag())))
                t->play("danger", true);
            continue;
        }
        // The rest concern the main hero: a directive for anyone else ends the list.
        const int mainKey = mainHeroKey();
        // Order within the list matters: once this check fails, later entries are not reached,
        // even ones such as PUGE or goal_tip that would work for another entity. The hero must
        // also have a view.
        if (!viewOf(mainKey) || a->entityKey != mainKey) return false;
        if (const char* guide = FuncParams::str(e, "guide"); guide && FuncParams::has(e, "show")) {
            if (FuncParams::isTrue(e, "show")) {
                const char* action = FuncParams::str(e, "action");
                playGuideAni(guide, action ? action : "play");
            } else {
                stopGuideAni(guide);
            }
        } else if (const char* path = FuncParams::str(e, "path")) {
            const std::string where = path;
            // GameOver is a reserved word in place of a HUD node path. The flag is set before the
            // call, so repeated directives report the end only once.
            if (where == "GameOver") {
                if (ViewScene::get().hasGameScene() && ViewScene::get().isExerciseMode() && !singleGameOverSent) {
                    singleGameOverSent = true;
                    ViewScene::get().singleGameOver();
                }
            } else if (FuncParams::has(e, "ishide")) {
                show(hud(where), !FuncParams::isTrue(e, "ishide"));
            }
        } else if (FuncParams::has(e, "skill") && FuncParams::has(e, "id")) {
            showSkillCombineAni(intOr(e, "skill", 0), intOr(e, "id", 0));
        } else if (FuncParams::has(e, "score_compensation")) {
            showScoreCompensation(intOr(e, "score_compensation", 0), intOr(e, "score", 0));
        }
    }
    return true;
}

void UILayer::showMistMoveTip() {
    engine::Node* n = hud("Root/Node_MT/BattleHUD_suoquantixing");
    if (!n) return;
    // Clears a run still in progress, so a repeated tip starts over instead of two animations
    // driving the same node.
    n->stopAllActions();
    n->setVisible(true);
    if (engine::Timeline* t = runTimeline(n, "Gui/BattleHUD_suoquantixing.csb")) t->play("animation0", false);
}

void UILayer::showGoalTip(int scorerKey, int textRowId, bool ownGoal) {
    const PlayerInfoManager& players = PlayerInfoManager::Instance();
    const PlayInfo* scorer = players.getPlayInfoByKey(scorerKey);
    if (!scorer || !goalNode) return;
    goalNode->setVisible(true);
    const PlayInfo* mine = hasWorld() ? players.getPlayInfoByKey(mainHeroKey()) : nullptr;
    // Without a local player the camp stays -1, which stands for no known camp.
    const int myCamp = mine ? mine->common.camp : -1;
    auto* timeline = dynamic_cast<engine::Timeline*>(goalNode->getUserObject());
    // True when the goal counts for the local side. A teammate's normal goal gives false != true,
    // so ours; a teammate's own goal gives true != true, so the enemy card; an opponent's own goal
    // gives true != false, so ours again.
    const bool ours = ownGoal != (scorer->common.camp == myCamp);
    engine::Node* me = goalNode->getChildByName("Me");
    engine::Node* enemy = goalNode->getChildByName("Enemy");
    show(me, ours);
    show(enemy, !ours);
    if (engine::Node* card = ours ? me : enemy) {
        // The head icon depends on battle data and a config row for the skin. If either is missing
        // the icon is left alone, while flag and name still come from the player info.
        BattleData* data = BattleDataManager::Instance().getBattleDataByKey(scorerKey);
        const auto* res =
            data ? zeph::xconf::TableConfigs::get<config::resource::HeroResourceConfig>(data->skin) : nullptr;
        if (res) loadFrame(card->getChildByPath("Head_Back/Hero"), res->HeadIcon);
        if (engine::Node* flag = card->getChildByName("Flag"))
            storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, flag, scorer->common.nationalFlag);
        setText(card->getChildByName("Name"), simpleName(scorer->common.nickName));
        setText(card->getChildByName("Tag"), text(textRowId / 10000));
    }
    // Restarts the bursts, which would otherwise not replay for a second goal.
    for (const char* name : {"Particle_1", "Particle_17", "Particle_17_0"})
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(goalNode->getChildByName(name))) p->resetSystem();
    if (timeline) {
        // The end callback is registered before playing and hides the whole goal node again.
        timeline->setAnimationEndCallFunc("animation0", guarded([this] { show(goalNode, false); }));
        timeline->play("animation0", false);
    }
}

void UILayer::playGuideAni(const std::string& path, const std::string& action) {
    controls::playGuideOn(this, path, action);
}

void UILayer::stopGuideAni(const std::string& path) { controls::stopGuideOn(this, path); }

void UILayer::showSkillTips() {
    if (!hasWorld() || !skillToolTips) return;
    BattleManager* bm = BattleManager::Instance();
    const auto* hero = bm ? dynamic_cast<const Hero*>(bm->findHeroByKey(mainHeroKey())) : nullptr;
    if (!hero) return;
    const CSkillRandom& r = hero->getSkillRandom();
    auto fill = [this](int row, const config::skill::HeroSkillConfig* skill) {
        engine::Node* icon = skillToolTips->getChildByPath(fmt("Icon/%d", row));
        // A row the layout doesn't have, or an offer without a config, is passed over.
        if (!icon || !skill) return;
        loadFrame(icon, skill->Icon);
        setText(skillToolTips->getChildByPath(fmt("Tip/%d", row)), skill->Description);
    };
    int rows = 0;
    const int base = r.GetBaseSkillId();
    if (base > 0 && mapType() != kDirectivesPveMap) {
        // The row is reserved even if the base skill has no config, so the numbering below doesn't
        // depend on the lookup.
        rows = 1;
        if (const auto* s = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(base)) {
            loadFrame(skillToolTips->getChildByPath("Icon/1"), s->Icon);
            setText(skillToolTips->getChildByPath("Tip/1"), s->Description);
        }
    }
    const auto& offered = r.GetCanSelectSkills();
    const auto& selected = r.GetSelectedSkills();
    for (std::size_t i = 0; i < selected.size(); ++i) {
        // Selected entries are positions in the offered list, not skill ids, hence the range check
        // before indexing.
        const int pick = selected[i];
        if (pick < 0 || static_cast<std::size_t>(pick) >= offered.size()) {
            engine::log("UILayer: selected skill %d of %zu offered is skipped", pick, offered.size());
            continue;
        }
        // Rows count from 1: the first pick lands in row 2 below a base skill and in row 1 without
        // one. A skipped pick keeps its row number, so later picks don't move up.
        fill(static_cast<int>(i) + 1 + rows, offered[static_cast<std::size_t>(pick)].skill);
    }
    // Height is 40 per row with the width kept: a base skill and three picks give 160.
    skillToolTips->setContentSize(engine::Size(skillToolTips->getContentSize().width,
                                               40.f * static_cast<float>(selected.size() + static_cast<std::size_t>(rows))));
    skillToolTips->setVisible(true);
}
