#pragma once

// Helpers shared by the config tests: lines over strings, a log capture, a scratch
// resource root, and a one-line record reader.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "config/DataLine.h"
#include "config/IdConf.h"
#include "config/TableConfigs.h"
#include "engine/base/EncodingException.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "tests/support/ScratchFolder.h"

namespace configtest {

// A measured line over `text` (which must outlive it): the limit is its first LF, or the
// end of the text when it has none.
inline zeph::xconf::DataLine lineOver(const std::string& text) {
    zeph::xconf::DataLine l(reinterpret_cast<const unsigned char*>(text.data()),
                            static_cast<int>(text.size()), 0);
    const size_t lf = text.find('\n');
    l.lineEnd = static_cast<int>(lf == std::string::npos ? text.size() : lf);
    l.lineLength = l.lineEnd;
    l.lineNo = 1;
    return l;
}

// A new[] copy of `s`, for the loaders that take their buffer over.
inline unsigned char* copyOf(const std::string& s) {
    auto* buf = new unsigned char[s.size()];
    std::memcpy(buf, s.data(), s.size());
    return buf;
}

// Reads one table line into a new T as the second pass does. `clean` tells whether the
// record ended exactly on its line end.
template <class T>
std::unique_ptr<T> readRecord(const std::string& text, bool* clean = nullptr) {
    auto rec = std::make_unique<T>();
    zeph::xconf::DataLine line = lineOver(text);
    rec->init(&line);
    bool ok = true;
    try {
        rec->loadData();
    } catch (const zeph::dataformat::EncodingException&) {
        ok = false;
    }
    rec->PendingLine = nullptr;
    if (clean != nullptr) {
        *clean = ok;
    } else {
        EXPECT_TRUE(ok) << "record did not end on its line end: " << text;
    }
    return rec;
}

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture() {
        previous_ = engine::setLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous_); }
    bool contains(const std::string& part) const {
        for (const auto& l : lines) {
            if (l.find(part) != std::string::npos) return true;
        }
        return false;
    }
    std::string all() const {
        std::string s;
        for (const auto& l : lines) s += l + "\n";
        return s;
    }
    std::vector<std::string> lines;

private:
    engine::LogSink previous_;
};

// A scratch resource root with a ConfigData/ folder; restores the file utilities, the
// language and the registry afterwards.
class ScratchRoot {
public:
    ScratchRoot() {
        std::filesystem::create_directories(root / "ConfigData");
        auto& fu = engine::FileUtils::getInstance();
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        savedLanguage_ = engine::getCurrentLanguage();
        fu.setResourceRoot(root.string());
        fu.setSearchPaths({});
    }
    ~ScratchRoot() {
        auto& fu = engine::FileUtils::getInstance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
        engine::setCurrentLanguage(savedLanguage_);
        zeph::xconf::TableConfigs::releaseAllForTesting();
    }
    // Writes a file below the root, creating its folders.
    void write(const std::string& relative, const std::string& content) const {
        auto path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }
    void table(const std::string& name, const std::string& content) const {
        write("ConfigData/" + name + ".txt", content);
    }
private:
    tresk::testsupport::ScratchFolder scratch_{"config"};

public:
    std::filesystem::path root = scratch_.path();

private:
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
    int savedLanguage_ = 0;
};

}  // namespace configtest
