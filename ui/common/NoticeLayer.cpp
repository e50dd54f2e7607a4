/*
 * Scrolls the store's notices across one strip per channel. The store keeps what each strip shows,
 * when it began and how long to wait after it, so a new layer can pick up a scroll midway and the
 * strips of two layers agree. initLayer finds the strips and resumes them, then update looks at
 * each channel once a frame and either repeats the current notice, takes the next pending one or
 * leaves the channel alone. Times are in milliseconds, except inside scroll, whose actions run in
 * seconds.
 */
#include "ui/common/NoticeLayer.h"

#include <algorithm>
#include <string>

#include "data/WindowNotices.h"
#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ui/Text.h"
#include "ui/common/CommonSceneSlots.h"
#include "ui/common/GoldenHorn.h"
#include "ui/common/HelpFunc.h"
#include "ui/neighbours/WindowOpening.h"

NoticeLayer* NoticeLayer::create() { return engine::createObject<NoticeLayer>(); }

NoticeLayer* NoticeLayer::open(const engine::Node* owner) {
    return ui::neighbours::openWindow<NoticeLayer>(owner, [] {
        NoticeLayer* layer = NoticeLayer::create();
        if (layer != nullptr) layer->initLayer();
        return layer;
    });
}

// Has to come before initLayer, which reads the same records to resume a scroll: cleared after it,
// the strips would already be running the last scene's text.
void NoticeLayer::startScene() { NoticeMgr::getInstance()->clearBannerShows(); }

NoticeLayer* NoticeLayer::openForScene(const engine::Node* owner) {
    startScene();
    return open(owner);
}

NoticeLayer* NoticeLayer::attachTo(engine::Node* scene) {
    if (scene == nullptr) return nullptr;
    NoticeLayer* layer = openForScene(scene);
    if (layer != nullptr) scene->addChild(layer, kSceneZOrder);
    return layer;
}

bool NoticeLayer::initLayer(const char* layoutPath) {
    m_rootNode = HelpFunc::CreateUINode(layoutPath, true);
    if (m_rootNode != nullptr) addChild(m_rootNode, 0, kRootName);
    // A channel whose nodes are missing from the layout keeps null entries, and the later steps
    // test for them, so one absent strip does not stop the others.
    for (int i = 0; i < kChannels; ++i) {
        m_cells[i] = nullptr;
        m_texts[i] = nullptr;
        m_rectWidths[i] = 0.f;
        m_skipFirst[i] = true;
        if (m_rootNode == nullptr) continue;
        engine::Node* cell = m_rootNode->getChildByPath("Root/Cell_" + std::to_string(i + 1));
        m_cells[i] = cell;
        if (cell == nullptr) continue;
        cell->setVisible(false);
        engine::Node* rect = cell->getChildByName("Rect");
        if (rect == nullptr) continue;
        m_rectWidths[i] = rect->getContentSize().width;
        m_texts[i] = dynamic_cast<engine::ui::Text*>(rect->getChildByName("Txt"));
        if (m_texts[i] != nullptr) m_texts[i]->setVisible(false);
    }
    // A notice the scene's banner scrolls now shows here where it stands: the banner draws
    // what the store says is shown, so another banner of the scene shows the same.
    NoticeMgr* mgr = NoticeMgr::getInstance();
    const int64_t now = NoticeMgr::getCurrTime();
    for (int i = 0; i < kChannels; ++i) {
        const NoticeMgr::BannerShow& shown = mgr->bannerShow(i);
        // A show time later than now is skipped, since it would give a negative elapsed time.
        if (shown.text.empty() || m_texts[i] == nullptr || now < shown.at) continue;
        m_texts[i]->setString(shown.text);
        // The text is set before its width is read. A strip of 600 and a text of 400 give 1000 /
        // 50 * 1000 = 20000 ms, so a notice begun 5000 ms ago resumes and one begun 20000 ms ago
        // does not.
        const float D = (m_rectWidths[i] + m_texts[i]->getContentSize().width) / kScrollSpeed * 1000.f;
        if (static_cast<float>(now - shown.at) < D) scroll(shown.text, i, now - shown.at);
    }
    // Only the running scene's banner takes a line, so a scene being entered or kept below
    // another does not queue it twice.
    m_notices.onStoreNotice<data::GoldenHornNotice>([this](const data::GoldenHornNotice& n) {
        if (getScene() == nullptr || getScene() != engine::Director::getInstance().getRunningScene()) return false;
        NoticeMgr::getInstance()->AddGoldenHornNotice(n.text);
        return true;
    });
    scheduleUpdate();
    return true;
}

void NoticeLayer::update(float) {
    NoticeMgr* mgr = NoticeMgr::getInstance();
    const int scene = ui::common::currentSceneType();
    const bool inBattle = scene == ui::common::kSceneGame;
    for (int i = 0; i < kChannels; ++i) {
        const int64_t now = NoticeMgr::getCurrTime();
        NoticeInfo& cur = mgr->getCurNotice(i);
        // nextInterval covers the scroll and the pause after it, so a channel still scrolling or
        // pausing is passed over.
        if (static_cast<double>(now - mgr->getLastShowTime(i)) < static_cast<double>(mgr->bannerShow(i).nextInterval)) continue;
        if (i <= 4 && cur.playTimes >= 2) {
            if (mgr->playLastNotice(i, inBattle)) {
                // cur refers to the store's own record, and showNotice writes to the store, so the
                // text is copied first.
                const NoticeInfo again = cur;
                showNotice(again, i);
                mgr->setLastShowTime(now, i);
                continue;
            }
        }
        auto& pending = mgr->getContentList(i);
        if (pending.empty()) continue;
        // Each layer passes once over the first pending notice it could show on a channel, so that
        // notice waits one more frame.
        if (m_skipFirst[i]) {
            m_skipFirst[i] = false;
            continue;
        }
        if (i == NoticeMgr::kPanelChannel) continue;
        if (i == NoticeMgr::kHornChannel) {
            // The line is drawn by the main scene alone, yet popped in any scene, so horn lines do
            // not pile up elsewhere.
            if (scene == ui::common::kSceneMain) ui::common::addGoldenHorn(pending.front().text);
            mgr->popFrontContent(i);
            continue;
        }
        mgr->playLastNotice(i, inBattle);  // clears the current notice: nothing is left to repeat
        // In battle a notice whose reach is not 1 is dropped unshown. The interval goes to 0 so
        // that the next pending one is looked at on the following frame.
        if (inBattle && pending.front().reach != 1) {
            NoticeMgr::BannerShow shown = mgr->bannerShow(i);
            shown.nextInterval = 0.f;
            mgr->setBannerShow(i, std::move(shown));
            mgr->popFrontContent(i);
            continue;
        }
        // Shown before it is popped, because the notice is passed by reference to the front of the
        // queue.
        if (m_texts[i] != nullptr) showNotice(pending.front(), i);
        mgr->popFrontContent(i);
    }
}

void NoticeLayer::showNotice(const NoticeInfo& notice, int channel) {
    if (m_texts[channel] == nullptr) return;
    const float D = scroll(notice.text, channel, 0);
    // An interval of 0 means no pause; a negative one takes the default. A 20000 ms scroll with
    // the default 30 seconds gives a wait of 50000 ms.
    const int pause = notice.playInterval < 0 ? kDefaultPauseSeconds : notice.playInterval;
    NoticeMgr::getInstance()->setBannerShow(channel, {notice.text, NoticeMgr::getCurrTime(), D + static_cast<float>(pause) * 1000.f});
}

float NoticeLayer::scroll(const std::string& notice, int channel, int64_t elapsedMs) {
    engine::ui::Text* text = m_texts[channel];
    if (text == nullptr) return 0.f;
    text->setString(notice);
    const float W = m_rectWidths[channel];
    const float w = text->getContentSize().width;
    const float D = (W + w) / kScrollSpeed;
    // With W 600, w 400 and 5000 ms elapsed, D is 20 and done is 5: the text starts at x = 600 -
    // 250 = 350 and moves by -750 in 15 seconds, ending at -400, just past the left edge.
    const float done = std::clamp(static_cast<float>(elapsedMs) / 1000.f, 0.f, D);
    // An earlier scroll still running would go on moving this text and hide it at its own end.
    text->stopAllActions();
    text->setVisible(false);
    text->runAction(engine::Sequence::create({engine::Place::create(engine::Vec2(W - done * kScrollSpeed, text->getPositionY())),
                                              engine::Show::create(),
                                              engine::MoveBy::create(D - done, engine::Vec2(-(W + w) + done * kScrollSpeed, 0.f)),
                                              engine::Hide::create()}));
    // The cell is shown for the same remaining time as the text, so strip and text vanish
    // together.
    if (engine::Node* cell = m_cells[channel]) {
        cell->stopAllActions();
        cell->runAction(engine::Sequence::create(
            {engine::Show::create(), engine::DelayTime::create(D - done), engine::Hide::create()}));
    }
    return D * 1000.f;
}
