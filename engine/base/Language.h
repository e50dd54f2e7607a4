#pragma once

namespace engine {

// The client language index that the multi-language manager keeps: 0 to 12 name the
// languages; readers treat any other stored value as 0.
int getCurrentLanguage();
void setCurrentLanguage(int index);

}  // namespace engine
