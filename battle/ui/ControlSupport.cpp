/*
 * Forwards several ControlLinks defaults to linkreads and gives the battle controls their shared
 * helpers. The waiting box is tracked by one hold, which showWaiting takes and hideWaiting gives
 * back. Guides are armatures built from a path and attached under a parent node, to be found again
 * by name. FuncParams parses its text once, and its static accessors check presence and type
 * before they read.
 */
#include "battle/ui/ControlSupport.h"

#include <utility>

#include "battle/ui/ControlLinks.h"
#include "battle/ui/LinkReads.h"
#include "engine/base/Log.h"
#include "engine/media/Armature.h"
#include "data/text/MissingTexts.h"
#include "session/SessionLinks.h"
#include "ui/common/MessageTip.h"

bool ControlLinks::isWideScreen() const {
    SEAM_DEFAULT();
    return linkreads::wideScreen();
}

bool ControlLinks::isFixedRocker() const {
    SEAM_DEFAULT();
    return linkreads::fixedRocker();
}

bool ControlLinks::isAutoSelectSkill() const {
    SEAM_DEFAULT();
    return linkreads::autoSelectSkill();
}

void ControlLinks::showTip(int textId) {
    SEAM_DEFAULT();
    MessageTip::CreateTips(texts::tipText(textId));
}

int64_t ControlLinks::serverTime() const {
    SEAM_DEFAULT();
    return linkreads::serverTimeMs();
}

bool ControlLinks::isExercise() const {
    SEAM_DEFAULT();
    return linkreads::exercise();
}

int ControlLinks::getLocalTeamIndex() const {
    SEAM_DEFAULT();
    return linkreads::localTeamIndex();
}

int ControlLinks::getRoomMapType() const {
    SEAM_DEFAULT();
    return linkreads::roomMapType();
}

int ControlLinks::getRoomType() const {
    SEAM_DEFAULT();
    return linkreads::roomType();
}

void ControlLinks::showWaiting(int textId) {
    SEAM_DEFAULT();
    // Gives back the hold of an earlier wait first; otherwise the next line would overwrite it and
    // it could no longer be released.
    hideWaiting();
    m_waitHold = linkreads::holdWaiting(textId);
}

void ControlLinks::hideWaiting() {
    SEAM_DEFAULT();
    // The member is zeroed as its value is handed over, so a second hide passes 0 and not the same
    // hold again.
    linkreads::releaseWaiting(std::exchange(m_waitHold, 0));
}

bool sendBattleOperation(pto::Message* message, bool reliable, const char* what) {
    bool taken = session::BattleLink::get().sendCmd(message, reliable);
    if (!taken) engine::log("controls: operation %s was not taken", what);
    return taken;
}

namespace controls {

engine::Armature* makeGuideArmature(const std::string& path) {
    if (path.empty()) return nullptr;
    if (path[0] == '/' || path.find("..") != std::string::npos) {
        engine::log("controls: guide path refused: %s", path.c_str());
        return nullptr;
    }
    auto slash = path.rfind('/');
    auto dot = path.rfind('.');
    if (slash == std::string::npos && dot == std::string::npos) return engine::Armature::create(path);
    if (dot == std::string::npos) return nullptr;
    // The file is registered under its full path before the armature is created by base name:
    // "ui/hand.json" gives slash 2, dot 7 and the name "hand".
    if (!engine::ArmatureDataManager::getInstance().addArmatureFileInfo(path)) return nullptr;
    size_t start = slash == std::string::npos ? 0 : slash + 1;
    if (dot < start) return nullptr;
    return engine::Armature::create(path.substr(start, dot - start));
}

bool playGuideOn(engine::Node* parent, const std::string& path, const std::string& action, float scale) {
    if (parent == nullptr) return false;
    engine::Armature* a = makeGuideArmature(path);
    if (a == nullptr) return false;
    a->setScale(scale);
    // The child's name is the whole path, not the armature's base name, so stopGuideOn has to be
    // given that same path.
    parent->addChild(a, 0, path);
    const auto& size = parent->getContentSize();
    a->setPosition(size.width * 0.5f, size.height * 0.5f);
    a->getAnimation()->play(action, -1, 1);
    return true;
}

void stopGuideOn(engine::Node* parent, const std::string& name) {
    if (parent == nullptr) return;
    auto* a = dynamic_cast<engine::Armature*>(parent->getChildByName(name));
    if (a == nullptr) return;
    a->getAnimation()->stop();
    a->removeFromParent();
}

FuncParams::FuncParams(const std::string& text) {
    if (text.empty()) return;
    m_doc.Parse(text.c_str(), text.size());
    // The tests run left to right, so members are looked up only in a parsed object. Check ok()
    // before opts(), which indexes "opt" without a test.
    m_ok = !m_doc.HasParseError() && m_doc.IsObject() && m_doc.HasMember("opt") && m_doc["opt"].IsArray();
}

bool FuncParams::has(const rapidjson::Value& v, const char* key) { return v.IsObject() && v.HasMember(key); }

bool FuncParams::isTrue(const rapidjson::Value& v, const char* key) {
    return has(v, key) && v[key].IsBool() && v[key].GetBool();
}

const char* FuncParams::str(const rapidjson::Value& v, const char* key) {
    return has(v, key) && v[key].IsString() ? v[key].GetString() : nullptr;
}

bool FuncParams::number(const rapidjson::Value& v, const char* key, double& out) {
    if (!has(v, key) || !v[key].IsNumber()) return false;
    out = v[key].GetDouble();
    return true;
}

bool FuncParams::integer(const rapidjson::Value& v, const char* key, int& out) {
    // IsInt holds only for integers that fit 32 bits: 3.0 is refused here although number()
    // accepts it. On failure `out` keeps its old value.
    if (!has(v, key) || !v[key].IsInt()) return false;
    out = v[key].GetInt();
    return true;
}

}  // namespace controls
