#pragma once

// The photo window: one custom avatar of one player (by his id) shown large. The own photo offers
// remove, change and set-as-avatar, another player's photo report; the buttons follow the player
// at every refresh. It reloads itself when the avatar lists change or a picture arrives, from
// that player's list (another player's answer leaves it as it is); a list the store no longer
// keeps shows no photo and no button.

#include <memory>
#include <string>

#include "data/avatar/CustomHeadIconManager.h"
#include "engine/Node.h"
#include "engine/ui/Widget.h"
#include "events/LogicEventSet.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class CustomHeadIconHUD : public engine::Layer, public ILogicEventHandler {
public:
    static constexpr const char* kClassName = "CustomHeadIconHUD";
    static constexpr const char* kLayout = "Gui/PlayerInfo_PhotoWnd.csb";
    static constexpr int kTextClosed = 40424;
    static constexpr int kTextReport = 40415;
    static constexpr int kTextReported = 40416;
    static constexpr int kTextRemove = 40417;
    static constexpr int kTextChange = 40419;

    static CustomHeadIconHUD* create();
    ~CustomHeadIconHUD() override;

    void show(const std::string& userId, int index);
    void updateHUD(const std::string& userId, int index);
    void hide();
    bool onCustomHeadIconUpdate(const LogicEventArgs& args);
    bool onCustomHeadIconDownloadUpdate(const LogicEventArgs& args);

    void onClickRemove();
    void onClickChange();
    void onClickSetAvatar();
    void onClickReport();

    engine::Node* root() const { return m_root; }
    bool own() const { return m_own; }
    const std::string& userId() const { return m_userId; }
    // The shown player's list as the store keeps it now; null once it is gone.
    const CustomHeadIconInfo* record() const;
    int index() const { return m_index; }

private:
    void build();
    void showButtons();

    engine::Node* m_root = nullptr;
    engine::Texture2D* m_texture = nullptr;
    engine::Sprite* m_picture = nullptr;
    bool m_own = true;
    std::string m_userId;
    int m_index = -1;
};
