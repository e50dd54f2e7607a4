#include "workshop/model/CustomCoverIconManager.h"

#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"
#include "platform/DeviceManager.h"

CustomCoverIconManager CustomCoverIconManager::s_Instance;

std::string CustomCoverIconManager::coverFolder() const {
    return DeviceManager::s_Instance.GetExternalDir() + "/Cache/" + kCoverDirName;
}

std::string CustomCoverIconManager::pickedPicturePath() const { return coverFolder() + "/" + kPickedFileName; }

bool CustomCoverIconManager::openPhoto() {
    return engine::HostBridge::getInstance().callVoid("openPhoto", "(ILjava/lang/String;)V",
                                                      {kPickerMode, pickedPicturePath()});
}

bool CustomCoverIconManager::afterClip(const ClipRect& rect) {
    m_lastClip = rect;
    ++m_iClipCount;
    engine::log("CustomCoverIconManager: cover of %.1f x %.1f at (%.1f, %.1f) kept; writing and uploading it is not built\n",
                rect.width, rect.height, rect.x, rect.y);
    return false;
}
