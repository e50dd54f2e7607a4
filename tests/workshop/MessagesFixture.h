/*
 * Lets a test stand on both sides of the workshop manager: deliver() hands it a server message,
 * takeSent() reads what it sent, and fired() gives the events heard since the last call as plain
 * strings. SetUp hooks the sink and the listeners in before it calls init(), so what the manager
 * does at its start is recorded too, and a test calls fired() to drop that before the step it
 * checks. The callbacks hold a pointer to the fixture and sit on objects that outlive it, so
 * TearDown has to remove them.
 */
#pragma once

// The workshop manager's fixture with its messages: sends go to a sink and are decoded back,
// the server's messages are encoded and decoded by their registered id and run through the
// handler table as the connection does; the boxes, tips and events are recorded.

#include <google/protobuf/message_lite.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/LogicLink.h"
#include "engine/base/Acts.h"
#include "data/StoreNotices.h"
#include "data/StoreSlots.h"
#include "data/WindowNotices.h"
#include "engine/base/DoorKeyRing.h"
#include "events/LogicEventSystem.h"
#include "tests/support/LogicMessages.h"
#include "tests/support/StoreTips.h"
#include "tests/workshop/WorkshopFixture.h"
#include "util/Neighbour.h"

namespace workshoptest {

namespace me = pto::mapeditor;

class MessagesTest : public WorkshopTest {
protected:
    using Views = tresk::testsupport::StoreTipsHeard;
    // Its address is the key under which the callbacks are registered and later removed. The
    // callbacks themselves are lambdas that write into fired.
    struct Recorder : ILogicEventHandler {
        std::vector<std::string> fired;
    };
    // Keeps the encoded bytes and not the message, which the sink only gets by reference for the
    // length of the call.
    struct Sent {
        int id;
        std::string bytes;
    };

    void SetUp() override {
        WorkshopTest::SetUp();
        // The call returns the sink that was set before, and TearDown puts that one back. The
        // partial form of serializing also accepts a message whose required fields are not all
        // set.
        previousSink_ = data::LogicLink::setSendSink(
            [this](int id, const google::protobuf::MessageLite& m) { sent.push_back({id, m.SerializePartialAsString()}); });
        conflictHearing_ = data::StoreNotices<data::SameMapConflictNotice>::listen(
            engine::doors::key(), [this](const data::SameMapConflictNotice& n) {
                conflicts.push_back(n.text);
                return true;
            });
        LogicEventSystem* bus = Singleton<LogicEventSystem>::ms_Singleton;
        // The order in the text is value1, value2, value, so "Data(1,3,88)" means 1, 3 and 88 in
        // that order. The cast inside is unchecked and relies on this set firing with that
        // argument type only.
        watch(bus->WorkshopDataUpdate, "Data", [](const LogicEventArgs& a) {
            const auto& u = static_cast<const UpdateCreativeWorkshopDataEventArgs&>(a);
            return std::to_string(u.value1) + "," + std::to_string(u.value2) + "," + std::to_string(u.value);
        });
        watch(*bus->UploadProgress, "Progress",
              [](const LogicEventArgs& a) { return std::to_string(static_cast<const IntArgs&>(a).value); });
        watch(*bus->CustomMapInfoForCreator, "Creator");
        watch(*bus->MapRankSet, "RankSet");
        watch(*bus->MapRankClear, "RankClear");
        // Last, so that the manager starts with all listeners in place.
        init();
    }
    void TearDown() override {
        LogicEventSystem* bus = Singleton<LogicEventSystem>::ms_Singleton;
        // These are the five sets watched in SetUp. A set added there has to be added here too, or
        // it keeps calling into a fixture that is gone.
        for (LogicEventSet* s : {&bus->WorkshopDataUpdate, bus->UploadProgress, bus->CustomMapInfoForCreator,
                                 bus->MapRankSet, bus->MapRankClear})
            s->UnRegisterCallback(engine::doors::key(), &recorder);
        data::StoreNotices<data::SameMapConflictNotice>::stop(engine::doors::key(), conflictHearing_);
        data::LogicLink::setSendSink(previousSink_);
        // The addresses are static and survive the manager, so one test's addresses would reach
        // the next.
        WorkshopMgr::s_strUploadUrl.clear();
        WorkshopMgr::s_strDeleteUrl.clear();
        WorkshopMgr::s_strDownloadUrl.clear();
        WorkshopTest::TearDown();
    }

    void watch(LogicEventSet& set, const std::string& name,
               std::function<std::string(const LogicEventArgs&)> describe = nullptr) {
        // Without a describe function the event is recorded by its bare name. Name and function
        // are captured by value because they are needed after watch() has returned.
        set.RegisterCallback(engine::doors::key(), &recorder, [this, name, describe](const LogicEventArgs& a) {
            recorder.fired.push_back(describe ? name + "(" + describe(a) + ")" : name);
            return true;
        });
    }
    // Empties the list as it returns it, so each call covers only the events since the one before.
    std::vector<std::string> fired() { return std::exchange(recorder.fired, {}); }

    template <class T>
    void deliver(const T& message) {
        tresk::testsupport::deliverEncoded(message);
    }
    template <class T>
    std::vector<T> takeSent() {
        return tresk::testsupport::takeSentOf<T>(sent);
    }

    // Flag 0 makes a test version and flag 1 a release. The name follows from the version, so
    // version 4 is called "name4".
    static me::DetailMapInfo details(uint64_t id, int flag, uint32_t version, const std::string& url) {
        me::DetailMapInfo d;
        d.set_mapid(id);
        d.set_versionflag(static_cast<me::VersionFlag>(flag));
        d.set_version(version);
        d.set_mapurl(url);
        d.set_mapname("name" + std::to_string(version));
        return d;
    }
    // "u100" is the id of the player these tests run as.
    static me::SCustomMapInfo ownProfile() {
        me::SCustomMapInfo p;
        p.mutable_authorinfo()->set_authoruserid("u100");
        return p;
    }
    me::SSyncMapInfo sync(const me::DetailMapInfo& d) {
        me::SSyncMapInfo s;
        s.mutable_mapinfo()->CopyFrom(d);
        return s;
    }
    // The manager's own index and not a copy, so a change made through it is a change to the
    // manager's state.
    WorkshopMgr::Index& index() { return *mgr().m_pWorkshopMapInfo; }

    // The index names only files that exist, and every file of the folder but the index is named.
    void expectConsistent() {
        // Checked in both directions: each name collected here must be a file, and each file must
        // be among the names. As a set, it lets entries share a name without harm.
        std::set<std::string> named;
        for (const auto* list : {&index().uploadlist(), &index().collectlist(), &index().historylist()})
            for (const auto& e : *list) {
                for (const auto& v : e.versionlist())
                    if (!v.localfilename().empty()) named.insert(v.localfilename());
                if (e.has_testmap() && !e.testmap().localfilename().empty()) named.insert(e.testmap().localfilename());
            }
        for (const auto& n : named) EXPECT_TRUE(has(n)) << n << " is named but missing";
        // Without a folder nothing can be left over, and the names were already checked above.
        if (!fs::exists(folder())) return;
        for (const auto& f : fs::directory_iterator(folder())) {
            const std::string n = f.path().filename().string();
            if (n != WorkshopMgr::SAVE_FILE_NAME) {
                EXPECT_TRUE(named.count(n)) << n << " is left over";
            }
        }
    }

    Views views;
    // The texts of the same-map conflict notices, as the lobby would show them.
    std::vector<std::string> conflicts;
    Recorder recorder;
    std::vector<Sent> sent;

private:
    data::LogicLink::SendSink previousSink_;
    uint64_t conflictHearing_ = 0;
};

}  // namespace workshoptest
