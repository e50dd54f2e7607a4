/*
 * Turns a custom shape's text, a list of cell coordinates, into polygons for a physics body. The
 * numbers are marked on a square grid, marked cells are merged into straight strips, and each
 * strip becomes one four-corner polygon. A piece that is not a number rejects the whole text,
 * while a pair outside the grid is only skipped.
 */
#include <array>
#include <string>

#include "battle/model/CBattleSceneManager.h"
#include "engine/base/Log.h"

namespace {
constexpr int kSide = 2 * CustomShapeUtils::kLimit + 1;

// A whole decimal number with an optional sign and surrounding blanks, or false.
bool readNumber(const std::string& piece, int& out) {
    std::size_t i = 0, end = piece.size();
    while (i < end && piece[i] == ' ') ++i;
    while (end > i && piece[end - 1] == ' ') --end;
    bool neg = false;
    if (i < end && (piece[i] == '-' || piece[i] == '+')) neg = piece[i++] == '-';
    // Blanks alone or a sign alone are not a number.
    if (i == end) return false;
    long long v = 0;
    for (; i < end; ++i) {
        if (piece[i] < '0' || piece[i] > '9') return false;
        v = v * 10 + (piece[i] - '0');
        // Clamping after each digit keeps v * 10 from overflowing however long the text is, and
        // the result still fits an int.
        if (v > 1000000000LL) v = 1000000000LL;  // far outside the grid either way
    }
    out = static_cast<int>(neg ? -v : v);
    return true;
}
}  // namespace

bool CustomShapeUtils::LoadCustomShape(const std::string& text, std::vector<TileGroup>& groups) {
    std::array<std::array<bool, kSide>, kSide> grid{};  // [x + 20][y + 20]
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        if (comma == std::string::npos) {
            // A trailing comma adds no piece, but two commas in a row leave an empty one, which
            // fails as a number.
            if (start < text.size()) pieces.push_back(text.substr(start));
            break;
        }
        pieces.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    std::vector<int> numbers;
    for (const std::string& p : pieces) {
        int v = 0;
        if (!readNumber(p, v)) {
            engine::log("custom shape config error: \"%s\" is not a number; shape ignored", p.c_str());
            return false;
        }
        numbers.push_back(v);
    }
    // Numbers are taken in pairs, so an odd last one is ignored.
    for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) {
        const int x = numbers[i], y = numbers[i + 1];
        if (x < -kLimit || x > kLimit || y < -kLimit || y > kLimit) {
            engine::log("custom shape config error: invalid coord: (%d, %d), coord limit: (%d, %d)", x, y, -kLimit, kLimit);
            continue;
        }
        grid[static_cast<std::size_t>(x + kLimit)][static_cast<std::size_t>(y + kLimit)] = true;
    }
    auto set = [&](int x, int y) {
        return x >= -kLimit && x <= kLimit && y >= -kLimit && y <= kLimit &&
               grid[static_cast<std::size_t>(x + kLimit)][static_cast<std::size_t>(y + kLimit)];
    };
    auto clear = [&](int x, int y) { grid[static_cast<std::size_t>(x + kLimit)][static_cast<std::size_t>(y + kLimit)] = false; };
    // Rows above and cells to the left are already cleared, so looking right and down is enough.
    // With (0,0), (1,0), (0,-1) and (0,-2) set, h is 2 and v is 3: the column goes first and (1,0)
    // becomes a strip of its own.
    for (int y = kLimit; y >= -kLimit; --y) {
        for (int x = -kLimit; x <= kLimit; ++x) {
            if (!set(x, y)) continue;
            int h = 0;
            while (set(x + h, y)) ++h;
            int v = 0;
            while (set(x, y - v)) ++v;
            if (h < v) {
                for (int k = 0; k < v; ++k) clear(x, y - k);
                groups.push_back({x, y, x, y - v + 1});
            } else {
                for (int k = 0; k < h; ++k) clear(x + k, y);
                groups.push_back({x, y, x + h - 1, y});
                x += h - 1;
            }
        }
    }
    return true;
}

bool CustomShapeUtils::GenPolygonsForCustomShape(const std::string& text, float cellSize, std::vector<b2PolygonShape>& shapes) {
    // The negated comparison also turns away a NaN cell size.
    if (text.empty() || !(cellSize > 0.0f)) {
        engine::log("custom shape config error: empty shape text or cell size %f", static_cast<double>(cellSize));
        return false;
    }
    std::vector<TileGroup> groups;
    // The first character is dropped unread; the numbers start at the second.
    if (!LoadCustomShape(text.substr(1), groups)) return false;
    const float h = cellSize * 0.5f;
    for (const TileGroup& g : groups) {
        // Coordinates name cell centres, hence the half cell on each side. With cellSize 2, the
        // strip (0,0) to (0,-2) spans x -1 to 1 and y 1 to -5.
        const b2Vec2 v[4] = {
            {static_cast<float>(g.x1) * cellSize - h, static_cast<float>(g.y1) * cellSize + h},
            {static_cast<float>(g.x2) * cellSize + h, static_cast<float>(g.y1) * cellSize + h},
            {static_cast<float>(g.x2) * cellSize + h, static_cast<float>(g.y2) * cellSize - h},
            {static_cast<float>(g.x1) * cellSize - h, static_cast<float>(g.y2) * cellSize - h},
        };
        shapes.emplace_back();
        shapes.back().Set(v, 4);
    }
    return true;
}
