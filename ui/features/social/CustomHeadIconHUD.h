#pragma once

// The photo window: one custom avatar of one player shown large. Its subject is the own photos or
// another player's (by his id), decided at its opening; the own photo offers remove, change and
// set-as-avatar, another player's photo report. It draws through its redraw door when the avatar
// lists change or a picture arrives, from that subject's list looked up by id (another player's
// answer leaves it as it is); a list the store no longer keeps shows no photo and no button.

#include <memory>
#include <string>

#include "data/avatar/CustomHeadIconManager.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "ui/common/RedrawDoor.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class CustomHeadIconHUD : public engine::Layer {
public:
    static constexpr const char* kClassName = "CustomHeadIconHUD";
    static constexpr const char* kLayout = "Gui/PlayerInfo_PhotoWnd.csb";
    static constexpr int kTextClosed = 40424;
    static constexpr int kTextReport = 40415;
    static constexpr int kTextReported = 40416;
    static constexpr int kTextRemove = 40417;
    static constexpr int kTextChange = 40419;

    // Made whole, autoreleased, on the photo at `index` of the player of that id (the own one
    // or another): its opening's subject, which nothing points elsewhere after.
    static CustomHeadIconHUD* create(const std::string& userId, int index);
    ~CustomHeadIconHUD() override;

    void hide();

    void onClickRemove();
    void onClickChange();
    void onClickSetAvatar();
    void onClickReport();

    engine::Node* root() const { return m_root; }
    bool own() const;
    const std::string& userId() const { return m_userId; }
    // The shown player's list as the store keeps it now; null once it is gone (the own list once
    // no player is logged in).
    const CustomHeadIconInfo* record() const;
    int index() const { return m_index; }

private:
    void show(const std::string& userId, int index);
    void build();
    // The one draw: the buttons and the picture of the subject's photo, as the store holds them.
    void drawPhoto();

    engine::Node* m_root = nullptr;
    engine::Texture2D* m_texture = nullptr;
    engine::Sprite* m_picture = nullptr;
    std::string m_userId;
    int m_index = -1;
    ui::common::RedrawDoor m_redraw{this, [this] { drawPhoto(); },
                                    {&LogicEventSystem::CustomHeadIconInfo, &LogicEventSystem::CustomHeadIconDownload,
                                     &LogicEventSystem::RoleLevelInfoUpdate}};
};
