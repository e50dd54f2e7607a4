#!/usr/bin/env python3
"""The stores' event check fails where a handler's event is taken out, and only there."""

import importlib.util
import os
import re
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("check_store_events", os.path.join(HERE, "check-store-events.py"))
check = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check)

EVENTS = """#define TRESK_LOGIC_EVENT_SETS_BY_VALUE(X) \\
    X(MedalChange) \\
    X(OtherChange)
"""
STORE_H = """#pragma once
#include "data/LogicLink.h"
class MedalStore {
public:
    void init();
    void processSMedals(const pto::SMedals& message);
    void processSMedalSeen(const pto::SMedalSeen& message);
    int medalCount() const { return static_cast<int>(m_medals.size()); }
    void askAgain(int page) { if (m_medals.empty()) send(page); }
    bool seen = false;
private:
    void fireChange();
    std::vector<int> m_medals;
    std::vector<data::LogicLink::Registration> m_handlers;
};
"""
STORE_CPP = """#include "data/medal/MedalStore.h"
void MedalStore::init() {
    m_handlers.push_back(data::LogicLink::on(this, &MedalStore::processSMedals));
    m_handlers.push_back(data::LogicLink::on(this, &MedalStore::processSMedalSeen));
}
void MedalStore::processSMedals(const pto::SMedals& message) {
    m_medals.assign(message.ids().begin(), message.ids().end());
    fireChange();
}
void MedalStore::processSMedalSeen(const pto::SMedalSeen& message) { seen = message.seen(); }
void MedalStore::fireChange() { data::fireEvent(&LogicEventSystem::MedalChange); }
"""
WINDOW_CPP = """#include "ui/features/medal/MedalWindow.h"
void MedalWindow::show() {
    if (LogicEventSystem* e = events()) e->MedalChange.RegisterCallback(this, [this](const LogicEventArgs&) {
        draw();
        return true;
    });
    draw();
}
void MedalWindow::draw() { nodes::setTextAt(m_root, "Count", std::to_string(MedalStore::s_instance.medalCount())); }
"""
FILLER_CPP = """#include "ui/store/MedalCells.h"
namespace storeview {
void fillMedalBadge(engine::Node* node) { nodes::showAt(node, "Badge", MedalStore::s_instance.medalCount() > 0); }
}
"""
BEST_FILLER = """namespace storeview {
void fillBestBadge(engine::Node* node) { nodes::showAt(node, "Seen", MedalStore::s_instance.m_best.seen); }
}
"""
BADGE_CPP = """void MedalBadge::refresh() { storeview::fillMedalBadge(m_node); }
"""
HOLDER_H = """class MedalPanel {
public:
    void draw();
};
class MedalWindow {
    void show();
    void redraw();
    MedalPanel panel;
};
"""
HOLDER_CPP = """void MedalWindow::show() {
    if (LogicEventSystem* e = events()) e->MedalChange.RegisterCallback(this, [this](const LogicEventArgs&) {
        redraw();
        return true;
    });
    panel.draw();
}
void MedalWindow::redraw() { panel.draw(); }
void MedalPanel::draw() { nodes::setTextAt(m_root, "Count", std::to_string(MedalStore::s_instance.medalCount())); }
"""
SEEN_LIST = "MedalStore::processSMedalSeen: no window draws it: the seen flag, read when the next list arrives\n"


def tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


BASE = {
    "events/LogicEventList.h": EVENTS,
    "data/medal/MedalStore.h": STORE_H,
    "data/medal/MedalStore.cpp": STORE_CPP,
    "ui/features/medal/MedalWindow.cpp": WINDOW_CPP,
}


class FixtureTree(unittest.TestCase):
    """A store, its window and its list, each case changing one of them."""

    def run_case(self, changes, listed):
        files = dict(BASE)
        files.update(changes)
        with tempfile.TemporaryDirectory() as root:
            tree(root, files)
            path = os.path.join(root, "listed.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(listed)
            problems, rows = check.check(root, path)
        return problems, {r[0]: r for r in rows}

    def test_cases(self):
        no_fire = STORE_CPP.replace("data::fireEvent(&LogicEventSystem::MedalChange);", "")
        deaf = WINDOW_CPP.replace("e->MedalChange.RegisterCallback", "e->OtherChange.RegisterCallback")
        aliased = no_fire.replace("void MedalStore::init() {", "void MedalStore::init() {\n    using Self = MedalStore;").replace(
            "&MedalStore::processSMedals)", "&Self::processSMedals)")
        cases = [
            # (what, changed files, list, the faults expected, each a pattern)
            ("a fired event heard by the window passes", {}, SEEN_LIST, []),
            ("the event taken out of the helper the handler calls",
             {"data/medal/MedalStore.cpp": no_fire}, SEEN_LIST,
             [r"MedalStore::processSMedals writes m_medals and fires no event; drawn by MedalWindow"]),
            ("a window that hears another event",
             {"ui/features/medal/MedalWindow.cpp": deaf}, SEEN_LIST,
             [r"processSMedals writes m_medals, which MedalWindow draws, and fires MedalChange, which MedalWindow does not hear"]),
            ("the deaf window listed with its reason", {"ui/features/medal/MedalWindow.cpp": deaf},
             SEEN_LIST + "MedalStore::processSMedals -> MedalWindow: modal, drawn at open\n", []),
            ("a handler registered through a local alias of its class",
             {"data/medal/MedalStore.cpp": aliased}, SEEN_LIST,
             [r"MedalStore::processSMedals writes m_medals and fires no event; drawn by MedalWindow"]),
            ("a part of a window hears what its holder registers for and hands to it",
             {"ui/features/medal/MedalWindow.h": HOLDER_H, "ui/features/medal/MedalWindow.cpp": HOLDER_CPP},
             SEEN_LIST, []),
            ("a part drawn by the holder's method an on(...) registration names",
             {"ui/features/medal/MedalWindow.h": HOLDER_H,
              "ui/features/medal/MedalWindow.cpp": HOLDER_CPP.replace(
                  """if (LogicEventSystem* e = events()) e->MedalChange.RegisterCallback(this, [this](const LogicEventArgs&) {
        redraw();
        return true;
    });""", "if (LogicEventSystem* e = events()) on(e->MedalChange, &MedalWindow::redraw);")},
             SEEN_LIST, []),
            ("a part whose holder hears another event",
             {"ui/features/medal/MedalWindow.h": HOLDER_H,
              "ui/features/medal/MedalWindow.cpp": HOLDER_CPP.replace("e->MedalChange.", "e->OtherChange.")},
             SEEN_LIST, [r"processSMedals writes m_medals, which MedalPanel draws, and fires MedalChange, which MedalPanel does not hear"]),
            ("a window that only asks on the event, through an ask's kind, does not hear it",
             {"ui/features/medal/MedalWindow.cpp": deaf + """AskKind<LogicEventArgs>& medalAsk() {
    static AskKind<LogicEventArgs> kind("the medals", &LogicEventSystem::MedalChange,
        [](const LogicEventArgs&) { return std::optional(Answers::nothing()); });
    return kind;
}
void MedalWindow::ask() { medalAsk().ask(m_asker, {}, [] { return true; }); }
"""}, SEEN_LIST,
             [r"processSMedals writes m_medals, which MedalWindow draws, and fires MedalChange, which MedalWindow does not hear"]),
            ("a window that only writes a member draws none of it",
             {"ui/features/medal/MedalWindow.cpp": WINDOW_CPP + "void MedalWindow::markSeen() { MedalStore::s_instance.seen = true; }\n"},
             SEEN_LIST, []),
            ("a window that reads it as well draws it",
             {"ui/features/medal/MedalWindow.cpp": WINDOW_CPP + "void MedalWindow::markSeen() { m_seen = MedalStore::s_instance.seen; }\n"},
             SEEN_LIST, [r"processSMedalSeen is listed as `no window draws it`, but MedalWindow reads seen"]),
            ("a store method that returns nothing gives its caller nothing to draw",
             {"data/medal/MedalStore.cpp": no_fire,
              "ui/features/medal/MedalWindow.cpp": "void MedalWindow::show() { MedalStore::s_instance.askAgain(1); }\n"},
             SEEN_LIST, [r"MedalStore::processSMedals writes m_medals and fires no event: fire one"]),
            ("a helper of a file shared by two classes belongs to the one that calls it",
             {"ui/features/medal/MedalWindow.cpp": WINDOW_CPP.replace(
                 "MedalStore::s_instance.medalCount()", "shown()").replace(
                 "void MedalWindow::show()", "int shown() { return MedalStore::s_instance.medalCount(); }\nvoid MedalWindow::show()")
              + "void MedalOpener::open() { addChild(MedalWindow::create()); }\n"},
             SEEN_LIST, []),
            ("a window hears what its base class registers for",
             {"ui/features/medal/MedalWindow.h": "class MedalBase : public engine::Layer {\n    void init();\n    virtual void redraw() {}\n};\n"
                                                 "class MedalWindow : public MedalBase {\n    void redraw() override;\n};\n",
              "ui/features/medal/MedalWindow.cpp": "void MedalBase::init() {\n    if (LogicEventSystem* e = events()) "
                                                   "e->MedalChange.RegisterCallback(this, [this](const LogicEventArgs&) { redraw(); return true; });\n}\n"
                                                   "void MedalWindow::redraw() { nodes::setTextAt(m_root, \"Count\", "
                                                   "std::to_string(MedalStore::s_instance.medalCount())); }\n"},
             SEEN_LIST, []),
            ("a handler that fires nothing, unlisted", {}, "", [r"processSMedalSeen writes seen and fires no event"]),
            ("a filler's caller draws what the filler reads",
             {"data/medal/MedalStore.cpp": no_fire, "ui/store/MedalCells.cpp": FILLER_CPP,
              "ui/features/medal/MedalBadge.cpp": BADGE_CPP,
              "ui/features/medal/MedalWindow.cpp": "void MedalWindow::show() {}\n"},
             SEEN_LIST, [r"processSMedals .* drawn by MedalBadge"]),
            ("a window's own function of a filler's name is its own",
             {"data/medal/MedalStore.cpp": no_fire, "ui/store/MedalCells.cpp": FILLER_CPP,
              "ui/features/medal/MedalBadge.cpp": "void fillMedalBadge(engine::Node* node) { nodes::show(node, true); }\n"
                                                  + BADGE_CPP.replace("storeview::fillMedalBadge", "fillMedalBadge"),
              "ui/features/medal/MedalWindow.cpp": "void MedalWindow::show() {}\n"},
             SEEN_LIST, [r"MedalStore::processSMedals writes m_medals and fires no event: fire one"]),
            ("`no window draws it` is checked against the windows found",
             {"data/medal/MedalStore.cpp": no_fire},
             SEEN_LIST + "MedalStore::processSMedals: no window draws it: wrong\n",
             [r"processSMedals is listed as `no window draws it`, but MedalWindow reads m_medals"]),
            ("a listing that no longer matches a fault is stale", {},
             SEEN_LIST + "MedalStore::processSMedals: modal\n", [r"listed MedalStore::processSMedals is no fault now"]),
            ("a listing of no handler is stale", {}, SEEN_LIST + "MedalStore::processSGone: gone\n",
             [r"listed MedalStore::processSGone is no handler"]),
        ]
        for what, changes, listed, expected in cases:
            with self.subTest(what):
                problems, _ = self.run_case(changes, listed)
                self.assertEqual(len(problems), len(expected), problems)
                for pattern, problem in zip(expected, problems):
                    self.assertRegex(problem, pattern)

    def test_what_is_derived(self):
        _, rows = self.run_case({}, SEEN_LIST)
        key, writes, fires, readers, deaf = rows["MedalStore::processSMedals"]
        self.assertEqual((writes, fires, deaf), (["m_medals"], ["MedalChange"], []))
        self.assertEqual(readers, {"MedalWindow": ["m_medals"]})

    def test_calls_on_other_objects_are_not_followed(self):
        # The store's own Instance() builds it (its constructor writes `seen`); a handler that asks
        # another class's Instance(), or calls a method of the same name on another object,
        # writes nothing of the store by it.
        store = STORE_CPP.replace(
            "void MedalStore::processSMedals(const pto::SMedals& message) {",
            "MedalStore* MedalStore::Instance() { static MedalStore s; return &s; }\n"
            "MedalStore::MedalStore() { seen = true; }\n"
            "void MedalStore::processSMedals(const pto::SMedals& message) {\n"
            "    if (Clock::Instance()->now() < 0 || m_owner->processSMedalSeen(message)) return;")
        _, rows = self.run_case({"data/medal/MedalStore.cpp": store}, SEEN_LIST)
        self.assertEqual(rows["MedalStore::processSMedals"][1], ["m_medals"])

    def test_members_are_compared_field_by_field(self):
        # The handler changes one field of the record, through a reference too; a window that
        # reads another field through a copy of it, or calls a declaration named like the
        # filler, draws nothing it changed; one that reads that field, or the record whole, does.
        store_h = STORE_H.replace("    bool seen = false;", "    Medal m_best;\n    bool seen = false;")
        store = STORE_CPP.replace(
            "void MedalStore::processSMedalSeen(const pto::SMedalSeen& message) { seen = message.seen(); }",
            "void MedalStore::processSMedalSeen(const pto::SMedalSeen& message) {\n"
            "    Medal& best = m_best;\n    best.seen = message.seen();\n    m_best.count++;\n"
            "    Part& first = m_best.parts[0];\n    first.shown = true;\n}")
        other = ("void MedalRow::draw() {\n    const Medal mine = MedalStore::s_instance.m_best;\n"
                 "    engine::RefPtr<engine::Node> fillBestBadge(m_node);\n"
                 "    label(mine.name);\n}\n")
        cases = [
            ("another field, a declaration named like the filler", other, []),
            ("the filler called", other.replace("engine::RefPtr<engine::Node> fillBestBadge", "fillBestBadge"),
             ["m_best.seen"]),
            ("the field it changed", other.replace("mine.name", "mine.seen"), ["m_best.seen"]),
            ("the record whole", other.replace("label(mine.name)", "label(describe(mine))"),
             ["m_best.count", "m_best.parts", "m_best.seen"]),
        ]
        for what, window, expected in cases:
            with self.subTest(what):
                _, rows = self.run_case({"data/medal/MedalStore.h": store_h, "data/medal/MedalStore.cpp": store,
                                         "ui/store/MedalBest.cpp": BEST_FILLER,
                                         "ui/features/medal/MedalRow.cpp": window}, "")
                key, writes, fires, readers, deaf = rows["MedalStore::processSMedalSeen"]
                self.assertEqual(writes, ["m_best.count", "m_best.parts", "m_best.seen"])
                self.assertEqual(readers.get("MedalRow", []), expected)

    def test_windows_sharing_a_file_and_a_base(self):
        # Two windows in one file: only the one calling the file's helper reads through it. A
        # window deriving from one that registers hears what its base hears.
        pair = ("int shownCount() { return MedalStore::s_instance.medalCount(); }\n"
                "void MedalA::draw() { label(shownCount()); }\n"
                "void MedalB::show() { label(1); }\n")
        kid = ("class MedalKid : public MedalWindow {\n};\n"
               "void MedalKid::redraw() { label(MedalStore::s_instance.medalCount()); }\n")
        _, rows = self.run_case({"ui/features/medal/MedalPair.cpp": pair, "ui/features/medal/MedalKid.h": kid},
                                SEEN_LIST)
        key, writes, fires, readers, deaf = rows["MedalStore::processSMedals"]
        self.assertEqual(sorted(readers), ["MedalA", "MedalKid", "MedalWindow"])
        self.assertEqual(deaf, ["MedalA"])

    def test_a_window_that_only_sets_a_member_does_not_read_it(self):
        # Setting the store's flag (or clearing it through a method) reads nothing of it; keeping
        # a copy of it in the window's own member reads it whole.
        store_h = STORE_H.replace("    void fireChange();", "    void fireChange();\n    void forget() { seen = false; }")
        cases = [
            ("set directly", "void MedalFlag::tap() { MedalStore::s_instance.seen = true; }\n", []),
            ("set by a method", "void MedalFlag::tap() { MedalStore::s_instance.forget(); }\n", []),
            ("kept in a member", "void MedalFlag::open() { m_seen = MedalStore::s_instance.seen; }\n", ["seen"]),
        ]
        for what, window, expected in cases:
            with self.subTest(what):
                _, rows = self.run_case({"data/medal/MedalStore.h": store_h,
                                         "ui/features/medal/MedalFlag.cpp": window}, "")
                self.assertEqual(rows["MedalStore::processSMedalSeen"][3].get("MedalFlag", []), expected)

    def test_a_const_method_changes_only_mutable_members(self):
        # A const method the handler calls hands a member on and sets a mutable cache: only the
        # cache changes. A nested class defined out of line (`struct MedalStore::Part`) adds no
        # member to the store, so a local of its field's name is no write.
        store_h = STORE_H.replace("    bool seen = false;",
                                  "    bool seen = false;\n    std::string m_name;\n    mutable std::string m_cache;")
        store = STORE_CPP.replace(
            "void MedalStore::processSMedalSeen(const pto::SMedalSeen& message) { seen = message.seen(); }",
            "struct MedalStore::Part {\n    std::string label;\n};\n"
            "void MedalStore::remember() const {\n    log(m_name);\n    m_cache = m_name;\n}\n"
            "void MedalStore::processSMedalSeen(const pto::SMedalSeen& message) {\n"
            "    std::string label = message.name();\n    remember();\n}")
        _, rows = self.run_case({"data/medal/MedalStore.h": store_h, "data/medal/MedalStore.cpp": store}, "")
        self.assertEqual(rows["MedalStore::processSMedalSeen"][1], ["m_cache"])

    def test_a_fire_through_a_header_beside_the_store(self):
        events_h = "#pragma once\ninline void fireMedals() { data::fireEvent(&LogicEventSystem::MedalChange); }\n"
        store = STORE_CPP.replace("    fireChange();\n}", "    fireMedals();\n}")
        problems, rows = self.run_case({"data/medal/MedalEvents.h": events_h, "data/medal/MedalStore.cpp": store},
                                       SEEN_LIST)
        self.assertEqual(rows["MedalStore::processSMedals"][2], ["MedalChange"])
        self.assertEqual(problems, [])


class DrawnWhole(unittest.TestCase):
    """A window's callback for its store's event redraws all its opening drew of what the event's
    handlers write, or is listed `Window <- Event` with the reason."""

    STORE_H = STORE_H.replace("    bool seen = false;", "    const std::string& title() const { return m_title; }\n    bool seen = false;").replace(
        "    std::vector<int> m_medals;", "    std::vector<int> m_medals;\n    std::string m_title;")
    STORE_CPP = STORE_CPP.replace("    fireChange();\n}", "    m_title = message.title();\n    fireChange();\n}")
    WINDOW = """void MedalWindow::show() {
    if (LogicEventSystem* e = events()) e->MedalChange.RegisterCallback(this, [this](const LogicEventArgs&) {
        CALLBACK
        return true;
    });
    m_button->addClickEventListener([this](engine::Ref*) { tip(MedalStore::s_instance.title()); });
    drawCount();
    OPENING
}
void MedalWindow::drawCount() { nodes::setTextAt(m_root, "Count", std::to_string(MedalStore::s_instance.medalCount())); }
void MedalWindow::drawTitle() { nodes::setTextAt(m_root, "Title", MedalStore::s_instance.title()); }
void MedalWindow::drawSeen() { nodes::showAt(m_root, "Seen", MedalStore::s_instance.seen); }
void MedalWindow::redraw() { drawCount(); drawTitle(); }
"""
    SEEN = "MedalStore::processSMedalSeen: the seen flag is drawn at opening only; a later list redraws it\n"

    def run_case(self, window, listed="", loop=False, files=None):
        text = window
        if loop:
            text = text.replace("e->MedalChange.RegisterCallback(this,",
                                "for (LogicEventSet* set : {&e->MedalChange, &e->OtherChange}) set->RegisterCallback(this,")
        changes = files or {}
        files = dict(BASE)
        files.update({"data/medal/MedalStore.h": self.STORE_H, "data/medal/MedalStore.cpp": self.STORE_CPP,
                      "ui/features/medal/MedalWindow.cpp": text})
        files.update(changes)
        with tempfile.TemporaryDirectory() as root:
            tree(root, files)
            path = os.path.join(root, "listed.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(self.SEEN + listed)
            problems, _ = check.check(root, path)
        return problems

    def test_cases(self):
        partial = r"MedalWindow redraws on MedalChange only part of what its opening draws of MedalStore: not m_title, which MedalStore::processSMedals writes"
        w = self.WINDOW
        cases = [
            # (what, the window, the list's lines, faults expected)
            ("the callback redraws through the opening's function",
             w.replace("CALLBACK", "redraw();").replace("drawCount();\n    OPENING", "redraw();"), "", []),
            ("the callback draws one label of two", w.replace("CALLBACK", "drawCount();").replace("OPENING", "drawTitle();"),
             "", [partial]),
            ("the same, listed with its reason", w.replace("CALLBACK", "drawCount();").replace("OPENING", "drawTitle();"),
             "MedalWindow <- MedalChange [m_title]: the title is the window's caption, fixed while it is open\n", []),
            ("a listing that names less than is missed",
             w.replace("CALLBACK", "drawCount();").replace("OPENING", "drawTitle();"),
             "MedalWindow <- MedalChange [m_other]: wrong\n", [partial, r"listed MedalWindow <- MedalChange is no fault now"]),
            ("a listing that fits no fault is stale", w.replace("CALLBACK", "redraw();").replace("OPENING", ""),
             "MedalWindow <- MedalChange [m_title]: stale\n", [r"listed MedalWindow <- MedalChange is no fault now"]),
            ("a button's lambda in the opening draws nothing at opening",
             w.replace("CALLBACK", "drawCount();").replace("OPENING", ""), "", []),
            ("what the event's handlers do not write need not be redrawn",
             w.replace("CALLBACK", "redraw();").replace("OPENING", "drawTitle(); drawSeen();"), "", []),
            ("a callback named as a method, through on(...)",
             w.replace("""e->MedalChange.RegisterCallback(this, [this](const LogicEventArgs&) {
        CALLBACK
        return true;
    });""", "on(e->MedalChange, &MedalWindow::redraw);").replace("OPENING", "drawTitle();"), "", []),
            ("a part-drawing callback named as a method",
             w.replace("""e->MedalChange.RegisterCallback(this, [this](const LogicEventArgs&) {
        CALLBACK
        return true;
    });""", "on(e->MedalChange, &MedalWindow::drawCount);").replace("OPENING", "drawTitle();"), "", [partial]),
            ("a set handed through a wrapper, the callback a method",
             w.replace("""e->MedalChange.RegisterCallback(this, [this](const LogicEventArgs&) {
        CALLBACK
        return true;
    });""", "bind(medalSet(e->MedalChange), &MedalWindow::drawCount);").replace("OPENING", "drawTitle();"), "", [partial]),
            ("a callback kept in a local",
             w.replace("if (LogicEventSystem* e = events()) e->MedalChange.RegisterCallback(this, [this](const LogicEventArgs&) {\n        CALLBACK\n        return true;\n    });",
                       "auto cb = [this](const LogicEventArgs&) { drawCount(); return true; };\n    events()->MedalChange.RegisterCallback(this, cb);")
             .replace("OPENING", "drawTitle();"), "", [partial]),
        ]
        for what, window, listed, expected in cases:
            with self.subTest(what):
                problems = self.run_case(window, listed)
                self.assertEqual(len(problems), len(expected), problems)
                for pattern, problem in zip(expected, problems):
                    self.assertRegex(problem, pattern)

    def test_what_a_timer_or_a_second_event_redraws(self):
        # A title drawn by a repeating timer is drawn anew at each tick; a handler firing two
        # events the window hears is met by both callbacks together.
        timer = self.WINDOW.replace("CALLBACK", "drawCount();").replace(
            "OPENING", "schedule([this](float) { drawTitle(); }, 1.f, \"tick\");")
        self.assertEqual(self.run_case(timer), [])
        store = self.STORE_CPP.replace("fireChange();\n}", "fireChange();\n    data::fireEvent(&LogicEventSystem::OtherChange);\n}", 1)
        both = self.WINDOW.replace("CALLBACK", "drawCount();").replace(
            "OPENING", "drawTitle();\n    on(events()->OtherChange, &MedalWindow::drawTitle);")
        files = {"data/medal/MedalStore.cpp": store}
        self.assertEqual(self.run_case(both, files=files), [])
        one = both.replace("on(events()->OtherChange, &MedalWindow::drawTitle);", "on(events()->OtherChange, &MedalWindow::drawCount);")
        problems = self.run_case(one, files=files)
        self.assertEqual(len(problems), 2, problems)
        self.assertTrue(all("not m_title, which MedalStore::processSMedals writes" in p for p in problems), problems)

    def test_a_redraw_through_a_store_slot(self):
        # The handler redraws the window through the slot it answers: that redraw counts.
        store = self.STORE_CPP.replace("    fireChange();\n}", "    fireChange();\n"
                                       "    if (data::MedalSlot* slot = data::StoreSlots::currentMedal()) slot->redraw();\n}", 1)
        window = self.WINDOW.replace("CALLBACK", "drawCount();").replace("OPENING", "drawTitle();")
        header = "class MedalWindow : public data::MedalSlot {\n    void redraw() override;\n};\n"
        self.assertEqual(self.run_case(window, files={"data/medal/MedalStore.cpp": store,
                                                      "ui/features/medal/MedalWindow.h": header}), [])
        problems = self.run_case(window, files={"data/medal/MedalStore.cpp": store})
        self.assertEqual(len(problems), 1, problems)
        self.assertRegex(problems[0], r"MedalWindow redraws on MedalChange only part")

    def test_a_window_drawn_in_parts(self):
        # The holder's opening draws both parts; its callback redraws one of them.
        header = ("class MedalPanel {\npublic:\n    void drawCount();\n    void drawTitle();\n};\n"
                  "class MedalWindow {\n    void show();\n    MedalPanel panel;\n};\n")
        window = '''void MedalWindow::show() {
    if (LogicEventSystem* e = events()) e->MedalChange.RegisterCallback(this, [this](const LogicEventArgs&) {
        panel.drawCount();
        CALLBACK
        return true;
    });
    panel.drawCount();
    panel.drawTitle();
}
void MedalPanel::drawCount() { nodes::setTextAt(m_root, "Count", std::to_string(MedalStore::s_instance.medalCount())); }
void MedalPanel::drawTitle() { nodes::setTextAt(m_root, "Title", MedalStore::s_instance.title()); }
'''
        files = {"ui/features/medal/MedalWindow.h": header}
        problems = self.run_case(window.replace("CALLBACK", ""), files=files)
        self.assertEqual(len(problems), 1, problems)
        self.assertRegex(problems[0], r"MedalWindow redraws on MedalChange only part .* not m_title")
        self.assertEqual(self.run_case(window.replace("CALLBACK", "panel.drawTitle();"), files=files), [])

    def test_a_loop_over_sets_registers_each(self):
        w = self.WINDOW.replace("CALLBACK", "drawCount();").replace("OPENING", "drawTitle();")
        problems = self.run_case(w, loop=True)
        self.assertEqual(len(problems), 1, problems)
        self.assertRegex(problems[0], r"MedalWindow redraws on MedalChange only part")
        self.assertEqual(self.run_case(w.replace("drawCount();\n        return", "redraw();\n        return"), loop=True), [])

    def test_a_set_kept_in_a_variable(self):
        w = self.WINDOW.replace("CALLBACK", "drawCount();").replace("OPENING", "drawTitle();")
        helper = ("LogicEventSet* medalSet() {\n    LogicEventSystem* e = events();\n"
                  "    return e != nullptr ? &e->MedalChange : nullptr;\n}\n")
        forms = [
            ("a local set to the set", "LogicEventSet* set = &e->MedalChange; set->RegisterCallback(this,", ""),
            ("a function of the file that returns the set", "if (LogicEventSet* set = medalSet()) set->RegisterCallback(this,",
             helper),
        ]
        for what, registration, before in forms:
            with self.subTest(what):
                text = before + w.replace("e->MedalChange.RegisterCallback(this,", registration)
                problems = self.run_case(text)
                self.assertEqual(len(problems), 1, problems)
                self.assertRegex(problems[0], r"MedalWindow redraws on MedalChange only part .* not m_title")
                self.assertEqual(self.run_case(text.replace("drawCount();\n        return", "redraw();\n        return")), [])

    def test_an_unread_registration_fails_unless_listed(self):
        w = self.WINDOW.replace("CALLBACK", "redraw();").replace("OPENING", "drawTitle();").replace(
            "e->MedalChange.RegisterCallback(this,", "LogicEventSet* set = pick(e); set->RegisterCallback(this,")
        unread = r"MedalWindow registers through `set`, which the check cannot tie"
        problems = self.run_case(w)
        self.assertTrue(any(re.search(unread, p) for p in problems), problems)
        # Listed, it leaves only what holds without it: the window hears no event the check knows.
        listed = self.run_case(w, "MedalWindow ?? set: the set picked is one the window only closes on\n")
        self.assertEqual(listed, [p for p in problems if not re.search(unread, p)])
        # A local helper handed the set registers what its calls name.
        helper = self.WINDOW.replace("CALLBACK", "redraw();").replace("OPENING", "drawTitle();").replace(
            "if (LogicEventSystem* e = events()) e->MedalChange.RegisterCallback(this, [this](const LogicEventArgs&) {",
            "auto join = [this](LogicEventSet* set, std::function<bool(const LogicEventArgs&)> fn) {\n"
            "        if (set != nullptr) set->RegisterCallback(this, std::move(fn));\n    };\n"
            "    if (LogicEventSystem* e = events()) join(&e->MedalChange, [this](const LogicEventArgs&) {")
        self.assertEqual(self.run_case(helper), [])
        # Read once more, the listing is stale.
        problems = self.run_case(self.WINDOW.replace("CALLBACK", "redraw();").replace("OPENING", ""),
                                 "MedalWindow ?? set: gone\n")
        self.assertEqual(problems, ["listed MedalWindow ?? set is no unread registration now: remove the line"])


class RealTree(unittest.TestCase):
    """The tree as committed passes, and taking one fire out of a store fails it."""

    def test_a_fire_taken_out(self):
        # (file, the handler's fire statement, the handler, a window that draws what it writes)
        cases = [
            ("data/activity/LTDDataMgr.cpp",
             "winners.firstlevelwinuser());\n    data::fireEvent(&LogicEventSystem::LimitDrawInfoChange);",
             "LTDDataMgr::processSLimitDrawInfo", "LTDPanel"),
            ("data/activity/ActivityDataManager.cpp",
             "SDoubleReward>(message);\n    data::fireEvent(&LogicEventSystem::DoubleRewardChange);",
             "ActivityDataManager::processSDoubleReward", "EquipmentView"),
        ]
        for rel, fire, handler, window in cases:
            with self.subTest(handler):
                text = check.cpp_scan.read(os.path.join(check.ROOT, rel))
                self.assertIn(fire, text)
                taken = text.replace(fire, fire.split("\n")[0])
                problems, _ = check.check(overrides={rel: taken})
                self.assertTrue(problems)
                # The handler's own faults, and its one-window listings, which fit no fault now.
                self.assertTrue(all(p.startswith(handler + " writes") or p.startswith(f"listed {handler} -> ")
                                    for p in problems), problems)
                self.assertIn(window, problems[0])

    def test_a_redraw_source_taken_out(self):
        # A window that draws through its redraw door stops hearing an event of what it draws.
        rel = "ui/features/pveworld/WorldMapView.h"
        sources = "{&LogicEventSystem::UserLevelDataUpdate, &LogicEventSystem::TaskInfoUpdate}"
        text = check.cpp_scan.read(os.path.join(check.ROOT, rel))
        self.assertIn(sources, text)
        problems, _ = check.check(overrides={rel: text.replace(sources, "{&LogicEventSystem::TaskInfoUpdate}")})
        self.assertTrue(any("fires UserLevelDataUpdate, which WorldMapView does not hear" in p for p in problems),
                        problems)

if __name__ == "__main__":
    unittest.main()
