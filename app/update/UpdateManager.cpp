#include "app/update/UpdateManager.h"

#include <sys/stat.h>

#include <cerrno>

#include "engine/base/Log.h"
#include "platform/DeviceManager.h"

UpdateManager UpdateManager::s_Instance;

std::string UpdateManager::CacheDir() { return DeviceManager::s_Instance.GetExternalDir() + "/Cache"; }

std::string UpdateManager::CachedArchivePath() { return CacheDir() + "/" + "asset.vfs"; }

void UpdateManager::init() {
    setState(kIdle);
    const std::string dir = CacheDir();
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 && ::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST)
        engine::log("UpdateManager: cannot make %s", dir.c_str());
}
