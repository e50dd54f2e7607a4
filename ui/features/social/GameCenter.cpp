/*
 * Builds two layers from layout files and wires their buttons by node path. The web window loads
 * one address when it is built and afterwards only steers its web view; the community panel fills
 * itself in show() and does its real work in the accept handler, which reports a guide step, opens
 * the invite page and closes. Button handlers act on the Ended touch alone, so a press counts
 * once, on release. Both layers close by leaving their parent, from a button or from the back key.
 * The panel's invite address has to be set before accept is pressed, since it is read at that
 * moment.
 */
#include "ui/features/social/GameCenter.h"

#include "common/common.pb.h"
#include "config/common/CommonRecords.h"
#include "data/guide/CUserGuideMgr.h"
#include "data/item/ItemManager.h"
#include "engine/base/Log.h"
#include "engine/net/WebView.h"
#include "platform/DeviceManager.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/activities/ActivityCommon.h"
#include "ui/store/ItemCells.h"
#include "util/WebAddress.h"

namespace {

using engine::ui::TouchEventType;

// Drops what follows the host: queries may carry signatures.
std::string webAddressHead(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t cut = url.find_first_of("/?#", scheme == std::string::npos ? 0 : scheme + 3);
    return cut == std::string::npos ? url : url.substr(0, cut);
}

}  // namespace

// --- the web page

GameCenter* GameCenter::create() { return engine::createObject<GameCenter>(); }

bool GameCenter::initLayer(const char* url) {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("GameCenter: %s does not load; no web page window\n", kLayout);
        return true;
    }
    addChild(m_root, 0, kClassName);
    nodes::bindTouchAt(m_root, "Root/Bottom/Btn_L", this, &GameCenter::onClickGoBackButton);
    nodes::bindTouchAt(m_root, "Root/Bottom/Btn_R", this, &GameCenter::onClickGoForwardButton);
    nodes::bindTouchAt(m_root, "Root/Bottom/Btn_F5", this, &GameCenter::onClickF5Button);
    nodes::bindTouchAt(m_root, "Root/Bottom/Btn_Close", this, &GameCenter::onClickCloseButton);
    // The view exists only when the layout has this node. It takes the node's size and sits at its
    // middle, so an 800 by 600 page puts it at (400, 300).
    if (engine::Node* page = nodes::child(m_root, "Root/Page")) {
        m_webView = engine::ui::WebView::create();
        const engine::Size size = page->getContentSize();
        m_webView->setContentSize(size);
        m_webView->setPosition(engine::Vec2(size.width / 2, size.height / 2));
        page->addChild(m_webView);
        // A null address becomes an empty string here, because a std::string must not be built
        // from a null pointer.
        const std::string address = url != nullptr ? url : "";
        // Pages only: a file, script or data address never reaches the view.
        if (util::isHttpAddress(address))
            m_webView->loadURL(address);
        else
            engine::log("GameCenter: %s is not an http or https address; nothing loaded\n",
                        webAddressHead(address).c_str());
    }
    ui::common::addBackKeyListener(this, [this] { removeFromParent(); });
    return true;
}

// The view stays null when the layout or its page node was not found, so this handler, forward and
// reload test it first. Close does not need the view and works without it.
void GameCenter::onClickGoBackButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended && m_webView != nullptr) m_webView->goBack();
}

void GameCenter::onClickGoForwardButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended && m_webView != nullptr) m_webView->goForward();
}

void GameCenter::onClickF5Button(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended && m_webView != nullptr) m_webView->reload();
}

void GameCenter::onClickCloseButton(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) removeFromParent();
}

// --- the community panel

DiscordPanel* DiscordPanel::create() { return engine::createObject<DiscordPanel>(); }

void DiscordPanel::show() {
    // A second call on a built panel does nothing, which keeps one layout and one set of
    // listeners. After a failed load m_root is still null, so a later call tries again.
    if (m_root != nullptr) return;
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("DiscordPanel: %s does not load; no community panel\n", kLayout);
        return;
    }
    addChild(m_root, 0, "DiscordTips");
    nodes::bindTouchAt(m_root, "CC/Top/Btn_Close", [this](engine::Ref* s, TouchEventType t) { onClickBack(s, t); });
    nodes::bindTouchAt(m_root, "CC/sure", [this](engine::Ref* s, TouchEventType t) { onClickAward(s, t); });
    ui::common::addBackKeyListener(this, [this] { hide(); });
    initReward();
}

void DiscordPanel::initReward() {
    const auto* row = zeph::xconf::TableConfigs::get<config::common::UserGuideRewardConfig>(kRewardRow);
    if (row == nullptr) return;
    for (size_t i = 0; i < row->Rewards.size(); ++i) {
        const auto& entry = row->Rewards[i];
        if (!entry) continue;
        // Slots are named from 1 while the list counts from 0, and a null entry keeps its place:
        // with entry 1 null, entries 0 and 2 fill item1 and item3, and item2 stays as the layout
        // drew it.
        engine::Node* slot = nodes::child(m_root, "CC/Reward/item" + std::to_string(i + 1));
        storeview::setItemNodeView(ItemManager::s_pItemManager, slot, entry->ItemId, entry->Count, true, false, false);
    }
}

void DiscordPanel::hide() { removeFromParent(); }

void DiscordPanel::onClickBack(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) hide();
}

void DiscordPanel::onClickAward(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // Only a player whose stored step is still below 1 sends the report; later presses just open
    // the page.
    if (CUserGuideMgr::Instance()->getDiscordStep() < 1) {
        pto::common::CUpdateGuideStep step;
        step.set_step(kStep);
        step.set_type(pto::common::CUpdateGuideStep_GuideType_DISCORD_SHARE);
        step.set_guideversion(kGuideVersion);
        // A refused report shows the tip; the page opens all the same.
        activities::sendOrTip(step, kClassName, "CUpdateGuideStep");
    }
    if (m_inviteUrl.empty())
        engine::log("DiscordPanel: no community invite page to open\n");
    else
        DeviceManager::s_Instance.openUrl(m_inviteUrl);
    // Closing comes last: leaving the parent can release the panel, and the lines above still read
    // its members.
    hide();
}
