// The hub's jigsaw page: nine covers over a picture, one lifted per finished task; one task is
// offered at a time, and nine finished tasks claim the picture's reward.

#include <cstdlib>

#include "activity/activity.pb.h"
#include "data/LogicLink.h"
#include "data/activity/ActivityDataManager.h"
#include "data/item/ItemManager.h"
#include "data/role/RoleClamp.h"
#include "engine/base/Log.h"
#include "engine/media/Texture.h"
#include "engine/ui/Controls.h"
#include "session/HttpFileDownload.h"
#include "ui/common/NodeHelpers.h"
#include "ui/features/anniversary/AnniversaryPanel.h"
#include "ui/features/bag/BagButtons.h"
#include "ui/neighbours/LobbyJumpCalls.h"
#include "ui/neighbours/Neighbour.h"
#include "ui/store/ItemCells.h"

using engine::ui::TouchEventType;

// Draws the jigsaw page from the activity store and sends its two claims to the server.
// initPageJigsaw finds the page root and binds the buttons; the server-message handlers only ask
// m_redraw for a redraw, and refreshCellJigsaw does the drawing. That pass picks one task out of
// the record, copies it into m_currentTask and counts the finished ones. The click handlers act on
// that copy, so a click works on the task last picked, not on whatever the store holds by then.
engine::Node* AnniversaryPanel::jigsawNode(const std::string& path) const { return nodes::child(m_jigsawRoot, path); }

void AnniversaryPanel::initPageJigsaw() {
    // Page index 1 holds this layout. A missing page or layout leaves m_jigsawRoot null, and
    // refreshCellJigsaw then returns before touching a node.
    m_jigsawRoot = m_pages[1] != nullptr ? m_pages[1]->getChildByName(kJigsawLayout) : nullptr;
    if (m_jigsawRoot != nullptr) {
        auto bind = [this](const std::string& path, void (AnniversaryPanel::*fn)(engine::Ref*, TouchEventType)) {
            nodes::bindTouchAt(m_jigsawRoot, path, [this, fn](engine::Ref* s, TouchEventType t) { (this->*fn)(s, t); });
        };
        bind("Page_3/Btn_Finish", &AnniversaryPanel::onClickGetRewardButton);
        bind("Page_3/Cell_1/Btn_Go", &AnniversaryPanel::onClickGoButton);
        bind("Page_3/Cell_1/Btn_Get", &AnniversaryPanel::onClickGetButton);
        bind("Page_3/Cell_1/Finish", &AnniversaryPanel::onClickFinishButton);
    }
    onSActivityJigsawInfo(LogicEventArgs());
}

bool AnniversaryPanel::onSActivityJigsawInfo(const LogicEventArgs&) {
    m_redraw.redraw();
    return true;
}

bool AnniversaryPanel::onUpdateTaskInfo(const LogicEventArgs&) {
    m_redraw.redraw();
    return true;
}

// Every node it sets is set in every state, with no record and with no current task too, so the
// page shows what the store holds whatever it showed before: a task that left takes its cell with it.
void AnniversaryPanel::refreshCellJigsaw() {
    if (m_jigsawRoot == nullptr) return;
    const auto* jigsaw = ActivityDataManager::Instance()->activityJigsawInfo();
    nodes::setTextAt(m_jigsawRoot, "Page_3/Title", jigsaw != nullptr ? jigsaw->title() : std::string());
    nodes::setTextAt(m_jigsawRoot, "Page_3/Tag_1", jigsaw != nullptr ? jigsaw->content() : std::string());

    // The current task is copied out: the store replaces its record on every server update.
    m_hasCurrentTask = false;
    m_jigsawFinished = 0;
    if (jigsaw != nullptr) {
        for (const auto& entry : jigsaw->taskinfos()) {
            const auto& config = entry.taskconfig();
            const uint32_t g = config.subactivityvalue();
            const uint32_t p = entry.progress();
            // The task offered is the first in record order that is unfinished, or finished but
            // not yet claimed; the loop stops there, so later tasks are neither counted nor shown.
            const bool candidate = p < g || !entry.istaskereward();
            bool take = candidate;
            bool stop = candidate;
            // The count goes up only when progress equals the target, as && skips the increment
            // otherwise. With tasks 1 and 2 claimed and task 3 at 5/5 unclaimed, the count ends at
            // 3 and task 3 is offered. Once the last piece is counted its task is taken even if
            // claimed, so the cell still has something to show when all is done.
            if (p == g && ++m_jigsawFinished >= kJigsawPieces) take = stop = true;
            if (take) {
                m_currentTask = JigsawTask{config.id(), config.subtitle(), config.subcontent(), g, p, entry.istaskereward(), {}};
                for (const auto& prize : config.prizeitem())
                    m_currentTask.prizes.emplace_back(static_cast<int>(prize.itemid()), prize.itemnum());
                m_hasCurrentTask = true;
            }
            if (stop) break;
        }
    }
    // Cover n stays while fewer than n tasks are finished: a count of 3 lifts covers 1 to 3 and
    // leaves 4 onwards.
    for (int n = 1; n <= kJigsawPieces; ++n)
        nodes::showAt(m_jigsawRoot, "Page_3/Hide_" + std::to_string(n), m_jigsawFinished < n);
    nodes::showAt(m_jigsawRoot, "Page_3/Btn_Finish", m_jigsawFinished >= kJigsawPieces && !m_jigsawRewardTaken);
    drawJigsawPicture(jigsaw);

    engine::Node* cell = jigsawNode("Page_3/Cell_1");
    nodes::show(cell, m_hasCurrentTask);
    if (!m_hasCurrentTask) return;
    const JigsawTask& task = m_currentTask;
    nodes::setTextAt(cell, "Title", task.title);
    // The cell has three prize slots: spare slots are hidden, and prizes past the third are not
    // drawn.
    for (size_t k = 1; k <= 3; ++k) {
        engine::Node* item = nodes::child(cell, "Item_" + std::to_string(k));
        const bool shown = task.prizes.size() >= k;
        nodes::show(item, shown);
        if (shown)
            storeview::setItemView(ItemManager::s_pItemManager, item, task.prizes[k - 1].first, task.prizes[k - 1].second,
                                   true);
    }
    const std::string progress = std::to_string(task.progress) + "/" + std::to_string(task.target);
    // Progress decides the look: 2/5 unclaimed gives Num and Btn_Go, 5/5 unclaimed gives
    // Num_Finish and Btn_Get, 5/5 claimed gives Num_Finish and Finish.
    const bool unfinished = task.progress < task.target;
    nodes::setTextAt(cell, "Num", progress);
    nodes::setTextAt(cell, "Num_Finish", progress);
    nodes::showAt(cell, "Num", unfinished);
    nodes::showAt(cell, "Num_Finish", !unfinished);
    nodes::showAt(cell, "Btn_Go", unfinished);
    nodes::showAt(cell, "Btn_Get", !unfinished && !task.claimed);
    nodes::showAt(cell, "Finish", task.claimed);
}

// The picture appears only when the record names one, the download helper reports its file and the
// file loads as a texture; on any miss the node is hidden rather than left with an earlier image.
void AnniversaryPanel::drawJigsawPicture(const pto::activity::SActivityJigsawInfo* jigsaw) {
    auto* picture = nodes::childAs<engine::ui::ImageView>(m_jigsawRoot, "Page_3/Image_1");
    bool pictureShown = false;
    if (picture != nullptr && jigsaw != nullptr && !jigsaw->mapurl().empty() &&
        HttpFileDownload::getInstance()->getIsDownloadFile(jigsaw->mapurl().c_str())) {
        const std::string path = HttpFileDownload::getLocalFilePathFromURL(jigsaw->mapurl());
        if (!path.empty() && engine::TextureCache::getInstance().addImage(path) != nullptr) {
            picture->loadTexture(path);
            pictureShown = true;
        }
    }
    nodes::show(picture, pictureShown);
}

void AnniversaryPanel::onClickGoButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || !m_hasCurrentTask) return;
    // atoi yields 0 for text that is not a number, and 0 opens nothing.
    const int jump = std::atoi(m_currentTask.jump.c_str());
    if (jump != 0) ui::neighbours::Neighbour<ui::neighbours::LobbyJumpCalls>::get().jumpUIByType(jump, "", nullptr);
}

// Nothing is marked as claimed here: the cell keeps its state until the store's record changes and
// the page is redrawn.
void AnniversaryPanel::onClickGetButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended || !m_hasCurrentTask) return;
    pto::activity::CDynamicTaskGetReward request;
    request.set_taskid(m_currentTask.id);
    if (!data::LogicLink::send(request)) bag::showRefusedSend();
}

void AnniversaryPanel::onClickGetRewardButton(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    if (!data::LogicLink::send(pto::activity::CActivityJigsawGetReward())) bag::showRefusedSend();
}
