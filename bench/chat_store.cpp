// The chat store's two hot paths. Filing an in-order channel line into a full list should cost
// at most about twice a vector push of a copy of the line; saving 50 conversations of 200 lines
// at most about half as much again as printing the same document.
#include <benchmark/benchmark.h>
#include <cjson/cJSON.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chat/chat.pb.h"
#include "data/chat/CChatDataMgr.h"
#include "data/role/RoleInfoManager.h"
#include "engine/base/UserDefault.h"
#include "util/JsonValue.h"

namespace {

// Measures filing a chat line and saving the private history, each next to a baseline doing the
// bare minimum of the same work. The filing pair starts from 999 sample lines and adds one more
// per iteration. The saving pair uses the History fixture, which fills the store, saves it once
// and keeps the saved text for the printing baseline. The store is a singleton, so it is destroyed
// after each use and the next benchmark starts with an empty one.
SGlobalMsgCell sampleLine(int64_t no) {
    pto::chat::SSendMessage m;
    m.set_channeltype(pto::chat::CHANNEL_TYPE_WORLD);
    m.set_chattype(1);
    m.set_msg("a world line of an ordinary length, some forty bytes");
    m.mutable_fromuser()->set_userid("user-123456");
    m.mutable_fromuser()->set_nickname("Player#1234");
    m.mutable_fromuser()->set_headicon(3);
    m.set_chatno(no);
    return SGlobalMsgCell(m, 1700000000000);
}

void BM_VectorPushOfACopy(benchmark::State& state) {
    std::vector<SGlobalMsgCell> list;
    list.reserve(1000);
    for (int i = 0; i < 999; ++i) list.push_back(sampleLine(i));
    const SGlobalMsgCell next = sampleLine(5000);
    for (auto _ : state) {
        // The push brings the list from 999 to 1000 lines, just what was reserved, and the pop
        // takes it back, so the vector never reallocates while timed.
        list.push_back(next);
        benchmark::DoNotOptimize(list.back());
        list.pop_back();
    }
}
BENCHMARK(BM_VectorPushOfACopy);

void BM_PushMessageInOrder(benchmark::State& state) {
    CChatDataMgr& chat = *CChatDataMgr::Instance();
    auto& list = chat.globalMsg.worldMsgs;
    list.reserve(1000);
    for (int i = 0; i < 999; ++i) list.push_back(std::make_unique<SGlobalMsgCell>(sampleLine(i)));
    // Its number 5000 is above the 0 to 998 already in the list, so the line belongs at the end,
    // where pop_back can remove it again.
    const SGlobalMsgCell next = sampleLine(5000);
    for (auto _ : state) {
        chat.PushMessage(next, list, CChatDataMgr::kListCap);
        benchmark::DoNotOptimize(list.back());
        list.pop_back();
    }
    CChatDataMgr::destroyInstance();
}
BENCHMARK(BM_PushMessageInOrder);

struct History {
    History() {
        const auto dir = std::filesystem::temp_directory_path() / ("tresk-bench-chat-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // Set before anything is saved, so the history goes to the scratch folder.
        engine::UserDefault::getInstance().setFilePath((dir / "settings.txt").string());
        // The user id ends up in the storage key: with "bench" the document is read back below
        // from CHAT_DATA_bench.
        RoleInfoManager::s_Instance.m_selfInfo.userId = "bench";
        CChatDataMgr& chat = *CChatDataMgr::Instance();
        for (int c = 0; c < 50; ++c) {
            SChatInfo* info = chat.GetChatInfoByUserId("user-" + std::to_string(c), false);
            info->name = "Friend#" + std::to_string(c);
            for (int l = 0; l < 200; ++l) {
                SChatDataCell cell;
                // Even lines come from the user and odd ones from the friend, so both kinds of
                // sender are in the document.
                cell.senderId = l % 2 ? info->userId : "bench";
                cell.text = "a private line of some thirty bytes";
                info->cells.push_back(cell);
            }
        }
        chat.setNeedResave(true);
        chat.saveChatData();
        saved = engine::UserDefault::getInstance().getStringForKey("CHAT_DATA_bench", "");
    }
    ~History() {
        CChatDataMgr::destroyInstance();
        RoleInfoManager::s_Instance.m_selfInfo.userId.clear();
    }
    std::string saved;
};

void BM_PrintHistoryDocument(benchmark::State& state) {
    History h;
    korvo_util::JsonDoc doc = korvo_util::jsonParse(h.saved);
    for (auto _ : state) {
        char* printed = cJSON_Print(doc.get());
        benchmark::DoNotOptimize(printed);
        // cJSON_Print allocates a new string on each call, so it is freed within the loop and the
        // baseline includes that cost.
        cJSON_free(printed);
    }
}
BENCHMARK(BM_PrintHistoryDocument);

void BM_SaveChatData(benchmark::State& state) {
    History h;
    CChatDataMgr& chat = *CChatDataMgr::Instance();
    for (auto _ : state) {
        // Raised before every save, so no iteration depends on what the previous one left in the
        // flag.
        chat.setNeedResave(true);
        chat.saveChatData();
    }
}
BENCHMARK(BM_SaveChatData);

}  // namespace

BENCHMARK_MAIN();
