#pragma once

namespace engine {

// The client language index, 0 to 12, that the multi-language manager keeps.
int getCurrentLanguage();
void setCurrentLanguage(int index);

}  // namespace engine
