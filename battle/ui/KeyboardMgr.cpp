/*
 * Keeps the key bindings in memory and mirrors them in the settings. InitKeyboardByUserDefult must
 * run before the lookups and SetKeyboardInfo can find a row, because a new instance starts with
 * none. It builds the rows from the default table in table order, taking a stored code where there
 * is one. SetKeyboardInfo then changes a row and its stored value together, so the next start
 * reads the same binding.
 */
#include "battle/ui/KeyboardMgr.h"

#include <strings.h>

#include <algorithm>
#include <cctype>

#include "battle/ui/ControlLinks.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"

KeyboardMgr* KeyboardMgr::m_pInstance = nullptr;

namespace {
struct KeyCodeStruct {
    int glfw;
    keyCode code;
};
constexpr KeyCodeStruct keyCodeStructArray[] = {{-1, 0}};

bool sameName(const std::string& a, const char* b) { return b != nullptr && strcasecmp(a.c_str(), b) == 0; }
}  // namespace

// The names double as settings keys and are written in lower case. SetKeyboardInfo relies on that
// when it lowers a name before storing, so a new row needs a lower-case name too.
const std::vector<MKeyboard>& KeyboardMgr::defaults() {
    using K = OperationKey;
    static const std::vector<MKeyboard> rows = {
        {"up", 146, K::Up},
        {"down", 142, K::Down},
        {"left", 124, K::Left},
        {"right", 127, K::Right},
        {"gift", 59, K::Gift},
        {"gift2", 132, K::Gift2},
        {"attack", 133, K::Attack},
        {"skill", 134, K::Skill},
        {"item", 135, K::Item},
        {"chat", 35, K::Chat},
        {"mic", 119, K::Mic},
        {"speaker", 121, K::Speaker},
        {"chooseskill1", 77, K::ChooseSkill1},
        {"chooseskill2", 78, K::ChooseSkill2},
        {"chooseskill3", 79, K::ChooseSkill3},
        {"expression", 131, K::Expression},
        {"revive", 141, K::Revive},
    };
    return rows;
}

KeyboardMgr* KeyboardMgr::Instance() {
    if (m_pInstance == nullptr) m_pInstance = new KeyboardMgr();
    return m_pInstance;
}

// Deletes the rows with the instance, so pointers from the lookups die here. The next Instance()
// call starts with an empty manager that has to be initialised again.
bool KeyboardMgr::Release() {
    delete m_pInstance;
    m_pInstance = nullptr;
    return true;
}

void KeyboardMgr::InitKeyboardByUserDefult() {
    auto& ud = engine::UserDefault::getInstance();
    m_rows.clear();
    for (const MKeyboard& d : defaults()) {
        keyCode code = ud.getIntegerForKey(d.name, 0);
        const MKeyboard* def = GetKeyboardFromDefault(d.name.c_str());
        // Zero stands for "nothing stored yet": the default is taken and written back, so "up"
        // becomes 146 on a first run. The default row is found without a null check because the
        // name comes from the same table.
        if (code == 0) {
            code = def->code;
            ud.setIntegerForKey(d.name, code);
        }
        m_rows.push_back({d.name, code, def->type});
    }
    for (const auto& k : keyCodeStructArray) m_glfwCodes[k.code] = k.glfw;
}

const MKeyboard* KeyboardMgr::GetKeyboardFromDefault(const char* name) const {
    for (const MKeyboard& d : defaults())
        if (sameName(d.name, name)) return &d;
    return nullptr;
}

const MKeyboard* KeyboardMgr::GetKeyboard(const char* name) const {
    for (const MKeyboard& r : m_rows)
        if (sameName(r.name, name)) return &r;
    return nullptr;
}

// If two operations share a code, the one earlier in the default table is returned.
const MKeyboard* KeyboardMgr::GetKeyboard(keyCode code) const {
    for (const MKeyboard& r : m_rows)
        if (r.code == code) return &r;
    return nullptr;
}

MKeyboard* KeyboardMgr::findRow(const char* name) {
    for (MKeyboard& r : m_rows)
        if (sameName(r.name, name)) return &r;
    return nullptr;
}

bool KeyboardMgr::isReserved(keyCode code) {
    static constexpr keyCode reserved[] = {1, 2, 3, 6, 11, 18, 20, 23, 30, 35, 36, 38, 42, 44, 164};
    return std::find(std::begin(reserved), std::end(reserved), code) != std::end(reserved);
}

void KeyboardMgr::SetKeyboardInfo(const char* name, keyCode code) {
    if (name == nullptr) return;
    // Refused before the row is touched, so the old binding stays in memory and in the settings.
    if (isReserved(code)) {
        Controls::get().showTip(kRefusedText);
        return;
    }
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    MKeyboard* row = findRow(lower.c_str());
    if (row == nullptr) {
        engine::log("add an unknown key, check it!!! key name is %s, key code is %d", name, code);
        return;
    }
    row->code = code;
    // Stored under the lowered name, the spelling InitKeyboardByUserDefult reads back; "Up" as a
    // key of its own would be lost on the next start.
    engine::UserDefault::getInstance().setIntegerForKey(lower, code);
}

int KeyboardMgr::GetGlfwCodeByKeyCode(keyCode code) const {
    auto it = m_glfwCodes.find(code);
    return it == m_glfwCodes.end() ? -1 : it->second;
}
