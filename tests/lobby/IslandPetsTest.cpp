// The island screens' small readers: pet ids from node names, armature names from paths and the
// scene number from a scene armature's name.

#include <gtest/gtest.h>

#include "ui/features/enhance/island/IslandPets.h"

namespace {

// Each test walks a table of inputs through one islandpets function and prints the input of a
// failing row. An id may be any uint32_t, so 4294967295 reads and 4294967296 does not; 0 is a real
// id, apart from nullopt for none.
TEST(IslandPets, NodeNamesReadAsIdsOnlyWhenTheyAreWholeDecimalNumbers) {
    const std::pair<std::string, std::optional<uint32_t>> cases[] = {
        {"4010170", 4010170u}, {"0", 0u}, {"4294967295", 4294967295u}, {"4294967296", std::nullopt},
        {"", std::nullopt},    {"Armature", std::nullopt}, {"12a", std::nullopt}, {"-5", std::nullopt},
        {"99999999999", std::nullopt}};
    for (const auto& [name, id] : cases) EXPECT_EQ(islandpets::idOfName(name), id) << name;
}

// The name runs from the last slash to the last dot, so a/b.c/name.tar.json gives name.tar. A path
// lacking the folder or the extension comes back whole.
TEST(IslandPets, ArmatureNamesAreCutFromTheirPaths) {
    const std::pair<const char*, const char*> cases[] = {
        {"Armature/Pet/pet_slime.ExportJson", "pet_slime"},
        {"a/b.c/name.tar.json", "name.tar"},
        {"no_folder.ExportJson", "no_folder.ExportJson"},
        {"folder.v2/no_extension", "folder.v2/no_extension"},
        {"", ""}};
    for (const auto& [path, name] : cases) EXPECT_EQ(islandpets::armatureName(path), name) << path;
}

// Digits count up to the first other character, and 0 covers a missing prefix, missing digits and
// a number too large for an int.
TEST(IslandPets, TheSceneNumberFollowsThePrefixWithinTheName) {
    const std::pair<const char*, int> cases[] = {
        {"wuqichangjing1", 1},  {"wuqichangjing10", 10}, {"wuqichangjing9x", 9},
        {"wuqichangjing", 0},   {"wuqi", 0},             {"", 0},
        {"wuqichangjingx", 0},  {"wuqichangjing99999999999999", 0}};
    for (const auto& [name, n] : cases) EXPECT_EQ(islandpets::sceneNumber(name), n) << name;
}

}  // namespace
