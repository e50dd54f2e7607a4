#pragma once

#include <cstring>
#include <deque>
#include <vector>

#include "config/IdConf.h"
#include "config/TableConfigs.h"

namespace zeph::xconf {

// Counts of one split file.
struct SplitCounts {
    int records = 0;    // records registered
    int empty = 0;      // empty lines passed over
    int malformed = 0;  // lines skipped because their id could not be read
};

// The first pass: splits a table file into records that hold only their id and their line.
// The file buffers are kept until cleanup(), since the pending lines point into them.
class Loader {
public:
    static void init();
    static void cleanup();

    // Takes over `data` (allocated with new[]).
    template <class T>
    static SplitCounts load(unsigned char* data, int size) {
        if constexpr (requires { T::xconf_name; })
            TableConfigs::setTableName(T::runtime_typeid(), T::xconf_name);
        return split(T::runtime_typeid(), &make<T>, data, size);
    }

    using Factory = IdConf* (*)();
    static SplitCounts split(long key, Factory make, unsigned char* data, int size);

    // Lines of a buffer: calls `onLine` with each non-empty line measured (lineEnd,
    // lineLength, lineNo set) and the cursor at its start. A last line without its LF ends
    // at the buffer's end. Returns the number of empty lines passed over.
    template <class F>
    static int forEachLine(const unsigned char* data, int size, F&& onLine);

private:
    template <class T>
    static IdConf* make() {
        return new T();
    }
    static std::vector<unsigned char*>* _data_cache;
    // The pending lines of every record split since init(); a deque never moves them.
    static std::deque<DataLine>* _lines;
};

template <class F>
int Loader::forEachLine(const unsigned char* data, int size, F&& onLine) {
    int empty = 0;
    int lineNo = 0;
    for (int i = 0; i < size;) {
        ++lineNo;
        const void* lf = std::memchr(data + i, '\n', static_cast<size_t>(size - i));
        const int end = lf ? static_cast<int>(static_cast<const unsigned char*>(lf) - data) : size;
        if (end == i) {
            ++empty;
        } else {
            DataLine line(data, size, i);
            line.lineEnd = end;
            line.lineLength = end - i;
            line.lineNo = lineNo;
            onLine(line);
        }
        i = end + 1;
    }
    return empty;
}

}  // namespace zeph::xconf
