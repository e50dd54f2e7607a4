/*
 * Binds the rows of one map's settings and starts its upload, keeping nothing of the map except
 * the pick it was made with. initUI() loads the layout and hooks up the rows. Values are looked up
 * again through view() on each read, by intValue() and textValue() for the rows and by drawNotes()
 * for the two notes that m_notes redraws. The upload handler makes the map current, opens the
 * progress bar on the parent page and closes this window.
 */
#include "workshop/screens/PublishMapHUD.h"

#include "engine/base/Log.h"
#include "mapeditor/mapeditor.pb.h"
#include "ui/common/BackKeyListener.h"
#include "ui/common/HelpFunc.h"
#include "ui/common/NodeHelpers.h"
#include "util/TextFormatUtil.h"
#include "workshop/model/WorkshopMgr.h"
#include "workshop/screens/WorkshopProgressBar.h"

namespace {

using engine::ui::TouchEventType;

// The approved custom cover is in use: the note beside the cover row.
bool customCoverNoted(const pto::mapeditor::DetailMapInfo& map) {
    // All four must hold: a map with an id and a URL in use, but an audit status of 0, gets no
    // note.
    return map.mapid() != 0 && !map.iconurl().empty() && map.useiconurl() && map.iconauditstatus() == 1;
}

}  // namespace

PublishMapHUD* PublishMapHUD::create(const MapPick& map) { return engine::createObject<PublishMapHUD>(map); }

PublishMapHUD::~PublishMapHUD() { deInit(); }

bool PublishMapHUD::init() {
    if (!WorkshopConfigBase::init()) return false;
    // The upload checks and sends the current version's editor documents.
    WorkshopMgr::Instance().InitGameData();
    return true;
}

void PublishMapHUD::initUI() {
    // A layout that does not load leaves rootNode null, which drawNotes() tests, and returns
    // before the back key listener and the notes are set up.
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("PublishMapHUD: %s does not load", kLayout);
        return;
    }
    addChild(rootNode, 0, kLayoutName);
    if (auto* close = nodes::childAs<engine::ui::Widget>(rootNode, "Root/Btn_Close"))
        close->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickCloseBtn(s, t); });
    // The close button is bound before this check, so it works even on a layout that lacks the
    // page.
    engine::Node* page = nodes::child(rootNode, "Root/Page/Page_1");
    if (page == nullptr) return;
    InitEnumBtn(0, page->getChildByName("SetIcon"));
    InitTextBtn(2, page->getChildByName("SetName"));
    InitTextBtn(3, page->getChildByName("SetIntroduction"));
    InitTextBtn(4, page->getChildByName("SetRule"));
    InitEnumBtn(5, page->getChildByName("SetType"));
    if (auto* create = nodes::childAs<engine::ui::Widget>(page, "Btn_Create"))
        create->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickUploadMapBtn(s, t); });
    ui::common::addBackKeyListener(this, [this] { close(); });
    // Opened last, because drawNotes() finds its nodes through rootNode.
    m_notes.open();
}

WorkshopMgr::VersionView PublishMapHUD::view() const {
    const WorkshopMgr& mgr = WorkshopMgr::Instance();
    if (m_map.mapId != 0) return mgr.View(m_map);
    // A map never uploaded has no id: its test version is found as the current one, and only
    // while it is.
    return m_map.test && mgr.CurPick() == m_map ? mgr.CurView() : WorkshopMgr::VersionView{};
}

// Whatever out held is dropped first. The cover gives exactly one number, 0 when there is no
// version.
bool PublishMapHUD::intValue(int type, std::vector<int>& out) const {
    const WorkshopMgr::VersionInfo* v = view().version();
    out.clear();
    switch (type) {
        case WorkshopMgr::kUpdateCover: out.push_back(v != nullptr ? static_cast<int>(v->icon()) : 0); return true;
        case WorkshopMgr::kUpdateMapStyle: WorkshopMgr::ParseMapStyleAsEnumIndex(out, view().style()); return true;
        default: return WorkshopConfigBase::intValue(type, out);
    }
}

// Without a version the three texts are empty and the result is still true, so the base class is
// not asked for them.
bool PublishMapHUD::textValue(int type, std::string& out) const {
    const WorkshopMgr::VersionInfo* v = view().version();
    switch (type) {
        case WorkshopMgr::kUpdateMapName: out = v != nullptr ? v->mapname() : std::string(); return true;
        case WorkshopMgr::kUpdateMapDesc: out = v != nullptr ? v->mapdesc() : std::string(); return true;
        case WorkshopMgr::kUpdateRule: out = v != nullptr ? v->rule() : std::string(); return true;
        default: return WorkshopConfigBase::textValue(type, out);
    }
}

void PublishMapHUD::selectOwnMap() {
    WorkshopMgr& mgr = WorkshopMgr::Instance();
    // A map with id 0 is left alone, since view() finds it only while it is already current. The
    // comparison spares a map that is current from being set up again.
    if (m_map.mapId != 0 && mgr.CurPick() != m_map) mgr.InitCurMapInfo(m_map);
}

void PublishMapHUD::drawNotes() {
    engine::Node* page = rootNode != nullptr ? nodes::child(rootNode, "Root/Page/Page_1") : nullptr;
    if (page == nullptr) return;
    if (engine::Node* tips = page->getChildByName("LimitTips")) {
        // Shown as computed: more uploads than the limit give a negative count.
        const int left = WorkshopMgr::s_iMaxDailyUploadTimes - WorkshopMgr::s_iCurDailyUploadedTimes;
        nodes::setText(tips, TextFormatUtil::getSingleton()->formatText(nodes::text(kUploadsLeftText), left));
    }
    if (engine::Node* note = nodes::child(page, "SetIcon/Tip")) {
        pto::mapeditor::DetailMapInfo map;
        // data() fills the local map, so the cover is judged only after it has succeeded.
        note->setVisible(view().data(&map) && customCoverNoted(map));
    }
}

void PublishMapHUD::onClickUploadMapBtn(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    // close() takes the window off its parent, which may drop the last reference to it while this
    // handler still runs.
    engine::RefPtr<PublishMapHUD> keep(this);
    // The upload sends the current map: the one this window shows.
    selectOwnMap();
    // Fetched before close(), after which the window has no parent. The bar sits on the page and
    // so outlasts this window.
    engine::Node* page = getParent();
    // The bar waits for the upload's end from its opening, so it opens first.
    WorkshopProgressBar::OpenProgressBar(page, WorkshopProgressBar::PROGRESS_UPLOAD);
    // A false result means no upload is under way to end the bar, so it is closed here.
    if (!WorkshopMgr::Instance().UploadMap(false)) WorkshopProgressBar::CloseProgressBar(page);
    close();
}

void PublishMapHUD::onClickCloseBtn(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close();
}

void PublishMapHUD::close() { removeFromParentAndCleanup(true); }
