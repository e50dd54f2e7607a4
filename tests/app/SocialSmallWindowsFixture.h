#pragma once

// The lobby's smaller social windows with the application's own answers: stores filled by
// frames from a logic server on 127.0.0.1, windows opened from their lobby buttons, requests
// read back by the server.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/chat.pb.h"
#include "data/chat/CChatDataMgr.h"
#include "data/clock/CTimeMgr.h"
#include "engine/ui/TableView.h"
#include "tests/app/ProfileLinksFixture.h"

namespace socialwindows_test {

using profilelinks::Touch;

class SocialSmallWindows : public profilelinks::ProfileLinks {
protected:
    void SetUp() override {
        ProfileLinks::SetUp();
        RoleInfoManager::s_Instance.m_selfInfo.userId = "me";
        CChatDataMgr::Instance()->Init();
        CChatDataMgr::Instance()->systemMsg.mails.clear();
        for (int id : {2007, 9502, 9503, 100100, 10516})
            tresk::testsupport::addUiText(id, "T" + std::to_string(id));
        for (int id : {10512, 10513, 10514}) tresk::testsupport::addUiText(id, "T" + std::to_string(id) + " #1");
        tresk::testsupport::addUiText(100102, "T100102 #1/#2");
    }
    void TearDown() override {
        CChatDataMgr::Instance()->systemMsg.mails.clear();
        CChatDataMgr::Instance()->Deinit();
        ProfileLinks::TearDown();
    }
    // A touch release on the node of the window at the path.
    static void tap(engine::Node* window, const std::string& path) {
        engine::Node* n = at(window, path);
        ASSERT_NE(n, nullptr) << path;
        release(n);
    }
    // The table's cell at the index: the one in view, or one the source builds (kept alive by
    // the fixture) for a row out of view.
    engine::ui::TableViewCell* cellOf(engine::ui::TableView* table, long i) {
        if (table == nullptr) return nullptr;
        if (engine::ui::TableViewCell* c = table->cellAtIndex(i)) return c;
        engine::ui::TableViewCell* c = table->getDataSource()->tableCellAtIndex(table, i);
        built.emplace_back(c);
        return c;
    }
    // The row under "Cell" of that cell, or null.
    engine::Node* row(engine::ui::TableView* table, long i) {
        engine::ui::TableViewCell* c = cellOf(table, i);
        return c != nullptr ? c->getChildByName("Cell") : nullptr;
    }
    std::vector<engine::RefPtr<engine::ui::TableViewCell>> built;
    static long rows(engine::ui::TableView* table) {
        auto* source = table != nullptr ? table->getDataSource() : nullptr;
        return source != nullptr ? source->numberOfCellsInTableView(table) : -1;
    }
    static int64_t nowMs() { return CTimeMgr::Instance()->GetCurTime(); }
};

}  // namespace socialwindows_test
