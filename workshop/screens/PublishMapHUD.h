#pragma once

// The publish window over the map detail page: the page's map's cover, name, introduction,
// rules text and type through the settings rows of WorkshopConfigBase, today's remaining
// uploads, and the button that starts the full upload with the progress window on the page.
// It keeps the map it opened on, which another flow may have made no longer current (a room's
// group opening picks its own map): it shows that map, and makes it current again before an edit
// and the upload. The workshop manager's upload does every check.

#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSystem.h"
#include "ui/common/RedrawDoor.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/ui/WorkshopConfigHUD.h"

class PublishMapHUD : public WorkshopConfigBase {
public:
    static constexpr const char* kChildName = "PublishMapHUD";
    static constexpr const char* kLayout = "Gui/CreativeWorkshop_PublishMap.csb";
    static constexpr const char* kLayoutName = "PublishMap";
    static constexpr int kUploadsLeftText = 100191;

    using MapPick = WorkshopMgr::MapPick;

    explicit PublishMapHUD(const MapPick& map) : m_map(map) {}
    static PublishMapHUD* create(const MapPick& map);
    ~PublishMapHUD() override;

    bool init() override;
    void initUI() override;
    void onClickUploadMapBtn(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCloseBtn(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* rootNode = nullptr;

    const MapPick& map() const { return m_map; }

protected:
    bool intValue(int type, std::vector<int>& out) const override;
    bool textValue(int type, std::string& out) const override;
    void selectOwnMap() override;

private:
    void close();
    // The map's version as the workshop holds it now; none once it is gone.
    WorkshopMgr::VersionView view() const;
    // The one draw of what the rows do not show: the custom cover's note and the uploads left.
    void drawNotes();

    const MapPick m_map;
    ui::common::RedrawDoor m_notes{this, [this] { drawNotes(); },
                                   {&LogicEventSystem::WorkshopDataUpdate, &LogicEventSystem::CoverIconUpdate}};
};
