#pragma once

// The player list of the standard result screen: a row per player sorted by team rank and
// place with medals, statistics, hero, pet, skills and honour, the own row, the praise/report
// switch with follow, praise and report per row, the report mask and the skill popup.

#include <string>
#include <vector>

class BattleResultBase;
class Hero;
class PlayInfo;
namespace engine {
class Node;
class Ref;
}  // namespace engine
namespace engine::ui {
class ListView;
enum class TouchEventType;
}  // namespace engine::ui
namespace zeph::net {
class PtoWatcher;
}
namespace pto {
class Message;
}

namespace battleresult {

class PlayerList {
public:
    // The tip when the friend store sent nothing (the network error text).
    static constexpr int kNotSentText = 3004;

    // `screen` draws the skill icons and titles the report form.
    explicit PlayerList(BattleResultBase& screen) : m_screen(screen) {}
    PlayerList(const PlayerList&) = delete;
    PlayerList& operator=(const PlayerList&) = delete;

    // The screen's page layout and its root ("Root").
    void attach(engine::Node* layout, engine::Node* pageRoot);
    void initPlayerList();
    void initPlayerListData();
    void updatePlayerList();
    void processSGameOver(pto::Message* message, zeph::net::PtoWatcher* watcher);
    void ChangeReportPraise(bool report);
    // A real player, no friend yet and not oneself: one the page may recommend following.
    static bool canBeRecommended(const PlayInfo* info);
    int initPlayerListCellData(engine::Node* cell, const PlayInfo& player, int medalRank);
    void initPlayerListCellName(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellHeroIcon(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellPetIcon(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellSkillIcon(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellHonor(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellFollowBtn(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellPraiseBtn(engine::Node* cell, const PlayInfo& player);
    void initPlayerListCellReportBtn(engine::Node* cell, const PlayInfo& player);
    void onClickReportPraiseSwitch(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickFollow(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPraise(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickReport(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSkillInfo(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSkillInfoSpace(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickHonorTips(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSendReport(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseReport(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::ui::ListView* getListView() const { return m_playerList; }
    const std::vector<std::string>& getPraisableUserIds() const { return m_praisableUserIds; }

    // Sorts players by team rank, then place (the players' order otherwise kept).
    static bool sortByRank(const PlayInfo* a, const PlayInfo* b);

private:
    const PlayInfo* playerOfTag(const engine::Node* node) const;
    // The game-over message named the user as one to praise.
    bool isPraisable(const std::string& userId) const;
    // A praise or report button of a row: its seat, its press and its state.
    void initPraiseLikeButton(engine::Node* cell, const char* name, const PlayInfo& player,
                              void (PlayerList::*onClick)(engine::Ref*, engine::ui::TouchEventType));
    void setFollowLook(engine::Node* button, bool pressed);
    // The hero's enhance skill and its picked skills into "Cell_0".."Cell_4" below `parent`.
    void fillSkillCells(engine::Node* parent, const Hero& hero);

    BattleResultBase& m_screen;
    engine::Node* m_layout = nullptr;
    engine::Node* m_pageRoot = nullptr;
    engine::Node* m_skillTips = nullptr;
    engine::ui::ListView* m_playerList = nullptr;
    bool m_gameOverReceived = false;
    std::vector<std::string> m_praisableUserIds;
    std::string m_topPlayerUserId;
};

}  // namespace battleresult
