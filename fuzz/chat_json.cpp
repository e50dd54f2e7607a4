// The chat store's readers of outside text: a line's payload, the stored private history, the
// stored list of deleted quick lines, a translation reply and URL decoding; and the chat
// window's readers of a line's voice and equipment texts.
//
// Input: a pick byte, then the text.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "chat/chat.pb.h"
#include "data/LogicLink.h"
#include "data/chat/CChatDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/UserDefault.h"
#include "events/LogicEventSystem.h"
#include "fuzz/FuzzSupport.h"
#include "protocol/PtoRegistry.h"
#include "ui/features/social/Chat.h"

namespace {

struct Bench {
    Bench() {
        pto::PtoRegistry::initRegistry();
        const std::filesystem::path dir = fuzzsupport::scratchDir("chat");
        engine::UserDefault::getInstance().setFilePath((dir / "settings.txt").string());
        RoleInfoManager::s_Instance.m_selfInfo.userId = "fuzz";
        data::LogicLink::setSendSink([](int, const google::protobuf::MessageLite&) {});
        CChatDataMgr::Instance()->Init();
        // The chat window as the lobby's chat button opens it.
        window = tresk::testsupport::asPressOf(std::string("the lobby"), [] {
            return ui::neighbours::openWindow<Chat>(nullptr, [] { return Chat::create(); });
        });
        if (window == nullptr) __builtin_trap();
        window->retain();
    }
    LogicEventSystem events;
    Chat* window = nullptr;
};

Bench* bench = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::quietLogs();
    bench = new Bench();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 64 * 1024) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    CChatDataMgr& chat = *CChatDataMgr::Instance();
    switch (data[0] % 7) {
        case 0: {
            SGlobalMsgCell cell;
            cell.SetJsonString(text);
            SGlobalMsgCell copy(cell);
            break;
        }
        case 1:
            chat.clear();
            engine::UserDefault::getInstance().setStringForKey("CHAT_DATA_fuzz", text);
            chat.loadChatData();
            chat.setNeedResave(true);
            chat.saveChatData();
            chat.loadChatData();
            break;
        case 2:
            chat.clear();
            engine::UserDefault::getInstance().setStringForKey("DELETE_MESSAGE_KEY_fuzz", text);
            chat.parseFastChats(pto::chat::SSetSelfFastChat().fastchats());
            break;
        case 3: {
            // The translation service's reply, in the reaction of the chat window that asked.
            std::string out;
            tresk::testsupport::asReactionOf("Chat", [&] { ParseTranslateResultJson(out, true, text); });
            break;
        }
        case 4:
            UrlDecode(text);
            UrlEncode(text);
            break;
        case 5: {
            int time = 0;
            std::string file, url;
            Chat::ParsePublicVoiceInfo(text, time, file, url);
            break;
        }
        default:
            // A line's equipment text, read at the press on its equipment button.
            tresk::testsupport::asPressOf(bench->window, [&] { bench->window->praseJSON(text); });
            break;
    }
    return 0;
}
