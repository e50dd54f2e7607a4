/*
 * Exercises the two-way bridge between the engine and its host. Calls out are looked up by class,
 * method name and JNI-style signature and answered from a table or a handler; calls in run a
 * registered native. The bridge is one shared instance that keeps its table and call record, so
 * the fixture resets it on both sides of a test. A call in may come on another thread, so its
 * native only copies what it needs and queues the rest for the director's main loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include "EngineFixture.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Log.h"
#include "engine/host/HostBridge.h"

using namespace engine;

class HostBridgeTest : public EngineTest {
protected:
    // The base fixture goes up first and comes down last, so the bridge is reset while the engine
    // fixture still stands.
    void SetUp() override {
        EngineTest::SetUp();
        bridge().reset();
        // The old sink is kept so that TearDown can put it back. The new one captures this fixture
        // and must not stay installed after the fixture is gone.
        prev_ = setLogSink([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        setLogSink(prev_);
        bridge().reset();
        EngineTest::TearDown();
    }
    static HostBridge& bridge() { return HostBridge::getInstance(); }
    std::vector<std::string> logLines;

private:
    LogSink prev_;
};

TEST_F(HostBridgeTest, AnswersFromTheTable) {
    auto& b = bridge();
    b.setAnswer("GetPackageName", "()Ljava/lang/String;", HostValue(std::string("dud.app")));
    b.setAnswer("GetBuildLevel", "()I", HostValue(29));
    b.setAnswer("GetBatteryLevel", "()F", HostValue(0.5f));
    std::vector<HostValue> got;
    // A handler rather than a fixed answer, so the test can see the arguments as they reach the
    // host.
    b.setMethod("addNoticfy", "(Ljava/lang/String;Ljava/lang/String;III)V",
                [&](const std::vector<HostValue>& a) {
                    got = a;
                    return HostValue();
                });
    EXPECT_EQ(b.callString("GetPackageName", "()Ljava/lang/String;"), "dud.app");
    EXPECT_EQ(b.callInt("GetBuildLevel", "()I"), 29);
    EXPECT_EQ(b.callFloat("GetBatteryLevel", "()F"), 0.5f);
    EXPECT_TRUE(b.callVoid("addNoticfy", "(Ljava/lang/String;Ljava/lang/String;III)V",
                           {std::string("t"), std::string("x"), 60, 3, 0}));
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(std::get<std::string>(got[0]), "t");
    EXPECT_EQ(std::get<int>(got[2]), 60);
    // One entry per call, in order: the method name, a space and the signature.
    EXPECT_EQ(b.getCallNames(),
              (std::vector<std::string>{"GetPackageName ()Ljava/lang/String;", "GetBuildLevel ()I",
                                        "GetBatteryLevel ()F",
                                        "addNoticfy (Ljava/lang/String;Ljava/lang/String;III)V"}));
}

TEST_F(HostBridgeTest, MissingOrMismatchedMethodsGiveNothing) {
    auto& b = bridge();
    // Absent: the lookup fails and the caller keeps its default.
    EXPECT_FALSE(b.hasStaticMethod(b.getActivityClass(), "getAPNType", "()I"));
    // The 1 comes from the caller: the call returns an empty optional and value_or fills it in.
    EXPECT_EQ(b.callInt("getAPNType", "()I").value_or(1), 1);
    EXPECT_FALSE(b.callVoid("openUrl", "(Ljava/lang/String;)V", {std::string("http://x")}));
    // Present under another signature or class counts as absent.
    b.setAnswer("getAPNType", "()F", HostValue(2.f));
    // This form names the class as well. Name and signature match the call below and only the
    // class differs, which is enough to miss.
    b.setAnswer("other/Class", "getAPNType", "()I", HostValue(2));
    EXPECT_EQ(b.callInt("getAPNType", "()I"), std::nullopt);
    // The host answering the wrong type, or arguments that do not fit, give nothing too.
    b.setAnswer("GetBuildLevel", "()I", HostValue(std::string("29")));
    // The text "29" is not converted to a number; a wrong type reads the same as no answer.
    EXPECT_EQ(b.callInt("GetBuildLevel", "()I"), std::nullopt);
    // The signature wants a text and an int. The first call below is one argument short, the
    // second gives a signature with no closing bracket, and the third fits.
    b.setAnswer("PingIP", "(Ljava/lang/String;I)V", HostValue());
    EXPECT_FALSE(b.callVoid("PingIP", "(Ljava/lang/String;I)V", {std::string("1.2.3.4")}));
    EXPECT_FALSE(b.callVoid("PingIP", "(Ljava/lang/String;I", {std::string("1.2.3.4"), 1}));
    EXPECT_TRUE(b.callVoid("PingIP", "(Ljava/lang/String;I)V", {std::string("1.2.3.4"), 1}));
    // Calls that reached the host: the wrong-type answer and the last ping only.
    EXPECT_EQ(b.getCallNames().size(), 2u);
    EXPECT_FALSE(logLines.empty());
    // A null text answer reads as empty.
    b.setAnswer("getFromClipboard", "()Ljava/lang/String;", HostValue());
    EXPECT_EQ(b.callString("getFromClipboard", "()Ljava/lang/String;"), "");
}

TEST_F(HostBridgeTest, SignaturesAndTexts) {
    // For a signature that must be refused, params and ret are fillers and are not compared.
    struct Case {
        const char* sig;
        bool ok;
        const char* params;
        char ret;
    };
    // Parsing shortens each parameter to one letter: a Java String becomes S and a primitive keeps
    // its own letter, so two strings and three ints give SSIII. Refused are void as a parameter, a
    // missing return type, a class other than String, text after the return type, and an empty
    // signature.
    const Case cases[] = {{"()V", true, "", 'V'},
                          {"(Ljava/lang/String;Ljava/lang/String;III)V", true, "SSIII", 'V'},
                          {"(ZI)Ljava/lang/String;", true, "ZI", 'S'},
                          {"(JD)F", true, "JD", 'F'},
                          {"(V)V", false, "", 'V'},
                          {"()", false, "", 'V'},
                          {"(Ljava/lang/Object;)V", false, "", 'V'},
                          {"()VV", false, "", 'V'},
                          {"", false, "", 'V'}};
    for (const auto& c : cases) {
        std::string params;
        char ret = 'V';
        EXPECT_EQ(HostBridge::parseSignature(c.sig, params, ret), c.ok) << c.sig;
        if (c.ok) {
            EXPECT_EQ(params, c.params) << c.sig;
            EXPECT_EQ(ret, c.ret) << c.sig;
        }
    }
    EXPECT_EQ(sanitizeUtf8("h\xC3\xA9llo"), "h\xC3\xA9llo");
    // The literal is split because a hex escape takes in every hex digit that follows, and b is
    // one; joined, it would be a single escape too large for a char.
    EXPECT_EQ(sanitizeUtf8("a\xFF"
                           "b"),
              "a?b");
    // A lead byte whose second byte never comes counts as one bad byte.
    EXPECT_EQ(sanitizeUtf8("\xC3"), "?");
    // Each byte of a bad sequence gets its own question mark, so two bytes give two and the three
    // surrogate bytes below give three.
    EXPECT_EQ(sanitizeUtf8("\xC0\xAF"), "??");       // overlong
    EXPECT_EQ(sanitizeUtf8("\xED\xA0\x80"), "???");  // surrogate
    EXPECT_EQ(sanitizeUtf8("\xF0\x9F\x98\x80"), "\xF0\x9F\x98\x80");

    std::string seen;
    // Texts are cleaned on their way out: the handler gets a question mark where the caller passed
    // the byte 0xFF.
    bridge().setMethod("CopyToClipboard", "(Ljava/lang/String;)V", [&](const std::vector<HostValue>& a) {
        seen = std::get<std::string>(a[0]);
        return HostValue();
    });
    bridge().callVoid("CopyToClipboard", "(Ljava/lang/String;)V", {std::string("x\xFFy")});
    EXPECT_EQ(seen, "x?y");
}

TEST_F(HostBridgeTest, HostThreadsReachTheEngineOnlyThroughTheQueue) {
    auto& b = bridge();
    std::atomic<int> onEngine{0};
    std::thread::id engineThread = std::this_thread::get_id();
    std::thread::id calledOn;
    std::vector<std::string> delivered;
    b.registerNative(engine::doors::key(), b.getActivityClass(), "vqSDKCallBack", [&](const std::vector<HostValue>& a) {
        calledOn = std::this_thread::get_id();
        std::string text = std::get<std::string>(a[0]);
        // The text is captured by value because the queued function runs after the native's
        // arguments are gone. The references are to locals of the test, which outlive the mainLoop
        // call that runs it.
        HostBridge::runOnEngineThread([&, text] {
            EXPECT_EQ(std::this_thread::get_id(), engineThread);
            // The host's word runs as its notice, so it may act.
            const std::optional<engine::acts::Running> now = engine::acts::current();
            delivered.push_back(text + " in " + (now ? now->describe() : std::string("no context")));
            ++onEngine;
        });
    });
    startScene();
    // calledOn has no lock and is read straight after, so the test relies on the native having
    // finished when this returns.
    EXPECT_TRUE(b.callNativeFromHostThread(b.getActivityClass(), "vqSDKCallBack", {std::string("login ok")}));
    EXPECT_NE(calledOn, engineThread);
    EXPECT_EQ(onEngine.load(), 0);  // nothing ran on the engine yet
    // One turn of the main loop runs what the native queued.
    director().mainLoop(0.016f);
    EXPECT_EQ(delivered, (std::vector<std::string>{"login ok in a notice to the host"}));
    EXPECT_FALSE(b.callNative(b.getActivityClass(), "noSuchNative", {}));
}

TEST_F(HostBridgeTest, EndProcessGoesThroughTheHook) {
    // Starts at a value the test never passes, so a 0 afterwards shows the hook ran. The hook
    // stands in for the real end of the process, and the test goes on.
    int code = -1;
    bridge().setEndProcessHook([&](int c) { code = c; });
    bridge().endProcess(0);
    EXPECT_EQ(code, 0);
}
