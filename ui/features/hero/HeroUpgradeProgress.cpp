/*
 * Shows a hero's row of upgrade steps, sends upgrade attempts and plays an outcome for the
 * answers. A press, the guide or the automatic run goes through sendAttempt. Its answer reaches
 * onAttemptAnswered, which starts a chain of overlays, and endChain closes that chain by redrawing
 * and perhaps sending the next attempt. While animationPlaying is set, drawLine leaves the cells
 * alone, so the chain alone changes them. The hero is looked up by id whenever it is needed, and
 * the upgrade button's tag holds the state of the automatic run.
 */
#include "ui/features/hero/HeroUpgradeProgress.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/StoreSlots.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/EventListener.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Particles.h"
#include "engine/media/Skeleton.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "net/ini/ReadIniConfig.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/features/hero/HeroUpgradeCost.h"
#include "ui/features/hero/HeroWindowParts.h"
#include "ui/neighbours/ActivityRoomCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "util/TextFormatUtil.h"

using config::hero::HeroSelectConfig;
using config::skill::EnhanceLevelConfig;
using engine::ui::TouchEventType;
using herowindow::ended;

namespace {

constexpr int kTextLevel = 100257;
constexpr int kTextSafeValue = 100258;
constexpr int kTextLuckTitle = 96000;
constexpr int kTextLuckLine = 96001;
constexpr int kSoundSuccessLine = 497;
constexpr int kSoundFailure = 498;
constexpr int kSoundSegments = 499;
// Tag of an overlay's own timeline on its node.
constexpr int kOverlayTimelineTag = 0x0A1;
// Largest distance from the target, in list units, at which scrollToCurrent leaves the list where
// it is.
constexpr float kScrollSlack = 5.0f;
// Name the glow gets as a child of its anchor, so that playGlow finds and reuses it.
constexpr const char* kGlowName = "jinenghecheng_anniu_glow";

void lineSound(int id) {
    data::StoreSlots::sceneManager().playSoundEffect(id);
}

std::string formatted(int id, const std::string& a) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(id), a);
}

// Passes a null hero through as a null row, so callers can write rowOf(hero()) and test only the
// result.
const HeroSelectConfig* rowOf(const HeroUpgradeInfo* h) {
    return h != nullptr ? zeph::xconf::TableConfigs::get<HeroSelectConfig>(h->heroId) : nullptr;
}

// The cells count from 0 but take their data from entry i + 1: cell 0 is drawn from entry 1.
// Callers check the result for null.
const EnhanceLevelConfig* levelAt(const HeroSelectConfig* row, long n) { return herowindow::upgradeLevelAt(row, n); }

// Takes the zero-based cell index, so it is true for cells 4, 9, 14, 19 and 24, which are steps 5,
// 10, 15, 20 and 25.
bool fifthStep(int i) { return (i + 1) % 5 == 0; }

// Fills an empty holder with a particle system placed in the holder's space; a full one keeps
// what it has, so redraws do not pile systems up.
void fillParticle(engine::Node* holder, const char* plist) {
    if (holder == nullptr || !holder->getChildren().empty()) return;
    engine::ParticleSystem* p = engine::ParticleSystem::create(plist);
    if (p == nullptr) return;
    holder->addChild(p);
    p->setWorldNode(holder);
    p->resetSystem();
}

// Also makes the holder ready for fillParticle, which skips a holder that has any child.
void emptyHolder(engine::Node* holder) {
    if (holder != nullptr && !holder->getChildren().empty()) holder->removeAllChildren();
}

void restartParticle(engine::Node* overlay, const char* name) {
    if (auto* p = dynamic_cast<engine::ParticleSystem*>(nodes::child(overlay, name))) p->resetSystem();
}

// The particle systems each overlay restarts (overlay 5 has none).
const std::vector<const char*>& overlayParticles(int n) {
    // These lists are static because the function returns a reference, which has to stay valid
    // after the call.
    static const std::vector<const char*> none;
    static const std::vector<const char*> one = {"Particle_1"};
    static const std::vector<const char*> two = {"Particle_1", "Particle_2"};
    if (n == 3 || n == 4) return two;
    if (n == 5) return none;
    return one;
}

}  // namespace

HeroUpgradeProgress* HeroUpgradeProgress::create() { return engine::createObject<HeroUpgradeProgress>(); }

HeroUpgradeProgress::HeroUpgradeProgress() = default;

HeroUpgradeProgress::~HeroUpgradeProgress() = default;

// Looks the hero up anew on each call instead of keeping a pointer, so callers see the manager's
// present data. An id of 0 stands for no hero, and the result can be null at any call.
const HeroUpgradeInfo* HeroUpgradeProgress::hero() const {
    return m_heroId != 0 ? HeroUpgradeDataManager::s_Instance.findHero(m_heroId) : nullptr;
}

void HeroUpgradeProgress::drawLine() {
    // Luck, coins and cost are brought up to date even while a result plays; only the cells have
    // to wait, and endChain calls refresh for them.
    updateAllHeroLuckInfo();
    showCoinBar();
    refreshCost();
    // A result still playing draws the new values once it has played.
    if (!animationPlaying) refresh();
    // The guide is up while the guide store stands at the line's step, as on a line opened now, and
    // through the step its own press moved to; a step the store moved elsewhere takes it away.
    const int step = CUserGuideMgr::Instance()->heroUpgradeStep;
    // showGuide returns early when the guide is already up, so repeated draws at this step do not
    // stack guides.
    if (step == 4) {
        showGuide();
    } else if (guideNode != nullptr && !(step == 5 && guidePressed)) {
        guideNode->removeFromParentAndCleanup(true);
        // Cleared together with the removal: the node may be gone by now, and showGuide builds a
        // new one only while this is null.
        guideNode = nullptr;
    }
}

void HeroUpgradeProgress::bindTouch(engine::Node* n,
                                    void (HeroUpgradeProgress::*handler)(engine::Ref*, TouchEventType)) {
    nodes::bindTouch(n, this, handler);
}

// Without a hero the level is 0, which makes drawCell show cell 0 as the current step.
int HeroUpgradeProgress::totalLv() const { return hero() != nullptr ? hero()->totalLv : 0; }

// Gives null for an index outside the row, so callers may pass totalLv() - 1 at level 0 or a level
// past the last cell and test the result.
engine::Node* HeroUpgradeProgress::cell(int i) const {
    if (awakenListView == nullptr || i < 0 || i >= kCells) return nullptr;
    const auto& items = awakenListView->getItems();
    return static_cast<size_t>(i) < items.size() ? items[static_cast<size_t>(i)] : nullptr;
}

// Spreads 0 to 100 over twelve segments and drops the fraction: 50 gives 6, 9 gives 1 (1.08) and 8
// gives 0 (0.96). The clamp catches values below 0 or above the range.
int HeroUpgradeProgress::litSegments(int safeValue) {
    const int n = static_cast<int>(static_cast<float>(safeValue) / 100.0f * 12.0f);
    return std::clamp(n, 0, kSegments);
}

// Reads the number at the start of the text and ignores what follows: "1.5s" gives 1.5 and "1e3"
// gives 1, since no exponent is read. At least one digit must stand before the point, so ".5"
// gives 0. Negative or unreadable text gives 0 too, and the result is capped at 3600.
float HeroUpgradeProgress::parseSeconds(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const size_t digits = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    if (i == digits) return 0.f;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
    }
    // std::from_chars accepts a leading minus but not a plus, so a plus is stepped over. Reading
    // text[start] is in range because at least one digit was found after it.
    const char* first = text.data() + start + (text[start] == '+' ? 1 : 0);
    double v = 0.0;
    if (std::from_chars(first, text.data() + i, v).ec != std::errc()) return 0.f;
    // A negative time would run the move backwards.
    return v > 0.0 ? static_cast<float>(std::min(v, 3600.0)) : 0.f;
}

int HeroUpgradeProgress::getFace() const { return upgradeButton != nullptr ? upgradeButton->getTag() : 0; }

// Shows one of the three faces and stores the choice in the button's tag: tag 1 shows "Tag", 2
// shows "Tag_go", 3 shows "Tag_stop". Any other tag hides all three. onClickUpgrade reads the tag
// back to tell a stopping press from a starting one, so the tag must not be used for anything
// else.
void HeroUpgradeProgress::setFace(int tag) {
    static const char* const faces[] = {"Tag", "Tag_go", "Tag_stop"};
    for (int f = 0; f < 3; ++f) nodes::showAt(upgradeButton, faces[f], f + 1 == tag);
    if (upgradeButton != nullptr) upgradeButton->setTag(tag);
}

// ------------------------------------------------------------------ build

void HeroUpgradeProgress::initWithInfo(const HeroUpgradeInfo* info) {
    // A root that exists means the window is already built, and a second call would bind and add
    // everything twice. After a missing layout the root is still null, so a later call tries
    // again.
    if (rootNode != nullptr) return;
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("HeroUpgradeProgress: %s is missing; nothing to show", kLayout);
        return;
    }
    addChild(rootNode, 0, "HeroUpgradeProgress");
    // Only the id and the safe value are taken from info; later reads go through hero(), so info
    // need not outlive this call.
    m_heroId = info != nullptr ? info->heroId : 0;
    // Starting point for playFailBigPoint, which plays just the segments gained since the value
    // last stored here.
    shownSafeValue = info != nullptr ? info->safeValue : 0;
    auto at = [this](const std::string& p) { return nodes::child(rootNode, p); };

    levelText = dynamic_cast<engine::ui::Text*>(at("Root/Level/Text_1"));
    starImage = dynamic_cast<engine::ui::ImageView*>(at("Root/Level/Image_Star"));
    nextStepLabel = at("Root/Level/Text_4");
    maxLevelLabel = at("Root/Level/Text_5");
    stepDescText = dynamic_cast<engine::ui::Text*>(at("Root/Level/Text_3"));
    awakenListView = dynamic_cast<engine::ui::ListView*>(at("Root/Awaken/List"));
    spaceCatcher = dynamic_cast<engine::ui::Widget*>(at("Root/Space"));
    enhanceTips = at("Root/Tips");
    enhanceTipsLv5 = at("Root/Tips_LV5");
    coinTips = at("Root/Coin/Tips");
    goOnCheckBox = dynamic_cast<engine::ui::CheckBox*>(at("Root/CheckBox"));
    successBannerNode = at("Root/Enhance_Success_Banner");
    failureBannerNode = at("Root/Enhance_Failure_Banner");
    upgradeButton = at("Root/Btn_Enhance");
    if (const HeroSelectConfig* row = rowOf(info)) nodes::setText(at("Root/Title/Tag"), row->Name);

    if (awakenListView != nullptr) {
        awakenListView->setGravity(static_cast<engine::ui::ListView::Gravity>(1));
        // The model cell sits beside the list, not in it. It stays hidden as a template, and its
        // width is also the scroll distance for one step.
        awakenCellModel = dynamic_cast<engine::ui::Widget*>(nodes::child(awakenListView->getParent(), "Cell_Last"));
        nodes::show(awakenCellModel, false);
    }
    if (awakenListView != nullptr && awakenCellModel != nullptr) {
        herowindow::fillAwakenList(awakenListView, awakenCellModel, kCells);
        for (int i = 0; i < kCells; ++i) {
            engine::Node* item = cell(i);
            for (const char* p : {"Skill_Off/Btn_1", "Skill_On/Btn_1", "Skill_Run/Btn_1"})
                bindTouch(nodes::child(item, p), &HeroUpgradeProgress::onClickSkill);
            // The holders are emptied so that fillParticle, which leaves a holder with children
            // alone, can put its own system there when a cell needs one.
            for (const char* p : {"Skill_On/Particle_1", "Skill_On/Particle_2", "Skill_On/Particle_4",
                                  "Skill_Run/Particle_3", "Skill_Run/Particle_5"})
                emptyHolder(nodes::child(item, p));
        }
        // Opens the list near the current step: at level 10, k is 9 and the content moves left by
        // nine cell widths. Levels 0 and 1 stay at the start, and from level 21 on the shift stays
        // at 20 cells.
        const int k = std::clamp(totalLv() - 1, 0, 20);
        const engine::Vec2 inner = awakenListView->getInnerContainerPosition();
        awakenListView->setInnerContainerPosition(
            engine::Vec2(-static_cast<float>(k) * awakenCellModel->getContentSize().width, inner.y));
        // Gives falling z orders, 25 for cell 0 and 24 for cell 1, so that a cell is drawn over
        // the one after it. It runs as a scheduled call after the build, not inside it.
        scheduleOnce(
            [this](float) {
                for (int i = 0; i < kCells; ++i)
                    if (engine::Node* c = cell(i)) c->setLocalZOrder(25 - i);
            },
            0.f, "JuexingLevelNum");
    }

    bindTouch(spaceCatcher, &HeroUpgradeProgress::onClickSpace);
    for (engine::Node* n : {enhanceTips, enhanceTipsLv5, coinTips}) nodes::show(n, false);
    for (const char* c : {"Limit", "Level", "ProcessBar"}) nodes::showAt(coinTips, c, false);
    bindTouch(at("Root/Coin/Btn_Hot"), &HeroUpgradeProgress::onClickCoinTip);
    bindTouch(at("Root/Coin/Bar/Btn_Add"), &HeroUpgradeProgress::onClickAddCoin);
    nodes::showAt(rootNode, "Root/Coin/Bar/Info", false);
    // The coin bar's slider is its frame, held empty by every draw: no touch moves it.
    if (auto* bar = dynamic_cast<engine::ui::Widget*>(at("Root/Coin/Bar"))) bar->setTouchEnabled(false);

    bindTouch(upgradeButton, &HeroUpgradeProgress::onClickUpgrade);
    // Overwrites whatever tag the layout gave the button, which onClickUpgrade would otherwise
    // read as a face.
    setFace(kFacePlain);
    if (goOnCheckBox != nullptr)
        goOnCheckBox->addEventListener(
            [this](engine::Ref* s, engine::ui::CheckBox::EventType t) { onClickGoonUntilNextLevel(s, t); });

    const std::pair<engine::Node*, const char*> banners[] = {{successBannerNode, "SuccessBanner"},
                                                             {failureBannerNode, "FailureBanner"}};
    for (const auto& [banner, key] : banners) {
        if (banner == nullptr) continue;
        // The banner's timeline is found under the banner's own tag. When its last frame is
        // reached, a delayed call hides the banner; the two banners use different schedule names,
        // so one does not replace the other's call.
        if (auto* t = dynamic_cast<engine::Timeline*>(banner->getActionByTag(banner->getTag()))) {
            engine::Node* b = banner;
            const std::string name = key;
            t->setLastFrameCallFunc(
                [this, b, name] { scheduleOnce([b](float) { b->setVisible(false); }, kBannerHideDelay, name); });
        }
        banner->setVisible(false);
    }

    if (engine::Node* root = at("Root")) {
        if (engine::Node* bar = ui::neighbours::Neighbour<ui::neighbours::ActivityRoomCalls>::get().createCoinBar(0, 0, 2)) {
            const engine::Size& s = root->getContentSize();
            bar->setPosition(engine::Vec2(s.width, s.height));
            root->addChild(bar, 999, "CoinBar");
        }
    }
    bindTouch(at("Root/Title/Btn_Close"), &HeroUpgradeProgress::onClickCloseButton);

    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) {
        if (code != engine::KeyCode::Back || event == nullptr || event->isStopped()) return;
        // The listener is attached to this node, so a hidden window leaves the Back key to others.
        auto* target = event->getCurrentTarget();
        if (target == nullptr || !target->isVisible()) return;
        // Stops the key here, so that one press of Back does not also reach a listener further on.
        event->stopPropagation();
        // Removal drops the parent's reference, which may be the last one. This holds the object
        // until the handler has returned.
        engine::RefPtr<HeroUpgradeProgress> keep(this);
        removeFromParentAndCleanup(true);
    };
    engine::Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);

    refresh();
    m_redraw.open();
}

// ------------------------------------------------------------------ redraw

void HeroUpgradeProgress::refresh() {
    showCoinBar();
    refreshCost();
    const HeroSelectConfig* row = rowOf(hero());
    const int levels = row != nullptr ? static_cast<int>(row->UpgradeLevels.size()) : 0;
    // Lists what a cell's look depends on: level, safe value, number of levels and table row. If
    // drawCell comes to read anything else, it has to be added here, or cells with equal inputs
    // keep their old look.
    const CellInputs inputs{totalLv(), hero() != nullptr ? hero()->safeValue : 0, levels, row};
    for (int i = 0; i < kCells; ++i) {
        // Unchanged cells are skipped. Code that alters a cell's nodes by hand must therefore drop
        // this record, as endChain does, before the next refresh can repair the cell.
        if (drawnCells[static_cast<size_t>(i)] == inputs) continue;
        drawCell(i, levels);
        drawnCells[static_cast<size_t>(i)] = inputs;
    }
    if (drawnLevel != totalLv()) {
        drawnLevel = totalLv();
        nodes::setText(levelText, formatted(kTextLevel, std::to_string(drawnLevel)));
    }
    if (hero() != nullptr && drawnStar != hero()->lv) {
        drawnStar = hero()->lv;
        nodes::loadFrame(starImage, "star_abil_" + std::to_string(drawnStar) + ".png");
    }
    // Sets the box from the flag, so a tick that onClickGoonUntilNextLevel did not accept, for
    // lack of a hero, is cleared at the next refresh.
    if (goOnCheckBox != nullptr) goOnCheckBox->setSelected(goOnSelected);
}

void HeroUpgradeProgress::drawCell(int i, int levelCount) {
    engine::Node* item = cell(i);
    if (item == nullptr) return;
    item->setVisible(true);
    item->setTag(i);
    // The level counts the steps passed and is also the index of the current cell. At level 7,
    // cells 0 to 6 are on, cell 7 is running with the number 8, and later cells are off.
    const int L = totalLv();
    engine::Node* off = nodes::child(item, "Skill_Off");
    engine::Node* on = nodes::child(item, "Skill_On");
    engine::Node* run = nodes::child(item, "Skill_Run");
    nodes::show(off, L < i);
    nodes::show(on, i < L);
    nodes::show(run, i == L);
    for (engine::Node* state : {off, on, run}) {
        if (state == nullptr) continue;
        // A fifth step shows a picture in place of its number, so cell 4 has Image_1 while cell 3
        // has the text "4". Both branches set the same nodes, whatever the cloned model had
        // visible.
        if (fifthStep(i)) {
            nodes::showAt(state, "Image_2", true);
            nodes::showAt(state, "Image_2_1", false);
            nodes::showAt(state, "Image_1", true);
            nodes::showAt(state, "Text_1", false);
            nodes::showAt(state, "Image_4", i == 24);
            nodes::showAt(state, "Image_4_1", i != 24);
        } else {
            nodes::showAt(state, "Image_2", false);
            nodes::showAt(state, "Image_2_1", true);
            nodes::showAt(state, "Image_1", false);
            nodes::showAt(state, "Text_1", true);
            nodes::showAt(state, "Image_4", false);
            nodes::showAt(state, "Image_4_1", i != 0);
            nodes::setTextAt(state, "Text_1", std::to_string(i + 1));
            if (i == 0) nodes::showAt(state, "Image_6", false);
        }
        // Bound once at the build; the tag names the step.
        if (engine::Node* b = nodes::child(state, "Btn_1")) b->setTag(i);
    }
    // The last cell stays in the list but is not shown. When the level reaches kCells - 1,
    // cell(totalLv()) still finds a node, which playSuccess needs for its chain.
    if (i == kCells - 1) item->setVisible(false);

    const int safe = hero() != nullptr ? hero()->safeValue : 0;
    const bool running = nodes::shown(run);
    if (run != nullptr) {
        nodes::setTextAt(run, "Text_2", formatted(kTextSafeValue, std::to_string(safe)) + "%");
        // Icon_1 up to Icon_n are shown for n lit segments: a safe value of 50 lights Icon_1 to
        // Icon_6. Outside the running state all of them are hidden.
        const int lit = litSegments(safe);
        for (int n = 1; n <= kSegments; ++n) nodes::showAt(run, "Icon_" + std::to_string(n), running && n - 1 < lit);
    }
    // Entry i + 1 belongs to cell i, so the bound is tested one higher than the cell index. A cell
    // without an entry keeps the picture it has.
    if (i + 1 < levelCount) {
        if (const EnhanceLevelConfig* step = levelAt(rowOf(hero()), i + 1)) {
            // Text2 and Text1 hold image frame names here, not words: Text2 is the picture for the
            // off and running states, Text1 the one for a passed step.
            if (!step->Text2.empty()) {
                nodes::loadFrame(nodes::child(off, "Image_1"), step->Text2);
                nodes::loadFrame(nodes::child(run, "Image_1"), step->Text2);
            }
            if (!step->Text1.empty()) nodes::loadFrame(nodes::child(on, "Image_1"), step->Text1);
        }
    }
    if (running) {
        for (int n = 1; n <= 2; ++n) {
            engine::Node* holder = nodes::child(run, "Progress_" + std::to_string(n));
            nodes::show(holder, true);
            auto* timer = dynamic_cast<engine::ProgressTimer*>(nodes::child(holder, "EXPBar" + std::to_string(n)));
            if (timer == nullptr) continue;
            // Both bars take the value but only one is visible: the first on fifth steps, the
            // second on the others.
            timer->setPercentage(static_cast<float>(safe));
            timer->setVisible(n == 1 ? fifthStep(i) : !fifthStep(i));
        }
    }
    if (nodes::shown(on)) {
        if (fifthStep(i)) {
            fillParticle(nodes::child(on, "Particle_1"), "Gui/particle/juexing/life1.plist");
            fillParticle(nodes::child(on, "Particle_2"), "Gui/particle/juexing/life2.plist");
        }
        if (i != 0) fillParticle(nodes::child(on, "Particle_4"), "Gui/particle/juexing/shengchong_line1.plist");
    } else {
        // Systems are removed, not just hidden with their state, so cells outside this state keep
        // none alive. fillParticle creates them again if the state returns.
        for (const char* p : {"Particle_1", "Particle_2", "Particle_4"}) emptyHolder(nodes::child(on, p));
    }
    if (running) {
        if (i != 0) {
            fillParticle(nodes::child(run, "Particle_3"), "Gui/particle/juexing/life3.plist");
            fillParticle(nodes::child(run, "Particle_5"), "Gui/particle/juexing/shengchong_line1.plist");
        }
    } else {
        for (const char* p : {"Particle_3", "Particle_5"}) emptyHolder(nodes::child(run, p));
    }
}

void HeroUpgradeProgress::showCoinBar() {
    if (rootNode == nullptr) return;
    engine::Node* bar = nodes::child(rootNode, "Root/Coin/Bar");
    nodes::setPercent(bar, 0);
    const herowindow::UpgradeCost cost = herowindow::upgradeCostOf(hero(), true);
    // With an incomplete cost, the icon, the count and the tip keep what they last showed.
    if (!cost.complete()) return;
    nodes::loadFrame(nodes::child(bar, "Icon"), cost.item->Icon);
    nodes::setTextAt(bar, "Num", std::to_string(ItemManager::s_pItemManager.getItemNum(cost.item->Id)));
    nodes::setTextAt(coinTips, "Name", cost.item->Name);
    nodes::showAt(coinTips, "Limit", false);
    nodes::setTextAt(coinTips, "Info", cost.item->Description);
}

void HeroUpgradeProgress::refreshCost() {
    const HeroSelectConfig* row = rowOf(hero());
    if (row == nullptr || rootNode == nullptr) return;
    // At the top level there is nothing left to buy, so the button, the check box and Root/Tag_1
    // go away. The cost nodes sit under the button and vanish with it, which is why they need no
    // update before the return.
    const bool atMax = HeroUpgradeDataManager::s_Instance.isMaxUpgradeLevel(hero());
    // Made once: a redraw allocates nothing for paths past the short-string size.
    static const std::string kToggled[] = {"Root/Btn_Enhance", "Root/CheckBox", "Root/Tag_1"};
    static const std::string kCostNum = "Root/Btn_Enhance/Cost/Num";
    static const std::string kCostIcon = "Root/Btn_Enhance/Cost/Icon";
    for (const std::string& p : kToggled) nodes::showAt(rootNode, p, !atMax);
    if (atMax) {
        nodes::show(nextStepLabel, false);
        nodes::show(maxLevelLabel, true);
        nodes::show(stepDescText, false);
        return;
    }
    // The cost belongs to the step being tried: at level 7 this is entry 8, the same entry that
    // cell 7 is drawn from.
    const EnhanceLevelConfig* next = levelAt(row, static_cast<long>(totalLv()) + 1);
    if (next == nullptr) return;
    if (next->Material != nullptr) {
        auto* num = nodes::childAs<engine::ui::Text>(rootNode, kCostNum);
        nodes::setText(num, std::to_string(next->Material->Count));
        if (const auto* item = next->Material->Item) {
            nodes::loadFrame(nodes::child(rootNode, kCostIcon), item->Icon);
            // Red means fewer than needed: with a cost of 5, owning 4 is red and owning exactly 5
            // is white.
            const bool short_ = ItemManager::s_pItemManager.getItemNum(item->Id) < next->Material->Count;
            if (num != nullptr)
                num->setTextColor(short_ ? engine::Color4B{255, 0, 0, 255} : engine::Color4B{255, 255, 255, 255});
        }
    }
    nodes::show(nextStepLabel, true);
    nodes::show(maxLevelLabel, false);
    nodes::setText(stepDescText, next->Text4);
}

// ------------------------------------------------------------------ luck

void HeroUpgradeProgress::updateAllHeroLuckInfo() {
    const HeroUpgradeInfo* shown = hero();
    // Luck counts only while an expiry is set and still ahead, at least one use is left and the
    // hero can still rise. Times are in milliseconds here; the methods below divide by 1000 for
    // seconds.
    m_lucky = shown != nullptr && shown->luckExpireTime >= 1 && CTimeMgr::Instance()->GetCurTime() < shown->luckExpireTime &&
              shown->luckLeftCount >= 1 && !HeroUpgradeDataManager::s_Instance.isMaxUpgradeLevel(shown);
    // Has to come before the return below, since this call is what hides the panel once luck has
    // ended.
    showLuckInfoNode();
    engine::Node* bless = nodes::child(rootNode, "Root/Bless");
    // A timer from an earlier call may still be scheduled when this returns; updateHeroLuckInfo
    // does nothing without luck, so its ticks have no effect.
    if (bless == nullptr || lucky() == nullptr) return;
    if (const HeroSelectConfig* row = rowOf(hero())) {
        nodes::setTextAt(bless, "Text", formatted(kTextLuckTitle, row->LuckText));
        nodes::setTextAt(bless, "Text_1",
                         TextFormatUtil::getSingleton()->formatText(nodes::text(kTextLuckLine), row->Name,
                                                                    std::to_string(lucky()->luckCount)));
    }
    // Called once directly because the schedule's first tick comes a second later, and the
    // countdown would show old text until then.
    updateHeroLuckInfo(0.f);
    // drawLine can run many times, so the old timer is taken off before a new one is scheduled
    // under the same name.
    unschedule("updateHeroLuckInfo");
    schedule([this](float dt) { updateHeroLuckInfo(dt); }, 1.0f, "updateHeroLuckInfo");
}

void HeroUpgradeProgress::showLuckInfoNode() {
    engine::Node* bless = nodes::child(rootNode, "Root/Bless");
    if (bless == nullptr) return;
    if (lucky() == nullptr) {
        bless->setVisible(false);
        return;
    }
    // Compares whole seconds, like the countdown, so the panel goes when the countdown would reach
    // 0. With expiry at 5900 ms and now at 5100 ms, both are 5 and the panel is hidden, though 800
    // ms remain.
    const int64_t now = CTimeMgr::Instance()->GetCurTime() / 1000;
    bless->setVisible(now < lucky()->luckExpireTime / 1000 &&
                      !HeroUpgradeDataManager::s_Instance.isMaxUpgradeLevel(lucky()));
}

void HeroUpgradeProgress::updateHeroLuckInfo(float) {
    if (lucky() == nullptr) return;
    // Checked on each tick, so the panel disappears when time runs out even if no new hero data
    // arrives.
    showLuckInfoNode();
    const int64_t left = lucky()->luckExpireTime / 1000 - CTimeMgr::Instance()->GetCurTime() / 1000;
    // Clamped before the cast, so a far expiry cannot wrap in an int. An expiry of 10500 ms at
    // 4900 ms gives 10 - 4 = 6 seconds.
    const int seconds = static_cast<int>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
    nodes::setTextAt(rootNode, "Root/Bless/Text_2", CTimeMgr::TimeToHMS(seconds));
}

// ------------------------------------------------------------------ presses

bool HeroUpgradeProgress::sendAttempt(bool canBuy) {
    // The id is copied so that the answer is matched with the hero the attempt was made for,
    // whatever this window shows by then. The return value tells callers whether the attempt was
    // sent.
    const int heroId = m_heroId;
    return herowindow::upgradeAsk().ask(
        m_asker, heroId, [heroId, canBuy] { return herowindow::sendHeroUpgrade(heroId, canBuy); },
        [this, heroId](const Int2Args&) { onAttemptAnswered(heroId); }, {.sayRefused = false});
}

bool HeroUpgradeProgress::isRequestPending() const { return herowindow::upgradeAsk().out(m_asker); }

void HeroUpgradeProgress::onClickUpgrade(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    // Runs before any check, so even a press that is refused brings the current step into view.
    scrollToCurrent();
    auto* node = dynamic_cast<engine::Node*>(sender);
    // During an automatic run the press means stop. It only leaves a request, which
    // checkAndContinueUpgrade takes up at the end of the chain; an attempt already sent still
    // plays out. The guide passes a null sender, which never counts as a stop.
    if (goOnSelected && node != nullptr && node->getTag() == kFaceRunning) {
        goOnStopRequested = true;
        setFace(kFaceArmed);
        return;
    }
    // One attempt at a time: the next must wait for the answer to the last one and for the end of
    // its animation.
    if (animationPlaying || isRequestPending()) {
        herowindow::toast(herowindow::kTextBusy);
        return;
    }
    if (!herowindow::pressAllowed(this, hero(), goOnSelected)) return;
    if (!sendAttempt(goOnSelected)) return;
    // The face changes only once the attempt is out, so a refused press leaves the button as it
    // was.
    if (goOnSelected) setFace(kFaceRunning);
    lineSound(herowindow::kSoundSent);
}

void HeroUpgradeProgress::onClickGoonUntilNextLevel(engine::Ref*, engine::ui::CheckBox::EventType type) {
    if (type == engine::ui::CheckBox::EventType::Unselected) {
        // Unticking ends the run, since checkAndContinueUpgrade sends nothing without this flag.
        goOnSelected = false;
        goOnStopRequested = true;
        setFace(kFacePlain);
    } else if (type == engine::ui::CheckBox::EventType::Selected) {
        PopBoxesManager::Instance()->showSingleButtonBox(nodes::text(herowindow::kTextGoOn).c_str());
        if (hero() != nullptr) {
            goOnSelected = true;
            // Clears a stop left over from an earlier untick, which would otherwise end the new
            // run after its first attempt.
            goOnStopRequested = false;
        }
        setFace(kFaceArmed);
    }
}

void HeroUpgradeProgress::checkAndContinueUpgrade() {
    if (!goOnSelected || hero() == nullptr) return;
    // The stop request is used up here, while goOnSelected stays set, so the next press starts a
    // new run without another tick. Whoever asked for the stop has already set the button's face.
    if (goOnStopRequested) {
        goOnStopRequested = false;
        return;
    }
    const herowindow::UpgradeCost cost = herowindow::upgradeCostOf(hero(), false);
    if (!cost.complete()) return;
    // The run checks the cost before each further attempt. When it falls short, a box is shown and
    // the button goes back to armed, so it no longer reads as running.
    if (!herowindow::canAfford(cost, true)) {
        herowindow::boxShortGoOn(this, hero()->heroId);
        goOnStopRequested = false;
        setFace(kFaceArmed);
        return;
    }
    if (isRequestPending()) return;
    if (!sendAttempt(true)) {
        // Nothing would ever answer a refused attempt: the run ends here.
        engine::log("HeroUpgradeProgress: auto-continue ends, its next attempt was not sent");
        setFace(kFaceArmed);
    }
}

// Called when a level is gained, the point the automatic run aims for. It leaves the box ticked
// and only asks for a stop, which the end of the success chain takes up.
void HeroUpgradeProgress::stopGoonUpgrade() {
    if (!goOnSelected) return;
    goOnStopRequested = true;
    setFace(kFaceArmed);
}

bool HeroUpgradeProgress::onUpdateHeroUpgrade(const LogicEventArgs&) {
    // New values; a result plays only through the line's own attempt.
    m_redraw.redraw();
    return true;
}

void HeroUpgradeProgress::onAttemptAnswered(int heroId) {
    // An answer for another hero than the one shown, or one that comes when the hero is gone,
    // starts no animation.
    if (hero() == nullptr || hero()->heroId != heroId) return;
    const auto& answer = HeroUpgradeDataManager::s_Instance.lastAnswer();
    const int r = answer.lvAdd;
    if (r == -1 || r == 0) {
        // Must be set before the chain starts. Without a cell or an overlay the chain can end
        // inside the play call, and endChain's reset would then be overwritten, leaving the window
        // busy.
        animationPlaying = true;
        lastUpgradeResult = r;
        // Hides a banner still up from the attempt before, so it does not stand over the new
        // outcome.
        nodes::show(successBannerNode, false);
        nodes::show(failureBannerNode, false);
        lastCritical = answer.addMultiPercent ? 1 : 0;
        if (lastCritical != 0)
            playFailCritical();
        else
            playFail();
    } else if (r == 1) {
        animationPlaying = true;
        lastUpgradeResult = 1;
        nodes::show(successBannerNode, false);
        nodes::show(failureBannerNode, false);
        lastCritical = 0;
        // Comes before playSuccess for the same reason: the chain may reach
        // checkAndContinueUpgrade at once, and the stop must be in place by then.
        stopGoonUpgrade();
        playSuccess();
    } else {
        // No outcome plays, so no chain end will continue the run or close it: it ends here.
        engine::log("HeroUpgradeProgress: level change %d has no outcome to show; the automatic run ends", r);
        if (goOnSelected) {
            goOnStopRequested = false;
            setFace(kFaceArmed);
        }
    }
    if (guideNode != nullptr) nodes::showAt(guideNode, "Root/End", true);
}

void HeroUpgradeProgress::onClickSkill(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    const int index = nodes::tagOf(sender);
    const HeroSelectConfig* row = rowOf(hero());
    // The index comes from the button's tag, set by drawCell. The bound matches the one there:
    // cell i needs entry i + 1.
    if (row == nullptr || index < 0 || static_cast<size_t>(index) + 1 >= row->UpgradeLevels.size()) return;
    const EnhanceLevelConfig* step = levelAt(row, index + 1);
    if (step == nullptr) return;
    engine::Node* tips = index >= 24 ? enhanceTipsLv5 : enhanceTips;
    if (index >= 24) {
        if (!step->Text1.empty()) nodes::loadFrame(nodes::child(tips, "Back/Back_on/skill_on"), step->Text1);
        if (!step->Text3.empty()) nodes::loadFrame(nodes::child(tips, "Image_skill"), step->Text3);
    } else {
        engine::Node* image = nodes::child(tips, "Back/Back_on/skill_on");
        engine::Node* text = nodes::child(tips, "Back/Back_on/Text_1");
        // The tip node is shared by all lower steps, so each kind has to undo the other's look:
        // index 7 shows the text "8" and hides the picture, index 9 shows the picture and hides
        // the text.
        if (!fifthStep(index)) {
            nodes::show(image, false);
            nodes::show(text, true);
            nodes::setText(text, std::to_string(index + 1));
        } else if (!step->Text1.empty()) {
            nodes::show(image, true);
            nodes::loadFrame(image, step->Text1);
            nodes::show(text, false);
        }
    }
    nodes::setTextAt(tips, "Name", step->Name);
    nodes::setTextAt(tips, "Tips", step->Text4);
    nodes::show(tips, true);
    // The catcher is shown with the tip, so that a touch on it reaches onClickSpace and closes the
    // tip again.
    nodes::show(spaceCatcher, true);
}

void HeroUpgradeProgress::onClickSpace(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // The cast gives the braced list a single element type; a Widget pointer mixed with Node
    // pointers would not compile.
    for (engine::Node* n : {static_cast<engine::Node*>(spaceCatcher), coinTips, enhanceTips, enhanceTipsLv5})
        nodes::show(n, false);
}

void HeroUpgradeProgress::onClickCoinTip(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    nodes::show(coinTips, true);
    nodes::show(spaceCatcher, true);
}

void HeroUpgradeProgress::onClickAddCoin(engine::Ref*, TouchEventType type) {
    if (ended(type)) herowindow::openHeroStore(1, 6, -1);
}

void HeroUpgradeProgress::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    engine::RefPtr<HeroUpgradeProgress> keep(this);
    removeFromParentAndCleanup(true);
}

// ------------------------------------------------------------------ tutorial

void HeroUpgradeProgress::showGuide() {
    // The three tests make this callable from any redraw: guides must be switched on, the store
    // must stand at step 4 and no guide may be up yet.
    if (!ReadIniConfig::OPEN_USER_GUIDE || CUserGuideMgr::Instance()->heroUpgradeStep != 4 || guideNode != nullptr)
        return;
    guideNode = HelpFunc::CreateUINode(kGuideLayout, true);
    if (guideNode == nullptr) return;
    addChild(guideNode, 0, "EnhanceGuide");
    bindTouch(nodes::child(guideNode, "Root/Enhance/Click"), &HeroUpgradeProgress::onClickUpgradeGuide);
    // Hidden until onAttemptAnswered shows it, so the guide can be finished only after an attempt
    // has been answered.
    nodes::showAt(guideNode, "Root/End", false);
    bindTouch(nodes::child(guideNode, "Root/End/Click"), &HeroUpgradeProgress::onClickEndGuide);
}

void HeroUpgradeProgress::onClickUpgradeGuide(engine::Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // Set before the request, because a redraw may see step 5 as soon as the store moves, and
    // drawLine would take the guide away without this flag.
    guidePressed = true;
    herowindow::askGuideStep(m_asker, 5, [this] { onUserGuideUpdate(LogicEventArgs()); });
}

void HeroUpgradeProgress::onClickEndGuide(engine::Ref*, TouchEventType type) {
    if (ended(type)) herowindow::askGuideStep(m_asker, 6, [this] { onUserGuideUpdate(LogicEventArgs()); });
}

bool HeroUpgradeProgress::onUserGuideUpdate(const LogicEventArgs&) {
    const int step = CUserGuideMgr::Instance()->heroUpgradeStep;
    if (step == 5) {
        // The press part goes, but the guide itself stays for its End part.
        if (guideNode != nullptr) nodes::showAt(guideNode, "Root/Enhance", false);
        // Presses the upgrade button on the player's behalf, through the same checks as a real
        // press.
        onClickUpgrade(nullptr, TouchEventType::Ended);
    } else if (step == 6 && guideNode != nullptr) {
        guideNode->removeFromParentAndCleanup(true);
        guideNode = nullptr;
    }
    return true;
}

// ------------------------------------------------------------------ result chains

engine::Node* HeroUpgradeProgress::playOverlay(engine::Node* anchor, int n, std::function<void()> then) {
    // Null means nothing was shown and `then` was not called, so the caller has to go on by
    // itself. Any other result means `then` has run already or will run when the animation ends.
    // Callers must keep to this, or a chain stalls or goes on twice.
    if (anchor == nullptr) return nullptr;
    const std::string file = "Gui/Awaken_Line_" + std::to_string(n) + ".csb";
    const std::string name = "Awaken_Line_" + std::to_string(n);
    // A reused anchor replays the overlay it already holds, so long runs do not grow the tree.
    engine::Node* overlay = anchor->getChildByName(name);
    if (overlay == nullptr) {
        overlay = HelpFunc::CreateUINode(file, false);
        if (overlay == nullptr) return nullptr;
        anchor->addChild(overlay, 1, name);
        if (engine::Timeline* t = engine::LayoutLoader::createTimeline(file)) {
            t->setTag(kOverlayTimelineTag);
            overlay->runAction(t);
        }
    }
    overlay->setVisible(true);
    auto* t = dynamic_cast<engine::Timeline*>(overlay->getActionByTag(kOverlayTimelineTag));
    if (t == nullptr || !t->hasAnimation("animation0")) {
        // No animation to wait for: the step ends at once.
        overlay->setVisible(false);
        if (then) then();
        return overlay;
    }
    t->setAnimationEndCallFunc("animation0", [overlay, then] {
        // Hides the overlay before going on, as `then` may end the chain and start the next
        // attempt.
        overlay->setVisible(false);
        if (then) then();
    });
    t->play("animation0", false);
    // A reused overlay still holds the systems of its last play, so they are started again along
    // with the timeline.
    for (const char* p : overlayParticles(n)) restartParticle(overlay, p);
    return overlay;
}

void HeroUpgradeProgress::endChain() {
    animationPlaying = false;
    // The chain has switched cell states by hand, so the recorded inputs no longer tell how the
    // cells look. Without this, refresh would skip cells whose inputs are equal and leave them as
    // the chain left them.
    forgetDrawn();
    refresh();
    // Comes last, so that a further attempt starts from cells that already show the present
    // values.
    checkAndContinueUpgrade();
}

void HeroUpgradeProgress::playSuccess() {
    // The level is already the new one. After a rise from 6 to 7, cell 6 is the step just passed
    // and cell 7 the new current one; at level 0, cell(-1) is null and the chain ends.
    const int L = totalLv();
    engine::Node* passed = cell(L - 1);
    // A success needs the step just passed and the new current step among the cells.
    if (passed == nullptr || cell(L) == nullptr) {
        engine::log("HeroUpgradeProgress: no cells for a success at level %d", L);
        endChain();
        return;
    }
    // Done by hand because redraws wait during the chain: the passed cell must look passed while
    // overlay 4 plays on it.
    nodes::showAt(passed, "Skill_Run", false);
    nodes::showAt(passed, "Skill_On", true);
    if (playOverlay(nodes::child(passed, "Node_Line/Node_Line_4"), 4, [this] { playSuccessNextLine(); }) == nullptr)
        playSuccessNextLine();
}

// Second link of the success chain: overlay 4 on the passed cell, 5 on the new one, then 6 or 7
// there, and endChain.
void HeroUpgradeProgress::playSuccessNextLine() {
    engine::Node* c = cell(totalLv());
    if (c == nullptr) {
        endChain();
        return;
    }
    auto next = [this] {
        // The kind of the new current cell picks the last overlay: 6 for a fifth step, 7 for the
        // others.
        if (fifthStep(totalLv()))
            playSuccessNextSmallBgShow();
        else
            playSuccessNextBigBgShow();
        playBanner();
    };
    engine::Node* o = playOverlay(nodes::child(c, "Node_Line/Node_Line_5"), 5, next);
    lineSound(kSoundSuccessLine);
    if (o == nullptr) next();
}

void HeroUpgradeProgress::playSuccessNextSmallBgShow() { playNextBg(6); }
void HeroUpgradeProgress::playSuccessNextBigBgShow() { playNextBg(7); }

void HeroUpgradeProgress::playNextBg(int overlay) {
    engine::Node* c = cell(totalLv());
    if (c == nullptr) {
        endChain();
        return;
    }
    // Brings up the running state before the redraw, so the new step is visible under its overlay.
    nodes::showAt(c, "Skill_Run", true);
    engine::Node* o = playOverlay(nodes::child(c, "Node_Line/Node_Line_" + std::to_string(overlay)), overlay,
                                  [this] { endChain(); });
    // The glow plays beside the chain and is not waited for; the overlay alone decides when the
    // chain ends.
    playGlow(c);
    // Ends the chain only if no overlay was made; otherwise the callback above does it, so
    // endChain runs once either way.
    if (o == nullptr) endChain();
}

void HeroUpgradeProgress::playGlow(engine::Node* cellNode) {
    engine::Node* anchor = nodes::child(cellNode, "Node_Line/Node_success");
    if (anchor == nullptr) return;
    auto* glow = dynamic_cast<engine::SkeletonAnimation*>(anchor->getChildByName(kGlowName));
    if (glow == nullptr) {
        glow = engine::SkeletonAnimation::createWithJsonFile("Spine/jinenghecheng_anniu_glow.json",
                                                             "Spine/jinenghecheng_anniu_glow.atlas", 1.0f);
        if (glow == nullptr) return;
        anchor->addChild(glow, 0, kGlowName);
        // Set once, when the glow is made. It hides the glow after each play, and the reused node
        // is simply shown again below.
        glow->setCompleteListener([glow](engine::TrackEntry*) { glow->setVisible(false); });
    }
    glow->setVisible(true);
    glow->setAnimation(0, "animation", false);
}

void HeroUpgradeProgress::playFail() {
    engine::Node* c = cell(totalLv());
    if (c == nullptr) {
        engine::log("HeroUpgradeProgress: no cell for a failure at level %d", totalLv());
        endChain();
        return;
    }
    // A plain failure ends with its overlay and shows no banner, unlike playFailCritical.
    engine::Node* o = playOverlay(nodes::child(c, "Node_Line/Node_Line_2"), 2, [this] { endChain(); });
    playFailBigPoint();
    lineSound(kSoundFailure);
    if (o == nullptr) endChain();
}

void HeroUpgradeProgress::playFailCritical() {
    engine::Node* c = cell(totalLv());
    if (c == nullptr) {
        engine::log("HeroUpgradeProgress: no cell for a failure at level %d", totalLv());
        endChain();
        return;
    }
    auto end = [this] {
        endChain();
        // During an automatic run endChain may already have sent the next attempt, so the banner
        // is shown only when the box is not ticked.
        if (!goOnSelected) playBanner();
    };
    engine::Node* o = playOverlay(nodes::child(c, "Node_Line/Node_Line_3"), 3, end);
    playFailBigPoint();
    lineSound(kSoundFailure);
    if (o == nullptr) end();
}

void HeroUpgradeProgress::playFailBigPoint() {
    // Counts the segments gained since the value last stored. From 30 to 50, the lit count goes
    // from 3 to 6, so segments 4, 5 and 6 get a burst.
    const int from = litSegments(shownSafeValue);
    const int safe = hero() != nullptr ? hero()->safeValue : 0;
    const int to = litSegments(safe);
    // Stored before the early return, so a value that fell also becomes the starting point for the
    // next comparison.
    shownSafeValue = safe;
    // A lower count plays nothing. An equal count passes, adds no burst in the loop and still
    // plays the sound.
    if (from > to) return;
    engine::Node* run = nodes::child(cell(totalLv()), "Skill_Run");
    nodes::show(run, true);
    // The bursts get no callback, so the chain does not wait for them. Each anchor keeps its own
    // overlay, which lets several play at once.
    for (int k = from + 1; k <= to; ++k)
        if (engine::Node* anchor = nodes::child(run, "Node_" + std::to_string(k))) playOverlay(anchor, 1, nullptr);
    lineSound(kSoundSegments);
}

void HeroUpgradeProgress::playBanner() {
    // Depends on lastUpgradeResult, which onAttemptAnswered sets before the chain starts. The
    // callback set in initWithInfo hides the banner again after its last frame.
    engine::Node* banner = lastUpgradeResult == 1 ? successBannerNode : failureBannerNode;
    if (banner == nullptr) return;
    banner->setVisible(true);
    if (auto* t = dynamic_cast<engine::Timeline*>(banner->getActionByTag(banner->getTag()))) t->play("Play", false);
}

void HeroUpgradeProgress::scrollToCurrent() {
    if (awakenListView == nullptr || awakenCellModel == nullptr) return;
    engine::Node* inner = awakenListView->getInnerContainer();
    if (inner == nullptr) return;
    // Must stay the same formula as in initWithInfo, or the first press would move a list that was
    // already in place.
    const int k = std::clamp(totalLv() - 1, 0, 20);
    const float x = -static_cast<float>(k) * awakenCellModel->getContentSize().width;
    const engine::Vec2 now = awakenListView->getInnerContainerPosition();
    if (std::abs(x - now.x) <= kScrollSlack) return;
    // Read at each scroll, not kept, so the duration follows the file. A file that cannot be read
    // gives 0 seconds.
    const auto text = engine::FileUtils::getInstance().getStringFromFile(kScrollTimeFile);
    const float seconds = parseSeconds(text.value_or(std::string()));
    // Ends a move still under way from an earlier press, so that two moves do not pull the list at
    // the same time.
    inner->stopAllActions();
    inner->runAction(engine::MoveTo::create(seconds, engine::Vec2(x, now.y)));
}
