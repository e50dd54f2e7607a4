#pragma once

// The cells, piece bars, coin animation and closing hand-over shared by the reward popups
// (the items-gained popup and the chest-opening new items popup). One list of cells per popup;
// `CellRules` holds what the two popups do differently.

#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/ui/Controls.h"  // the piece bars are held, so LoadingBar must be complete

namespace engine::ui {
class ListView;
}  // namespace engine::ui

namespace rewards {

inline constexpr int kExpMushItem = 910440110;
// The list never grows wider than this; further cells scroll.
inline constexpr float kMaxListWidth = 800.f;
// Nested conversions below this depth are skipped (a hostile notice could nest without end).
inline constexpr int kMaxConvDepth = 8;
inline constexpr float kParticleDelay = 0.9f;
inline constexpr int kPieceType = 3;
inline constexpr int kStoryType = 8;

// The centre of a node in its own space.
engine::Vec2 centreOf(const engine::Node* n);

// The money skeleton ("Spine/JinBi" for money type 2, "Spine/LongBi" for 3, none for others)
// on `item` at z-order 999, and the glow particles 0.9 s later (schedule "particle"), the big
// glow at `bigGlowZ`, the small one at 999.
void addMoneyEffect(engine::Node* item, int moneyType, int bigGlowZ);
// The first compose cell's count of the item a piece composes; 0 when there is none.
int piecesNeeded(int pieceId);

struct CellRules {
    // setItemNodeView on the cell's "Item" (else a clone of the item cell through setItemView).
    bool nodeView = true;
    // Items of sub-type 21 whose third flag is off get no cell.
    bool skipSubType21 = false;
    // The child of "BarPuzzle" that shows owned / needed.
    const char* pieceText = "Num";
    // A piece whose enhance is unlocked shows its count without a bar.
    bool enhanceCheck = true;
    // Item cells are named by their decimal id (so a repeated id is seen).
    bool nameCells = true;
};

// What the popup's cells gained, announced once when the popup goes.
struct Gains {
    // Sums over every cell and notice the popup showed.
    int coins = 0;
    int booty = 0;
    int expMush = 0;
    std::vector<int> pieceIds;
    std::vector<int> storyIds;

    void add(int itemId, int count);
    // Hands the pieces and stories to the lobby (when it is the running scene), fires the
    // reward-popup-closed event (coins, booty, 0), the mushrooms-gained event when above 0,
    // and uses every experience item.
    void announce() const;
    // From a popup's onExit: announces once, and only when the popup leaves a parent that keeps
    // running (a scene torn down, or a logout, takes it along silently).
    void announceOnRemoval(const engine::Node* popup);

private:
    bool announced_ = false;
};

class RewardCells {
public:
    explicit RewardCells(CellRules rules) : rules_(rules) {}

    // The list and its cell template (cloned as the list's default item, then hidden).
    void setList(engine::ui::ListView* list, engine::Node* cellTemplate);
    engine::ui::ListView* list() const { return list_; }

    // Appends one cell: the destination when it is an item other than money, else the source.
    void addItem(int srcId, int srcCount, int desId, int desCount);
    // A cell named `name` is in the list.
    bool hasCell(const std::string& name) const;
    size_t cellCount() const;
    // The money skeleton, the glow particles 0.9 s later and the money view on every cell
    // that carries converted money.
    void playConvMoneyAnim();
    // The piece bars: half a second still, then a linear fill over one second.
    void stepBars(float dt);
    // Empties the list and drops the bar animations.
    void clear();

    Gains gains;

private:
    struct BarAnim {
        float from = 0;
        float to = 0;
        engine::RefPtr<engine::ui::LoadingBar> bar;
        float elapsed = -0.5f;
    };
    void fillPiece(engine::Node* cell, int id, int count);
    void resize();

    CellRules rules_;
    engine::ui::ListView* list_ = nullptr;
    std::vector<BarAnim> bars_;
};

}  // namespace rewards
