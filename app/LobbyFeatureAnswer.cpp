#include "app/Answers.h"

#include <cstdint>
#include <cstring>
#include <optional>

#include "util/AddressRules.h"
#include "data/enhance/CEnhanceMgr.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "platform/GameConfigManager.h"
#include "ui/features/activities/ActivityPanel.h"
#include "ui/features/activities/SevenDaysActivityView.h"
#include "ui/features/activities/SevenDaysHUD.h"
#include "ui/features/anniversary/AnniversaryPanel.h"
#include "ui/features/anniversary/AnniversaryWebShare.h"
#include "ui/features/enhance/CExpCardGuideView.h"
#include "ui/features/enhance/EnhancePanel.h"
#include "ui/features/growup/GrowupHUD.h"
#include "ui/features/growup/GrowupLayoutCache.h"
#include "ui/features/growup/GrowupReadStoryTipsHUD.h"
#include "ui/features/petegg/ResultOfPetEggView.h"
#include "ui/features/hero/HeroUpgradeHUD.h"
#include "ui/features/profile/CourseHUD.h"
#include "ui/features/profile/SharePanel.h"
#include "ui/features/bag/BagView.h"
#include "ui/features/settings/StartPictures.h"
#include "ui/features/store/CStoreView.h"
#include "ui/features/store/FirstPayHUD.h"
#include "ui/features/store/ItemDetail.h"
#include "ui/features/store/JewelBox.h"
#include "ui/features/store/MarketHUD.h"
#include "ui/features/store/NewKey.h"
#include "ui/features/store/RechargeHUD.h"
#include "ui/features/store/RechargePackageView.h"
#include "ui/features/season/RankingListHUD.h"
#include "ui/features/season/SeasonMapInfoHUD.h"
#include "ui/features/social/Chat.h"
#include "ui/features/social/EmailPanel.h"
#include "ui/features/social/Friend.h"
#include "ui/features/social/GameCenter.h"
#include "ui/features/social/GuildCreateHUD.h"
#include "ui/features/social/GuildMainHUD.h"
#include "ui/features/social/InviteFBHUD.h"
#include "ui/features/social/NewFans.h"
#include "ui/features/tasks/AchievementHUD.h"
#include "ui/lobby/MainScene.h"
#include "ui/features/roomlobby/GameLobby.h"
#include "ui/neighbours/LobbyFeatureCalls.h"
#include "ui/neighbours/Neighbour.h"

namespace app {

namespace {

using Features = ui::neighbours::Neighbour<ui::neighbours::LobbyFeatureCalls>;

// The feature panels the lobby opens by class name, for the panels that are built; the others
// keep the interface's defaults until their screens land.
class LobbyFeatureAnswer : public ui::neighbours::LobbyFeatureCalls {
public:
    // The guild windows: an open one refreshes with its scroll positions kept.
    void updateGuildCreate(engine::Node* hud) override {
        if (auto* window = dynamic_cast<GuildCreateHUD*>(hud)) window->updateHUD();
    }
    bool guildCreateSent(engine::Node* hud) override {
        auto* window = dynamic_cast<GuildCreateHUD*>(hud);
        return window != nullptr && window->lastRequest() != GuildCreateHUD::kNone;
    }
    void showNewFansType(engine::Node* strip, int kind) override {
        if (auto* notice = dynamic_cast<NewFans*>(strip)) notice->showType(kind);
    }
    void hideNewFansType(engine::Node* strip, int kind) override {
        if (auto* notice = dynamic_cast<NewFans*>(strip)) notice->hideType(kind);
    }
    void updateInvite(engine::Node* hud) override {
        if (auto* window = dynamic_cast<InviteFBHUD*>(hud)) window->updateHUD();
    }
    engine::Node* gameLobbyHornBar(engine::Node* gameLobby) override {
        auto* window = dynamic_cast<GameLobby*>(gameLobby);
        return window != nullptr ? window->goldenHornBar() : nullptr;
    }
    // The community panel opens the invite page of our own setting: https only (plain http
    // only to a local test service); any other address opens nothing.
    static bool initCommunityPanel(engine::Node* panel) {
        auto* community = dynamic_cast<DiscordPanel*>(panel);
        if (community == nullptr) return false;
        const std::string address =
            engine::UserDefault::getInstance().getStringForKey(MainScene::kCommunityUrlKey, "");
        if (util::isOwnServiceAddress(address)) {
            community->setInviteUrl(address);
        } else {
            engine::log("LobbyFeatureAnswer: the community invite page (%s) is %s; the panel opens none\n",
                        MainScene::kCommunityUrlKey, address.empty() ? "not set" : "refused");
        }
        community->show();
        return community->root() != nullptr;
    }
    // The mall and bar buttons, the currency bar and the jumps open the store window.
    void openNewStore(int tab, int subTab, int item, bool flag) override {
        NewStore::openNewStorePublic(tab, subTab, item, flag);
    }
    bool initPanel(const char* className, engine::Node* panel, int arg) override {
        if (className != nullptr && std::strcmp(className, SharePanel::kClassName) == 0) {
            // The share button has no short-link reply: the window shows the link as an error.
            return initSharePanel(panel, "");
        }
        if (className != nullptr && std::strcmp(className, CourseHUD::kClassName) == 0) {
            auto* course = dynamic_cast<CourseHUD*>(panel);
            if (course == nullptr) return false;
            course->show();
            return course->root() != nullptr;
        }
        if (className != nullptr && std::strcmp(className, DiscordPanel::kClassName) == 0) return initCommunityPanel(panel);
        if (className != nullptr && std::strcmp(className, "StartPictures") == 0) {
            // The opening pictures take no argument; a node of another class is kept out.
            auto* pictures = dynamic_cast<StartPictures*>(panel);
            return pictures != nullptr && pictures->initLayer();
        }
        if (className != nullptr && std::strcmp(className, HeroUpgradeHUD::kClassName) == 0) {
            // The lobby's hero button shows the first hero of the list.
            auto* heroes = dynamic_cast<HeroUpgradeHUD*>(panel);
            if (heroes == nullptr) return false;
            heroes->show(0);
            return heroes->getRoot() != nullptr;
        }
        if (className != nullptr && std::strcmp(className, AchievementHUD::kClassName) == 0) {
            auto* hud = dynamic_cast<AchievementHUD*>(panel);
            if (hud == nullptr) return false;
            hud->show();
            return hud->layout() != nullptr;
        }
        if (className != nullptr && std::strcmp(className, JewelBox::kClassName) == 0) {
            auto* chest = dynamic_cast<JewelBox*>(panel);
            return chest != nullptr && chest->initLayer();
        }
        if (className != nullptr && std::strcmp(className, FirstPayHUD::kClassName) == 0) {
            auto* gift = dynamic_cast<FirstPayHUD*>(panel);
            if (gift == nullptr) return false;
            gift->show();
            return gift->getRoot() != nullptr;
        }
        if (className != nullptr && std::strcmp(className, ItemDetail::kClassName) == 0) {
            auto* tooltip = dynamic_cast<ItemDetail*>(panel);
            return tooltip != nullptr && tooltip->initLayer(arg);
        }
        if (className != nullptr && std::strcmp(className, MarketHUD::kClassName) == 0) {
            // The lobby opens the private shop on its shop-open event.
            auto* market = dynamic_cast<MarketHUD*>(panel);
            if (market == nullptr) return false;
            market->show(pto::shop::ShopType_0, "");
            return market->getRoot() != nullptr;
        }
        if (className != nullptr && std::strcmp(className, RankingListHUD::kClassName) == 0) {
            // Opened on its first page; openers that want another tap it afterwards.
            auto* ranking = dynamic_cast<RankingListHUD*>(panel);
            if (ranking == nullptr) return false;
            ranking->show();
            return ranking->root() != nullptr;
        }
        if (className != nullptr && std::strcmp(className, SeasonMapInfoHUD::kClassName) == 0) {
            auto* preview = dynamic_cast<SeasonMapInfoHUD*>(panel);
            if (preview == nullptr) return false;
            preview->show();
            return preview->root() != nullptr;
        }
        if (className != nullptr && std::strcmp(className, CExpCardGuideView::kClassName) == 0) {
            // The argument is the experience card's item.
            auto* guide = dynamic_cast<CExpCardGuideView*>(panel);
            return guide != nullptr && guide->initLayer(arg);
        }
        if (className != nullptr && std::strcmp(className, CBagView::kClassName) == 0) {
            // The argument is an item to select (0: none), as the experience card's guide opens it.
            auto* bag = dynamic_cast<CBagView*>(panel);
            if (bag == nullptr || !bag->initLayer()) return false;
            if (arg != 0) bag->gotoItem(arg);
            return true;
        }
        if (className != nullptr && std::strcmp(className, ActivityPanel::kClassName) == 0) {
            auto* activities = dynamic_cast<ActivityPanel*>(panel);
            return activities != nullptr && activities->initLayer(arg);
        }
        if (className != nullptr && std::strcmp(className, SevenDaysHUD::kClassName) == 0) {
            auto* signIn = dynamic_cast<SevenDaysHUD*>(panel);
            if (signIn == nullptr) return false;
            signIn->show();
            return signIn->root() != nullptr;
        }
        if (className != nullptr && std::strcmp(className, AnniversaryPanel::kClassName) == 0) {
            auto* hub = dynamic_cast<AnniversaryPanel*>(panel);
            return hub != nullptr && hub->initLayer(arg);
        }
        if (className != nullptr && std::strcmp(className, AnniversaryWebShare::kClassName) == 0) {
            auto* page = dynamic_cast<AnniversaryWebShare*>(panel);
            if (page == nullptr) return false;
            // Our own setting: https only (plain http only to a local test service).
            const AnniversaryConfig config = GameConfigManager::getInstance()->getAnniversaryConfig();
            const std::string& address = config.shareUrl;
            // The page is signed with the text the build set, else the one the client configuration
            // carries beside the address.
            if (ActivityPanel::signingText().empty()) ActivityPanel::setSigningText(config.signingText);
            if (!util::isOwnServiceAddress(address)) {
                engine::log("LobbyFeatureAnswer: the anniversary page's address %s is refused\n",
                            AnniversaryWebShare::withoutQuery(address).c_str());
                return false;
            }
            return page->initLayer(address);
        }
        if (className != nullptr && std::strcmp(className, SevenDaysActivityView::kClassName) == 0) {
            // Built when made; a node of another class is kept out.
            auto* quests = dynamic_cast<SevenDaysActivityView*>(panel);
            return quests != nullptr && quests->root() != nullptr;
        }
        if (className != nullptr && std::strcmp(className, GrowupHUD::kClassName) == 0) {
            // The argument is the tab (-1 lets the window choose).
            auto* growup = dynamic_cast<GrowupHUD*>(panel);
            if (growup == nullptr) return false;
            growup->show(arg);
            return growup->root() != nullptr;
        }
        if (className != nullptr && std::strcmp(className, ResultOfPetEggView::kClassName) == 0) {
            // The egg machine's result of its last opening, as the machine opens it.
            auto* result = dynamic_cast<ResultOfPetEggView*>(panel);
            if (result == nullptr) return false;
            result->showLastEggResult();
            return result->getRoot() != nullptr;
        }
        if (className != nullptr && std::strcmp(className, GrowupReadStoryTipsHUD::kClassName) == 0) {
            // The argument is the story item.
            auto* story = dynamic_cast<GrowupReadStoryTipsHUD*>(panel);
            if (story == nullptr) return false;
            story->showWithStoryId(arg);
            return story->root() != nullptr;
        }
        return true;
    }
    void dropGrowupLayoutCache() override { GrowupLayoutCache::destroyInstance(); }
    // The package popups: the package item and the overflow gift of its product.
    bool initSharePanel(engine::Node* panel, const std::string& reply) override {
        auto* share = dynamic_cast<SharePanel*>(panel);
        if (share == nullptr) return false;
        share->initLayer(reply);
        return share->root() != nullptr;
    }
    bool initPanel2(const char* className, engine::Node* panel, int a, int b) override {
        if (className == nullptr) return true;
        if (std::strcmp(className, RestrictionView::kClassName) == 0 ||
            std::strcmp(className, Recharge_HeroExpView::kClassName) == 0) {
            auto* popup = dynamic_cast<RechargePackageView*>(panel);
            if (popup == nullptr || std::strcmp(popup->style().className, className) != 0) return false;
            popup->initView(a, b);
            return popup->getRoot() != nullptr;
        }
        if (std::strcmp(className, RechargeHUD::kClassName) == 0) {
            // Whether a product opens once the page shows, and its id: every id is a product's,
            // 0 too, so none is told apart by the first number.
            auto* page = dynamic_cast<RechargeHUD*>(panel);
            if (page == nullptr) return false;
            page->show(a != 0 ? std::optional<int32_t>(b) : std::nullopt);
            return page->getRoot() != nullptr;
        }
        return true;
    }
    void refreshPanel(const char* className, engine::Node* panel) override {
        if (className == nullptr) return;
        if (std::strcmp(className, MarketHUD::kClassName) == 0) {
            // New private-shop goods arrived (a refresh's own answer goes to its ask).
            if (auto* market = dynamic_cast<MarketHUD*>(panel)) market->updateShop();
        } else if (std::strcmp(className, SevenDaysHUD::kClassName) == 0) {
            if (auto* signIn = dynamic_cast<SevenDaysHUD*>(panel)) signIn->updateHUD();
        } else if (std::strcmp(className, RechargeHUD::kClassName) == 0) {
            if (auto* page = dynamic_cast<RechargeHUD*>(panel)) page->updateRecharge();
        }
    }
    // The player pressed the collect button: its red point stays off until the next logout.
    void clearEnhanceRedPointFlag() override { CEnhanceMgr::Instance()->collectRedPoint = false; }
    void openEnhancePanel(int page, int a, int b, int cardId) override {
        EnhancePanelNameSpace::openEnhancePanelPublic(static_cast<EnhancePageType>(page), a, b, cardId);
    }
};

LobbyFeatureAnswer g_lobbyFeatures;

}  // namespace

void installLobbyFeatureAnswer() { Features::install(&g_lobbyFeatures); }
void uninstallLobbyFeatureAnswer() { Features::install(nullptr); }

}  // namespace app
