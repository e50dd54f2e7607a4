/*
 * Shows a tip from a given string or a text id.
 */
#include "ui/features/matchflow/MatchFlowCommon.h"

#include "ui/common/MessageTip.h"

namespace matchflow {

void tip(const std::string& value) { MessageTip::CreateTips(value); }
void tipText(int id) { tip(text(id)); }

}  // namespace matchflow
