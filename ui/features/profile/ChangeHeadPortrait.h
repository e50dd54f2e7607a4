#pragma once

// The chooser of the head shown for the player everywhere: a configured head, one of his custom
// avatars, or a head frame, with ownership, expiry and a countdown for timed ones. A confirmed
// choice goes to the logic server as one change and the window closes.

#include <array>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"
#include "ui/common/RedrawDoor.h"

struct SHeadIcon;

class ChangeHeadPortrait : public engine::Layer,
                           public engine::ui::TableViewDataSource,
                           public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "ChangeHeadPortrait";
    static constexpr const char* kLayout = "Gui/SetAvatar.csb";
    static constexpr const char* kRefreshKey = "updateRefreshTime";
    static constexpr const char* kButtonSound = "event:/UI/button";
    static constexpr int kHeadsPerRow = 7;
    static constexpr int kFramesPerRow = 5;
    static constexpr int kSlots = 3;
    static constexpr int kHeadTableTag = 1;
    static constexpr int kFrameTableTag = 2;
    static constexpr uint32_t kNoCustomAvatar = 4294967295u;
    static constexpr int kTextDays = 40333;
    static constexpr int kTextHours = 40334;
    static constexpr int kTextMinutes = 40335;
    static constexpr int kTextSeconds = 40336;
    static constexpr int kTextUnlockLevel = 40404;
    static constexpr int kTextAvatarName = 40411;
    static constexpr int kTextAvatarTips = 40412;
    static constexpr int kTextAvatarTitle = 40413;
    static constexpr int kTextHeadTitle = 40414;
    static constexpr int kTextAvatarsClosed = 40424;

    static ChangeHeadPortrait* create();
    ~ChangeHeadPortrait() override;

    void initLayer(int page);
    void showPage(int p);
    void refreshUI();
    void setHeadInfoUI(unsigned id);
    void updateRefreshTime(float dt);
    void freshTableView(bool reload);
    // Owned and usable now: permanent, or the server time is below its expiry.
    static bool headIsValid(const SHeadIcon& head);
    // The heads and frames owned, the choice while it is still owned, the photos downloaded and
    // the avatar slots (which the month card unlocks at lower levels), as the stores hold them.
    void drawChooser();
    void InitHeadPortaitList();
    void InitFrameList();

    void onClickTabBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickConformButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSelectHeadPortraitButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickSelectCustomHeadIcon(int slot);

    // Table callbacks, shared by both tables, answered for the shown page.
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override {}
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell,
                          engine::Touch* touch) override;
    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    void scrollViewDidScroll(engine::ui::TableView* table) override {}
    void scrollViewDidZoom(engine::ui::TableView* table) override {}

    engine::Node* root() const { return rootNode; }
    engine::ui::TableView* getHeadTable() const { return headTable; }
    engine::ui::TableView* getFrameTable() const { return frameTable; }
    int getPage() const { return page; }
    int getChosenHead() const { return chosenHead; }
    int getChosenFrame() const { return infoIds[2]; }
    int getCurrentFrame() const { return currentFrame; }

private:
    int& chosenFrame() { return infoIds[2]; }
    void close();
    void fillHeadRow(engine::ui::TableViewCell* cell, long row);
    void fillAvatarRow(engine::Node* photo);
    void fillFrameRow(engine::ui::TableViewCell* cell, long row);
    void refillRow(engine::ui::TableView* table, long row);
    void updateFrames();
    void dropStaleSelection();
    void setConfirm(bool usable);
    void showCounter(int owned, int total);
    engine::ui::TableView* shownTable() const;
    bool sendChosen();

    engine::Node* rootNode = nullptr;
    engine::Node* titleTemplate = nullptr;
    engine::Node* photoTemplate = nullptr;
    engine::Node* headTemplate = nullptr;
    engine::Node* frameTemplate = nullptr;
    engine::ui::TableView* headTable = nullptr;
    engine::ui::TableView* frameTable = nullptr;
    std::array<engine::ui::Widget*, 3> tabs{};
    std::array<engine::Node*, 3> pages{};
    int headCount = 0;
    int frameCount = 0;
    int chosenHead = -1;
    std::array<int, 3> infoIds{};
    int currentFrame = 0;
    int page = -1;
    // The countdown refreshes the info panel, which refreshes the countdown: once per call.
    bool refreshing = false;

private:
    ui::common::RedrawDoor m_redraw{this, [this] { drawChooser(); },
                                    {&LogicEventSystem::HeadIconListUpdate, &LogicEventSystem::RoleCertifyUpdate,
                                     &LogicEventSystem::CustomHeadIconInfo, &LogicEventSystem::CustomHeadIconDownload,
                                     &LogicEventSystem::RechargeOpen}};
};
