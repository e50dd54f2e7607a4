/*
 * Builds an entity's overhead bar from a layout, keeps it current, and reuses hero layouts through
 * a pool. initWith comes first: it builds or reuses the node tree, stores relation, camp and key,
 * and picks the colours. After that the setters store clamped values, and update moves the
 * trailing bars, runs the timers and places the segment lines each frame. Script text takes
 * another path, from setProperty through applyOpt to single parts of the tree. Node pointers found
 * while building are shared by these methods and stay null where the layout has no such node, so
 * code that uses one directly has to test it first.
 */
#include "battle/ui/BloodBar.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <map>

#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Entity.h"
#include "battle/ui/LinkReads.h"
#include "battle/ui/OverlayLinks.h"
#include "battle/ui/ScriptJson.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "data/country/QuaryDataManager.h"
#include "data/role/RoleInfoManager.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Actions.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/DrawNode.h"
#include "engine/media/Label.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrame.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/store/CountryFlags.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"

using engine::Color3B;
using engine::Node;
using engine::ui::ImageView;
using engine::ui::LoadingBar;
using engine::ui::Text;

namespace {

const Color3B kGreenName(61, 255, 150);
const Color3B kRedName(227, 0, 37);
const Color3B kWhite(255, 255, 255);
const Color3B kMonthCardLevel(255, 240, 1);
const Color3B kHighLevel(235, 232, 168);
const Color3B kYellow(255, 255, 0);

constexpr const char* kOwnSidePicture = "Blood/blood1.png";
constexpr const char* kNoCampPicture = "Blood/blood3.png";
constexpr const char* kLinePicture = "Blood/blood_line.png";
constexpr const char* kNoticeKey = "BloodBar_BlankNotice";
// The cells are looked up by name as Cell_1 to Cell_6, so this count has to match the names in the
// layout.
constexpr int kAmmoCells = 6;
// A log line quotes at most this much of a bad text.
constexpr size_t kMaxLoggedText = 80;

using nodes::child;
using nodes::show;

// A sprite of a sheet frame; an empty sprite (logged) when no loaded sheet has it, so the
// bar keeps its parts.
engine::Sprite* frameSprite(const std::string& frame) {
    // The cache is asked first, so a frame that no sheet holds goes straight to the log line and
    // the empty sprite. Callers use the result without a null test.
    if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(frame))
        if (engine::Sprite* s = engine::Sprite::createWithSpriteFrameName(frame)) return s;
    engine::log("BloodBar: no sprite frame '%s', drawn empty", frame.c_str());
    return engine::Sprite::create();
}

// The bar's timelines, read once per process and copied for every bar: a new bar must not
// parse its layout files again.
engine::Timeline* timelineCopy(const char* path) {
    // The map is allocated and never deleted, so no destructor runs on it at process exit.
    static auto& prototypes = *new std::map<std::string, engine::Timeline*>;  // kept to the end
    auto it = prototypes.find(path);
    if (it == prototypes.end()) {
        engine::Timeline* t = engine::LayoutLoader::createTimeline(path);
        // The map holds its own reference, because the prototype is never run on a node that would
        // keep it alive.
        if (t) t->retain();
        // A failed load is stored as null too. Later calls then find the entry and return null
        // without trying the file again.
        it = prototypes.emplace(path, t).first;
    }
    return it->second ? it->second->clone() : nullptr;
}

// The four setters run for every bar every frame: a bar whose percentage did not change is
// left alone.
void setPercent(LoadingBar* bar, float& last, float percent) {
    // The field passed as last must belong to this same bar. It starts at -1, outside the 0 to 100
    // range, so the first percentage gets through even when it is 0. That matters for a pooled
    // layout, whose bars still show what their previous owner set. Code that sets one of these
    // bars directly would leave last out of step, and a later call with the old value would be
    // dropped.
    if (!bar || percent == last) return;
    last = percent;
    bar->setPercent(percent);
}

// Bars take their frame too, unlike nodes::loadFrame.
void loadBarFrame(Node* n, const std::string& frame) {
    // A null node or one of another type falls through both casts and is left alone, so callers
    // need no test of their own.
    if (auto* bar = dynamic_cast<LoadingBar*>(n)) bar->loadTexture(frame, engine::ui::TextureResType::Plist);
    else if (auto* image = dynamic_cast<ImageView*>(n)) image->loadTexture(frame, engine::ui::TextureResType::Plist);
}

std::string clip(const std::string& s) { return s.size() <= kMaxLoggedText ? s : s.substr(0, kMaxLoggedText) + "..."; }

// Meant for a number already known to be an integer. One too large for int64 is held as uint64,
// and reading it with the wrong getter would trip an assertion in rapidjson.
bool isZero(const rapidjson::Value& v) { return v.IsInt64() ? v.GetInt64() == 0 : v.GetUint64() == 0; }

using namespace scriptjson;

// The members an element may carry and their types; an element with a member of another
// type is not of the format and is skipped as a whole.
const MemberRule kElementRules[] = {{"path", stringRule},           {"alpha", integerRule}, {"activetofriend", boolRule},
                                    {"text", stringRule},           {"num", integerRule},   {"icon", stringRule}};

}  // namespace

// ---------------------------------------------------------------- pool and links

void BarLayoutPool::preload(int n) {
    // A layout that fails to load is logged and skipped, so the pool can end up with fewer than n
    // layouts.
    for (int i = 0; i < n; ++i) {
        Node* layout = HelpFunc::CreateUINode(kLayout, false);
        if (!layout) {
            engine::log("BarLayoutPool: %s failed to load", kLayout);
            continue;
        }
        give(layout);
    }
}

void BarLayoutPool::clear() {
    // Drops the one reference that give took for each layout. Layouts already taken are no longer
    // in the list and are not touched.
    for (Node* n : layouts_) n->release();
    layouts_.clear();
}

// The pool's reference goes to the caller along with the pointer: nothing is released here, so the
// caller must release it once something else holds the layout, as build does. An empty pool gives
// null.
Node* BarLayoutPool::take() {
    if (layouts_.empty()) return nullptr;
    Node* n = layouts_.back();
    layouts_.pop_back();
    return n;
}

void BarLayoutPool::give(Node* layout) {
    if (!layout) return;
    // This reference keeps the layout alive when the bar that gives it back is destroyed and lets
    // go of its child.
    layout->retain();
    layouts_.push_back(layout);
}

bool OverlayLinks::isWatching() const {
    SEAM_DEFAULT();
    return linkreads::watching();
}

int OverlayLinks::getMapType() const {
    SEAM_DEFAULT();
    return linkreads::roomMapType();
}

int OverlayLinks::getColorType() const {
    SEAM_DEFAULT();
    return linkreads::colorType();
}

float OverlayLinks::getBattleTime() const {
    SEAM_DEFAULT();
    return linkreads::battleTime();
}

bool OverlayLinks::isShowFlagOn() const {
    SEAM_DEFAULT();
    return linkreads::showFlagOn();
}

// ---------------------------------------------------------------- building

BloodBar* BloodBar::create() { return engine::createObject<BloodBar>(); }

BloodBar::BloodBar() { tipLabelPool.reserve(4); }

// Each kind of node is let go according to who holds it. Idle pop-up labels and segment lines
// carry a reference taken by this class, and a hero layout goes to the pool while it is still a
// child, so that the pool's reference exists before the child's reference goes. Without a pool the
// layout simply goes with the node.
BloodBar::~BloodBar() {
    // Actions of the pop-ups, list notices and timelines call back into this bar.
    cleanup();
    for (engine::Label* l : tipLabelPool) {
        l->removeFromParentAndCleanup(true);
        l->release();
    }
    tipLabelPool.clear();
    // Pop-ups in flight keep the pool's reference; the node lets go of its own.
    for (engine::Label* l : flyingTipLabels) l->release();
    flyingTipLabels.clear();
    // The lines may sit in a layer outside this node, so destroying the bar would not take them
    // off the screen. They are removed from their parent here before the reference is dropped.
    for (engine::Sprite* s : segmentLines) {
        s->removeFromParentAndCleanup(true);
        s->release();
    }
    // The node's own destructor lets go of the layout (removing a child here would touch
    // this node's count again).
    if (root && bloodType == 1)
        if (BarLayoutPool* pool = Overlays::get().getBarLayoutPool()) pool->give(root);
    root = nullptr;
    segmentLines.clear();
    listNotices.clear();
}

// Undoes what an earlier bar may have changed: visibility, opacity, cell pictures, texts and
// leftover notices. A part that a bar newly shows, hides or fades has to be added to one of these
// lists, or its state carries over to the next entity that gets the layout. Missing nodes are
// skipped.
void BloodBar::resetPooledLayout(Node* layout) {
    if (!layout) return;
    Node* r = layout->getChildByName("Root");
    if (!r) return;
    for (const char* p : {"Hp", "Hp/Bar", "Hp/Hit", "Lv", "Lv/Num", "Mp", "Mp/Bar", "Mp/Hit", "Name/Name", "Particle", "Ammo",
                          "Lv_Icon", "Lv_Icon/Icon"})
        if (Node* n = r->getChildByPath(p)) {
            n->setVisible(true);
            n->setOpacity(255);
        }
    for (const char* p : {"Hp/VIP", "Lv/Max", "Mp/NoMana", "Name/Flag", "Icon", "Tips", "Murderer", "Item", "Tips_1",
                          "Tips_1/Txt", "Particle/VIP", "Particle/Awake", "Lv_Icon/Icon_VIP", "Lv_Icon/Icon_awake",
                          "Lv_Icon/Icon_awake_VIP"})
        show(r->getChildByPath(p), false);
    if (Node* ammo = r->getChildByName("Ammo"))
        for (int k = 1; k <= kAmmoCells; ++k) {
            Node* cell = ammo->getChildByName("Cell_" + std::to_string(k));
            show(cell, false);
            loadBarFrame(cell, "");  // the layout draws its cells without a picture
        }
    // List notices an earlier bar left under "Root/Tips_1".
    if (Node* tips = r->getChildByName("Tips_1")) {
        const Node* templ = tips->getChildByName("Txt");  // copies come after it
        // The copies are collected first because removing a child changes the very list that is
        // being walked.
        std::vector<Node*> extra;
        for (Node* c : tips->getChildren())
            if (c != templ) extra.push_back(c);
        for (Node* c : extra) c->removeFromParentAndCleanup(true);
    }
    nodes::setTextOf<Text, engine::Label>(r->getChildByPath("Tips/Txt"), "");
    nodes::setTextOf<Text, engine::Label>(r->getChildByPath("Item/Num"), "");
    // The experience ring stays; the next bar's building sets it back.
}

void BloodBar::initWith(int rel, int c, int key, BloodType type) {
    // Set before build, which chooses the layout by it. A second call on a built bar keeps the
    // existing tree and only takes the new relation, camp, key and looks.
    bloodType = type;
    if (!root) {
        build();
        // Nothing was built, so relation, camp and key keep their old values. As root is still
        // null, the next call tries to build again.
        if (!root) return;
    }
    relation = rel;
    camp = c;
    entityKey = key;
    applyLooks();
}

void BloodBar::build() {
    Node* layout = nullptr;
    bool pooled = false;
    if (bloodType == 1) {
        if (BarLayoutPool* pool = Overlays::get().getBarLayoutPool(); pool && !pool->empty()) {
            layout = pool->take();
            pooled = true;
            // Must run before the node pointers are looked up and the parts are set up below,
            // since it puts back the starting state they build on.
            resetPooledLayout(layout);
        }
    }
    if (!layout) {
        if (bloodType == 1) layout = HelpFunc::CreateUINode(kHeroLayout, false);
        else if (bloodType == 2) layout = HelpFunc::CreateUINode(kWorkshopLayout, false);
        else return;
        if (!layout) {
            engine::log("BloodBar: layout of blood type %d failed to load", bloodType);
            return;
        }
    }
    root = layout;
    // Shifts the layout left by half its width so that it is centred on this node's origin: a
    // width of 120 gives x = -60.
    root->setPositionX(-0.5f * root->getContentSize().width);
    addChild(root);
    // Has to come after addChild. Releasing earlier could drop the last reference and destroy the
    // layout.
    if (pooled) root->release();  // the pool's reference is now the bar's child reference
    Node* r = root->getChildByName("Root");
    hpNode = child(r, "Hp");
    hpBar = dynamic_cast<LoadingBar*>(child(hpNode, "Bar"));
    hpHitBar = dynamic_cast<LoadingBar*>(child(hpNode, "Hit"));
    vipNode = child(hpNode, "VIP");
    lvNode = child(r, "Lv");
    lvNumText = dynamic_cast<Text*>(child(lvNode, "Num"));
    lvMaxNode = child(lvNode, "Max");
    show(vipNode, false);
    show(lvMaxNode, false);
    if (bloodType == 1) buildHeroParts();
}

// Looks up the parts only the hero layout has and sets their starting visibility, then adds the
// labels, the experience ring and the glow timeline. It runs from build after root is attached and
// the level node is found, because the ring is placed inside that node.
void BloodBar::buildHeroParts() {
    Node* r = root->getChildByName("Root");
    ammoNode = child(r, "Ammo");
    for (int k = 1; k <= kAmmoCells; ++k) show(child(ammoNode, ("Cell_" + std::to_string(k)).c_str()), false);
    mpNode = child(r, "Mp");
    mpBar = dynamic_cast<LoadingBar*>(child(mpNode, "Bar"));
    mpHitBar = dynamic_cast<LoadingBar*>(child(mpNode, "Hit"));
    noManaBar = dynamic_cast<LoadingBar*>(child(mpNode, "NoMana"));
    if (noManaBar) {
        noManaBar->setScale9Enabled(true);
        noManaBar->setVisible(false);
    }
    Node* name = child(r, "Name");
    nameText = dynamic_cast<Text*>(child(name, "Name"));
    flagImage = dynamic_cast<ImageView*>(child(name, "Flag"));
    iconNode = child(r, "Icon");
    scriptTipsNode = child(r, "Tips");
    murdererNode = child(r, "Murderer");
    itemNode = dynamic_cast<ImageView*>(child(r, "Item"));
    listTipsNode = child(r, "Tips_1");
    listTipTemplate = dynamic_cast<Text*>(child(listTipsNode, "Txt"));
    for (Node* n : {static_cast<Node*>(flagImage), iconNode, scriptTipsNode, murdererNode, static_cast<Node*>(itemNode),
                    listTipsNode, static_cast<Node*>(listTipTemplate)})
        show(n, false);
    particleNode = child(r, "Particle");
    particleVip = child(particleNode, "VIP");
    particleAwake = child(particleNode, "Awake");
    show(particleVip, false);
    show(particleAwake, false);
    lvIconNode = child(r, "Lv_Icon");
    lvIcon = child(lvIconNode, "Icon");
    lvIconVip = child(lvIconNode, "Icon_VIP");
    lvIconAwake = child(lvIconNode, "Icon_awake");
    lvIconAwakeVip = child(lvIconNode, "Icon_awake_VIP");
    show(lvIconNode, true);
    show(lvIcon, true);
    for (Node* n : {lvIconVip, lvIconAwake, lvIconAwakeVip}) show(n, false);

    noticeLabel = engine::Label::createWithSystemFont("", "", 20);
    noticeLabel->setPositionY(40.f);
    noticeLabel->setColor(Color3B(0, 0, 0));
    addChild(noticeLabel);
    expTipLabel = engine::Label::createWithSystemFont("", "", 20);
    expTipLabel->setPosition(140.f, 50.f);
    expTipLabel->setColor(kYellow);
    expTipLabel->setVisible(false);
    addChild(expTipLabel);
    levelUpTipLabel = engine::Label::createWithSystemFont(TextConfigLoader::s_pInstance.getTextByID(kLevelUpTextId), "", 20);
    levelUpTipLabel->setPositionX(140.f);
    levelUpTipLabel->setColor(kYellow);
    levelUpTipLabel->setVisible(false);
    addChild(levelUpTipLabel);

    if (lvNode) {
        // A pooled layout still has the ring of its last bar.
        expRing = dynamic_cast<engine::ProgressTimer*>(lvNode->getChildByName("EXPBar"));
        if (expRing) {
            expRing->setSprite(frameSprite("Blood/lv_bar01.png"));
        } else {
            expRing = engine::ProgressTimer::create(frameSprite("Blood/lv_bar01.png"));
            const engine::Size s = lvNode->getContentSize();
            expRing->setPosition(s.width / 2.f, s.height / 2.f);
            // The name is what lets the next bar that gets this layout find the ring and reuse it
            // instead of adding a second one on top.
            expRing->setName("EXPBar");
            lvNode->addChild(expRing, 0);
        }
        expRing->setType(engine::ProgressTimer::Type::Radial);
        // Clears the progress a reused ring still shows from its last entity.
        expRing->setPercentage(0.f);
    }
    glowTimeline = timelineCopy(kGlowLayout);
    // The timeline is attached once here. setPlayerInfo later only plays or pauses it, depending
    // on the player's hero level flag.
    if (glowTimeline && particleAwake) particleAwake->runAction(glowTimeline);
}

// ---------------------------------------------------------------- looks

std::string BloodBar::getCampBloodColor(int c) const {
    OverlayLinks& links = Overlays::get();
    if (links.isWatching() && links.getMapType() == 1) return kNoCampPicture;
    if (links.getColorType() == 0) return kNoCampPicture;
    switch (c) {
        case 1: return "Blood/blood5.png";
        case 2: return "Blood/blood2.png";
        case 3: return "Blood/blood6.png";
        case 4: return "Blood/blood4.png";
        case 5: return "Blood/blood7.png";
        default: return "Blood/blood0.png";
    }
}

void BloodBar::applyLooks() {
    OverlayLinks& links = Overlays::get();
    std::string picture;
    Color3B nameColor;
    // While watching, the name colour goes by camp, not by relation. An entity of camp 2 with
    // relation 1 has a red name for a watcher but a green one for a player.
    if (links.isWatching()) {
        picture = relation >= 1 && links.getMapType() == 1 ? std::string(kOwnSidePicture) : getCampBloodColor(camp);
        nameColor = camp == 1 ? kGreenName : kRedName;
    } else if (relation >= 1) {
        picture = kOwnSidePicture;
        nameColor = kGreenName;
    } else {
        picture = getCampBloodColor(camp);
        nameColor = kRedName;
    }
    loadBarFrame(hpBar, picture);
    if (nameText) nameText->setColor(nameColor);
}

const PlayInfo* BloodBar::playInfo() const { return PlayerInfoManager::Instance().getPlayInfoByKey(entityKey); }

// The name is set even when no player record exists for the key; flag, card and hero level parts
// then stay as they are. The record is looked up by entityKey, so initWith must have run before.
void BloodBar::setPlayerInfo(const std::string& name) {
    if (nameText) nameText->setString(RoleInfoManager::getSimpleName(name));
    const PlayInfo* p = playInfo();
    if (!p) return;
    if (flagImage) {
        flagImage->setVisible(true);
        storeview::setCountryFlagIcon(QuaryDataManager::s_Instance, flagImage, p->common.nationalFlag);
    }
    show(vipNode, p->monthCard);
    // This puts the month card's low-level look on the number and ring. setLevel has to follow for
    // a level of 5 or more to get its own colour and ring again.
    if (p->monthCard) {
        if (lvNumText) lvNumText->setColor(kWhite);
        if (expRing) expRing->setSprite(frameSprite("Blood/lv_bar01_vip.png"));
    }
    show(particleVip, p->monthCard);
    if (particleAwake) {
        particleAwake->setVisible(p->highHeroLevel);
        if (glowTimeline) {
            if (p->highHeroLevel) glowTimeline->play("animation0", true);
            else glowTimeline->pause();
        }
    }
    setLvIcon(p->monthCard, p->highHeroLevel);
}

// The two flags choose exactly one of the four icons. With a month card and no awakening, for
// example, only Icon_VIP is shown.
void BloodBar::setLvIcon(bool monthCard, bool awakened) {
    show(lvIcon, !monthCard && !awakened);
    show(lvIconVip, monthCard && !awakened);
    show(lvIconAwake, !monthCard && awakened);
    show(lvIconAwakeVip, monthCard && awakened);
}

void BloodBar::setLevel(int level) {
    if (lvNumText) lvNumText->setString(std::to_string(level));
    const PlayInfo* p = playInfo();
    if (!p) return;
    // Level 5 is where number colour and ring picture change. The month card then chooses between
    // two variants: level 5 gets lv_bar02_vip with a card and lv_bar02 without, level 4 gets the
    // lv_bar01 pair and a white number either way.
    const bool high = level >= 5;
    if (lvNumText) lvNumText->setColor(!high ? kWhite : (p->monthCard ? kMonthCardLevel : kHighLevel));
    if (expRing)
        expRing->setSprite(frameSprite(p->monthCard ? (high ? "Blood/lv_bar02_vip.png" : "Blood/lv_bar01_vip.png")
                                                    : (high ? "Blood/lv_bar02.png" : "Blood/lv_bar01.png")));
}

void BloodBar::setExp(float percent) {
    if (expRing) expRing->setPercentage(percent);
}

void BloodBar::setEnemyVisible(bool visible) { show(murdererNode, visible); }

bool BloodBar::isEnemyVisible() const { return murdererNode && murdererNode->isVisible(); }

std::string BloodBar::getPlayerName() const { return nameText ? nameText->getString() : std::string(); }

// ---------------------------------------------------------------- values

void BloodBar::setMax(float m) {
    if (m <= 0.f || std::fabs(m - maxHp) <= 0.000001f) return;
    maxHp = m;
    if (bloodType != 1 || !root) return;
    const float truncated = std::min(maxHp / 60.f, 10.f);
    // One segment stands for 60 HP, rounded down and kept within 1 to 10. A maximum of 450 gives
    // 7.5 and so 7 segments, 40 still gives 1, and anything from 600 up gives 10. Limiting the
    // quotient before the cast also keeps a huge maximum within the range of int.
    const int n = std::clamp(static_cast<int>(truncated), 1, 10);
    segmentCount = n;
    // The list only grows. When the maximum falls, the surplus lines stay in it and update hides
    // them.
    while (static_cast<int>(segmentLines.size()) < n) {
        engine::Sprite* line = frameSprite(kLinePicture);
        line->setAnchorPoint(engine::Vec2(0.f, 0.f));
        // The bar keeps a reference on every line for its whole life: the line layer may go
        // before the bar does.
        line->retain();
        // New lines join the layer of the first one, so a maximum that rises after
        // handOverSegmentLines needs no second handover. Before that call the first line has no
        // parent and the new lines wait without one.
        if (Node* layer = segmentLines.empty() ? nullptr : segmentLines.front()->getParent()) layer->addChild(line);
        segmentLines.push_back(line);
    }
    if (!hpNode || !hpBar) return;
    const engine::Size barSize = hpBar->getContentSize();
    const engine::Size hpSize = hpNode->getContentSize();
    segmentSpacing = barSize.width / static_cast<float>(n);
    // The origin is stored relative to this bar's own position. update adds that position, because
    // the lines do not move along with the bar as children would.
    segmentOriginX = root->getPositionX() + hpNode->getPositionX() - hpSize.width + hpBar->getPositionX() - 0.5f * barSize.width;
    segmentOriginY = root->getPositionY() + hpNode->getPositionY() - hpSize.height + hpBar->getPositionY() - 0.5f * barSize.height;
}

void BloodBar::setValue(float v) {
    // Limited by the current maximum, so setMax has to come first: with maxHp still 0 every value
    // becomes 0. With a maximum of 200, a value of 250 is stored as 200 and drawn as 100 percent.
    hp = std::clamp(v, 0.f, std::max(maxHp, 0.f));
    if (maxHp != 0.f) setPercent(hpBar, hpPercent, hp * 100.f / maxHp);
}

// The trail is limited by the hp held at this moment, so it has to be set before setValue lowers
// hp. With hp at 500, setPreValue(500) and then setValue(300) leaves 200 to drain. In the opposite
// order the trail becomes 300 and there is nothing to drain.
void BloodBar::setPreValue(float v) { hpTrail = std::clamp(v, 0.f, std::max(hp, 0.f)); }

void BloodBar::setMax_Energy(float m) {
    if (m <= 0.f) return;
    maxEnergy = m;
}

void BloodBar::setValue_Energy(float v) {
    // A bar without an energy part, such as one whose hero parts were not built, keeps energy at
    // 0.
    if (!mpBar) return;
    energy = std::clamp(v, 0.f, std::max(maxEnergy, 0.f));
    if (maxEnergy != 0.f) setPercent(mpBar, mpPercent, energy * 100.f / maxEnergy);
}

void BloodBar::setPreValue_Energy(float v) { energyTrail = std::clamp(v, 0.f, std::max(energy, 0.f)); }

void BloodBar::setVisible(bool v) {
    if (v == isVisible()) return;
    // The base class is called by name, since calling setVisible here would recurse. The lines are
    // switched separately because they may hang in another layer and do not inherit this node's
    // visibility.
    Node::setVisible(v);
    for (engine::Sprite* s : segmentLines) s->setVisible(v);
}

void BloodBar::update(float dt) {
    // After healing, the trail jumps up to hp at once; after damage it sinks towards hp and stops
    // there.
    if (hpTrail < hp) {
        hpTrail = hp;
    } else {
        // A full bar drains in 2.5 seconds, or in half a second for blood type 2. With a maximum
        // of 500 a hero's trail loses 200 per second, so a drop from 500 to 300 takes one second
        // to catch up.
        const float rate = bloodType == 2 ? 2.f * maxHp : maxHp / 2.5f;
        hpTrail = std::max(hp, hpTrail - rate * dt);
    }
    if (maxHp > 0.f) setPercent(hpHitBar, hpHitPercent, hpTrail * 100.f / maxHp);
    if (energyTrail < energy) {
        energyTrail = energy;
    } else {
        const double rate = static_cast<double>(maxEnergy) / 2.5;
        energyTrail = std::max(energy, static_cast<float>(static_cast<double>(energyTrail) - rate * static_cast<double>(dt)));
    }
    if (maxEnergy > 0.f) setPercent(mpHitBar, mpHitPercent, energyTrail * 100.f / maxEnergy);
    // The value -1 means that no script tip is running. A tip is counted down while the timer is
    // above 0 and hidden by the update after it has run out.
    if (tipsTimer != -1.f) {
        if (tipsTimer > 0.f) {
            tipsTimer -= dt;
        } else {
            tipsTimer = -1.f;
            show(scriptTipsNode, false);
        }
    }
    // Hides the missing-energy bar early, once there is enough energy. Otherwise nomanaAniCallBack
    // hides it when the animation ends.
    if (noManaShowing && noManaThreshold <= energy) {
        noManaShowing = false;
        show(noManaBar, false);
    }
    const engine::Vec2 at = getPosition();
    // The lines move only when the bar or its segments did.
    const LinePlacement placement{at.x, at.y, segmentOriginX, segmentOriginY, segmentSpacing, segmentCount, hidden, isVisible(),
                                  segmentLines.size()};
    if (placement == placedLines) return;
    placedLines = placement;
    for (size_t i = 0; i < segmentLines.size(); ++i) {
        engine::Sprite* s = segmentLines[i];
        if (static_cast<int>(i) < segmentCount) {
            // Each line marks the right end of its segment, hence i + 1. For a bar 150 wide with 3
            // segments the lines stand at 50, 100 and 150 from the origin.
            s->setPosition(at.x + segmentOriginX + static_cast<float>(i + 1) * segmentSpacing, at.y + segmentOriginY);
            s->setVisible(!hidden && isVisible());  // no lines over an HP bar a map script hid
        } else {
            s->setVisible(false);
        }
    }
}

void BloodBar::handOverSegmentLines(Node* lineLayer) {
    if (!lineLayer) return;
    for (engine::Sprite* s : segmentLines)
        if (!s->getParent()) lineLayer->addChild(s);
}

void BloodBar::removeSegmentLines() {
    // The lines stay in the list with the bar's reference, so they can be handed over again later.
    for (engine::Sprite* s : segmentLines) s->removeFromParentAndCleanup(true);
}

// ---------------------------------------------------------------- alpha and properties

void BloodBar::refreshViewMarkers() const {
    // The view entity is looked up only when both the game scene and the world layer exist, and a
    // key without a view is ignored.
    ViewSceneLinks& s = ViewScene::get();
    if (!s.hasGameScene() || !s.hasWorldLayer()) return;
    if (ViewEntity* v = s.getViewEntityByKey(entityKey)) v->refreshFlagType();
}

void BloodBar::resetAlpha() {
    for (Node* n : {hpNode, mpNode, static_cast<Node*>(nameText), lvNode, ammoNode, lvIconNode, particleNode}) show(n, true);
    hidden = false;
    refreshViewMarkers();
}

void BloodBar::showHpPart(bool on) {
    if (on) {
        for (Node* n : {hpNode, lvNode, ammoNode, lvIconNode, particleNode}) show(n, true);
        hidden = false;
        refreshViewMarkers();
    } else {
        // Hides more than the branch above shows again. The Icon and Murderer nodes may have been
        // hidden before, so they are not forced on; the view entity is asked to refresh its flag
        // type instead.
        for (Node* n : {hpNode, iconNode, lvNode, murdererNode, ammoNode, lvIconNode, particleNode}) show(n, false);
        hidden = true;
    }
}

void BloodBar::applyAlpha(const std::string& target, int alpha) {
    // Alpha works as a switch here, not as a degree of opacity. A target name not listed below
    // changes nothing.
    const bool on = alpha != 0;
    if (target == "blood") showHpPart(on);
    else if (target == "energy") show(mpNode, on);
    else if (target == "name") show(nameText, on);
    else if (target == "national") show(flagImage, on && Overlays::get().isShowFlagOn());
}

void BloodBar::setProperty(const std::string& json) {
    if (json.empty()) return;
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        engine::log("BloodBar %d: property text is not a JSON object: %s", entityKey, clip(json).c_str());
        return;
    }
    if (const rapidjson::Value* y = member(doc, "bloodOffSetY")) {
        if (y->IsNumber()) {
            // Converting a double outside the range of float is undefined behaviour in C++, so a
            // number such as 1e300 is first cut to FLT_MAX. The offset is stored before "opt" is
            // looked at, so it takes effect even when that part is missing or malformed.
            offsetY = static_cast<float>(std::clamp(y->GetDouble(), -static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)));
            hasOffsetY = true;
        } else {
            engine::log("BloodBar %d: \"bloodOffSetY\" is not a number", entityKey);
        }
    }
    const rapidjson::Value* opt = member(doc, "opt");
    if (!opt) return;
    if (!opt->IsArray()) {
        engine::log("BloodBar %d: \"opt\" is not an array", entityKey);
        return;
    }
    ViewSceneLinks& s = ViewScene::get();
    // The elements touch scene state, through refreshViewMarkers for example, so they are dropped
    // while scene or world layer is absent. They are not kept for later.
    if (opt->Empty() || !s.hasGameScene() || !s.hasWorldLayer()) return;
    applyOpt(*opt);
}

// Handles each element by the first kind it matches: alpha, then text, then num, then item icon.
// An element that carries several of these members is used for the first one only. Text and num
// count only for relation 2; item icons count for relation 1 or above, or while watching.
void BloodBar::applyOpt(const rapidjson::Value& opts) {
    const bool watching = Overlays::get().isWatching();
    for (rapidjson::SizeType i = 0; i < opts.Size(); ++i) {
        const rapidjson::Value& e = opts[i];
        if (!e.IsObject()) {
            engine::log("BloodBar %d: \"opt\" element %u is not an object, skipped", entityKey, i);
            continue;
        }
        if (const char* badKey = badMember(e, kElementRules)) {
            engine::log("BloodBar %d: \"opt\" element %u has a \"%s\" of the wrong type, skipped", entityKey, i, badKey);
            continue;
        }
        const rapidjson::Value* path = member(e, "path");
        // Every element needs a path, but only the alpha kind reads its value. For the others it
        // just has to be present.
        if (!path) continue;
        if (const rapidjson::Value* alpha = member(e, "alpha")) {
            // While watching, the first alpha element ends the whole list. Elements before it have
            // taken effect; those after it are not looked at.
            if (watching) return;
            if (relation >= 1)
                if (const rapidjson::Value* f = member(e, "activetofriend"); f && !f->GetBool()) continue;
            applyAlpha(std::string(path->GetString(), path->GetStringLength()), isZero(*alpha) ? 0 : 1);
            continue;
        }
        if (relation == 2) {
            if (const rapidjson::Value* text = member(e, "text")) {
                const int64_t id = util::textToInt64(std::string_view(text->GetString(), text->GetStringLength()));
                if (scriptTipsNode) {
                    nodes::setTextOf<Text, engine::Label>(scriptTipsNode->getChildByName("Txt"),
                            TextConfigLoader::s_pInstance.getTextByID(static_cast<int>(id / 10000)));
                    scriptTipsNode->setVisible(true);
                    tipsTimer = kTipsSeconds;
                }
                continue;
            }
            if (const rapidjson::Value* num = member(e, "num")) {
                if (ammoNode) {
                    const int n = std::max(0, clampedInt(*num));
                    const rapidjson::Value* icon = member(e, "icon");
                    for (int k = 1; k <= kAmmoCells; ++k) {
                        Node* cell = ammoNode->getChildByName("Cell_" + std::to_string(k));
                        if (!cell) continue;
                        // A count above six simply shows all cells, and a negative one was raised
                        // to 0 and shows none. The picture is loaded into hidden cells as well:
                        // with num 4, cells 5 and 6 stay hidden but already have the new picture
                        // when a later count shows them.
                        cell->setVisible(k <= n);
                        if (icon) loadBarFrame(cell, std::string(icon->GetString(), icon->GetStringLength()));
                    }
                }
                continue;
            }
        }
        if (watching || relation >= 1) {
            const rapidjson::Value* icon = member(e, "icon");
            if (!icon || !itemNode) continue;
            if (icon->GetStringLength() == 0) {
                itemNode->setVisible(false);
                continue;
            }
            itemNode->setVisible(true);
            itemNode->loadTexture(std::string(icon->GetString(), icon->GetStringLength()), engine::ui::TextureResType::Plist);
            const BattleManager* bm = BattleManager::ConstInstance();
            // The counter shows the entity's first two custom numbers, 3 and 5 as "3/5" for
            // example. If the entity is not found, the picture changes but the text stays as it
            // was.
            if (const Entity* ent = bm ? bm->findEntityByKey(entityKey) : nullptr)
                nodes::setTextOf<Text, engine::Label>(itemNode->getChildByName("Num"), std::to_string(ent->getCustomInt(0)) + "/" + std::to_string(ent->getCustomInt(1)));
        }
    }
}

// ---------------------------------------------------------------- tips and notices

void BloodBar::setNotice(const std::string& text) {
    if (!noticeLabel) return;
    noticeLabel->setString(text);
    // Cancels the timer of an earlier notice, so each text gets its full 3 seconds. With notices
    // at 0 and 2 seconds the label is blanked at 5, not at 3.
    unschedule(kNoticeKey);
    scheduleOnce([this](float t) { setBlankNotice(t); }, kNoticeSeconds, kNoticeKey);
}

void BloodBar::setBlankNotice(float) {
    if (noticeLabel) noticeLabel->setString("");
}

void BloodBar::addListNotice(const std::string& text) {
    if (!listTipsNode || !listTipTemplate) return;
    auto* copy = dynamic_cast<Text*>(listTipTemplate->clone());
    if (!copy) return;
    copy->setVisible(true);
    copy->setString(text);
    listTipsNode->addChild(copy);
    // The copy is hidden before the callback runs, because updateListNotice takes invisible
    // entries for finished ones. A notice therefore lasts 2.5 seconds: 1 second still and 1.5
    // fading.
    copy->runAction(engine::Sequence::create({engine::DelayTime::create(1.0f), engine::FadeOut::create(1.5f),
                                              engine::Hide::create(), engine::CallFunc::create([this] { updateListNotice(); })}));
    // The list holds plain pointers without a reference of its own; the parent node keeps the copy
    // alive. A copy must therefore leave the list whenever it leaves the parent.
    listNotices.push_back(copy);
    updateListNotice();
}

void BloodBar::updateListNotice() {
    if (!listTipsNode || !listTipTemplate) return;
    float y = 13.f;
    std::vector<Node*> kept;
    // Walks from newest to oldest, so the newest notice sits lowest at y = 13 and older ones at
    // 33, 53 and so on. The survivors are collected in that order and turned round afterwards to
    // keep the list oldest first.
    for (auto it = listNotices.rbegin(); it != listNotices.rend(); ++it) {
        Node* n = *it;
        if (n->isVisible()) {
            n->setPositionY(y);
            y += 20.f;
            kept.push_back(n);
        } else {
            // Removed from inside its own action: the action manager keeps it alive until the
            // action has returned.
            n->removeFromParentAndCleanup(true);
        }
    }
    listNotices.assign(kept.rbegin(), kept.rend());
    listTipsNode->setVisible(!listNotices.empty());
}

// Shows a number that swells, rises and fades within one second. Each pop-up in flight has its own
// label, moved from the pool to flyingTipLabels and back, so several can run at once. The
// reference taken on creation moves with it, and the destructor releases it from whichever list
// the label is in.
void BloodBar::showAnimaTips(int amount) {
    if (bloodType != 1 || !root) return;
    if (tipLabelPool.empty()) {
        engine::Label* l = engine::Label::createWithSystemFont("", "", 18);
        l->retain();
        tipLabelPool.push_back(l);
    }
    engine::Label* l = tipLabelPool.back();
    tipLabelPool.pop_back();
    flyingTipLabels.push_back(l);
    addChild(l);
    l->setString("+" + std::to_string(amount));
    // A returned label can still carry old actions, since it was removed from its parent without
    // cleanup. They have to go before scale, position and opacity are set again.
    l->stopAllActions();
    l->setScale(1.f);
    l->setPosition(-50.f, 50.f);
    l->setOpacity(255);
    l->runAction(engine::Sequence::create({engine::ScaleTo::create(0.1f, 1.5f), engine::DelayTime::create(0.1f),
                                           engine::ScaleTo::create(0.1f, 1.0f)}));
    l->runAction(engine::Sequence::create({engine::DelayTime::create(0.4f), engine::MoveTo::create(0.4f, engine::Vec2(-50.f, 80.f)),
                                           engine::MoveTo::create(0.2f, engine::Vec2(-50.f, 84.f))}));
    l->runAction(engine::Sequence::create({engine::DelayTime::create(0.8f), engine::FadeOut::create(0.2f),
                                           engine::CallFunc::create([this, l] {
                                               // The pool's reference keeps the label alive after
                                               // it leaves its parent. Cleanup is off because this
                                               // callback runs inside one of the label's own
                                               // actions.
                                               l->removeFromParentAndCleanup(false);
                                               std::erase(flyingTipLabels, l);
                                               tipLabelPool.push_back(l);
                                           })}));
}

void BloodBar::runTip(engine::Label* label) {
    // Restarts a tip that is still showing. The opacity has to be set back as well, because the
    // fade of the previous run leaves it at 0 and Show alone would not make the text readable.
    label->stopAllActions();
    label->setOpacity(255);
    label->runAction(engine::Sequence::create({engine::Show::create(), engine::DelayTime::create(2.0f), engine::FadeOut::create(0.2f),
                                               engine::Hide::create()}));
}

void BloodBar::showLevelUpTips() {
    if (levelUpTipLabel) runTip(levelUpTipLabel);
}

void BloodBar::showExpTips(int amount) {
    if (!expTipLabel) return;
    expTipLabel->setString(TextFormatUtil::getSingleton()->formatText(TextConfigLoader::s_pInstance.getTextByID(kExpTipTextId), amount));
    runTip(expTipLabel);
}

void BloodBar::addAni() {
    if (bloodType != 1 || !root) return;
    // The timeline is attached once per bar, so further calls do nothing. It must run on root,
    // whose parts it animates, which is why the bar has to be built first.
    if (hpBarTimeline) return;
    hpBarTimeline = timelineCopy(kHeroLayout);
    if (!hpBarTimeline) return;
    hpBarTimeline->setAnimationEndCallFunc("NoMana", [this] { nomanaAniCallBack(); });
    root->runAction(hpBarTimeline);
}

void BloodBar::nomanaAniCallBack() {
    noManaShowing = false;
    show(noManaBar, false);
}

void BloodBar::showNomanaAni(float needed) {
    if (!noManaBar) return;
    // update compares this with the current energy and hides the bar as soon as the energy reaches
    // it.
    noManaThreshold = needed;
    noManaBar->setVisible(true);
    noManaShowing = true;
    // Shows the needed energy as a share of the maximum: 80 of 200 gives 40 percent. A maximum of
    // 0 would divide by zero, so the bar is drawn full instead.
    noManaBar->setPercent(maxEnergy == 0.f ? 100.f : needed * 100.f / maxEnergy);
    // Without a call to addAni there is no timeline and no end callback. The bar is then shown
    // still, and update hides it once the energy suffices.
    if (hpBarTimeline) hpBarTimeline->play("NoMana", false);
}
