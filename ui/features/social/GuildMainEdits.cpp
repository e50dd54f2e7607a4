// The own-guild window's edit pop-ups: the custom (name and flag), declaration, expansion and
// application windows.

#include "engine/base/Log.h"
#include "engine/ui/TextField.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/PopBoxesManager.h"
#include "ui/common/TableReload.h"
#include "ui/features/social/GuildMainHUD.h"
#include "ui/features/social/GuildShared.h"
#include "ui/store/GuildFlag.h"

using engine::ui::TouchEventType;
using namespace guildui;

namespace {

// The index is the part number used throughout this window: guildParts(), guildrules::kFlagRows,
// m_flagParts and the message in onClickCustomOK() all follow this order. Reorder one alone and an
// arrow changes a different part than the label beside it.
constexpr const char* kPartNodes[5] = {"Flag", "Icon", "Decor", "FlagColor", "IconColor"};

// Same order as kPartNodes: the Icon part is the totem and the Decor part is the ground.
guildrules::FlagParts guildParts(const pto::guild::PBGuildBaseInfo& b) {
    return {b.flag(), b.totem(), b.ground(), b.flagcolor(), b.totemcolor()};
}

// A node that is missing or is not a text field is skipped without a word. The event type reaches
// the handler as a plain int.
void bindTextField(engine::Node* field, std::function<void(engine::Ref*, int)> fn, bool centred) {
    auto* f = dynamic_cast<engine::ui::TextField*>(field);
    if (f == nullptr) return;
    if (centred) f->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
    f->addEventListener([fn = std::move(fn)](engine::Ref* s, engine::ui::TextField::EventType e) {
        fn(s, static_cast<int>(e));
    });
}

}  // namespace

// --- custom window ---

void GuildMainHUD::showCustomWindow() {
    // Built at the first showing and kept. If the popup cannot be built the root stays null, so
    // the next press tries again.
    if (m_customRoot == nullptr) {
        m_customRoot = buildPopup(kCustomLayout, "GuildCustomHUD", "Root/Guild_Edit/Btn_Close", m_customTimeline,
                                  &GuildMainHUD::onClickCustomBack, &GuildMainHUD::hideCustomWindow);
        if (m_customRoot == nullptr) return;
        nodes::bindTouchAt(m_customRoot, "Root/Guild_Edit/Btn_Build",
                           [this](engine::Ref* s, TouchEventType t) { onClickCustomOK(s, t); });
        // Each of the ten arrows gets its own tag, part * 2 + side: the left arrow of Flag is 0,
        // the right arrow of IconColor is 4 * 2 + 1 = 9. onClickSelectFlag() takes the number
        // apart again.
        for (int part = 0; part < 5; ++part)
            for (int side = 0; side < 2; ++side) {
                const std::string path =
                    std::string("Root/Guild_Edit/Info/") + kPartNodes[part] + (side == 0 ? "/Btn_L" : "/Btn_R");
                if (engine::Node* b = nodes::child(m_customRoot, path)) b->setTag(part * 2 + side);
                nodes::bindTouchAt(m_customRoot, path, [this](engine::Ref* s, TouchEventType t) { onClickSelectFlag(s, t); });
            }
        // Bound only while building, so reopening the window does not attach a second listener.
        bindTextField(nodes::child(m_customRoot, "Root/Guild_Edit/EnterName/TextField"),
                      [this](engine::Ref* s, int e) { onNameTextChanged(s, e); }, true);
    }
    m_customRoot->setVisible(true);
    playOnce(m_customTimeline, "all_in");
    // Every opening starts from the guild's stored flag, so a design left unfinished last time is
    // forgotten. This must come before updateCustomHUD(), which draws m_flagParts.
    m_flagParts = guildParts(ownGuild().baseinfo());
    updateCustomHUD();
}

// Resets the window for a new opening: the flag, an empty name field, a hidden counter and the
// price.
void GuildMainHUD::updateCustomHUD() {
    showSelectFlag();
    if (auto* f = nodes::childAs<engine::ui::TextField>(m_customRoot, "Root/Guild_Edit/EnterName/TextField")) {
        // The present name is only the placeholder and the text itself is empty, so an empty field
        // means "keep the name" when OK is pressed.
        f->setPlaceHolder(ownGuild().baseinfo().name());
        f->setString("");
    }
    nodes::showAt(m_customRoot, "Root/Guild_Edit/EnterName/Alart", false);
    showPrice(nodes::child(m_customRoot, "Root/Guild_Edit/Btn_Build/Cost"), config::guild::GuildModule::RenameByCost);
}

// Draws the five part labels and the flag preview from m_flagParts. A part without a config row is
// skipped and keeps the label it had.
void GuildMainHUD::showSelectFlag() {
    for (size_t part = 0; part < 5; ++part) {
        const auto* r = row<config::guild::GuildFlagConfig>(guildrules::kFlagRows[part]);
        if (r == nullptr) continue;
        // The arrows step without a bound, so the index may be -1 or Count here. The wrapped value
        // is written back, so the preview below and the message sent later use it too.
        m_flagParts[part] = guildrules::wrapIndex(m_flagParts[part], r->Count);
        const config::guild::GuildFlagValue* choice = flagChoice(r, m_flagParts[part]);
        if (choice != nullptr && choice->Param1 != nullptr)
            nodes::setTextAt(m_customRoot, std::string("Root/Guild_Edit/Info/") + kPartNodes[part] + "/Back/Tag",
                             choice->Param1->Text);
    }
    // Drawn after the loop, once the indices have been wrapped.
    storeview::setGuildFlag(clans(), nodes::child(m_customRoot, "Root/Guild_Edit/Info/GuildFlag"), m_flagParts[0],
                            m_flagParts[1], m_flagParts[2], m_flagParts[3], m_flagParts[4]);
}

void GuildMainHUD::onClickSelectFlag(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int t = nodes::tagOf(sender);
    // Keeps t / 2 within the five parts. A sender with some other tag changes nothing.
    if (t < 0 || t > 9) return;
    // Even tags step down and odd tags step up: tag 7 is part 3 (FlagColor), plus one; tag 6 is
    // the same part, minus one. showSelectFlag() then brings the result into range.
    m_flagParts[static_cast<size_t>(t / 2)] += t % 2 == 1 ? 1 : -1;
    showSelectFlag();
}

// Recounts the whole text at each event, whatever its type, against the same limit that OK checks.
void GuildMainHUD::onNameTextChanged(engine::Ref*, int) {
    showCounter(nodes::child(m_customRoot, "Root/Guild_Edit/EnterName/Alart"),
                nodes::getText(nodes::child(m_customRoot, "Root/Guild_Edit/EnterName/TextField")), guildrules::kNameLimit);
}

// The checks run from free to paid: name length, whether anything changed, then the price. Only an
// unchanged design or a request that went out closes the window; the other exits leave it open
// with the player's input.
void GuildMainHUD::onClickCustomOK(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const std::string name = nodes::getText(nodes::child(m_customRoot, "Root/Guild_Edit/EnterName/TextField"));
    if (!guildrules::fits(name, guildrules::kNameLimit)) return toastId(5051);
    const auto& base = ownGuild().baseinfo();
    // Without a change there is nothing to pay for, so this ends before the price is looked at and
    // no request is sent.
    if (!guildrules::customChanged(name, base.name(), m_flagParts, guildParts(base), flagCounts())) {
        toastId(15006);
        playOnce(m_customTimeline, "all_out");
        return;
    }
    const int cost = config::guild::GuildModule::RenameByCost;
    if (cost > bootyOwned()) return askRecharge(this, cost);
    pto::guild::CGuildRenameRequire m;
    auto* b = m.mutable_baseinfo();
    // Set only when something was typed. A change of the flag alone leaves the name out of the
    // message.
    if (!name.empty()) b->set_name(name);
    // All five parts are sent, even those the player left alone, in the index order of
    // guildParts().
    b->set_flag(m_flagParts[0]);
    b->set_totem(m_flagParts[1]);
    b->set_ground(m_flagParts[2]);
    b->set_flagcolor(m_flagParts[3]);
    b->set_totemcolor(m_flagParts[4]);
    // When the request does not go out the window stays open, so the typed name and the chosen
    // flag are still there for another try.
    if (!sendOrTip(m, kMainWindow)) return;
    playOnce(m_customTimeline, "all_out");
}

// Handed to buildPopup() as the hiding step; the press handlers only play the closing clip. The
// root is made invisible, not removed, and the next showing reuses it.
void GuildMainHUD::hideCustomWindow() { nodes::show(m_customRoot, false); }

void GuildMainHUD::onClickCustomBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) playOnce(m_customTimeline, "all_out");
}

// --- declaration window ---

void GuildMainHUD::showChangeDeclarationWindow() {
    // Built once and kept, like the custom window; a failed build is tried again at the next
    // showing.
    if (m_declarationRoot == nullptr) {
        m_declarationRoot =
            buildPopup(kDeclarationLayout, "GuildChangeDeclarationHUD", "Root/Guild_EditText/Btn_Close",
                       m_declarationTimeline, &GuildMainHUD::onClickChangeDeclarationBack,
                       &GuildMainHUD::hideChangeDeclarationWindow);
        if (m_declarationRoot == nullptr) return;
        nodes::bindTouchAt(m_declarationRoot, "Root/Guild_EditText/Btn_Yes",
                           [this](engine::Ref* s, TouchEventType t) { onClickChangeDeclarationOK(s, t); });
        bindTextField(nodes::child(m_declarationRoot, "Root/Guild_EditText/EnterAnnounce/TextField"),
                      [this](engine::Ref* s, int e) { onDeclarationTextChanged(s, e); }, false);
    }
    m_declarationRoot->setVisible(true);
    playOnce(m_declarationTimeline, "all_in");
    // The field is emptied at every opening and shows the present declaration as its placeholder.
    // onClickChangeDeclarationOK() therefore reads an empty text as no change.
    if (auto* f = nodes::childAs<engine::ui::TextField>(m_declarationRoot, "Root/Guild_EditText/EnterAnnounce/TextField")) {
        f->setPlaceHolder(ownGuild().baseinfo().declaration());
        f->setString("");
    }
    nodes::showAt(m_declarationRoot, "Root/Guild_EditText/EnterAnnounce/Alart", false);
}

void GuildMainHUD::onDeclarationTextChanged(engine::Ref*, int) {
    showCounter(nodes::child(m_declarationRoot, "Root/Guild_EditText/EnterAnnounce/Alart"),
                nodes::getText(nodes::child(m_declarationRoot, "Root/Guild_EditText/EnterAnnounce/TextField")),
                guildrules::kDeclarationLimit);
}

// A text over the limit keeps the window open so it can be shortened. A lost right or an unchanged
// text closes it, since there is nothing left to send.
void GuildMainHUD::onClickChangeDeclarationOK(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const std::string text =
        nodes::getText(nodes::child(m_declarationRoot, "Root/Guild_EditText/EnterAnnounce/TextField"));
    if (!guildrules::fits(text, guildrules::kDeclarationLimit)) return toastId(5052);
    // The right as the guild store holds it at the press: a post lost meanwhile sends nothing.
    if (!ui::common::confirmHolds(this, [this] { return has(3) ? std::string() : nodes::text(kTextNoRight); })) {
        playOnce(m_declarationTimeline, "all_out");
        return;
    }
    // Empty counts as unchanged because the field starts empty. Typing the present declaration
    // again is no change either.
    if (text.empty() || text == ownGuild().baseinfo().declaration()) {
        toastId(15006);
        playOnce(m_declarationTimeline, "all_out");
        return;
    }
    pto::guild::CGuildModifyRequire m;
    // Only the declaration is set in the base info; the name and the flag stay out of this
    // message.
    m.mutable_baseinfo()->set_declaration(text);
    if (!sendOrTip(m, kMainWindow)) return;
    playOnce(m_declarationTimeline, "all_out");
}

void GuildMainHUD::hideChangeDeclarationWindow() { nodes::show(m_declarationRoot, false); }

void GuildMainHUD::onClickChangeDeclarationBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) playOnce(m_declarationTimeline, "all_out");
}

// --- expansion window ---

namespace {

// Looks the row up by the number of expansions already made. Null means there is no further one,
// which onClickExpandOK() reports with text 15004.
const config::guild::GuildDilatationConfig* nextExpansion() {
    return rowOfCount<config::guild::GuildDilatationConfig>(ownGuild().levelinfo().dilatimes(), 10301);
}

}  // namespace

void GuildMainHUD::showExpandWindow() {
    if (m_expandRoot == nullptr) {
        m_expandRoot = buildPopup(kExpandLayout, "GuildExpandHUD", "Root/Guild_Expand/Btn_Close", m_expandTimeline,
                                  &GuildMainHUD::onClickExpandBack, &GuildMainHUD::hideExpandWindow);
        if (m_expandRoot == nullptr) return;
        nodes::bindTouchAt(m_expandRoot, "Root/Guild_Expand/Btn_Expand",
                           [this](engine::Ref* s, TouchEventType t) { onClickExpandOK(s, t); });
        // This text does not depend on the guild, so it is set once at building. The price does,
        // and is drawn at every showing.
        nodes::setTextAt(m_expandRoot, "Root/Guild_Expand/Tag", nodes::text(15018));
    }
    m_expandRoot->setVisible(true);
    playOnce(m_expandTimeline, "all_in");
    drawExpandPrice();
}

// Also called by drawWindow() while this window is visible, because an expansion made meanwhile
// moves the guild on to another row and another price.
void GuildMainHUD::drawExpandPrice() {
    if (const auto* next = nextExpansion()) showPrice(nodes::child(m_expandRoot, "Root/Guild_Expand/Btn_Expand/Cost"), next->Cost);
}

void GuildMainHUD::onClickExpandOK(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The right and the expansion as the guild store holds them at the press: a post lost, or
    // the last expansion made meanwhile, sends nothing.
    if (!ui::common::confirmHolds(this, [this]() -> std::string {
            // The right is judged before the remaining expansions, so a player who lost the post
            // is told about that and not about the table.
            if (!has(12)) return nodes::text(kTextNoRight);
            return nextExpansion() != nullptr ? "" : nodes::text(15004);
        })) {
        playOnce(m_expandTimeline, "all_out");
        return;
    }
    // Not tested for null: the condition above has just held, and it does so only when a next row
    // exists. Keep the two together with no wait between them.
    const auto* next = nextExpansion();
    // The cost comes from the row read at this press, not from the label. Too little booty leads
    // to the recharge question and leaves the window open.
    if (next->Cost > bootyOwned()) return askRecharge(this, next->Cost);
    if (!sendOrTip(pto::guild::CGuildDilatationRequire(), kMainWindow)) return;
    playOnce(m_expandTimeline, "all_out");
}

void GuildMainHUD::hideExpandWindow() { nodes::show(m_expandRoot, false); }

void GuildMainHUD::onClickExpandBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) playOnce(m_expandTimeline, "all_out");
}

// --- application window ---

void GuildMainHUD::showApplicationWindow() {
    // Also null after drawWindow() has dropped the window because the right was lost; it is then
    // built again here.
    if (m_applicationRoot == nullptr) {
        m_applicationRoot = buildPopup(kApplicationLayout, "GuildApplication", "Root/Guild_Applicaiton/Btn_Close",
                                       m_applicationTimeline, &GuildMainHUD::onClickApplicationBack,
                                       &GuildMainHUD::hideApplicationWindow);
        if (m_applicationRoot == nullptr) return;
        engine::Node* cell = nodes::child(m_applicationRoot, "Root/Guild_Applicaiton/Cell_1");
        // The cell is only a template for the rows and is never shown itself.
        nodes::show(cell, false);
        // Set on the template: every row cloned from it carries them.
        nodes::bindTouchAt(cell, "Btn_Yes", [this](engine::Ref* s, TouchEventType t) { onClickApplicationSure(s, t); });
        nodes::bindTouchAt(cell, "Btn_No", [this](engine::Ref* s, TouchEventType t) { onClickApplicationCancel(s, t); });
        nodes::bindTouchAt(m_applicationRoot, "Root/Guild_Applicaiton/Btn_Clear",
                           [this](engine::Ref* s, TouchEventType t) { onClickApplicationRefuseAll(s, t); });
        // Comes after the template's buttons are bound, because tableInPlaceOf() loads the rows at
        // once.
        m_applicantTable = tableInPlaceOf("Root/Guild_Applicaiton/List", m_applicationRoot, kApplicantTable);
        nodes::disableTouch(nodes::child(m_applicationRoot, "Root/Guild_Applicaiton"));
    }
    // A fresh opening does not restore an earlier scroll position. The redraw by drawWindow()
    // passes true, so a list being read does not jump.
    updateApplicationHUD(false);
    m_applicationRoot->setVisible(true);
    playOnce(m_applicationTimeline, "all_in");
}

void GuildMainHUD::updateApplicationHUD(bool keepOffset) {
    // There is no table before the first showing, nor after drawWindow() has removed the window.
    if (m_applicantTable == nullptr) return;
    // Both values must be read before reloadData(): restoreOffset() needs the old content height
    // to compare with the new one.
    const engine::Vec2 offset = m_applicantTable->getContentOffset();
    const float content = m_applicantTable->getContainerSize().height;
    m_applicantTable->reloadData();
    if (keepOffset) restoreOffset(m_applicantTable, offset, content);
}

// Shared by both row buttons, which differ only in opType. The row is not removed here; it goes
// when the store's list has changed and is drawn again.
void GuildMainHUD::answerApplicant(engine::Ref* sender, int opType, const char*) {
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (button == nullptr) return;
    // The button carries the applicant's user id, so the answer goes to the person the row showed
    // and not to a row number that a reload may have shifted.
    const std::string& target = button->getStringTag();
    // Only while that applicant is still listed and the post still answers applications: a
    // refresh may have moved or removed the row, or taken the right away.
    if (!ui::common::confirmHolds(this, [this, &target]() -> std::string {
            if (!has(6)) return nodes::text(kTextNoRight);
            // An empty id matches nobody, so a button without a tag ends in the refusal below.
            for (const auto& a : clans().applyInfo.applylist())
                if (!target.empty() && a.baseinfo().userid() == target) return "";
            return "the application is no longer there";
        }))
        return;
    pto::guild::CGuildOperationRequire m;
    m.set_optype(static_cast<pto::guild::GuildOpType>(opType));
    m.set_guildid(ownGuild().guildid());
    m.set_targetid(target);
    sendOrTip(m, kMainWindow);
}

// Yes and No send the operation types 10 and 11 through the same check, so a change to the rule in
// answerApplicant() holds for both.
void GuildMainHUD::onClickApplicationSure(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) answerApplicant(sender, 10, "accept");
}

void GuildMainHUD::onClickApplicationCancel(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) answerApplicant(sender, 11, "refuse");
}

void GuildMainHUD::onClickApplicationRefuseAll(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The guild the box asked about: none at all once the player has left it meanwhile.
    const uint64_t guildId = ownGuild().guildid();
    // The right to answer applications is judged at the Yes too: a post taken meanwhile refuses.
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "guildid", std::to_string(guildId),
         [this, guildId] {
             std::string gone = guildGone(guildId);
             if (gone.empty() && !has(6)) gone = nodes::text(kTextNoRight);
             return gone;
         }},
        nodes::text(15048).c_str(),
        [guildId] {
            // Uses the id kept when the box opened, not ownGuild(): if the player has changed
            // guilds since, the message must not name the new one. Nothing of the window is
            // captured either.
            pto::guild::CGuildOperationRequire m;
            m.set_optype(pto::guild::GuildOpType_12);
            m.set_guildid(guildId);
            sendOrTip(m, kMainWindow);
        },
        nullptr);
}

void GuildMainHUD::hideApplicationWindow() { nodes::show(m_applicationRoot, false); }

void GuildMainHUD::onClickApplicationBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) playOnce(m_applicationTimeline, "all_out");
}
