#pragma once

// The overseas Android edition without a distribution channel may never answer a share, so the
// touched share button is held off for a while instead of waiting for the result.

#include <string>

#include "engine/Actions.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "platform/DeviceManager.h"

namespace ui::common {

// Logs the package and channel; in that edition disables the touched button, enables it again
// `seconds` later, gives it `tag` and answers true.
inline bool holdShareButtonOverseas(engine::Ref* sender, float seconds, int tag) {
    DeviceManager& device = DeviceManager::s_Instance;
    const std::string package = device.GetPackageName();
    const int channel = device.GetGGChannelID();
    engine::log("%s, %d\n", package.c_str(), channel);
    if (package != DeviceManager::VQ_OVERSEA_ANDROID_PACKAGE_NAME || channel != 0) return false;
    if (auto* button = dynamic_cast<engine::ui::Widget*>(sender)) {
        button->setEnabled(false);
        // The action is the button's own: it goes with the button.
        button->runAction(engine::Sequence::create(
            {engine::DelayTime::create(seconds), engine::CallFunc::create([button] { button->setEnabled(true); })}));
        button->setTag(tag);
    }
    return true;
}

}  // namespace ui::common
