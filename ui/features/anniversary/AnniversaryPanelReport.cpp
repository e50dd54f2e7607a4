// The hub's fight report: five pages of the player's history, computed at the first view and
// stored on the device under the user id, a guide through the pages to the share step, and the
// picture share (the sharing look drawn one frame before the screenshot).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "config/TableConfigs.h"
#include "config/fight/FightLevelRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "data/activity/ActivityDataManager.h"
#include "data/enhance/CEnhanceMgr.h"
#include "data/petfight/CPetFightingModel.h"
#include "data/role/RoleInfoManager.h"
#include "engine/Director.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "activity/activity.pb.h"
#include "events/LogicEventArgs.h"
#include "platform/ShareMgr.h"
#include "session/HttpFileDownload.h"
#include "ui/common/AskKinds.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/NoticeLayer.h"
#include "ui/features/anniversary/AnniversaryPanel.h"
#include "ui/neighbours/AnniversaryShareCalls.h"
#include "ui/neighbours/LobbyMatchCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/RankTiers.h"

using engine::ui::TouchEventType;
using zeph::xconf::TableConfigs;

namespace {

// Builds the fight report and keeps it on the device. refreshPageReport works out the figures from
// role, pet, enhance and table data, and on the first view writes them under keys that reportKey
// ties to the user id; later views show the stored figures. The guide's position lives in
// ActivityDataManager as a page from 1 up, with 0 for no guide: clicks move it there and
// drawReportGuide draws it here. Sharing runs as a chain: onClickReportShareButton changes the
// look, a scheduled step asks for the screenshot, screenshotCallback restores the look and shares,
// and shareCallback records the success.
AnniversaryPanel::RandomSource& report_randomSlot() {
    static AnniversaryPanel::RandomSource source;
    return source;
}

// A number from the source set by setRandomSource, or else from rand over 2 to the 31st, which
// stays below 1. It varies the win rate on page 5 when no hero supplies one.
double report_random() {
    if (report_randomSlot()) return report_randomSlot()();
    return static_cast<double>(std::rand()) / 2147483648.0;
}

engine::UserDefault& report_settings() { return engine::UserDefault::getInstance(); }

// The words that reportKey accepts. A new stored figure needs its word here, or its key comes back
// empty.
constexpr const char* kReportWords[] = {"UDIsShareReport", "UDIsReadReport", "UDGameNum",  "UDStarNum", "UDFightLevel",
                                        "UDFightStar",     "UDBattleNum",    "UDKillNum",  "UDWinRateMax",
                                        "UDPetNum",        "UDPowerMax",     "UDHeroIcon", "UDNameB",   "UDWinRateB"};

// A tier as a level and the stars within it. The zero default serves as the starting point of the
// search for the best tier.
struct TierPair {
    int level = 0;
    int star = 0;
};

// Stars up to a tier: every star of the levels below it, plus its own.
// Summed wide: the star counts are the server's and the tables', any size.
int64_t report_starsUpTo(const TierPair& pair) {
    int64_t stars = pair.star;
    for (const auto& [id, rec] : TableConfigs::getTableConf_internal(config::fight::FightLevelConfig::runtime_typeid())) {
        // The level is the id without its last four digits, so 30002 belongs to level 3; ids under
        // 10000 give 0 and are left out. For level 3 with 2 stars, and StarCounts of 3 and 4 in
        // levels 1 and 2, the sum is 2 + 3 + 4 = 9.
        const int level = id / 10000;
        if (level >= 1 && level < pair.level) stars += static_cast<const config::fight::FightLevelConfig*>(rec)->StarCount;
    }
    return stars;
}

engine::Node* report_lobbyNoticeLayer() {
    engine::Node* lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get().lobbyNode();
    if (lobby == nullptr) return nullptr;
    for (engine::Node* child : lobby->getChildren())
        if (dynamic_cast<NoticeLayer*>(child) != nullptr || child->getName() == NoticeLayer::kRootName) return child;
    return nullptr;
}

}  // namespace

// The guide counts its pages in ActivityDataManager and the tabs are counted here; drawReportGuide
// turns one into the other, so the two numbers have to match.
static_assert(AnniversaryPanel::kReportPages == ActivityDataManager::kReportGuidePages);

void AnniversaryPanel::setRandomSource(RandomSource source) { report_randomSlot() = std::move(source); }

engine::Node* AnniversaryPanel::reportNode(const std::string& path) const { return nodes::child(m_reportRoot, path); }

std::string AnniversaryPanel::reportKey(const std::string& word) const {
    // The user id at the end keeps accounts on one device apart.
    for (const char* w : kReportWords)
        if (word == w) return word + RoleInfoManager::s_Instance.m_selfInfo.userId;
    return {};
}

void AnniversaryPanel::initPageReport() {
    m_reportRoot = m_pages[kReportTab] != nullptr ? m_pages[kReportTab]->getChildByName(kReportLayout) : nullptr;
    if (m_reportRoot == nullptr) return;
    auto tabs = [this](engine::Ref* s, TouchEventType t) { onClickReportTabsButton(s, t); };
    // Tabs and next buttons share one handler, and the tag is the page to open, counted from 0.
    // Tab_2 has tag 1 for Page_2, while the next button on Page_2 has tag 2 and leads to Page_3.
    // The last page gets no next button.
    for (int n = 1; n <= kReportPages; ++n) {
        const std::string k = std::to_string(n);
        if (engine::Node* tab = reportNode("Root/TabBar/Tab_" + k)) {
            tab->setTag(n - 1);
            nodes::bindTouch(tab, tabs);
        }
        if (n < kReportPages) {
            if (engine::Node* next = reportNode("Root/Page_" + k + "/Btn_Next")) {
                next->setTag(n);
                nodes::bindTouch(next, tabs);
            }
        }
    }
    nodes::bindTouchAt(m_reportRoot, "Root/Page_5/Btn_Share_A",
                       [this](engine::Ref* s, TouchEventType t) { onClickReportShareButton(s, t); });
    engine::Node* frame = reportNode("Root/Screenshot");
    nodes::show(frame, false);
    auto* qr = nodes::childAs<engine::ui::ImageView>(frame, "QR");
    nodes::show(qr, false);
    auto& share = ui::neighbours::Neighbour<ui::neighbours::AnniversaryShareCalls>::get();
    if (qr != nullptr && share.shareEnable()) {
        const std::string path = HttpFileDownload::getLocalFilePathFromURL(share.shareUrl());
        if (!path.empty()) {
            qr->setVisible(true);
            qr->loadTexture(path);
        }
    }
    if (auto* shot = dynamic_cast<engine::ui::Layout*>(frame)) {
        // A 3200 by 3200 sheet in the frame's own background colour, ordered beneath its other
        // children, so the colour can reach beyond a smaller frame.
        engine::ui::Layout* color = engine::ui::Layout::create();
        color->setBackGroundColorType(shot->getBackGroundColorType());
        color->setBackGroundColor(shot->getBackGroundColor());
        color->setContentSize({3200.f, 3200.f});
        shot->addChild(color, -99999, "Color");
    }
}

void AnniversaryPanel::initAnniversaryGuide() {
    m_guide = HelpFunc::CreateUINode(kGuideLayout, true);
    if (m_guide != nullptr) {
        addChild(m_guide, 0, "Anniversary_Guide");
        m_guide->setVisible(false);
        nodes::bindTouchAt(m_guide, "Root/Nextstep/Click",
                           [this](engine::Ref* s, TouchEventType t) { onClickGuideNext(s, t); });
        nodes::bindTouchAt(m_guide, "Root/Share/Click",
                           [this](engine::Ref* s, TouchEventType t) { onClickReportShareButton(s, t); });
    }
    m_reportPage = 0;
    // Puts tabs and pages into a defined state whether or not the guide layout loaded.
    showReportPage(0);

    drawReportTab();
}

// Read at each draw: a role sync may move the account's creation.
void AnniversaryPanel::drawReportTab() {
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    const auto* open = GetAnniversarySystemOpen();
    auto& lobby = ui::neighbours::Neighbour<ui::neighbours::LobbyMatchCalls>::get();
    // The account's creation in seconds against the opening in milliseconds: 64 bits.
    const bool early = open != nullptr &&
                       static_cast<uint64_t>(self.createTime) * 1000ULL < open->openstarttime();
    // All three conditions must hold. The time comparison is strict, so an account made exactly at
    // the opening does not get the tab, and without an opening record no account does.
    nodes::show(m_tabButtons[kReportTab], early && lobby.anniversaryRunning() && lobby.anniversaryReportAsked());
}

void AnniversaryPanel::onClickReportTabsButton(engine::Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended || dynamic_cast<engine::ui::Button*>(sender) == nullptr) return;
    const int d = nodes::tagOf(sender);
    if (d < 0 || d >= kReportPages) return;
    m_reportPage = d;
    showReportPage(d);
    // A running guide follows the page turned to, on every panel up.
    ActivityDataManager& activities = *ActivityDataManager::Instance();
    // Guide pages count from 1 and tabs from 0, hence d + 1. With the guide at 0 a tab click only
    // turns the page and starts no guide.
    if (activities.reportGuidePage() != 0) activities.moveReportGuide(d + 1);
}

void AnniversaryPanel::onClickGuideNext(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    ActivityDataManager& activities = *ActivityDataManager::Instance();
    const int page = activities.reportGuidePage();
    // Nothing happens on the last page, where the share click is the step that ends the guide.
    if (page != 0 && page < kReportPages) activities.moveReportGuide(page + 1);
}

void AnniversaryPanel::drawReportGuide() {
    const int page = ActivityDataManager::Instance()->reportGuidePage();
    // The sharing look overrides the guide, so a redraw while the screenshot is pending does not
    // bring the guide back into the picture.
    const bool shown = page >= 1 && page <= kReportPages && !m_sharingLook;
    nodes::show(m_guide, shown);
    if (!shown) return;
    m_reportPage = page - 1;
    showReportPage(m_reportPage);
    nodes::showAt(m_guide, "Root/Nextstep", page < kReportPages);
    nodes::showAt(m_guide, "Root/Share", page == kReportPages);
}

void AnniversaryPanel::showReportPage(int d) {
    for (int i = 0; i < kReportPages; ++i) {
        const std::string k = std::to_string(i + 1);
        auto* tab = nodes::childAs<engine::ui::Widget>(m_reportRoot, "Root/TabBar/Tab_" + k);
        // A page shows when its tab's tag equals d, so this depends on the tags set in
        // initPageReport, and a page without a tab stays hidden. The open page's tab takes no
        // touches.
        const bool selected = tab != nullptr && tab->getTag() == d;
        if (tab != nullptr) {
            tab->setTouchEnabled(!selected);
            nodes::showAt(tab, "Cell_1", !selected);
            nodes::showAt(tab, "Cell_2", selected);
        }
        nodes::show(reportNode("Root/Page_" + k), selected);
    }
}

void AnniversaryPanel::refreshPageReport() {
    if (m_reportRoot == nullptr) return;
    engine::UserDefault& ud = report_settings();
    // Read once up front: this flag decides for the figures below between the stored and the fresh
    // value, and stays false for the whole first view although that view sets the stored flag at
    // its end.
    const bool read = ud.getBoolForKey(reportKey("UDIsReadReport"), false);
    const bool shared = ud.getBoolForKey(reportKey("UDIsShareReport"), false);
    auto stored = [&](const char* word) { return ud.getIntegerForKey(reportKey(word), 0); };
    auto setNum = [this](const char* path, long long value, const char* suffix = "") {
        nodes::setText(reportNode(path), std::to_string(value) + suffix);
    };
    const RoleInfoManager& roles = RoleInfoManager::s_Instance;
    const RoleInfo& self = roles.m_selfInfo;

    const bool traditional = engine::getCurrentLanguage() == kTraditionalChinese;
    nodes::show(reportNode("Root/Page_1/Title_1"), !traditional);
    nodes::show(reportNode("Root/Page_1/Title_2"), traditional);

    const int seasons = static_cast<int>(self.historyLevels.size());
    setNum("Root/Page_2/Num_Season", read ? stored("UDGameNum") : seasons);
    std::vector<TierPair> pairs;
    for (const auto& h : self.historyLevels) pairs.push_back({h.level, h.star});
    // The current tier joins the past seasons for the star sum and the best tier, while seasons
    // above counts the history entries alone.
    pairs.push_back({static_cast<int>(self.fightLevel), static_cast<int>(self.fightStar)});
    int64_t starSum = 0;
    TierPair best;
    for (const TierPair& pair : pairs) {
        starSum += report_starsUpTo(pair);
        // Level decides first, stars only between equal levels: level 5 with 1 star beats level 4
        // with 9.
        if (pair.level > best.level || (pair.level == best.level && pair.star > best.star)) best = pair;
    }
    // The figure is shown and stored as an int, so the wide sum is clamped to that range first.
    const int stars = static_cast<int>(std::clamp<int64_t>(starSum, INT32_MIN, INT32_MAX));
    setNum("Root/Page_2/Num_Star", read ? stored("UDStarNum") : stars);
    storeview::setFightLevel(roles, reportNode("Root/Page_2/Tiers"), read ? stored("UDFightLevel") : best.level,
                             read ? stored("UDFightStar") : best.star, 2, 0, false);

    int battles = 0;
    int kills = 0;
    int rate = 0;
    if (auto it = self.battleStats.find(kReportMapLevel); it != self.battleStats.end()) {
        battles = it->second.playTimes;
        kills = it->second.killNum;
        setNum("Root/Page_3/Num_Battle", read ? stored("UDBattleNum") : battles);
        setNum("Root/Page_3/Num_Kill", read ? stored("UDKillNum") : kills);
        if (battles != 0) {
            // First places as a whole percentage, cut and not rounded: 7 of 30 gives 700 / 30 =
            // 23. The zero check above guards the division, and min caps the result at 100.
            rate = static_cast<int>(std::min(100U, static_cast<unsigned>(it->second.firstRankTimes) * 100U /
                                                      static_cast<unsigned>(battles)));
            setNum("Root/Page_3/Num_Rate", read ? stored("UDWinRateMax") : rate, "%");
        } else {
            nodes::setText(reportNode("Root/Page_3/Num_Rate"), "0%");
        }
    }

    int pets = 0;
    int power = 0;
    // With no model yet, pets and power stay 0 and the two labels on page 4 are left alone.
    if (CPetFightingModel* model = CPetFightingModel::existing()) {
        pets = static_cast<int>(model->getOwnedPets().size());
        power = CEnhanceMgr::Instance()->getAllFightPower();
        setNum("Root/Page_4/Num_Pet", read ? stored("UDPetNum") : pets);
        setNum("Root/Page_4/Num_Power", read ? stored("UDPowerMax") : power);
    }

    // The favourite hero: the most games on map level 2 over the hero's skins.
    const auto& skins = TableConfigs::getTableConf_internal(config::hero::HeroSkinConfig::runtime_typeid());
    // Links a skin's enhance record to its hero. The key is the record's address, so a card is
    // matched only when its config points at that same record.
    std::map<const config::skill::EnhanceConfig*, int> heroOfSkinCard;
    for (const auto& [id, rec] : skins) {
        const auto* skin = static_cast<const config::hero::HeroSkinConfig*>(rec);
        if (skin->Enhance != nullptr && skin->Hero != nullptr) heroOfSkinCard[skin->Enhance] = skin->Hero->Id;
    }
    std::vector<SEnhanceInfoWithConfig*> cards;
    if (CEnhanceMgr* enhance = CEnhanceMgr::existing())
        if (auto* list = enhance->GetEnhanceInfosByType(CEnhanceMgr::kHeroSkinList)) cards = *list;
    int favourite = 0;
    bool hasFavourite = false;
    // Starting at -1 lets the first hero win even with 0 games. The comparison below is strict, so
    // on a tie the earlier hero in table order stays.
    long long bestGames = -1;
    long long favouriteGames = 0;
    long long favouriteWins = 0;
    for (const auto& [heroId, rec] :
         TableConfigs::getTableConf_internal(config::hero::HeroSelectConfig::runtime_typeid())) {
        long long games = 0;
        long long wins = 0;
        bool anyCard = false;
        for (const SEnhanceInfoWithConfig* card : cards) {
            auto hero = heroOfSkinCard.find(card->config);
            if (hero == heroOfSkinCard.end() || hero->second != heroId) continue;
            anyCard = true;
            for (const auto& kda : card->info.kda()) {
                // One entry per card is used, the first for the report's map level.
                if (kda.maplevel() != kReportMapLevel) continue;
                games += kda.choosetimes();
                wins += kda.ranktimes();
                break;
            }
        }
        if (games > bestGames) {
            bestGames = games;
            hasFavourite = anyCard;
            favourite = heroId;
            favouriteGames = games;
            favouriteWins = wins;
        }
    }
    const double heroRate = hasFavourite && favouriteGames != 0 ? favouriteWins * 100.0 / favouriteGames : 0.0;
    std::string icon;
    std::string name;
    if (const auto* fallback = TableConfigs::get<config::hero::HeroSkinConfig>(kDefaultSkin)) {
        icon = fallback->Icon;
        name = fallback->Name;
    }
    // A favourite without a single win has a rate of 0, and the default skin's icon and name then
    // stay.
    if (hasFavourite && heroRate != 0.0) {
        const config::hero::HeroSkinConfig* chosen = nullptr;
        for (const auto& [id, rec] : skins) {
            const auto* skin = static_cast<const config::hero::HeroSkinConfig*>(rec);
            if (skin->Hero != nullptr && skin->Hero->Id == favourite) {
                chosen = skin;
                break;
            }
        }
        if (chosen == nullptr && !skins.empty()) chosen = static_cast<const config::hero::HeroSkinConfig*>(skins.begin()->second);
        if (chosen != nullptr) {
            icon = chosen->Icon;
            name = chosen->Name;
        }
    }
    // Without a hero rate, the overall rate is raised by up to a tenth: 40 with a random 0.5 gives
    // 40 * 1.05 = 42. A rate of 95 can pass 104 this way, so the cap follows.
    double shownRate = heroRate != 0.0 ? heroRate : rate * (1.0 + 0.1 * report_random());
    if (shownRate > 100.0) shownRate = 100.0;
    // The rate is kept as its whole part, and every view shows what is kept, the first too: a
    // redraw of the panel that first showed it shows what a panel opened later does.
    shownRate = read ? stored("UDWinRateB") : std::floor(shownRate);

    // Page 5 has two faces: these nodes show until the report has been shared, the next group
    // after that.
    for (const char* n : {"Root/Page_5/Icon_Back_A", "Root/Page_5/Tips_4_A", "Root/Page_5/Tips_5_A",
                          "Root/Page_5/Tips_6_A", "Root/Page_5/Btn_Share_A"})
        nodes::show(reportNode(n), !shared);
    for (const char* n : {"Root/Page_5/Tips_1_B", "Root/Page_5/Name_Hero_B", "Root/Page_5/Num_Winrate_B",
                          "Root/Page_5/Hero_B"})
        nodes::show(reportNode(n), shared);
    engine::Node* heroCell = reportNode("Root/Page_5/Hero_B");
    for (const char* n : {"Cost", "Tag", "Btn_Hot", "_Back_2", "Star", "Name"}) nodes::showAt(heroCell, n, false);
    const std::string shownIcon = read ? ud.getStringForKey(reportKey("UDHeroIcon"), "") : icon;
    const std::string shownName = read ? ud.getStringForKey(reportKey("UDNameB"), "") : name;
    nodes::loadFrame(nodes::child(heroCell, "Icon"), shownIcon);
    nodes::setText(reportNode("Root/Page_5/Name_Hero_B"), shownName);
    nodes::setTextAt(heroCell, "Name", shownName);
    char rateText[32];
    std::snprintf(rateText, sizeof rateText, "%.2f%%", shownRate);
    nodes::setText(reportNode("Root/Page_5/Num_Winrate_B"), rateText);
    // With no skins in the table there is no hero to present, so the hero parts and the share
    // button go whatever the shared flag says, and Tips_1_B is forced on. This comes after the two
    // loops so that it overrides them.
    if (skins.empty()) {
        for (const char* n : {"Root/Page_5/Icon_Back_A", "Root/Page_5/Tips_6_A", "Root/Page_5/Name_Hero_B",
                              "Root/Page_5/Num_Winrate_B", "Root/Page_5/Hero_B", "Root/Page_5/Btn_Share_A"})
            nodes::show(reportNode(n), false);
        nodes::show(reportNode("Root/Page_5/Tips_1_B"), true);
    }

    if (!read) {
        // Written once, at the first view: from then on the stored figures are shown, even if the
        // player's data changes.
        ud.setBoolForKey(reportKey("UDIsReadReport"), true);
        ud.setIntegerForKey(reportKey("UDGameNum"), seasons);
        ud.setIntegerForKey(reportKey("UDStarNum"), stars);
        ud.setIntegerForKey(reportKey("UDFightLevel"), best.level);
        ud.setIntegerForKey(reportKey("UDFightStar"), best.star);
        ud.setIntegerForKey(reportKey("UDBattleNum"), battles);
        ud.setIntegerForKey(reportKey("UDKillNum"), kills);
        ud.setIntegerForKey(reportKey("UDWinRateMax"), rate);
        ud.setIntegerForKey(reportKey("UDPetNum"), pets);
        ud.setIntegerForKey(reportKey("UDPowerMax"), power);
        ud.setStringForKey(reportKey("UDHeroIcon"), icon);
        ud.setStringForKey(reportKey("UDNameB"), name);
        // shownRate was floored above, so the cast loses nothing. The guide starts after these
        // writes, so a redraw it brings about finds the report complete.
        ud.setIntegerForKey(reportKey("UDWinRateB"), static_cast<int>(shownRate));
        // The first view's guide, on every panel up.
        ActivityDataManager::Instance()->moveReportGuide(1);
    }
}

void AnniversaryPanel::onClickReportShareButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // The share is the guide's last step.
    ActivityDataManager::Instance()->moveReportGuide(0);
    shareUISetting(true);
    schedule(
        [this](float) {
            // Unscheduling itself makes this a one-time call; with an interval of 0 it would
            // otherwise run every frame and ask again each time.
            unschedule(kShareDelayKey);
            // The report's own screenshot, then its own share: another window's are not its.
            ui::common::screenshotAsk().ask(
                m_asker, {},
                [] {
                    ShareMgr::getInstance()->screenshot(true, SOCIAL_CHANNEL_NONE);
                    return true;
                },
                [this](const ScreenshotFinishArgs& shot) { screenshotCallback(shot); });
        },
        0.f, kShareDelayKey);
}

void AnniversaryPanel::shareUISetting(bool sharing) {
    m_sharingLook = sharing;
    const engine::Color4B colour = sharing ? engine::Color4B{32, 60, 98, 255} : engine::Color4B{255, 239, 75, 255};
    for (const char* n : {"Root/Page_5/Tips_1_B", "Root/Page_5/_Tips_2", "Root/Page_5/_Tips_3",
                          "Root/Page_5/Name_Hero_B", "Root/Page_5/Num_Winrate_B"})
        if (auto* text = dynamic_cast<engine::ui::Text*>(reportNode(n))) text->setTextColor(colour);
    nodes::show(m_closeButton, !sharing);
    setTabVisible(!sharing);
    for (const char* n : {"Root/Page_5/Icon", "Root/Page_5/Icon_Back_A", "Root/Page_5/Tips_4_A",
                          "Root/Page_5/Tips_5_A", "Root/Page_5/Tips_6_A", "Root/Page_5/Btn_Share_A"})
        nodes::show(reportNode(n), !sharing);
    // Turning the look off hides these again, which is the unshared layout. After a successful
    // share, shareCallback calls refreshPageReport, and that shows the shared one.
    for (const char* n : {"Root/Page_5/Tips_1_B", "Root/Page_5/Name_Hero_B", "Root/Page_5/Num_Winrate_B",
                          "Root/Page_5/Hero_B", "Root/Screenshot"})
        nodes::show(reportNode(n), sharing);
    nodes::show(m_guide, false);
    nodes::show(report_lobbyNoticeLayer(), !sharing);
}

void AnniversaryPanel::screenshotCallback(const ScreenshotFinishArgs& shot) {
    // The normal look returns before sharing begins, whatever the screenshot's result.
    shareUISetting(false);
    ui::common::shareScreenshot(m_asker, shot, [this](const ShareFinishArgs& done) { shareCallback(done); });
}

void AnniversaryPanel::shareCallback(const ShareFinishArgs& done) {
    // A share that did not succeed leaves the stored flag as it was and needs no redraw.
    if (!done.success) return;
    // Stored before the redraw, which reads this flag to choose page 5's face.
    report_settings().setBoolForKey(reportKey("UDIsShareReport"), true);
    refreshPageReport();
}
