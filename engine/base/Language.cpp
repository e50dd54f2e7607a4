#include "engine/base/Language.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
int g_language = 0;
}

int getCurrentLanguage() { return g_language; }

void setCurrentLanguage(int index) {
    if (index < 0 || index > 12) {
        log("setCurrentLanguage: index %d out of range 0..12, kept %d", index, g_language);
        return;
    }
    g_language = index;
}

}  // namespace engine
