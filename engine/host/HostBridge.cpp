/*
 * Carries calls between the engine and its host through tables of functions looked up by class and
 * method name. Calls to the host also match on a JNI-style signature, which is parsed to check the
 * arguments and the answer, and each call that passes the argument check is recorded whether or
 * not a method is found. Calls from the host go to registered native entries, and work meant for
 * the engine is queued on the main thread. One mutex guards the tables, the record and the end
 * hook; callbacks are copied out and run after it is released, so they may use the bridge again.
 */
#include "engine/host/HostBridge.h"

#include <cstdlib>
#include <thread>

#include "engine/Director.h"
#include "engine/base/Acts.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/DebugLog.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Gives the signature letter for the alternative a value holds. The case numbers are positions in
// the HostValue variant, so reordering its types would mislabel every value. 'S' is this code's
// own short form for a string, and 'V' covers a value that holds none of the listed types.
char kindOf(const HostValue& v) {
    switch (v.index()) {
        case 1:
            return 'Z';
        case 2:
            return 'I';
        case 3:
            return 'J';
        case 4:
            return 'F';
        case 5:
            return 'D';
        case 6:
            return 'S';
        default:
            return 'V';
    }
}

}  // namespace

// Copies valid sequences unchanged and puts one '?' for each byte that cannot start one, moving on
// by a single byte so that good text right after a bad byte survives. `changed` may be null.
std::string sanitizeUtf8(const std::string& text, bool* changed) {
    std::string out;
    out.reserve(text.size());
    bool bad = false;
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an impossible lead.
        size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        bool ok = len > 0 && i + len <= text.size();
        for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // The mask keeps the lead byte's payload bits. For C3 A9, len is 2 and the mask 0x1F, so
        // cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        if (ok && len > 1) {
            // Overlong forms, surrogates and values past U+10FFFF are not text.
            unsigned cp = c & (0xFF >> (len + 1));
            for (size_t k = 1; k < len; ++k)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
            static const unsigned minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= minimum[len] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
        }
        if (!ok) {
            out += '?';
            bad = true;
            ++i;
            continue;
        }
        out.append(text, i, len);
        i += len;
    }
    if (changed) *changed = bad;
    return out;
}

HostBridge& HostBridge::getInstance() {
    // Never deleted, so code running during static destruction can still reach it.
    static HostBridge* b = new HostBridge();
    return *b;
}

HostBridge::HostBridge() : activityClass_("org/tresk/app/HostActivity") {}

void HostBridge::setActivityClass(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    activityClass_ = path;
}

void HostBridge::setMethod(const std::string& className, const std::string& name,
                           const std::string& signature, Method m) {
    std::string params;
    char ret;
    // Only a warning: the entry is stored anyway, but callStatic turns the same signature down
    // before any lookup.
    if (!parseSignature(signature, params, ret))
        log("HostBridge: malformed signature %s for %s", signature.c_str(), name.c_str());
    std::lock_guard<std::mutex> lock(mutex_);
    // The signature is part of the key, so overloads of one name live side by side; setting the
    // same three again replaces the method.
    methods_[{className, name, signature}] = std::move(m);
}

void HostBridge::setAnswer(const std::string& className, const std::string& name,
                           const std::string& signature, HostValue answer) {
    setMethod(className, name, signature, [answer](const std::vector<HostValue>&) { return answer; });
}

void HostBridge::removeMethod(const std::string& className, const std::string& name,
                              const std::string& signature) {
    std::lock_guard<std::mutex> lock(mutex_);
    methods_.erase({className, name, signature});
}

// The activity class is kept; only the tables, the record and the hook are emptied.
void HostBridge::reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    methods_.clear();
    calls_.clear();
    natives_.clear();
    endProcessHook_ = nullptr;
}

// Turns "(ILjava/lang/String;)V" into params "IS" and ret 'V'. On failure params may hold the
// kinds read so far, and ret is written only if the return type was recognised.
bool HostBridge::parseSignature(const std::string& sig, std::string& params, char& ret) {
    params.clear();
    if (sig.size() < 3 || sig[0] != '(') return false;
    size_t i = 1;
    // Reads one type at i and steps past it; on an unknown type i stays where it was.
    auto one = [&](char& kind) {
        if (i >= sig.size()) return false;
        char c = sig[i];
        if (c == 'Z' || c == 'I' || c == 'J' || c == 'F' || c == 'D' || c == 'V') {
            kind = c;
            ++i;
            return true;
        }
        const std::string text = "Ljava/lang/String;";
        if (sig.compare(i, text.size(), text) == 0) {
            kind = 'S';
            i += text.size();
            return true;
        }
        return false;
    };
    while (i < sig.size() && sig[i] != ')') {
        char k;
        // Void is a valid return type but not a parameter.
        if (!one(k) || k == 'V') return false;
        params += k;
    }
    if (i >= sig.size()) return false;
    ++i;  // ')'
    if (!one(ret)) return false;
    // Text after the return type, as in "()VI", makes the signature malformed.
    return i == sig.size();
}

bool HostBridge::hasStaticMethod(const std::string& className, const std::string& name,
                                 const std::string& signature) {
    std::lock_guard<std::mutex> lock(mutex_);
    return methods_.count({className, name, signature}) != 0;
}

std::optional<HostValue> HostBridge::callStatic(const std::string& className, const std::string& name,
                                                const std::string& signature, std::vector<HostValue> args) {
    std::string params;
    char ret = 'V';
    if (!parseSignature(signature, params, ret)) {
        log("HostBridge: malformed signature %s for %s", signature.c_str(), name.c_str());
        return std::nullopt;
    }
    // Kinds must match exactly, with no conversion: a double passed for 'F' is refused. Comparing
    // the counts first keeps params[i] in range.
    bool fits = params.size() == args.size();
    for (size_t i = 0; fits && i < args.size(); ++i) fits = kindOf(args[i]) == params[i];
    if (!fits) {
        log("HostBridge: arguments do not fit %s%s", name.c_str(), signature.c_str());
        return std::nullopt;
    }
    for (auto& a : args) {
        if (auto* s = std::get_if<std::string>(&a)) {
            bool changed = false;
            std::string clean = sanitizeUtf8(*s, &changed);
            if (changed) {
                log("HostBridge: text argument of %s is not UTF-8; bad bytes replaced", name.c_str());
                *s = std::move(clean);
            }
        }
    }
    Method m;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = methods_.find({className, name, signature});
        // Recorded with the cleaned arguments and before the method runs, so calls made from
        // inside it are listed after it. Misses are recorded too, with found false.
        calls_.push_back({className, name, signature, args, it != methods_.end()});
        if (it == methods_.end()) {
            debugLog("HostBridge: no static method %s.%s%s", className.c_str(), name.c_str(), signature.c_str());
            return std::nullopt;
        }
        // The copy keeps the function alive even if it is replaced or removed while it runs.
        m = it->second;
    }
    // Outside the lock: a host method may call back into native entries.
    HostValue answer = m ? m(args) : HostValue();
    char got = kindOf(answer);
    // A void method's answer is dropped, whatever it holds; the returned optional is still
    // engaged, which is how callVoid sees success.
    if (ret == 'V') return HostValue();
    if (ret == 'S' && got == 'V') return HostValue(std::string());  // a null text
    // An empty method answers with no value, so for a number or a bool it ends up here.
    if (got != ret) {
        log("HostBridge: %s%s answered the wrong type", name.c_str(), signature.c_str());
        return std::nullopt;
    }
    // Answers are cleaned like arguments, but without a log line.
    if (auto* s = std::get_if<std::string>(&answer)) *s = sanitizeUtf8(*s);
    return answer;
}

std::optional<std::string> HostBridge::callString(const std::string& name, const std::string& signature,
                                                  std::vector<HostValue> args) {
    auto v = callStatic(getActivityClass(), name, signature, std::move(args));
    if (!v) return std::nullopt;
    // Reached with another type when the signature itself promises one, such as "()I"; the caller
    // then gets nullopt just as for a failed call.
    if (auto* s = std::get_if<std::string>(&*v)) return *s;
    return std::nullopt;
}

std::optional<int> HostBridge::callInt(const std::string& name, const std::string& signature,
                                       std::vector<HostValue> args) {
    auto v = callStatic(getActivityClass(), name, signature, std::move(args));
    if (!v) return std::nullopt;
    if (auto* i = std::get_if<int>(&*v)) return *i;
    return std::nullopt;
}

std::optional<float> HostBridge::callFloat(const std::string& name, const std::string& signature,
                                           std::vector<HostValue> args) {
    auto v = callStatic(getActivityClass(), name, signature, std::move(args));
    if (!v) return std::nullopt;
    if (auto* f = std::get_if<float>(&*v)) return *f;
    return std::nullopt;
}

std::optional<bool> HostBridge::callBool(const std::string& name, const std::string& signature,
                                         std::vector<HostValue> args) {
    auto v = callStatic(getActivityClass(), name, signature, std::move(args));
    if (!v) return std::nullopt;
    if (auto* b = std::get_if<bool>(&*v)) return *b;
    return std::nullopt;
}

bool HostBridge::callVoid(const std::string& name, const std::string& signature,
                          std::vector<HostValue> args) {
    // True means the method was found and its answer accepted, not that it reported any success of
    // its own.
    return callStatic(getActivityClass(), name, signature, std::move(args)).has_value();
}

std::vector<HostBridge::Call> HostBridge::getCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

std::vector<std::string> HostBridge::getCallNames() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& c : calls_)
        if (c.found) out.push_back(c.name + " " + c.signature);
    return out;
}

void HostBridge::clearCalls() {
    std::lock_guard<std::mutex> lock(mutex_);
    calls_.clear();
}

// The key is never read; requiring it in the signature limits registration to callers that can
// supply one.
void HostBridge::registerNative(const doors::Key&, const std::string& className, const std::string& name, NativeEntry entry) {
    std::lock_guard<std::mutex> lock(mutex_);
    natives_[{className, name}] = std::move(entry);
}

bool HostBridge::callNative(const std::string& className, const std::string& name,
                            const std::vector<HostValue>& args) {
    NativeEntry e;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = natives_.find({className, name});
        if (it == natives_.end()) {
            log("HostBridge: no native method %s.%s", className.c_str(), name.c_str());
            return false;
        }
        e = it->second;
    }
    // An entry registered empty counts as found: nothing runs and the result is true.
    if (e) e(args);
    return true;
}

// Runs the entry on a fresh thread and blocks until it returns. An entry that waits for the
// calling thread would therefore never finish. The join also makes reading ok afterwards free of a
// race.
bool HostBridge::callNativeFromHostThread(const std::string& className, const std::string& name,
                                          const std::vector<HostValue>& args) {
    bool ok = false;
    std::thread t([&] { ok = callNative(className, name, args); });
    t.join();
    return ok;
}

void HostBridge::runOnEngineThread(std::function<void()> fn) {
    // What the host tells the engine is a notice of the running scene.
    Director::getInstance().getScheduler().performFunctionInMainThread([fn = std::move(fn)] {
        // Named so that it lives until fn returns; a temporary would end the notice before fn ran.
        const acts::Scope notice(doors::key(), acts::Context::Notice, std::string("the host"));
        fn();
    });
}

void HostBridge::setEndProcessHook(std::function<void(int)> hook) {
    std::lock_guard<std::mutex> lock(mutex_);
    endProcessHook_ = std::move(hook);
}

void HostBridge::endProcess(int code) {
    std::function<void(int)> hook;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied so that the hook runs unlocked and may itself use the bridge or set another hook.
        hook = endProcessHook_;
    }
    log("HostBridge: end of process with code %d", code);
    if (hook) {
        hook(code);
        // With a hook set, this function returns to its caller and the process goes on unless the
        // hook ends it.
        return;
    }
    std::exit(code);
}

}  // namespace engine
