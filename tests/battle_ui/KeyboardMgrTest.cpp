/*
 * Runs key bindings through a real settings file and checks that they survive a restart. SetUp
 * points UserDefault at a per-process temporary directory, collects log lines and drops the
 * KeyboardMgr singleton; TearDown undoes this in reverse, because all three are shared by the
 * whole process. Tests change a binding in UserDefault or through SetKeyboardInfo, call relaunch()
 * and read it back by name or by code.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ControlsFixture.h"
#include "battle/ui/KeyboardMgr.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"

namespace controlstest {
namespace {

class KeyboardMgrTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("tresk-keys-" + std::to_string(::getpid()));
        // The path is the same for each test of the process, so files of an earlier test must go
        // first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        auto& ud = engine::UserDefault::getInstance();
        savedFile_ = ud.getFilePath();
        ud.setFilePath((dir_ / "settings.txt").string());
        engine::setLogSink([this](const std::string& l) { logs.push_back(l); });
        KeyboardMgr::Release();
    }
    void TearDown() override {
        KeyboardMgr::Release();
        // The sink captures this fixture and must not outlive it.
        engine::setLogSink(nullptr);
        engine::UserDefault::getInstance().setFilePath(savedFile_);
        std::filesystem::remove_all(dir_);
        ControlsTest::TearDown();
    }
    // A restart: the settings file read anew, the bindings rebuilt.
    KeyboardMgr* relaunch() {
        // Flushed first, so that values still in memory are in the file when it is read again.
        engine::UserDefault::getInstance().flush();
        engine::UserDefault::getInstance().setFilePath((dir_ / "settings.txt").string());
        KeyboardMgr::Release();
        KeyboardMgr::Instance()->InitKeyboardByUserDefult();
        return KeyboardMgr::Instance();
    }
    std::filesystem::path dir_;
    std::string savedFile_;
    std::vector<std::string> logs;
};

TEST_F(KeyboardMgrTest, FirstLaunchWritesDefaults) {
    KeyboardMgr* k = relaunch();
    ASSERT_EQ(k->rows().size(), 17u);
    for (size_t i = 0; i < 17; ++i) {
        const MKeyboard& d = KeyboardMgr::defaults()[i];
        EXPECT_EQ(k->rows()[i].name, d.name);
        EXPECT_EQ(k->rows()[i].code, d.code);
        EXPECT_EQ(static_cast<int>(k->rows()[i].type), static_cast<int>(i) + 1);
    }
    k = relaunch();
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("attack"), 133);
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("revive"), 141);
    EXPECT_EQ(k->GetKeyboard(133)->type, OperationKey::Attack);
    EXPECT_EQ(k->GetKeyboard(999), nullptr);
    // Being bound gives a code no GLFW counterpart: 124 belongs to "left" and still answers -1.
    for (int code : {0, 35, 124}) EXPECT_EQ(k->GetGlfwCodeByKeyCode(code), -1);
}

TEST_F(KeyboardMgrTest, SharedCodeAnswersEarlierRow) {
    // 124 is already the code of "left", so two rows now share it.
    engine::UserDefault::getInstance().setIntegerForKey("attack", 124);
    KeyboardMgr* k = relaunch();
    EXPECT_EQ(k->GetKeyboard("ATTACK")->code, 124);
    EXPECT_EQ(k->GetKeyboard(124)->name, "left");
}

TEST_F(KeyboardMgrTest, RebindPersistsLowerCaseRefusesReservedAndUnknown) {
    KeyboardMgr* k = relaunch();
    k->SetKeyboardInfo("AtTack", 140);
    EXPECT_EQ(k->GetKeyboard("attack")->code, 140);
    k = relaunch();
    EXPECT_EQ(k->GetKeyboard("attack")->code, 140);

    // Each refused code raises the tip once and leaves 140 in place.
    for (int reserved : {35, 164, 6}) k->SetKeyboardInfo("attack", reserved);
    EXPECT_EQ(links.calls, (std::vector<std::string>{"tip 150001", "tip 150001", "tip 150001"}));
    EXPECT_EQ(k->GetKeyboard("attack")->code, 140);

    // An unknown name is logged, a null one is dropped silently, hence a single log line.
    k->SetKeyboardInfo("jump", 130);
    k->SetKeyboardInfo(nullptr, 130);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "add an unknown key, check it!!! key name is jump, key code is 130");
    EXPECT_EQ(k->GetKeyboard(130), nullptr);
    // 0 is what a key that was never stored reads as.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("jump"), 0);
}

}  // namespace
}  // namespace controlstest
