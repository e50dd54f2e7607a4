/*
 * Draws the recharge store's products as a grid and turns a tap on one into an order. A store
 * notice or a show redraws the grid; a tap stores the product's id and opens either the buy window
 * or the month card window, and their buy buttons send the order through orderProduct. Grid cells
 * carry list positions in their tags, while the selection and the windows keep ids, because the
 * list can be refilled and re-sorted between a tap and an order. Rows are rebuilt from a hidden
 * template, so handlers are bound on the template before it becomes the row model. The windows are
 * built at their first use and afterwards mostly shown and hidden.
 */
#include "ui/features/store/RechargeHUD.h"

#include <cstdio>
#include <string>

#include "config/TableConfigs.h"
#include "config/recharge/RechargeRecords.h"
#include "data/StoreSlots.h"
#include "data/recharge/RechargeManager.h"
#include "data/role/RoleInfoManager.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Particles.h"
#include "engine/ui/ScrollView.h"
#include "platform/DeviceManager.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/RedrawDoor.h"
#include "ui/features/bag/CoinBar.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"
#include "ui/neighbours/WindowPlaces.h"

using engine::Node;
using engine::Ref;
using engine::ui::TouchEventType;
using pto::recharge::RechargeFiledItem;

namespace {

constexpr int kMonthCard = RechargeManager::kMonthCardKind;

// The live list by reference. Pointers and positions taken from it hold only until the store
// refills it, so anything kept longer has to be a product id.
const std::vector<RechargeFiledItem>& products() { return RechargeManager::s_Instance.m_rechargeItems; }

// The price is held in hundredths: 1299 becomes 12.99 before the currency type formats it.
std::string priceText(const RechargeFiledItem& item) {
    return RechargeManager::PriceToString(item.moneytype(), static_cast<float>(item.price() / 100.0));
}

// The player's own name, as the month card shows it over a right's icon.
std::string ownName() { return RoleInfoManager::getSimpleName(RoleInfoManager::s_Instance.m_selfInfo.nickName); }

// Handlers get every phase of a touch; acting only on the end makes one tap count once.
bool ended(TouchEventType type) { return type == TouchEventType::Ended; }

// The rows of a three-column grid of `count` entries: a fresh copy of the list's row model each.
template <class Fill>
void fillGrid(engine::ui::ListView* list, int count, const char* cellPrefix, Fill fill) {
    // The count is rounded up to whole rows: 7 entries give (7 + 2) / 3 = 3 rows and calls of fill
    // for 0 to 8. So fill also gets positions past the end, here 7 and 8, and must hide those
    // cells itself; it may get a null cell too, when the row has no child of that name. The + 2
    // fits three columns and has to change with kColumns.
    if (list == nullptr) return;
    // Old rows go first, so a refill never leaves stale cells, tags or effects behind.
    list->removeAllItems();
    for (int r = 0; r < (count + 2) / RechargeHUD::kColumns; ++r) {
        list->pushBackDefaultItem();
        engine::ui::Widget* row = list->getItem(list->getItems().size() - 1);
        if (row == nullptr) return;
        // The model was hidden in its layout by takeRowModel, so the copy has to be made visible.
        row->setVisible(true);
        for (int c = 0; c < RechargeHUD::kColumns; ++c) {
            const int i = RechargeHUD::kColumns * r + c;
            fill(row->getChildByName(cellPrefix + std::to_string(c + 1)), i);
        }
    }
}

// A template's hidden row becomes its list's row model; null when either is missing.
engine::ui::ListView* takeRowModel(Node* root, const std::string& listPath, const std::string& templatePath) {
    auto* list = nodes::childAs<engine::ui::ListView>(root, listPath);
    auto* row = nodes::childAs<engine::ui::Widget>(root, templatePath);
    // The template sits in the page as an ordinary node and would otherwise show beside the list.
    if (row != nullptr) row->setVisible(false);
    if (list == nullptr || row == nullptr) {
        engine::log("RechargeHUD: %s or %s missing\n", listPath.c_str(), templatePath.c_str());
        return list;
    }
    list->setItemModel(row);
    return list;
}

void refused() { MessageTip::CreateTips(nodes::text(RechargeHUD::kRefusedTip)); }

// A linear search where the first match wins. The pointer leads into the live list, so use it at
// once and don't store it.
const RechargeFiledItem* productById(int32_t productId) {
    for (const RechargeFiledItem& item : products())
        if (item.productid() == productId) return &item;
    return nullptr;
}

// Orders the product by its id as the store lists it now; false (a refused one with its tip)
// when nothing went out.
bool orderProduct(int32_t productId) {
    // Looked up at the moment of the press, so the price and name sent are those of the list as it
    // is now, not those drawn when the window opened.
    const RechargeFiledItem* item = productById(productId);
    if (item == nullptr) {
        refused();
        return false;
    }
    // The pointer points into the vector, so the difference from its start is the product's
    // position.
    engine::log("RechargeHUD onClickItem %d", static_cast<int>(item - products().data()));
    if (RechargeManager::s_Instance.SendRechargeCmd(item->productid(), item->price(), item->prodectname())) return true;
    refused();
    return false;
}

// The buy window of one product, drawn from the store's list by the product's id; a product the
// list no longer holds shows nothing to buy.
void drawBuyWindow(Node* window, int32_t productId, const nodes::Picture& layoutIcon) {
    const RechargeFiledItem* item = productById(productId);
    // The buy button lies under Main, so hiding Main for a product that is gone also takes away
    // the means to order it.
    nodes::showAt(window, "Root/Wnd/Main", item != nullptr);
    nodes::setTextAt(window, "Root/Wnd/Title", item != nullptr ? item->prodectname() : std::string());
    if (item == nullptr) return;
    nodes::loadFrameOr(nodes::child(window, "Root/Wnd/Main/Icon"), item->showicon(), layoutIcon);
    nodes::setTextAt(window, "Root/Wnd/Main/Tips", item->prodectdesc() + "\n" + item->prodectdesc2());
    nodes::setTextAt(window, "Root/Wnd/Main/Btn_Buy/Cost", priceText(*item));
}

// The buy window over the products, opened on the product's id: drawn from the store's list by
// that id at its opening and at each of the store's recharge notices. Its presses are its own
// and read the store at the press: the buy orders the product, the close, the backdrop and the
// back key hide it.
class RechargeBuyWindow : public engine::Layer {
public:
    static constexpr const char* kWindowClass = "Pay_TipsWnd";
    explicit RechargeBuyWindow(int32_t productId) : m_productId(productId) {}

    bool init() override {
        if (!engine::Layer::init()) return false;
        // The layout's nodes are the window's own, so its paths are the layout's.
        Node* layout = HelpFunc::CreateUINode(RechargeHUD::kBuyLayout, true);
        if (layout == nullptr) {
            engine::log("RechargeHUD: %s did not load\n", RechargeHUD::kBuyLayout);
            return false;
        }
        setContentSize(layout->getContentSize());
        // A copy of the child list, because removeChild changes the layout's own list during the
        // loop.
        const std::vector<Node*> parts = layout->getChildren();
        for (Node* part : parts) {
            // Keeps the part alive between leaving the layout and joining the window, when no
            // parent holds it.
            const engine::RefPtr<Node> held(part);
            // No cleanup, since the part is only moving to a new parent and should keep what runs
            // on it.
            layout->removeChild(part, false);
            addChild(part, part->getLocalZOrder(), part->getName());
        }
        // Must be taken before the first draw below, which may replace the icon's picture.
        m_layoutIcon = nodes::pictureOf(nodes::child(this, "Root/Wnd/Main/Icon"));
        // Orders the id the window was opened with, so a later change of the page's selection
        // can't alter what this button buys.
        nodes::bindTouchAt(this, "Root/Wnd/Main/Btn_Buy", [this](Ref*, TouchEventType t) {
            // The window goes only when the order went out; a refused one stays to be tried again.
            if (ended(t) && orderProduct(m_productId)) nodes::show(this, false);
        });
        auto close = [this](Ref*, TouchEventType t) {
            if (ended(t)) nodes::show(this, false);
        };
        nodes::bindTouchAt(this, "Root/Wnd/Btn_Close", close);
        nodes::bindTouchAt(this, "Root/Space", close);
        // One listener for the window's whole life; it is inert while the window is hidden.
        ui::common::addBackKeyListener(this, [this] { nodes::show(this, false); });
        // Last, because opening the door draws at once and needs the nodes and the layout icon in
        // place.
        m_redraw.open();
        return true;
    }
    int32_t productId() const { return m_productId; }

private:
    int32_t m_productId;
    // A product with no frame to show shows the layout's icon, as a window opened now does.
    nodes::Picture m_layoutIcon;
    // Declared after the fields its callback reads, so it is built after them and destroyed before
    // them.
    ui::common::RedrawDoor m_redraw{this, [this] { drawBuyWindow(this, m_productId, m_layoutIcon); },
                                    {&LogicEventSystem::RechargeOpen}};
};

}  // namespace

RechargeHUD* RechargeHUD::create() { return engine::createObject<RechargeHUD>(); }

RechargeHUD::~RechargeHUD() { m_rights.clear(); }

// Checks the text of the path only, segment by segment, with both slashes as separators.
// "fx/../a.plist" is refused for its middle segment, while "fx/a..b.plist" passes because no whole
// segment is "..".
bool RechargeHUD::isEffectPathAllowed(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
    size_t start = 0;
    // The bound includes the size itself: for "fx/" the last pass looks at an empty segment at
    // position 3, which compare still accepts, and then start moves past the end.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

// Searched anew at each call, so the answer follows the list; null means nothing was selected or
// the product has left the list. The flag is needed because 0 is also a possible id.
const RechargeFiledItem* RechargeHUD::selected() const {
    if (!m_hasSelection) return nullptr;
    for (const RechargeFiledItem& item : products())
        if (item.productid() == m_selectedProductId) return &item;
    return nullptr;
}

int RechargeHUD::getSelectedIndex() const {
    const RechargeFiledItem* item = selected();
    return item != nullptr ? static_cast<int>(item - products().data()) : -1;
}

// The first call builds the page and binds its handlers; later calls only redraw, so nothing is
// bound twice. If the layout fails to load, m_pRoot stays null and the next call tries again.
void RechargeHUD::show(std::optional<int32_t> productId) {
    if (m_pRoot == nullptr) {
        m_pRoot = HelpFunc::CreateUINode(kLayout, true);
        if (m_pRoot == nullptr) {
            engine::log("RechargeHUD: %s did not load\n", kLayout);
            return;
        }
        addChild(m_pRoot, 0, "Pay");
        nodes::bindTouchAt(m_pRoot, "Root/Btn_Close", [this](Ref* s, TouchEventType t) { onClickButtonBack(s, t); });
        auto onItem = [this](Ref* s, TouchEventType t) { onClickItem(s, t); };
        // Bound on the template's cells before takeRowModel below makes it the row model. Nothing
        // binds the copies later, so a handler added after that step would not reach the grid.
        for (int c = 1; c <= kColumns; ++c) {
            const std::string cell = "Root/Cell/Cell_" + std::to_string(c);
            nodes::bindTouchAt(m_pRoot, cell + "/Type_2", onItem);
            nodes::bindTouchAt(m_pRoot, cell + "/Type_2/Btn_First", onItem);
            nodes::bindTouchAt(m_pRoot, cell + "/Type_1", onItem);
        }
        nodes::bindTouchAt(m_pRoot, "Root/VIP_btn", [this](Ref* s, TouchEventType t) { onClickBattlePassButton(s, t); });
        m_pItems = takeRowModel(m_pRoot, "Root/Items", "Root/Cell");
        nodes::bindTouchAt(m_pRoot, "Root/Btn_Share", [this](Ref* s, TouchEventType t) { onClickShare(s, t); });
        Node* help = nodes::child(m_pRoot, "Root/Tips/Btn_Help");
        nodes::bindTouch(help, [this](Ref* s, TouchEventType t) { onClickHelp(s, t); });
        // Only the official package offers the help button.
        nodes::show(help, DeviceManager::s_Instance.GetIsOfficialPackage());
        for (int k = 1; k <= 2; ++k) {
            char path[64];
            std::snprintf(path, sizeof path, "Root/Tips/Msg/Tag_%d", k);
            m_pTickerLines[k - 1] = nodes::child(m_pRoot, path);
        }
        // Starts the ticker: update does nothing while this is 0.
        m_nTickerCurrent = 1;
        if (Node* root = nodes::child(m_pRoot, "Root")) {
            if (CoinBar* bar = CoinBar::create()) {
                const engine::Size& size = root->getContentSize();
                bar->setPosition(engine::Vec2(size.width, size.height));
                root->addChild(bar, kCoinBarZ, CoinBar::kRootName);
            }
        }
        scheduleUpdate();
        ui::common::addBackKeyListener(this, [this] { hide(); });
        // Draws the grid, and again on each of the store's notices.
        m_redraw.open();
    } else {
        // The door is already open from the first call, so a redraw is enough.
        m_redraw.redraw();
    }
    setVisible(true);
    // The product by its id: a products answer within the delay re-sorts the list.
    if (!productId) {
        // Cancels an opening still waiting from an earlier call that did give an id.
        unschedule(kOpenKey);
        return;
    }
    // The id is copied into the callback, since the parameter is gone when the delay ends.
    scheduleOnce(
        [this, wanted = *productId](float) {
            const auto& list = products();
            for (size_t i = 0; i < list.size(); ++i) {
                // Searched only now, so the position fits the list that onClickItem will read in
                // the same step.
                if (list[i].productid() != wanted) continue;
                // A bare button that carries the product's position now, as a finished tap.
                engine::RefPtr<engine::ui::Button> button(engine::ui::Button::create());
                button->setTag(static_cast<int>(i));
                onClickItem(button.get(), TouchEventType::Ended);
                return;
            }
        },
        kOpenDelay, kOpenKey);
}

void RechargeHUD::updateRecharge() {
    if (m_pRoot == nullptr) return;
    // Read once, so all cells of one pass follow the same first-payment state.
    const bool gainFirstPay = RechargeManager::s_Instance.m_rechargeData.gainFirstPay;
    const auto& list = products();
    const int count = static_cast<int>(list.size());
    fillGrid(m_pItems, count, "Cell_", [&](Node* cell, int i) {
        // The last row's spare cells: with 7 products, positions 7 and 8 are hidden.
        if (i >= count) {
            nodes::show(cell, false);
            return;
        }
        fillCell(cell, i, list[static_cast<size_t>(i)], gainFirstPay);
    });
    // The bar is found by name because the page keeps no pointer to it; if none was made, this
    // step is skipped.
    if (auto* bar = dynamic_cast<CoinBar*>(nodes::child(m_pRoot, std::string("Root/") + CoinBar::kRootName)))
        bar->show(COINBAR_MONTH_CARD, COINBAR_BOOTY, COINBAR_COIN, true, false);
}

void RechargeHUD::fillCell(Node* cell, int index, const RechargeFiledItem& item, bool gainFirstPay) {
    if (cell == nullptr) return;
    cell->setVisible(true);
    Node* normal = cell->getChildByName("Type_2");
    Node* card = cell->getChildByName("Type_1");
    // The tag is what onClickItem reads from the sender, so each node that can be tapped needs the
    // position, not just the cell around it.
    if (normal != nullptr) normal->setTag(index);
    if (Node* first = nodes::child(normal, "Btn_First")) {
        first->setTag(index);
        first->setVisible(false);
    }
    if (card != nullptr) card->setTag(index);
    if (item.rechargefieldtype() == kMonthCard) {
        nodes::show(normal, false);
        nodes::show(card, true);
        nodes::setTextAt(card, "Num", std::to_string(item.obaingems()));
        nodes::setTextAt(card, "Cost", priceText(item));
        nodes::setTextAt(card, "Tip", item.prodectdesc());
        nodes::setTextAt(card, "Name", item.prodectname());
    } else {
        nodes::show(normal, true);
        nodes::show(card, false);
        nodes::loadFrame(nodes::child(normal, "Icon"), item.showicon());
        nodes::setTextAt(normal, "Num", std::to_string(item.obaingems()));
        nodes::setTextAt(normal, "Cost", priceText(item));
        nodes::setTextAt(normal, "Tips", item.prodectdesc());
        nodes::setTextAt(normal, "Name", item.prodectname());
        // The three badges are switched off first, so the rules below only have to switch on the
        // one that applies.
        nodes::showAt(normal, "Img_double", false);
        nodes::setTextAt(normal, "Img_50off/Tag", nodes::text(kHalfOffText));
        nodes::showAt(normal, "Img_50off", false);
        nodes::setTextAt(normal, "Img_first/Tag", nodes::text(kFirstText));
        nodes::showAt(normal, "Img_first", false);

        // The badge rules; what a rule leaves alone keeps the row template's state.
        const int type = item.rechargefieldtype();
        const int showType = item.showtype();
        if (type == 6) {
            nodes::showAt(normal, "Tips", true);
            nodes::showAt(normal, "Limit", false);
        } else if (type == 2) {
            nodes::showAt(normal, "Limit", true);
            if (showType == 2) nodes::showAt(normal, "Img_50off", true);
        } else if (type == 1) {
            // The order of the tests decides. Once the first payment was made, showtype no longer
            // matters: with firstgiftid 5 and no purchase of this product yet, Tips and Img_double
            // show; after one purchase Tips is hidden. With firstgiftid 0 only Tips shows, and the
            // purchase count is not asked.
            nodes::showAt(normal, "Limit", false);
            if (!gainFirstPay && showType == 1) {
                nodes::showAt(normal, "Img_first", true);
            } else if (!gainFirstPay && showType == 2) {
                nodes::showAt(normal, "Img_50off", true);
            } else if (item.firstgiftid() <= 0) {
                nodes::showAt(normal, "Tips", true);
            } else if (RechargeManager::s_Instance.getRechargePayTimes(item.productid()) < 1) {
                nodes::showAt(normal, "Tips", true);
                nodes::showAt(normal, "Img_double", true);
            } else {
                nodes::showAt(normal, "Tips", false);
            }
        }
    }
    // A month card's effect goes to the hidden "Type_2" as well, so it is not seen.
    addEffect(normal, item);
}

// Adds without removing an earlier effect. That works because updateRecharge fills new rows each
// time; calling it twice on one cell would stack two effects.
void RechargeHUD::addEffect(Node* holder, const RechargeFiledItem& item) {
    if (holder == nullptr) return;
    const auto& effect = item.specialeffects();
    const std::string& path = effect.effectpath();
    if (path.empty()) return;
    // The path comes with the product data, so it is checked before the engine opens the file. A
    // refused effect leaves the rest of the cell as drawn.
    if (!isEffectPathAllowed(path)) {
        engine::log("RechargeHUD: product %d's effect %s is outside the resources; not shown\n", item.productid(),
                    path.c_str());
        return;
    }
    engine::ParticleSystem* particles = engine::ParticleSystem::create(path);
    if (particles == nullptr) return;  // the engine logged the missing or empty file
    particles->setPosition(engine::Vec2(static_cast<float>(effect.posx()), static_cast<float>(effect.posy())));
    holder->addChild(particles);
}

// Takes the page out of the scene rather than making it invisible, which may destroy it, so
// callers should do this last.
void RechargeHUD::hide() { removeFromParentAndCleanup(true); }

void RechargeHUD::showBuyWindow() {
    const RechargeFiledItem* item = selected();
    if (item == nullptr) return;
    // A window of its own over the products, opened on the product's id.
    if (m_pBuyWindow != nullptr) m_pBuyWindow->removeFromParent();
    // A new window replaces the old one at each opening, because the window's product id is fixed
    // when it is made.
    m_pBuyWindow = ui::neighbours::openWindow<RechargeBuyWindow>(
        this, [](int32_t productId) { return engine::createObject<RechargeBuyWindow>(productId); }, item->productid());
    if (m_pBuyWindow != nullptr) addChild(m_pBuyWindow, 0, "Pay_TipsWnd");
}

// Only hidden: the window stays a child of the page, so m_pBuyWindow remains valid until the next
// opening replaces it.
void RechargeHUD::hideBuyWindow() { nodes::show(m_pBuyWindow, false); }

void RechargeHUD::onClickItem(Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    const int index = nodes::tagOf(sender);
    // The list may have become shorter since the cell was tagged, and a sender without a usable
    // tag is ignored.
    if (index < 0 || static_cast<size_t>(index) >= products().size()) return;
    // Stored before either window opens, since both find their product through selected().
    m_selectedProductId = products()[static_cast<size_t>(index)].productid();
    m_hasSelection = true;
    if (products()[static_cast<size_t>(index)].rechargefieldtype() == kMonthCard)
        showMonthCardWindow();
    else
        showBuyWindow();
}

void RechargeHUD::onClickButtonBack(Ref*, TouchEventType type) {
    if (ended(type)) hide();
}

void RechargeHUD::onClickShare(Ref*, TouchEventType type) {
    // Sharing works only from the lobby scene; elsewhere the press does nothing.
    if (!ended(type) || data::StoreSlots::sceneType() != data::kSceneLobby) return;
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().touchOpener("touchShare", engine::Node::kInvalidTag);
}

void RechargeHUD::onClickBattlePassButton(Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // The lobby's own VIP button; out of the lobby nothing opens.
    ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().touchOpener("touchVIPView", engine::Node::kInvalidTag);
    // After the jump, because hiding can end the page's life.
    hide();
}

const ui::neighbours::WindowPlace kHelpPlace =
    ui::neighbours::ownerPlace<RechargeHUD>(RechargeHUD::kHelpClass, RechargeHUD::kHelpClass, 0);

void RechargeHUD::onClickHelp(Ref*, TouchEventType type) {
    if (!ended(type)) return;
    // An earlier form is removed first, so repeated presses don't stack forms under the same name.
    removeChildByName(kHelpPlace.name, true);
    Node* form = ui::neighbours::WindowMakers::make(kHelpPlace.className);
    if (form == nullptr) {
        engine::log("RechargeHUD: no %s could be made\n", kHelpClass);
        return;
    }
    addChild(form, kHelpPlace.z, kHelpPlace.name);
}

// Checks the selection first: when the product is gone it returns false without the refusal tip,
// as orderProduct is never reached.
bool RechargeHUD::orderSelected() { return selected() != nullptr && orderProduct(m_selectedProductId); }

void RechargeHUD::onClickBuyWindowOK(Ref*, TouchEventType type) {
    // The window goes only when the order went out; a refused one stays to be tried again.
    auto* window = dynamic_cast<RechargeBuyWindow*>(m_pBuyWindow);
    // The tests run left to right, so no order is sent for an unfinished touch or without a
    // window. The id is the window's own, not the page's selection.
    if (ended(type) && window != nullptr && orderProduct(window->productId())) hideBuyWindow();
}

void RechargeHUD::onClickBuyWindowClose(Ref*, TouchEventType type) {
    if (ended(type)) hideBuyWindow();
}

void RechargeHUD::update(float dt) {
    if (m_nTickerCurrent != 1 && m_nTickerCurrent != 2) return;
    Node* current = m_pTickerLines[m_nTickerCurrent - 1];
    // A missing current line counts as width 0, so the turn passes to the other line in the same
    // frame.
    const float width = current != nullptr ? current->getContentSize().width : 0.f;
    for (int k = 1; k <= 2; ++k) {
        Node* line = m_pTickerLines[k - 1];
        if (line == nullptr) continue;
        line->setVisible(false);
        line->setVisible(true);
        // The other line follows directly behind the current one: at width 300 and offset 40 they
        // stand at -40 and 260.
        line->setPositionX(k == m_nTickerCurrent ? -m_fTickerOffset : width - m_fTickerOffset);
    }
    if (m_fTickerOffset < width) {
        m_fTickerOffset += kTickerSpeed * dt;
    } else {
        // The overshoot is carried over so the change of lines doesn't jump. At width 300 and
        // offset 300 the other line stands at 0; with dt 1/60 the new offset is 0.5, and that
        // line, now current, goes on at -0.5.
        m_fTickerOffset = kTickerSpeed * dt + (m_fTickerOffset - width);
        m_nTickerCurrent = m_nTickerCurrent == 1 ? 2 : 1;
    }
}

// --- the month card ---

void RechargeHUD::showMonthCardWindow() {
    // Built once and kept hidden between showings, unlike the buy window, so its handlers and back
    // key listener are added only here.
    if (m_pMonthCardWindow == nullptr) {
        m_pMonthCardWindow = HelpFunc::CreateUINode(kMonthCardLayout, true);
        if (m_pMonthCardWindow == nullptr) {
            engine::log("RechargeHUD: %s did not load\n", kMonthCardLayout);
            return;
        }
        addChild(m_pMonthCardWindow, 0, "Pay_MonthCardWnd");
        m_pMonthCardTimeline = engine::LayoutLoader::createTimeline(kMonthCardLayout);
        // The timeline has to run on the window before play can animate it.
        if (m_pMonthCardTimeline != nullptr) m_pMonthCardWindow->runAction(m_pMonthCardTimeline);
        nodes::bindTouchAt(m_pMonthCardWindow, "Root/Wnd/Main/Btn_Buy",
                           [this](Ref* s, TouchEventType t) { onClickMonthCardWindowOK(s, t); });
        auto close = [this](Ref* s, TouchEventType t) { onClickMonthCardWindowClose(s, t); };
        nodes::bindTouchAt(m_pMonthCardWindow, "Root/Wnd/Btn_Close", close);
        nodes::bindTouchAt(m_pMonthCardWindow, "Root", close);
        // As in the grid, the cells are bound while they are still the template, before
        // takeRowModel.
        for (int c = 1; c <= kColumns; ++c)
            nodes::bindTouchAt(m_pMonthCardWindow, "Root/Wnd/Main/Rights/Rights_" + std::to_string(c),
                               [this](Ref* s, TouchEventType t) { onClickMonthCardRights(s, t); });
        m_pRightsList = takeRowModel(m_pMonthCardWindow, "Root/Wnd/Main/List", "Root/Wnd/Main/Rights");
        ui::common::addBackKeyListener(m_pMonthCardWindow, [this] { hideMonthCardWindow(); });
    }
    // Filled at every showing: the page may open another month-card product than last time.
    updateMonthCardWindow();
    m_pMonthCardWindow->setVisible(true);
    if (m_pMonthCardTimeline != nullptr) m_pMonthCardTimeline->play("Birth", false);
}

void RechargeHUD::updateMonthCardWindow() {
    const RechargeFiledItem* item = selected();
    // When the selected product has left the list, the window keeps what it last drew, and a press
    // on buy then sends nothing.
    if (item == nullptr || m_pMonthCardWindow == nullptr) return;
    nodes::setTextAt(m_pMonthCardWindow, "Root/Wnd/Main/Btn_Buy/Cost", priceText(*item));
    initMonthCardRights();
    const int count = static_cast<int>(m_rights.size());
    fillGrid(m_pRightsList, count, "Rights_", [&](Node* cell, int i) {
        if (i >= count || m_rights[static_cast<size_t>(i)] == nullptr) {
            nodes::show(cell, false);
            return;
        }
        fillRightCell(cell, i);
    });
}

// Rebuilds the list of rights in the order the table gives them. The pointers are borrowed from
// the table's records. A place in this list is what the cells' tags and m_vipRight refer to.
void RechargeHUD::initMonthCardRights() {
    m_rights.clear();
    for (const auto& [id, record] :
         zeph::xconf::TableConfigs::getTableConf_internal(config::recharge::MonthCardConfig::runtime_typeid()))
        m_rights.push_back(static_cast<const config::recharge::MonthCardConfig*>(record));
}

// The caller must have checked that index is in range and its record not null; only the cell is
// checked here.
void RechargeHUD::fillRightCell(Node* cell, int index) {
    if (cell == nullptr) return;
    const config::recharge::MonthCardConfig& right = *m_rights[static_cast<size_t>(index)];
    cell->setTag(index);
    cell->setVisible(true);
    nodes::setTextAt(cell, "Title", right.Title);
    Node* icon = cell->getChildByName("Icon");
    nodes::showAt(icon, "Name", right.ShowPlayerName);
    if (right.ShowPlayerName) nodes::setTextAt(icon, "Name", ownName());
    nodes::loadFrame(icon, right.Icon);
    // A right may have no Tip record; its text then stays as the template has it.
    if (Node* text = cell->getChildByName("Text"); text != nullptr && right.Tip != nullptr)
        nodes::setText(text, right.Tip->Text);
}

void RechargeHUD::hideMonthCardWindow() { nodes::show(m_pMonthCardWindow, false); }

void RechargeHUD::onClickMonthCardWindowOK(Ref*, TouchEventType type) {
    // The window stays open after a failed order, so the player can try again.
    if (ended(type) && orderSelected()) hideMonthCardWindow();
}

void RechargeHUD::onClickMonthCardWindowClose(Ref*, TouchEventType type) {
    if (ended(type)) hideMonthCardWindow();
}

void RechargeHUD::onClickMonthCardRights(Ref* sender, TouchEventType type) {
    if (!ended(type)) return;
    const int index = nodes::tagOf(sender);
    if (index >= 0 && static_cast<size_t>(index) < m_rights.size()) showVIPWindow(index);
}

void RechargeHUD::showVIPWindow(int index) {
    if (m_pVIPWindow == nullptr) {
        m_pVIPWindow = HelpFunc::CreateUINode(kVipLayout, true);
        if (m_pVIPWindow == nullptr) {
            engine::log("RechargeHUD: %s did not load\n", kVipLayout);
            return;
        }
        addChild(m_pVIPWindow, 0, "VipTips");
        nodes::bindTouchAt(m_pVIPWindow, "Space", [this](Ref* s, TouchEventType t) { onClickVIPSpace(s, t); });
    }
    const bool known = index >= 0 && static_cast<size_t>(index) < m_rights.size();
    // An unknown index hides a popup that may still be up from an earlier press, and m_vipRight
    // keeps its old value.
    m_pVIPWindow->setVisible(known);
    if (!known) return;
    // Remembered so that a later notice can redraw the popup without a new press.
    m_vipRight = index;
    drawVIPWindow();
}

void RechargeHUD::drawMonthCardWindows() {
    // Goes first, because it refills m_rights, which the popup then reads by position.
    updateMonthCardWindow();
    drawVIPWindow();
}

void RechargeHUD::drawVIPWindow() {
    // Redraws also arrive before the popup was ever shown, when the window is null and m_vipRight
    // is -1. The range is tested again because m_rights may have been refilled with fewer entries
    // since the press.
    if (m_pVIPWindow == nullptr || m_vipRight < 0 || static_cast<size_t>(m_vipRight) >= m_rights.size()) return;
    const config::recharge::MonthCardConfig* right = m_rights[static_cast<size_t>(m_vipRight)];
    if (right == nullptr) return;
    nodes::setTextAt(m_pVIPWindow, "Wnd/Title", right->Title);
    Node* icon = nodes::child(m_pVIPWindow, "Wnd/Main/Icon");
    nodes::loadFrame(icon, right->Icon);
    nodes::showAt(icon, "Name", right->ShowPlayerName);
    if (right->ShowPlayerName) nodes::setTextAt(icon, "Name", ownName());
    nodes::setTextAt(m_pVIPWindow, "Wnd/Main/Tips", right->Param4);
}

void RechargeHUD::hideVIPWindow() { nodes::show(m_pVIPWindow, false); }

void RechargeHUD::onClickVIPSpace(Ref*, TouchEventType type) {
    if (ended(type)) hideVIPWindow();
}
