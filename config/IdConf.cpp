/*
 * Reads a record in two passes: init keeps the line and takes the id, loadData hands the rest to
 * load and demands a clean end.
 */
#include "config/IdConf.h"

#include "config/Decoder.h"
#include "config/MultiLanguage.h"
#include "engine/base/EncodingException.h"

namespace zeph::xconf {

IdConf::~IdConf() = default;

void IdConf::init(DataLine* line) {
    PendingLine = line;
    Id = Decoder::decodeInt(*line);
}

void IdConf::loadData() {
    if (PendingLine == nullptr) return;
    // Set before load, whose text fields ask for the translations of the current record.
    MultiLanguage::setCurUid(Id);
    load(*PendingLine);
    if (!PendingLine->endsCleanly()) throw dataformat::EncodingException();
    PendingLine = nullptr;
}

}  // namespace zeph::xconf
