// Translation of single chat lines: the signed request, the reply, and finding the line again.
#include <cjson/cJSON.h>

#include <cctype>
#include <cstdio>
#include <random>

#include "config/Role/ProfileRecords.h"
#include "config/TableConfigs.h"
#include "data/StoreEvents.h"
#include "data/chat/CChatDataMgr.h"
#include "data/chat/TranslateCalls.h"
#include "engine/base/DoorKeyRing.h"
#include "engine/base/Language.h"
#include "engine/base/Log.h"
#include "engine/base/UserDefault.h"
#include "net/Md5.h"
#include "util/JsonValue.h"

namespace {

const char* const kTranslateTag = "request_translate";
constexpr int kSaltLength = 59;

std::mt19937& saltSource() {
    // One generator for the process, seeded from the random device on first use; seedTranslateSalt
    // restarts this same object.
    static std::mt19937 source{std::random_device{}()};
    return source;
}

// Digits give 0 to 9 and letters of either case count on from 10; any other character counts as 0
// instead of failing.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    if (c >= 'a' && c <= 'z') return c - 'a' + 10;
    return 0;
}

// The endpoint's scheme, host, port and path: https, or plain http to this machine only
// (tests). No user part, query or fragment.
bool endpointAllowed(const std::string& e) {
    std::string rest;
    size_t i = 0;
    if (e.rfind("https://", 0) == 0) {
        rest = e.substr(8);
        // Stops at the first character that cannot belong to a host name. An '@' or '?' there is
        // then neither ':' nor '/', so the check after the port refuses the address.
        while (i < rest.size() &&
               (std::isalnum(static_cast<unsigned char>(rest[i])) || rest[i] == '-' || rest[i] == '.'))
            ++i;
        if (i == 0) return false;
    } else if (e.rfind("http://127.0.0.1", 0) == 0) {
        rest = e.substr(7);
        i = 9;
    } else {
        return false;
    }
    if (i < rest.size() && rest[i] == ':') {
        // One to five digits are required after the colon; only their count is checked, not the
        // number they form.
        size_t digits = 0;
        for (++i; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])); ++i) ++digits;
        if (digits == 0 || digits > 5) return false;
    }
    if (i < rest.size() && rest[i] != '/') return false;
    // The list of path characters leaves out '?', '#' and '%', so the query appended by
    // getTranslateURL is the only one in the address.
    for (; i < rest.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(rest[i]);
        if (!std::isalnum(c) && c != '/' && c != '-' && c != '_' && c != '.' && c != '~') return false;
    }
    return true;
}

std::string translateEndpoint() {
    std::string e = engine::UserDefault::getInstance().getStringForKey(CChatDataMgr::kTranslateEndpointKey, "");
    if (!e.empty() && e.back() == '/') e.pop_back();
    return e;
}

std::string languageCode() {
    // The record id is built from the language number: language 2 gives 30104. Without a record or
    // a code in it, the target language falls back to "zh".
    const int id = engine::getCurrentLanguage() * 10000 + 10104;
    const auto* rec = zeph::xconf::TableConfigs::get<config::Role::LanguageConfig>(id);
    if (rec == nullptr || rec->TranslateCode.empty()) return "zh";
    return rec->TranslateCode;
}


data::TranslateCalls& translator() { return korvo_util::Neighbour<data::TranslateCalls>::get(); }

void announceTranslation(int channel) {
    // The event arguments hold pointers to this text, so it is static and outlives the call.
    static const std::string empty;
    GetMessageEventArgs args;
    args.channel = channel;
    args.text1 = args.text2 = args.text3 = args.text4 = &empty;
    args.value = 1;
    data::fireEvent(&LogicEventSystem::ChatMessageUpdate, args);
}

}  // namespace

// Letters, digits and - _ . ~ stay, a space becomes '+', and any other byte becomes %XX, so "a b/"
// gives "a+b%2F". The test against 0x80 keeps the locale from passing bytes of a UTF-8 character
// through as letters.
std::string UrlEncode(const std::string& text) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if (std::isalnum(c) != 0 && c < 0x80) out += static_cast<char>(c);
        else if (c == '-' || c == '_' || c == '.' || c == '~') out += static_cast<char>(c);
        else if (c == ' ') out += '+';
        else {
            out += '%';
            // High half first, then low half: '/' is 0x2F, which gives '2' and 'F'.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Never fails on a cut-off escape: a lone '%' at the end yields a zero byte, and a final "%4" is
// taken as the high digit alone, 4 * 16 = 64, or '@'. A full "%41" gives 65, or 'A'.
std::string UrlDecode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 1 >= text.size()) {
                out += '\0';
                break;
            }
            const int high = hexDigit(text[++i]);
            if (i + 1 >= text.size()) {
                out += static_cast<char>((high * 16) % 256);
                break;
            }
            const int low = hexDigit(text[++i]);
            out += static_cast<char>((high * 16 + low) % 256);
        } else {
            out += c;
        }
    }
    return out;
}

// After a fixed seed the salts, and with them the signed addresses, repeat in the same order.
void CChatDataMgr::seedTranslateSalt(uint32_t seed) { saltSource().seed(seed); }

// Builds the complete signed address, or returns an empty text when the endpoint is unset or
// refused; callers take the empty text as the sign to send nothing.
std::string getTranslateURL(const std::string& text) {
    const std::string endpoint = translateEndpoint();
    if (endpoint.empty()) {
        engine::log("CChatDataMgr: no translation endpoint is set; nothing sent");
        return {};
    }
    if (!endpointAllowed(endpoint)) {
        engine::log("CChatDataMgr: the translation endpoint is not an https address; nothing sent");
        return {};
    }
    std::string salt;
    std::uniform_int_distribution<int> letter(0, 25);
    for (int i = 0; i < kSaltLength; ++i) salt += static_cast<char>('a' + letter(saltSource()));
    // The signature covers the raw text, while the query carries it encoded. The salt must be the
    // very one sent along, or the receiver cannot compute the same hash.
    const std::string sign = zeph::md5Hex(CChatDataMgr::appid + text + salt + CChatDataMgr::secret_key);
    return endpoint + CChatDataMgr::kTranslatePath + "?appid=" + CChatDataMgr::appid + "&q=" + UrlEncode(text) +
           "&from=auto&to=" + languageCode() + "&salt=" + salt + "&sign=" + sign;
}

// Returns 0 with the translation in `out`, or -1 with `out` untouched. Members are handled in
// document order: trans_result ends the search either way, while an error_code is reported and the
// loop goes on.
int ParseTranslateResultJson(std::string& out, bool succeeded, const std::string& body) {
    if (!succeeded) return -1;
    // The reply is JSON as sent: decoding it first would turn '+' and %xx inside texts into
    // other characters (and %22 into quotes that break the document).
    korvo_util::JsonDoc root = korvo_util::jsonParse(body);
    if (!root || !cJSON_IsObject(root.get())) return -1;
    for (const cJSON* m = root->child; m != nullptr; m = m->next) {
        if (m->string == nullptr) continue;
        const std::string key = m->string;
        if (key == "trans_result") {
            if (!cJSON_IsArray(m) || m->child == nullptr) return -1;
            // Only the first result is used, and in it the first "dst" member; further results are
            // ignored.
            const cJSON* first = m->child;
            for (const cJSON* f = cJSON_IsObject(first) ? first->child : nullptr; f != nullptr; f = f->next) {
                if (f->string == nullptr || std::string(f->string) != "dst") continue;
                if (!cJSON_IsString(f) || f->valuestring == nullptr) return -1;
                out = f->valuestring;
                return 0;
            }
            return -1;
        }
        if (key == "error_code") {
            pto::chat::CChatTranslateInfo report;
            // The range is checked before the cast, because converting a double that does not fit
            // is undefined in C++. A fraction is cut, so 52.5 is sent as 52, and anything that is
            // not a number in range is sent as 0.
            report.set_code(cJSON_IsNumber(m) && m->valuedouble > 0 && m->valuedouble < 4294967296.0
                                ? static_cast<uint32_t>(m->valuedouble)
                                : 0);
            if (!data::LogicLink::send(report)) engine::log("CChatDataMgr: the translation error was not reported");
        }
    }
    return -1;
}

// A reply finds its line again by a key (`find` on the store); a line trimmed, moved out or
// deleted meanwhile is never touched.
template <class Find>
data::TranslateCalls::Done applyReply(Find find, int channel) {
    // Runs when the reply arrives, possibly long after the request. It captures only the finder
    // and the channel, never a line pointer, and asks for the store anew because that may be gone
    // by then.
    return [find, channel](bool ok, long, const std::string& body) {
        std::string result;
        if (ParseTranslateResultJson(result, ok, body) != 0) return;
        CChatDataMgr* store = CChatDataMgr::existing();
        auto* line = store != nullptr ? find(*store) : nullptr;
        if (line == nullptr) {
            engine::log("CChatDataMgr: a translation for a line no longer held is dropped");
            return;
        }
        // Stored before the event, so listeners that read the line already find the translation.
        line->translation = result;
        // Private lines are kept with their translation.
        if (channel == pto::chat::CHANNEL_TYPE_PRIVATE) store->setNeedResave(true);
        announceTranslation(channel);
    };
}

void SGlobalMsgCell::Translate() {
    if (!translation.empty()) return;
    CChatDataMgr* store = CChatDataMgr::existing();
    // The line must be one the store itself holds: a copy has no place in a list, and the reply
    // could not find it again.
    const int list = store != nullptr ? store->listIndexOf(this) : -1;
    if (list < 0) {
        engine::log("SGlobalMsgCell: only a held line is translated");
        return;
    }
    const std::string url = getTranslateURL((chatType & pto::chat::CHAT_TYPE_VOICE) != 0 ? jsonString : msg);
    if (url.empty()) return;
    // Copied to locals because the capture must not reach through `this`, which may be deleted
    // before the reply. List, number and both parts of the time together form the key.
    const int64_t no = chatNo, sec = time.tv_sec, usec = time.tv_usec;
    translator().get(engine::doors::key(), url, kTranslateTag,
                     applyReply([=](CChatDataMgr& s) { return s.findChannelLine(list, no, sec, usec); },
                                pto::chat::CHANNEL_TYPE_WORLD));
}

void SChatDataCell::Translate() {
    CChatDataMgr* store = CChatDataMgr::existing();
    SChatInfo* conversation = store != nullptr ? store->conversationOf(this) : nullptr;
    if (conversation == nullptr) {
        engine::log("SChatDataCell: only a held line is translated");
        return;
    }
    const std::string url = getTranslateURL(text);
    if (url.empty()) return;
    // The conversation's owner is part of the key as well as the sender, since the player's own
    // lines carry the same sender id in each conversation.
    const std::string owner = conversation->userId, sender = senderId;
    const int64_t sec = time.tv_sec, usec = time.tv_usec;
    translator().get(engine::doors::key(), url, kTranslateTag,
                     applyReply([=](CChatDataMgr& s) { return s.findPrivateLine(owner, sender, sec, usec); },
                                pto::chat::CHANNEL_TYPE_PRIVATE));
}
