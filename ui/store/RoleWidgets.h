#pragma once

// Fillers that draw a player on any screen's nodes from the role store: the head cell with its
// frame, the online marks, a whole player row and the name with its tag. Null nodes do nothing.

#include <string>

namespace engine {
class Node;
}
class RoleInfoManager;

namespace storeview {

void setWholeName(const RoleInfoManager& roles, engine::Node* label, const std::string& name);
// `head` packs the icon number in its low 16 bits and the frame number above them; a custom
// avatar of `avatarOwner` on disk wins over the icon.
void setHeadIcon(const RoleInfoManager& roles, engine::Node* node, unsigned head, const std::string& userId,
                 const std::string& avatarOwner, int tag, bool mushroomGod, int vipLevel, bool hideVip);
// `pictureIsFile`: the picture is a file, not a sprite-sheet frame.
void setHeadIcon(const RoleInfoManager& roles, engine::Node* node, const std::string& picture, unsigned frameRow,
                 const std::string& userId, int tag, bool pictureIsFile, bool mushroomGod, int vipLevel,
                 bool hideVip);
void setHeadFrame(const RoleInfoManager& roles, engine::Node* cell, unsigned frameRow);
void setOnlineState(const RoleInfoManager& roles, engine::Node* marks, int status, bool inYourTeam);
void setRoleInfoView(const RoleInfoManager& roles, engine::Node* row, const std::string& userId,
                     const std::string& name, unsigned head, const std::string& avatarOwner, bool vipName, int sex,
                     int country, int fightLevel, int stars, int tierStyle, int status, bool verified, bool checkTeam,
                     int vipLevel, bool hideVip);

}  // namespace storeview
