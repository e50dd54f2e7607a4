// System notices from hostile bytes: the input after two control bytes is decoded as a notice
// (as the connection decodes a frame) and run through the logic connection's handler table,
// then the banner layer of a running scene (attached in its entry, as a common scene attaches it)
// is stepped over a few frames. A horn line is the chat store's handling of the message that
// carries it.
//
// Input: [scene][step] then the notice's bytes. Scene byte bit 0: battle scene, else lobby;
// bit 1: a horn message made of the bytes as well. Step: tens of seconds of server time per frame.
#include <sys/time.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "config/TableConfigs.h"
#include "config/common/CommonRecords.h"
#include "config/hero/HeroRosterRecords.h"
#include "config/petfight/PveStageRecords.h"
#include "data/clock/CTimeMgr.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/base/FileUtils.h"
#include "fuzz/FuzzSupport.h"
#include "logic/logic.pb.h"
#include "net/Message.h"
#include "net/ProtocolMap.h"
#include "session/LogicNet.h"
#include "net/ini/UpdateIniConfig.h"
#include "protocol/PtoRegistry.h"
#include "ui/common/CommonSceneSlots.h"
#include "ui/common/NoticeLayer.h"
#include "data/notice/NoticeMgr.h"
#include "ui/common/GoldenHorn.h"
#include "testkit/AppWays.h"

namespace {

using pto::logic::SSystemNotice;

int64_t g_now = 1'700'000'000'000;
int g_scene = 3;

int readClock(struct timeval* tv, void*) {
    tv->tv_sec = static_cast<time_t>(g_now / 1000);
    tv->tv_usec = static_cast<suseconds_t>((g_now % 1000) * 1000);
    return 0;
}

template <class T>
T* record(int id) {
    auto* r = new T();
    r->Id = id;
    zeph::xconf::TableConfigs::registerConf(T::runtime_typeid(), r);
    return r;
}

void addTemplate(int id, const char* text, int count) {
    auto* r = record<config::common::NoticeConfig>(id);
    r->Content = text;
    r->ParamCount = count;
}

NoticeLayer* setUp() {
    fuzzsupport::quietLogs();
    pto::PtoRegistry::initRegistry();
    CTimeMgr::setDeviceClock(&readClock);
    ui::common::setSceneTypeSource([] { return g_scene; });
    ui::common::setGoldenHornSink([](const std::string&) {});
    engine::FileUtils::getInstance().setResourceRoot(std::string(TRESK_SOURCE_DIR) + "/res");
    UpdateIniConfig::RENDER_SIZE_W = 1334;
    UpdateIniConfig::RENDER_SIZE_H = 750;
    auto& d = engine::Director::getInstance();
    d.setFrameSize(1334, 750);
    d.setDesignResolutionSize(1334, 750, engine::ResolutionPolicy::ShowAll);
    for (int i = 1; i <= 7; ++i) addTemplate(i, "#1 #2 #3 #4 #5 #6 #7", i);
    addTemplate(8, "#1#2#3#4#5#6#7#8", 8);
    addTemplate(0, "plain", 0);
    record<config::hero::HeroSelectConfig>(20280)->Name = "Knight";
    auto* stage = record<config::petfight::PveStageConfig>(10334);
    stage->Name = "Forest";
    stage->Difficulty = 2;
    auto* text = record<config::common::TipsModule>(471 * 10000 + 180);
    text->Text = "#1d#2h#3m";
    auto* scene = engine::Scene::create();
    fuzzsupport::launch(scene);
    d.mainLoop(0.f);
    NoticeMgr::getInstance();
    NoticeLayer* layer = tresk::testsupport::asSceneEntry([scene] { return NoticeLayer::attachTo(scene); });
    if (layer == nullptr || layer->getText(1) == nullptr) __builtin_trap();  // the banners must load
    return layer;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static NoticeLayer* layer = setUp();
    (void)layer;
    if (size < 2) return 0;
    g_scene = (data[0] & 1) ? ui::common::kSceneGame : ui::common::kSceneMain;
    const int64_t step = static_cast<int64_t>(data[1]) * 10'000;
    const char* body = reinterpret_cast<const char*>(data + 2);
    const size_t length = size - 2;

    pto::StockMessage<SSystemNotice> message;
    if (message->ParsePartialFromArray(body, static_cast<int>(length)) && message->IsInitialized()) {
        zeph::net::PtoWatcher::PtoUnit unit{zeph::net::ProtocolMap::idOf<SSystemNotice>(), &message};
        LogicNet::Instance()->m_invoker.invokeProtocolHandler(engine::doors::key(), unit, nullptr);
    }
    if (data[0] & 2)
        tresk::testsupport::asHandlingOf("pto.chat.SSendMessage",
                                         [&] { NoticeMgr::getInstance()->AddGoldenHornNotice(std::string(body, length)); });
    for (int i = 0; i < 4; ++i) {
        g_now += step / 4 + 16;
        engine::Director::getInstance().mainLoop(static_cast<float>(step / 4 + 16) / 1000.f);
    }
    return 0;
}
