#pragma once

// The banner overlay every scene after the update scene carries: one strip per notice channel,
// across which the store's notices scroll. Polls the store once per frame. The chat store's
// golden-horn lines come as its notices (data/WindowNotices.h), heard while the layer is on the
// running scene, and join the horn channel.

#include <array>

#include "engine/Node.h"
#include "data/notice/NoticeMgr.h"
#include "ui/common/NoticeDoor.h"

namespace engine::ui {
class Text;
}

class NoticeLayer : public engine::Layer {
public:
    static constexpr const char* kLayoutPath = "Gui/Broadcast.csb";
    static constexpr const char* kRootName = "NoticeLayer";
    static constexpr int kSceneZOrder = 9999;
    static constexpr float kScrollSpeed = 50.f;  // pixels per second
    static constexpr int kDefaultPauseSeconds = 30;

    // Allocated, initialised and autoreleased; initLayer not yet run.
    static NoticeLayer* create();
    // A new layer, initLayer, through the one opening (ui/neighbours/WindowOpening.h), owned by
    // `owner`'s window or scene (null: the opening's context's); null when refused.
    static NoticeLayer* open(const engine::Node* owner);
    // What the common scene does on entry: open, added at z-order 9999. The scene keeps the
    // returned pointer for setNoticeLayerVisible.
    static NoticeLayer* attachTo(engine::Node* scene);
    // The banner a scene makes at its entry: it starts afresh (startScene), then opens.
    static NoticeLayer* openForScene(const engine::Node* owner);
    // A scene entered: its banner shows a pending notice at once, whatever the last scene's
    // banner showed and waits for.
    static void startScene();

    // The layout path is the shipped one; screens never pass another.
    bool initLayer(const char* layoutPath = kLayoutPath);
    void update(float dt) override;

    engine::Node* getRootNode() const { return m_rootNode; }
    engine::Node* getCell(int channel) const { return m_cells[channel]; }
    engine::ui::Text* getText(int channel) const { return m_texts[channel]; }
    float getRectWidth(int channel) const { return m_rectWidths[channel]; }
    float getNextInterval(int channel) const { return NoticeMgr::getInstance()->bannerShow(channel).nextInterval; }

private:
    void showNotice(const NoticeInfo& notice, int channel);
    // The scroll of that text, `elapsedMs` into it; its length in ms.
    float scroll(const std::string& text, int channel, int64_t elapsedMs);

    static constexpr int kChannels = NoticeMgr::kChannelCount;
    ui::common::NoticeDoor m_notices{this};
    engine::Node* m_rootNode = nullptr;
    std::array<engine::Node*, kChannels> m_cells{};
    std::array<engine::ui::Text*, kChannels> m_texts{};
    std::array<float, kChannels> m_rectWidths{};
    std::array<bool, kChannels> m_skipFirst{};
};
