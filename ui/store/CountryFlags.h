#pragma once

// The country flag of a player on an image view, from the country store. How the flag is
// loaded and whether flags show at all is installed by the scene manager.

#include <functional>
#include <string>

namespace engine {
class Node;
}
class QuaryDataManager;

namespace storeview {

// Loads the flag of the index into an image view and shows it only while country flags are
// switched on; nothing for a null image or while no setter is installed.
void setCountryFlagIcon(const QuaryDataManager& countries, engine::Node* image, int index);

using FlagIconSetter = std::function<void(engine::Node* image, const std::string& picture)>;
void setFlagIconSetter(FlagIconSetter setter);

}  // namespace storeview
