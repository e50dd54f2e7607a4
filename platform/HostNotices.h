#pragma once

// What the platform layer tells the player unasked, as notice records (util/Notices.h): the
// host's word and the play-time limits. The layer opens no box itself; the running scene hears
// these (ui/scene/SceneStoreBoxes.cpp) and shows each as its box, and the lobby the picker's saves
// (ui/lobby/LobbyStoreNotices.cpp). A record lives only while it is posted.

#include <string>

namespace platform {

// The platform logged the account out: a one-button box whose button logs out here.
struct ForcedLogoutNotice {
    const std::string& text;
};

// The host refused to bind the account: a box whose buttons only close it.
struct BindRefusedNotice {
    const std::string& text;
};

// A play-time reminder: a one-button box. kSpent's button logs out (the day's time is spent),
// kVerify's opens the real-name entry while the account is still unverified, kRead's only
// closes it.
struct PlayTimeNotice {
    enum Kind { kSpent, kVerify, kRead };
    const std::string& text;
    Kind kind = kRead;
};

// The host's image picker saved the picture the player picked for an avatar (in the avatar
// store's picked-picture file): the crop window.
struct AvatarPictureSaved {};

// The same for a map cover (in the cover store's picked-picture file).
struct CoverPictureSaved {};

}  // namespace platform
