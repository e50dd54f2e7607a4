#pragma once

// The bulletin pictures shown one after another over the running scene after login: each popup
// shows one downloaded picture with an optional jump; closing it asks the lobby for the next
// (ActivityPanelClosed), and closing the last hands over to the seven-day sign-in.

#include <string>

#include "data/shop/CStoreDataInfoMgr.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/common/RedrawDoor.h"

namespace AdPictureView {

constexpr const char* kChildName = "cadpictureview";
constexpr int kZOrder = 500;
// The jump type of a web page.
constexpr int kWebJump = 999999;

// Shows the next downloaded picture; true when a popup was opened.
bool openAdPicturePublic();

}  // namespace AdPictureView

class CAdPictureView : public engine::Layer {
public:
    static constexpr const char* kLayout = "Gui/AdWnd.csb";

    static CAdPictureView* create();

    // Opened on the picture's address, which names it in the store's list: its draw and its
    // jump read the store's picture of that address.
    void initLayer(const std::string& pictureUrl);
    void onClickJoinButton(engine::Ref* sender, engine::ui::TouchEventType type);
    void onClickCancelButton(engine::Ref* sender, engine::ui::TouchEventType type);

    engine::Node* root() const { return m_root; }
    // The store's picture this popup shows; null once the store holds none of its address.
    const ActivityBulletinPicture* picture() const;

private:
    void cancel();
    // The frame and the picture of the store's record of the address, as the store holds it now.
    void drawPicture();

    engine::Node* m_root = nullptr;
    std::string m_pictureUrl;
    // A notice that replaces the pictures, or the store's clear, draws it again.
    ui::common::RedrawDoor m_redraw{this, [this] { drawPicture(); }, {&LogicEventSystem::StoreDataChange}};
};
