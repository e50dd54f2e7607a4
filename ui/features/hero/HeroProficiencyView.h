#pragma once

// A hero's mastery: the mastery window ("Gui/PlayerInfo_Mastery.csb", opened by the player
// profile for a hero cell, with previous and next buttons through all heroes of that player),
// and the one drawing procedure it shares with the hero window's mastery page.

#include <string>
#include <vector>

#include "data/role/RoleInfo.h"
#include "engine/Node.h"
#include "engine/Ref.h"

// Where one display puts each element; an empty path is an element that display lacks.
struct ProficiencyPaths {
    std::string cardIcon, heroName, stars;
    std::vector<std::string> points;
    std::string kills, assists, games, rate, title1, title2, nextLevel, maxLevel;
    std::vector<std::string> levelIcons;
    static const ProficiencyPaths& window();
    static const ProficiencyPaths& heroWindow();
};

// Draws one hero's mastery under `root`; elements that depend on a missing row stay unchanged.
void drawProficiency(engine::Node* root, const ProficiencyPaths& paths, int enhanceId, const HeroInfoKDA& kda);

class HeroProficiencyView : public engine::Layer {
public:
    static constexpr const char* kClassName = "HeroProficiencyView";
    static constexpr const char* kLayout = "Gui/PlayerInfo_Mastery.csb";

    static HeroProficiencyView* create();
    const char* getKind() const override { return kClassName; }
    bool init() override;

    // The own heroes (no id) or those of the viewed player of that id.
    void initHeroProficiency(int enhanceId, const std::string& userId);
    void showPreOrNextHero(engine::Ref* sender);
    void showHeroProficiency(int enhanceId, const HeroInfoKDA& kda);

    engine::Node* getRoot() const { return rootNode; }
    int getShownIndex() const { return shownIndex; }
    int getShownEnhanceId() const { return shownEnhanceId; }
    const std::vector<int>& getEnhanceIds() const { return enhanceIds; }

private:
    void showArrows();

    engine::Node* rootNode = nullptr;
    engine::Node* ruleNode = nullptr;
    std::string playerId;  // empty: the own player
    int shownEnhanceId = 0;
    int shownIndex = 0;
    std::vector<int> enhanceIds;
};
