/*
 * Draws country flags through one replaceable setter, held in a function-local static so it exists
 * at first use; with no setter installed or no image, nothing happens.
 */
#include "ui/store/CountryFlags.h"

#include "data/country/QuaryDataManager.h"

namespace storeview {

namespace {

FlagIconSetter& flagIconSetter() {
    static FlagIconSetter setter;
    return setter;
}

}  // namespace

void setCountryFlagIcon(const QuaryDataManager& countries, engine::Node* image, int index) {
    if (image == nullptr) return;
    const auto& setter = flagIconSetter();
    if (setter) setter(image, countries.getCountryFlag(index));
}

void setFlagIconSetter(FlagIconSetter setter) { flagIconSetter() = std::move(setter); }

}  // namespace storeview
