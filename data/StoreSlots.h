#pragma once

// Whom the stores call above them, as independent slots, each set and cleared by app/ at
// start-up: the scene manager calls. With a slot empty nothing breaks. No slot hands a store a
// scene or a window: what a store has for a window is a redraw or a notice (its tips too,
// data/StoreTips.h).

#include <string>
#include <vector>

#include "util/BoxAbout.h"
#include "util/Seams.h"

namespace pto::common {
class SGetMushroomGodInfo;
}
namespace pto::friends {
class SPraisePlayer;
}
namespace pto::user {
class SChooseMatchArea;
}
struct GameUserInfo;

namespace data {

// What a store's box that acts asks about, for its answer to re-check at the press: the request
// field and id it sends and its re-check (korvo_util::BoxAbout). The scene the box opens on is
// its owner.
using BoxAbout = korvo_util::BoxAbout;

// The scene manager's calls.
class SceneManagerSlot {
public:
    virtual ~SceneManagerSlot() = default;
    // 1 update, 2 start, 3 lobby, 4 battle, 5 city, 6 workshop editor, 7 pet fighting; -1 none.
    virtual int currentSceneType() { SEAM_DEFAULT(); return -1; }
    // The playing sound's handle, -1 when none plays; stopSoundEffect stops one by its handle.
    virtual int playSoundEffect(int soundId) { SEAM_DEFAULT(); return -1; }
    virtual void stopSoundEffect(int handle) { SEAM_DEFAULT(); }
    // A sound event by its path ("event:/UI/gaingold").
    virtual void playSoundEffect(const std::string& event) { SEAM_DEFAULT(); }
    virtual void setGameUserInfo(int stage, const GameUserInfo& info) { SEAM_DEFAULT(); }
    virtual void trackEvent(const std::string& name, const std::string& data) { SEAM_DEFAULT(); }
    // Logged in as a visitor (no bound account).
    virtual bool isVisitor() { SEAM_DEFAULT(); return false; }
    // The channel number of the login data.
    virtual int loginChannel() { SEAM_DEFAULT(); return 0; }
    // The platform bridge's friend list: account id and display name of each, in its order.
    struct PlatformFriend {
        std::string accountId;
        std::string name;
    };
    virtual std::vector<PlatformFriend> platformFriends() { SEAM_DEFAULT(); return {}; }
};

enum StoreSceneType : int { kSceneLobby = 3, kSceneBattle = 4 };

class StoreSlots {
public:
    // Seams (korvo_util::Neighbour): never null, a do-nothing default while none is installed;
    // set(null) removes whatever is installed, remove only its own.
    static SceneManagerSlot& sceneManager();
    static void setSceneManager(SceneManagerSlot* slot);
    static void removeSceneManager(SceneManagerSlot* slot);

    static int sceneType() { return sceneManager().currentSceneType(); }
};

}  // namespace data
