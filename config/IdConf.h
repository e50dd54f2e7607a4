#pragma once

#include "config/DataLine.h"

namespace zeph::xconf {

class TableConfigs;

// Base of every table record: the id, and the line whose other fields the second pass
// reads. Records are created by the splitter and live until the process ends.
class IdConf {
public:
    int Id = 0;
    // The line whose fields are still to be read; it belongs to the loader, which frees
    // every line at the end of the bootstrap. Null once the record is loaded.
    DataLine* PendingLine = nullptr;

    IdConf() = default;
    IdConf(const IdConf&) = delete;
    IdConf& operator=(const IdConf&) = delete;

    // Reads the record's own fields in file order; the base has none.
    virtual void load(DataLine&) {}
    virtual ~IdConf();

    // First pass: keeps the line (which must outlive the second pass) and reads the id.
    void init(DataLine* line);
    // Second pass: reads the remaining fields; raises zeph::dataformat::EncodingException
    // when the record does not end exactly on its line end, and keeps the line then.
    void loadData();
    bool operator<(const IdConf& other) const { return Id < other.Id; }

private:
    friend class TableConfigs;
    // The loaded record of an earlier bootstrap that this one replaced, put back if this
    // one turns out malformed.
    IdConf* previous_ = nullptr;
};

}  // namespace zeph::xconf
