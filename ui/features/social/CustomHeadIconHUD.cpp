/*
 * Shows one custom photo of a player, with buttons that depend on whose photo it is. show() builds
 * the nodes, stores the player's id and the photo's index, and then opens the redraw. Draws and
 * presses ask own() and record() again, so a change of player or a sync is taken into account
 * without extra state. Removing, changing and reporting go through a confirm box with a check of
 * its own, while setting the avatar sends at once. The index counts within the player's list; the
 * server slot is looked up from it where a photo is removed or reported.
 */
#include "ui/features/social/CustomHeadIconHUD.h"

#include "common/common.pb.h"
#include "data/LogicLink.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/Log.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "ui/common/PopBoxesManager.h"

namespace {

// The list still holds the photo a box named: the same server slot with the same picture.
bool holdsPhoto(const CustomHeadIconInfo& info, int32_t slot, const std::string& name) {
    // The two lists run in parallel, and entries beyond the shorter one are ignored. Both slot and
    // name must match, because a slot may have been filled with another picture since the box
    // opened.
    for (size_t k = 0; k < info.indexes.size() && k < info.icons.size(); ++k)
        if (info.indexes[k] == slot && info.icons[k].name2() == name) return true;
    return false;
}

using engine::ui::TouchEventType;

CustomHeadIconManager& photoAvatars() { return CustomHeadIconManager::s_Instance; }

void photoTip(int id) { MessageTip::CreateTips(nodes::text(id)); }

}  // namespace

CustomHeadIconHUD* CustomHeadIconHUD::create(const std::string& userId, int index) {
    CustomHeadIconHUD* photo = engine::createObject<CustomHeadIconHUD>();
    // The window is returned even when its layout does not load; it then has no root and its
    // redraw stays closed.
    if (photo != nullptr) photo->show(userId, index);
    return photo;
}

CustomHeadIconHUD::~CustomHeadIconHUD() {
    // The picture was loaded through the shared cache for this window, so its entry is dropped
    // when the window goes.
    if (m_texture != nullptr) engine::TextureCache::getInstance().removeTexture(m_texture);
}

void CustomHeadIconHUD::show(const std::string& userId, int index) {
    build();
    m_userId = userId;
    m_index = index;
    // Comes last, so that the nodes, the id and the index are in place before anything is drawn.
    if (m_root != nullptr) m_redraw.open();
}

void CustomHeadIconHUD::build() {
    m_root = HelpFunc::CreateUINode(kLayout, true);
    if (m_root == nullptr) {
        engine::log("CustomHeadIconHUD: %s does not load; no photo window", kLayout);
        return;
    }
    addChild(m_root, 0, kClassName);
    m_picture = nodes::childAs<engine::Sprite>(m_root, "Root/Sprite");
    // Turns a member function into a touch listener that acts on the release alone; a press, a
    // move or a cancelled touch does nothing.
    auto onRelease = [this](void (CustomHeadIconHUD::*fn)()) {
        return [this, fn](engine::Ref*, TouchEventType t) {
            if (t == TouchEventType::Ended) (this->*fn)();
        };
    };
    nodes::bindTouchAt(m_root, "Root/Space", onRelease(&CustomHeadIconHUD::hide));
    nodes::bindTouchAt(m_root, "Root/Btn_Remove", onRelease(&CustomHeadIconHUD::onClickRemove));
    nodes::bindTouchAt(m_root, "Root/Btn_Change", onRelease(&CustomHeadIconHUD::onClickChange));
    nodes::bindTouchAt(m_root, "Root/Btn_Report", onRelease(&CustomHeadIconHUD::onClickReport));
    nodes::bindTouchAt(m_root, "Root/Btn_SetAvatar", onRelease(&CustomHeadIconHUD::onClickSetAvatar));
    ui::common::addBackKeyListener(this, [this] { hide(); });
}

// Whose photos they are, judged at each draw and press by the player's id: the window holds the
// id, so a sync that made it the own player's (or another's) draws it as one opened now would.
// An empty id is no one.
bool CustomHeadIconHUD::own() const {
    return !m_userId.empty() && m_userId == RoleInfoManager::s_Instance.m_selfInfo.userId;
}

// A null result means that no photos are held for this player. drawPhoto() then hides the picture
// and the four buttons, and the presses do nothing.
const CustomHeadIconInfo* CustomHeadIconHUD::record() const {
    if (!own()) return photoAvatars().othersInfo(m_userId);
    return RoleInfoManager::s_Instance.m_selfInfo.userId.empty() ? nullptr : &photoAvatars().selfInfo();
}

void CustomHeadIconHUD::drawPhoto() {
    // A window the profile re-points to another player must not keep the other's buttons.
    const CustomHeadIconInfo* info = record();
    for (const char* path : {"Root/Btn_Remove", "Root/Btn_Change", "Root/Btn_SetAvatar"})
        if (engine::Node* b = nodes::child(m_root, path)) b->setVisible(own() && info != nullptr);
    // The counterpart of the three buttons above: reporting is for another player's photo, so it
    // never shows together with them.
    if (engine::Node* b = nodes::child(m_root, "Root/Btn_Report")) b->setVisible(!own() && info != nullptr);
    auto& cache = engine::TextureCache::getInstance();
    // The earlier picture leaves the cache before any of the returns below, so m_texture is either
    // null or the texture set by this draw.
    if (m_texture != nullptr) {
        cache.removeTexture(m_texture);
        m_texture = nullptr;
    }
    if (m_picture != nullptr) m_picture->setVisible(info != nullptr);
    if (info == nullptr || m_index < 0 || static_cast<size_t>(m_index) >= info->icons.size() || m_picture == nullptr)
        return;
    const std::string path = photoAvatars().getLocalCustomHeadIconPath(info->icons[static_cast<size_t>(m_index)].name2());
    if (path.empty()) return;
    engine::Texture2D* texture = cache.addImage(path);
    if (texture == nullptr) return;
    m_texture = texture;
    m_picture->setTexture(texture);
    // Pictures differ in size, so the sprite's rectangle is set to the whole of the new one, in
    // pixels.
    m_picture->setTextureRect(engine::Rect(0, 0, static_cast<float>(texture->getPixelsWide()),
                                           static_cast<float>(texture->getPixelsHigh())));
}

void CustomHeadIconHUD::onClickRemove() {
    if (!own() || record() == nullptr) return;
    if (!photoAvatars().isOpen()) return photoTip(kTextClosed);
    // One copy supplies both slot and name, so the two belong to the same state of the list.
    const CustomHeadIconInfo copy = photoAvatars().selfInfo();
    if (m_index < 0 || static_cast<size_t>(m_index) >= copy.icons.size() ||
        static_cast<size_t>(m_index) >= copy.indexes.size())
        return;
    // The box removes the photo it asked about, even if the profile has re-pointed the window
    // meanwhile, and nothing once a sync has taken that photo away.
    const size_t i = static_cast<size_t>(m_index);
    // The server knows a photo by its slot, not by its place in the list: with indexes 0 and 3,
    // the photo at index 1 is removed as slot 3.
    const int32_t slot = copy.indexes[i];
    const std::string name = copy.icons[i].name2();
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "index", std::to_string(slot),
         [slot, name]() -> std::string {
             return holdsPhoto(photoAvatars().selfInfo(), slot, name) ? "" : "the photo left the list";
         }},
        nodes::text(kTextRemove).c_str(),
        [this, slot] {
            // Uses the slot captured when the box opened, as m_index may point to another photo by
            // now.
            photoAvatars().sendCDeleteCustomHeadIcon(slot);
            hide();
        },
        nullptr);
}

void CustomHeadIconHUD::onClickChange() {
    if (!own() || record() == nullptr) return;
    if (!photoAvatars().isOpen()) return photoTip(kTextClosed);
    // Copied for the box, so that the Yes applies to the photo shown at the press.
    const int index = m_index;
    // The Yes only opens the photo picker, while the photo service is open.
    PopBoxesManager::Instance()->showConfirmBox(
        {this, []() -> std::string { return photoAvatars().isOpen() ? "" : "the photo service has closed"; }},
        nodes::text(kTextChange).c_str(),
        [this, index] {
            // Set before the picker opens, so the index is in place whenever a picture is chosen.
            photoAvatars().m_uploadIndex = index;
            photoAvatars().openPhoto();
            hide();
        },
        nullptr);
}

void CustomHeadIconHUD::onClickSetAvatar() {
    if (!photoAvatars().isOpen()) return photoTip(kTextClosed);
    // Only an own photo that is in the list.
    if (!own() || record() == nullptr || m_index < 0 ||
        static_cast<size_t>(m_index) >= photoAvatars().selfInfo().icons.size())
        return;
    pto::common::CChange change;
    // Carries the place in the list and not the slot. The test above has ruled out negative
    // values, so the cast cannot wrap around.
    change.set_customheadicon(static_cast<uint32_t>(m_index));
    // A refused send shows a tip and keeps the window open, so the player can press again.
    if (!data::LogicLink::send(change)) {
        photoTip(CustomHeadIconManager::kTextNotSent);
        return;
    }
    hide();
}

void CustomHeadIconHUD::onClickReport() {
    if (own()) return;
    const CustomHeadIconInfo* shown = record();
    if (shown == nullptr) return;
    // Copied because the box outlives this call and the manager's record may change in the
    // meantime.
    const CustomHeadIconInfo copy = *shown;
    if (m_index < 0 || static_cast<size_t>(m_index) >= copy.icons.size()) return;
    if (static_cast<size_t>(m_index) >= copy.indexes.size()) return;
    const size_t i = static_cast<size_t>(m_index);
    const int32_t slot = copy.indexes[i];
    const std::string name = copy.icons[i].name2();
    // The player is fixed through the record's guid, so a window pointed to someone else meanwhile
    // still reports the player the box asked about.
    const std::string guid = copy.guid;
    PopBoxesManager::Instance()->showConfirmBox(
        {this, "index", std::to_string(slot),
         [slot, name, guid]() -> std::string {
             // Looks the record up again by guid, as the pointer from the press may no longer be
             // valid.
             const CustomHeadIconInfo* now = photoAvatars().othersInfo(guid);
             if (now == nullptr) return "the player's photos are no longer kept";
             return holdsPhoto(*now, slot, name) ? "" : "the photo left the list";
         }},
        nodes::text(kTextReport).c_str(),
        [this, slot, name, guid] {
            // A report that is not sent leaves the window open and skips the thank-you tip.
            if (!photoAvatars().sendCWhistleBlowingCustomHeadIcon(guid, slot, name)) return;
            hide();
            photoTip(kTextReported);
        },
        nullptr);
}

void CustomHeadIconHUD::hide() {
    // Removal may release the last reference while one of the window's own handlers is still
    // running, so this one keeps the object alive until the function returns.
    engine::RefPtr<CustomHeadIconHUD> keep(this);
    removeFromParentAndCleanup(true);
}
