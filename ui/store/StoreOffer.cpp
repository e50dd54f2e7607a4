/*
 * Puts up a confirm box that takes the store's coin offer when accepted. The offer is tested
 * before the box is shown and again by its recheck, where an empty text means that it still holds.
 */
#include "ui/store/StoreOffer.h"

#include <string>

#include "data/shop/CStoreDataInfoMgr.h"
#include "data/text/TextConfigLoader.h"
#include "engine/Director.h"
#include "ui/common/PopBoxesManager.h"

namespace storeview {

bool offerStoreCoins() {
    if (!CStoreDataInfoMgr::offersCoins()) return false;
    PopBoxesManager::Instance()->showConfirmBox(
        {engine::Director::getInstance().getRunningScene(), korvo_util::Recheck([]() -> std::string {
             return CStoreDataInfoMgr::offersCoins() ? "" : "the store no longer offers coins";
         })},
        TextConfigLoader::s_pInstance.getTextByID(CStoreDataInfoMgr::kToStoreText),
        [] { CStoreDataInfoMgr::takeCoinOffer(); });
    return true;
}

}  // namespace storeview
