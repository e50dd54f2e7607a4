#include "app/Answers.h"
#include "session/BattleLinks.h"
#include "ui/common/MessageTip.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"

namespace app {

namespace {

// The connections' and the battle scene's tips: the floating tip over the running scene.
class TipLinkAnswer : public session::TipLink {
public:
    void showTip(int textId, const std::vector<std::string>& args) override {
        MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatTextList(nodes::text(textId), args));
    }
};

TipLinkAnswer g_tipLinkAnswer;

}  // namespace

void installTipLinkAnswer() { session::TipLink::install(&g_tipLinkAnswer); }
void uninstallTipLinkAnswer() { session::TipLink::install(nullptr); }

}  // namespace app
