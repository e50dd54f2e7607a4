/*
 * Fills a store page with two tables, one of recommended and one of discounted commodities, and an
 * advert carousel. This class serves both tables and tells them apart by their tags. synItems
 * gathers the three lists from the store, and the tables and the carousel's dots are built from
 * them, so it has to run first; drawGoods repeats it for a page already standing. The carousel
 * keeps its own copy of the adverts its pages were made from, because it is built only once all
 * pictures are on the device. Three keyed timers run beside this: countdowns each second, the
 * carousel's turn, and the single delayed opening.
 */
#include "ui/features/store/CNewStoreRecommendView.h"

#include <charconv>
#include <limits>
#include <string>
#include <string_view>

#include "data/ServerSettings.h"
#include "data/clock/CTimeMgr.h"
#include "data/item/ItemManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Controls.h"
#include "engine/ui/ScrollView.h"
#include "events/LogicEventSystem.h"
#include "session/HttpFileDownload.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/TouchHit.h"
#include "ui/common/UiEvents.h"
#include "ui/features/store/CNewStoreBuyItemView.h"
#include "ui/features/store/StoreSlotFill.h"
#include "ui/store/ItemCells.h"
#include "util/KorvoSort.h"
#include "util/TextFormatUtil.h"
#include "util/TimeSpan.h"
#include "util/image/PngImage.h"

using engine::ui::TouchEventType;

namespace {

constexpr int kRcTextDiscountChanged = 10717;
constexpr int kRcTextDays = 471;
constexpr int kRcTextHours = 472;
constexpr int kRcTextMinutes = 473;
constexpr int kRcTextSeconds = 474;
// A carousel picture is a banner: anything larger is not one.
constexpr korvo_util::image::PngCaps kRcAdvertCaps{4096, 4096ull * 4096ull};

int64_t rc_now() { return CTimeMgr::Instance()->GetCurTime(); }
CStoreDataInfoMgr* rc_store() { return CStoreDataInfoMgr::Instance(); }

// A picture is on the device when the downloader finished it and can name its file.
bool rc_onDevice(const ActivityPic& p) {
    return HttpFileDownload::getInstance()->getIsDownloadFile(p.url.c_str()) &&
           !HttpFileDownload::getLocalFilePathFromURL(p.url).empty();
}

// A table view in place of a placeholder list of "Page_1".
engine::ui::TableView* rc_table(engine::Node* page, const char* list, int tag, engine::ui::TableView::Direction d,
                                CNewStoreRecommendView* owner) {
    engine::Node* holder = nodes::child(page, list);
    if (holder == nullptr) {
        engine::log("CNewStoreRecommendView: the layout has no Page_1/%s", list);
        return nullptr;
    }
    holder->removeAllChildren();
    engine::ui::TableView* table = engine::ui::TableView::create(owner, holder->getContentSize());
    // The tag is set before reloadData, because the owner picks the list, the cell size and the
    // cell content by it. A table with neither tag would count no rows.
    table->setTag(tag);
    table->setDirection(d);
    table->setAnchorPoint(engine::Vec2(0, 0));
    table->setIgnoreAnchorPointForPosition(false);
    // The table becomes a child of the page like the holder it replaces, so the holder's position
    // can be used unchanged.
    table->setPosition(holder->getPosition());
    table->setDelegate(owner);
    table->setVerticalFillOrder(engine::ui::TableView::VerticalFillOrder::TopDown);
    table->reloadData();
    page->addChild(table);
    return table;
}

}  // namespace

CNewStoreRecommendView* CNewStoreRecommendView::create() { return engine::createObject<CNewStoreRecommendView>(); }

CNewStoreRecommendView::CNewStoreRecommendView() {
    // Starts before any table exists; updateRefreshTime passes over the null tables until
    // initLayer has made them.
    schedule([this](float dt) { updateRefreshTime(dt); }, 1.f, kRefreshKey);
}

CNewStoreRecommendView::~CNewStoreRecommendView() {
    // The timers' functions hold this object's pointer, so they are taken off before it is gone.
    unschedule(kRefreshKey);
    unschedule(kRoundKey);
    unschedule(kOpenKey);
}

// Gives the carousel's interval in seconds. A missing setting quietly yields kDefaultInterval, an
// unusable one yields the same with a log line.
float CNewStoreRecommendView::readInterval() {
    const std::string* row = data::serverSetting(kIntervalSetting);
    if (row == nullptr) return kDefaultInterval;
    // A decimal number of milliseconds ("1500.5"), blanks around it allowed.
    std::string_view text(*row);
    // The range from tab to carriage return takes in the line breaks too, so a setting that ends
    // in a newline still parses.
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so one plus is dropped here: "+1500" reads as
    // 1500. The text "+-5" keeps its plus and fails to parse.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    double ms = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), ms);
    // Milliseconds become seconds: 1500.5 gives 1.5005. The check that follows also wants the
    // whole text used, which refuses "1500ms". Written as a negated comparison it catches "nan" as
    // well, which from_chars can read, and "inf" fails the upper bound.
    const double seconds = ms / 1000.0;
    // Only a positive finite interval a float holds: anything else would turn every frame or never.
    if (err != std::errc() || end != text.data() + text.size() || !(seconds > 0.0) ||
        seconds > static_cast<double>(std::numeric_limits<float>::max())) {
        engine::log("CNewStoreRecommendView: rotation setting %d \"%s\" is no positive interval; %.1f s kept",
                    kIntervalSetting, row->c_str(), kDefaultInterval);
        return kDefaultInterval;
    }
    return static_cast<float>(seconds);
}

void CNewStoreRecommendView::initLayer(int commodityId) {
    // The page is built once. A failed load leaves m_root null, so a later call starts over.
    if (m_root != nullptr) return;
    m_openId = commodityId;
    m_root = HelpFunc::CreateUINode(kLayout, false);
    if (m_root == nullptr) {
        engine::log("CNewStoreRecommendView: %s did not load", kLayout);
        return;
    }
    addChild(m_root, 0, kRootName);
    m_rotationInterval = readInterval();
    setVisible(false);
    m_pageTime = rc_now();
    // Must come before the tables and dots: rc_table reloads at once and asks for row counts, and
    // buildDots makes one dot for each advert.
    synItems();

    engine::Node* page = nodes::child(m_root, "Page_1");
    if (engine::Node* model = nodes::child(page, "Cell_1")) {
        model->setVisible(false);
        // Stored before the table is made, since its first reload already asks for the cell size.
        // The hidden model stays in the layout for tableCellAtIndex to clone; the same goes for
        // "Cell_2" below.
        m_recommendCellSize = model->getContentSize();
    }
    m_recommendTable = rc_table(page, "List_1", kRecommendTag, engine::ui::TableView::Direction::Horizontal, this);
    if (engine::Node* model = nodes::child(page, "Cell_2")) {
        model->setVisible(false);
        m_discountCellSize = model->getContentSize();
    }
    m_discountTable = rc_table(page, "List_2", kDiscountTag, engine::ui::TableView::Direction::Vertical, this);

    m_pageView = nodes::childAs<engine::ui::PageView>(page, "Ads/PageView");
    if (m_pageView != nullptr) {
        // Two listeners with separate work: the touch handler stops and restarts the turning and
        // detects taps, the page event moves the highlighted dot.
        nodes::bindTouch(m_pageView, this, &CNewStoreRecommendView::onPageTouchEvent);
        m_pageView->addEventListener([this](engine::Ref* s, engine::ui::PageView::EventType t) {
            pageViewEvent(s, static_cast<int>(t));
        });
    }
    buildDots();
    storefill::addCoinBar(page);
    refreshPageView();
    // May start before the pictures have arrived; updatePageRound does nothing until the pages are
    // built.
    schedule([this](float dt) { updatePageRound(dt); }, m_rotationInterval, kRoundKey);

    // Opened after the tables, dots and carousel have been set up, because a redraw works on all
    // of them.
    m_redraw.open();
    scheduleOnce([this](float dt) { showItemButton(dt); }, kOpenDelay, kOpenKey);
}

// Runs again whenever the adverts change, so the old dots are removed first. Without a model the
// list stays empty, and without a list nothing is built.
void CNewStoreRecommendView::buildDots() {
    auto* dots = nodes::childAs<engine::ui::ListView>(m_root, "Page_1/Ads/List");
    auto* model = nodes::childAs<engine::ui::Widget>(m_root, "Page_1/Ads/Cell");
    nodes::show(model, false);
    if (dots == nullptr) return;
    dots->setDirection(engine::ui::ScrollView::Direction::Horizontal);
    // The dots only show the position; the player can't drag them.
    dots->setTouchEnabled(false);
    dots->setBounceEnabled(false);
    dots->removeAllItems();
    if (model == nullptr) return;
    for (size_t i = 0; i < m_adverts.size(); ++i) {
        auto* dot = dynamic_cast<engine::ui::Widget*>(model->clone());
        if (dot == nullptr) continue;
        dot->setVisible(true);
        dots->pushBackCustomItem(dot);
    }
    // The current page's dot is the one that is not bright. A fresh carousel stands on its first
    // page, so the first dot is marked here; pageViewEvent moves the mark later.
    if (!dots->getItems().empty()) nodes::setBright(nodes::child(dots->getItem(0), "CheckBox_1"), false);
}

// Rebuilds all three lists from the store, each commodity read by id, and checks them against one
// reading of the clock.
void CNewStoreRecommendView::synItems() {
    m_recommended.clear();
    m_discounted.clear();
    m_adverts.clear();
    CStoreDataInfoMgr* store = rc_store();
    const int64_t now = rc_now();
    // Walks a copy of the ids, so the loop does not depend on the store's own list staying
    // unchanged during the calls inside it.
    for (int id : std::vector<int32_t>(store->m_suggestIds)) {
        const Commodity c = store->getCommodityForID(id);
        if (c.id == -1 || !storefill::inShowWindow(c, now)) continue;
        if (storefill::listable(c, false, "CNewStoreRecommendView")) m_recommended.push_back(c);
    }
    for (int id : std::vector<int32_t>(store->m_discountIds)) {
        const Commodity c = store->getCommodityForID(id);
        // Both ends of a discount count: with a start of 100 and an end of 200 it is listed at 100
        // and at 200. The test for an empty discount price list is what lets fillDiscountCell read
        // the first one.
        if (c.id == -1 || c.discountPrices.empty() || c.discountStart > now || now > c.discountEnd) continue;
        if (storefill::listable(c, true, "CNewStoreRecommendView")) m_discounted.push_back(c);
    }
    // Here both ends are left out: an advert from 100 to 200 runs from 101 to 199. The adverts are
    // not sorted and keep the store's order.
    for (const ActivityPic& p : store->m_activityPics)
        if (p.startTime < now && now < p.endTime) m_adverts.push_back(p);
    korvo_util::sort(m_recommended.begin(), m_recommended.end(), CStoreDataInfoMgr::sort_rec_rule);
    korvo_util::sort(m_discounted.begin(), m_discounted.end(), CStoreDataInfoMgr::sort_disc_rule);
}

// Builds the carousel in one go, or not at all while a picture is missing. A call that comes too
// early changes nothing and can be repeated; after a build further calls return at once, until
// drawGoods resets m_pagesBuilt.
void CNewStoreRecommendView::refreshPageView() {
    if (m_pagesBuilt || m_pageView == nullptr) return;
    for (const ActivityPic& p : m_adverts)
        if (!rc_onDevice(p)) return;
    m_pagesBuilt = true;
    // The pages get their own copy of the adverts, so page i still belongs to m_pageAdverts[i]
    // after synItems has refilled m_adverts. pageViewJump relies on that match.
    m_pageAdverts = m_adverts;
    m_pageView->removeAllPages();
    const engine::Size view = m_pageView->getContentSize();
    for (size_t i = 0; i < m_pageAdverts.size(); ++i) {
        auto* page = engine::ui::Layout::create();
        page->setContentSize(view);
        auto* image = engine::ui::ImageView::create();
        const std::string file = HttpFileDownload::getLocalFilePathFromURL(m_pageAdverts[i].url);
        korvo_util::image::RgbaPicture picture;
        korvo_util::image::PngHeader header;
        // Decoding proves that the file is whole and yields the width and height in the header;
        // the image control then loads the file itself.
        const auto status = korvo_util::image::decodePngFile(file, kRcAdvertCaps, picture, &header);
        // A cut or corrupt download has no size to scale by: its page stays empty.
        if (status == korvo_util::image::PngStatus::Ok && header.width > 0 && header.height > 0) {
            image->loadTexture(file);
            image->setContentSize(engine::Size(static_cast<float>(header.width), static_cast<float>(header.height)));
            // Width and height are scaled apart to fill the view exactly: a picture 1000 wide in a
            // view of 500 gets 0.5. Proportions other than the view's are stretched.
            image->setScaleX(view.width / static_cast<float>(header.width));
            image->setScaleY(view.height / static_cast<float>(header.height));
        } else {
            engine::log("CNewStoreRecommendView: advert picture %s is not a whole picture; not shown",
                        m_pageAdverts[i].url.c_str());
            image->setVisible(false);
        }
        image->setAnchorPoint(engine::Vec2(0, 0));
        page->addChild(image);
        // A page goes in even when its picture is hidden. Leaving it out would shift the later
        // pages, and a tap would then follow another advert's jump.
        m_pageView->insertPage(page, i);
    }
}

void CNewStoreRecommendView::updatePageRound(float) {
    if (!m_pagesBuilt || m_pageView == nullptr || m_pageAdverts.empty()) return;
    long next = m_pageView->getCurrentPageIndex() + 1;
    // Wraps to the first page: with 3 adverts the page after index 2 would be 3, which becomes 0.
    if (next < 0 || next >= static_cast<long>(m_pageAdverts.size())) next = 0;
    m_pageView->scrollToPage(next);
}

void CNewStoreRecommendView::startPageRound() {
    // Uses the same key as the timer set in initLayer, so endPageRound can stop either. After a
    // touch the carousel turns at kTouchedInterval instead of the interval read from the settings.
    schedule([this](float dt) { updatePageRound(dt); }, kTouchedInterval, kRoundKey);
}

void CNewStoreRecommendView::endPageRound() { unschedule(kRoundKey); }

// Touching stops the turning so that the page does not move under the finger, and both ways a
// touch can finish start it again. Without the restart on Canceled, an interrupted touch would
// leave the carousel standing.
void CNewStoreRecommendView::onPageTouchEvent(engine::Ref* sender, TouchEventType type) {
    auto* w = dynamic_cast<engine::ui::Widget*>(sender);
    switch (type) {
        case TouchEventType::Began:
            endPageRound();
            if (w != nullptr) m_touchStart = w->getTouchBeganPosition();
            break;
        case TouchEventType::Moved: endPageRound(); break;
        case TouchEventType::Ended: {
            if (w != nullptr && m_pageView != nullptr) {
                const engine::Vec2 end = w->getTouchEndPosition();
                const float dx = end.x - m_touchStart.x;
                const float dy = end.y - m_touchStart.y;
                // Compares squared distances, so no root is needed: less than 10 units of movement
                // is a tap. A move of 6 and 7 gives 85 and counts, 6 and 8 gives exactly 100 and
                // is a swipe.
                if (dx * dx + dy * dy < 100.f) pageViewJump(static_cast<int>(m_pageView->getCurrentPageIndex()));
            }
            startPageRound();
            break;
        }
        case TouchEventType::Canceled: startPageRound(); break;
    }
}

void CNewStoreRecommendView::pageViewEvent(engine::Ref*, int eventType) {
    // Other page events are ignored. The dots follow from here both when the timer turns the page
    // and when the player does.
    if (eventType != static_cast<int>(engine::ui::PageView::EventType::Turning) || m_pageView == nullptr) return;
    auto* dots = nodes::childAs<engine::ui::ListView>(m_root, "Page_1/Ads/List");
    if (dots == nullptr) return;
    const long current = m_pageView->getCurrentPageIndex();
    const auto& items = dots->getItems();
    // Sets each dot anew instead of tracking the last one, which stays right even if a page was
    // skipped.
    for (size_t i = 0; i < items.size(); ++i)
        nodes::setBright(nodes::child(items[i], "CheckBox_1"), static_cast<long>(i) != current);
}

void CNewStoreRecommendView::pageViewJump(int index) {
    // Covers a tap before the pages are built, when m_pageAdverts is still empty.
    if (index < 0 || index >= static_cast<int>(m_pageAdverts.size())) return;
    const JoinPathInfo path = CStoreDataInfoMgr::parseJoinPath(m_pageAdverts[static_cast<size_t>(index)].jumpVar);
    if (path.type != 3) return;
    // A first argument other than 0 passes all three on with the StoreJump event. With 0 the jump
    // stays on this page and the third argument is the commodity id: 0, 5, 1203 opens commodity
    // 1203.
    if (path.args[0] != 0) {
        Int3Args args;
        args.value1 = path.args[0];
        args.value2 = path.args[1];
        args.value3 = path.args[2];
        ui::common::fireUi(&LogicEventSystem::StoreJump, args);
        return;
    }
    onClickItemButton(path.args[2], 1);
}

// Opens the commodity given to initLayer, provided one of the two lists holds it; -1 means none
// was asked for.
void CNewStoreRecommendView::showItemButton(float) {
    if (m_openId == -1) return;
    auto listed = [this](const std::vector<Commodity>& list) {
        for (const Commodity& c : list)
            if (c.id == m_openId) return true;
        return false;
    };
    if (listed(m_discounted) || listed(m_recommended)) onClickItemButton(m_openId, 1);
}

// Kind 1 goes straight to the dialog, while kind 2, used for taps in the discount table, first
// checks that the discount still stands. Another kind opens nothing. The commodity is read from
// the store by id, so the checks use its present limits and times.
void CNewStoreRecommendView::onClickItemButton(int commodityId, int listKind) {
    const Commodity c = rc_store()->getCommodityForID(commodityId);
    if (c.id == -1) return;
    const bool owned = CStoreDataInfoMgr::isOwnedOrEnough(c, true);
    bool soldOut = CStoreDataInfoMgr::isSoldOut(c);
    if (listKind == 2) {
        if (c.discountPrices.empty()) return;
        // A used-up discount counts as sold out here even if the commodity itself is not: 2 bought
        // of a limit of 2 is enough. fillDiscountCell applies the same test, so mark and dialog
        // agree.
        soldOut = soldOut || c.discountBought >= c.discountLimit;
        const int64_t now = rc_now();
        // An ended discount asks the store for its data again; the dialog stays closed and the tip
        // tells the player why.
        if (c.discountEnd < now) {
            MessageTip::CreateTips(nodes::text(kRcTextDiscountChanged));
            rc_store()->refreshDataInfo();
            return;
        }
        // The discount runs now but began after the page was last refreshed, for example page time
        // 100, start 150 and a tap at 200. The cell was drawn before the start, so the page is
        // told to refresh and no dialog opens.
        if (c.discountStart < now && now < c.discountEnd && m_pageTime < c.discountStart) {
            MessageTip::CreateTips(nodes::text(kRcTextDiscountChanged));
            ui::common::fireUi(&LogicEventSystem::StoreItemClicked);
            return;
        }
    } else if (listKind != 1) {
        return;
    }
    CNewStoreBuyItemView::openOnStore(commodityId, soldOut, false, owned, -1);
}

void CNewStoreRecommendView::drawGoods() {
    // Copied before synItems clears the list, as the comparison further down needs the old
    // adverts.
    const std::vector<ActivityPic> before = m_adverts;
    synItems();
    m_pageTime = rc_now();
    // The tables are reloaded in any case, while the dots and carousel are left alone if the
    // adverts are the same, so the carousel keeps its page.
    reloadTables();
    if (m_adverts == before) return;
    // Other adverts: the dots and the carousel are made from them, as on a store opened now; the
    // carousel waits again for their pictures.
    buildDots();
    // Pages already built from other adverts are dropped. Clearing m_pagesBuilt also halts
    // updatePageRound and lets refreshPageView build again.
    if (m_pagesBuilt && m_pageAdverts != m_adverts) {
        m_pagesBuilt = false;
        m_pageAdverts.clear();
        if (m_pageView != nullptr) m_pageView->removeAllPages();
    }
    refreshPageView();
}

bool CNewStoreRecommendView::onRefreshUI(const LogicEventArgs&) {
    refreshUI();
    return true;
}

// Moves the page time and redraws from the present lists; the store is not read for new ones.
void CNewStoreRecommendView::refreshUI() {
    m_pageTime = rc_now();
    reloadTables();
}

void CNewStoreRecommendView::reloadTables() {
    if (m_recommendTable != nullptr) m_recommendTable->reloadData();
    if (m_discountTable != nullptr) m_discountTable->reloadData();
}

// Without a reload just the cells in view are refilled, and the scroll position stays. A row
// scrolled to later is filled by tableCellAtIndex.
void CNewStoreRecommendView::freshTableView(bool reload) {
    m_pageTime = rc_now();
    if (reload) {
        reloadTables();
        return;
    }
    for (engine::ui::TableView* t : {m_recommendTable, m_discountTable}) {
        if (t == nullptr) continue;
        const long n = numberOfCellsInTableView(t);
        for (long i = 0; i < n; ++i)
            if (t->cellAtIndex(i) != nullptr) t->updateCellAtIndex(i);
    }
}

bool CNewStoreRecommendView::isChinese() { return storefill::isChinese(); }

// Writes the time left and returns true, or returns false for a moment already past and leaves the
// text as it was.
bool CNewStoreRecommendView::countdownText(int64_t end, int64_t now, std::string& text) {
    const util::TimeSpan t = util::splitMillis(util::millisUntil(end, now));
    if (t.totalSeconds < 0) return false;
    // The largest unit decides the wording. 90061 seconds are 25 hours, so the text takes 1 day, 1
    // hour and 1 minute and drops the second; 3661 seconds take hours, minutes and seconds.
    // Exactly 60 seconds give 1 minute and 0 seconds, 59 give seconds alone.
    TextFormatUtil* f = TextFormatUtil::getSingleton();
    if (t.totalHours() >= 24)
        text = f->formatText(nodes::text(kRcTextDays), t.days, t.hours, t.minutes);
    else if (t.totalHours() >= 1)
        text = f->formatText(nodes::text(kRcTextHours), t.hours, t.minutes, t.seconds);
    else if (t.minutes < 1)
        text = f->formatText(nodes::text(kRcTextSeconds), t.seconds);
    else
        text = f->formatText(nodes::text(kRcTextMinutes), t.minutes, t.seconds);
    return true;
}

engine::Size CNewStoreRecommendView::tableCellSizeForIndex(engine::ui::TableView* table, long) {
    // A table that is not the discount table gets the recommended size, a null one included.
    return table != nullptr && table->getTag() == kDiscountTag ? m_discountCellSize : m_recommendCellSize;
}

long CNewStoreRecommendView::numberOfCellsInTableView(engine::ui::TableView* table) {
    if (table == nullptr) return 0;
    if (table->getTag() == kRecommendTag) return static_cast<long>(m_recommended.size());
    if (table->getTag() == kDiscountTag) return static_cast<long>(m_discounted.size());
    return 0;
}

engine::ui::TableViewCell* CNewStoreRecommendView::tableCellAtIndex(engine::ui::TableView* table, long idx) {
    engine::ui::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::ui::TableViewCell::create();
    const bool discount = table->getTag() == kDiscountTag;
    const char* name = discount ? "Cell_2" : "Cell_1";
    // The content is kept in the cell under the model's name, so a reused cell finds it and only a
    // new cell clones the model.
    engine::Node* content = cell->getChildByName(name);
    if (content == nullptr) {
        engine::Node* model = nodes::child(m_root, std::string("Page_1/") + name);
        content = model != nullptr ? model->clone() : nullptr;
        if (content == nullptr) return cell;
        content->setPosition(engine::Vec2(0, 0));
        // Touch is turned off on the clone, as taps are handled for the whole cell in
        // tableCellTouched.
        nodes::disableTouch(content);
        content->setVisible(true);
        cell->addChild(content, 1, name);
    }
    const std::vector<Commodity>& list = discount ? m_discounted : m_recommended;
    const bool used = idx >= 0 && idx < static_cast<long>(list.size());
    // An index past the end hides the content, so a reused cell does not show an earlier commodity
    // there.
    content->setVisible(used);
    if (!used) return cell;
    if (discount)
        fillDiscountCell(content, list[static_cast<size_t>(idx)], rc_now());
    else
        fillRecommendCell(content, list[static_cast<size_t>(idx)], rc_now());
    return cell;
}

void CNewStoreRecommendView::fillRecommendCell(engine::Node* cell, const Commodity& c, int64_t now) {
    // The tag carries the commodity id to tableCellTouched. An id that has no tag gets 0, and a
    // tap on it opens nothing.
    cell->setTag(storefill::tagOf(c.id).value_or(0));
    storefill::fillCommodityCell(cell, c, now);
    // Without the item's row only the piece progress is skipped: a reused cell must not keep
    // another commodity's labels and countdown.
    storefill::showPieceProgress(nodes::child(cell, "Count"), c.itemIds.front(), "CNewStoreRecommendView");
    storefill::showCornerLabel(cell, c.suggestLabel, int64_t{c.labelVar});
    nodes::showAt(cell, "Back_Special", !c.bgPic.empty());
    showRecommendTime(cell, c, now);
}

void CNewStoreRecommendView::showRecommendTime(engine::Node* cell, const Commodity& c, int64_t now) {
    // An end of -1 stands for no end, so there is nothing to count down. The label and its backing
    // are switched both ways, since the cell may have belonged to a commodity with a countdown.
    const bool shown = c.showEnd != -1 && c.showValidTime;
    nodes::showAt(cell, "Time/Time", shown);
    nodes::showAt(cell, "Time/Back", shown);
    std::string text;
    if (shown && countdownText(c.showEnd, now, text)) nodes::setTextAt(cell, "Time/Time", text);
}

void CNewStoreRecommendView::fillDiscountCell(engine::Node* cell, const Commodity& d, int64_t now) {
    cell->setTag(storefill::tagOf(d.id).value_or(0));
    nodes::setTextAt(cell, "Name", d.name);
    ItemManager& items = ItemManager::s_pItemManager;
    storeview::setItemView(items, nodes::child(cell, "Item"), d.itemIds.front(), -1, false);
    engine::Node* cost = nodes::child(cell, "Cost");
    // The first discount price is what the cell charges, and the first regular price appears
    // beside it as the old one.
    const Price& price = d.discountPrices.front();
    storeview::setMoneyView(items, cost, static_cast<config::shop::MoneyType>(price.moneyType), price.moneyNums, false);
    nodes::setTextAt(cell, "Cost_Old/Num", std::to_string(d.prices.front().moneyNums));
    const bool gone = CStoreDataInfoMgr::isSoldOut(d) || d.discountBought >= d.discountLimit;
    // Asked only if the discount is not gone, so the cell does not get both marks.
    const bool owned = !gone && CStoreDataInfoMgr::isOwnedOrEnough(d, true);
    storefill::showCostState(cost, gone, owned, false);
    showDiscountTime(cell, d, now);
}

// The countdown is shown for each discount, as each has an end. Once that has passed,
// countdownText returns false and the last text stays.
void CNewStoreRecommendView::showDiscountTime(engine::Node* cell, const Commodity& d, int64_t now) {
    nodes::showAt(cell, "Time/Time", true);
    nodes::showAt(cell, "Time/Back", true);
    std::string text;
    if (countdownText(d.discountEnd, now, text)) nodes::setTextAt(cell, "Time/Time", text);
}

// Runs once a second and rewrites just the time labels in place; reloading the tables that often
// would redo every cell for a change of one text.
void CNewStoreRecommendView::updateRefreshTime(float) {
    const int64_t now = rc_now();
    for (engine::ui::TableView* t : {m_recommendTable, m_discountTable}) {
        if (t == nullptr) continue;
        const bool discount = t->getTag() == kDiscountTag;
        const std::vector<Commodity>& list = discount ? m_discounted : m_recommended;
        const long n = numberOfCellsInTableView(t);
        for (long i = 0; i < n && i < static_cast<long>(list.size()); ++i) {
            // A row out of view has no cell and is passed over; it gets its current time when it
            // is scrolled in and filled.
            engine::ui::TableViewCell* cell = t->cellAtIndex(i);
            engine::Node* content = cell != nullptr ? cell->getChildByName(discount ? "Cell_2" : "Cell_1") : nullptr;
            if (content == nullptr) continue;
            if (discount)
                showDiscountTime(content, list[static_cast<size_t>(i)], now);
            else
                showRecommendTime(content, list[static_cast<size_t>(i)], now);
        }
    }
}

void CNewStoreRecommendView::tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                                              engine::Touch* touch) {
    if (table == nullptr || cell == nullptr || touch == nullptr) return;
    // The two tables take taps on different parts: a recommended cell on its "Back", a discount
    // cell on its "Item". The last argument names the list, which decides whether
    // onClickItemButton checks the discount times.
    if (table->getTag() == kRecommendTag) {
        engine::Node* content = cell->getChildByName("Cell_1");
        // Hidden content belongs to a row past the end of the list and may still carry an old tag,
        // so it takes no taps.
        if (content == nullptr || !content->isVisible()) return;
        if (!nodes::touchInBox(content->getChildByName("Back"), touch)) return;
        if (content->getTag() >= storefill::kTagBase) onClickItemButton(content->getTag() - storefill::kTagBase, 1);
    } else if (table->getTag() == kDiscountTag) {
        engine::Node* content = cell->getChildByName("Cell_2");
        if (content == nullptr || !nodes::touchInBox(content->getChildByName("Item"), touch)) return;
        if (content->getTag() >= storefill::kTagBase) onClickItemButton(content->getTag() - storefill::kTagBase, 2);
    }
}
