/*
 * Turns the rows of MessageAnswers.inc and the id table into lookups by numeric id, from request
 * to answers and back. Macros expand both includes into constexpr arrays of names; the first query
 * builds the single Table, which resolves names to ids, fills its maps and sets and collects
 * inconsistencies as text. The public functions only look things up there. A bad row does not stop
 * the program: it is printed to stderr once and stays readable through answerTableFaults().
 */
#include "protocol/MessageAnswers.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

namespace pto {

namespace {

// A row as written: its kind and its names, the answers as one comma-separated list.
struct Row {
    enum Kind { kRequest, kNotice, kRecord } kind;
    std::string_view message;
    std::string_view answers;
};

// #__VA_ARGS__ makes one string of the whole answer list: PTO_REQUEST(A, B, C) gives message "A"
// and answers "B, C", which split() takes apart later.
constexpr Row kRows[] = {
#define PTO_REQUEST(request, ...) {Row::kRequest, #request, #__VA_ARGS__},
#define PTO_NOTICE(message) {Row::kNotice, #message, ""},
#define PTO_RECORD(message) {Row::kRecord, #message, ""},
#include "protocol/MessageAnswers.inc"
#undef PTO_RECORD
#undef PTO_NOTICE
#undef PTO_REQUEST
};

struct NamedId {
    std::string_view name;
    int id;
};

constexpr NamedId kIds[] = {
#define PTO_MESSAGE(id, type) {#type, id},
#define PTO_POSITIONAL_MESSAGE(id, type) {#type, id},
#include "protocol/MessageIds.inc"
#undef PTO_POSITIONAL_MESSAGE
#undef PTO_MESSAGE
};

// The returned views point into the characters behind `list`, here string literals, so they
// outlive the call. Spaces around a name are trimmed and empty pieces dropped: "B, C" gives "B"
// and "C", and "" gives no names.
std::vector<std::string_view> split(std::string_view list) {
    std::vector<std::string_view> out;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        std::string_view one = list.substr(0, comma);
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
        if (!one.empty()) out.push_back(one);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}

struct Table {
    std::map<int, std::vector<int>> answersOf;
    std::set<int> notices;
    std::set<int> records;
    std::map<int, std::vector<int>> answeredBy;
    std::vector<std::string> faults;

    Table() {
        std::map<std::string_view, int> ids;
        for (const NamedId& n : kIds) ids.emplace(n.name, n.id);
        // An unknown name is recorded and becomes -1, which callers test for, so the remaining
        // rows are still processed.
        const auto idOf = [&](std::string_view name) {
            const auto it = ids.find(name);
            if (it != ids.end()) return it->second;
            faults.push_back("the id table has no " + std::string(name));
            return -1;
        };
        std::map<int, std::string> kindOf;
        // emplace leaves an existing entry alone, so `it` then holds the kind recorded first, and
        // a second row for the same id is reported even when both kinds are equal.
        const auto place = [&](int id, std::string_view name, const char* kind) {
            if (id < 0) return;
            const auto [it, fresh] = kindOf.emplace(id, kind);
            if (!fresh)
                faults.push_back(std::string(name) + " is a " + it->second + " and a " + kind + " (or has two rows)");
        };
        for (const Row& row : kRows) {
            const int id = idOf(row.message);
            switch (row.kind) {
                case Row::kNotice:
                    place(id, row.message, "notice");
                    if (id >= 0) notices.insert(id);
                    break;
                case Row::kRecord:
                    place(id, row.message, "record");
                    if (id >= 0) records.insert(id);
                    break;
                case Row::kRequest: {
                    place(id, row.message, "request");
                    std::vector<int> list;
                    for (std::string_view answer : split(row.answers)) {
                        const int a = idOf(answer);
                        // idOf() has already recorded this fault; skipping keeps -1 out of both
                        // maps.
                        if (a < 0) continue;
                        if (std::find(list.begin(), list.end(), a) != list.end()) {
                            faults.push_back(std::string(row.message) + " names " + std::string(answer) + " twice");
                            continue;
                        }
                        list.push_back(a);
                        if (id >= 0) answeredBy[a].push_back(id);
                    }
                    // Stored even when the list is empty, because isRequest() tests for the key. A
                    // second row for the same request replaces the first list, after place() has
                    // reported it.
                    if (id >= 0) answersOf[id] = std::move(list);
                    break;
                }
            }
        }
        // These checks wait until all rows are read, since a row may name an answer whose own
        // notice or record row comes later.
        for (const NamedId& n : kIds) {
            if (notices.count(n.id) != 0 && answeredBy.count(n.id) != 0)
                faults.push_back(std::string(n.name) + " is a notice, and a row names it as an answer");
            if (records.count(n.id) != 0 && answeredBy.count(n.id) != 0)
                faults.push_back(std::string(n.name) + " is a record, and a row names it as an answer");
            if (kindOf.count(n.id) == 0 && answeredBy.count(n.id) == 0)
                faults.push_back(std::string(n.name) + " is in no row: a request, an answer, a notice or a record");
        }
        for (const std::string& f : faults) std::fprintf(stderr, "message answers: %s\n", f.c_str());
    }
};

const Table& table() {
    static const Table t;
    return t;
}

}  // namespace

const std::vector<int>& answersOf(int requestId) {
    // Static, so the reference returned for an unknown id stays valid after the call.
    static const std::vector<int> kNone;
    const auto& all = table().answersOf;
    const auto it = all.find(requestId);
    return it != all.end() ? it->second : kNone;
}

bool isRequest(int messageId) { return table().answersOf.count(messageId) != 0; }

bool isNotice(int messageId) { return table().notices.count(messageId) != 0; }

bool answers(int messageId, int requestId) {
    const std::vector<int>& list = answersOf(requestId);
    return std::find(list.begin(), list.end(), messageId) != list.end();
}

std::vector<int> requestsAnsweredBy(int messageId) {
    const auto& all = table().answeredBy;
    const auto it = all.find(messageId);
    return it != all.end() ? it->second : std::vector<int>{};
}

std::vector<std::string> answerTableFaults() { return table().faults; }

}  // namespace pto
