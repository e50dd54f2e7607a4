// The ability window's detail area: the shown card's name, description, widget, grade bars,
// pieces, trial countdown and the states, prices and labels of its buttons.
#include <algorithm>
#include <string>

#include "config/item/ItemRecords.h"
#include "config/petspecial/PetSpecialRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/LogicLink.h"
#include "data/ServerSettings.h"
#include "data/clock/CTimeMgr.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "logic/logic.pb.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/features/enhance/EnhancePanelRules.h"
#include "ui/store/EnhanceCards.h"
#include "ui/store/ItemCells.h"
#include "util/NumberDisplay.h"
#include "util/TextFormatUtil.h"

namespace {

using engine::Node;
using Record = SEnhanceInfoWithConfig;
using namespace enhancerules;

const engine::Color4B kDetailWhite(255, 255, 255, 255);
const engine::Color4B kDetailRed(255, 0, 0, 255);

// Key of the server setting that showScoreUI uses as the full length of a grade bar.
constexpr int kGradeMaxSetting = 5000240;

// The cast yields null for a missing node or one that is not a text, so callers may pass the
// result of a child lookup unchecked.
void paintText(Node* n, const engine::Color4B& c) {
    if (auto* t = dynamic_cast<engine::ui::Text*>(n)) t->setTextColor(c);
}

void setWidgetEnabled(Node* n, bool on) {
    if (auto* w = dynamic_cast<engine::ui::Widget*>(n)) w->setEnabled(on);
}

// held x 100 / needed as an integer, at most 100; `zeroNeeded` when nothing is needed.
int piecePercent(int held, int needed, int zeroNeeded) {
    // Guards the division. The caller chooses what a bar with nothing needed looks like, 0 for
    // empty or 100 for full.
    if (needed <= 0) return zeroNeeded;
    // The product is taken in 64 bits, since a large count times 100 could pass the int range.
    // Fractions are dropped: 7 of 30 gives 23.
    return static_cast<int>(std::min<int64_t>(100, static_cast<int64_t>(held) * 100 / needed));
}

// The special-pet effect at the card's total site level, filled into its text; empty without one.
std::string specialEffectText(const Record* card) {
    const auto* special = card->config->SpecialPet;
    if (special == nullptr) return {};
    // The levels of both sites are added to form the index: levels 2 and 3 pick Effects[5]. A sum
    // outside the list gives an empty text.
    const int s = CEnhanceMgr::getEnhanceSiteLevel(card, 0, false) + CEnhanceMgr::getEnhanceSiteLevel(card, 1, false);
    if (s < 0 || static_cast<size_t>(s) >= special->Effects.size()) return {};
    const auto* entry = special->Effects[static_cast<size_t>(s)];
    if (entry == nullptr) return {};
    const std::string number = util::getDisplayStr(static_cast<float>(entry->Value), entry->Decimal, entry->Percent,
                                                   false, entry->Decimal ? 0.01f : 1.f);
    return TextFormatUtil::getSingleton()->formatText(entry->Description, number);
}

}  // namespace

// Shows only the largest whole unit and drops the rest: 90000 seconds give 1 with text 40301, 7325
// give 2 with 40302, 150 give 2 with 40303, and 59 stay 59 with 40304.
std::string EnhancePanel::trialCountdownText(int64_t s, bool starCard) {
    int64_t value = s % 60;
    int id = 40304;
    if (s >= 86400) {
        value = s / 86400;
        id = 40301;
    } else if (s / 3600 >= 1) {
        value = s / 3600;
        id = 40302;
    } else if (s / 60 >= 1) {
        value = s / 60;
        id = 40303;
    }
    // The star card texts follow in the same order, so 40301 to 40304 become 40305 to 40308.
    if (starCard) id += 4;
    // Built in a string of its own size: a long translation is never cut inside a character.
    return TextFormatUtil::getSingleton()->formatText(nodes::text(id), static_cast<long long>(value));
}

void EnhancePanel::showScoreUI(const Record* card, bool attributeTab) {
    Node* tips = at("Root/Info/Flip/Tips");
    Node* grade = at("Root/Info/Flip/Grade");
    // A tab with attributes only forces the description; elsewhere the player's last choice of
    // view decides. This switch comes before the card check, so it takes effect even without a
    // card.
    const bool description = attributeTab || m_attributeView;
    nodes::show(tips, description);
    nodes::show(grade, !description);
    if (card == nullptr || card->config == nullptr) return;
    // A missing, unreadable or non-positive maximum leaves every bar empty.
    const int max = data::serverSettingNumber(kGradeMaxSetting).value_or(0);
    const auto& grades = card->config->GradeBars;
    for (size_t n = 0; n < grades.size(); ++n) {
        // The layout counts from 1, so GradeBars[0] fills Cell_1. A bar missing from the layout is
        // skipped and the others are still drawn.
        Node* bar = at(("Root/Info/Flip/Grade/Cell_" + std::to_string(n + 1) + "/Bar").c_str());
        if (bar == nullptr) continue;
        // Held at the int range: a grade far above a small maximum wrapped into an empty bar.
        const int percent = max > 0 ? data::clampToInt32(static_cast<int64_t>(grades[n]) * 100 / max) : 0;
        // With a maximum of 600, a grade of 450 sets the bar to 75.
        nodes::setPercent(bar, percent);
    }
}

// Draws what all cards share, puts the buttons into a neutral state, then leaves the rest to
// fillPetTab or fillOtherTab. Those two only switch on what their card needs, so the resets here
// must come before them.
void EnhancePanel::setCurEnhance(Record* card) {
    if (card == nullptr || card->config == nullptr || m_info == nullptr) return;
    m_info->setVisible(true);
    // Set before the drawing, because the button tags and the countdown below take the card's id
    // from this member.
    m_curEnhanceId = card->config->Id;
    auto inf = [this](const char* path) { return m_info->getChildByPath(path); };

    // Name and description: a worn skin's when its record is known, else the card's own.
    const std::string effect = specialEffectText(card);
    const config::skill::EnhanceConfig* shown = card->config;
    // A skin replaces the name and description only on an owned card above level 0 that wears a
    // skin with an id of at least 1. Skins are looked up in the same store as cards.
    if (card->hasCard && card->info.level() != 0 && card->info.has_wearskin() && card->info.wearskin() >= 1) {
        const Record* skin = store().FindEnhanceInfoByID(static_cast<int>(card->info.wearskin()));
        if (skin != nullptr && skin->config != nullptr) shown = skin->config;
    }
    nodes::setText(inf("Name"), shown->Name);
    nodes::setText(inf("Flip/Tips"), shown->Description + "\n\n" + effect);
    if (Node* way = inf("Flip/GetWay")) {
        way->setVisible(!card->config->SourceText.empty());
        if (way->isVisible()) nodes::setText(way, nodes::text(237) + card->config->SourceText);
    }
    storeview::SetEnhanceItemView(store(), inf("Item"), card, false, true, true);
    nodes::show(inf("Count/Game"), false);
    nodes::show(inf("Count/WinRate"), false);

    // A drawing only shows the time left; the countdown (the window's timer) draws each second
    // and ends a trial that ran out.
    if (trialRuns(card, CTimeMgr::Instance()->GetCurTime())) {
        nodes::show(inf("FreeTime"), true);
        // The id and the end time are kept together. updateRefreshTime compares both, so a
        // countdown started for another card or an older end time does nothing.
        m_countdownCard = m_curEnhanceId;
        m_countdownEnd = card->info.validtime();
        drawTrialTime(*card);
    } else {
        // Zero means that no countdown runs.
        m_countdownCard = 0;
        nodes::show(inf("FreeTime"), false);
    }

    // Both may still be visible from the card shown before. Only the fill methods turn them on
    // again.
    nodes::show(at("Root/Info/Btn_Buy"), false);
    nodes::show(at("Root/Info/Btn_Skin"), false);
    if (Node* equip = inf("Btn_Equip")) {
        equip->setVisible(true);
        setWidgetEnabled(equip, true);
        equip->setTag(m_curEnhanceId);
        nodes::bindTouch(equip, [this](engine::Ref* s, TouchType t) { onClickEquip(s, t); });
        paintText(equip->getChildByName("Tag"), kDetailWhite);
    }
    Node* up = inf("Btn_Up");
    if (up != nullptr) {
        up->setVisible(true);
        up->setTag(m_curEnhanceId);
        nodes::show(up->getChildByName("Effect"), false);
    }
    nodes::show(m_spPetButton, card->config->SpecialPet != nullptr);
    // Both fill methods use Btn_Up without testing it, so they must not be reached when the layout
    // lacks it.
    if (up == nullptr) {
        engine::log("EnhancePanel: the layout has no Root/Info/Btn_Up; the card's actions stay hidden");
        return;
    }
    // A pet on any other page type is drawn by fillOtherTab, since both the tab and the page must
    // match.
    if (m_curTab == kPetTab && m_pageType == ENHANCE_PAGE_ABILITY)
        fillPetTab(card);
    else
        fillOtherTab(card);
}

// The carry button by the card's state, then the get button where no other action shows.
void EnhancePanel::applyCarryRule(const Record* card) {
    Node* equip = m_info->getChildByName("Btn_Equip");
    if (equip != nullptr) {
        const CarryLook look = carryLook(card, CTimeMgr::Instance()->GetCurTime());
        equip->setVisible(look.shown);
        nodes::setBright(equip, look.bright);
        setWidgetEnabled(equip, look.enabled);
        // A text number of 0 leaves the label as it is.
        if (look.text != 0) nodes::setText(equip->getChildByName("Tag"), nodes::text(look.text));
    }
    // Reads what is on the screen, so a caller has to settle the buy button before calling this.
    // The get button appears only when neither carrying nor buying is offered.
    const bool buy = nodes::shown(at("Root/Info/Btn_Buy"));
    nodes::show(at("Root/Info/Btn_Get"), !nodes::shown(equip) && !buy);
}

// Btn_Up has three roles here: composing a card that is not owned, unlocking one at level 0, and
// raising one from level 1 on. Each role sets its own price, label and handler. m_info and Btn_Up
// must exist.
void EnhancePanel::fillPetTab(Record* card) {
    Node* up = m_info->getChildByName("Btn_Up");
    Node* num = up->getChildByName("Num");
    Node* icon = up->getChildByName("Icon");
    Node* tag = up->getChildByName("Tag");
    Node* max = up->getChildByName("Tag_Max");
    Node* bar = m_info->getChildByName("Bar");
    auto bind = [this, up](void (EnhancePanel::*f)(engine::Ref*, TouchType)) {
        nodes::bindTouch(up, [this, f](engine::Ref* s, TouchType t) { (this->*f)(s, t); });
    };
    // The price group and the "max" tag exclude each other, so they are switched together.
    auto showPrice = [&](bool on) {
        nodes::show(num, on);
        nodes::show(icon, on);
        nodes::show(tag, on);
        nodes::show(max, !on);
    };

    refreshAccessoryPetUIs(card);
    nodes::show(at("Root/Info/Flip/TabBar/Tab_2"), true);
    showAttrOrScoreButton(m_attributeView);
    // An owned card whose current level has no entry counts as having no known grade: it gets no
    // skin button and is not treated as low grade further down.
    const bool gradeKnown = !card->hasCard || currentLevelEntry(card) != nullptr;
    const int grade = CEnhanceMgr::cardGrade(card);
    if (gradeKnown && grade == 6) nodes::show(at("Root/Info/Btn_Skin"), true);
    showScoreUI(card, false);

    if (!card->hasCard) {
        showPrice(true);
        paintText(num, kDetailWhite);
        // Without a piece item or a piece count there is nothing to compose.
        const bool compose = card->pieceItem != nullptr && card->needPieces > 0;
        up->setVisible(compose);
        if (compose) {
            storeview::setMoneyView(ItemManager::s_pItemManager, up, composeCurrency(card), composePrice(card), true);
            nodes::setText(tag, nodes::text(222));
            bind(&EnhancePanel::onClickComposeEnhanceItem);
        }
        applyCarryRule(card);
        nodes::show(bar, card->pieceItem != nullptr);
        if (card->pieceItem != nullptr) {
            nodes::setText(nodes::child(bar, "Num"),
                           std::to_string(card->ownPieces) + "/" + std::to_string(card->needPieces));
            // With 12 of 40 pieces the bar stands at 30. If no pieces are needed it stays empty.
            nodes::setPercent(bar, piecePercent(card->ownPieces, card->needPieces, 0));
            nodes::show(nodes::child(bar, "Particle_1"), compose && card->ownPieces >= card->needPieces);
        }
        return;
    }

    const config::skill::EnhanceLevelConfig* next = nextLevelEntry(card);
    if (next == nullptr) return;
    const enhancerules::Price price = levelPrice(next, ItemManager::s_pItemManager);
    showPrice(true);
    paintText(num, kDetailWhite);
    const int level = static_cast<int>(card->info.level());
    // Level 10 on the second site is treated as the top, and the price then gives way to the max
    // tag.
    const bool secondFull = CEnhanceMgr::getEnhanceSiteLevel(card, 1, false) == 10;
    if (level == 0) {
        if (secondFull) {
            showPrice(false);
        } else {
            nodes::setText(num, std::to_string(price.amount));
            nodes::loadFrame(icon, price.icon);
            nodes::setText(tag, nodes::text(228));
            if (!price.affordable) paintText(num, kDetailRed);
        }
        bind(&EnhancePanel::onClickEnhance);
    } else if (!secondFull) {
        // The state steers the drawing: 1 shows the max tag instead of a price, 2 lights the
        // effect on grades 4 to 6, and 3 paints the price red.
        const CEnhanceMgr::UpCost cost = store().getPetEnhanceUpNeedPieces(card);
        if (cost.state == 1) {
            showPrice(false);
        } else {
            nodes::setText(num, std::to_string(cost.needCoins));
            // The amount comes from the upgrade cost, but the currency icon comes from the next
            // level's price.
            nodes::loadFrame(icon, price.icon);
            nodes::setText(tag, nodes::text(223));
            if (cost.state == 2 && grade >= 4 && grade <= 6) nodes::show(up->getChildByName("Effect"), true);
            if (cost.state == 3) paintText(num, kDetailRed);
        }
        bind(&EnhancePanel::onClickPetUp);
    } else {
        showPrice(false);
        bind(&EnhancePanel::onClickPetUp);
    }
    applyCarryRule(card);

    nodes::show(bar, true);
    nodes::show(nodes::child(bar, "Particle_1"), false);
    const bool trial = trialRuns(card, CTimeMgr::Instance()->GetCurTime());
    const bool lowGrade = gradeKnown && grade >= 1 && grade <= 3;
    // The pieces bar is pointless for a card still at level 0, for a trial card with a full second
    // site, and for grades 1 to 3, so it is hidden for them.
    if (level == 0 || (secondFull && trial) || lowGrade) {
        nodes::show(bar, false);
        return;
    }
    // Asked again because the earlier cost exists only in the branch for a second site that is not
    // full; this one covers the full case too.
    const CEnhanceMgr::UpCost cost = store().getPetEnhanceUpNeedPieces(card);
    if (cost.state == 1) {
        nodes::show(bar, false);
        return;
    }
    nodes::setText(nodes::child(bar, "Num"), std::to_string(cost.heldPieces) + "/" + std::to_string(cost.needPieces));
    // When no pieces are needed, holding some fills the bar and holding none leaves it empty. The
    // compose bar above shows 0 in both cases.
    nodes::setPercent(bar, piecePercent(cost.heldPieces, cost.needPieces, cost.heldPieces > 0 ? 100 : 0));
    if (cost.state == 2) nodes::show(nodes::child(bar, "Particle_1"), true);
}

// Draws cards outside the pet tab of the ability page. The same nodes serve pets, so whatever
// fillPetTab may have hidden or shown is set again here before the card's own state is applied.
void EnhancePanel::fillOtherTab(Record* card) {
    Node* up = m_info->getChildByName("Btn_Up");
    Node* num = up->getChildByName("Num");
    Node* icon = up->getChildByName("Icon");
    Node* tag = up->getChildByName("Tag");
    Node* bar = m_info->getChildByName("Bar");
    Node* buy = at("Root/Info/Btn_Buy");
    auto bind = [this, up](void (EnhancePanel::*f)(engine::Ref*, TouchType)) {
        nodes::bindTouch(up, [this, f](engine::Ref* s, TouchType t) { (this->*f)(s, t); });
    };

    nodes::show(at("Root/Info/Flip/TabBar/Tab_2"), false);
    showAttrOrScoreButton(true);
    showScoreUI(card, true);
    nodes::show(m_info->getChildByName("Power"), false);
    nodes::show(m_info->getChildByName("Power_Locked"), false);
    // Undoes a max tag left by a pet, which had hidden the price group.
    for (Node* n : {num, icon, tag}) nodes::show(n, true);
    nodes::show(up->getChildByName("Tag_Max"), false);
    paintText(num, kDetailWhite);

    if (!card->hasCard) {
        const bool pieces = card->pieceItem != nullptr;
        // Buying is offered only when pieces are short and a purchase price exists. It has to be
        // shown before applyCarryRule runs, because that method hides the get button when it sees
        // the buy button.
        if (pieces && card->ownPieces < card->needPieces && purchasePrice(card) != 0) {
            up->setVisible(false);
            nodes::show(buy, true);
            if (buy != nullptr) buy->setTag(m_curEnhanceId);
        } else if (pieces && card->needPieces > 0) {
            // Reached with enough pieces, but also with too few when the card has no purchase
            // price; the compose button then still shows its price.
            storeview::setMoneyView(ItemManager::s_pItemManager, up, composeCurrency(card), composePrice(card), true);
            nodes::setText(tag, nodes::text(222));
            bind(&EnhancePanel::onClickComposeEnhanceItem);
        } else {
            // Nothing to compose: the get button is the only way.
            up->setVisible(false);
        }
        applyCarryRule(card);
        nodes::show(bar, pieces);
        if (pieces) {
            nodes::setText(nodes::child(bar, "Num"),
                           std::to_string(card->ownPieces) + "/" + std::to_string(card->needPieces));
            nodes::setPercent(bar, piecePercent(card->ownPieces, card->needPieces, 0));
            nodes::show(nodes::child(bar, "Particle_1"), card->needPieces > 0 && card->ownPieces >= card->needPieces);
        }
        return;
    }

    const config::skill::EnhanceLevelConfig* next = nextLevelEntry(card);
    if (next == nullptr) return;
    const enhancerules::Price price = levelPrice(next, ItemManager::s_pItemManager);
    const int level = static_cast<int>(card->info.level());
    nodes::setText(num, std::to_string(price.amount));
    // Only level 0 needs the red price, since the button is hidden from level 1 on.
    if (!price.affordable && level == 0) paintText(num, kDetailRed);
    nodes::loadFrame(icon, price.icon);
    nodes::setText(tag, nodes::text(228));
    bind(&EnhancePanel::onClickEnhance);
    // Outside the pet tab this button only unlocks, so a card at level 1 or higher has no further
    // use for it.
    if (level >= 1) up->setVisible(false);
    applyCarryRule(card);
    nodes::show(bar, false);
    nodes::show(nodes::child(bar, "Particle_1"), false);
}

// Runs the countdown for the card on show and handles the end of its trial once. It does nothing
// while no countdown is set or another card is displayed.
void EnhancePanel::updateRefreshTime(float) {
    if (m_countdownCard == 0 || m_countdownCard != m_curEnhanceId) return;
    const Record* card = store().FindEnhanceInfoByID(m_countdownCard);
    // A trial the store changed meanwhile is the next draw's.
    if (card == nullptr || card->info.validtime() != m_countdownEnd) return;
    // Times are in milliseconds and the division drops the rest, so with 999 left the result is 0
    // and the trial already counts as ended.
    const int64_t s = (card->info.validtime() - CTimeMgr::Instance()->GetCurTime()) / 1000;
    if (s >= 1) {
        drawTrialTime(*card);
        return;
    }
    // Once per trial end: the countdown goes on for the next card shown.
    m_countdownCard = 0;
    m_rebuildLists = true;
    // Less than a second can be left at this point, so after this delay the end time has passed
    // and the redraw no longer finds a running trial.
    scheduleOnce([this](float) { m_redraw.redraw(); }, 1.0f, kDelayedRedrawKey);
    // A site of 0 or more means the card is carried. It is then put down through a message, unless
    // it is free for a limited time and may stay.
    if (card->info.choosedsite() >= 0 && !card->limitFree) {
        pto::logic::CChooseEnhance m;
        m.set_uid(static_cast<uint32_t>(card->config->Id));
        m.set_choosed(false);
        // A failed send is only logged. The countdown is already cleared, so the next tick does
        // not try again.
        if (!data::LogicLink::send(m)) engine::log("EnhancePanel: the un-choose of ended trial %d was not sent", card->config->Id);
    }
}

void EnhancePanel::drawTrialTime(const Record& card) {
    const int64_t s = (card.info.validtime() - CTimeMgr::Instance()->GetCurTime()) / 1000;
    // The time is held at 0, so a trial that has just run out shows zero and not a negative
    // number.
    if (m_info != nullptr)
        nodes::setText(m_info->getChildByName("FreeTime"), trialCountdownText(std::max<int64_t>(s, 0), card.isEnoughStarCard()));
}
