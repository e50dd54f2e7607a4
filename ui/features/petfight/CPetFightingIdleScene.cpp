// The hub's stage scene: the scrolling background of the shown map, the pet team (pets as
// armatures lined up behind the hero model), the chosen stage's defenders and their attack
// loop, and the bar over the stage.

#include <cmath>

#include "config/TableConfigs.h"
#include "config/petfight/PveStageRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "engine/media/TiledMap.h"
#include "engine/ui/Controls.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/petfight/CPetFightingIdle.h"
#include "ui/neighbours/ModelWidgetCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/PetFightWidgets.h"
#include "util/SaturatingCast.h"
#include "util/TextFormatUtil.h"

namespace {

using zeph::xconf::TableConfigs;

// The two background copies are added under these names, and initBackGround removes the previous
// pair by the same names, so adding and removing must keep using the same constants.
constexpr const char* kBackgroundA = "m_pBackground_1";
constexpr const char* kBackgroundB = "m_pBackground_2";
constexpr float kHeroScale = 2.f;
constexpr int kHeroMainStyle = 14;
constexpr int kHeroSecondStyle = 13;


// A null record, a record without config and a config without a model all come back as null, so
// callers need only one check.
const config::resource::HeroResourceConfig* resourceOf(const SEnhanceInfoWithConfig* record) {
    return record != nullptr && record->config != nullptr ? record->config->Model : nullptr;
}

// The pet's own model, or its worn skin's when it owns the card, has a level and wears one.
const config::resource::HeroResourceConfig* petResource(const SEnhanceInfoWithConfig* pet) {
    // The pet must not be null here: resourceOf accepts null, but the next condition reads the pet
    // directly. initSelfArrayPetAndHero skips null entries before calling.
    const config::resource::HeroResourceConfig* r = resourceOf(pet);
    if (pet->hasCard && pet->info.level() != 0 && pet->info.has_wearskin() && pet->info.wearskin() >= 1) {
        // Without a store, or when the skin's record has no model, r keeps the pet's own model, so
        // a bad skin id never hides the pet.
        if (CEnhanceMgr* store = CEnhanceMgr::existing())
            if (const auto* skin = resourceOf(store->FindEnhanceInfoByID(static_cast<int>(pet->info.wearskin()))))
                r = skin;
    }
    return r;
}

}  // namespace

// Both control points are absolute positions, at a quarter and half of the way across, and their
// lift adds cos(angle) times their own x to the height. From (100, 50) to (500, 50) with height
// 100 and angle 80 they land near (200, 184.7) and (300, 202.1). Because x itself enters the lift,
// the same jump further right arcs higher.
engine::BezierTo::Config ParabolaTo::config(const engine::Vec2& start, const engine::Vec2& end, float height,
                                            float angle) {
    const double r = angle * kPi / 180.0;
    const double x1 = start.x + (end.x - start.x) * 0.25;
    const double x2 = start.x + (end.x - start.x) * 0.5;
    engine::BezierTo::Config c;
    c.control1 = engine::Vec2(static_cast<float>(x1), static_cast<float>(start.y + height + std::cos(r) * x1));
    c.control2 = engine::Vec2(static_cast<float>(x2), static_cast<float>(start.y + height + std::cos(r) * x2));
    c.end = end;
    return c;
}

// The start only shapes the control points and is not handed to the Bezier action, so the node
// should already stand at start when this runs.
engine::ActionInterval* ParabolaTo::create(float duration, const engine::Vec2& start, const engine::Vec2& end,
                                           float height, float angle) {
    return engine::Ease::create(engine::BezierTo::create(duration, config(start, end, height, angle)),
                                engine::Ease::Curve::InOut, 0.5f);
}

engine::Node* CPetFightingIdle::scene() const { return nodes::child(rootNode, "Root/Preview/Scene"); }

// Gives the path back unchanged or an empty string, so callers test only for empty. An empty input
// returns without a log line, as a record may simply name no file. Map paths go through the same
// name check as armature paths.
std::string CPetFightingIdle::tableFile(const std::string& file) const {
    if (file.empty()) return {};
    // The tables are outside data: a path that leaves the resource root is refused.
    if (storeview::petArmatureName(file).empty()) {
        engine::log("CPetFightingIdle: \"%s\" is no resource path; refused", file.c_str());
        return {};
    }
    return file;
}

// Lays two copies of one map side by side and works out the x positions that scrolling needs. The
// old copies go before the new ones are checked, so a failed load leaves the stage without a
// background instead of showing the previous map's.
void CPetFightingIdle::initBackGround() {
    engine::Node* holder = scene();
    auto it = stageInfoIds.find(stageRowKey(currentMap, currentDifficulty));
    // A map and difficulty without a row look up id 0; a null result leads to the default map
    // below.
    const auto* info = TableConfigs::get<config::petfight::PetFightPveStageInfo>(it != stageInfoIds.end() ? it->second : 0);
    std::string file = info != nullptr ? tableFile(info->IdleTileMap) : std::string();
    engine::TiledMap* a = file.empty() ? nullptr : engine::TiledMap::create(file);
    // Reached when the record is missing, its path is empty or refused, or the map fails to load.
    if (a == nullptr) {
        // A record without a usable map shows the default one.
        file = kDefaultMap;
        a = engine::TiledMap::create(file);
    }
    // The second copy uses whichever file the first one loaded from, so both halves always match.
    engine::TiledMap* b = a != nullptr ? engine::TiledMap::create(file) : nullptr;
    if (holder != nullptr) {
        holder->removeChildByName(kBackgroundA, true);
        holder->removeChildByName(kBackgroundB, true);
    }
    // Both pointers are cleared before the early return and set together at the end, so they are
    // either both null or both valid.
    backgroundA = backgroundB = nullptr;
    if (a == nullptr || b == nullptr || holder == nullptr) return;
    const engine::Size s = holder->getContentSize();
    backgroundSize = engine::Size(a->getMapSize().width * a->getTileSize().width,
                                  a->getMapSize().height * a->getTileSize().height);
    const double w = backgroundSize.width, h = backgroundSize.height;
    // The first copy is centred in the holder and the second starts one map width to its right.
    // With a holder 600 wide and a map 1000 wide, A sits at x -200 and B at 800.
    backgroundPosA = engine::Vec2(static_cast<float>((s.width - w) / 2), static_cast<float>((s.height - h) / 2));
    backgroundPosB = engine::Vec2(static_cast<float>(w + (s.width - w) / 2), static_cast<float>((s.height - h) / 2));
    // The limit lies one map width left of the centred position and the reset one width right of
    // it: -1200 and 800 in the same example. They are two widths apart, which is the length of
    // both copies together.
    backgroundLimitX = static_cast<float>((s.width - w) / 2 - w);
    backgroundResetX = static_cast<float>(w + (s.width - w) / 2);
    a->setPosition(backgroundPosA);
    holder->addChild(a, -1, kBackgroundA);
    b->setPosition(backgroundPosB);
    holder->addChild(b, -1, kBackgroundB);
    backgroundA = a;
    backgroundB = b;
}

// Builds one pet, plays its first animation and files it in teamActors or stageActors. Every
// failure returns before the lists are touched, so a list can be shorter than the ids it was built
// from.
void CPetFightingIdle::createPetArmatrueNode(bool own, const engine::Vec2& position, const std::string& armatureFile) {
    const std::string file = tableFile(armatureFile);
    if (file.empty()) return;
    const std::string name = storeview::petArmatureName(file);
    auto& armatures = engine::ArmatureDataManager::getInstance();
    // Armature data is registered once per name; later pets with the same name reuse it, and the
    // counter rises only for registrations made here.
    if (armatures.getArmatureData(name) == nullptr) {
        armatures.addArmatureFileInfo(file);
        ++m_armatureRegistrations;
    }
    engine::Armature* armature = engine::Armature::create(name);
    if (armature == nullptr) return;
    engine::Node* holder = scene();
    if (holder == nullptr) return;
    if (!own) armature->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // The armature hangs in a plain node, so position, mirroring and the attack actions apply to
    // the wrapper and leave the armature's own transform alone.
    engine::Node* node = engine::Node::create();
    node->addChild(armature);
    armature->getAnimation()->playWithIndex(0);
    holder->addChild(node);
    node->setPosition(position);
    if (own) {
        teamActors.push_back(node);
    } else {
        // Defenders are mirrored to face the opposite way from the team.
        node->setScaleX(-1.f);
        stageActors.push_back(node);
    }
}

// Stores a copy of the team with ids in place of record pointers, so nothing here holds on to the
// model's records; they are looked up again at each build. A null team becomes an empty one.
void CPetFightingIdle::keepTeam(const OneArrayInfo* team) {
    teamInfo = team != nullptr ? *team : OneArrayInfo{};
    // The ids of the model's resolved lists, in their places (an empty entry keeps its place as 0).
    auto ids = [](const std::vector<SEnhanceInfoWithConfig*>& list, std::vector<int32_t>& out) {
        out.clear();
        for (const SEnhanceInfoWithConfig* r : list) out.push_back(r != nullptr ? r->storeId() : 0);
    };
    ids(teamInfo.pets, teamInfo.petIds);
    ids(teamInfo.heros, teamInfo.heroIds);
    // Cleared only after the ids are taken from them.
    teamInfo.pets.clear();
    teamInfo.heros.clear();
}

// Rebuilds the team from the ids kept by keepTeam, which therefore has to run first. Old actors
// are removed beforehand, so calling it again does not stack duplicates.
void CPetFightingIdle::initSelfArrayPetAndHero() {
    engine::Node* holder = scene();
    engine::Node* petPlace = nodes::child(holder, "Pet");
    engine::Node* heroPlace = nodes::child(holder, "Hero");
    const engine::Vec2 p = petPlace != nullptr ? petPlace->getPosition() : engine::Vec2();
    const float placeWidth = petPlace != nullptr ? petPlace->getContentSize().width : 0.f;
    const engine::Vec2 h = heroPlace != nullptr ? heroPlace->getPosition() : engine::Vec2();
    const float heroHeight = heroPlace != nullptr ? heroPlace->getContentSize().height : 0.f;
    CEnhanceMgr* store = CEnhanceMgr::existing();
    auto lookUp = [store](int32_t id) { return store != nullptr && id != 0 ? store->FindEnhanceInfoByID(id) : nullptr; };
    if (holder != nullptr) {
        for (engine::Node* n : teamActors) holder->removeChild(n, true);
        teamActors.clear();
        if (heroModel != nullptr) holder->removeChild(heroModel, true);
        heroModel = nullptr;
    }
    for (size_t i = 0; i < teamInfo.petIds.size() && i < static_cast<size_t>(kMaxPets); ++i) {
        const SEnhanceInfoWithConfig* pet = lookUp(teamInfo.petIds[i]);
        if (pet == nullptr) continue;  // an empty entry keeps its place
        const auto* resource = petResource(pet);
        if (resource == nullptr) continue;
        // The offset uses the entry's index, not the number of pets built. With the place at x 300
        // and width 80 the pets stand at 300, 220 and 140, and an empty second entry leaves a gap
        // at 220.
        createPetArmatrueNode(true, engine::Vec2(p.x - placeWidth * static_cast<float>(i), p.y), resource->BodyPath);
    }
    // Only the first hero id is shown; an empty list or an unknown id leaves the team without a
    // hero model.
    const SEnhanceInfoWithConfig* leader = teamInfo.heroIds.empty() ? nullptr : lookUp(teamInfo.heroIds.front());
    if (leader == nullptr || holder == nullptr) return;
    const auto* resource = resourceOf(leader);
    // Both body parts are required, while the hand resources may be empty.
    if (resource == nullptr || resource->BodyPath.empty() || resource->SecondBodyPath.empty()) return;
    engine::Node* hero = ui::neighbours::Neighbour<ui::neighbours::ModelWidgetCalls>::get().createModel(
        {resource->BodyPath, resource->SecondBodyPath, resource->RightHandResource, resource->LeftHandResource},
        kHeroScale, false, kHeroMainStyle, kHeroSecondStyle, true, true);
    if (hero == nullptr) return;
    holder->addChild(hero);
    hero->setPosition(h.x, h.y + heroHeight * 0.5f);
    heroModel = hero;
}

void CPetFightingIdle::initStagePetAndHero() {
    engine::Node* holder = scene();
    engine::Node* preview = nodes::child(rootNode, "Root/Preview");
    engine::Node* heroPlace = nodes::child(holder, "Hero");
    const double viewWidth = preview != nullptr ? preview->getContentSize().width : 0.0;
    const engine::Vec2 hp = heroPlace != nullptr ? heroPlace->getPosition() : engine::Vec2();
    const double heroWidth = heroPlace != nullptr ? heroPlace->getContentSize().width : 0.0;
    // Point a is where the hero is met, 30 units short of the middle of the hero's right half; d
    // below is where defenders start and to which they are thrown back.
    const engine::Vec2 a(static_cast<float>(hp.x + heroWidth * 0.5 - 30), hp.y);
    if (holder != nullptr) {
        for (engine::Node* n : stageActors) holder->removeChild(n, true);
        stageActors.clear();
    }
    const engine::Vec2 d(static_cast<float>(hp.x + viewWidth * 0.5 + 200), hp.y);
    CEnhanceMgr* store = CEnhanceMgr::existing();
    for (int32_t id : model().getHurdlesPets(targetStage)) {
        const SEnhanceInfoWithConfig* defender = store != nullptr ? store->FindEnhanceInfoByID(id) : nullptr;
        const auto* resource = resourceOf(defender);
        if (resource != nullptr) createPetArmatrueNode(false, d, resource->BodyPath);
    }
    // The index runs over the actors actually built, so a defender without a model does not use up
    // a table entry. Defenders beyond kAttackLoops get no action and stay at d.
    const size_t loops = std::min(stageActors.size(), static_cast<size_t>(kAttackLoops));
    for (size_t i = 0; i < loops; ++i) {
        // A table value of 3 gives an approach of 2 seconds.
        const float f = static_cast<float>(kAttackTable[i]) * 2.f / 3.f;
        // The gap left before the hero shrinks as the approach gets longer: with 400 units between
        // a and d and f at 2, the approach stops 100 units short of a. A negative or undefined gap
        // becomes 0, so the defender never runs past a.
        float g = (d.x - a.x) * 0.5f / f;
        if (!(g > 0.f)) g = 0.f;
        auto* approach = engine::Sequence::create(
            {engine::MoveTo::create(f, engine::Vec2(a.x + g, a.y)), engine::CallFunc::create([this] { onSelfHeroAttackAction(); })});
        // The throw starts from a, where the preceding move ends, and finishes at d, so the next
        // round begins at the right spot. Its 1800 degrees are five full turns, which leaves the
        // defender upright again. One round lasts f plus 2.5 seconds.
        auto* knockBack = engine::Spawn::create({engine::RotateBy::create(2.f, 1800.f), ParabolaTo::create(2.f, a, d, 100.f, 80.f)});
        auto* loop = engine::Sequence::create({approach, engine::MoveTo::create(0.5f, a), knockBack});
        stageActors[i]->runAction(engine::RepeatForever::create(loop));
    }
    showPower();
}

// Shows the hp of the team kept by keepTeam, rounded up, so 12.1 reads 13; values too large for an
// int are capped instead of overflowing.
void CPetFightingIdle::showPower() {
    nodes::setTextAt(rootNode, "Root/Preview/Power_Info/Num",
                     std::to_string(korvo_util::saturatingToInt(std::ceil(teamInfo.hp))));
}

// Shows exactly one of three views by state: the stage being fought, the search progress, or the
// battle button for any other state. Each branch sets all three widgets, so nothing stays visible
// from the state before.
void CPetFightingIdle::updateSceneBar(float) {
    barState = getBarState();
    if (barState == 2) {
        // Any difficulty other than 3 or 2 is labelled normal.
        const int text = stayStage.difficulty == 3 ? kTextHell : stayStage.difficulty == 2 ? kTextHard : kTextNormal;
        nodes::show(m_bar.battle, true);
        nodes::setText(m_bar.battleTag, TextFormatUtil::getSingleton()->formatText(nodes::text(kTextStaying), stayStage.map,
                                                                                   stayStage.stage, nodes::text(text)));
        nodes::show(m_bar.idle, false);
        nodes::show(m_bar.battleButton, false);
        return;
    }
    if (barState == 1) {
        nodes::show(m_bar.battle, false);
        nodes::show(m_bar.idle, true);
        nodes::show(m_bar.battleButton, false);
        // selectedStage counts from 0 while the stage key counts from 1, hence the added one.
        const auto* stage = TableConfigs::get<config::petfight::PveStageConfig>(
            model().getHurdlesConfigId({currentMap, selectedStage + 1, currentDifficulty, 0}));
        const double seconds = stage != nullptr ? stage->BarSeconds : 0;
        // The clock and the stamp are in milliseconds; dividing by 1000.0 keeps the fraction, so
        // the bar moves smoothly between whole seconds.
        const double elapsed = static_cast<double>(CTimeMgr::Instance()->GetCurTime() - searchStartStamp) / 1000.0;
        // Without a search time the search is as good as done: a full bar and no time left.
        const double percent = seconds > 0 ? elapsed * 100.0 / seconds : 100.0;
        // With 60 seconds to search and 45.2 elapsed, the bar stands at about 75.3 percent and the
        // label shows 15. Once the time is up the label stays at 0.
        const double left = seconds > 0 ? std::max(std::ceil(seconds - elapsed), 0.0) : 0.0;
        if (m_bar.idleBar != nullptr) m_bar.idleBar->setPercent(static_cast<float>(percent));
        nodes::setText(m_bar.idleTime, std::to_string(static_cast<long long>(left)));
        return;
    }
    nodes::show(m_bar.battle, false);
    nodes::show(m_bar.idle, false);
    nodes::show(m_bar.battleButton, true);
}
