#!/usr/bin/env python3
"""The answer check on small trees: a reaction through its ask passes, the same reaction taken
out of its ask fails, and a named redraw that does more, a notice that answers a request, a line
naming nothing, a redraw whose event handler a press runs and a window's own wait fail; a
reaction named open passes, counted, until it goes onto its ask, when its line fails. Exits 1
when a case does not come out as it should.
"""

import os
import signal
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check-answers.py")

EVENTS = """#define TRESK_LOGIC_EVENT_SETS_BY_VALUE(X) \\
    X(LogicNetClosed) \\
    X(PieceEnhanced) \\
    X(PieceCountChange)
"""

PROTO = """message CEnhance { required uint64 Id = 1; }
message SEnhance { required uint64 Id = 1; }
message SInvite { required string From = 1; }
"""

STORE = """void PieceStore::processSEnhance(const pto::equip::SEnhance& m) {
    apply(m);
    data::fireEvent(&LogicEventSystem::PieceEnhanced, args);
}
void PieceStore::processSCount(const pto::equip::SCount& m) {
    data::fireEvent(&LogicEventSystem::PieceCountChange, args);
}
"""

# The window reacts to its own enhance answer through its ask and redraws its counts.
WINDOW_ASKED = """ui::common::AskKind<Int2Args>& enhanceAsk() {
    static ui::common::AskKind<Int2Args> kind("the enhance", &LogicEventSystem::PieceEnhanced, readPiece);
    return kind;
}

void PieceView::init() {
    events()->PieceCountChange.RegisterCallback(this, [this](const LogicEventArgs&) { return onCount(); });
}

bool PieceView::onCount() {
    drawCounts();
    return true;
}

void PieceView::drawCounts() {
    nodes::setText(m_count, std::to_string(store().count()));
}

void PieceView::onEnhance() {
    pto::equip::CEnhance request;
    enhanceAsk().ask(m_asker, m_selected, request, [this](const Int2Args&) { playResult(); });
}

void PieceView::playResult() {
    removeFromParentAndCleanup(true);
}
"""

# The same reaction taken out of its ask: any enhance answer closes the window.
WINDOW_RAW = WINDOW_ASKED.replace(
    """void PieceView::init() {
""", """void PieceView::init() {
    events()->PieceEnhanced.RegisterCallback(this, [this](const LogicEventArgs&) {
        playResult();
        return true;
    });
""").replace("""    enhanceAsk().ask(m_asker, m_selected, request, [this](const Int2Args&) { playResult(); });
""", """    data::LogicLink::send(request);
""")

# A count handler that closes the window half a second later.
WINDOW_CLOSING_COUNT = WINDOW_ASKED.replace("""void PieceView::drawCounts() {
    nodes::setText(m_count, std::to_string(store().count()));
}""", """void PieceView::drawCounts() {
    nodes::setText(m_count, std::to_string(store().count()));
    scheduleOnce([this](float) { close(); }, 0.5f, "close");
}""")

# The count handler is also what the cancel press runs: the redraw resets the editing too.
WINDOW_PRESS_RUNS_REDRAW = WINDOW_ASKED.replace(
    """RegisterCallback(this, [this](const LogicEventArgs&) { return onCount(); });""",
    """RegisterCallback(this, &PieceView::onCountChanged);""").replace(
    """bool PieceView::onCount() {""", """bool PieceView::onCountChanged(const LogicEventArgs&) {""") + """
void PieceView::onClickCancel(engine::Ref*) { onCountChanged(LogicEventArgs()); }
"""
# The same with the cancel doing its own reset: the press only redraws as well.
WINDOW_PRESS_OWN_RESET = WINDOW_PRESS_RUNS_REDRAW.replace(
    """void PieceView::onClickCancel(engine::Ref*) { onCountChanged(LogicEventArgs()); }""",
    """void PieceView::onClickCancel(engine::Ref*) {
    leaveEditing();
    drawCounts();
}""")

# An invitation the window shows from its own message handler.
WINDOW_INVITES = WINDOW_ASKED + """
void InviteList::init() {
    m_reg = data::LogicLink::on<pto::room::SInvite>([this](const pto::room::SInvite& m) { addCell(m); });
    m_enhance = data::LogicLink::on<pto::equip::SEnhance>([this](const pto::equip::SEnhance& m) { addCell(m); });
}
"""

WINDOW_OWN_WAIT = WINDOW_ASKED + """
struct Refresher {
    LinkingHold m_wait;
};

void Refresher::onRefresh() {
    m_wait.hold("Waiting", false);
}
"""

# A count handler that hands on to a part of the window, which clears the input.
WINDOW_PART = WINDOW_ASKED.replace("""    nodes::setText(m_count, std::to_string(store().count()));
}""", """    m_part.onCount();
}

void CountPart::onCount() {
    m_input->setString("");
}""")
PART_HEADER = """class PieceView : public engine::Layer {
    bool onCount();
    CountPart m_part;
};
"""

# A handler stood in on the connection's table for an answer: it closes the window on any.
WINDOW_STAND_IN = WINDOW_ASKED + """
void PieceView::open() {
    m_answer.stand<pto::equip::SEnhance>([this](const pto::equip::SEnhance&) { playResult(); });
}
"""

# The same answer handed by the stand-in to the kind's ask, which reacts for the asker only.
WINDOW_STAND_IN_ASKED = WINDOW_ASKED + """
void PieceView::open() {
    m_answer.stand<pto::equip::SEnhance>([](const pto::equip::SEnhance& m) {
        enhanceAsk().answer(ui::common::Answers::nothing(), m);
    });
}
"""

COUNT_LINE = "ui/features/piece/PieceView.cpp PieceCountChange redraw: the counts\n"

# A web reply taken by the window's own callback, and the same reply handed to its ask.
WINDOW_WEB_RAW = WINDOW_ASKED + """
void PieceView::fetch() {
    auto* request = engine::net::HttpRequest::create();
    request->setResponseCallback([this](engine::net::HttpResponse* r) { showPage(r); });
}
"""
WINDOW_WEB_ASKED = WINDOW_ASKED + """
void PieceView::fetch() {
    auto* request = engine::net::HttpRequest::create();
    request->setResponseCallback([](engine::net::HttpResponse* r) { pageAsk().answer(Answers::nothing(), *r); });
}
"""


def tree(root, window, listed, header):
    files = {
        "ui/features/piece/PieceView.h": header,
        "events/LogicEventList.h": EVENTS,
        "protocol/equip/equip.proto": PROTO,
        "data/piece/PieceStore.cpp": STORE,
        "ui/features/piece/PieceView.cpp": window,
        "scripts/answer-reactions.txt": listed,
    }
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run(window, listed, header=""):
    # Removed however the case ends, a failure or an interrupt too.
    with tempfile.TemporaryDirectory(prefix="check-answers-") as root:
        tree(root, window, listed, header)
        out = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return out.returncode, out.stdout


CASES = [
    ("a reaction through its ask and a named redraw pass", WINDOW_ASKED, COUNT_LINE, 0, None),
    ("the reaction taken out of its ask fails", WINDOW_RAW, COUNT_LINE, 1,
     "the reaction to PieceEnhanced goes through no ask"),
    ("naming it a redraw does not hide that it closes", WINDOW_RAW,
     COUNT_LINE + "ui/features/piece/PieceView.cpp PieceEnhanced redraw: the piece\n", 1,
     "the redraw reaction to PieceEnhanced closes"),
    ("a redraw that closes on a timer fails", WINDOW_CLOSING_COUNT, COUNT_LINE, 1,
     "the redraw reaction to PieceCountChange waits on a timer"),
    ("an unnamed count reaction fails", WINDOW_ASKED, "", 1, "the reaction to PieceCountChange goes through no ask"),
    ("a notice that answers a request fails", WINDOW_INVITES,
     COUNT_LINE + "ui/features/piece/PieceView.cpp message:SInvite,message:SEnhance notice: the invitations\n", 1,
     "SEnhance answers CEnhance: not a notice"),
    ("a notice of a message that is an answer too passes when it says so", WINDOW_INVITES,
     COUNT_LINE + "ui/features/piece/PieceView.cpp message:SInvite notice: the invitations\n"
     "ui/features/piece/PieceView.cpp message:SEnhance notice: (answer too) the piece's state\n", 0, None),
    ("a line naming nothing fails", WINDOW_ASKED,
     COUNT_LINE + "ui/features/piece/PieceView.cpp PieceEnhanced redraw: gone\n", 1, "names no reaction"),
    ("a redraw handing on to a part that clears the input fails", WINDOW_PART, COUNT_LINE, 1,
     "the redraw reaction to PieceCountChange clears input", PART_HEADER),
    ("a stand-in's handler is a reaction of its own", WINDOW_STAND_IN, COUNT_LINE, 1,
     "the reaction to message:SEnhance goes through no ask"),
    ("naming a stand-in's handler a redraw does not hide that it closes", WINDOW_STAND_IN,
     COUNT_LINE + "ui/features/piece/PieceView.cpp message:SEnhance redraw: the piece\n", 1,
     "the redraw reaction to message:SEnhance closes"),
    ("a stand-in that hands its message to an ask passes", WINDOW_STAND_IN_ASKED, COUNT_LINE, 0, None),
    ("a window's own wait fails unless named", WINDOW_OWN_WAIT, COUNT_LINE, 1, "a wait of its own"),
    ("a named own wait passes", WINDOW_OWN_WAIT,
     COUNT_LINE + "ui/features/piece/PieceView.cpp wait own: the refresh\n", 0, None),
    ("a reaction named open passes and is counted", WINDOW_RAW,
     COUNT_LINE + "ui/features/piece/PieceView.cpp PieceEnhanced open: closes on any enhance answer\n", 0,
     "1 reaction(s) still open"),
    ("an open line whose reaction went onto its ask fails", WINDOW_ASKED,
     COUNT_LINE + "ui/features/piece/PieceView.cpp PieceEnhanced open: closes on any enhance answer\n", 1,
     "names no reaction"),
    ("a redraw whose event handler a press runs fails", WINDOW_PRESS_RUNS_REDRAW, COUNT_LINE, 1,
     "the redraw reaction to PieceCountChange resets a state: the press PieceView::onClickCancel"),
    ("a press that redraws through the drawing itself passes", WINDOW_PRESS_OWN_RESET, COUNT_LINE, 0, None),
    ("a web reply's own callback fails", WINDOW_WEB_RAW, COUNT_LINE, 1, "the reaction to http goes through no ask"),
    ("a web reply handed to its ask passes", WINDOW_WEB_ASKED, COUNT_LINE, 0, None),
]


def main():
    # A terminal closed or a run stopped unwinds like an interrupt, so the scratch trees go too.
    for sig in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(sig, lambda n, _frame: sys.exit(128 + n))
    failed = 0
    for name, window, listed, rc, text, *header in CASES:
        got, out = run(window, listed, *header)
        ok = got == rc and (text is None or text in out)
        if not ok:
            failed += 1
            print("FAILED: %s (exit %d, wanted %d%s)\n%s" % (name, got, rc, ", '%s'" % text if text else "", out))
        else:
            print("ok: %s" % name)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
