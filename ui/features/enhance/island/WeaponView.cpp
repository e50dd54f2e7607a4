#include "ui/features/enhance/island/WeaponView.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "config/resource/ResourceRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/island/PetWeaponDataManager.h"
#include "data/item/ItemManager.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/media/Armature.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "shop/shop.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/AskKinds.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/island/IslandPets.h"
#include "ui/features/enhance/island/WeaponIslandLevelInfoView.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"
#include "ui/store/PetFightWidgets.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

// Where the lobby keeps the egg machine.
constexpr int kEggMachineZ = 200;

// The list of a bar with its two templates: the empty slot "Cell_1" and the filled one "Cell_2".
void fillBar(engine::Node* bar, size_t count, const std::function<void(engine::Node* icon, size_t i)>& fill) {
    auto* list = nodes::childAs<engine::ui::ListView>(bar, "List");
    if (list == nullptr) return;
    list->removeAllItems();
    auto* empty = nodes::childAs<engine::ui::Widget>(bar, "Cell_1");
    auto* filled = nodes::childAs<engine::ui::Widget>(bar, "Cell_2");
    for (engine::ui::Widget* t : {empty, filled}) {
        if (t == nullptr) continue;
        t->setVisible(true);
        t->setAnchorPoint({0, 0});
        t->setPosition({0, 0});
    }
    const size_t slots = std::max<size_t>(count, 5);
    for (size_t i = 0; i < slots; ++i) {
        engine::ui::Widget* tmpl = i < count ? filled : empty;
        if (tmpl == nullptr) continue;
        engine::ui::Widget* copy = tmpl->clone();
        list->insertCustomItem(copy, std::min(i, list->getItems().size()));
        if (i < count) fill(copy->getChildByName("Icon"), i);
    }
    nodes::show(empty, false);
    nodes::show(filled, false);
}

}  // namespace

WeaponView* WeaponView::create() { return engine::createObject<WeaponView>(); }

WeaponView::~WeaponView() { unschedule(kEnergyKey); }

engine::Node* WeaponView::at(const std::string& path) const { return nodes::child(rootNode, path); }

void WeaponView::bindClick(const std::string& path, int tag, void (WeaponView::*handler)(engine::Ref*)) {
    auto* w = dynamic_cast<engine::ui::Widget*>(at(path));
    if (w == nullptr) return;
    if (tag >= 0) w->setTag(tag);
    w->addClickEventListener([this, handler](engine::Ref* s) { (this->*handler)(s); });
}

bool WeaponView::init() {
    if (!engine::Layer::init()) return false;
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("WeaponView: %s is missing", kLayout);
        rootNode = engine::Node::create();
    }
    addChild(rootNode, 0, kClassName);

    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](engine::Touch* t, engine::Event* e) { return onTouchBegan(t, e); };
    touch->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
    touch->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) { onTouchCancelled(t, e); };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(touch, this);

    bindClick("Root/Btn_Close", -1, &WeaponView::onClickBtnClose);
    bindClick("Root/Assign/Btn_Assign", -1, &WeaponView::onClickBtnAssign);
    bindClick("Root/Assign/Btn_Pet", -1, &WeaponView::onClickBtnPet);
    bindClick("Root/Assign/Btn_Use", 2, &WeaponView::onClickBtnGet);
    bindClick("Root/Assign/Btn_Get", 1, &WeaponView::onClickBtnGet);
    if (auto* collection = nodes::childAs<engine::ui::Widget>(rootNode, "Root/Assign/Btn_Collection"))
        collection->addClickEventListener([](engine::Ref*) {
            ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get().jumpUIByType(kCollectionJump, "",
                                                                                             nullptr);
        });
    bindClick("Root/Assign/Btn_LevelUp", -1, &WeaponView::onClickBtnLevelUp);
    bindClick("Root/NextLevel/Icon", -1, &WeaponView::onClickLevelInfoBtn);
    bindClick("Root/Assign/Btn_Exp", -1, &WeaponView::showExpTips);
    btnAssign = nodes::childAs<engine::ui::Button>(rootNode, "Root/Assign/Btn_Assign");
    btnUse = nodes::childAs<engine::ui::Button>(rootNode, "Root/Assign/Btn_Use");
    btnGet = nodes::childAs<engine::ui::Button>(rootNode, "Root/Assign/Btn_Get");
    btnLevelUp = nodes::childAs<engine::ui::Button>(rootNode, "Root/Assign/Btn_LevelUp");
    nextLevelTips = at("Root/NextLevel/Tips");
    nextLevelTips2 = at("Root/NextLevel/Tips_2");

    char path[48];
    for (int i = 1; i <= 2; ++i) {
        std::snprintf(path, sizeof path, "Root/PetNode_%d", i);
        if (engine::Node* n = at(path)) ownPetNodes.push_back(n);
        std::snprintf(path, sizeof path, "Root/OtherPetNode_%d", i);
        if (engine::Node* n = at(path)) otherPetNodes.push_back(n);
    }
    for (const char* p : {"Root/NextLevel/Paticle", "Root/Bar_Back0/Particle", "Root/Bar_Back0/Particle_2", "Root/Wnd"})
        nodes::show(at(p), false);

    if (engine::Node* effect = at("Root/Assign/Effect")) {
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline("Gui/CreateTeam_Btn_Ready_Effect.csb")) {
            effect->runAction(t);
            t->play("Loop", true);
        }
        effect->setVisible(false);
    }
    barPet = at("Root/Assign/Bar_Pet");
    barExp = at("Root/Assign/Bar_Exp");
    assignTips = at("Root/Assign_Tips");
    nodes::show(barPet, false);
    nodes::show(barExp, false);
    nodes::show(assignTips, false);
    if (auto* mask = nodes::childAs<engine::ui::Widget>(assignTips, "Mask"))
        mask->addClickEventListener([this](engine::Ref*) { nodes::show(assignTips, false); });
    // The bars only show: a touch moved a slider by itself, and on the store's bar it took the
    // button's press.
    for (const char* bar : {"Root/Assign/Btn_Exp/Bar", "Root/Bar_Back0/Bar"})
        if (auto* w = nodes::childAs<engine::ui::Widget>(rootNode, bar)) w->setTouchEnabled(false);
    nodes::show(at("Root/Assign/Btn_Exp/Particle_1"), false);
    nodes::show(at("Root/Assign/Btn_Exp/Particle_2"), false);

    initRankingList();
    ui::common::addBackKeyListener(this, [this] { exitIsland(); });
    showNoviceGuidance();
    m_redraw.open();
    return true;
}

void WeaponView::drawIsland() {
    // The visited owner is kept, whatever the stores say now: while the role store names him the
    // own player (a role sync), his island is the own one, as a ranking head of his opens it, and
    // an island the store no longer holds (a logout emptied it) draws the own one too; once either
    // changes back, the screen shows his island again, as one opened then and visiting him would.
    const pto::friends::SGetShowPetWeaponInfo* visited =
        visitedOwner.empty() || visitedOwner == RoleInfoManager::s_Instance.m_selfInfo.userId
            ? nullptr
            : islandpets::data().shownIsland(visitedOwner);
    const bool own = visited == nullptr;
    isOwnIsland = own;
    for (engine::Node* n : ownPetNodes) n->setVisible(own);
    for (engine::Node* n : otherPetNodes) n->setVisible(!own);
    nodes::show(at("Root/Assign"), own);
    nodes::show(at("Root/_Title/Tag"), own);
    nodes::show(at("Root/_Title/Tag_2"), !own);
    drawOwner(visited);
    placePets(true, nullptr);
    placePets(false, visited);
    initPetList();
    drawLevel(visited);
    drawRankings();
    drawNoviceGuidance();
}

// A sync or another account may take the step back or finish it.
void WeaponView::drawNoviceGuidance() {
    const int step = islandpets::data().getNowGuideStep();
    // The step the player's own click sent: their page stands (a click's page trails its step, and
    // the last page still waits for the click that asks for the egg machine). Any other step is
    // the store's to show.
    if (guideSentStep && *guideSentStep == step) return;
    guideSentStep.reset();
    if (step < 3 && getChildByName(kGuideName) == nullptr) {
        showNoviceGuidance();
    } else if (step >= 3 && getChildByName(kGuideName) != nullptr) {
        guideRoot = nullptr;
        removeChildByName(kGuideName, true);
    } else if (step < 3) {
        for (int i = 1; i <= 3; ++i) nodes::showAt(guideRoot, "IslanIntroduce_" + std::to_string(i), i == step + 1);
    }
}

// --- the buttons

namespace {

// A request the screen makes; a refused one says so and changes nothing.
template <class M>
bool sendOrTip(const M& m) {
    if (data::LogicLink::send(m)) return true;
    MessageTip::CreateTips(nodes::text(WeaponView::kTextRefusedSend));
    return false;
}

// The island's requests whose answers play on it: the pets assigned and the level raised. Their
// answers name nothing; the oldest of each kind out takes its answer.
ui::common::AskKind<LogicEventArgs>& islandAsk(StoreEventSet* LogicEventSystem::*set, const char* what) {
    auto read = [](const LogicEventArgs&) { return std::optional(ui::common::Answers::nothing()); };
    if (set == &LogicEventSystem::NewPetAssigned) {
        static ui::common::AskKind<LogicEventArgs> assigned(what, &LogicEventSystem::NewPetAssigned, read);
        return assigned;
    }
    static ui::common::AskKind<LogicEventArgs> levelled(what, &LogicEventSystem::PetWeaponLevelUp, read);
    return levelled;
}

}  // namespace

void WeaponView::onClickBtnClose(engine::Ref*) { exitIsland(); }

void WeaponView::onClickBtnAssign(engine::Ref*) {
    if (!islandAsk(&LogicEventSystem::NewPetAssigned, "the pets assigned")
             .ask(m_asker, {}, pto::common::CPetWeaponAddPet(), [this](const LogicEventArgs& a) { showNewPetAssigned(a); },
                  {.sayRefused = false}))
        MessageTip::CreateTips(nodes::text(WeaponView::kTextRefusedSend));
}

void WeaponView::onClickBtnPet(engine::Ref*) { askEggMachine(); }

bool WeaponView::askEggMachine() {
    const bool asked = ui::common::eggMachineAsk().ask(
        m_asker, {}, pto::shop::CGetEggSystemData(),
        [this](const IntArgs&) {
            engine::Node* holder = getParent();
            if (holder == nullptr || holder->getChildByName("PetEggView") != nullptr) return;
            if (engine::Node* machine = ui::neighbours::WindowMakers::open("PetEggView", this))
                holder->addChild(machine, kEggMachineZ, "PetEggView");
        },
        {.sayRefused = false});
    if (!asked) MessageTip::CreateTips(nodes::text(WeaponView::kTextRefusedSend));
    return asked;
}

void WeaponView::onClickBtnGet(engine::Ref* sender) {
    const int tag = nodes::tagOf(sender);
    if (!pto::common::PetWeaponOpType_IsValid(tag)) return;
    pto::common::CPetWeaponCollect m;
    m.set_optype(static_cast<pto::common::PetWeaponOpType>(tag));
    sendOrTip(m);
}

void WeaponView::onClickBtnLevelUp(engine::Ref*) {
    if (isLevelUpPlaying) return;
    if (!islandAsk(&LogicEventSystem::PetWeaponLevelUp, "the island's level-up")
             .ask(m_asker, {}, pto::common::CPetWeaponLevelUP(), [this](const LogicEventArgs& a) { showLevelUpAni(a); },
                  {.sayRefused = false}))
        MessageTip::CreateTips(nodes::text(WeaponView::kTextRefusedSend));
}

void WeaponView::onClickLevelInfoBtn(engine::Ref*) {
    // The island's owner ("" for one's own) is an opening argument: a copy made from the record
    // shows the same island.
    WeaponIslandLevelInfoView* view = ui::neighbours::openWindow<WeaponIslandLevelInfoView>(
        this,
        [](const std::string& owner) {
            WeaponIslandLevelInfoView* made = WeaponIslandLevelInfoView::create();
            if (made != nullptr) made->setLevelInfo(owner);
            return made;
        },
        isOwnIsland ? std::string() : visitedOwner);
    if (view == nullptr) return;
    addChild(view, 0, kLevelInfoName);
}

void WeaponView::showExpTips(engine::Ref*) {
    engine::Node* wnd = at("Root/Wnd");
    if (wnd == nullptr) return;
    wnd->setVisible(true);
    nodes::setText(wnd->getChildByName("Exp_Rate"), islandpets::formatted(kTextExpRate, islandpets::data().getTotalExpNow(), islandpets::data().getExpLimit()));
}

// --- the pets

namespace {

// How a placed pet is drawn: its site level, grade and model. A pet node keeps the key it was
// drawn with; one whose pet is drawn otherwise now is drawn anew.
std::string petKey(int siteLevel, int grade, const std::string& path) {
    return std::to_string(siteLevel) + "/" + std::to_string(grade) + "/" + path;
}

// The grade and site level an own pet is drawn with, from its card record.
std::pair<int, int> ownPetLook(const SEnhanceInfoWithConfig& record) {
    int grade = -1;
    int siteLevel = 0;
    if (record.hasCard) {
        const auto& levels = record.config->Levels;
        const size_t entry = record.info.level() > 0 ? record.info.level() - 1 : 0;
        if (entry < levels.size() && levels[entry] != nullptr) grade = levels[entry]->Costs[1];
    } else if (record.pieceItem != nullptr) {
        grade = record.pieceItem->Classification[4];
    }
    if (grade == config::item::ItemGrade_6) siteLevel = CEnhanceMgr::getEnhanceSiteLevel(&record, 1, false);
    return {siteLevel, grade};
}

}  // namespace

void WeaponView::placePets(bool own, const pto::friends::SGetShowPetWeaponInfo* visited) {
    std::map<uint32_t, uint32_t> pets;
    const std::vector<engine::Node*>& anchors = own ? ownPetNodes : otherPetNodes;
    if (own) {
        for (const auto& e : islandpets::data().petExpList) pets.emplace(e.petid(), e.petslotlevel());
    } else if (visited != nullptr) {
        for (const auto& p : visited->petinfolist()) pets.emplace(p.petid(), p.petslotlevel());
    }
    // What the stores place now, in id order, each on the anchor its place in that order gives:
    // the same on a window opened now as on one that placed pets before.
    struct Placed {
        engine::Node* anchor;
        int siteLevel, grade;
        std::string path, key;
    };
    std::map<uint32_t, Placed> wanted;
    int64_t production = 0;
    size_t placed = 0;
    for (const auto& [id, siteLevel] : pets) {
        const config::skill::EnhanceConfig* conf = islandpets::cardOf(id);
        if (conf == nullptr || conf->PieceItem == nullptr) continue;
        production += conf->PetGrowth[3];
        const std::string path = islandpets::modelPath(conf);
        if (anchors.empty() || path.empty()) continue;
        std::pair<int, int> look{static_cast<int>(std::min<uint32_t>(siteLevel, INT32_MAX)),
                                 conf->PieceItem->Classification[4]};
        if (own) {
            // A pet the card store no longer holds is not drawn (a sync may take a card away).
            const SEnhanceInfoWithConfig* record = CEnhanceMgr::Instance()->FindEnhanceInfoByID(static_cast<int>(id));
            if (record == nullptr || record->config == nullptr) continue;
            look = ownPetLook(*record);
        }
        engine::Node* anchor = anchors[placed++ % anchors.size()];
        wanted.emplace(id, Placed{anchor, look.first, look.second, path, petKey(look.first, look.second, path)});
    }
    // Pets that left the island or are drawn otherwise now go, from the own island too; there an
    // arrival effect (a child not named by an id) stays until it has played.
    for (engine::Node* anchor : anchors) {
        std::vector<engine::Node*> gone;
        std::set<uint32_t> kept;
        for (engine::Node* c : anchor->getChildren()) {
            const auto id = islandpets::idOfName(c->getName());
            if (!id) {
                if (!own) gone.push_back(c);
                continue;
            }
            // One node a pet: an arrival's pet beside the one the stores placed goes too.
            const auto w = wanted.find(*id);
            if (w == wanted.end() || w->second.anchor != anchor || c->getStringTag() != w->second.key ||
                !kept.insert(*id).second)
                gone.push_back(c);
        }
        for (engine::Node* c : gone) c->removeFromParent();
    }
    for (const auto& [id, want] : wanted) {
        if (want.anchor->getChildByName(std::to_string(id)) != nullptr) continue;
        // x first, then y: the draws are in this order on every island.
        const int x = engine::randomInt(-125, 125);
        const int y = engine::randomInt(-200, 200);
        createPetArmatrueNode(want.anchor, engine::Vec2(static_cast<float>(x), static_cast<float>(y)), want.path,
                              want.siteLevel, want.grade, static_cast<int>(id));
    }
    if (own) {
        const int64_t shown = std::clamp<int64_t>(production * 10, INT32_MIN, INT32_MAX);
        nodes::setTextAt(rootNode, "Root/Assign/Btn_Exp/Tips_Exp", islandpets::formatted(kTextProduction, static_cast<int>(shown)));
    }
}

void WeaponView::createPetArmatrueNode(engine::Node* parent, const engine::Vec2& at, const std::string& path,
                                       const SEnhanceInfoWithConfig* record) {
    if (record == nullptr || record->config == nullptr) return;
    const auto [siteLevel, grade] = ownPetLook(*record);
    createPetArmatrueNode(parent, at, path, siteLevel, grade, record->config->Id);
}

void WeaponView::createPetArmatrueNode(engine::Node* parent, const engine::Vec2& at, const std::string& path,
                                       int siteLevel, int grade, int petId) {
    if (parent == nullptr || path.empty()) return;
    const std::string name = islandpets::armatureName(path);
    auto& armatures = engine::ArmatureDataManager::getInstance();
    if (armatures.getArmatureData(name) == nullptr) armatures.addArmatureFileInfo(path);
    engine::Node* pet = engine::Node::create();
    parent->addChild(pet);
    if (grade == config::item::ItemGrade_6) {
        if (engine::Armature* glow = islandpets::effectArmature("weaponIsland_shengchong2")) {
            pet->addChild(glow, 0, "sPetArm");
            glow->setPosition({at.x, at.y - 20});
        }
        if (siteLevel >= 10) {
            if (engine::Armature* light = islandpets::effectArmature("weaponIsland_shengchong1")) {
                pet->addChild(light, 0, "lightArm");
                light->setPosition(at);
            }
        }
    }
    pet->setName(std::to_string(petId));
    pet->setTag(siteLevel);
    pet->setStringTag(petKey(siteLevel, grade, path));
    if (engine::Armature* body = engine::Armature::create(name)) {
        body->setAnchorPoint({0.5f, 0.5f});
        body->getAnimation()->play("stand_0", -1, 1);
        pet->addChild(body);
        body->setPosition(at);
    }
}

void WeaponView::initPetList() {
    const std::vector<SEnhanceInfoWithConfig*> pets = islandpets::data().getEnhancePetList();
    // Without pets the bar is hidden (setOperateBtnState) and keeps what it had.
    if (pets.empty()) return;
    nodes::setTextAt(barPet, "Tab/Number", std::to_string(pets.size()));
    fillBar(barPet, pets.size(), [&pets](engine::Node* icon, size_t i) {
        storeview::setPetIcon(*CPetFightingModel::Instance(), icon, pets[i], true, false, false, false, false);
    });
}

void WeaponView::initSoulList() {
    const std::map<int32_t, int32_t> souls = islandpets::data().getSoulHad();
    nodes::setTextAt(barExp, "Tab/Number", std::to_string(islandpets::data().CaculateSoulExp()));
    std::vector<std::pair<int32_t, int32_t>> rows(souls.begin(), souls.end());
    fillBar(barExp, rows.size(), [&rows](engine::Node* icon, size_t i) {
        const int32_t count = rows[i].second;
        // A count below zero is shown by its size; INT32_MIN has none and shows as the largest.
        const int32_t shown = count == INT32_MIN ? INT32_MAX : std::abs(count);
        storeview::setItemNodeView(ItemManager::s_pItemManager, icon, rows[i].first, shown, true, false, false);
    });
}

void WeaponView::initRankingList() {
    auto* first = nodes::childAs<engine::ui::Widget>(rootNode, "Root/RankList/Btn_1");
    auto* second = nodes::childAs<engine::ui::Widget>(rootNode, "Root/RankList/Btn_2");
    int tag = 1;
    for (engine::ui::Widget* b : {first, second}) {
        const int t = tag++;
        if (b == nullptr) continue;
        b->setTag(t);
        b->addClickEventListener([this](engine::Ref* s) { onClickBtnOnRanking(s); });
    }
    if (first != nullptr) onClickBtnOnRanking(first);
}

// --- the guide

void WeaponView::showNoviceGuidance() {
    const int step = islandpets::data().getNowGuideStep();
    if (step >= 3) return;
    engine::Node* guide = HelpFunc::CreateUINode(kGuideLayout, true);
    if (guide == nullptr) {
        engine::log("WeaponView: %s is missing", kGuideLayout);
        return;
    }
    addChild(guide, 0, kGuideName);
    guideRoot = guide->getChildByName("Root");
    char name[32];
    for (int i = 1; i <= 3; ++i) {
        std::snprintf(name, sizeof name, "IslanIntroduce_%d", i);
        engine::Node* page = nodes::child(guideRoot, name);
        if (page == nullptr) continue;
        page->setVisible(i == step + 1);
        if (auto* click = nodes::childAs<engine::ui::Widget>(page, "Click"))
            click->addClickEventListener([this](engine::Ref*) { onGuidePageClick(); });
    }
}

void WeaponView::onGuidePageClick() {
    const int step = islandpets::data().getNowGuideStep();
    if (step >= 3) {
        if (!askEggMachine()) return;
        guideRoot = nullptr;
        // Not removed from inside its own click: the next frame takes it away.
        if (engine::Node* guide = getChildByName(kGuideName)) {
            guide->setVisible(false);
            // Held on the step it finished until then; a guide a later sync brings back is drawn as
            // on a window opened then.
            guideSentStep = step;
            scheduleOnce([this](float) {
                removeChildByName(kGuideName, true);
                guideSentStep.reset();
                drawNoviceGuidance();
            }, 0.f, "removeGuide");
        }
        return;
    }
    islandpets::data().setNowGuideStep(step + 1);
    if (!islandpets::data().sendGuideStep()) {
        // Not reported: the step and its page stay, for the player to click again, and the guide
        // follows the store as before the click.
        islandpets::data().setNowGuideStep(step);
        MessageTip::CreateTips(nodes::text(kTextRefusedSend));
        return;
    }
    guideSentStep = step + 1;
    char name[32];
    std::snprintf(name, sizeof name, "IslanIntroduce_%d", step);
    nodes::show(nodes::child(guideRoot, name), false);
    std::snprintf(name, sizeof name, "IslanIntroduce_%d", step + 1);
    nodes::show(nodes::child(guideRoot, name), true);
}

// --- the exit

void WeaponView::exitIsland() {
    if (isOwnIsland || !isMainSceneOpen) {
        // The close button's own click is still running: the screen leaves on the next frame.
        scheduleOnce([this](float) { removeFromParent(); }, 0.f, "closeWeaponView");
        return;
    }
    showWeaponIslandByOwner(true);
}
