#pragma once

// The mail box: the chat store's system mails as rows, the selected mail on the right-hand
// page with its attachments, and the receive and delete requests. It keeps no mail: the
// store's system-message event redraws it, and the page closes when the selected mail is gone.

#include <cstddef>
#include <cstdint>

#include "engine/Node.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"

struct SSystemMsgCell;

class EmailPanel : public engine::Layer,
                   public engine::ui::TableViewDataSource,
                   public engine::ui::TableViewDelegate {
public:
    static constexpr const char* kClassName = "EmailPanel";
    static constexpr const char* kLayout = "Gui/Mail.csb";
    static constexpr const char* kBirthLayout = "Gui/Chat_0.csb";
    static constexpr int kTextLifeDays = 10512, kTextLifeHours = 10513, kTextLifeMinutes = 10514,
                         kTextExpired = 10516;
    static constexpr int64_t kDayMs = 86400000, kHourMs = 3600000, kMinuteMs = 60000, kLastSecondMs = 1000;
    static constexpr int64_t kLifeShownDays = 5;

    static EmailPanel* create();
    bool init() override;
    ~EmailPanel() override;
    // Tells the lobby to refresh its chat marker; once.
    void deinit();
    void onExit() override;

    bool initLayer();
    void updateEmailList(bool reload);
    void showEmailContent(const SSystemMsgCell& mail);
    void hideEmailContent();
    // The one draw: the mail list and the open mail, or none when it went.
    void drawMails();

    void onClickClose(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickGet(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickRemove(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Size tableCellSizeForIndex(engine::ui::TableView* table, long idx) override;
    engine::ui::TableViewCell* tableCellAtIndex(engine::ui::TableView* table, long idx) override;
    long numberOfCellsInTableView(engine::ui::TableView* table) override;
    using engine::ui::TableViewDelegate::tableCellTouched;
    void tableCellTouched(engine::ui::TableView* table, engine::ui::TableViewCell* cell) override;
    void scrollViewDidScroll(engine::ui::TableView*) override {}
    void scrollViewDidZoom(engine::ui::TableView*) override {}

    engine::Node* root() const { return m_root; }
    engine::ui::TableView* table() const { return m_table; }
    uint64_t selectedId() const { return m_selectedId; }
    uint32_t selectedType() const { return m_selectedType; }

    // The remaining-life text of a mail with `remainingMs` to live and whether it shows: shown
    // only within the last days and while attachments wait; the look of a living mail's row
    // applies to an expired one too, so a reused row never keeps another mail's state.
    static bool lifeText(int64_t remainingMs, bool pendingAttachments, std::string& text);

private:
    void fillRow(engine::Node* row, const SSystemMsgCell& mail) const;
    void sendOperate(int operate);

    engine::ui::TableView* m_table = nullptr;
    engine::Node* m_root = nullptr;
    uint64_t m_selectedId = 0;
    uint32_t m_selectedType = 0;
    // The mails the table was last laid out for.
    size_t m_rowsLaidOut = 0;
    bool m_laidOut = false;
    bool m_markerToRefresh = false;
    ui::common::RedrawDoor m_redraw{this, [this] { drawMails(); }, {&LogicEventSystem::SystemMessageUpdate}};
};
