#pragma once

#include <map>
#include <string>
#include <utility>

#include "config/Loader.h"
#include "config/TableConfigs.h"
#include "config/XconfFileName.h"

namespace config {

// Where each package names its table and module classes (config/<package>/Register.cpp).
class TableDispatch {
public:
    using SplitFn = zeph::xconf::SplitCounts (*)(unsigned char*, int);
    using ModuleFn = void (*)(zeph::xconf::DataLine&);

    template <class T>
    void table() {
        add(T::runtime_typeid(), &zeph::xconf::Loader::load<T>, nullptr);
    }
    template <class M>
    void module() {
        add(M::runtime_typeid(), nullptr, &M::load);
    }

private:
    void add(long index, SplitFn split, ModuleFn module);
};

// What one bootstrap's files gave.
struct DefinitionCounts {
    int tables = 0;      // table files split
    int modules = 0;     // module files read
    int records = 0;     // records registered by the splitters
    int emptyLines = 0;  // empty lines passed over
    int malformed = 0;   // lines whose id could not be read
};

// Selects the record class of a file by its name.
class XconfDefinition {
public:
    static void init();
    // Takes over `data` (allocated with new[]). A table goes to its class's splitter, a
    // module is kept for finishLoad; a name of the list whose class is not built yet is
    // skipped with a log line, any other name is ignored.
    static void load(const std::string& name, unsigned char* data, int size);
    // The same for the list's entry at `index` (the bootstrap walks the list in order).
    static void load(int index, unsigned char* data, int size);
    // Reads every record's fields, then the modules, then frees the file buffers.
    static zeph::xconf::FinishCounts finishLoad();

    // True when `name` is in the list and a package has declared its class.
    static bool isBuilt(const std::string& name);
    static bool isBuilt(int index);
    static const DefinitionCounts& counts() { return counts_; }

    // Module files from their reading until finishLoad, by index in the table list so they
    // are read in the same order on every run.
    static std::map<int, std::pair<unsigned char*, int>> _module_data;

private:
    static DefinitionCounts counts_;
};

}  // namespace config
