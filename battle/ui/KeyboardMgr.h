#pragma once

// The keyboard bindings of the battle controls: 17 named operations, each bound to one key
// code, persisted in the settings under the operation's name.

#include <map>
#include <string>
#include <vector>

enum class OperationKey : int {
    Up = 1,
    Down,
    Left,
    Right,
    Gift,
    Gift2,
    Attack,
    Skill,
    Item,
    Chat,
    Mic,
    Speaker,
    ChooseSkill1,
    ChooseSkill2,
    ChooseSkill3,
    Expression,
    Revive,
};

// The engine's key-code numbering, as persisted.
using keyCode = int;

struct MKeyboard {
    std::string name;
    keyCode code = 0;
    OperationKey type = OperationKey::Up;
};

class KeyboardMgr {
public:
    static constexpr int kRefusedText = 150001;
    static const std::vector<MKeyboard>& defaults();

    static KeyboardMgr* Instance();
    static bool Release();
    virtual ~KeyboardMgr() = default;

    void InitKeyboardByUserDefult();
    const MKeyboard* GetKeyboardFromDefault(const char* name) const;
    const MKeyboard* GetKeyboard(const char* name) const;
    const MKeyboard* GetKeyboard(keyCode code) const;
    void SetKeyboardInfo(const char* name, keyCode code);
    int GetGlfwCodeByKeyCode(keyCode code) const;
    std::string GetKeyboardName(keyCode code) const { return std::string(); }

    const std::vector<MKeyboard>& rows() const { return m_rows; }
    static bool isReserved(keyCode code);

    static KeyboardMgr* m_pInstance;

private:
    KeyboardMgr() = default;
    MKeyboard* findRow(const char* name);
    std::vector<MKeyboard> m_rows;
    std::map<keyCode, int> m_glfwCodes;
};
