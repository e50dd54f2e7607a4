#pragma once

// The answers of the workshop's screens, installed by workshop::installAnswers().

namespace workshop {

void installWorkshopScreensAnswer();
void uninstallWorkshopScreensAnswer();
// The creator info store's side of a rewritten comment (CreatorDynamicCalls).
void installCreatorDynamicAnswer();
void uninstallCreatorDynamicAnswer();

}  // namespace workshop
