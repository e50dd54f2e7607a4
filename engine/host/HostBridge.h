#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

namespace engine {

namespace doors {
class Key;
}

// A value crossing to or from the host: nothing (void, or a null string), a boolean, an int,
// a long, a float, a double or a text.
using HostValue = std::variant<std::monostate, bool, int, long long, float, double, std::string>;

// The seam to the host activity. The native side calls the host's static methods by class,
// name and JNI signature; here a table answers them. A method that is not in the table fails
// its lookup, so the caller falls back to its default and nothing is called. Every lookup and
// call is logged.
//
// The other direction: the host calls native entries, plain functions registered by class and
// name, on whatever thread it likes; work for the engine thread goes through runOnEngineThread.
class HostBridge {
public:
    using Method = std::function<HostValue(const std::vector<HostValue>& args)>;
    using NativeEntry = std::function<void(const std::vector<HostValue>& args)>;

    struct Call {
        std::string className;
        std::string name;
        std::string signature;
        std::vector<HostValue> args;
        bool found;
    };

    static HostBridge& getInstance();

    // The host activity class the native side calls by default.
    void setActivityClass(const std::string& path);
    const std::string& getActivityClass() const { return activityClass_; }

    // --- the host's side, filled by tests ---
    void setMethod(const std::string& className, const std::string& name, const std::string& signature,
                   Method m);
    void setAnswer(const std::string& className, const std::string& name, const std::string& signature,
                   HostValue answer);
    // On the activity class.
    void setMethod(const std::string& name, const std::string& signature, Method m) {
        setMethod(activityClass_, name, signature, std::move(m));
    }
    void setAnswer(const std::string& name, const std::string& signature, HostValue answer) {
        setAnswer(activityClass_, name, signature, std::move(answer));
    }
    void removeMethod(const std::string& className, const std::string& name, const std::string& signature);
    // Empties the method table, the natives, the call log and the end-process hook.
    void reset();

    // --- the native side ---
    bool hasStaticMethod(const std::string& className, const std::string& name, const std::string& signature);
    // nullopt when the method is missing, the arguments do not fit the signature, or the answer
    // is not of the signature's return type (each with a log line). Texts that are not valid
    // UTF-8 are passed with the bad bytes replaced by '?'.
    std::optional<HostValue> callStatic(const std::string& className, const std::string& name,
                                        const std::string& signature, std::vector<HostValue> args);
    // Typed calls on the activity class. A null text answer reads as an empty text.
    std::optional<std::string> callString(const std::string& name, const std::string& signature,
                                          std::vector<HostValue> args = {});
    std::optional<int> callInt(const std::string& name, const std::string& signature,
                               std::vector<HostValue> args = {});
    std::optional<float> callFloat(const std::string& name, const std::string& signature,
                                   std::vector<HostValue> args = {});
    std::optional<bool> callBool(const std::string& name, const std::string& signature,
                                 std::vector<HostValue> args = {});
    // False when the method is missing (nothing was called).
    bool callVoid(const std::string& name, const std::string& signature, std::vector<HostValue> args = {});

    std::vector<Call> getCalls() const;
    // "name signature" of each call that reached the host, in order.
    std::vector<std::string> getCallNames() const;
    void clearCalls();

    // --- native entries ---
    // Only the holders of the door key (engine/base/DoorKey.h) register one: what the host
    // answers reaches window code only as a notice.
    void registerNative(const doors::Key&, const std::string& className, const std::string& name, NativeEntry entry);
    // What the host does when it calls a native method; false for one not registered.
    bool callNative(const std::string& className, const std::string& name,
                    const std::vector<HostValue>& args);
    // The same from a thread of the host's own, which the call waits for.
    bool callNativeFromHostThread(const std::string& className, const std::string& name,
                                  const std::vector<HostValue>& args);

    // Runs fn on the engine thread in the next frame. Safe from any thread.
    static void runOnEngineThread(std::function<void()> fn);
    // Ends the process; tests install a hook instead.
    void setEndProcessHook(std::function<void(int)> hook);
    void endProcess(int code);

    // The kinds a JNI signature passes and returns: 'Z' bool, 'I' int, 'J' long, 'F' float,
    // 'D' double, 'S' text, 'V' void (return only). False for a malformed signature or any
    // other type.
    static bool parseSignature(const std::string& signature, std::string& params, char& ret);

private:
    HostBridge();
    using Key = std::tuple<std::string, std::string, std::string>;

    mutable std::mutex mutex_;
    std::string activityClass_;
    std::map<Key, Method> methods_;
    std::vector<Call> calls_;
    std::map<std::pair<std::string, std::string>, NativeEntry> natives_;
    std::function<void(int)> endProcessHook_;
};

// Replaces every byte sequence that is not valid UTF-8 with '?'.
std::string sanitizeUtf8(const std::string& text, bool* changed = nullptr);

}  // namespace engine
