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
    return map.mapid() != 0 && !map.iconurl().empty() && map.useiconurl() && map.iconauditstatus() == 1;
}

}  // namespace

PublishMapHUD* PublishMapHUD::create() { return engine::createObject<PublishMapHUD>(); }

PublishMapHUD::~PublishMapHUD() { deInit(); }

bool PublishMapHUD::init() {
    if (!WorkshopConfigBase::init()) return false;
    // The upload checks and sends the current version's editor documents.
    WorkshopMgr::Instance().InitGameData();
    return true;
}

void PublishMapHUD::initUI() {
    rootNode = HelpFunc::CreateUINode(kLayout, true);
    if (rootNode == nullptr) {
        engine::log("PublishMapHUD: %s does not load", kLayout);
        return;
    }
    addChild(rootNode, 0, kLayoutName);
    if (auto* close = nodes::childAs<engine::ui::Widget>(rootNode, "Root/Btn_Close"))
        close->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickCloseBtn(s, t); });
    engine::Node* page = nodes::child(rootNode, "Root/Page/Page_1");
    if (page == nullptr) return;
    InitEnumBtn(0, page->getChildByName("SetIcon"));
    InitTextBtn(2, page->getChildByName("SetName"));
    InitTextBtn(3, page->getChildByName("SetIntroduction"));
    InitTextBtn(4, page->getChildByName("SetRule"));
    InitEnumBtn(5, page->getChildByName("SetType"));
    if (auto* create = nodes::childAs<engine::ui::Widget>(page, "Btn_Create"))
        create->addTouchEventListener([this](engine::Ref* s, TouchEventType t) { onClickUploadMapBtn(s, t); });
    if (engine::Node* tips = page->getChildByName("LimitTips")) {
        // Shown as computed: more uploads than the limit give a negative count.
        const int left = WorkshopMgr::s_iMaxDailyUploadTimes - WorkshopMgr::s_iCurDailyUploadedTimes;
        nodes::setText(tips, TextFormatUtil::getSingleton()->formatText(nodes::text(kUploadsLeftText), left));
    }
    ui::common::addBackKeyListener(this, [this] { close(); });
    if (engine::Node* note = nodes::child(page, "SetIcon/Tip")) {
        pto::mapeditor::DetailMapInfo map;
        if (WorkshopMgr::Instance().GetCurMapData(&map)) note->setVisible(customCoverNoted(map));
    }
}

void PublishMapHUD::onClickUploadMapBtn(engine::Ref*, TouchEventType type) {
    if (type != TouchEventType::Ended) return;
    engine::RefPtr<PublishMapHUD> keep(this);
    engine::Node* page = getParent();
    const auto upload = [] { return WorkshopMgr::Instance().UploadMap(false); };
    WorkshopProgressBar* bar = WorkshopProgressBar::OpenProgressBar(page, WorkshopProgressBar::PROGRESS_UPLOAD);
    if (!(bar != nullptr ? bar->sendAndWait(upload) : upload())) WorkshopProgressBar::CloseProgressBar(page);
    close();
}

void PublishMapHUD::onClickCloseBtn(engine::Ref*, TouchEventType type) {
    if (type == TouchEventType::Ended) close();
}

void PublishMapHUD::close() { removeFromParentAndCleanup(true); }
