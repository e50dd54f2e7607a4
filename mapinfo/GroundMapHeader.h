#pragma once

// The pixel size of a ground map (a tiled map file): tiles across x tile width and tiles down
// x tile height, from the file's map header. Read by the model before the first logic frame,
// so every client, with or without views, centres the cell grid on the same ground.

#include <optional>
#include <string>

struct GroundMapSize {
    int width = 0;   // pixels
    int height = 0;  // pixels
};

// From the file under the resource root; nullopt (with a log line) when the file is missing,
// is not a tiled map, or its sizes are missing, not positive or overflow.
std::optional<GroundMapSize> ReadGroundMapSize(const std::string& path);
// The same from the document text.
std::optional<GroundMapSize> ParseGroundMapSize(const std::string& text, const std::string& nameForLog);
