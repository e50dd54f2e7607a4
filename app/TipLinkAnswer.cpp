#include "app/Answers.h"
#include "data/text/MissingTexts.h"
#include "session/BattleLinks.h"
#include "ui/common/MessageTip.h"
#include "util/TextFormatUtil.h"

namespace app {

namespace {

// The connections' and the battle scene's tips: the floating tip over the running scene.
class TipLinkAnswer : public session::TipLink {
public:
    // An id without a text is named by the lookup and its empty tip counted as every tip is.
    void showTip(int textId, const std::vector<std::string>& args) override {
        MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatTextList(texts::tipText(textId), args));
    }
};

TipLinkAnswer g_tipLinkAnswer;

}  // namespace

void installTipLinkAnswer() { session::TipLink::install(&g_tipLinkAnswer); }
void uninstallTipLinkAnswer() { session::TipLink::remove(&g_tipLinkAnswer); }

}  // namespace app
