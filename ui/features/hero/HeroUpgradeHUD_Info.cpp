// The shown hero: header, hero list follow-up, the upgrade page's values and awaken line, step
// tips, the trial time and the mastery page.

#include <algorithm>
#include <cstdint>
#include <string>

#include "config/TableConfigs.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/HeroUpgradeDataManager.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Timeline.h"
#include "engine/media/DrawNode.h"
#include "engine/ui/Text.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/hero/HeroProficiencyView.h"
#include "ui/features/hero/HeroUpgradeCost.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "ui/features/hero/HeroWindowParts.h"
#include "util/TextFormatUtil.h"

using config::hero::HeroSelectConfig;
using config::skill::EnhanceLevelConfig;
using engine::ui::TouchEventType;
using herowindow::ended;

namespace {

// Text id of the level line on the enhance page; it is formatted with the shown hero's totalLv.
constexpr int kHeroTextLevel = 100257;
// Text id formatted with safeValue; a "%" is appended in code, after the formatting.
constexpr int kHeroTextSafe = 100258;
constexpr size_t kHeroTrialLabelBytes = 255;

// Callers check the result for null before reading a level through it, and must go on doing so.
const EnhanceLevelConfig* heroLevelAt(const HeroSelectConfig* row, long n) { return herowindow::upgradeLevelAt(row, n); }

// At most `limit` bytes, never ending inside a UTF-8 sequence.
std::string heroCutUtf8(std::string s, size_t limit) {
    // Past this line the text is longer than limit, which is what makes s[end] below a valid read.
    if (s.size() <= limit) return s;
    // s[end] is the first byte to be dropped. While it is a continuation byte the cut would split
    // a character, so the end moves back to that character's lead byte, and the whole character
    // goes. With limit 255 and a three-byte character at bytes 254 to 256, the end moves from 255
    // to 254.
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    s.resize(end);
    return s;
}

// Takes the zero-based item index, so it holds for 4, 9, 14, 19 and 24, the items of steps 5, 10,
// 15, 20 and 25.
bool heroFifthStep(int i) { return (i + 1) % 5 == 0; }

}  // namespace

// Looked up by row on every call, so callers must expect null and should not keep the pointer
// across a change of the store. The sign is tested before the cast because a negative index would
// turn into a huge size_t.
const HeroUpgradeInfo* HeroUpgradeHUD::shownHero() const {
    return currentHeroIndex < 0 ? nullptr : heroAt(static_cast<size_t>(currentHeroIndex));
}

// Makes the row at index the shown one and draws everything that depends on it. currentHeroIndex
// is set first because shownHero, followHeroList, updateSkin and updateHeroProficiency work from
// the current hero, not from an argument. Pass force when the row stays the same but its data
// changed; otherwise the call returns at once.
void HeroUpgradeHUD::showSeleceHeroInfo(int index, bool force, bool rememberLevel) {
    if (index == currentHeroIndex && !force) return;
    const int count = static_cast<int>(heroList.size());
    // An index outside the list lands on the nearest row. For an empty list the upper bound is -1
    // and the outer max gives 0, so the index never becomes negative here.
    currentHeroIndex = std::max(0, std::min(index, count - 1));
    showCoinBar();
    // Each arrow is bright only while there is a row on its side; with one hero or none both are
    // dull.
    nodes::setBright(nodes::child(rootNode, "Root/Hero/Btn_L"), currentHeroIndex > 0);
    nodes::setBright(nodes::child(rootNode, "Root/Hero/Btn_R"), currentHeroIndex < count - 1);
    const HeroUpgradeInfo* hero = shownHero();
    const HeroSelectConfig* row =
        hero != nullptr ? zeph::xconf::TableConfigs::get<HeroSelectConfig>(hero->heroId) : nullptr;
    // No hero to show (none listed, or one the tables do not know): the parts about the shown
    // hero are hidden, so nothing an earlier hero drew stays, as on a window opened now; nothing
    // more is drawn (the skin's draw would show the power again).
    for (const char* part : {"Root/Hero", "Root/Power", "Root/Page"}) nodes::showAt(rootNode, part, row != nullptr);
    if (count == 0) return;
    // Done before the row check, so the list is still reloaded and scrolled when the shown hero
    // has no table row.
    followHeroList();
    // A row is only looked up through a hero, so from here on hero is not null either.
    if (row == nullptr) return;

    // The target is the level held now, and a go-on run continues until the level is past it:
    // started at 7, it runs until 8 is reached.
    if (rememberLevel && goOnSelected) goOnTargetLevel = hero->totalLv;
    nodes::setTextAt(rootNode, "Root/Hero/HeroName", row->Name);
    // Star i + 1 is lit when lv is above i: lv 3 lights stars 1 to 3 and leaves 4 and 5 dark.
    for (int i = 0; i < 5; ++i) {
        auto* star = nodes::childAs<engine::ui::Layout>(rootNode, "Root/Hero/Star/" + std::to_string(i + 1));
        if (star != nullptr)
            star->setBackGroundImage(hero->lv > i ? "star_1.png" : "star_0.png", engine::ui::TextureResType::Plist);
    }
    const size_t levels = row->UpgradeLevels.size();
    // totalLv indexes UpgradeLevels from zero, so 26 entries cover levels 0 to 25.
    const int L = hero->totalLv;
    // A level the tables do not hold (a record out of their range) shows no level values and
    // no way up: nothing of another level stays drawn.
    const auto* level = L >= 0 && static_cast<size_t>(L) < levels ? row->UpgradeLevels[static_cast<size_t>(L)].get()
                                                                    : nullptr;
    nodes::showAt(rootNode, "Root/Power/Num", level != nullptr);
    nodes::show(heroInfoText1, level != nullptr);
    if (level != nullptr) {
        nodes::setTextAt(rootNode, "Root/Power/Num", std::to_string(level->Value3));
        nodes::setText(heroInfoText1, std::to_string(level->Value3));
        if (auto* b = nodes::childAs<engine::ui::Slider>(rootNode, "Root/Page/Enhance/State/Ability_1/Bar"))
            b->setPercent(level->Value1);
        if (auto* b = nodes::childAs<engine::ui::Slider>(rootNode, "Root/Page/Enhance/State/Ability_2/Bar"))
            b->setPercent(level->Value2);
    }
    // With 26 entries, level 24 can still go up and level 25 is the last. A level out of range is
    // neither, so it hides the upgrade controls without counting as the last one.
    const bool inRange = L >= 0 && static_cast<size_t>(L) < levels;
    const bool last = inRange && static_cast<size_t>(L) + 1 >= levels;
    for (const char* p : {"Root/Page/Enhance/Btn_Enhance", "Root/Page/Enhance/CheckBox", "Root/Page/Enhance/Tag_1"})
        nodes::showAt(rootNode, p, inRange && !last);
    if (inRange && !last) {
        // The price of an attempt is stored on the level it leads to, not on the current one.
        const EnhanceLevelConfig* next = heroLevelAt(row, L + 1);
        if (next != nullptr && next->Material != nullptr) {
            auto* num = nodes::childAs<engine::ui::Text>(rootNode, "Root/Page/Enhance/Btn_Enhance/Cost/Num");
            nodes::setText(num, std::to_string(next->Material->Count));
            if (const auto* item = next->Material->Item) {
                nodes::loadFrame(nodes::child(rootNode, "Root/Page/Enhance/Btn_Enhance/Cost/Icon"), item->Icon);
                // Owning exactly the price is enough: for a cost of 10, holding 9 turns the number
                // red and holding 10 keeps it white. The white must be set too, or the red of an
                // earlier draw would stay.
                const bool short_ = next->Material->Count > ItemManager::s_pItemManager.getItemNum(item->Id);
                if (num != nullptr)
                    num->setTextColor(short_ ? engine::Color4B{255, 0, 0, 255} : engine::Color4B{255, 255, 255, 255});
            }
        }
    }
    // The lucky glow shows at the last level only; below it the layout's clear one.
    if (engine::Node* lucky = nodes::child(luckyNode, "Lucky")) lucky->setOpacity(last ? 255 : 0);
    for (int n = 1; n <= 5; ++n) {
        const EnhanceLevelConfig* step = heroLevelAt(row, n);
        if (step == nullptr) continue;
        const std::string base = "Rune/" + std::to_string(n);
        // Slot 0 of each rune takes the Text2 picture and slot 1 the Text1 picture, the same pair
        // the awaken line uses for steps not yet reached and steps reached.
        if (!step->Text2.empty()) nodes::loadFrame(nodes::child(astrolabeNode, base + "/0/Rune"), step->Text2);
        if (!step->Text1.empty()) nodes::loadFrame(nodes::child(astrolabeNode, base + "/1/Rune"), step->Text1);
    }
    // The timeline is found as the node's running action under the node's own tag. The animation
    // name carries the level, so level 7 plays "Idle_7".
    if (astrolabeNode != nullptr)
        if (auto* t = dynamic_cast<engine::Timeline*>(astrolabeNode->getActionByTag(astrolabeNode->getTag())))
            t->play("Idle_" + std::to_string(L), false);
    const std::string description = row->Enhance != nullptr ? row->Enhance->Description : std::string();
    if (row->Enhance != nullptr) nodes::setText(introTips, description);
    showAwakenLine(*hero, levels);
    if (awakenListView != nullptr && awakenCellModel != nullptr) {
        // Moves the line left by one item width per level, less a margin of 40, and keeps y. With
        // items 100 wide, level 7 gives x = 40 - 700 = -660. The count is held within 1 to 21, so
        // level 0 scrolls like level 1 and levels above 21 scroll no further.
        const float w = awakenCellModel->getContentSize().width;
        const int c = std::max(1, std::min(L, 21));
        const engine::Vec2 p = awakenListView->getInnerContainerPosition();
        awakenListView->setInnerContainerPosition(engine::Vec2(40.f - w * static_cast<float>(c), p.y));
    }
    nodes::setText(enhanceText1, TextFormatUtil::getSingleton()->formatText(nodes::text(kHeroTextLevel), L));
    // The star of a grade the pictures have (0 to 5); none for another.
    const bool starred = hero->lv >= 0 && hero->lv <= 5;
    nodes::show(enhanceStarImage, starred);
    if (starred) nodes::loadFrame(enhanceStarImage, "star_abil_" + std::to_string(hero->lv) + ".png");
    if (row->Enhance != nullptr) nodes::setText(skillTipsText2, description);
    if (heroPageView != nullptr) heroPageView->scrollToPage(currentHeroIndex);
    updateSkin();
    updateHeroProficiency();
}

// Reloads the list, puts it back where it was scrolled, and moves it only as far as needed to
// bring the current row into view. Offsets count from the bottom: row k spans from (n - k - 1) * h
// to (n - k) * h in the content, and y is added to get its place in the view.
void HeroUpgradeHUD::followHeroList() {
    if (heroTableView == nullptr) return;
    // Must be read before reloadData, so that the player's scroll position can be restored
    // whatever the reload does to it.
    const engine::Vec2 remembered = heroTableView->getContentOffset();
    heroTableView->reloadData();
    engine::Node* templ = nodes::child(rootNode, "Root/HeroList/Cell_1");
    const float h = templ != nullptr ? templ->getContentSize().height : 0.f;
    const float n = static_cast<float>(heroCellCount);
    const float V = heroTableView->getViewSize().height;
    float y = remembered.y;
    // A list that fits in the view needs no moving. The test of h also protects the loops below,
    // which would never end with a zero step.
    if (h > 0.f && n * h > V) {
        const float k = static_cast<float>(currentHeroIndex);
        // The row sticks out below the view. With 10 rows of 100, a view of 350, y = -650 and row
        // 9 current, y climbs in steps of 100 to 50 and is then cut to 0, the bottom end of the
        // list.
        if (y + (n - k - 1) * h < 0.f) {
            while (y + (n - k - 1) * h < 0.f) y += h;
            // A whole-row step can overshoot, and 0 is the highest offset that leaves no gap under
            // the last row.
            y = std::min(y, 0.f);
        } else if (y + (n - k) * h > V) {
            while (y + (n - k) * h > V) y -= h;
            // The same limit at the top end. In that list, going from y = 0 to row 0 steps down to
            // -700 and is brought back to 350 - 1000 = -650.
            y = std::max(y, V - n * h);
        }
    }
    heroTableView->setContentOffset(engine::Vec2(remembered.x, y), false);
}

// Draws the line of steps, where item i stands for the step from level i to level i + 1. At level
// 7, items 0 to 6 are on, item 7 is running and bears the number 8, and the later ones are off.
void HeroUpgradeHUD::showAwakenLine(const HeroUpgradeInfo& hero, size_t levelCount) {
    if (awakenListView == nullptr) return;
    const auto* row = zeph::xconf::TableConfigs::get<HeroSelectConfig>(hero.heroId);
    const int L = hero.totalLv;
    const std::string safe =
        TextFormatUtil::getSingleton()->formatText(nodes::text(kHeroTextSafe), hero.safeValue) + "%";
    const auto& items = awakenListView->getItems();
    for (size_t k = 0; k < items.size() && k < static_cast<size_t>(kAwakenSteps); ++k) {
        const int i = static_cast<int>(k);
        engine::ui::Widget* item = items[k];
        // Undoes the hiding of an earlier draw; the state loop below may hide the item again.
        item->setVisible(true);
        item->setTag(i);
        engine::Node* off = nodes::child(item, "Skill_Off");
        engine::Node* on = nodes::child(item, "Skill_On");
        engine::Node* run = nodes::child(item, "Skill_Run");
        nodes::show(off, i > L);
        nodes::show(on, i < L);
        nodes::show(run, i == L);
        for (engine::Node* state : {off, on, run}) {
            // Item 25 would stand for a step past level 25, so it is not shown. At level 25 it is
            // the running one, which leaves items 0 to 24, all on.
            if (i == kAwakenSteps - 1) {
                item->setVisible(false);
            } else if (!heroFifthStep(i)) {
                // An ordinary step shows its number, a fifth step its picture. Both branches set
                // the same nodes, so neither look depends on what was drawn before.
                nodes::showAt(state, "Image_2", false);
                nodes::showAt(state, "Image_2_1", true);
                nodes::showAt(state, "Image_1", false);
                nodes::showAt(state, "Text_1", true);
                nodes::showAt(state, "Image_4", false);
                nodes::showAt(state, "Image_4_1", i != 0);
                nodes::setTextAt(state, "Text_1", std::to_string(i + 1));
            } else {
                nodes::showAt(state, "Image_2", true);
                nodes::showAt(state, "Image_2_1", false);
                nodes::showAt(state, "Image_1", true);
                nodes::showAt(state, "Text_1", false);
                nodes::showAt(state, "Image_4", i == 24);
                nodes::showAt(state, "Image_4_1", i != 24);
            }
            // All three states get the tag and the handler, since onClickSkill learns which step
            // was tapped from the button's tag alone.
            if (engine::Node* b = nodes::child(state, "Btn_1")) {
                b->setTag(i);
                bindTouch(b, &HeroUpgradeHUD::onClickSkill);
            }
        }
        nodes::setTextAt(run, "Text/Text_1", safe);
        // The pictures come from the level the step leads to, so index i + 1 has to exist.
        if (static_cast<size_t>(i) + 1 < levelCount) {
            if (const EnhanceLevelConfig* step = heroLevelAt(row, i + 1)) {
                if (!step->Text2.empty()) {
                    nodes::loadFrame(nodes::child(off, "Image_1"), step->Text2);
                    nodes::loadFrame(nodes::child(run, "Image_1"), step->Text2);
                }
                if (!step->Text1.empty()) nodes::loadFrame(nodes::child(on, "Image_1"), step->Text1);
            }
        }
        // Only the item at the current level runs, so the gauges are set on that one alone.
        if (nodes::shown(run)) {
            for (int p = 1; p <= 2; ++p) {
                engine::Node* holder = nodes::child(run, "Progress_" + std::to_string(p));
                nodes::show(holder, true);
                auto* timer = dynamic_cast<engine::ProgressTimer*>(nodes::child(holder, "EXPBar" + std::to_string(p)));
                if (timer == nullptr) continue;
                timer->setPercentage(static_cast<float>(hero.safeValue));
                // Both gauges get the value but one is visible: EXPBar1 on fifth steps such as
                // item 4, EXPBar2 on the others such as item 7.
                timer->setVisible(p == 1 ? heroFifthStep(i) : !heroFifthStep(i));
            }
        }
    }
}

// Fills and opens the tip of the tapped step. The index is the zero-based tag set by
// showAwakenLine, and the texts come from level index + 1.
void HeroUpgradeHUD::onClickSkill(engine::Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    const int index = nodes::tagOf(sender);
    const HeroUpgradeInfo* hero = shownHero();
    const auto* row = hero != nullptr ? zeph::xconf::TableConfigs::get<HeroSelectConfig>(hero->heroId) : nullptr;
    // The shown hero is looked up again at the tap, so the index is checked against the levels
    // that hero has now.
    if (row == nullptr || index < 0 || static_cast<size_t>(index) + 1 >= row->UpgradeLevels.size()) return;
    const EnhanceLevelConfig* step = heroLevelAt(row, index + 1);
    if (step == nullptr) return;
    // Step 25 (index 24) has a panel of its own; all earlier steps share the other one.
    engine::Node* tips = index >= 24 ? enhanceTipsLv5 : enhanceTips;
    if (index >= 24) {
        if (!step->Text1.empty()) nodes::loadFrame(nodes::child(tips, "Back/Back_on/skill_on"), step->Text1);
        if (!step->Text3.empty()) nodes::loadFrame(nodes::child(tips, "Image_skill"), step->Text3);
    } else if ((index + 1) % 5 != 0) {
        // The shared panel may still hold the picture of a fifth step, so the picture is hidden as
        // the number is shown, and the other way round in the next branch.
        nodes::showAt(tips, "Back/Back_on/skill_on", false);
        nodes::showAt(tips, "Back/Back_on/Text_1", true);
        nodes::setTextAt(tips, "Back/Back_on/Text_1", std::to_string(index + 1));
    } else if (!step->Text1.empty()) {
        engine::Node* image = nodes::child(tips, "Back/Back_on/skill_on");
        nodes::show(image, true);
        nodes::loadFrame(image, step->Text1);
        nodes::showAt(tips, "Back/Back_on/Text_1", false);
    }
    nodes::setTextAt(tips, "Name", step->Name);
    nodes::setTextAt(tips, "Tips", step->Text4);
    nodes::show(tips, true);
    nodes::show(spaceCatcher, true);
}

// The time left is worked out from the clock on each call and the frame time is ignored, so
// skipped frames cause no drift.
void HeroUpgradeHUD::updateRefreshTime(float) {
    engine::Node* label = freeTimeLabel;
    const HeroUpgradeInfo* hero = shownHero();
    if (label == nullptr || hero == nullptr) return;
    // Zero or less means there is no trial end to count down to.
    if (hero->experValidTime <= 0) {
        label->setVisible(false);
        return;
    }
    // Both times are in milliseconds. The fraction is dropped, so 999 ms left gives 0 and the
    // label is hidden.
    const int64_t s = static_cast<int64_t>((static_cast<double>(hero->experValidTime) -
                                            static_cast<double>(CTimeMgr::Instance()->GetCurTime())) /
                                           1000.0);
    if (s < 1) {
        label->setVisible(false);
        return;
    }
    // Four consecutive texts follow the base: days, hours, minutes, seconds. Only the largest unit
    // is shown, rounded down: 90000 s reads as 1 day, 7300 s as 2 hours and 59 s as seconds. A
    // trial of level 25 uses the second set of four.
    const int base = hero->experLvl == 25 ? 40305 : 40301;
    auto* fmt = TextFormatUtil::getSingleton();
    std::string text;
    // Days in 64 bits: a far end (a trial that never ends) has more days than an int holds.
    if (s >= 86400) text = fmt->formatText(nodes::text(base), static_cast<long long>(s / 86400));
    else if (s / 3600 >= 1) text = fmt->formatText(nodes::text(base + 1), static_cast<int>(s / 3600));
    else if (s / 60 >= 1) text = fmt->formatText(nodes::text(base + 2), static_cast<int>(s / 60));
    else text = fmt->formatText(nodes::text(base + 3), static_cast<int>(s % 60));
    nodes::setText(label, heroCutUtf8(std::move(text), kHeroTrialLabelBytes));
    label->setVisible(true);
}

// Draws the mastery page for the shown hero. The records are keyed by heroCardId, not by heroId.
void HeroUpgradeHUD::updateHeroProficiency() {
    const HeroUpgradeInfo* hero = shownHero();
    if (hero == nullptr || rootNode == nullptr) return;
    auto map = RoleInfoManager::s_Instance.getPlayerKDAByHero();
    auto it = map.find(hero->heroCardId);
    // A hero without a record is drawn with a default one instead of being skipped, so the figures
    // of the hero shown before do not stay.
    drawProficiency(rootNode, ProficiencyPaths::heroWindow(), hero->heroCardId,
                    it != map.end() ? it->second : HeroInfoKDA());
}
