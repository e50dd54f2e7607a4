/*
 * Holds one process-wide language index, zero until set and stored unchecked.
 */
#include "engine/base/Language.h"

namespace engine {
namespace {
int g_language = 0;
}

int getCurrentLanguage() { return g_language; }

void setCurrentLanguage(int index) { g_language = index; }

}  // namespace engine
