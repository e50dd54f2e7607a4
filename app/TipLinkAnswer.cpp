#include "app/Answers.h"
#include "data/text/MissingTexts.h"
#include "data/text/TextConfigLoader.h"
#include "engine/base/Log.h"
#include "session/BattleLinks.h"
#include "ui/common/MessageTip.h"
#include "util/TextFormatUtil.h"

namespace app {

namespace {

// The connections' and the battle scene's tips: the floating tip over the running scene.
class TipLinkAnswer : public session::TipLink {
public:
    void showTip(int textId, const std::vector<std::string>& args) override {
        const char* text = TextConfigLoader::s_pInstance.findTextByID(textId);
        // A blank toast would tell the player nothing. Named once, counted after.
        if (text == nullptr || *text == '\0') {
            if (texts::noteMissing(textId))
                engine::log("TipLinkAnswer: text %d has no text; no tip shown (not named again)", textId);
            return;
        }
        MessageTip::CreateTips(TextFormatUtil::getSingleton()->formatTextList(text, args));
    }
};

TipLinkAnswer g_tipLinkAnswer;

}  // namespace

void installTipLinkAnswer() { session::TipLink::install(&g_tipLinkAnswer); }
void uninstallTipLinkAnswer() { session::TipLink::remove(&g_tipLinkAnswer); }

}  // namespace app
