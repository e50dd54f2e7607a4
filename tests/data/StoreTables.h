#pragma once

// Table lines for the store tests, in the loader's text form.

#include <string>

namespace storetest {

// A hero item and the fragment item ten of which compose it (the recipe is written with the
// fragment's id in the hero's row).
inline constexpr int kHero = 620110;
inline constexpr int kFragment = 610110;

// A length-prefixed string field; "-" for an empty one.
inline std::string str(const std::string& s) { return s.empty() ? "-" : std::to_string(s.size()) + " " + s; }

// A bag item row. `compose` is the recipe field as written ("x" none, "@ 0 0 0" empty,
// "@ 1 @ <item> <count> 0 0" one cell).
inline std::string itemRow(int id, int bag, int type, int grade = 0, bool redPoint = false,
                           const std::string& compose = "x", const std::string& name = "", int enhance = 0) {
    return std::to_string(id) + " " + str(name) + " " + std::to_string(bag) + " " + std::to_string(type) + " 0 3 " +
           std::to_string(grade) + " - - - - 0 0 0 0 0 x x " + (redPoint ? "o" : "x") + " x 0 0 0 0 " + compose +
           " 0 0 0 0 " + std::to_string(enhance) + " 0 0 0 0 0 0 0 \n";
}

inline std::string settingRow(int row, const std::string& value) {
    return std::to_string(row) + " " + str(value) + " - \n";
}

// A head icon or frame row: kind 19/20 icons, 6 frames.
inline std::string headIconRow(int id, int kind, const std::string& start, const std::string& end, bool listed,
                               const std::string& name = "") {
    return std::to_string(id) + " " + str(name) + " " + std::to_string(kind) + " 0 0 0 0 - - - - - - " + str(start) +
           " " + str(end) + " - 0 " + (listed ? "o" : "x") + " \n";
}

}  // namespace storetest

namespace storetest {

inline std::string fightLevelRow(int level, const std::string& icon) {
    return std::to_string(level * 10000 + 220) + " 0 - 0 " + str(icon) + " - 0 0 0 0 0 \n";
}

inline std::string elementsRow(int id, const std::string& range, const std::string& icon) {
    return std::to_string(id) + " " + str(range) + " - - - " + str(icon) + " 0 \n";
}

// A card: category 2 hero, 3 bound to the hero `linked`; counted when `listState` is 1.
inline std::string enhanceRow(int id, int category, int listState = 1, int linked = 0) {
    return std::to_string(id) + " - - - - - 0 " + std::to_string(category) + " 0 0 x x " + std::to_string(listState) +
           " 0 0 0 " + std::to_string(linked) + " x 0 x 0 0 0 0 0 0 0 0 0 0 0 \n";
}

inline std::string masteryRow(int j, int level, int points) {
    return std::to_string(j * 10000 + 284) + " " + std::to_string(level) + " - " + std::to_string(points) + " - \n";
}

inline std::string textRow(int id, const std::string& text) {
    return std::to_string(static_cast<long long>(id) * 10000 + 180) + " " + str(text) + " \n";
}

}  // namespace storetest
