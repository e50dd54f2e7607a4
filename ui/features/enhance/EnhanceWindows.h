#pragma once

// The enhance system's windows that others make by class name: the card-obtained popup
// ("ShowSkillGet") for the card store. Called from app::installLinks().

namespace enhancewindows {

void installEnhanceWindows();
void uninstallEnhanceWindows();

}  // namespace enhancewindows
