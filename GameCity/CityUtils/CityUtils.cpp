/*
 * Stores the shadow flag, false until CityManager::init sets it.
 */
#include "GameCity/CityUtils/CityUtils.h"

namespace CityUtils {

bool g_bIsShadowEntity = false;

}  // namespace CityUtils
