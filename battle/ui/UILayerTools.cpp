// The combo counter's sequence, the equipment-skill tips, the command panel, the rules window
// and the debug panel of live hero values.

#include <rapidjson/document.h>

#include "battle/model/Entity.h"
#include "battle/ui/BattleHUD_HowToPlay.h"
#include "battle/ui/ControlLinks.h"
#include "battle/ui/UILayer.h"
#include "battle/ui/UILayerSupport.h"
#include "battle/view/GameLayer.h"
#include "battle/view/ViewEntity.h"
#include "battle/view/ViewLinks.h"
#include "battle/battle.pb.h"
#include "config/TableConfigs.h"
#include "config/skill/SkillRecords.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "net/ini/ReadIniConfig.h"
#include "ui/common/HelpFunc.h"
#include "util/TextNumber.h"
#include "ui/neighbours/WindowOpening.h"

using namespace hudsupport;

namespace {

// Indexed by cell, so the order must match the skill tip cells.
const char* const kEquipmentSkillAnims[4] = {"EquipmentSkill_1", "EquipmentSkill_2", "EquipmentSkill_3",
                                             "EquipmentSkill_4"};

// The debug value names: "VALUE_FIXED" is 1001, the next 31 are 2 to 32, the customs 101 to 120.
const char* const kValueNames[32] = {
    "VALUE_FIXED", "VALUE_ATK_BASED", "VALUE_ATK_DISTANCE", "VALUE_DISTANCE_TO_LOCK_ENTITY", "VALUE_HP",
    "VALUE_PHYSICAL_POWER", "VALUE_SPEED", "VALUE_EXP", "VALUE_DROP_EXP", "VALUE_SCORE", "VALUE_MAX_HP",
    "VALUE_MAX_PHYSICAL_POWER", "VALUE_PHYSICAL_RADIUS", "VALUE_STICK_UPBODY_ANGLE_DELTA",
    "VALUE_LOCK_ENTITY_UPBODY_ANGLE_DELTA", "VALUE_LOCK_ENTITY_STICK_ANGLE_DELTA", "VALUE_DROP_1",
    "VALUE_MUSHROOM_SCOPE", "VALUE_CURRENT_SPEED", "VALUE_ASSIST", "VALUE_CRIT_RATE", "VALUE_ARMOR_PENETRATION",
    "VALUE_CRIT_DAMAGE", "VALUE_DEFENSE", "VALUE_DAMAGE_RESISTANCE", "VALUE_HP_RECOVERY_ADDITION",
    "VALUE_HP_RECOVERY_WHEN_LEVEL_UP", "VALUE_EQUIPMENT_ATTRI_ADDITION", "VALUE_START_LEVEL", "VALUE_HP_SUCKING_RATE",
    "VALUE_HP_RECOVERY_WHEN_KILLING", "VALUE_PP_RECOVERY_WHEN_KILLING"};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Combo counter

void UILayer::ComboAllIn() {
    // Queues the rest of the combo animation: "scombo2" after one second and "allout" after three.
    // The names double as the keys onComboEvent uses to cancel both steps when the combo grows.
    scheduleOnce(
        [this](float) {
            if (comboTimeline) comboTimeline->play("scombo2", false);
        },
        1.f, "scombo2");
    scheduleOnce(
        [this](float) {
            if (comboTimeline) comboTimeline->play("allout", false);
        },
        3.f, "allout");
}

void UILayer::ComboContinue() { ComboAllIn(); }

void UILayer::ComboAllOut() { show(comboNode, false); }

void UILayer::playSkillAnimation(int cellIndex, int skillId) {
    // The extra bound of 4 protects kEquipmentSkillAnims, which has four names however many cells
    // the layout offers.
    if (cellIndex < 0 || cellIndex >= static_cast<int>(skillTipCells.size()) || cellIndex >= 4) return;
    const auto i = static_cast<std::size_t>(cellIndex);
    engine::Node* cell = skillTipCells[i];
    engine::Timeline* t = i < skillTipTimelines.size() ? skillTipTimelines[i] : nullptr;
    const auto* row = zeph::xconf::TableConfigs::get<config::skill::HeroSkillConfig>(skillId);
    if (!cell || !t || !row) return;
    // The old run is stopped before the timeline is started again, since stopAllActions would also
    // stop the new one.
    cell->stopAllActions();
    loadFrame(cell->getChildByName("Img"), row->Icon);
    setText(cell->getChildByName("Name"), row->Name);
    cell->runAction(t);
    t->play(kEquipmentSkillAnims[i], false);
}

// ---------------------------------------------------------------------------------------------
// Command panel and rules window

void UILayer::onClickCheat(engine::Ref*, int event) {
    // Touch events arrive for each phase of a press; only the release sends the command.
    if (event != static_cast<int>(engine::ui::TouchEventType::Ended) || !cheatPanel) return;
    auto* field = dynamic_cast<engine::ui::TextField*>(cheatPanel->getChildByName("Text"));
    if (!field) return;
    const std::string command = field->getString();
    // Closes the keyboard, also when the text turns out to be empty.
    field->detachWithIME();
    if (command.empty()) return;
    // Any text beginning with "-leave" is handled here and is not sent as a command.
    if (command.rfind("-leave", 0) == 0) {
        ViewScene::get().sendLeaveBattle();
        return;
    }
    auto* m = new pto::battle::COperateMessage__GMCommand();
    m->set_commandstring(command);
    if (!sendBattleOperation(m, true, "GMCommand")) Controls::get().showTip(kSendRefusedText);
}

void UILayer::onClickHowToPlay(engine::Ref*, int event) {
    if (event != static_cast<int>(engine::ui::TouchEventType::Ended)) return;
    // The old window is removed first, so repeated clicks do not stack windows under the same
    // name.
    if (engine::Node* old = getChildByName("HowToPlay")) old->removeFromParent();
    if (auto* w = ui::neighbours::openWindow<BattleHUD_HowToPlay>(this, [] { return BattleHUD_HowToPlay::create(); }))
        addChild(w, 0, "HowToPlay");
}

// ---------------------------------------------------------------------------------------------
// Debug data panel

int UILayer::heroDebugValueCode(const std::string& name) {
    // Index 0 is the exception with 1001, and the others give their index plus one: VALUE_HP at
    // index 4 is 5. The result 0 means an unknown name.
    for (int k = 0; k < 32; ++k)
        if (name == kValueNames[k]) return k == 0 ? 1001 : k + 1;
    if (name.rfind("VALUE_CUSTOM_", 0) == 0) {
        const std::string n = name.substr(13);
        // One or two digits without a leading zero are accepted: "VALUE_CUSTOM_7" gives 107, while
        // "VALUE_CUSTOM_07" and "VALUE_CUSTOM_21" give 0.
        if (n.empty() || n.size() > 2 || n[0] == '0') return 0;
        for (char c : n)
            if (c < '0' || c > '9') return 0;
        const int v = util::textToInt(n);
        if (v >= 1 && v <= 20) return 100 + v;
    }
    return 0;
}

// Turns the commented file into plain JSON text: everything before the first brace, comments from
// # to the line end, tabs and line ends are dropped. A # inside a quoted string starts a comment
// too. Without a brace the result is empty.
std::string UILayer::filterHeroDebugData(const std::string& raw) {
    std::string out;
    const auto start = raw.find('{');
    if (start == std::string::npos) return out;
    out.reserve(raw.size() - start);
    bool comment = false;
    for (std::size_t i = start; i < raw.size(); ++i) {
        const char c = raw[i];
        // A comment ends at either line end, so a file saved with line feeds only loses no data.
        if (c == '\r' || c == '\n') {
            comment = false;
            continue;
        }
        if (comment) continue;
        if (c == '#') {
            comment = true;
            continue;
        }
        if (c != '\t') out.push_back(c);
    }
    return out;
}

std::vector<std::string> UILayer::parseHeroDebugNames(const std::string& filtered) {
    std::vector<std::string> names;
    rapidjson::Document doc;
    doc.Parse(filtered.c_str(), filtered.size());
    // The member count is checked before MemberBegin is read, as an empty object has no first
    // member.
    if (doc.HasParseError() || !doc.IsObject() || doc.MemberCount() == 0) return names;
    // The first member is used whatever its key, and entries that are not strings are skipped:
    // {"show": ["VALUE_HP", 3]} yields only VALUE_HP.
    const rapidjson::Value& first = doc.MemberBegin()->value;
    if (!first.IsArray()) return names;
    for (const auto& e : first.GetArray())
        if (e.IsString()) names.emplace_back(e.GetString(), e.GetStringLength());
    return names;
}

void UILayer::initHeroDataPanel() {
    if (!ReadIniConfig::OPEN_HERO_DATA || !hudRoot) return;
    const auto raw = engine::FileUtils::getInstance().getStringFromFile("HeroDebugData.ini");
    if (!raw || raw->empty()) return;
    const std::string filtered = filterHeroDebugData(*raw);
    // Parsed once here just to tell a broken file from one without names, because
    // parseHeroDebugNames returns an empty list for both.
    rapidjson::Document check;
    check.Parse(filtered.c_str(), filtered.size());
    if (check.HasParseError()) {
        engine::log("UILayer: HeroDebugData.ini is not a JSON document; no debug panel");
        return;
    }
    heroDataPanel = HelpFunc::CreateUINode("Gui/Datatest.csb", false);
    if (!heroDataPanel) return;
    hudRoot->addChild(heroDataPanel, 2, "Datatest");
    engine::Node* root = heroDataPanel->getChildByName("Root");
    // Reset before filling, so updateHeroDataPanel does not reach nodes from an earlier panel.
    heroDataCount = 0;
    heroDataTexts.fill(nullptr);
    int next = 1;
    for (const std::string& name : parseHeroDebugNames(filtered)) {
        if (heroDataCount >= static_cast<int>(heroDataTexts.size())) break;
        const int code = heroDebugValueCode(name);
        // An unknown name uses up no text node: next moves on only after a match, so the panel
        // shows no gaps.
        if (code == 0) continue;
        engine::Node* t = root ? root->getChildByName("Text_" + std::to_string(next)) : nullptr;
        if (!t) continue;
        ++next;
        // The tag and the string tag are all updateHeroDataPanel needs later: the value code to
        // query and the line's template.
        t->setTag(code);
        // Every accepted name starts with "VALUE_", so dropping six characters is in range:
        // VALUE_HP becomes "HP:%d".
        t->setStringTag(name.substr(6) + ":%d");
        heroDataTexts[static_cast<std::size_t>(heroDataCount++)] = t;
    }
    // Blanks the layout's placeholder texts, used or not. The tags set above are not affected.
    for (int k = 1; k <= 40 && root; ++k) setText(root->getChildByName("Text_" + std::to_string(k)), " ");
}

void UILayer::updateHeroDataPanel() {
    if (!ReadIniConfig::OPEN_HERO_DATA || !hasWorld()) return;
    ViewEntity* v = viewOf(mainHeroKey());
    if (!v || !v->logicEntity) return;
    for (int k = 0; k < heroDataCount; ++k) {
        engine::Node* t = heroDataTexts[static_cast<std::size_t>(k)];
        if (!t) continue;
        // toInt keeps a NaN or a huge value from reaching an undefined cast.
        const int value = toInt(v->logicEntity->getValueByType(t->getTag(), 0.f, nullptr));
        // The format is ours ("NAME:%d"), never the file's: only the name comes from outside.
        std::string line = t->getStringTag();
        // The last ":%d" is the one added in initHeroDataPanel. Only its two characters after the
        // colon are replaced, so "HP:%d" with 350 reads "HP:350". The line is a copy, and the
        // template stays ready for the next update.
        if (auto at = line.rfind(":%d"); at != std::string::npos) line.replace(at + 1, 2, std::to_string(value));
        setText(t, line);
    }
}
