#pragma once

// The enhance system's windows that others make by class name: the card-obtained popup
// ("ShowSkillGet") for the card store and the experience-card guide ("CExpCardGuideView") for
// the lobby. Called from app::installLinks().

namespace enhancewindows {

void installEnhanceWindows();
void uninstallEnhanceWindows();

}  // namespace enhancewindows
