/*
 * Shows a popup that trades a pet's pieces for a gain, at a price that grows with the pet's
 * repeatCostNum. The pet's grade selects setting keys, the server settings turn those into a first
 * price, a step and a gain, and priceNow joins them with the pieces owned. initUI draws that
 * result, while a press on the button works it out anew before asking the server. The answer to
 * that ask leads to onExchanged, which reports the trade and closes the popup. The popup keeps
 * only the card number and looks the pet up each time, so every user of the pet has to handle
 * null.
 */
#include "ui/features/petfight/CPetGrowUpExchange.h"

#include <algorithm>
#include <climits>

#include "config/item/ItemRecords.h"
#include "config/skill/EnhanceRecords.h"
#include "data/ServerSettings.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/item/ItemManager.h"
#include "engine/base/Log.h"
#include "events/LogicEventSystem.h"
#include "logic/logic.pb.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/features/petfight/PetGrowthTasks.h"
#include "util/TextFormatUtil.h"

namespace {

using Phase = engine::ui::TouchEventType;

// A pet's piece exchange; the answer names the pet, so another pet's exchange (or a sync) is
// no answer to this one.
ui::common::AskKind<PetGrowthArgs>& exchangeAsk() {
    // Being a function-local static, one kind is built on the first call and shared by all popups
    // of this class.
    static ui::common::AskKind<PetGrowthArgs> kind(
        "a pet's piece exchange", &LogicEventSystem::PetGrowthExchange,
        [](const PetGrowthArgs& a) { return std::optional(ui::common::Answers::of(a.petId)); });
    return kind;
}

// For one grade, the keys under which the server settings hold the price step, the first price and
// the gain; these are not the amounts themselves. The rows below are filled by position, so the
// field order matters.
struct GradeSettings {
    int grade;
    int step;
    int first;
    int gain;
};
constexpr GradeSettings kSettings[] = {
    {6, 7300240, 7330240, 7360240},
    {5, 7310240, 7340240, 7370240},
    {4, 7320240, 7350240, 7380240},
};

// Null for a grade without a row, which the three lookups below turn into 0.
const GradeSettings* settingsOf(int grade) {
    for (const GradeSettings& s : kSettings)
        if (s.grade == grade) return &s;
    return nullptr;
}

}  // namespace

int CPetGrowUpExchange::gainOf(int grade) {
    const GradeSettings* s = settingsOf(grade);
    return s != nullptr ? data::serverSettingInt(s->gain) : 0;
}

int CPetGrowUpExchange::firstPriceOf(int grade) {
    const GradeSettings* s = settingsOf(grade);
    return s != nullptr ? data::serverSettingInt(s->first) : 0;
}

int CPetGrowUpExchange::stepOf(int grade) {
    const GradeSettings* s = settingsOf(grade);
    return s != nullptr ? data::serverSettingInt(s->step) : 0;
}

// The price rises linearly with the exchanges done: with first 10, step 5 and done 3 it is 10 + 3
// * 5 = 25.
int CPetGrowUpExchange::priceOf(int first, int64_t done, int step) {
    // |done| and |step| stay below 2^31, so the product and the sum fit in 64 bits.
    const int64_t price = static_cast<int64_t>(first) + done * static_cast<int64_t>(step);
    // Clamped before narrowing, so a huge price stays at the int limit instead of wrapping to a
    // small or negative one.
    return static_cast<int>(std::clamp<int64_t>(price, INT_MIN, INT_MAX));
}

CPetGrowUpExchange* CPetGrowUpExchange::create() { return engine::createObject<CPetGrowUpExchange>(); }

void CPetGrowUpExchange::cleanup() {
    // The answer handler captures this popup, so the ask is ended before the layer is torn down.
    m_asker.end();
    engine::Layer::cleanup();
}

bool CPetGrowUpExchange::initLayer(int card) {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CPetGrowUpExchange: %s is missing; no popup", kLayout);
        return false;
    }
    addChild(rootNode, 0, kClassName);
    nodes::showAt(rootNode, "Root/Wnd", false);
    // Set before the redraw door opens, since drawing finds the pet through this number.
    petCard = card;
    nodes::bindTouchAt(rootNode, "Root/Wnd_1/Btn_Close", this, &CPetGrowUpExchange::onClickCloseButton);
    nodes::bindTouchAt(rootNode, "Root/Wnd_1/Btn", this, &CPetGrowUpExchange::onClickOkButton);
    // The layout's bar is a slider: a touch would move the share of pieces it shows.
    nodes::disableTouch(nodes::child(rootNode, "Root/Wnd_1/Info/Panel_Progress/ProcessBar"));
    nodes::showAt(rootNode, "Root/Wnd_1/Info/Panel_Skill", false);
    nodes::showAt(rootNode, "Root/Wnd_1/Info/Panel_Skin", false);
    m_redraw.open();
    ui::common::addBackKeyListener(this, [this] { removeFromParentAndCleanup(true); });
    return true;
}

const SEnhanceInfoWithConfig* CPetGrowUpExchange::currentPet() const { return petgrowth::petRecord(petCard); }

// Without a pet the default Price is returned. A grade outside the table gives price 0 and gain 0,
// and a pet without a piece item counts as owning 0.
CPetGrowUpExchange::Price CPetGrowUpExchange::priceNow() const {
    Price p;
    const SEnhanceInfoWithConfig* pet = currentPet();
    if (pet == nullptr) return p;
    const int grade = CEnhanceMgr::cardGrade(pet);
    p.needed = settingsOf(grade) != nullptr ? priceOf(firstPriceOf(grade), pet->repeatCostNum, stepOf(grade)) : 0;
    p.gain = gainOf(grade);
    const auto* piece = pet->config != nullptr ? pet->config->PieceItem : nullptr;
    p.owned = piece != nullptr ? ItemManager::s_pItemManager.getItemNum(piece->Id) : 0;
    return p;
}

void CPetGrowUpExchange::initUI() {
    engine::Node* wnd = nodes::child(rootNode, "Root/Wnd_1");
    if (wnd == nullptr) return;
    // A pet the store no longer holds shows nothing to pay and nothing to gain.
    const Price p = priceNow();
    owned = p.owned;
    needed = p.needed;
    gain = p.gain;
    auto& f = *TextFormatUtil::getSingleton();
    nodes::setTextAt(wnd, "Title", nodes::text(kTextTitle));
    nodes::setTextAt(wnd, "Info/Panel_Info/Tag", f.formatText(nodes::text(petgrowth::kTextPieceTag), gain));
    nodes::setTextAt(wnd, "Info/Panel_Tips/Tips", f.formatText(nodes::text(kTextNeeded), needed));
    // Multiplied before dividing, in 64 bits: 30 of 40 gives 3000 / 40 = 75, where dividing first
    // would give 0. A needed value of 0 or less divides by 1 instead. The result can exceed 100
    // when more pieces are owned than needed.
    const int64_t percent = static_cast<int64_t>(owned) * 100 / (needed >= 2 ? needed : 1);
    nodes::setPercent(nodes::child(wnd, "Info/Panel_Progress/ProcessBar"),
                      static_cast<int>(std::min<int64_t>(percent, INT_MAX)));
    nodes::setTextAt(wnd, "Info/Panel_Progress/Tips", f.formatText(nodes::text(petgrowth::kTextProgress), owned, needed));
    // The pet is tested too, because a missing one could otherwise pass as 0 owned against 0
    // needed.
    const bool enough = currentPet() != nullptr && owned >= needed;
    nodes::setTextAt(wnd, "Btn/Tag", nodes::text(enough ? petgrowth::kTextClaim : petgrowth::kTextTaken));
    if (auto* button = dynamic_cast<engine::ui::Widget*>(nodes::child(wnd, "Btn"))) button->setEnabled(enough);
    HelpFunc::SetButtonBright(nodes::child(wnd, "Btn"), enough);
}

void CPetGrowUpExchange::onClickOkButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    // Judged by the stores at the press, not by what the last draw showed.
    const SEnhanceInfoWithConfig* pet = currentPet();
    const Price p = priceNow();
    if (pet == nullptr || pet->config == nullptr || p.owned < p.needed) {
        // Pieces may have been spent since the last draw; then nothing is sent and the popup just
        // closes.
        removeFromParentAndCleanup(true);
        return;
    }
    pto::logic::CPetGrowthRepeatCostPiece m;
    m.set_enhanceuid(static_cast<uint32_t>(pet->config->Id));
    // The ask is keyed by the same id the message carries, which is what the answer is matched on.
    // The price is captured by value, as the handler runs after this function's locals are gone.
    exchangeAsk().ask(m_asker, pet->config->Id, [&m] { return activities::sendOrTip(m, kClassName, "the piece exchange"); },
                      [this, p](const PetGrowthArgs& a) { onExchanged(a, p.needed, p.gain); }, {.sayRefused = false});
}

// If the pet has left the store by now, the tip is skipped but the popup still closes. With first
// 10, step 5 and 3 exchanges done, the tip says 25, while priceNow would already give 30.
void CPetGrowUpExchange::onExchanged(const PetGrowthArgs&, int paid, int gained) {
    // The price asked at the press: the answer has moved the store's to the next one.
    if (const SEnhanceInfoWithConfig* pet = currentPet(); pet != nullptr && pet->config != nullptr)
        MessageTip::CreateTips(
            TextFormatUtil::getSingleton()->formatText(nodes::text(kTextDone), paid, pet->config->Name, gained));
    removeFromParentAndCleanup(true);
}

void CPetGrowUpExchange::onClickCloseButton(engine::Ref*, Phase type) {
    if (type != Phase::Ended) return;
    removeFromParentAndCleanup(true);
}
