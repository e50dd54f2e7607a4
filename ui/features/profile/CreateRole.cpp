/*
 * Edits the player's own profile and sends the result as one change message. The role store
 * supplies the values, the chosen members override them, and drawEditor() puts both on screen; the
 * handlers for sex and flag record a pick and ask m_redraw for a new draw. OK checks the lengths,
 * keeps the texts in newName and newSignature, then either calls sendChange() at once or opens the
 * rename card window first. The flag chooser is a second panel with its own pending pick, which
 * reaches the editor when it is confirmed. An OK from the server closes the editor once changeSent
 * is set.
 */
#include "ui/features/profile/CreateRole.h"

#include <algorithm>

#include "common/common.pb.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "data/LogicLink.h"
#include "data/country/QuaryDataManager.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/ui/ScrollView.h"
#include "ui/common/Ask.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/features/profile/RenameCardView.h"
#include "util/TextFormatUtil.h"
#include "util/TextNumber.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using engine::ui::TouchEventType;

constexpr const char* kEditorNameInput = "Root/Wnd/Name/Input";
constexpr const char* kEditorNameAlert = "Root/Wnd/Name/Alart";
constexpr const char* kEditorSignInput = "Root/Wnd/Signature/Input";
constexpr const char* kEditorSignAlert = "Root/Wnd/Signature/Alart";
constexpr const char* kEditorAgeInput = "Root/Wnd/Age/Input";
constexpr const char* kEditorFlagImage = "Root/Wnd/ChangeFlag/Flag";
constexpr const char* kEditorRowTemplate = "Root/Wnd/Main/Cell";
constexpr const char* kEditorFlagList = "Root/Wnd/Main/List";

// A reference into the store, not a copy, so each call reads the values as they are at that
// moment.
const RoleInfo& editorSelf() { return RoleInfoManager::s_Instance.m_selfInfo; }

std::string editorCurrentSimpleName() { return RoleInfoManager::getSimpleName(editorSelf().nickName); }

int editorDisplayWidth(const std::string& text) { return HelpFunc::calcCharCountOfUTF8String(text.c_str()); }

void editorSetupField(engine::ui::TextField* field) {
    if (field != nullptr) field->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
}

// The editor's change, answered by its result, which names no change (no store handles it).
ui::common::AskKind<pto::common::SChange>& changeAsk() {
    using Kind = ui::common::AskKind<pto::common::SChange>;
    static Kind kind("the profile change", Kind::FromMessage{},
                     [](const pto::common::SChange&) { return ui::common::Answers::nothing(); });
    return kind;
}

}  // namespace

CreateRole* CreateRole::create() { return engine::createObject<CreateRole>(); }

CreateRole::~CreateRole() = default;

// The clamp has to come before the cast: -3 becomes 0 here, but cast directly it would turn into
// 4294967293.
uint32_t CreateRole::ageOf(const std::string& text) { return static_cast<uint32_t>(std::max(0, util::textToInt(text))); }

std::string CreateRole::trimSpaces(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    // Empty or all-space text has no first character to keep. Past this check last is found too,
    // because the character at first also ends the search from the back. "  Bob " gives first 2,
    // last 4 and a length of 3.
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

int CreateRole::countryCount() {
    return static_cast<int>(
        zeph::xconf::TableConfigs::getTableConf_internal(config::Role::CountryConfig::runtime_typeid()).size());
}

void CreateRole::initCreateRole() {
    // A second call changes nothing, so no button or field is bound twice. After a failed load
    // rootNode is still null and the call tries again.
    if (rootNode != nullptr) return;
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("CreateRole: %s does not load; no editor", kLayout);
        return;
    }
    addChild(rootNode, 0, kClassName);
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Ok", [this](engine::Ref* s, TouchEventType t) { onClickButtonOK(s, t); });
    auto back = [this](engine::Ref* s, TouchEventType t) { onClickButtonBack(s, t); };
    nodes::bindTouchAt(rootNode, "Root/Space", back);
    nodes::bindTouchAt(rootNode, "Root/Wnd/Top/Btn_Close", back);
    nodes::showAt(rootNode, kEditorNameAlert, false);
    nodes::showAt(rootNode, kEditorSignAlert, false);

    femaleBox = nodes::childAs<engine::ui::CheckBox>(rootNode, "Root/Wnd/Sex/Female");
    maleBox = nodes::childAs<engine::ui::CheckBox>(rootNode, "Root/Wnd/Sex/Male");
    // The tag is the sex value itself, 0 for the female box and 1 for the male one;
    // selectedSexEvent() reads it back from the sender.
    int tag = 0;
    for (engine::ui::CheckBox* box : {femaleBox, maleBox}) {
        if (box != nullptr) {
            box->setTag(tag);
            box->addEventListener(
                [this](engine::Ref* s, engine::ui::CheckBox::EventType t) { selectedSexEvent(s, t); });
        }
        // Counted up outside the null check, so the male box keeps tag 1 even when the layout has
        // no female box.
        ++tag;
    }

    if (auto* name = nodes::childAs<engine::ui::TextField>(rootNode, kEditorNameInput)) {
        editorSetupField(name);
        name->addEventListener([this](engine::Ref* s, engine::ui::TextField::EventType t) { onTextChanged(s, t); });
    }
    if (auto* sign = nodes::childAs<engine::ui::TextField>(rootNode, kEditorSignInput)) {
        editorSetupField(sign);
        sign->addEventListener([this](engine::Ref* s, engine::ui::TextField::EventType t) { onSignChanged(s, t); });
    }
    editorSetupField(nodes::childAs<engine::ui::TextField>(rootNode, kEditorAgeInput));
    nodes::bindTouchAt(rootNode, "Root/Wnd/ChangeFlag/Change",
                       [this](engine::Ref* s, TouchEventType t) { onClickChangeFlag(s, t); });

    if (engine::Timeline* timeline = engine::LayoutLoader::createTimeline(kLayout)) {
        rootNode->runAction(timeline);
        timeline->play("Birth", false);
    }

    if (engine::Node* guide = rootNode->getChildByName("EditName_Guide")) {
        nodes::bindTouch(guide->getChildByName("Click"), [guide](engine::Ref*, TouchEventType t) {
            if (t != TouchEventType::Ended) return;
            // The running handler belongs to a child of guide, and guide may lose its last
            // reference on removal. Holding it keeps both alive until the handler ends.
            engine::RefPtr<engine::Node> keep(guide);
            guide->removeFromParentAndCleanup(true);
            if (!CUserGuideMgr::Instance()->sendRenameStep(1)) MessageTip::CreateTips(nodes::text(kTextNotSent));
        });
    }
    // The key stops here, so the profile window below stays open.
    ui::common::addBackKeyListener(this, [this] { close(); });
    // Opened after the boxes, fields and listeners are in place, because drawEditor() works on
    // them.
    m_redraw.open();
}

// 0 is a real choice, so the test is >= 0 and -1 stands for no pick. Without a pick the value
// keeps following the store.
int CreateRole::getSex() const { return chosenSex >= 0 ? chosenSex : static_cast<int>(editorSelf().sex); }

int CreateRole::getFlagIndex() const { return chosenFlag >= 0 ? chosenFlag : editorSelf().nationalFlag; }

void CreateRole::drawEditor() {
    if (rootNode == nullptr) return;
    // The store's name and signature go in as placeholders, not as text. A field left alone
    // therefore reads as empty, which sendChange() takes as unchanged.
    if (auto* name = nodes::childAs<engine::ui::TextField>(rootNode, kEditorNameInput))
        name->setPlaceHolder(editorCurrentSimpleName());
    if (auto* sign = nodes::childAs<engine::ui::TextField>(rootNode, kEditorSignInput))
        sign->setPlaceHolder(editorSelf().signature);
    // A sex other than 0 and 1 leaves both boxes clear until the player picks one.
    const int shownSex = getSex();
    if (femaleBox != nullptr) femaleBox->setSelected(shownSex == 0);
    if (maleBox != nullptr) maleBox->setSelected(shownSex == 1);
    // An age the player typed over is his; the one the editor wrote is the store's.
    if (auto* age = nodes::childAs<engine::ui::TextField>(rootNode, kEditorAgeInput);
        age != nullptr && age->getString() == prefilledAge) {
        // prefilledAge starts empty, so it matches a field that is still empty and the first draw
        // fills it. With 20 written, a store change to 21 replaces the text; once the player has
        // typed 25, it no longer equals "20" and stays.
        prefilledAge = std::to_string(editorSelf().age);
        age->setString(prefilledAge);
    }
    nodes::loadFrame(nodes::child(rootNode, kEditorFlagImage), QuaryDataManager::s_Instance.getCountryFlag(getFlagIndex()));
    // The chooser's marks come from getFlagIndex() too, so a visible panel has to follow a change
    // of the store's flag.
    if (flagPanel != nullptr && flagPanel->isVisible()) updateFlag();
    // The rename guide stands at the guide store's step (a sync, another account's login); a
    // press on it took it away.
    nodes::showAt(rootNode, "EditName_Guide", CUserGuideMgr::Instance()->getRenameStep() < 1);
}

void CreateRole::close() {
    // The parent may hold the last reference, and close() is reached from this layer's own
    // handlers; keep lets it finish on a live object.
    engine::RefPtr<CreateRole> keep(this);
    removeFromParentAndCleanup(true);
}

std::string CreateRole::fieldText(const char* path) const { return nodes::getText(nodes::child(rootNode, path)); }

void CreateRole::onClickButtonBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close();
}

void CreateRole::selectedSexEvent(engine::Ref* sender, engine::ui::CheckBox::EventType) {
    // The event type is ignored: unticking a box counts as picking it as well, and the redraw
    // ticks it again. The player can change the sex this way but not clear it.
    setSex(nodes::tagOf(sender));
}

void CreateRole::setSex(int value) {
    chosenSex = value;
    // The redraw is what makes the two boxes exclusive, as drawEditor() sets both from the single
    // value.
    m_redraw.redraw();
}

void CreateRole::refreshAlert(const char* inputPath, const char* alertPath, int limit) {
    engine::Node* alert = nodes::child(rootNode, alertPath);
    if (alert == nullptr) return;
    const int n = editorDisplayWidth(fieldText(inputPath));
    // An empty field shows no counter at all, rather than the full limit as remaining.
    if (n < 1) {
        alert->setVisible(false);
        return;
    }
    alert->setVisible(true);
    // Malformed text measures above every limit, so it always shows as too long.
    const int64_t over = static_cast<int64_t>(n) - limit;
    // Both texts take a positive number. With a limit of 16, a width of 5 gives over = -11 and
    // shows 11 remaining; 18 gives 2 exceeding; exactly 16 still counts as remaining, with 0.
    const std::string text = over > 0 ? TextFormatUtil::getSingleton()->formatText(nodes::text(kTextExceeding), over)
                                      : TextFormatUtil::getSingleton()->formatText(nodes::text(kTextRemaining), -over);
    nodes::setText(alert, text);
}

void CreateRole::onTextChanged(engine::Ref*, engine::ui::TextField::EventType) {
    refreshAlert(kEditorNameInput, kEditorNameAlert, kNameLimit);
}

void CreateRole::onSignChanged(engine::Ref*, engine::ui::TextField::EventType) {
    refreshAlert(kEditorSignInput, kEditorSignAlert, kSignatureLimit);
}

void CreateRole::onClickButtonOK(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || rootNode == nullptr) return;
    // Measured after trimming, so outer spaces do not count against the limit here. The signature
    // below is measured and sent as typed.
    const std::string name = trimSpaces(fieldText(kEditorNameInput));
    if (editorDisplayWidth(name) > kNameLimit) {
        MessageTip::CreateTips(nodes::text(kTextNameTooLong));
        return;
    }
    const std::string signature = fieldText(kEditorSignInput);
    if (editorDisplayWidth(signature) > kSignatureLimit) {
        MessageTip::CreateTips(nodes::text(kTextSignatureTooLong));
        return;
    }
    // Kept in members because the send may come later, from the card window's button, when this
    // handler has long returned. They are stored only after both length checks have passed.
    newName = name;
    newSignature = signature;
    const std::string current = editorCurrentSimpleName();
    // An empty name means the field was left alone. Neither that nor the current name needs a
    // card, so the other values go out directly.
    if (newName.empty() || newName == current) {
        sendChange();
        return;
    }
    // A new name costs a card: the card window's use button sends the change.
    removeChildByName(RenameCardView::kClassName, true);
    // The removal above leaves no earlier card window under this name, so a repeated OK does not
    // stack them. The maker captures nothing from the editor: the current name and the wanted one
    // reach it as arguments, in that order.
    RenameCardView* cards = ui::neighbours::openWindow<RenameCardView>(
        this,
        [](const std::string& oldName, const std::string& wanted) {
            // Whether a card is held is the bag's now, for a copy as for the window.
            const bool hasCard = ItemManager::s_pItemManager.getItemNum(kRenameCardItem) > 0;
            RenameCardView* made = RenameCardView::create();
            if (made != nullptr) made->initLayer(true, hasCard, oldName, wanted, false);
            return made;
        },
        current, newName);
    // Without a window nothing is sent and the editor stays open; the next OK reads the fields
    // afresh.
    if (cards == nullptr) return;
    addChild(cards, 0, RenameCardView::kClassName);
}

bool CreateRole::sendChange() {
    const RoleInfo& own = editorSelf();
    pto::common::CChange m;
    // Sex and age are set in each message, whether or not the player touched them. Name, signature
    // and flag are set only when they differ from the store: with flag 3 stored and 3 picked, the
    // flag field stays unset.
    m.set_sex(static_cast<uint32_t>(getSex()));
    m.set_age(ageOf(fieldText(kEditorAgeInput)));
    if (!newName.empty() && newName != editorCurrentSimpleName()) m.set_nickename(newName);
    if (!newSignature.empty() && newSignature != own.signature) m.set_signature(newSignature);
    if (getFlagIndex() != own.nationalFlag) m.set_nationalflag(getFlagIndex());
    // The name is compared with the store again above, since the store may have changed while the
    // card window was open. A send that is not taken returns before changeSent is set, so a stray
    // OK cannot close the editor on its account.
    if (!changeAsk().ask(
            asker, {}, m, [this](const pto::common::SChange& answer) { processSChange(answer); },
            {.keepEarlier = true, .sayRefused = false})) {
        engine::log("CreateRole: the change was not sent");
        bag::showRefusedSend();
        return false;
    }
    changeSent = true;
    return true;
}

void CreateRole::processSChange(const pto::common::SChange& message) {
    // A refusal leaves the editor open with the player's input in place.
    if (!message.ok()) return;
    if (!changeSent) {
        engine::log("CreateRole: an OK before our own change; the editor stays");
        return;
    }
    close();
}

// --- the flag chooser

void CreateRole::onClickChangeFlag(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) showChangeFlag();
}

void CreateRole::showChangeFlag() {
    // The panel is built once and afterwards only hidden and shown, so its touches are bound a
    // single time.
    if (flagPanel == nullptr) {
        flagPanel = HelpFunc::CreateUINode(kFlagLayout, true);
        if (flagPanel == nullptr) {
            engine::log("CreateRole: %s does not load; no flag chooser", kFlagLayout);
            return;
        }
        addChild(flagPanel, 0, kFlagPanelName);
        auto* row = nodes::childAs<engine::ui::Widget>(flagPanel, kEditorRowTemplate);
        if (row != nullptr) {
            // Bound before the row is handed to the list as its model, because updateFlag() binds
            // no touches on the rows it adds.
            for (int j = 1; j <= kFlagsPerRow; ++j)
                nodes::bindTouch(row->getChildByName("Cell_" + std::to_string(j)),
                                 [this](engine::Ref* s, TouchEventType t) { onClickSelectFlag(s, t); });
            // The template itself must not show; updateFlag() makes each row added from it visible
            // again.
            row->setVisible(false);
        }
        if (auto* list = nodes::childAs<engine::ui::ListView>(flagPanel, kEditorFlagList)) list->setItemModel(row);
        nodes::bindTouchAt(flagPanel, "Root/Wnd/Btn_Close",
                           [this](engine::Ref* s, TouchEventType t) { onClickSelectClose(s, t); });
        nodes::bindTouchAt(flagPanel, "Root/Wnd/Btn_Yes",
                           [this](engine::Ref* s, TouchEventType t) { onClickSelectOK(s, t); });
    }
    flagPanel->setVisible(true);
    // The chooser starts on the flag the change would carry, and follows it until a pick.
    pendingFlag = -1;
    updateFlag();
}

void CreateRole::hideChangeFlag() { nodes::show(flagPanel, false); }

void CreateRole::updateFlag() {
    auto* list = nodes::childAs<engine::ui::ListView>(flagPanel, kEditorFlagList);
    if (list == nullptr) return;
    // The rows are rebuilt from nothing on each call, so the marks never need clearing and a
    // changed country count needs no special case.
    list->removeAllItems();
    const int count = countryCount();
    // Rounds up, so a partly filled row is still made: 10 countries give (10 + 6) / 7 = 2 rows, 14
    // also give 2, and none give 0.
    const int rows = (count + kFlagsPerRow - 1) / kFlagsPerRow;
    for (int r = 0; r < rows; ++r) {
        list->pushBackDefaultItem();
        engine::ui::Widget* row = list->getItem(static_cast<size_t>(r));
        if (row == nullptr) continue;
        row->setVisible(true);
        for (int j = 1; j <= kFlagsPerRow; ++j) {
            engine::Node* cell = row->getChildByName("Cell_" + std::to_string(j));
            if (cell == nullptr) continue;
            // Cells are named from 1 but flags count from 0: row 1, cell 3 is 7 * 1 + 3 - 1 = 9.
            // The tag carries this index to onClickSelectFlag().
            const int k = kFlagsPerRow * r + j - 1;
            cell->setTag(k);
            // The last row may run past the table. With 10 countries its cells 4 to 7 would be
            // flags 10 to 13, so they are hidden and get no picture.
            cell->setVisible(k < count);
            if (k >= count) continue;
            // The table is keyed by index times 10000 plus the suffix, so flag 9 is looked up at
            // 90000 + kFlagRowSuffix. Without a record the cell keeps the template's picture.
            if (const auto* country = zeph::xconf::TableConfigs::get<config::Role::CountryConfig>(
                    k * 10000 + QuaryDataManager::kFlagRowSuffix))
                nodes::loadFrame(cell->getChildByName("Flag"), country->FlagImage);
            // Select marks the pick not yet confirmed, Active the flag the change would carry now.
            // Until a pick both fall on the same cell.
            nodes::show(cell->getChildByName("Select"), k == getPendingFlagIndex());
            nodes::show(cell->getChildByName("Active"), k == getFlagIndex());
        }
    }
}

void CreateRole::onClickSelectFlag(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The tag is read before updateFlag(), which removes the rows, the sender's among them.
    // chosenFlag is left alone until the pick is confirmed.
    pendingFlag = nodes::tagOf(sender);
    updateFlag();
}

void CreateRole::onClickSelectOK(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Confirming without a pick leaves chosenFlag as it was, so a flag never chosen goes on
    // following the store.
    if (pendingFlag >= 0) chosenFlag = pendingFlag;
    hideChangeFlag();
    m_redraw.redraw();
}

void CreateRole::onClickSelectClose(engine::Ref*, TouchEventType type) {
    // Closing needs no reset of pendingFlag: nothing takes it over here, and the next
    // showChangeFlag() sets it back to -1.
    if (type == TouchEventType::Ended) hideChangeFlag();
}
