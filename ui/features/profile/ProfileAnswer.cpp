#include "ui/features/profile/ProfileAnswer.h"

#include "engine/Types.h"
#include "ui/features/profile/AntiAddictionHUD.h"
#include "ui/features/profile/BindChannelHUD.h"
#include "ui/features/profile/CourseHUD.h"
#include "ui/features/profile/PlayerBackGift.h"
#include "ui/features/profile/PlayerQuickOperation.h"
#include "ui/features/profile/PraiseConform.h"
#include "ui/features/profile/SearchFriend.h"
#include "ui/features/profile/SharePanel.h"
#include "ui/features/profile/SocialChannelHUD.h"
#include "ui/features/profile/SpectatorHUD.h"
#include "ui/features/profile/UserLevelUp.h"
#include "ui/neighbours/MatchScreensCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/neighbours/WindowOpening.h"

namespace profile {

engine::Node* makePlayerQuickOperation(const std::string& userId, const engine::Vec2& point) {
    // Opened on the player and the touched point's place, as numbers.
    return ui::neighbours::openWindow<PlayerQuickOperation>(
        nullptr,
        [](const std::string& user, float x, float y) -> PlayerQuickOperation* {
            PlayerQuickOperation* made = PlayerQuickOperation::create();
            if (made == nullptr) return nullptr;
            made->initLayer(user, engine::Vec2(x, y));
            return made->root() != nullptr ? made : nullptr;
        },
        userId, point.x, point.y);
}

void installProfileWindows() {
    namespace kind = ui::neighbours::kind;
    using ui::neighbours::WindowMakers;
    // The friends window adds it as it comes: built, on its first page.
    WindowMakers::install<SearchFriend>([]() -> engine::Node* {
        SearchFriend* w = SearchFriend::create();
        w->initLayer();
        return w;
    });
    // The paid praise's confirmation opens whole on the praised player's id.
    WindowMakers::installOpening<PraiseConform, kind::PraisedPlayer>([](std::string userId) -> engine::Node* {
        PraiseConform* p = PraiseConform::create();
        if (p == nullptr) return nullptr;
        p->initLayer(userId);
        return p->root() != nullptr ? p : nullptr;
    });
    // The recharge store's binding prompt adds it as it comes: built.
    WindowMakers::install<BindChannelHUD>([]() -> engine::Node* {
        BindChannelHUD* w = BindChannelHUD::create();
        w->show();
        return w;
    });
    // The scenes' play-time overlay slot.
    WindowMakers::install<AntiAddictionHUD>([]() -> engine::Node* { return AntiAddictionHUD::create(); });
    // The lobby's popups, unbuilt: their openers set them up.
    WindowMakers::install<SharePanel>([]() -> engine::Node* { return SharePanel::create(); });
    // The level-up popup opens whole on the new level and the levels gained.
    WindowMakers::installOpening<UserLevelUp, kind::ServerNumber, kind::ServerNumber>(
        [](int newLevel, int levelsGained) -> engine::Node* {
            UserLevelUp* p = UserLevelUp::create();
            if (p == nullptr) return nullptr;
            p->initLayer(newLevel, levelsGained);
            return p->root() != nullptr ? p : nullptr;
        });
    WindowMakers::install<CourseHUD>([]() -> engine::Node* { return CourseHUD::create(); });
    // The returning player's gift opens on nothing: it draws the item store's shown gift.
    WindowMakers::installOpening<PlayerBackGift>([]() -> engine::Node* {
        PlayerBackGift* p = PlayerBackGift::create();
        return p != nullptr && p->initLayer() ? p : nullptr;
    });
    // The invite window adds it as it comes: built by its node initialisation.
    WindowMakers::install<SelectFBFriendTypeHUD>([]() -> engine::Node* { return SelectFBFriendTypeHUD::create(); });
}

void uninstallProfileWindows() {
    using ui::neighbours::WindowMakers;
    WindowMakers::remove(SearchFriend::kClassName);
    WindowMakers::remove(SpectatorHUD::kClassName);
    WindowMakers::remove(PraiseConform::kClassName);
    WindowMakers::remove(BindChannelHUD::kClassName);
    WindowMakers::remove(AntiAddictionHUD::kClassName);
    for (const char* name : {SharePanel::kClassName, UserLevelUp::kClassName, CourseHUD::kClassName,
                             PlayerBackGift::kClassName, SelectFBFriendTypeHUD::kClassName})
        WindowMakers::remove(name);
}

}  // namespace profile
