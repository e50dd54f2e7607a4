/*
 * Shows a window with two pages, one to browse, search and join guilds and one to found a guild.
 * Nodes are built at the first show(); after that the timeline's clips lead the flow, since an out
 * clip's end callback swaps the page or removes the window. The list keeps no rows of its own: the
 * count, the order and the selected row are worked out from the guild store at each call, and only
 * the selected guild's id and the search state are held here. The founding page edits five design
 * indexes in m_design, which the preview and the create request both read.
 */
#include "ui/features/social/GuildCreateHUD.h"

#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/TableReload.h"
#include "ui/features/social/GuildShared.h"
#include "ui/store/GuildFlag.h"

using engine::ui::TouchEventType;
using namespace guildui;

namespace {
// One hidden layout node serves as the pattern for the rows: each cell holds a copy of it, and its
// size gives the cell size and the row height used for scrolling.
constexpr const char* kRowTemplate = "Root/Guild_List/Guild_List_2/Cell";
// The position in this array is the part number used throughout: it indexes m_design and
// guildrules::kFlagRows and is packed into the arrow buttons' tags. Changing the order here means
// changing it in all of those and in onClickCreate.
constexpr const char* kDesignNodes[5] = {"Info/Flag", "Info/Icon", "Info/Decor", "Info/FlagColor", "Info/IconColor"};

}  // namespace

GuildCreateHUD* GuildCreateHUD::create() { return engine::createObject<GuildCreateHUD>(); }

bool GuildCreateHUD::init() { return engine::Layer::init(); }

// The mark holds the last join or create that was sent, so the sound plays on leaving only when
// that was a create. A search does not touch the mark.
void GuildCreateHUD::onExit() {
    if (m_lastRequest == kCreateSent) playSound(kCreateSound);
    engine::Layer::onExit();
}

void GuildCreateHUD::play(const char* clip) {
    if (m_timeline != nullptr) m_timeline->play(clip, false);
}

// build() has to come first, as the page and flag calls work on the nodes it finds. Each opening
// starts on the list page; the flag call also brings the design indexes into range before anything
// is sent.
void GuildCreateHUD::show() {
    if (!m_built) build();
    m_redraw.open();
    showPage(0);
    showSelectGuildFlag();
    play("p1_all_in");
}

void GuildCreateHUD::hide() {
    // Removal can drop the last reference to this window, so the local one keeps it alive until
    // the call has returned.
    engine::RefPtr<GuildCreateHUD> keep(this);
    removeFromParentAndCleanup(true);
}

void GuildCreateHUD::build() {
    // Set before the load, so a layout that fails is not tried again at the next show().
    m_built = true;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("GuildCreateHUD: %s does not load; no guild list", kLayout);
        return;
    }
    m_timeline = engine::LayoutLoader::createTimeline(kLayout);
    if (m_timeline != nullptr) {
        m_root->runAction(m_timeline);
        // The close button and the back key only start p1_all_out; the window is removed when that
        // clip ends. The two other callbacks swap the pages between an out clip and an in clip.
        m_timeline->setAnimationEndCallFunc("p1_all_out", [this] { hide(); });
        m_timeline->setAnimationEndCallFunc("p1_s_out", [this] { p1_s_out_callback(); });
        m_timeline->setAnimationEndCallFunc("p2_s_out", [this] { p2_s_out_callback(); });
    }
    addChild(m_root, 0, kClassName);
    nodes::bindTouchAt(m_root, "Root/_Title/Btn_Close", this, &GuildCreateHUD::onClickBack);
    m_tab1 = nodes::childAs<engine::ui::Widget>(m_root, "Root/TabBar/Tab_1");
    m_tab2 = nodes::childAs<engine::ui::Widget>(m_root, "Root/TabBar/Tab_2");
    // The tags are the page numbers, which onClickTabBar compares with m_currentPage.
    if (m_tab1 != nullptr) m_tab1->setTag(0);
    if (m_tab2 != nullptr) m_tab2->setTag(1);
    nodes::bindTouchAt(m_root, "Root/TabBar/Tab_1", this, &GuildCreateHUD::onClickTabBar);
    nodes::bindTouchAt(m_root, "Root/TabBar/Tab_2", this, &GuildCreateHUD::onClickTabBar);

    m_joinPage = nodes::child(m_root, "Root/Guild_List");
    nodes::bindTouchAt(m_joinPage, "Info/Btn_Enter", this, &GuildCreateHUD::onClickJoin);
    nodes::bindTouchAt(m_joinPage, "FindGuild/Btn_Search", this, &GuildCreateHUD::onClickSearch);
    nodes::bindTouchAt(m_joinPage, "FindGuild/Btn_clear", this, &GuildCreateHUD::onClickClearSearch);
    // Hidden until drawList() finds a row to describe, so the panel does not show the layout's
    // sample text.
    nodes::showAt(m_joinPage, "Info", false);

    m_createPage = nodes::child(m_root, "Root/Guild_Build");
    if (auto* name = nodes::childAs<engine::ui::TextField>(m_createPage, "EnterName/TextField")) {
        name->setTextVerticalAlignment(engine::ui::TextVAlignment::Center);
        name->addEventListener([this](engine::Ref* s, engine::ui::TextField::EventType e) {
            onNameTextChanged(s, static_cast<int>(e));
        });
    }
    nodes::showAt(m_createPage, "EnterName/Alart", false);
    if (auto* text = nodes::childAs<engine::ui::TextField>(m_createPage, "EnterAnnounce/TextField"))
        text->addEventListener([this](engine::Ref* s, engine::ui::TextField::EventType e) {
            onDeclarationTextChanged(s, static_cast<int>(e));
        });
    nodes::showAt(m_createPage, "EnterAnnounce/Alart", false);
    nodes::bindTouchAt(m_createPage, "Btn_Build", this, &GuildCreateHUD::onClickCreate);
    showPrice(nodes::child(m_createPage, "Btn_Build/Cost"), config::guild::GuildModule::CreateByCost);
    nodes::bindTouchAt(m_createPage, "Btn_Switch", this, &GuildCreateHUD::onClickSwitchJoin);
    // The switch is bright while m_openJoin is false, the same value that onClickCreate sends as
    // issetapply.
    nodes::setBright(nodes::child(m_createPage, "Btn_Switch"), !m_openJoin);
    for (int part = 0; part < 5; ++part)
        for (int side = 0; side < 2; ++side) {
            const std::string path = std::string(kDesignNodes[part]) + (side == 0 ? "/Btn_L" : "/Btn_R");
            // The tag packs part and direction as part * 2 + side: the right arrow of part 3 gets
            // 3 * 2 + 1 = 7, and onClickSelectFlag unpacks it with 7 / 2 = 3 and 7 % 2 = 1. Ten
            // buttons use the tags 0 to 9.
            if (engine::Node* b = nodes::child(m_createPage, path)) b->setTag(part * 2 + side);
            nodes::bindTouchAt(m_createPage, path, this, &GuildCreateHUD::onClickSelectFlag);
        }

    if (auto* cell = nodes::childAs<engine::ui::Widget>(m_root, kRowTemplate)) {
        cell->setTouchEnabled(true);
        cell->setVisible(false);
    }
    engine::Node* placeholder = nodes::child(m_root, "Root/Guild_List/Guild_List_2/List");
    m_table = ui::common::tableInPlaceOf(placeholder, this, this);
    if (m_table != nullptr) {
        placeholder->setVisible(false);
        nodes::disableTouch(nodes::child(m_root, "Root/Guild_List/Guild_List_2"));
        m_table->setCascadeOpacityEnabled(true);
    }
    ui::common::addBackKeyListener(this, [this] { play("p1_all_out"); });
}

// The tab of the shown page is the one that is not bright, hence the crossed conditions. A number
// other than 0 or 1 changes nothing.
void GuildCreateHUD::showPage(int page) {
    if (page != 0 && page != 1) return;
    m_currentPage = page;
    if (m_tab1 != nullptr) m_tab1->setBright(page == 1);
    setTabTag(m_tab1, page == 0);
    nodes::show(m_joinPage, page == 0);
    if (m_tab2 != nullptr) m_tab2->setBright(page == 0);
    setTabTag(m_tab2, page == 1);
    nodes::show(m_createPage, page == 1);
}

// A press starts the out clip of the page being left and changes no page itself. From page 0, tag
// 1 plays p1_s_out, whose end callback shows page 1 and plays p2_s_in. Pressing the tab of the
// current page does nothing.
void GuildCreateHUD::onClickTabBar(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int tag = nodes::tagOf(sender);
    if (tag == m_currentPage) return;
    if (tag == 1) play("p1_s_out");
    else if (tag == 0) play("p2_s_out");
}

void GuildCreateHUD::p1_s_out_callback() {
    showPage(1);
    play("p2_s_in");
}

void GuildCreateHUD::p2_s_out_callback() {
    showPage(0);
    play("p1_s_in");
}

void GuildCreateHUD::onClickBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) play("p1_all_out");
}

void GuildCreateHUD::updateHUD() { m_redraw.redraw(); }

// The choice of list here must stay the same as in guildAt(), which checks its row against this
// count and then indexes the list it picked.
int GuildCreateHUD::rowCount() const {
    return m_searchActive && !m_searchText.empty() ? clans().searchGuildList.guildinfo_size()
                                                   : clans().randGuildList.guildinfo_size();
}

// Gives null for a row outside the list, including the -1 that selectedRow() returns for an empty
// one. The pointer leads into the store's own message, so use it at once and do not keep it past a
// change of that list.
const pto::guild::PBGuildViewInfo* GuildCreateHUD::guildAt(int r) const {
    if (r < 0 || r >= rowCount()) return nullptr;
    // Search results in the server's order; the recommended guilds in their own.
    if (m_searchActive && !m_searchText.empty()) return &clans().searchGuildList.guildinfo(r);
    // recommendedOrder() gives store indexes in display order: with an order of {2, 0, 1}, row 0
    // shows store entry 2. It is worked out again at every call, so it cannot lag behind a changed
    // store.
    const auto& store = clans().randGuildList;
    std::vector<guildrules::GuildKey> keys;
    for (const auto& g : store.guildinfo()) keys.push_back({g.memcount(), g.totalcount(), g.levelinfo().level()});
    const std::vector<size_t> order = guildrules::recommendedOrder(keys);
    return static_cast<size_t>(r) < order.size() ? &store.guildinfo(static_cast<int>(order[static_cast<size_t>(r)]))
                                                 : nullptr;
}

// Copies the rows in the order they are displayed, so the result stays valid when the store
// changes.
pto::guild::PBGuildViewList GuildCreateHUD::shownList() const {
    pto::guild::PBGuildViewList list;
    for (int r = 0; r < rowCount(); ++r)
        if (const auto* g = guildAt(r)) *list.add_guildinfo() = *g;
    return list;
}

// The selection is held as a guild id, not a row, so it follows its guild when the order changes:
// picked at row 3 and now listed at row 1, it gives 1. An id of 0 means nothing was picked and
// gives the first row; an empty list gives -1.
int GuildCreateHUD::selectedRow() const {
    const int rows = rowCount();
    if (rows == 0) return -1;
    if (m_selectedGuildId == 0) return 0;
    for (int r = 0; r < rows; ++r)
        if (const auto* g = guildAt(r); g != nullptr && g->guildid() == m_selectedGuildId) return r;
    // The selected guild left the list: the first row.
    return 0;
}

// The details panel and the table are drawn from the same selection. On an empty list the row is
// -1, which hides the panel and makes guildAt() return null, so no details are written.
void GuildCreateHUD::drawList() {
    const int selected = selectedRow();
    nodes::showAt(m_joinPage, "Info", selected >= 0);
    if (const auto* g = guildAt(selected)) showSelectGuildInfo(*g);
    if (m_table != nullptr) m_table->reloadData();
}

engine::Size GuildCreateHUD::tableCellSizeForIndex(engine::ui::TableView*, long) {
    const engine::Node* t = nodes::child(m_root, kRowTemplate);
    return t != nullptr ? t->getContentSize() : engine::Size();
}

long GuildCreateHUD::numberOfCellsInTableView(engine::ui::TableView*) { return rowCount(); }

engine::ui::TableViewCell* GuildCreateHUD::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = ui::common::cellWithCopyOf(table, nodes::child(m_root, kRowTemplate), "Cell");
    const int i = static_cast<int>(idx);
    const pto::guild::PBGuildViewInfo* found = guildAt(i);
    // The store may hold fewer guilds than when the table asked for its count; such a cell is
    // returned without being filled.
    if (found == nullptr) return cell;
    const auto& g = *found;
    cell->setTag(i);
    nodes::setTextAt(cell, "Cell/Name", g.baseinfo().name());
    nodes::setTextAt(cell, "Cell/Member", std::to_string(g.memcount()) + "/" + std::to_string(g.totalcount()));
    nodes::setTextAt(cell, "Cell/Level", std::to_string(g.levelinfo().level()));
    drawFlag(nodes::child(cell, "Cell/GuildFlag"), g.baseinfo());
    // Compared with the worked-out row, so the first row is lit even before the player picks one.
    nodes::showAt(cell, "Cell/Light", i == selectedRow());
    cell->setCascadeOpacityEnabledRecursively(true);
    return cell;
}

void GuildCreateHUD::tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) {
    if (table == nullptr || table != m_table || cell == nullptr) return;
    pickRow(static_cast<int>(cell->getIdx()));
}

// Touches and pressMeaning() both select through here. The id is set before the redraw so that the
// new row is lit and described, and the scroll offset is read before it because the redraw can
// reload the table. Afterwards touchedRowOffset() works out the offset to set from the old one,
// the row height and the view height.
void GuildCreateHUD::pickRow(int row) {
    const auto* g = guildAt(row);
    if (g == nullptr || m_table == nullptr) return;
    m_selectedGuildId = g->guildid();
    const engine::Vec2 offset = m_table->getContentOffset();
    m_redraw.redraw();
    const engine::Node* t = nodes::child(m_root, kRowTemplate);
    const float h = t != nullptr ? t->getContentSize().height : 0.f;
    const float y = guildrules::touchedRowOffset(offset.y, h, rowCount(), selectedRow(), m_table->getViewSize().height);
    m_table->setContentOffset(engine::Vec2(offset.x, y), false);
}

namespace {
constexpr const char* kGuildMeaning = "guild ";
}  // namespace

std::string GuildCreateHUD::meaningOfPress(const engine::Node* widget) const {
    const auto* g = ui::common::inRowOf(widget, m_table) ? guildAt(selectedRow()) : nullptr;
    return g != nullptr ? kGuildMeaning + std::to_string(g->guildid()) : std::string();
}

// Takes the text meaningOfPress() makes and selects the guild by id, wherever it is listed now:
// "guild 42" leaves "42", which is compared as text with each row's id. Returns false for another
// prefix or a guild no longer in the list.
bool GuildCreateHUD::pressMeaning(const std::string& meaning) {
    if (meaning.rfind(kGuildMeaning, 0) != 0) return false;
    const std::string id = meaning.substr(std::string(kGuildMeaning).size());
    for (int r = 0; r < rowCount(); ++r)
        if (const auto* g = guildAt(r); g != nullptr && std::to_string(g->guildid()) == id) {
            pickRow(r);
            return true;
        }
    return false;
}

void GuildCreateHUD::showSelectGuildInfo(const pto::guild::PBGuildViewInfo& g) {
    nodes::setTextAt(m_joinPage, "Info/GuildAnnounce/Txt", g.baseinfo().declaration());
    nodes::setTextAt(m_joinPage, "Info/Title/Tag", g.baseinfo().name());
    nodes::setTextAt(m_joinPage, "Info/GuildID", textOf(15049, std::to_string(g.guildid())));
    drawFlag(nodes::child(m_joinPage, "Info/GuildFlag"), g.baseinfo());
    showTotemPicture(nodes::child(m_joinPage, "Image_Ani"), g.baseinfo().totem());
}

void GuildCreateHUD::onClickJoin(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The guild selected as the store lists it now.
    const pto::guild::PBGuildViewInfo* g = guildAt(selectedRow());
    // Null only when the list is empty. With no pick made, the request goes to the first row's
    // guild, the one the details panel shows.
    if (g == nullptr) return;
    pto::guild::CGuildOperationRequire m;
    m.set_optype(pto::guild::GuildOpType_2);
    m.set_guildid(g->guildid());
    if (sendOrTip(m, kListWindow)) m_lastRequest = kJoinSent;
}

void GuildCreateHUD::onClickSearch(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const std::string text = nodes::getText(nodes::child(m_joinPage, "FindGuild/TextField_1"));
    if (text.empty()) return toastId(15026);
    pto::guild::CGuildSelectRequire m;
    m.add_guildname(text);
    // A refused search must not switch the list to results that will never come.
    if (!sendOrTip(m, kListWindow)) return;
    // The results show from their first row.
    m_searchText = text;
    // Text and flag are set together because the list counts as a search only when the flag is on
    // and the text is not empty. The id of 0 drops the old pick, so the first result becomes the
    // selected one.
    m_searchActive = true;
    m_selectedGuildId = 0;
}

// Goes back to the recommended guilds already in the store, with no new request, and selects the
// first of them.
void GuildCreateHUD::onClickClearSearch(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    m_searchActive = false;
    m_searchText.clear();
    m_selectedGuildId = 0;
    nodes::setTextAt(m_joinPage, "FindGuild/TextField_1", "");
    m_redraw.redraw();
}

// The counter uses the same limit that onClickCreate checks, so a change to the limit reaches
// both. The declaration's counter works the same way.
void GuildCreateHUD::onNameTextChanged(engine::Ref*, int) {
    showCounter(nodes::child(m_createPage, "EnterName/Alart"),
                nodes::getText(nodes::child(m_createPage, "EnterName/TextField")), guildrules::kNameLimit);
}

void GuildCreateHUD::onDeclarationTextChanged(engine::Ref*, int) {
    showCounter(nodes::child(m_createPage, "EnterAnnounce/Alart"),
                nodes::getText(nodes::child(m_createPage, "EnterAnnounce/TextField")), guildrules::kDeclarationLimit);
}

// The checks run in order and the first failure ends the press with one message: price, then name,
// then declaration, each text tested for being empty before its length. A balance equal to the
// price passes; one less opens the recharge question instead.
void GuildCreateHUD::onClickCreate(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int cost = config::guild::GuildModule::CreateByCost;
    if (bootyOwned() < cost) return askRecharge(this, cost);
    const std::string name = nodes::getText(nodes::child(m_createPage, "EnterName/TextField"));
    if (name.empty()) return toastId(15035);
    if (!guildrules::fits(name, guildrules::kNameLimit)) return toastId(5051);
    const std::string declaration = nodes::getText(nodes::child(m_createPage, "EnterAnnounce/TextField"));
    if (declaration.empty()) return toastId(15047);
    if (!guildrules::fits(declaration, guildrules::kDeclarationLimit)) return toastId(5052);
    pto::guild::CCreateGuildRequire m;
    m.set_userid(RoleInfoManager::s_Instance.m_selfInfo.userId);
    auto* b = m.mutable_baseinfo();
    b->set_name(name);
    b->set_declaration(declaration);
    b->set_flag(m_design[0]);
    // The design order is flag, totem, ground, flag colour, totem colour, so ground takes index 2
    // and totem index 1.
    b->set_ground(m_design[2]);
    b->set_totem(m_design[1]);
    b->set_flagcolor(m_design[3]);
    b->set_totemcolor(m_design[4]);
    m.set_issetapply(!m_openJoin);
    if (sendOrTip(m, kListWindow)) m_lastRequest = kCreateSent;
}

void GuildCreateHUD::onClickSelectFlag(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    const int t = nodes::tagOf(sender);
    // An odd tag steps forward and an even one back: tag 4 lowers part 2 by one. The index may
    // leave its range here, below the first choice or past the last, and showSelectGuildFlag() has
    // to follow to wrap it. A tag outside 0 to 9 changes no part.
    if (t >= 0 && t <= 9) m_design[static_cast<size_t>(t / 2)] += t % 2 == 1 ? 1 : -1;
    showSelectGuildFlag();
}

void GuildCreateHUD::showSelectGuildFlag() {
    for (size_t part = 0; part < 5; ++part) {
        const auto* r = row<config::guild::GuildFlagConfig>(guildrules::kFlagRows[part]);
        if (r == nullptr) continue;
        // The wrapped index is stored back, so the create request sends the choice that the
        // preview shows. A part whose config row is missing is skipped and keeps its index.
        m_design[part] = guildrules::wrapIndex(m_design[part], r->Count);
        const config::guild::GuildFlagValue* choice = flagChoice(r, m_design[part]);
        if (choice == nullptr) continue;
        if (choice->Param1 != nullptr)
            nodes::setTextAt(m_createPage, std::string(kDesignNodes[part]) + "/Back/Tag", choice->Param1->Text);
        // Part 1 is the totem, the one part that also has a large picture on the page; the other
        // parts show only their label and the small flag.
        if (part == 1 && !choice->Value.empty()) nodes::loadFrame(nodes::child(m_createPage, "Image_Ani"), choice->Value);
    }
    storeview::setGuildFlag(clans(), nodes::child(m_createPage, "Info/GuildFlag"), m_design[0], m_design[1], m_design[2],
                            m_design[3], m_design[4]);
}

void GuildCreateHUD::onClickSwitchJoin(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    m_openJoin = !m_openJoin;
    nodes::setBright(nodes::child(m_createPage, "Btn_Switch"), !m_openJoin);
}
