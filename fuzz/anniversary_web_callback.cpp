// Addresses the anniversary web page may navigate to, through its scheme callback and the
// address helpers: a share is fired only with an http(s) link and clean texts, an address
// outside the scheme leaves the page open, and decoding never grows a text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventArgs.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "ui/features/activities/ActivityPanel.h"
#include "ui/features/anniversary/AnniversaryWebShare.h"
#include "ui/features/anniversary/WebUtils.h"
#include "util/Utf8.h"
#include "util/WebAddress.h"

namespace {

std::vector<AnniversaryWebShareArgs>& recorded() {
    static std::vector<AnniversaryWebShareArgs> shares;
    return shares;
}

engine::Scene* stage() {
    static engine::Scene* scene = [] {
        fuzzsupport::quietLogs();
        static LogicEventSystem events;
        // The page opens only on a signed address.
        ActivityPanel::setSigningText("fuzz-signing-key");
        static ILogicEventHandler probe;
        events.AnniversaryWebShare->RegisterCallback(engine::doors::key(), &probe, [](const LogicEventArgs& a) {
            recorded().push_back(static_cast<const AnniversaryWebShareArgs&>(a));
            return true;
        });
        return fuzzsupport::runningScene();
    }();
    return scene;
}

bool clean(const std::string& s) { return s.find('\0') == std::string::npos && tresk::utf8::isValid(s); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return 0;
    engine::Scene* scene = stage();
    const std::string address(reinterpret_cast<const char*>(data), size);

    for (const char* name : {"url", "share", "title", "icon", "des"}) {
        const std::string raw = WebUtils::Request(address, name);
        if (raw.size() > address.size()) std::abort();
        if (WebUtils::UrlDecode(raw).size() > raw.size()) std::abort();
    }
    if (WebUtils::UrlDecode(WebUtils::UrlEncode(address)) != address) std::abort();

    recorded().clear();
    // The page as the lobby's anniversary button opens it; the address is the player's tap on a
    // link inside it.
    AnniversaryWebShare* page = tresk::testsupport::asPressOf(scene, [scene] {
        auto* opened = ui::neighbours::openWindow<AnniversaryWebShare>(
            scene,
            [](const std::string& address) -> AnniversaryWebShare* {
                AnniversaryWebShare* made = AnniversaryWebShare::create();
                return made != nullptr && made->initLayer(address) ? made : nullptr;
            },
            "https://event.example/page");
        if (opened != nullptr) scene->addChild(opened, 100, AnniversaryWebShare::kClassName);
        return opened;
    });
    if (page == nullptr) std::abort();
    engine::RefPtr<engine::Node> keep(page);
    tresk::testsupport::asPressOf(page, [page, &address] { page->onWebViewCallBack(page->webView(), address); });
    const bool inScheme = address.rfind(AnniversaryWebShare::kClose, 0) == 0 ||
                          address.rfind(AnniversaryWebShare::kShare, 0) == 0;
    if (!inScheme && page->getParent() == nullptr) std::abort();
    if (inScheme && page->getParent() != nullptr) std::abort();
    if (recorded().size() > 1) std::abort();
    for (const auto& s : recorded())
        if (!util::isHttpAddress(s.text4) || !clean(s.text1) || !clean(s.text2) || !clean(s.text3) || !clean(s.text4))
            std::abort();
    if (page->getParent() != nullptr) tresk::testsupport::closeAsPress(page);
    return 0;
}
