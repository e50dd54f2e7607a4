#include "data/activity/ActivityDataManager.h"

ActivityDataManager* ActivityDataManager::Instance() {
    static auto* instance = new ActivityDataManager();
    return instance;
}
