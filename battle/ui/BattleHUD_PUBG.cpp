/*
 * Draws the battle-royale overlay from script texts in entity-function events, the player store's
 * kill records and live flags, and the battle time. init() registers the two callbacks, then
 * show() loads the layout and caches its nodes. Script elements run from onEntityFunc() through
 * applyScript() and applyElement() to the shadow timer, the danger state or the item panel. The
 * mode, start, length and danger flag they leave behind are what updatePUBG() and setDangerousUI()
 * draw from later. The kill feed keeps no history of its own: each draw rebuilds it from the
 * store.
 */
#include "battle/ui/BattleHUD_PUBG.h"

#include <string_view>

#include "battle/match/BattleManager.h"
#include "battle/match/PlayerInfoManager.h"
#include "battle/model/Entity.h"
#include "battle/ui/OverlayLinks.h"
#include "battle/ui/ScriptJson.h"
#include "battle/view/ViewLinks.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "util/HelpFuncText.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"

using engine::Node;
using engine::ui::Text;
using namespace scriptjson;

namespace {

// Lamp pictures and words for the two danger states, picked in setDangerousUI(); the lamp shows a
// word instead of digits in shadow mode 3.
constexpr const char* kDangerLamp = "BattleHUD/bd_huge_weixian.png";
constexpr const char* kSafeLamp = "BattleHUD/bd_huge_daojishi.png";
constexpr int kSafeWord = 12013;
constexpr int kDangerWord = 12014;

// Killers that are parts of the map, by config id, and the line each gets.
struct MapKiller {
    int configId;
    int textId;
};
// killLine() compares a killer's config id with these rows: 31890000 gives text 14004, and two ids
// share 14005. An id not listed leaves the text at 0, which killLine() takes as "not a map
// killer".
constexpr MapKiller kMapKillers[] = {{51870000, 14003}, {31890000, 14004}, {31860000, 14005}, {31900000, 14005}, {7080000, 14007}};
constexpr int kSelfKill = 14000, kEnemyKill = 14001, kMateKill = 14002, kOtherKill = 14006;

// Value types for the members of one "opt" element, checked through badMember() before
// applyElement() reads them. The keys, odd spellings included, must match the script text exactly.
const MemberRule kElementRules[] = {{"show_drop", boolRule},         {"drop_item_icon", stringRule}, {"drop_item_des", stringRule},
                                    {"show_dark_spreed", integerRule}, {"count_down", integerRule},  {"text", integerRule},
                                    {"dangrous_area", boolRule},     {"collect_item", stringRule},   {"collect_item_des", stringRule}};

// Map scripts pack a text id as id * 10000.
int packedTextId(int64_t v) { return static_cast<int>(v / 10000); }

// Empty when the member is absent. rapidjson's GetString() needs a string value, so use this just
// for keys that kElementRules lists with stringRule.
std::string str(const rapidjson::Value& e, const char* key) {
    const rapidjson::Value* v = member(e, key);
    return v ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}
// An absent member reads as 0, so an element without "count_down" starts no countdown.
int integer(const rapidjson::Value& e, const char* key) {
    const rapidjson::Value* v = member(e, key);
    return v ? clampedInt(*v) : 0;
}

// Showing the node is not enough for an effect that has already run; resetSystem() starts its
// emitter again. A node that is no particle system is just shown.
void restartParticles(Node* n) {
    if (!n) return;
    n->setVisible(true);
    if (auto* p = dynamic_cast<engine::ParticleSystem*>(n)) p->resetSystem();
}

// True for the main hero's key alone, and then only while a view entity exists for it.
bool followsHero(int key) {
    ViewSceneLinks& s = ViewScene::get();
    if (!s.hasGameScene() || !s.hasWorldLayer()) return false;
    const int main = s.getMainHeroKey();
    return main == key && s.getViewEntityByKey(main) != nullptr;
}

}  // namespace

BattleHUD_PUBG* BattleHUD_PUBG::create() { return engine::createObject<BattleHUD_PUBG>(); }

// The callbacks hold this pointer, so they must be gone before the object is. The event system is
// looked up afresh and tested, since it may no longer exist at this point.
BattleHUD_PUBG::~BattleHUD_PUBG() {
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton; es && subscribed) {
        es->EntityFunctionView.UnRegisterCallback(this);
        es->HeroKilled.UnRegisterCallback(this);
    }
}

bool BattleHUD_PUBG::init() {
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton) {
        es->EntityFunctionView.RegisterCallback(this, [this](const LogicEventArgs& a) { return onEntityFunc(a); });
        es->HeroKilled.RegisterCallback(this, [this](const LogicEventArgs& a) { return onHeroKilled(a); });
        // Set just when registration took place, so that hide() and the destructor unregister
        // nothing that was never registered.
        subscribed = true;
    }
    show();
    // The feed on a frame timer of its own too: an overlay no battle HUD steps (opened beside
    // it) lets its lines go at the same battle time.
    schedule([this](float) { drawKillFeed(); }, "killFeed");
    return true;
}

float BattleHUD_PUBG::now() { return Overlays::get().getBattleTime(); }

// A node's timeline is the action whose tag equals the node's own tag. The result is null for a
// null node, a missing action or an action of another type, so callers test it before playing.
engine::Timeline* BattleHUD_PUBG::timelineOf(Node* n) const {
    return n ? dynamic_cast<engine::Timeline*>(n->getActionByTag(n->getTag())) : nullptr;
}

// Builds the nodes once; a further call returns while root is set. A failed load leaves root null,
// which makes updatePUBG() return early and lets a later call try again.
void BattleHUD_PUBG::show() {
    if (root) return;
    root = HelpFunc::CreateUINode(kLayout, false);
    if (!root) {
        engine::log("BattleHUD_PUBG: %s failed to load", kLayout);
        return;
    }
    root->setName(kName);
    addChild(root);
    HelpFunc::ResetRootSize(root);
    HelpFunc::RePosAllNode(root->getChildByName("Root"), false);
    shadowTimer = root->getChildByPath("Root/Node_MT/ShadowTimer");
    if (shadowTimer) {
        shadowTimer->setVisible(false);
        lampTag = shadowTimer->getChildByPathAs<Text>("Lamp/Tag");
        // The mask's word and colour are fixed here; setDangerousUI() afterwards just shows or
        // hides the mask.
        if (auto* maskTag = shadowTimer->getChildByPathAs<Text>("Lamp/Mask/Tag")) {
            maskTag->setTextColor(engine::Color4B(238, 232, 0, 255));
            maskTag->setString(nodes::text(kDangerWord));
        }
    }
    shadowBanner = root->getChildByPath("Root/Node_MT/ShadowBanner");
    nodes::show(shadowBanner, false);
    readyTime = root->getChildByPath("Root/Node_MT/ReadyTime");
    nodes::show(readyTime, false);
    alivePanel = root->getChildByPath("Root/Node_RT/Alive");
    aliveNum = alivePanel ? alivePanel->getChildByPathAs<Text>("Num") : nullptr;
    packPanel = root->getChildByPath("Root/Node_RT/Pack");
    if (packPanel) {
        packPanel->setVisible(false);
        packList = packPanel->getChildByPathAs<engine::ui::ListView>("List");
        // Cell is the template packItem() clones for each list row, so it stays hidden itself.
        if (Node* cell = packPanel->getChildByName("Cell")) {
            cell->setVisible(false);
            nodes::show(cell->getChildByName("Tips"), false);
        }
    }
    killCell1 = root->getChildByPath("Root/Node_LT/KillInfo/Cell_1");
    killCell2 = root->getChildByPath("Root/Node_LT/KillInfo/Cell_2");
    drawKillFeed();
    // The safe zone's bar shows once a map script names the zone: hidden and empty until then.
    if (Node* zone = root->getChildByPath("Root/Node_MT/MiniMap")) {
        zone->setVisible(false);
        for (const char* bar : {"Bar_L", "Bar_R"})
            if (auto* b = dynamic_cast<engine::ui::LoadingBar*>(zone->getChildByName(bar))) b->setPercent(0.f);
    }
    // Drawn from the players at once: the battle HUD's first frame may be some way off.
    drawAlive();
}

// Removal comes last because losing the parent's reference may destroy this object. Clearing
// subscribed before it keeps the destructor from unregistering a second time.
void BattleHUD_PUBG::hide() {
    if (auto* es = Singleton<LogicEventSystem>::ms_Singleton; es && subscribed) {
        es->EntityFunctionView.UnRegisterCallback(this);
        es->HeroKilled.UnRegisterCallback(this);
    }
    subscribed = false;
    removeFromParent();
}

// ---------------------------------------------------------------- script functions

bool BattleHUD_PUBG::onEntityFunc(const LogicEventArgs& base) {
    // The cast is unchecked, so this handler may be registered just for an event that sends
    // EntityFunctionEventArgs.
    const auto& a = static_cast<const EntityFunctionEventArgs&>(base);
    if (a.eventId != kEntityFuncId || a.param.empty() || !followsHero(a.entityKey)) return true;
    applyScript(a.param);
    return true;
}

// A parse error, a missing "opt" and an "opt" that is not an array all end in the same log line,
// with nothing applied.
void BattleHUD_PUBG::applyScript(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    const rapidjson::Value* opt = doc.HasParseError() ? nullptr : member(doc, "opt");
    if (!opt || !opt->IsArray()) {
        engine::log("BattleHUD_PUBG: script text without an \"opt\" list ignored");
        return;
    }
    // A malformed element returns true and is merely skipped, so the ones after it still run.
    // False comes from a repeated shadow mode and drops the rest of the list.
    for (rapidjson::SizeType i = 0; i < opt->Size(); ++i)
        if (!applyElement((*opt)[i], i)) return;
}

// One element triggers one action: the first key present, in the order show_drop,
// show_dark_spreed, dangrous_area, collect_item, decides it. An element with both show_drop and
// collect_item therefore just shows or hides the drop panel.
bool BattleHUD_PUBG::applyElement(const rapidjson::Value& e, unsigned index) {
    if (!e.IsObject()) {
        engine::log("BattleHUD_PUBG: \"opt\" element %u is not an object, skipped", index);
        return true;
    }
    if (const char* bad = badMember(e, kElementRules)) {
        engine::log("BattleHUD_PUBG: \"opt\" element %u has a \"%s\" of the wrong type, skipped", index, bad);
        return true;
    }
    if (const rapidjson::Value* drop = member(e, "show_drop")) {
        if (drop->GetBool()) showDropItems(str(e, "drop_item_icon"), str(e, "drop_item_des"));
        else nodes::show(packPanel, false);
        return true;
    }
    if (member(e, "show_dark_spreed")) return applyShadowMode(e);
    if (const rapidjson::Value* danger = member(e, "dangrous_area")) {
        // Only a change redraws. The flag is stored even while the timer is hidden and
        // setDangerousUI() returns at once; the next shadow mode shows the timer and then applies
        // it.
        if (danger->GetBool() != inDanger) {
            inDanger = danger->GetBool();
            setDangerousUI();
        }
        return true;
    }
    if (member(e, "collect_item")) {
        const std::string kind = str(e, "collect_item");
        auto it = collectItems.find(kind);
        // The description is read just when a kind is first seen; later elements of that kind
        // raise the count and keep the first text id.
        if (it != collectItems.end()) ++it->second.count;
        else collectItems.emplace(kind, CollectItemsData{0, packedTextId(util::textToInt64(str(e, "collect_item_des")))});
        showColloctItems();
    }
    return true;
}

// Below 1 hides the timer and clears the countdown. Mode 1 starts a countdown, 2 and 4 play the
// star and stop banners, and 3 sets a tip text. Other values become the current mode with no step
// of their own.
bool BattleHUD_PUBG::applyShadowMode(const rapidjson::Value& e) {
    const int m = integer(e, "show_dark_spreed");
    if (m < 1) {
        nodes::show(shadowTimer, false);
        shadowStart = 0.f;
        shadowCountDown = -1;
        return true;
    }
    // Running mode 1 again would restart its countdown from the present time, so a repeat stops
    // here and also ends the script list. Mode 3 is let through, so a new tip text can replace the
    // old one.
    if (m == shadowMode && m != 3) return false;
    // The timer has to be visible and shadowMode stored before setDangerousUI() runs below: that
    // method returns on a hidden timer and picks its look by the mode.
    nodes::show(shadowTimer, true);
    shadowCountDown = 0;
    shadowMode = m;
    Node* tips = shadowTimer ? shadowTimer->getChildByName("Tips") : nullptr;
    switch (m) {
        case 1:
            // Start and length are stored instead of a running remainder, so updatePUBG() gets the
            // seconds left from the battle time, however uneven the frames are.
            shadowStart = now();
            shadowCountDown = integer(e, "count_down");
            // The text id arrives packed: 120130000 becomes 12013.
            nodes::setTextOf<Text>(tips, nodes::text(packedTextId(integer(e, "text"))));
            if (lampTag) {
                lampTag->setVisible(shadowCountDown >= 1);
                if (shadowCountDown >= 1) lampTag->setString(std::to_string(shadowCountDown));
            }
            break;
        case 2: playBanner(true); break;
        case 3: nodes::setTextOf<Text>(tips, nodes::text(packedTextId(integer(e, "text")))); break;
        case 4: playBanner(false); break;
        default: break;
    }
    setDangerousUI();
    return true;
}

// The flag selects the visible child and the emitters to restart. The banner hides itself when
// "Birth" ends, so that callback is set before play().
void BattleHUD_PUBG::playBanner(bool star) {
    if (!shadowBanner) return;
    shadowBanner->setVisible(true);
    Node* starNode = shadowBanner->getChildByName("Star");
    Node* stopNode = shadowBanner->getChildByName("Stop");
    nodes::show(starNode, star);
    nodes::show(stopNode, !star);
    if (engine::Timeline* t = timelineOf(shadowBanner)) {
        Node* banner = shadowBanner;
        t->setAnimationEndCallFunc("Birth", [banner] { banner->setVisible(false); });
        t->play("Birth", false);
    }
    if (star) {
        if (starNode) {
            restartParticles(starNode->getChildByName("_Eff_1"));
            restartParticles(starNode->getChildByName("_Eff_2"));
        }
    } else if (stopNode) {
        restartParticles(stopNode->getChildByName("_Eff"));
    }
}

// Mask and glow are cleared first and return just for danger in mode 3. Outside mode 3 the colours
// and the lamp picture change but the lamp's text is left alone, because in mode 1 it holds the
// countdown digits written by updatePUBG().
void BattleHUD_PUBG::setDangerousUI() {
    if (!shadowTimer || !shadowTimer->isVisible()) return;
    Node* mask = shadowTimer->getChildByPath("Lamp/Mask");
    Node* glow = shadowTimer->getChildByName("Glow");
    nodes::show(mask, false);
    nodes::show(glow, false);
    auto* tips = shadowTimer->getChildByPathAs<Text>("Tips");
    Node* lamp = shadowTimer->getChildByName("Lamp");
    engine::Timeline* t = timelineOf(shadowTimer);
    if (inDanger) {
        if (tips) tips->setTextColor(engine::Color4B(255, 0, 0, 255));
        if (lampTag) lampTag->setTextColor(engine::Color4B(238, 232, 0, 255));
        nodes::loadFrame(lamp, kDangerLamp);
        if (shadowMode == 3) {
            nodes::show(mask, true);
            nodes::show(glow, true);
            if (lampTag) lampTag->setString(nodes::text(kDangerWord));
            if (t) t->play("danger", true);
        }
    } else {
        if (tips) tips->setTextColor(engine::Color4B(255, 255, 255, 255));
        if (lampTag) lampTag->setTextColor(engine::Color4B(0, 82, 0, 255));
        nodes::loadFrame(lamp, kSafeLamp);
        if (shadowMode == 3) {
            if (lampTag) lampTag->setString(nodes::text(kSafeWord));
            if (t) t->play("safe", false);
        }
    }
}

// ---------------------------------------------------------------- frame

void BattleHUD_PUBG::drawAlive() {
    int alive = 0;
    for (const PlayInfo* p : PlayerInfoManager::Instance().getAllInfos())
        if (p && p->live) ++alive;
    nodes::setTextOf<Text>(aliveNum, std::to_string(alive));
}

void BattleHUD_PUBG::updatePUBG(float) {
    if (!root) return;
    drawAlive();
    const float t = now();
    // Lets through a running countdown only; a cleared one has start 0 and length -1.
    if (shadowMode == 1 && shadowStart > 0.f && shadowCountDown >= 1) {
        // Start 100 and length 30 end at 130. At 121.5 the remaining 8.5 is cut to 8 for the lamp;
        // once the time is past 130 the timer is hidden and the countdown cleared.
        const float end = shadowStart + static_cast<float>(shadowCountDown);
        if (end < t) {
            nodes::show(shadowTimer, false);
            shadowStart = 0.f;
            shadowCountDown = -1;
            lastCountdownSecond = 0;
        } else {
            const int r = static_cast<int>(end - t);
            nodes::setTextOf<Text>(lampTag, std::to_string(r));
            // Many frames share one value of r. Remembering the last one starts the animation once
            // per new second, from 9 downward, instead of restarting it at each frame.
            if (r <= 9 && r != lastCountdownSecond) {
                lastCountdownSecond = r;
                if (engine::Timeline* tl = timelineOf(shadowTimer)) tl->play("countdown", false);
            }
        }
    }
    drawKillFeed();
}

// ---------------------------------------------------------------- kills

bool BattleHUD_PUBG::onHeroKilled(const LogicEventArgs&) {
    drawKillFeed();
    return true;
}

// A killer the store holds is credited directly. One known just as an entity is tried as a map
// killer first, then as a creature whose summoner is held, and otherwise gets the general line.
// Config id 31900000 thus gives text 14005 even when a summoner is held.
std::optional<std::string> BattleHUD_PUBG::killLine(const PlayerInfoManager::KillRecord& k) {
    if (!k.victimHeld) return std::nullopt;
    TextFormatUtil& fmt = *TextFormatUtil::getSingleton();
    const std::string victim = RoleInfoManager::getSimpleName(k.victimName);
    std::string line;
    bool credited = k.killerHeld;
    if (!credited && k.killerEntity) {
        int mapText = 0;
        for (const MapKiller& m : kMapKillers)
            if (m.configId == k.killerConfigId) mapText = m.textId;
        // A summoned creature's kill counts as its summoner's.
        if (mapText != 0) line = fmt.formatText(nodes::text(mapText), victim);
        else if (k.summonerHeld) credited = true;
        else line = fmt.formatText(nodes::text(kOtherKill), victim);
    }
    // The self-kill test precedes the camp test, since a victim credited with its own death has
    // equal camps and would otherwise read as killed by a teammate.
    if (credited) {
        if (k.creditedKey == k.victimKey) line = fmt.formatText(nodes::text(kSelfKill), victim);
        else
            line = fmt.formatText(nodes::text(k.creditedCamp == k.victimCamp ? kMateKill : kEnemyKill), victim,
                                  RoleInfoManager::getSimpleName(k.creditedName));
    }
    return line;
}

void BattleHUD_PUBG::drawKillFeed() {
    // The two latest deaths of players the store holds, each for its five seconds of battle time.
    std::vector<KILL_INFO_PUBG> lines;
    for (const PlayerInfoManager::KillRecord& k : PlayerInfoManager::Instance().getKillRecords())
        if (std::optional<std::string> line = killLine(k)) lines.push_back(KILL_INFO_PUBG{k.time, std::move(*line)});
    // Keeps the last two entries, which takes the end of the store's list as the newest.
    if (lines.size() > 2) lines.erase(lines.begin(), lines.end() - 2);
    const float t = now();
    // A record whose time is 0 does not count as expired.
    auto expired = [t](const KILL_INFO_PUBG& k) { return k.time > 0.f && k.time + kKillLineSeconds <= t; };
    // Lines from 12 and 14 both stay at time 16. At 17 the first has had its five seconds, and the
    // second moves up into the first cell. At 19 this check drops the older line and the next one
    // finds the newer at the front and drops it too, so the order of the two checks matters.
    if (lines.size() >= 2 && expired(lines[1])) lines.erase(lines.begin());
    if (!lines.empty() && expired(lines.front())) lines.erase(lines.begin());
    killInfos = std::move(lines);
    nodes::show(killCell1, !killInfos.empty());
    nodes::show(killCell2, killInfos.size() >= 2);
    if (!killInfos.empty() && killCell1) nodes::setTextOf<Text>(killCell1->getChildByName("Info"), killInfos[0].text);
    if (killInfos.size() >= 2 && killCell2) nodes::setTextOf<Text>(killCell2->getChildByName("Info"), killInfos[1].text);
}

// ---------------------------------------------------------------- items

namespace {
// A list item from the panel's template; null without one.
engine::ui::Widget* packItem(Node* panel, const std::string& icon, const std::string& info, const std::string& num) {
    auto* templ = panel ? dynamic_cast<engine::ui::Widget*>(panel->getChildByName("Cell")) : nullptr;
    auto* item = templ ? dynamic_cast<engine::ui::Widget*>(templ->clone()) : nullptr;
    if (!item) return nullptr;
    // show() hides the template, so the copy is made visible explicitly.
    item->setVisible(true);
    nodes::loadFrame(item->getChildByName("Icon"), icon);
    nodes::setTextOf<Text>(item->getChildByName("Info"), info);
    nodes::setTextOf<Text>(item->getChildByName("Num"), num);
    return item;
}
}  // namespace

// Icons and packed text ids are parallel lists, split at the bar character and paired by position.
// The shorter one sets the number of rows: three icons with two descriptions give two items. The
// list is emptied first because collected items use it as well.
void BattleHUD_PUBG::showDropItems(const std::string& icons, const std::string& descriptions) {
    std::vector<std::string> iconParts, descParts;
    HelpFuncText::split(icons, "|", iconParts);
    HelpFuncText::split(descriptions, "|", descParts);
    if (!packPanel) return;
    packPanel->setVisible(true);
    nodes::show(packPanel->getChildByName("Title_1"), true);
    nodes::show(packPanel->getChildByName("Title_2"), false);
    if (!packList) return;
    packList->removeAllItems();
    for (size_t i = 0; i < iconParts.size() && i < descParts.size(); ++i)
        if (auto* item = packItem(packPanel, iconParts[i], nodes::text(packedTextId(util::textToInt64(descParts[i]))), ""))
            packList->pushBackCustomItem(item);
}

// Rebuilds the shared list from collectItems in key order, so drop items shown before are
// replaced. The titles tell the two uses apart: Title_2 here, Title_1 in showDropItems().
void BattleHUD_PUBG::showColloctItems() {
    if (!packPanel) return;
    if (collectItems.empty()) {
        packPanel->setVisible(false);
        return;
    }
    packPanel->setVisible(true);
    nodes::show(packPanel->getChildByName("Title_1"), false);
    nodes::show(packPanel->getChildByName("Title_2"), true);
    if (!packList) return;
    packList->removeAllItems();
    // The map key doubles as the name of the icon's frame.
    for (const auto& [kind, data] : collectItems)
        if (auto* item = packItem(packPanel, kind, nodes::text(data.textId), std::to_string(data.count))) packList->pushBackCustomItem(item);
}

// Overwrites the counts gathered from scripts with the main hero's own figures from the player
// store. Only kinds already collected are touched: a package count of 3 changes nothing until a
// script has added kPackageKind.
void BattleHUD_PUBG::checkMain() {
    ViewSceneLinks& s = ViewScene::get();
    if (!s.hasGameScene() || !s.hasWorldLayer()) return;
    const PlayInfo* v = PlayerInfoManager::Instance().getPlayInfoByKey(s.getMainHeroKey());
    if (!v) return;
    if (auto it = collectItems.find(kPackageKind); it != collectItems.end()) it->second.count = v->packages;
    if (auto it = collectItems.find(v->runePath); it != collectItems.end()) it->second.count = v->runes;
    if (!collectItems.empty()) showColloctItems();
}
