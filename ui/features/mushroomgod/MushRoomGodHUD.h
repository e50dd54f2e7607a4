#pragma once

// The mushroom-god window of the pet fighting mode, made by class name ("MushRoomGodHUD" in
// WindowMakers) for the hub. The god tab shows the six slots, the merged god, the details of
// the placed component with replace and unload, and the table of the components of a slot. The
// synthesis tab mixes two components, picked with MushRoomGodHUD_List, by hand (keep or
// discard the result) or automatically pair after pair until none is left or the player stops.
//
// The window keeps uids, never pointers into the component store. A mix that waits for the
// server longer than kMixReplyLimit of scheduler time, or whose connection closes, is reset as
// the stop button resets it, without closing the window.

#include <array>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "data/mushroomgod/MushRoomGodItemDataManager.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSet.h"
#include "logic/logic.pb.h"
#include "ui/common/Asker.h"
#include "ui/common/NoticeDoor.h"
#include "ui/common/RedrawDoor.h"

namespace engine {
class Timeline;
}
class MushRoomGodHUD_List;

class MushRoomGodHUD : public engine::Layer,
                       public engine::ui::TableViewDataSource,
                       public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "MushRoomGodHUD";
    static constexpr const char* kLayout = "Gui/PetPve_Mushroom_God.csb";
    static constexpr const char* kBackLayout = "Gui/PetPve_Mushroom_God_lang.csb";
    static constexpr const char* kMixEffectLayout = "Gui/PetPve_Mushroom_God_hecheng.csb";
    static constexpr const char* kResultShowLayout = "Gui/Petpve_Mushroom_Synthesis_Show.csb";
    static constexpr const char* kScoreLayout = "Gui/PetPVE_LevelUp_shuzhi.csb";
    static constexpr const char* kHubName = "CPetFightingIdleView";
    static constexpr const char* kRulesName = "CommonRulerTipsView";
    static constexpr int kTextFight = 1226;
    static constexpr int kTextScore = 92033;
    static constexpr int kTextPartOneFirst = 94048;
    static constexpr int kTextPartsMissing = 94049;
    static constexpr int kTextNoPair = 1227;
    static constexpr int kTextSharedSkills = 92035;
    static constexpr int kTextSameSkills = 92036;
    static constexpr int kSoundReplaced = 483;
    static constexpr int kSoundMix = 484;
    static constexpr int kRulesId = 101;
    static constexpr int kGradeBandsSetting = 8130240;
    static constexpr int kSlots = 6;
    static constexpr float kStopCloseDelay = 0.5f;
    // How long a mix waits for the server's next reply before it is given up.
    static constexpr float kMixReplyLimit = 10.f;
    static constexpr const char* kReplyTimer = "MushRoomGodHUD::mixReply";

    static MushRoomGodHUD* create();
    MushRoomGodHUD() = default;
    ~MushRoomGodHUD() override;
    const char* getKind() const override { return kClassName; }
    bool init() override;

    void show();
    void hide();
    void updateUI();
    void setSelectSolt(int slot);
    void drawGodPanels();
    void updateSlotAnim(engine::Node* slot, bool placed, int grade);
    void freshTableView(bool toTop);
    static void updateSkillPanel(engine::Node* panel, const MushRoomGodItemData* component);
    void updateSlotPanel(engine::Node* card, const MushRoomGodItemData* component);
    void updateInfoPanel(engine::Node* info, const MushRoomGodItemData* component);

    // --- the god tab
    void onClickBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTab(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSlot(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMushRoomGod(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickMoreSlot(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickChangeSlot(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickPullOutSlot(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickConfirmChangeSlot(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickBackSlotInfo(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickTableViewCellIcon(engine::Ref* sender, engine::ui::TouchEventType type);
    bool onChangeMushRoomGodSlot(const LogicEventArgs& args);
    void onOwnSlotChanged(const Int4Args& change);
    bool askUse(int slot, int uid);
    bool askMix();

    // --- the synthesis tab
    void onClickSelectMix(engine::Ref* sender, engine::ui::TouchEventType type);
    bool onSelectMixMushRoomGodSlot(const LogicEventArgs& args);
    bool _isSelectAllMIXSlot() const { return m_mixUids[0] >= 0 && m_mixUids[1] >= 0; }
    // False when the message was not queued.
    bool sendCMushroomGodComponentMix(bool status);
    void processSMushroomGodComponentMixPreview(const pto::logic::SMushroomGodComponentMixPreview& m);
    void processSMushroomGodComponentMixResult(const pto::logic::SMushroomGodComponentMixResult& m);
    void processSMushroomGodComponentMixMakesure(const pto::logic::SMushroomGodComponentMixMakesure& m);
    void _updateMixPreViewGrade(const pto::logic::SMushroomGodComponentMixPreview* m);
    void updateMixPreViewGrade(int band, engine::Node* colour, int cell, int percent);
    void onClickConfirmMix(engine::Ref* sender, engine::ui::TouchEventType type);
    bool _checkMixRepeatSkill();
    void showRepeatPanel(int textId, bool withCheckBox);
    void onClickTipsBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onFrameEvent(const std::string& event);
    bool sendCMushroomGodComponentMixMakesure(bool keep);
    void resetMixData(bool all);
    void resetMixView(bool showPart1);
    void setMixButtonEnable(bool on);
    void onClickSpaceBack(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRulerButton(engine::Ref* sender, engine::ui::TouchEventType type);

    // --- the table of the god tab
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView*, engine::ui::TableViewCell* cell) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    engine::Node* getRoot() const { return m_root; }
    int curTab() const { return m_curTab; }
    int selectSlot() const { return m_selectSlot; }
    // The picked row's place in the table now, -1 for none.
    int selectCellIdx() const;
    bool waitReplace() const { return m_waitReplace; }
    const std::array<int, 2>& mixUids() const { return m_mixUids; }
    bool mixing() const { return m_mixing; }
    bool autoMix() const { return m_autoMix; }
    bool stopAutoMix() const { return m_stopAutoMix; }
    bool resultPending() const { return m_resultPending; }
    bool previewOut() const;
    const std::vector<int>& candidates() const { return m_candidates; }
    MushRoomGodHUD_List* picker() const { return m_mushRoomGodList; }
    engine::ui::TableView* getTableView() const { return tableView; }

private:
    void initUI();
    void initMixUI();
    void _initMushRoomGodAnim();
    void _updateSlotsLayer();
    void _upDateOverView();
    void _upDateSlotInfo();
    void _updataSlotList();
    void _upDateChangeInfo();
    void bindTouch(engine::Node* n, void (MushRoomGodHUD::*handler)(engine::Ref*, engine::ui::TouchEventType));
    const MushRoomGodItemData* candidate(int idx) const;
    bool mixBoxTicked() const;
    void startManualMix();
    void startMixEffect();
    void onMixEffectEnd();
    void settleResult(bool keep);
    void nextAutoPair();
    void endAutoMix();
    void pickPair(const std::vector<int>& pair);
    // Nothing waits for the server any more and nothing is mixing.
    void settleNothing();
    // The stop button's reset: both parts, the view, the flags; the mix button enabled.
    void stopMix();
    void resetStalledMix(const char* why);
    void armReplyTimer();
    void disarmReplyTimer();
    engine::Node* mixPanel() const { return m_panelGroup; }

    engine::Node* m_root = nullptr;
    int m_curTab = 0;
    int m_selectSlot = -1;
    // What the god tab shows beside the slots: the overview, the selected slot, or the
    // candidates to replace the selected slot's component with.
    enum class GodPage { Overview, Slot, Replace };
    GodPage m_godPage = GodPage::Overview;
    // The picked row by its component's uid: a sync refills and re-sorts the candidates.
    int m_selectedUid = -1;
    std::vector<engine::Node*> m_slotWidgets;
    engine::ui::TableView* tableView = nullptr;
    engine::Node* cellTemplate = nullptr;
    engine::Timeline* m_timeline = nullptr;
    bool m_waitReplace = false;
    bool m_listenersAdded = false;
    // The candidates of the selected slot as the table shows them.
    std::vector<int> m_candidates;

    engine::Node* m_panelGod = nullptr;
    engine::Node* m_panelSynthesis = nullptr;
    engine::Node* m_slotsPanel = nullptr;
    engine::Node* m_replacePanel = nullptr;
    engine::Node* m_overviewPanel = nullptr;
    engine::Node* m_branchPanel = nullptr;
    engine::Node* m_backpackPanel = nullptr;
    engine::Node* m_panelGroup = nullptr;
    engine::Node* m_panelResult = nullptr;

    std::array<int, 2> m_mixUids{-1, -1};
    bool m_mixing = false;
    bool m_autoMix = false;
    bool m_stopAutoMix = false;
    std::vector<int> m_autoMixStartUids;
    MushRoomGodHUD_List* m_mushRoomGodList = nullptr;
    // The result the server holds until a keep or discard is sent; one settlement each.
    bool m_resultPending = false;
    MushRoomGodItemData m_result;
    bool m_awaitingMakesure = false;
    bool m_awaitingReply = false;
    // The requests this window has out: a preview, a mix or a slot change that comes with none
    // of its own asked (the window was reopened, re-picked its parts, or gave up) is not drawn.
    // Its preview, mix, keep or discard and slot requests end with the window.
    ui::common::Asker m_asker{kClassName, this};
    // The slots changed, and the card store's refresh that comes with each pet growth sync (a
    // reconnect's too), which replaces the components and what is placed.
    ui::common::RedrawDoor m_redraw{this, [this] { if (m_root != nullptr) updateUI(); },
                                    {&LogicEventSystem::MushRoomGodSlotChange, &LogicEventSystem::EnhanceInfoUpdate}};
    ui::common::NoticeDoor m_notices{this};

};
