#include "config/Packages.h"
#include "config/XconfDefinition.h"
#include "config/ai/AIRecords.h"

namespace config::ai {

XCONF_LOAD(AITypeConfig)
XCONF_LOAD(AIModule)
XCONF_LOAD(AICustomConfig::CoPet)
XCONF_LOAD(AICustomConfig)
XCONF_LOAD(AIRandomConfig::RandomAiWeight)
XCONF_LOAD(AIRandomConfig)
XCONF_LOAD(AIConfig)
XCONF_LOAD(RankAIMatchConfig)
XCONF_LOAD(FightAIConfig::GameTypeConfig)
XCONF_LOAD(FightAIConfig)

void registerTables(TableDispatch& d) {
    d.module<AIModule>();
    d.table<AIConfig>();
    d.table<AICustomConfig>();
    d.table<FightAIConfig>();
    d.table<AIRandomConfig>();
    d.table<RankAIMatchConfig>();
}

}  // namespace config::ai
