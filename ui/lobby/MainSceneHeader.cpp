// The role header: who the player is (name, head, rank, level and experience), the rank button's
// icon and reward-box count, the main battle button's role pictures, the first-win marker, the
// VIP button and the head button's hint. Every refresh recomputes from the role and VIP stores.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "assign/assign.pb.h"
#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "data/role/RoleClamp.h"
#include "data/role/RoleInfoManager.h"
#include "data/team/CTeamMgr.h"
#include "data/vip/VIPDataMgr.h"
#include "engine/LayoutLoader.h"
#include "engine/Timeline.h"
#include "engine/base/Log.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Text.h"
#include "net/ini/ReadIniConfig.h"
#include "session/LogicNet.h"
#include "platform/KTPlayMgr.h"
#include "ui/common/AskKinds.h"
#include "ui/common/NodeHelpers.h"
#include "ui/lobby/LobbyWindows.h"
#include "ui/lobby/MainScene.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/ProfileCalls.h"
#include "ui/neighbours/TeamRoomCalls.h"
#include "ui/store/RankTiers.h"
#include "ui/store/RoleWidgets.h"
#include "ui/store/VIPView.h"
#include "util/TextFormatUtil.h"
#include "ui/neighbours/WindowOpening.h"

namespace {

using engine::ui::Text;
using nodes::child;

// The text under this id takes two arguments in updateRoleInfo: the plain name first, then the tag
// split off it. A text that swaps them swaps what the header shows.
constexpr int kTextNameFormat = 40001;
constexpr int kTextBindPhoneHint = 40602;
constexpr int kVipLevelUpZ = 200;
constexpr const char* kRoomRoleTimeline = "Gui/MainScene_RoomRole.csb";

// Puts the level's rank icon (a sprite frame) on the rank button; a level without one keeps the
// picture it has.
void showRankIcon(engine::Node* icon, int level) {
    // The cast gives null for a null node as well as for another control type, so callers hand
    // over the result of widget() without checking it first.
    auto* image = dynamic_cast<engine::ui::ImageView*>(icon);
    if (image == nullptr) return;
    const auto& icons = RoleInfoManager::s_Instance.m_fightLevelIcons;
    auto it = icons.find(level);
    if (it == icons.end() || it->second.empty()) return;
    image->loadTexture(it->second, engine::ui::TextureResType::Plist);
}

}  // namespace

namespace lobby {

// The limit counts bytes, not characters, so the result can come out shorter than maxBytes. With
// "abcé" (5 bytes) and a limit of 4, the byte at index 4 is the second half of é, so end steps
// back to 3 and "abc" is returned.
std::string cutUtf8(const std::string& s, size_t maxBytes) {
    if (s.size() <= maxBytes) return s;
    // Index end is the first byte that would be dropped. It can be read because the early return
    // has already handled every string of maxBytes or fewer.
    size_t end = maxBytes;
    // Back off continuation bytes so the cut never splits a character.
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

}  // namespace lobby

// Shared by the full refresh, the custom picture's download event and the VIP event, because the
// cell mixes data from all three: head icon, custom picture, VIP level and frozen state.
void MainScene::fillHeadCell() {
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    engine::Node* head = widget("Root/PlayerBar/Btn_Head/Head");
    if (head == nullptr) return;
    storeview::setHeadIcon(RoleInfoManager::s_Instance, head, self.headIcon, "", self.customHeadIcon, 1,
                           false, self.vipLevel, self.vipFrozen);
}

// The flag widens the refresh. Without it the name, head, rank, open profile and first-win marker
// are redone; with it the battle button's pictures, the experience bar and the reward-box count
// are too. It is also passed on to the profile.
void MainScene::updateRoleInfo(bool flag) {
    if (m_pRootNode == nullptr) return;
    auto& role = RoleInfoManager::s_Instance;
    const RoleInfo& self = role.m_selfInfo;

    std::string tag;
    const std::string display = RoleInfoManager::getSimpleName(self.nickName, &tag);
    // The cut is made on the formatted text, so whatever the format and the tag add counts toward
    // kNameMaxBytes as well.
    const std::string name = TextFormatUtil::getSingleton()->formatText(lobby::text(kTextNameFormat), display, tag);
    nodes::setTextOf<Text>(widget("Root/PlayerBar/Name"), lobby::cutUtf8(name, kNameMaxBytes));

    fillHeadCell();
    if (engine::Node* profile = getChildByName("RoleInfo"))
        ui::neighbours::Neighbour<ui::neighbours::ProfileCalls>::get().updateHUD(profile, flag);
    storeview::setFightLevel(role, widget("Root/PlayerBar/Rank"), static_cast<int>(self.fightLevel),
                             static_cast<int>(self.fightStar), 1, 0xFFFFFF, false);

    if (flag) {
        // With a previous level of 3, a current level of 4 and the change mark set, both pictures
        // show 3 here, and updateFightLevelChangeAnim later moves them to 4. A previous level
        // below 1 counts as none, so the current level shows even when the mark is set.
        if (engine::Node* icon = widget("Root/Battle/Btn_5/Icon")) {
            // Until the change animation runs the previous tier stays on show; it moves it on.
            const int level = role.m_prevFightLevel >= 1 && role.m_fightTierChanged
                                  ? role.m_prevFightLevel
                                  : static_cast<int>(self.fightLevel);
            showRankIcon(icon, level);
            setRoomRoleIconByFightLevel(level);
        }
        if (ReadIniConfig::USE_NEW_MAINSCENE) updateExpBar();
        refreshFightPoint();
    }

    // The button follows the reward flag both ways, but the tips and the mask are only ever hidden
    // here. A false flag brings back the button alone.
    if (m_pFirstWinButton != nullptr && m_pFirstWinTips != nullptr) {
        m_pFirstWinButton->setVisible(!self.isDemonFirstReward);
        if (self.isDemonFirstReward) {
            m_pFirstWinTips->setVisible(false);
            if (m_pSpaceMask != nullptr) m_pSpaceMask->setVisible(false);
        }
    }
    // No account after a logout's clear: nobody to log in.
    if (!self.userId.empty()) KTPlayMgr::getInstance()->login();
}

// TotalExp is a running total, so the bar subtracts the current row's start from both sides. With
// rows starting at 500 and 800 and 620 experience, the text is "120/300", the fraction 0.4 and the
// bar stands at 40 percent.
void MainScene::updateExpBar() {
    using config::Role::LevelConfig;
    engine::Node* bar = widget("Root/PlayerBar/Exp");
    if (bar == nullptr) return;
    const RoleInfo& self = RoleInfoManager::s_Instance.m_selfInfo;
    // Counted wide, so the ends of the level range find no row instead of wrapping.
    const LevelConfig* cur = zeph::xconf::TableConfigs::get<LevelConfig>(data::levelRowId(self.level, 100));
    const LevelConfig* next = zeph::xconf::TableConfigs::get<LevelConfig>(data::levelRowId(self.level, 10100));
    std::string text;
    // These starting values are what shows when either row is missing, for instance when no row
    // follows the player's level: a full bar with no numbers.
    double fraction = 1.0;
    if (cur != nullptr && next != nullptr) {
        // Both operands are cast before the subtraction, so the difference isn't worked out in a
        // narrower type.
        const long long a = static_cast<long long>(self.levelExp) - cur->TotalExp;
        const long long b = static_cast<long long>(next->TotalExp) - cur->TotalExp;
        text = std::to_string(a) + "/" + std::to_string(b);
        // Two rows with the same start leave nothing to earn: the bar is full.
        fraction = b > 0 ? static_cast<double>(a) / static_cast<double>(b) : 1.0;
    }
    // Experience and level may not match the table: a total below the row's start gives a negative
    // fraction and one past the next row gives more than 1. The controls get neither.
    fraction = std::clamp(fraction, 0.0, 1.0);
    nodes::setTextOf<Text>(child(bar, "Exp"), text);
    nodes::setTextOf<Text>(child(bar, "Level"), std::to_string(self.level));
    // Rounding down keeps 100 for a level that is really complete; a fraction of 0.999 shows as
    // 99.
    const int percent = static_cast<int>(std::floor(fraction * 100.0));
    // The layout may use either control for the bar, and each takes the percent in its own number
    // type. Any other node keeps its look, though its two texts are still set.
    if (auto* slider = dynamic_cast<engine::ui::Slider*>(bar))
        slider->setPercent(percent);
    else if (auto* loading = dynamic_cast<engine::ui::LoadingBar*>(bar))
        loading->setPercent(static_cast<float>(percent));
}

// The count is stored before the widget is looked up, so the red-point list stays right even when
// the layout has no point to show.
void MainScene::refreshFightPoint() {
    const int count = RoleInfoManager::s_Instance.getCanOpenFightRewardBoxCount();
    // The list only grows here: new slots start at 0, and values already in the other slots are
    // kept.
    if (m_vecMoreModeRedPoints.size() < 3) m_vecMoreModeRedPoints.resize(3, 0);
    // Negative counts become 0 before the unsigned cast; -1 would otherwise be stored as
    // 4294967295.
    m_vecMoreModeRedPoints[2] = static_cast<uint32_t>(std::max(count, 0));
    engine::Node* point = widget("Root/Battle/Btn_5/Point");
    if (point == nullptr) return;
    point->setVisible(count > 0);
    if (count > 0) nodes::setTextOf<Text>(point->getChildByName("Num"), std::to_string(count));
}

// A level without a picture, or a picture that fails to load, leaves both sprites as they are. All
// checks come before the first sprite is touched, so the pair isn't left half changed by a failed
// load.
void MainScene::setRoomRoleIconByFightLevel(int fightLevel) {
    engine::Node* holder = widget("Root/Battle/Btn_2/Icon");
    if (holder == nullptr) return;
    const auto& pictures = RoleInfoManager::s_Instance.m_roomRoleIcons;
    auto it = pictures.find(fightLevel);
    if (it == pictures.end() || it->second.empty()) return;
    engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(it->second);
    if (texture == nullptr) return;
    const engine::Size size = texture->getContentSize();
    // The rectangle covers the whole texture. Role pictures can differ in size, so each sprite
    // gets its rectangle and content size along with the texture.
    const engine::Rect rect(0, 0, size.width, size.height);
    if (auto* one = dynamic_cast<engine::Sprite*>(holder->getChildByName("Role_1"))) {
        one->setTexture(it->second);
        one->setTextureRect(rect);
        one->setContentSize(size);
    }
    if (auto* two = dynamic_cast<engine::Sprite*>(holder->getChildByName("Role_2"))) {
        two->setTexture(texture);
        two->setTextureRect(rect);
        two->setContentSize(size);
    }
}

// Puts the previous tier on show, plays the flash, and swaps both pictures when the timeline
// reports its "Change" event, so the switch happens under the effect.
void MainScene::updateFightLevelChangeAnim() {
    auto& role = RoleInfoManager::s_Instance;
    // Both levels are copied out first, because the store's previous level is overwritten at the
    // end of this method.
    const int previous = role.m_prevFightLevel;
    const int now = static_cast<int>(role.m_selfInfo.fightLevel);
    showRankIcon(widget("Root/Battle/Btn_5/Icon"), previous);
    setRoomRoleIconByFightLevel(previous);
    engine::Node* holder = widget("Root/Battle/Btn_2/Icon");
    engine::Timeline* flash = holder != nullptr ? engine::LayoutLoader::createTimeline(kRoomRoleTimeline) : nullptr;
    if (flash != nullptr) {
        // The new level is captured by value, so the event shows the tier this flash was started
        // for even if the store has moved on by then.
        flash->setFrameEventCallFunc([this, now](const std::string& event, int) {
            if (event != "Change") return;
            setRoomRoleIconByFightLevel(now);
            showRankIcon(widget("Root/Battle/Btn_5/Icon"), now);
        });
        flash->setLastFrameCallFunc([] {});
        holder->runAction(flash);
        flash->play("Flash", false);
    } else {
        // Without the flash the new tier shows at once rather than never.
        engine::log("MainScene: %s has no timeline; the rank changes without the flash\n", kRoomRoleTimeline);
        setRoomRoleIconByFightLevel(now);
        showRankIcon(widget("Root/Battle/Btn_5/Icon"), now);
    }
    // The mark is cleared without waiting for the flash to finish. A flagged updateRoleInfo during
    // the flash therefore already picks the new level, and the same change isn't animated again.
    role.m_fightTierChanged = false;
    role.m_prevFightLevel = now;
}

bool MainScene::onCustomHeadIconDownloadUpdate(const LogicEventArgs&) {
    fillHeadCell();
    return true;
}

// The head cell is redone because it carries the VIP level and frozen state. The button then shows
// the level, never below 0, and is dimmed while the VIP is frozen.
bool MainScene::onVIPDataChanged(const LogicEventArgs&) {
    fillHeadCell();
    VIPDataMgr* vip = VIPDataMgr::Instance();
    if (engine::Node* icon = widget("Root/BtnBar_2/Btn_Vip/Icon")) {
        nodes::setTextOf<Text>(icon->getChildByName("Level"), std::to_string(std::max(vip->m_vipLevel, 0)));
        if (auto* w = dynamic_cast<engine::ui::Widget*>(icon)) w->setBright(!vip->m_frozen);
    }
    if (vip->m_levelUp) {
        if (ReadIniConfig::USE_NEW_MAINSCENE && m_pTeamPanel != nullptr) {
            CTeamMgr* team = CTeamMgr::Instance();
            // Without a group, or without a chosen map, the panel refreshes the player's own model
            // alone; otherwise the group's view is updated.
            if (team->m_groupId <= 0 || team->m_mapId < 1)
                m_pTeamPanel->updateSelfModel(true);
            else
                m_pTeamPanel->updateSelfGroupUpdate();
        }
        showVIPLevelUpView();
    }
    return true;
}

// The level-up mark works once: this method does nothing without it and clears it at the end, so
// later VIP events don't open the window again.
void MainScene::showVIPLevelUpView() {
    VIPDataMgr* vip = VIPDataMgr::Instance();
    if (!vip->m_levelUp) return;
    // An earlier window is removed by name first, so two level-ups in a row don't stack two
    // windows.
    removeChildByName("VIPLevelUpView", true);
    // A window whose creation or initLayer fails comes back as null, so a half-built one is not
    // added to the scene.
    VIPLevelUpView* view = ui::neighbours::openWindow<VIPLevelUpView>(this, []() -> VIPLevelUpView* {
        VIPLevelUpView* made = VIPLevelUpView::create();
        return made != nullptr && made->initLayer() ? made : nullptr;
    });
    if (view != nullptr) {
        CommonScene::addChild(view, kVipLevelUpZ, engine::Node::kInvalidTag, "VIPLevelUpView");
    } else {
        engine::log("MainScene: the VIP level-up window could not be built\n");
    }
    // Cleared after a failed build too, otherwise each later VIP event would try the window again.
    vip->m_levelUp = false;
}

// The hint shows for a guest or when getBindPhone is true. A guest sees the text the layout
// already has; for anyone else the tag is replaced by the phone-binding text.
void MainScene::initHeadButton() {
    engine::Node* tips = child(child(widget("Root/PlayerBar/Btn_Head"), "Head"), "Tips");
    if (tips == nullptr) return;
    const bool guest = RoleInfoManager::s_Instance.isGuest();
    const bool bind = RoleInfoManager::s_Instance.getBindPhone();
    if (!guest && !bind) {
        tips->setVisible(false);
        return;
    }
    tips->setVisible(true);
    if (!guest) nodes::setTextOf<Text>(tips->getChildByName("Tag"), lobby::text(kTextBindPhoneHint));
    // The hint's animation is looked up under the node's own tag. Without one the hint still
    // shows, just without moving.
    if (auto* timeline = dynamic_cast<engine::Timeline*>(tips->getActionByTag(tips->getTag())))
        timeline->play("Play", false);
}

// The name "RoleInfo" is also what updateRoleInfo and openAntiAddiction look the profile up by, so
// these places change together.
const lobby::Place kRoleInfoPlace = ui::neighbours::lobbyPlace("RoleInfoHUD", "RoleInfo", 0, "touchRoleInfo");

// One press arrives as several touch events; acting on the last one keeps it to a single request
// and a single window. The window opens even when the request could not be sent.
void MainScene::touchRoleInfo(engine::Ref*, engine::ui::TouchEventType type) {
    if (type != engine::ui::TouchEventType::Ended) return;
    pto::assign::CGetAchieveInfo ask;
    ask.set_openui(false);
    // The profile opens on what it already has; the achievements fill in when they arrive. The
    // request is an ask of its own that reacts to nothing, so its answer opens no window that
    // the achievement button is waiting to open; the button's wait is kept.
    if (!ui::common::achievementListAsk().ask(m_asker, {}, ask, nullptr, {.keepEarlier = true, .sayRefused = false}))
        lobby::refusedSend("CGetAchieveInfo");
    lobby::openWindowOn(this, kRoleInfoPlace, true);
}
