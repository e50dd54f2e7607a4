#pragma once

// The monkey's messages, built at run time from the .proto schemas (the compiler's importer and
// dynamic messages) with the ids of MessageIds.inc: full syncs and edge-valued messages filled by
// the seed, the server's twin of a client request (its answer by the wire's answer table,
// protocol/MessageAnswers.inc, echoing what it asked), and the battle and proxy rows in the app's
// positional encoding.

#include <google/protobuf/compiler/importer.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "testkit/LoopbackTcpServer.h"
#include "testkit/MonkeyChoices.h"

namespace tresk::testkit {

std::string lowerCase(std::string s);

class MonkeyMessages {
public:
    using Frame = tresk::testsupport::LoopbackTcpServer::Frame;
    struct Schema {
        int id;
        const google::protobuf::Descriptor* type;
    };
    // A field of a built message given a value. The path names fields (any case) through its
    // messages: "GuildInfo.MemberList.Post". A list on the way holds the value in each of its
    // entries, or in those whose field has that value ("Info[ItemID=8010110].ItemNum"), one
    // entry added (with that field) when none does. The value is text: a number, a string, or
    // kPlayer for the player's user id.
    struct FieldValue {
        std::string path;
        std::string value;
    };
    static constexpr const char* kPlayer = "(the player)";
    // A request's answer the names do not give, with the fields that make it that answer.
    struct Scripted {
        Scripted(const char* answer, const char* field, int value) : answer(answer), fields{{field, std::to_string(value)}} {}
        Scripted(const char* answer, std::vector<FieldValue> fields) : answer(answer), fields(std::move(fields)) {}
        const char* answer;
        std::vector<FieldValue> fields;
    };

    explicit MonkeyMessages(MonkeyChoices& choices) : c_(choices) {}

    // The schemas of MessageIds.inc in that folder; "" when loaded, else why not.
    std::string load(const std::string& protocolRoot);
    // The ids of records that exist: the cards, and every table's (once the tables are loaded).
    void collectIds();

    // A message of that schema filled by the seed: the answer to `request` when given (what it
    // asked copied in), with `fixed`'s fields set when given.
    std::unique_ptr<google::protobuf::Message> build(const Schema& s, bool hostile, const Scripted* fixed = nullptr,
                                                     const Frame* request = nullptr);
    // The answer to `request` made of a message of that schema sent before (its bytes), as a
    // server that keeps what it last sent answers: what the request asked copied in, `fixed`'s
    // fields set when given.
    std::unique_ptr<google::protobuf::Message> answerOn(const Schema& s, const std::string& before, const Scripted* fixed,
                                                        const Frame& request);
    // A message of that schema read from its bytes (as much of it as they hold).
    std::unique_ptr<google::protobuf::Message> parsed(const Schema& s, const std::string& bytes) const;
    // A generated message filled as the schema's message and read back, as the wire would.
    void fill(google::protobuf::MessageLite& out);
    // A battle or proxy message filled by the seed, in the app's positional encoding.
    std::string positionalBuilt(const Schema& s, bool hostile);
    // Each battle and proxy schema whose messages, as built here, the app's classes do not read
    // back whole.
    std::vector<std::string> positionalMisreads(int rounds);

    // The server's answer to a request: the scripted one, else the first the answer table names;
    // null when nothing answers it.
    const Schema* twinOf(int requestId) const;
    // The scripted answer of that request, null when its answer is the names': the one a step
    // scripts for now (scriptedNow) over the standing one.
    const Scripted* scriptedFor(int requestId) const;
    // The values set in the message; "" when each path named a field and its value fitted, else
    // the paths that did not.
    // A message or entry a path brings in is filled by the seed first, as the rest.
    std::string setFields(google::protobuf::Message& msg, const std::vector<FieldValue>& fields);
    // The stock message of that type name, or null.
    const Schema* schemaNamed(const std::string& name) const;
    // The stock message of that id, or null.
    const Schema* schemaOf(int id) const {
        auto it = schemaById_.find(id);
        return it != schemaById_.end() ? it->second : nullptr;
    }
    // The value of the first field of that name (any case) in a request, searched through its
    // messages, as text: a number in decimal, a string as it is.
    std::optional<std::string> fieldIn(const Frame& f, const std::string& field) const;
    // Whether the message of that id (its bytes) names what the request asked, as an answer to
    // it echoes: true for a request that names nothing the message has.
    bool answersRequest(const Frame& request, int answerId, const std::string& answerBytes) const;
    // The requests' type names, joined.
    std::string names(const std::vector<Frame>& frames) const;
    std::string nameOf(int id) const;
    // A request as text: its type and its fields.
    std::string textOf(const Frame& f) const;

    std::vector<Schema> schemas;        // every stock message with an id
    std::vector<Schema> fullSyncs;      // the stores' full syncs
    std::vector<Schema> battleSchemas;  // the battle and proxy rows (positional encoding)
    std::vector<int> cardIds, tableIds; // ids of records that exist
    std::vector<int> petCardIds;        // the cards that are pets
    // The account's user id: an id field's value sometimes, as a server names the player.
    std::string ownUserId;
    // Answers a step scripts while it runs, by request type name (a press way's preconditions).
    std::map<std::string, Scripted> scriptedNow;
    // Above 0, a friendly message's outer lists hold about that many entries (a full bag, a long
    // friend list), not the few of a step's message.
    int fullLists = 0;

private:
    struct SchemaErrors : google::protobuf::compiler::MultiFileErrorCollector {
        void AddError(const std::string& file, int line, int, const std::string& message) override;
        int errors = 0;
    };

    void echoRequest(const Frame& request, google::protobuf::Message& answer) const;
    int64_t idValue(const google::protobuf::FieldDescriptor* f, bool hostile);
    template <class T>
    T edge(bool hostile, const google::protobuf::FieldDescriptor* f);
    std::string text(bool hostile, const google::protobuf::FieldDescriptor* f);
    int listSize(bool hostile, int depth);
    void setOne(google::protobuf::Message& msg, const google::protobuf::FieldDescriptor* f, bool hostile, int depth, int& budget);
    void fill(google::protobuf::Message& msg, bool hostile, int depth, int& budget);
    bool setPath(google::protobuf::Message& msg, const std::string& path, const std::string& value);
    bool setScalar(google::protobuf::Message& msg, const google::protobuf::FieldDescriptor* f, const std::string& value) const;

    MonkeyChoices& c_;
    google::protobuf::compiler::DiskSourceTree tree_;
    SchemaErrors schemaErrors_;
    std::unique_ptr<google::protobuf::compiler::Importer> importer_;
    std::unique_ptr<google::protobuf::DynamicMessageFactory> factory_;
    std::map<int, const Schema*> schemaById_;
    std::map<std::string, std::vector<int64_t>> seenIds_;  // id values sent so far, by field name
};

}  // namespace tresk::testkit
