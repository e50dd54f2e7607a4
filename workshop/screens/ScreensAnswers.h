#pragma once

// The answers of the workshop's screens, installed by workshop::installAnswers().

namespace workshop {

void installWorkshopScreensAnswer();
void uninstallWorkshopScreensAnswer();

}  // namespace workshop
