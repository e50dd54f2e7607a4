#pragma once

// The result window of a pet egg draw and of a pet stage sweep: up to ten item cells on two
// pages (what the draw gave, then what the notice converted into another item or money, with
// piece bars moving to their new share and a money animation), the same draws again below an
// egg result, the sweep buttons below a sweep result. The result keeps the type of the opening it
// shows: the draws again are that machine's, their costs drawn through the redraw door on every
// change of the egg plans.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backpack/backpack.pb.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

namespace engine::ui {
class LoadingBar;
}

class ResultOfPetEggView : public engine::Layer {
public:
    static constexpr const char* kClassName = "ResultOfPetEggView";
    static constexpr const char* kLayout = "Gui/WeaponIsland_GetPet.csb";
    static constexpr const char* kBirthLayout = "Gui/GetItem.csb";
    static constexpr int kCells = 10;
    static constexpr int kTextConversions = 10225;
    static constexpr int kSoundPetCard = 373;
    static constexpr int kSoundItems = 374;
    static constexpr int kSoundConversions = 404;
    static constexpr int kShowGrade = 6;
    // The server's unit count opens one pet show each; more than this in one notice is a fault.
    static constexpr int kMaxPetShowsPerNotice = 20;
    static constexpr float kGlowDelay = 0.9f;

    struct BarAnim {
        float from = 0.f;
        float to = 0.f;
        engine::ui::LoadingBar* bar = nullptr;
        float time = 0.f;
    };

    static ResultOfPetEggView* create();
    ResultOfPetEggView() = default;
    const char* getKind() const override { return kClassName; }
    bool init() override;
    void update(float dt) override;

    // The result is of an opening of that type (1 to 4; another: no draw again shows).
    void showDrawOf(int openType);
    int openType() const { return m_openType; }
    // Null shows the current page again.
    void updateLayer(const pto::backpack::SOptItemNotice* notice, bool fromSweep);
    // The egg machine's result: of the egg store's last opening, drawn again when the store holds
    // another one, as a result opened now shows it. The machine opens it so, and so does a panel
    // opening of the class.
    void showEggResult(int openType);
    // The same for the store's last opening's type.
    void showLastEggResult();
    // A pet stage sweep's conversions: of the pet fight store's last sweep reply, drawn again
    // when the store holds a later one. `sweepSerial` is the store's number of the reply it was
    // opened for. The sweep result opens it so.
    void showSweepResult(uint32_t sweepSerial);
    void showButton();
    void initItems();
    void initLotteryBtns();
    // The buttons below the result: the sweep's, or the draws again of its opening's machine with
    // their costs and free chances now.
    void drawButtons();
    void addItem(int srcId, int srcCount, int desId, int desCount);
    void transferConvItem(const pto::backpack::SOptItemNotice_ConvItem& c);
    static bool hasConvItem(const pto::backpack::SOptItemNotice_ConvItem& c);
    void playConvMoneyAnim();

    void onClickButtonBack(engine::Ref* sender);
    void onClickLotteryDraw(engine::Ref* sender);
    void onClickContinueButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSweepButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSweepButton5(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* getRoot() const { return rootNode; }
    int page() const { return m_page; }
    int cellCount() const { return m_cellCount; }
    const std::vector<engine::Node*>& cells() const { return m_cells; }
    const std::vector<BarAnim>& barAnims() const { return m_barAnims; }

private:
    void collectCells();
    // The egg store's last opening as one text, to tell another one from the one drawn.
    static std::string eggOpeningKey();
    // An egg result's cells and draws again, once the store holds another opening: the page
    // shown, without the sounds and pet shows of its arrival.
    void drawEggResult();
    // A sweep result's conversions, once the pet fight store holds another reply, as above.
    void drawSweepResult();
    // The conversions of the pet fight store's last sweep reply (none without one).
    static std::vector<pto::backpack::SOptItemNotice_ConvItem> sweepConversions();
    void drawPage(bool arriving);
    // Whether the conversions shown hold an item the second page draws.
    bool anyConversion() const;
    void openPetShows(int firstNew);
    void closeWindow();

    engine::Node* rootNode = nullptr;
    std::vector<engine::Node*> m_cells;
    // Each cell as its layout made it (its name, tag and text tag), which every draw starts from.
    struct CellMarks {
        std::string name, stringTag;
        int tag = 0;
    };
    std::vector<CellMarks> m_cellMarks;
    bool m_cellsCollected = false;
    int m_cellCount = 0;
    int m_page = 1;
    bool m_fromSweep = false;
    std::vector<pto::backpack::SOptItemNotice_ConvItem> m_convItems;
    std::vector<BarAnim> m_barAnims;
    int m_openType = 0;
    // An egg machine's result (not a sweep's), and the opening its cells show.
    bool m_eggResult = false;
    std::string m_eggDrawn;
    // A sweep's result, and the store's number of the reply its cells show.
    bool m_sweepResult = false;
    uint32_t m_sweepDrawn = 0;
    // The egg plans sent anew (a free draw used or due, another price), and another opening.
    ui::common::RedrawDoor m_redraw{this,
                                    [this] {
                                        drawEggResult();
                                        drawSweepResult();
                                        drawButtons();
                                    },
                                    {&LogicEventSystem::OpenPetLottery, &LogicEventSystem::PetEggResult,
                                     &LogicEventSystem::OpenEggAnimation, &LogicEventSystem::PetSweepUpdate}};
};
