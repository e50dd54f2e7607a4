/*
 * Lets the player pick a custom avatar, a head from the list or a frame, and sends the pick to the
 * server. The stores own the lists; the chooser keeps a page number and the chosen ids or
 * positions. A touch changes the choice and refills the rows, and a chosen head or avatar row also
 * writes the info panel and the confirm button. So setHeadInfoUI must run before the rows are
 * filled, or it would overwrite their result. Confirming checks the choice against the stores
 * again, sends it and closes the window.
 */
#include "ui/features/profile/ChangeHeadPortrait.h"

#include <string>
#include <vector>

#include "common/common.pb.h"
#include "config/TableConfigs.h"
#include "config/item/ItemRecords.h"
#include "data/LogicLink.h"
#include "data/StoreSlots.h"
#include "data/avatar/CustomHeadIconManager.h"
#include "data/clock/CTimeMgr.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Event.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "events/LogicEventSystem.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/ConfirmRecheck.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TableReload.h"
#include "ui/common/TouchHit.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/store/RoleWidgets.h"
#include "util/TextFormatUtil.h"

namespace {

using config::item::HeadIconConfig;
using engine::ui::TableView;
using engine::ui::TableViewCell;
using engine::ui::TouchEventType;

constexpr const char* kChooserConfirm = "Root/Wnd/Page_1/Btn_Yes";
constexpr const char* kChooserCounter = "Root/Wnd/Page_1/Count/Num";
constexpr const char* kChooserInfo = "Root/Wnd/CurrentAvatar";
constexpr const char* kChooserFreeTime = "Root/Wnd/CurrentAvatar/FreeTime";
constexpr engine::Color4B kChooserTabText(255, 255, 255, 255);
constexpr engine::Color4B kChooserShownTabText(55, 67, 79, 255);

RoleInfoManager& chooserRoles() { return RoleInfoManager::s_Instance; }
const RoleInfo& chooserSelf() { return chooserRoles().m_selfInfo; }
const std::vector<SHeadIcon>& chooserHeads() { return chooserSelf().headIcons; }
const std::vector<SHeadIcon>& chooserFrames() { return chooserSelf().headFrames; }
const CustomHeadIconInfo& chooserAvatars() { return CustomHeadIconManager::s_Instance.selfInfo(); }

// A head or frame number stands for the record number * 10000 + 111; 0 for none.
unsigned chooserRecordOf(unsigned index) { return index == 0 ? 0 : index * 10000 + 111; }
// Reverses chooserRecordOf, as integer division drops the 111: index 3 gives record 30111, and
// 30111 / 10000 gives 3 again. Record 0 gives 0, which stands for none.
unsigned chooserIndexOf(unsigned record) { return record / 10000; }
// The role's headIcon packs two indexes: the head in the low 16 bits and the frame in the high 16
// bits. 0x00020003 is head 3 with frame 2.
unsigned chooserWornHeadIndex() { return chooserSelf().headIcon & 0xFFFFu; }
unsigned chooserWornFrameIndex() { return chooserSelf().headIcon >> 16; }

const HeadIconConfig* chooserRecordFor(unsigned id) { return zeph::xconf::TableConfigs::get<HeadIconConfig>(static_cast<int>(id)); }

// Counted as owned: permanent or timed, expired ones too.
int chooserOwnedOf(const std::vector<SHeadIcon>& list) {
    // validTime is 0 for an entry not owned, negative for a permanent one and an end time
    // otherwise, so anything but 0 counts.
    int n = 0;
    for (const SHeadIcon& h : list) n += h.validTime != 0;
    return n;
}

// Rounds up so that a last, partly filled row still counts: 9 entries at 4 to a row give (9 + 3) /
// 4 = 3 rows, and an empty list gives 0.
int chooserRowsOf(size_t count, int perRow) { return static_cast<int>((count + perRow - 1) / perRow); }

std::string chooserTextWith(int id, int64_t value) {
    return TextFormatUtil::getSingleton()->formatText(nodes::text(id), value);
}

void chooserPlayButtonSound() { data::StoreSlots::sceneManager().playSoundEffect(ChangeHeadPortrait::kButtonSound); }

const pto::logic::SCustomHeadIconInfo_CustomHeadIcon* chooserAvatarAt(int slot) {
    // Null for a slot outside the store's list. The pointer goes straight into that list, so it is
    // used at once and not kept across an update of the store.
    const auto& icons = chooserAvatars().icons;
    return slot >= 0 && static_cast<size_t>(slot) < icons.size() ? &icons[static_cast<size_t>(slot)] : nullptr;
}

void chooserSetInfo(engine::Node* info, const std::string& name, const std::string& tips, const std::string& way) {
    nodes::setTextAt(info, "Name", name);
    nodes::setTextAt(info, "Tips", tips);
    nodes::setTextAt(info, "Way", way);
}

}  // namespace

ChangeHeadPortrait* ChangeHeadPortrait::create() { return engine::createObject<ChangeHeadPortrait>(); }

ChangeHeadPortrait::~ChangeHeadPortrait() {
    // The scheduled lambda captures this, so the refresh stops before the members go.
    unschedule(kRefreshKey);
    // The tables outlive us only until our node tree goes; they must not call back meanwhile.
    for (TableView* t : {headTable, frameTable})
        if (t != nullptr) {
            t->setDataSource(nullptr);
            t->setDelegate(nullptr);
        }
}

bool ChangeHeadPortrait::headIsValid(const SHeadIcon& head) {
    // Any negative time is permanent. An end time is valid only while the clock is below it, so an
    // entry expires at the exact moment of its validTime, and 0, not owned, is never valid.
    return head.validTime < 0 || CTimeMgr::Instance()->GetCurTime() < head.validTime;
}

void ChangeHeadPortrait::initLayer(int mode) {
    // Builds once; a second call would add a second tree and schedule the refresh again.
    if (rootNode != nullptr) return;
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("ChangeHeadPortrait: %s does not load; no chooser", kLayout);
        return;
    }
    addChild(rootNode, 0, kClassName);
    HelpFunc::AutoResize(rootNode);
    nodes::bindTouchAt(rootNode, kChooserConfirm, [this](engine::Ref* s, TouchEventType t) { onClickConformButton(s, t); });
    auto onClose = [this](engine::Ref* s, TouchEventType t) { onClickCloseButton(s, t); };
    nodes::bindTouchAt(rootNode, "Root/Space", onClose);
    nodes::bindTouchAt(rootNode, "Root/Wnd/Btn_Close", onClose);
    // Asks the server for a fresh list. A refused send is told to the player but does not stop the
    // build: the chooser opens on what the stores already hold.
    if (!data::LogicLink::send(pto::common::CHeadIconList())) {
        engine::log("ChangeHeadPortrait: the head list request was not sent");
        bag::showRefusedSend();
    }
    for (int n = 1; n <= 3; ++n) {
        auto* tab = nodes::childAs<engine::ui::Widget>(rootNode, "Root/Wnd/TabBar/Tab_" + std::to_string(n));
        tabs[static_cast<size_t>(n - 1)] = tab;
        if (tab != nullptr) {
            // Tab tags are page numbers counted from 0, while the layout counts from 1: Tab_3
            // carries 2, which onClickTabBtn passes on to showPage.
            tab->setTag(n - 1);
            tab->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickTabBtn(s, t); });
        }
        pages[static_cast<size_t>(n - 1)] = nodes::child(rootNode, "Root/Wnd/Page_" + std::to_string(n));
    }
    // The templates stay hidden in the layout; tableCellAtIndex clones them and
    // tableCellSizeForIndex takes its sizes from them, so they must be found before a table is
    // loaded.
    titleTemplate = nodes::child(rootNode, "Root/Wnd/Page_1/Main/Cell_Title");
    photoTemplate = nodes::child(rootNode, "Root/Wnd/Page_1/Main/Cell_Photo");
    nodes::show(titleTemplate, false);
    nodes::show(photoTemplate, false);
    InitHeadPortaitList();
    InitFrameList();
    // Comes after both tables exist, because it shows one of them and loads its rows. A mode
    // outside 0 to 2 is ignored.
    showPage(mode);
    m_redraw.open();
    updateRefreshTime(0.f);
    schedule([this](float dt) { updateRefreshTime(dt); }, 1.0f, kRefreshKey);
    ui::common::addBackKeyListener(this, [this] { close(); });
}

void ChangeHeadPortrait::InitHeadPortaitList() {
    headTemplate = nodes::child(rootNode, "Root/Wnd/Page_1/Main/Cell");
    nodes::show(headTemplate, false);
    engine::Node* list = nodes::child(rootNode, "Root/Wnd/Page_1/Main/List");
    nodes::show(list, false);
    // The layout's list marks the place; the real table is put there with this window as its data
    // source and delegate, which the destructor takes off again.
    headTable = ui::common::tableInPlaceOf(list, this, this);
    if (headTable != nullptr) headTable->setTag(kHeadTableTag);
}

void ChangeHeadPortrait::InitFrameList() {
    frameTemplate = nodes::child(rootNode, "Root/Wnd/Page_1/Main/Cell_Frame");
    nodes::show(frameTemplate, false);
    engine::Node* list = nodes::child(rootNode, "Root/Wnd/Page_1/Main/List_Frame");
    nodes::show(list, false);
    frameTable = ui::common::tableInPlaceOf(list, this, this);
    if (frameTable != nullptr) frameTable->setTag(kFrameTableTag);
}

void ChangeHeadPortrait::close() {
    // Called from the window's own touch and key handlers, so the reference keeps the object alive
    // until the removal is complete.
    engine::RefPtr<ChangeHeadPortrait> keep(this);
    removeFromParentAndCleanup(true);
}

engine::ui::TableView* ChangeHeadPortrait::shownTable() const {
    // Page 1 maps to the head table too, but numberOfCellsInTableView gives it no rows there.
    if (page == 0 || page == 1) return headTable;
    if (page == 2) return frameTable;
    return nullptr;
}

void ChangeHeadPortrait::showPage(int p) {
    // The current page is refused as well, so tapping its tab again does not reload the table.
    if (p < 0 || p > 2 || p == page) return;
    page = p;
    for (int n = 0; n < 3; ++n) {
        engine::ui::Widget* tab = tabs[static_cast<size_t>(n)];
        if (tab == nullptr) continue;
        tab->setBright(n != p);
        if (auto* tag = dynamic_cast<engine::ui::Text*>(tab->getChildByName("Tag")))
            tag->setTextColor(n != p ? kChooserTabText : kChooserShownTabText);
    }
    // The head list and the frame list both belong to Page_1 of the layout, so that page stays up
    // for pages 0 and 2, and the tables are switched by themselves below.
    nodes::show(pages[0], p != 1);
    nodes::show(pages[1], p == 1);
    nodes::show(headTable, p != 2);
    nodes::show(frameTable, p == 2);
    refreshUI();
}

void ChangeHeadPortrait::refreshUI() {
    if (page < 0) return;
    // The panel is drawn before the reload. On page 0 it switches the confirm button off, and the
    // chosen row, filled by the reload, may switch it on again; the other way round the button
    // would end up off.
    setHeadInfoUI(static_cast<unsigned>(infoIds[static_cast<size_t>(page)]));
    if (TableView* t = shownTable()) t->reloadData();
}

void ChangeHeadPortrait::setConfirm(bool usable) { bag::setUsable(nodes::child(rootNode, kChooserConfirm), usable); }

void ChangeHeadPortrait::showCounter(int owned, int total) {
    nodes::setTextAt(rootNode, kChooserCounter, std::to_string(owned) + "/" + std::to_string(total));
}

void ChangeHeadPortrait::updateFrames() {
    const unsigned f = chooserWornFrameIndex();
    const int worn = static_cast<int>(chooserRecordOf(f));
    // currentFrame moves only when a frame is worn; with index 0 it keeps its earlier value.
    if (f > 0) currentFrame = worn;
    // Fills in a default only while nothing is chosen, so a refresh does not override the player's
    // pick: the worn frame first, otherwise the first of the list.
    if (chosenFrame() == 0) {
        if (worn != 0)
            chosenFrame() = worn;
        else if (!chooserFrames().empty())
            chosenFrame() = static_cast<int>(chooserFrames().front().id);
    }
}

void ChangeHeadPortrait::setHeadInfoUI(unsigned id) {
    if (rootNode == nullptr) return;
    engine::Node* info = nodes::child(rootNode, kChooserInfo);
    const RoleInfo& own = chooserSelf();
    auto drawOwnHead = [&] {
        storeview::setHeadIcon(chooserRoles(), nodes::child(info, "Head"), own.headIcon, "", own.customHeadIcon, 1, false,
                               own.vipLevel, own.vipFrozen);
    };
    // Page 0 starts from the player's own head and the avatar texts; a chosen row replaces them
    // later. The code after this block runs for page 0 too, with the id that refreshUI or
    // drawChooser took from infoIds.
    if (page == 0) {
        showCounter(chooserOwnedOf(chooserHeads()), static_cast<int>(chooserHeads().size()));
        chooserSetInfo(info, nodes::text(kTextAvatarName), nodes::text(kTextAvatarTips), "");
        drawOwnHead();
        // Until the rows mark a choice that can be applied.
        setConfirm(false);
    }
    // Runs before the fallback below, which needs chosenFrame() to hold its default already.
    updateFrames();
    // Opened on the frame page, the choice just made is the one to show.
    if (page == 2 && id == 0) id = static_cast<unsigned>(chosenFrame());
    const SHeadIcon entry = chooserRoles().getHeadFrameForId(id);
    const HeadIconConfig* record = chooserRecordFor(entry.id);
    if (record == nullptr) {
        // Nothing of the page to show (its list went with the role's clear): the own head, as on
        // the first page, not the entry drawn before.
        drawOwnHead();
        return;
    }
    chooserSetInfo(info, record->Name, record->Tips, record->Way);
    // Previews the frame on the head the player wears by packing both indexes: head 3 with frame
    // record 20111 gives 3 + (2 << 16) = 131075. The two halves do not overlap while the head
    // index fits 16 bits.
    storeview::setHeadIcon(chooserRoles(), nodes::child(info, "Head"), chooserWornHeadIndex() + (chooserIndexOf(record->Id) << 16), "",
                           own.customHeadIcon, 1, false, own.vipLevel, own.vipFrozen);
    showCounter(chooserOwnedOf(chooserFrames()), static_cast<int>(chooserFrames().size()));
    const int worn = static_cast<int>(chooserRecordOf(chooserWornFrameIndex()));
    // Usable only for a frame that is owned, unexpired and not the one already worn.
    setConfirm(headIsValid(entry) && worn != infoIds[static_cast<size_t>(page)]);
    // This calls a method that can call back here when a frame has expired; the refreshing flag
    // there ends the loop.
    updateRefreshTime(0.f);
}

// --- rows

long ChangeHeadPortrait::numberOfCellsInTableView(TableView* table) {
    // Only the shown page's table has rows; the other one is hidden.
    if (table == nullptr || table != shownTable()) return 0;
    // Row 0 holds the custom avatars and the heads follow from row 1: 9 heads at 4 to a row make 1
    // + 3 = 4 rows. With an empty head list there are no rows, not even the avatar row.
    if (page == 0) return chooserHeads().empty() ? 0 : 1 + chooserRowsOf(chooserHeads().size(), kHeadsPerRow);
    if (page == 2) return chooserRowsOf(chooserFrames().size(), kFramesPerRow);
    return 0;
}

engine::Size ChangeHeadPortrait::tableCellSizeForIndex(TableView*, long idx) {
    auto sizeOf = [](const engine::Node* n) { return n != nullptr ? n->getContentSize() : engine::Size(); };
    if (page == 2) return sizeOf(frameTemplate);
    if (page != 0) return {};
    // Rows 0 and 1 carry a section title above their content, so they are taller by the title's
    // height; later rows are plain. fillHeadRow places the titles to match, and the two must
    // change together.
    const engine::Size title = sizeOf(titleTemplate);
    if (idx == 0) {
        const engine::Size photo = sizeOf(photoTemplate);
        return {photo.width, photo.height + title.height};
    }
    const engine::Size head = sizeOf(headTemplate);
    if (idx == 1) return {head.width, head.height + title.height};
    return head;
}

TableViewCell* ChangeHeadPortrait::tableCellAtIndex(TableView* table, long idx) {
    TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) {
        cell = TableViewCell::create();
        auto add = [cell](const engine::Node* from, const char* name, bool shown) {
            if (from == nullptr) return;
            engine::Node* copy = from->clone();
            copy->setPosition(0.f, 0.f);
            nodes::disableTouch(copy);
            copy->setVisible(shown);
            cell->addChild(copy, 1, name);
        };
        // A head cell gets all three parts, because a recycled cell may serve as the avatar row at
        // one time and as a head row at another; fillHeadRow then shows what the row needs. Touch
        // is disabled on the copies, as tableCellTouched finds the part hit by itself.
        if (table == headTable) {
            add(headTemplate, "Cell", true);
            add(photoTemplate, "Cell_Photo", false);
            add(titleTemplate, "Cell_Title", false);
        } else {
            add(frameTemplate, "Cell", true);
        }
    }
    if (table == headTable && page == 0) fillHeadRow(cell, idx);
    if (table == frameTable && page == 2) fillFrameRow(cell, idx);
    return cell;
}

void ChangeHeadPortrait::fillHeadRow(TableViewCell* cell, long r) {
    engine::Node* row = cell->getChildByName("Cell");
    engine::Node* photo = cell->getChildByName("Cell_Photo");
    engine::Node* title = cell->getChildByName("Cell_Title");
    // A recycled cell still shows its previous row, so everything is hidden before the parts of
    // this row are turned on.
    nodes::show(row, false);
    nodes::show(photo, false);
    nodes::show(title, false);
    // The tag carries the row number to tableCellTouched, which tells the avatar row by 0. It is
    // set even on rows where the title stays hidden.
    if (title != nullptr) title->setTag(static_cast<int>(r));
    if (r == 0) {
        nodes::show(photo, true);
        if (title != nullptr) {
            title->setVisible(true);
            title->setPositionY(photo != nullptr ? photo->getContentSize().height : 0.f);
            nodes::setTextAt(title, "Tag", nodes::text(kTextAvatarTitle));
        }
        fillAvatarRow(photo);
        return;
    }
    const RoleInfo& own = chooserSelf();
    // While a custom avatar is worn, no head of the list is the active one; -1 matches no record,
    // so no Active mark appears.
    const int active = own.customHeadIcon.empty() ? static_cast<int>(chooserRecordOf(chooserWornHeadIndex())) : -1;
    int chosen = -1;
    // chosenHead covers two lists in one number: 0 to 2 are avatar slots, 3 and up are positions
    // in the head list plus 3, and a negative value is no choice. So 5 means chooserHeads()[2].
    // With an avatar slot chosen, chosen stays -1 and no head is marked; with no choice, the
    // active head is.
    if (chosenHead > 2) {
        const size_t k = static_cast<size_t>(chosenHead - 3);
        if (k < chooserHeads().size()) chosen = static_cast<int>(chooserHeads()[k].id);
    } else if (chosenHead < 0) {
        chosen = active;
    }
    nodes::show(row, true);
    if (r == 1 && title != nullptr) {
        title->setVisible(true);
        title->setPositionY(row != nullptr ? row->getContentSize().height : 0.f);
        nodes::setTextAt(title, "Tag", nodes::text(kTextHeadTitle));
    }
    engine::Node* info = nodes::child(rootNode, kChooserInfo);
    for (int i = 0; i < kHeadsPerRow; ++i) {
        engine::Node* c = nodes::child(row, "Cell_" + std::to_string(i + 1));
        if (c == nullptr) continue;
        // Row 0 is taken by the avatars, hence r - 1: at 4 to a row, row 2 and i = 1 give 4 * 1 +
        // 1 = 5, the sixth head.
        const size_t k = static_cast<size_t>(kHeadsPerRow * (r - 1) + i);
        c->setVisible(k < chooserHeads().size());
        if (k >= chooserHeads().size()) continue;
        const SHeadIcon& entry = chooserHeads()[k];
        engine::Node* head = c->getChildByName("Head");
        // Stays at -1 for an entry without a table row; the touch handler refuses negative
        // positions, so such a head cannot be chosen.
        if (head != nullptr) head->setTag(-1);
        const HeadIconConfig* record = chooserRecordFor(entry.id);
        const int id = static_cast<int>(entry.id);
        nodes::show(c->getChildByName("Select"), record != nullptr && id == chosen);
        nodes::show(c->getChildByName("Active"), record != nullptr && id == active);
        if (record == nullptr) continue;
        const bool valid = headIsValid(entry);
        if (head != nullptr) head->setTag(static_cast<int>(k));
        storeview::setHeadIcon(chooserRoles(), head, chooserIndexOf(entry.id), "", "", 1, false, 0, false);
        // An expired or unowned head stays in the list but is drawn dimmed.
        nodes::setBright(nodes::child(head, "Cell/Icon"), valid);
        // From here on the chosen head alone writes the info panel, which lies outside the table,
        // so filling this row has an effect beyond the cell.
        if (id != chosen) continue;
        chooserSetInfo(info, record->Name, record->Tips, record->Way);
        storeview::setHeadIcon(chooserRoles(), nodes::child(info, "Head"), chooserIndexOf(entry.id) | (chooserWornFrameIndex() << 16), "",
                               "", 1, false, 0, false);
        // A valid head can be confirmed unless it is the one worn. With a custom avatar worn,
        // active is -1, so even the head of the role's index can be chosen to go back to it.
        setConfirm(chosen != active && valid);
    }
}

void ChangeHeadPortrait::fillAvatarRow(engine::Node* photo) {
    if (photo == nullptr) return;
    const RoleInfo& own = chooserSelf();
    CustomHeadIconManager& store = CustomHeadIconManager::s_Instance;
    const bool open = store.isOpen();
    const int useIndex = chooserAvatars().useIndex;
    // With month card time left, the avatar slots unlock by a separate list of levels.
    const std::vector<int32_t>& levels =
        RechargeManager::s_Instance.getMonthCardLeftTime() >= 1 ? store.monthCardLockLevels() : store.lockLevels();
    engine::Node* info = nodes::child(rootNode, kChooserInfo);
    for (int i = 0; i < kSlots; ++i) {
        engine::Node* c = photo->getChildByName("Cell_" + std::to_string(i + 1));
        if (c == nullptr) continue;
        engine::Node* locked = c->getChildByName("Locked");
        engine::Node* shown = c->getChildByName("ShowPhoto");
        // Each part is reset first, as the cell may still show the slot's previous status.
        for (const char* part : {"Unlocked", "ShowPhoto", "ShowPhoto/State/Cell_1", "ShowPhoto/State/Cell_2",
                                 "ShowPhoto/State/Cell_3"})
            nodes::showAt(c, part, false);
        nodes::show(locked, false);
        nodes::show(c->getChildByName("Select"), i == chosenHead);
        nodes::show(c->getChildByName("Active"), !own.customHeadIcon.empty() && i == useIndex);
        const auto* entry = chooserAvatarAt(i);
        if (i == chosenHead) {
            chooserSetInfo(info, nodes::text(kTextAvatarName), nodes::text(kTextAvatarTips), "");
            storeview::setHeadIcon(chooserRoles(), nodes::child(info, "Head"), chooserWornFrameIndex() << 16, "",
                                   entry != nullptr ? entry->name1() : std::string(), 1, false, own.vipLevel,
                                   own.vipFrozen);
            // Status 2 is the one that can be applied. The feature must also be open, and the slot
            // must not be the one in use.
            setConfirm(open && entry != nullptr && i != useIndex && entry->status() == 2);
        }
        // A slot without an entry is treated as status 1, an empty slot. After this line a status
        // other than 1 means that entry is not null, which the code below relies on.
        const int status = entry != nullptr ? static_cast<int>(entry->status()) : 1;
        if (status == 1) {
            if (!open) continue;
            int unlock = 0;
            // A slot past the end of the list takes the last level: with levels 10 and 20, the
            // third slot also needs 20. With no levels at all the slot needs 0.
            if (static_cast<size_t>(i) < levels.size())
                unlock = levels[static_cast<size_t>(i)];
            else if (!levels.empty())
                unlock = levels.back();
            const bool below = own.userLevel < unlock;
            nodes::show(locked, below);
            nodes::showAt(c, "Unlocked", !below);
            if (below) nodes::setTextAt(locked, "Tips", chooserTextWith(kTextUnlockLevel, unlock));
            continue;
        }
        // Statuses 2 to 5 show the photo. Status 2 has no state mark, and the marks of the others
        // do not follow the number: 3 shows Cell_2, 4 shows Cell_1 and 5 shows Cell_3.
        if (status < 2 || status > 5) continue;
        nodes::show(shown, true);
        const std::string path = store.getLocalCustomHeadIconPath(entry->name1());
        if (!path.empty())
            if (auto* image = nodes::childAs<engine::ui::ImageView>(shown, "Image"))
                image->loadTexture(path, engine::ui::TextureResType::Local);
        if (status == 3) nodes::showAt(shown, "State/Cell_2", true);
        if (status == 4) nodes::showAt(shown, "State/Cell_1", true);
        if (status == 5) nodes::showAt(shown, "State/Cell_3", true);
    }
}

void ChangeHeadPortrait::fillFrameRow(TableViewCell* cell, long r) {
    engine::Node* row = cell->getChildByName("Cell");
    for (int j = 0; j < kFramesPerRow; ++j) {
        engine::Node* c = nodes::child(row, "Cell_" + std::to_string(j + 1));
        if (c == nullptr) continue;
        // Frames have no title or avatar row, so row 0 starts at entry 0: at 4 to a row, row 1 and
        // j = 2 give 6.
        const size_t k = static_cast<size_t>(kFramesPerRow * r + j);
        c->setVisible(k < chooserFrames().size());
        if (k >= chooserFrames().size()) continue;
        const SHeadIcon& entry = chooserFrames()[k];
        engine::Node* head = c->getChildByName("Head");
        const HeadIconConfig* record = chooserRecordFor(entry.id);
        if (record == nullptr) {
            // 0 fails the tag test in tableCellTouched, so a frame without a table row cannot be
            // chosen. The marks are cleared because a recycled cell may still show them.
            if (head != nullptr) head->setTag(0);
            nodes::show(c->getChildByName("Select"), false);
            nodes::show(c->getChildByName("Active"), false);
            continue;
        }
        const int id = static_cast<int>(entry.id);
        if (head != nullptr) {
            // Here the tag is the record id, unlike the head rows, where it is the position in the
            // list.
            head->setTag(id);
            if (auto* layout = dynamic_cast<engine::ui::Layout*>(head)) layout->setBackGroundImage("");
        }
        // The index goes into the high half and the head half stays 0, so the cell draws the frame
        // without a head.
        storeview::setHeadIcon(chooserRoles(), head, chooserIndexOf(entry.id) << 16, "", "", 1, false, 0, false);
        nodes::show(c->getChildByName("Select"), id == chosenFrame());
        nodes::show(c->getChildByName("Active"), id == currentFrame);
        nodes::show(c->getChildByName("Locked"), !headIsValid(entry));
    }
}

void ChangeHeadPortrait::refillRow(TableView* table, long row) {
    // The table has a cell just for rows it currently shows; the others are filled by
    // tableCellAtIndex when they come into view.
    TableViewCell* cell = table->cellAtIndex(row);
    if (cell == nullptr) return;
    if (table == headTable && page == 0) fillHeadRow(cell, row);
    if (table == frameTable && page == 2) fillFrameRow(cell, row);
}

void ChangeHeadPortrait::freshTableView(bool reload) {
    TableView* table = shownTable();
    if (table == nullptr) return;
    if (reload) {
        table->reloadData();
        return;
    }
    // Refilling in place fits a change of marks or texts. When the number of entries changes, the
    // caller must ask for a reload, because the table would otherwise keep its old rows.
    const long rows = numberOfCellsInTableView(table);
    for (long r = 0; r < rows; ++r) refillRow(table, r);
}

// --- touches and choices

void ChangeHeadPortrait::tableCellTouched(TableView* table, TableViewCell* cell, engine::Touch* touch) {
    if (table == nullptr || cell == nullptr || touch == nullptr || table != shownTable()) return;
    if (page == 0) {
        engine::Node* title = cell->getChildByName("Cell_Title");
        // The tag holds the row number from fillHeadRow: anything but 0 is a row of heads, 0 is
        // the avatar row.
        if (title != nullptr && title->getTag() != 0) {
            for (int i = 1; i <= kHeadsPerRow; ++i) {
                engine::Node* c = cell->getChildByPath("Cell/Cell_" + std::to_string(i));
                // Cells past the end of the list are hidden in the last row but still have a box,
                // so they are passed over.
                if (c == nullptr || !c->isVisible()) continue;
                engine::Node* head = c->getChildByName("Head");
                if (!nodes::touchInBox(head, touch)) continue;
                onClickSelectHeadPortraitButton(head, TouchEventType::Ended);
                updateRefreshTime(0.f);
                return;
            }
            return;
        }
        for (int i = 1; i <= kSlots; ++i) {
            if (!nodes::touchInBox(cell->getChildByPath("Cell_Photo/Cell_" + std::to_string(i)), touch)) continue;
            engine::log("CustomHeadIcon click %d", i);
            onClickSelectCustomHeadIcon(i - 1);
            return;
        }
        return;
    }
    if (page != 2) return;
    for (int j = 1; j <= kFramesPerRow; ++j) {
        engine::Node* c = cell->getChildByPath("Cell/Cell_" + std::to_string(j));
        if (c == nullptr || !c->isVisible()) continue;
        engine::Node* head = c->getChildByName("Head");
        if (!nodes::touchInBox(head, touch)) continue;
        // Real frame ids start at 1 * 10000 + 111 = 10111, so the test lets them through and stops
        // the 0 of an entry without a row.
        if (head->getTag() > 10000) {
            chosenFrame() = head->getTag();
            chooserPlayButtonSound();
        }
        break;
    }
    // The panel is drawn before the rows, and from chosenFrame(), so a touch that hit no frame
    // just draws the current choice again.
    setHeadInfoUI(static_cast<unsigned>(chosenFrame()));
    freshTableView(false);
}

void ChangeHeadPortrait::onClickSelectHeadPortraitButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int k = nodes::tagOf(sender);
    if (k < 0 || static_cast<size_t>(k) >= chooserHeads().size()) return;
    // Positions are shifted by 3 to keep clear of the avatar slots 0 to 2.
    chosenHead = k + 3;
    // A first answer from validity alone; the refill below runs fillHeadRow, which also switches
    // the button off when this head is already worn.
    setConfirm(headIsValid(chooserHeads()[static_cast<size_t>(k)]));
    freshTableView(false);
    chooserPlayButtonSound();
}

void ChangeHeadPortrait::onClickSelectCustomHeadIcon(int slot) {
    // Slots 0 to 2 alone are accepted, as 3 and up in chosenHead would mean a head of the list.
    const auto* entry = slot <= 2 ? chooserAvatarAt(slot) : nullptr;
    // An empty slot cannot be chosen. Statuses other than 2 can, which shows the photo in the
    // panel with the confirm button off.
    if (entry == nullptr || entry->status() == 1) return;
    chosenHead = slot;
    setConfirm(entry->status() == 2);
    freshTableView(false);
    chooserPlayButtonSound();
}

void ChangeHeadPortrait::onClickTabBtn(engine::Ref* sender, TouchEventType type) {
    if (type == TouchEventType::Ended) showPage(nodes::tagOf(sender));
}

void ChangeHeadPortrait::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close();
}

// Turns the choice into a change request. True means it was sent, and onClickConformButton then
// closes the window; on false the chooser stays open.
bool ChangeHeadPortrait::sendChosen() {
    // What the stores hold at the press: a choice expired or taken away since it drew is told.
    const auto gone = [this] {
        return ui::common::confirmHolds(this, [] { return std::string("what was chosen is no longer yours"); });
    };
    pto::common::CChange m;
    if (page == 2) {
        const SHeadIcon entry = chooserRoles().getHeadFrameForId(static_cast<unsigned>(chosenFrame()));
        // Still in the list, owned and not expired.
        if (entry.id == 0 || !headIsValid(entry)) return gone();
        // A frame sends its record id in the same field as a head and leaves the avatar field
        // unset; a head of the list sends kNoCustomAvatar beside its id.
        m.set_headicon(chosenFrame());
    } else if (page == 0 && chosenHead >= 3) {
        // Removes the shift by 3: choice 3 is entry 0. The bound is tested before the entry is
        // read, as the list may have shrunk since the touch.
        const size_t k = static_cast<size_t>(chosenHead - 3);
        if (k >= chooserHeads().size() || !headIsValid(chooserHeads()[k])) return gone();
        m.set_headicon(static_cast<int32_t>(chooserHeads()[k].id));
        m.set_customheadicon(kNoCustomAvatar);
    } else if (page == 0 && chosenHead >= 0) {
        if (!CustomHeadIconManager::s_Instance.isOpen()) {
            MessageTip::CreateTips(nodes::text(kTextAvatarsClosed));
            return false;
        }
        const auto* entry = chooserAvatarAt(chosenHead);
        // The same status that enables the button is required again here, because it may have
        // changed since the row was drawn.
        if (entry == nullptr || entry->status() != 2) return gone();
        m.set_customheadicon(static_cast<uint32_t>(chosenHead));
    } else {
        // No choice yet, or the page without a list: nothing is sent and nothing is told.
        return false;
    }
    if (!data::LogicLink::send(m)) {
        engine::log("ChangeHeadPortrait: the change was not sent; the chooser stays");
        bag::showRefusedSend();
        return false;
    }
    return true;
}

void ChangeHeadPortrait::onClickConformButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (sendChosen()) close();
}

void ChangeHeadPortrait::updateRefreshTime(float) {
    // Runs every second and also after draws. The refreshing test stops the inner call that
    // setHeadInfoUI makes while an expired frame is being redrawn below.
    if (rootNode == nullptr || refreshing || page == 1) return;
    engine::Node* label = nodes::child(rootNode, kChooserFreeTime);
    SHeadIcon entry{0, 0};
    bool found = false;
    if (page == 2) {
        entry = chooserRoles().getHeadFrameForId(static_cast<unsigned>(chosenFrame()));
        found = entry.id != 0;
    } else if (page == 0 && chosenHead > 2 && static_cast<size_t>(chosenHead - 3) < chooserHeads().size()) {
        entry = chooserHeads()[static_cast<size_t>(chosenHead - 3)];
        found = true;
    }
    // Permanent and unowned entries have no end time to count down to, so the label is hidden.
    if (!found || chooserRecordFor(entry.id) == nullptr || entry.validTime == 0 || entry.validTime == -1) {
        nodes::show(label, false);
        return;
    }
    // Times are in milliseconds; the division drops the rest, so 1999 ms left count as 1 s and 999
    // ms as 0.
    const int64_t s = (entry.validTime - CTimeMgr::Instance()->GetCurTime()) / 1000;
    std::string text;
    if (s < 1) {
        text = chooserTextWith(kTextSeconds, 0);
        if (page == 2) {
            // The chosen frame has run out, so the panel and the rows are drawn again to lock it
            // and switch the confirm button off. The flag must be set before these calls and
            // cleared after them, or the countdown would call itself without end.
            refreshing = true;
            setHeadInfoUI(static_cast<unsigned>(chosenFrame()));
            freshTableView(false);
            refreshing = false;
        }
    } else if (s >= 86400) {
        // Days are counted with the begun one: 90000 s gives 90000 / 86400 + 1 = 2. Hours and
        // minutes below round down, so 7300 s shows 2 hours. The tests run from the largest unit
        // to the smallest, and each relies on the ones before it.
        text = chooserTextWith(kTextDays, s / 86400 + 1);
    } else if (s >= 3600) {
        text = chooserTextWith(kTextHours, s / 3600);
    } else if (s >= 60) {
        text = chooserTextWith(kTextMinutes, s / 60);
    } else {
        text = chooserTextWith(kTextSeconds, s);
    }
    nodes::setText(label, text);
    nodes::show(label, true);
}

void ChangeHeadPortrait::dropStaleSelection() {
    // A list that shrank under a choice: the choice goes rather than naming another entry.
    if (chosenHead >= 3 && static_cast<size_t>(chosenHead - 3) >= chooserHeads().size()) chosenHead = -1;
    if (chosenHead >= 0 && chosenHead <= 2 && chooserAvatarAt(chosenHead) == nullptr) chosenHead = -1;
    // Going back to 0 lets updateFrames pick the worn frame, or the first of the list, at the next
    // draw.
    if (chosenFrame() != 0 && chooserRoles().getHeadFrameForId(static_cast<unsigned>(chosenFrame())).id == 0)
        chosenFrame() = 0;
}

void ChangeHeadPortrait::drawChooser() {
    if (rootNode == nullptr) return;
    // Stale choices go first, so that updateFrames can put a default in their place and the panel
    // and rows below do not work from an entry that is gone.
    dropStaleSelection();
    updateFrames();
    // The old counts are kept before being overwritten; comparing them at the end decides between
    // a reload and a refill in place.
    const int previous = headCount;
    const int previousFrames = frameCount;
    headCount = static_cast<int>(chooserHeads().size());
    frameCount = static_cast<int>(chooserFrames().size());
    // The info panel as the opening draws it on the page shown (the own head is the role store's,
    // which a sync may have changed); the rows below draw a chosen entry's over it.
    if (page >= 0) setHeadInfoUI(static_cast<unsigned>(page == 2 ? chosenFrame() : infoIds[static_cast<size_t>(page)]));
    // A frame list that grew or shrank needs new rows as much as a head list does.
    freshTableView(headCount != previous || frameCount != previousFrames);
}
