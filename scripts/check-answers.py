#!/usr/bin/env python3
"""Every reaction of window-side code to an answer goes through an ask, or is named as one that
only redraws.

An answer reaches window-side code (ui/, workshop/screens/, workshop/ui/, battle/ui/, GameCity/)
three ways: an event that a store (data/, workshop/model/) fires, a message handler the window
registers on the logic connection itself (or through a stand-in, settings::HandlerStandIn), and
a web reply's callback. Each such registration is a reaction. A reaction made through an ask
(ui/common/Ask.h: the kind's reaction runs only for the asker and for what it asked) is not a
registration of the window's own and is not listed here.
Every other one must be named in scripts/answer-reactions.txt as

    <file> <Event|message:SName|http> redraw|notice|store: <reason>

- redraw: it reads the store and draws. The script follows the handler (a lambda, a member
  function, the member functions and file functions they call, a few levels deep) and fails when
  it sends, opens, closes, switches, clears input, ends a wait or waits on a timer, or when a
  press of the window runs its event handler (it then resets what the press resets).
- notice: the server tells of something that no window asked for (an invitation, a room the
  player was put in), shown whoever asked. A message handler's message must have no request of
  its name (C<Name> for S<Name>); an event must be fired by no store handler of an answer. A
  message that is both a request's answer and the server's word on the player's state (the
  group left, by the player or by a kick) may be named so, its reason starting "(answer too)":
  the reaction follows the state whoever asked.
- store: the answer's own handler, kept window-side (the notices store, a web answerer of a
  store): checked as a redraw.

The window-side waits of their own (LinkingHold, holdLinkingBox outside the ask) are named as
"<file> wait own: <reason>".

A reaction or a wait not yet moved onto its ask is named "<file> <key> open: <what it still does>":
the check counts and prints those, fails on any reaction that is neither held nor named, and fails
on an open line whose reaction it no longer finds, so the open lines only go. A named reaction that is not found, or a line that does not parse,
fails too. Prints each fault and exits 1 when there is one; --list prints every reaction and ask
found. --root names another tree (the script's test runs it on fixtures).
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cpp_scan  # noqa: E402

WINDOW_DIRS = ["ui", "workshop/screens", "workshop/ui", "battle/ui", "GameCity"]
# The answers enter the stores and the platform layer (the host's answers: a screenshot, a share).
STORE_DIRS = ["data", "workshop/model", "platform"]
# The mechanism itself registers on the sets and the handler table for the asks.
MECHANISM = {"ui/common/Ask.h", "ui/common/Ask.cpp", "ui/common/AskKinds.h", "ui/common/AskKinds.cpp",
             "ui/common/PopBoxesManager.h", "ui/common/PopBoxesManager.cpp", "ui/common/RedrawDoor.h",
             "ui/common/RedrawDoor.cpp", "ui/common/NoticeDoor.h", "ui/common/NoticeDoor.cpp"}
# Helpers that register a window's handler on the logic connection's table for it: their own
# registration is not a reaction; each use (stand<pto::x::SName>(handler)) is, unless it hands
# the message to an ask.
STAND_INS = {"ui/features/settings/HandlerStandIn.h"}
LIST = "scripts/answer-reactions.txt"
KINDS = {"redraw", "notice", "store"}
DEPTH = 4

# What a redraw never does, by name.
FORBIDDEN = [
    ("sends", re.compile(r"LogicLink::send\b|\bSendCmd\s*\(|\bsend[A-Z]\w*\s*\(|\bSend[A-Z]\w*\s*\(|\bsendOrTip\b|"
                         r"\bpto::\w+::C[A-Z]\w*\b|(?:\.|->)\s*ask\s*\(|\bRequest\w*\s*\(|\brequest(?!DoLayout)[A-Z]\w*\s*\(")),
    ("opens", re.compile(r"\bWindowMakers::make\b|\bRoomMakers::\w+|\bopenWindow\s*\(|\baddWindow\s*\(|"
                         r"\bopen[A-Z]\w*\s*\(|\bOpen[A-Z]\w*\s*\(|\bshow(?!n)\w*Box\s*\(|\bMessageTip::|"
                         r"\bshowTip\w*\s*\(|\bjump(?!ToTop|ToBottom)\w*\s*\(|\bcreate\w*(?:View|HUD|Panel|Window)\s*\(|"
                         r"\b[A-Z]\w*(?:View|HUD|Panel|Window|Popup)\s*::\s*create\s*\(")),
    # Its own removal (a node it drew taken away is drawing).
    ("closes", re.compile(r"(?<![\w.>])removeFromParent\w*\s*\(|\bthis\s*->\s*removeFromParent|\bclose\w*\s*\(|"
                          r"\bClose\w*\s*\(|\bstartClosing\s*\(|\bplayOut\s*\(")),
    ("switches", re.compile(r"\breplaceScene\s*\(|\benter\w*Scene\s*\(|(?<![.>])\b[sS]witch[A-Z]\w*\s*\(|\bsetTab\s*\(|"
                            r"\bselectTab\s*\(|\bchangeTab\s*\(|\bchangePage\s*\(")),
    ("clears input", re.compile(r"setString\s*\(\s*\"\"\s*\)|\bclearTextField\s*\(|\bclearInput\w*\s*\(")),
    ("ends a wait", re.compile(r"\bhideLinkingBox\b|\breleaseLinkingBox\b|\bLinkingHold\b|\bholdLinkingBox\b|"
                               r"(?:\.|->)\s*drop\s*\(|\bendRequest\s*\(")),
    ("waits on a timer", re.compile(r"\bscheduleOnce\s*\(")),
]
SKIP_CALLS = {"if", "for", "while", "switch", "return", "sizeof", "static_cast", "dynamic_cast", "const_cast",
              "reinterpret_cast", "catch", "decltype", "alignof"}


def skip_literal(text, i):
    c = text[i]
    j = i + 1
    while j < len(text) and text[j] != c:
        j += 2 if text[j] == '\\' else 1
    return j + 1


def match_forward(text, i):
    """The index after the bracket that closes the one at i."""
    pairs = {'(': ')', '[': ']', '{': '}'}
    stack = [pairs[text[i]]]
    j = i + 1
    while j < len(text) and stack:
        c = text[j]
        if c in "\"'":
            j = skip_literal(text, j)
            continue
        if c in pairs:
            stack.append(pairs[c])
        elif c in ")]}":
            if c == stack[-1]:
                stack.pop()
            else:
                return len(text)
        j += 1
    return j


def enclosing_open(text, i):
    """The index of the innermost unclosed '(' or '{' before i (a crude backward walk)."""
    depth = {')': 0, '}': 0, ']': 0}
    j = i - 1
    while j >= 0:
        c = text[j]
        if c in ")}]":
            depth[c] += 1
        elif c in "({[":
            close = {'(': ')', '{': '}', '[': ']'}[c]
            if depth[close] == 0:
                return j
            depth[close] -= 1
        j -= 1
    return -1


def split_args(text, start, end):
    """The top-level comma-separated pieces of text[start:end]."""
    args, depth, j, last = [], 0, start, start
    while j < end:
        c = text[j]
        if c in "\"'":
            j = skip_literal(text, j)
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == '<' and re.match(r"\w", text[j - 1:j] or " ") and depth == 0:
            pass
        elif c == ',' and depth == 0:
            args.append((last, j))
            last = j + 1
        j += 1
    args.append((last, end))
    return args


class Source:
    def __init__(self, root, rel):
        self.rel = rel
        self.raw = cpp_scan.read(os.path.join(root, rel))
        # Comments blanked, literals kept: the checks read what a call is given.
        self.text = cpp_scan.blank(self.raw, fill=None)

    def line(self, i):
        return cpp_scan.line_of(self.text, i)


def event_names(root):
    text = open(os.path.join(root, "events/LogicEventList.h"), encoding="utf-8").read()
    return set(re.findall(r"X\((\w+)(?:,\s*\w+)?\)", text))


# A function definition: a name (Class::name or name) and its parameter list, then the body.
DEF = re.compile(r"(?m)^[A-Za-z_][\w:<>,\s\*&~]*?\b((?:\w+::)*~?\w+)\s*\(")


def definitions(src):
    """name -> [(params, body_start, body_end)] of the functions defined at column 0 and of the
    member functions defined inside class bodies (an inline '{' after the parameter list)."""
    out = {}
    t = src.text
    for m in re.finditer(r"\b((?:\w+::)*~?\w+)\s*\(", t):
        name = m.group(1)
        if name.split("::")[-1] in SKIP_CALLS:
            continue
        open_paren = m.end() - 1
        close = match_forward(t, open_paren)
        rest = re.match(r"\s*(?:const\s*)?(?:noexcept\s*)?(?:override\s*)?(?:final\s*)?(?:->\s*[\w:<>\*&\s]+?)?"
                        r"(?::[^{;]*)?\{", t[close:close + 400])
        if not rest:
            continue
        # A call inside an expression is followed by '{' only in a lambda or a brace init; a
        # definition starts its line (possibly after a return type) or follows a type.
        line_start = t.rfind('\n', 0, m.start()) + 1
        head = t[line_start:m.start()]
        if re.search(r"[=(,\[]|\breturn\b|&&|\|\|", head):
            continue
        body = close + rest.end() - 1
        end = match_forward(t, body)
        out.setdefault(name, []).append((t[open_paren + 1:close - 1], body, end))
    return out


class Index:
    """The window-side function bodies by name, for following a handler."""

    def __init__(self, sources):
        self.by_name = {}
        # Member objects by name -> their window-side classes, so that a handler handing on to a
        # part of the window (socialPart.onSent(a)) is followed into the part.
        self.members = {}
        for src in sources:
            if not src.rel.endswith(".h"):
                continue
            for m in MEMBER.finditer(src.text):
                owner = enclosing_class(src.text, m.start())
                if owner:
                    self.members.setdefault((owner, m.group(2)), set()).add(m.group(1))
        for src in sources:
            for name, defs in definitions(src).items():
                for params, b, e in defs:
                    self.by_name.setdefault(name, []).append((src, params, b, e))
                    short = name.split("::")[-1]
                    if short != name:
                        self.by_name.setdefault("::" + short, []).append((src, params, b, e))

    def member_bodies(self, owner, obj, name):
        """Bodies a call obj.name( or obj->name( inside class `owner` may reach, with the class
        each belongs to."""
        found = []
        for cls in sorted(self.members.get((owner, obj), ())):
            found += [(cls, d) for d in self.by_name.get(cls + "::" + name, [])]
        return found

    def bodies(self, name, cls, src):
        """Bodies a call of `name` inside class `cls` (or file `src`) may reach."""
        found = []
        if cls:
            found += self.by_name.get(cls + "::" + name, [])
        found += [d for d in self.by_name.get(name, []) if d[0] is src]
        return found


def enclosing_class(text, i):
    """The innermost class or struct whose body holds position i, if any."""
    best = None
    for m in re.finditer(r"\b(?:class|struct)\s+(\w+)[^;{()]*\{", text[:i]):
        end = match_forward(text, m.end() - 1)
        if end > i:
            best = m.group(1)
    return best


MEMBER = re.compile(r"^[ \t]+([A-Z]\w*)\s*\*?\s+(\w+)\s*(?:\{[^{}]*\}|=[^;]*)?;", re.M)
MEMBER_CALL = re.compile(r"(?<![\w.:>])(\w+)\s*(?:\.|->)\s*(\w+)\s*\(")


def calls_in(text):
    return set(m.group(1) for m in re.finditer(r"(?<![\w.:>])(\w+)\s*\(", text)) - SKIP_CALLS


LAMBDA = re.compile(r"\[[^\[\]]*\]\s*(?:\([^()]*(?:\([^()]*\)[^()]*)*\))?\s*(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?\{")


def without_callbacks(text):
    """The body with the lambdas it hands on (a button's press, a timeline's end) left out: they
    run later, on their own cause, not as the reaction."""
    out, i = [], 0
    first = text.find('{')
    while True:
        m = LAMBDA.search(text, i)
        if m is None:
            out.append(text[i:])
            break
        b = m.end() - 1
        if b == first:
            out.append(text[i:m.end()])
            i = m.end()
            continue
        e = match_forward(text, b)
        out.append(text[i:b + 1])
        out.append(re.sub(r"[^\n]", " ", text[b + 1:e - 1]))
        i = e - 1
    return "".join(out)


def reach(index, src, cls, text, depth=DEPTH, seen=None):
    """The text of the handler and of what it calls, followed `depth` levels."""
    seen = set() if seen is None else seen
    text = without_callbacks(text)
    parts = [(src, text)]
    if depth == 0:
        return parts
    for name in sorted(calls_in(text)):
        for dsrc, _params, b, e in index.bodies(name, cls, src):
            key = (dsrc.rel, b)
            if key in seen:
                continue
            seen.add(key)
            parts += reach(index, dsrc, cls, dsrc.text[b:e], depth - 1, seen)
    for obj, name in sorted(set(MEMBER_CALL.findall(text))):
        for mcls, (dsrc, _params, b, e) in index.member_bodies(cls, obj, name):
            key = (dsrc.rel, b)
            if key in seen:
                continue
            seen.add(key)
            parts += reach(index, dsrc, mcls, dsrc.text[b:e], depth - 1, seen)
    return parts


PRESS = re.compile(r"^(?:onClick|onTouch|touch)[A-Z]\w*$")


def press_runs_it(index, r):
    """A press of the window that runs the redraw's own event handler (a cancel that calls it):
    the redraw then also resets what the press resets, a state other than what it draws."""
    if not r.cls:
        return None
    if not hasattr(index, "presses"):
        index.presses = {}
        for name, defs in index.by_name.items():
            parts = name.split("::")
            if len(parts) >= 2 and parts[-2] and PRESS.match(parts[-1]):
                index.presses.setdefault(parts[-2], []).append((name, defs))
    for name, defs in index.presses.get(r.cls, []):
        for dsrc, _params, b, e in defs:
            body = without_callbacks(dsrc.text[b:e])
            for called in sorted(calls_in(body)):
                for hsrc, params, hb, he in index.bodies(called, r.cls, dsrc):
                    if "Args" in params and hsrc.text[hb:he] in r.handler:
                        return "%s runs %s" % (name, called)
    return None


def faults_of(parts):
    found = []
    for src, text in parts:
        for what, pattern in FORBIDDEN:
            m = pattern.search(text)
            if m:
                found.append("%s (%s in %s)" % (what, m.group(0).strip(), src.rel))
    return found


def class_at(src, i):
    """The class whose member function holds position i, or the class body around it."""
    member = function_at(src, i, members_only=True)
    if member:
        return member[0].rsplit("::", 1)[0].split("::")[-1]
    m = None
    for m2 in re.finditer(r"\b(?:class|struct)\s+(\w+)[^;{]*\{", src.text[:i]):
        m = m2
    return m.group(1) if m else None


def function_at(src, i, members_only=False):
    """(name, params, body start) of the innermost function defined around position i (of a
    Class::name only, with members_only), or None."""
    defs = getattr(src, "_defs", None)
    if defs is None:
        defs = src._defs = definitions(src)
    best = None
    for name, ds in defs.items():
        if members_only and "::" not in name:
            continue
        for params, b, e in ds:
            if b <= i < e and (best is None or b > best[2]):
                best = (name, params, b)
    return best


def handler_text(src, index, stmt_start, stmt_end, after):
    """The handler of a registration: the lambdas, member function pointers and local lambda
    variables of the call's arguments after position `after`."""
    t = src.text
    pieces = []
    seg = t[after:stmt_end]
    for m in re.finditer(r"\[[^\]]*\]\s*(?:\([^)]*\))?\s*(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?\{", seg):
        b = after + m.end() - 1
        pieces.append(t[b:match_forward(t, b)])
    for m in re.finditer(r"&\s*((?:\w+::)+)(\w+)", seg):
        cls = m.group(1).rstrip(":").split("::")[-1]
        for _s, _p, b, e in index.bodies(m.group(2), cls, src):
            pieces.append(_s.text[b:e])
    for m in re.finditer(r"(?<![\w.:>&])([a-z]\w*)\s*[,)]", seg):
        var = m.group(1)
        # A lambda kept in a local: auto var = [..](..) { .. };
        d = None
        for d in re.finditer(r"\bauto\s+" + var + r"\s*=\s*\[", t[:after]):
            pass
        if d:
            lam = t.find('{', d.end())
            pieces.append(t[lam:match_forward(t, lam)])
    return "\n".join(pieces)


def statement_bounds(t, i):
    """The statement around position i: from the last ';', '{' or '}' at its depth to its ';'."""
    start = i
    depth = 0
    while start > 0:
        c = t[start - 1]
        if c in ")]":
            depth += 1
        elif c in "([":
            if depth == 0:
                pass
            else:
                depth -= 1
        elif c in ";{}" and depth == 0:
            break
        start -= 1
    end = i
    depth = 0
    while end < len(t):
        c = t[end]
        if c in "\"'":
            end = skip_literal(t, end)
            continue
        if c in "([{":
            depth += 1
        elif c in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif c == ';' and depth == 0:
            break
        end += 1
    return start, end


def is_block_brace(t, op):
    """A '{' that opens a block (a function or statement body), not a brace list."""
    k = op - 1
    while k >= 0 and t[k].isspace():
        k -= 1
    if k < 0:
        return True
    prev = t[k]
    if prev in ")};":
        return True
    word = re.search(r"(\w+)$", t[max(0, k - 20):k + 1])
    if word and word.group(1) in ("else", "do", "try", "const", "override", "noexcept", "mutable", "final"):
        return True
    return False


def full_statement(t, i):
    """The whole statement around i, climbing out of brace lists and parentheses: a for over a
    list of sets with its body, a call with its arguments."""
    j = i
    block = -1
    while True:
        op = enclosing_open(t, j)
        if op < 0:
            break
        if t[op] == '{' and is_block_brace(t, op):
            block = op
            break
        j = op
    k = j - 1
    depth = 0
    while k > block:
        c = t[k]
        if c in ")]}":
            if c == '}' and depth == 0:
                break
            depth += 1
        elif c in "([{":
            depth -= 1
        elif c == ';' and depth == 0:
            break
        k -= 1
    start = k + 1
    depth = 0
    end = j
    while end < len(t):
        c = t[end]
        if c in "\"'":
            end = skip_literal(t, end)
            continue
        if c in "([":
            depth += 1
        elif c == '{':
            if depth == 0 and is_block_brace(t, end):
                end = match_forward(t, end)
                break
            depth += 1
        elif c in ")]":
            depth -= 1
        elif c == '}':
            if depth == 0:
                break
            depth -= 1
        elif c == ';' and depth == 0:
            break
        end += 1
    return start, end


class Reaction:
    def __init__(self, src, pos, key, handler, cls):
        self.src, self.pos, self.key, self.handler, self.cls = src, pos, key, handler, cls

    def where(self):
        return "%s:%d" % (self.src.rel, self.src.line(self.pos))


def store_events(root, names):
    """Event -> [(file, function, params)] of the store code that fires it."""
    fired = {}
    for rel in cpp_scan.sources(root, STORE_DIRS):
        src = Source(root, rel)
        for m in re.finditer(r"LogicEventSystem::(\w+)|(\w+)\s*(?:\.|->)\s*FireEvent\b", src.text):
            name = m.group(1) or m.group(2)
            if name not in names:
                continue
            f = function_at(src, m.start())
            fired.setdefault(name, []).append((rel, f[0] if f else "?", f[1] if f else ""))
    return fired


def requests(root):
    """The names of every message of the protocol's schemas."""
    names = set()
    for rel in cpp_scan.sources(root, ["protocol"], (".proto",)):
        names |= set(re.findall(r"(?m)^\s*message\s+(\w+)", open(os.path.join(root, rel), encoding="utf-8").read()))
    return names


def find_reactions(root, sources, index, fired_events):
    reactions, unknown = [], []
    for src in sources:
        if src.rel in MECHANISM:
            continue
        t = src.text
        # Store events.
        for m in re.finditer(r"(?:->|\.)\s*(\w+)\b", t):
            name = m.group(1)
            if name not in fired_events:
                continue
            after = t[m.end():m.end() + 40]
            if re.match(r"\s*(?:\.|->)\s*(?:UnRegisterCallback|FireEvent|IsRegisted|GetCallbackCount|IsFiring)\b", after):
                continue
            s, e = full_statement(t, m.start())
            stmt = t[s:e]
            func = function_at(src, m.start())
            # A test of a set held by pointer: if (e->X != nullptr) ...
            if re.match(r"\s*(?:!=|==)\s*nullptr", after) or re.match(r"\s*\)", after) and re.search(
                    r"\bif\s*\(\s*[\w>.\-]*$", t[max(0, m.start() - 60):m.start()]):
                continue
            fname = func[0] if func else ""
            if "UnRegister" in stmt or "~" in fname.split("::")[-1] or re.search(r"(?i)unregister|unsubscribe|leave", fname):
                continue
            if "FireEvent" in stmt:
                continue
            direct = re.match(r"\s*(?:\.|->)\s*RegisterCallback\s*\(", after)
            if direct:
                start = m.end() + direct.end() - 1
                close = match_forward(t, start)
                args = split_args(t, start + 1, close - 1)
                h = handler_text(src, index, s, close, args[1][0] if len(args) > 1 else close)
                reactions.append(Reaction(src, m.start(), name, h, class_at(src, m.start())))
                continue
            # A local helper: on(set, handler), bind(set, &Class::fn), or a list of sets joined
            # in a loop that registers.
            op = enclosing_open(t, m.start())
            helper = False
            for _ in range(3):
                if op < 0 or t[op] != '(':
                    break
                close = match_forward(t, op)
                args = split_args(t, op + 1, close - 1)
                if not args[0][0] <= m.start() < args[0][1] + 1:
                    break
                if len(args) >= 2:
                    h = handler_text(src, index, s, close, args[1][0])
                    if h.strip():
                        reactions.append(Reaction(src, m.start(), name, h, class_at(src, m.start())))
                        helper = True
                    break
                # A wrapper around the set (heroSet(e->X)) inside the helper's call.
                op = enclosing_open(t, op)
            if helper:
                continue
            if "RegisterCallback" in stmt:
                # for (LogicEventSet* set : {&e->A, &e->B}) set->RegisterCallback(this, fn);
                at = stmt.find("RegisterCallback")
                call = s + at + len("RegisterCallback")
                while call < len(t) and t[call] != '(':
                    call += 1
                close = match_forward(t, call)
                args = split_args(t, call + 1, close - 1)
                h = handler_text(src, index, s, close, args[1][0] if len(args) > 1 else close)
                reactions.append(Reaction(src, m.start(), name, h, class_at(src, m.start())))
                continue
            # A function that hands out sets (the page's list, one set by pointer): what its
            # callers register with it.
            if func and re.search(r"\breturn\b", stmt):
                short = fname.split("::")[-1]
                found = False
                for call in re.finditer(r"\b" + re.escape(short) + r"\s*\(", t):
                    if func[2] <= call.start() < match_forward(t, func[2]):
                        continue
                    cs, ce = full_statement(t, call.start())
                    cstmt = t[cs:ce]
                    if "UnRegister" in cstmt:
                        found = True
                        continue
                    at = cstmt.find("RegisterCallback")
                    if at < 0:
                        # on(helper(), handler)
                        op = enclosing_open(t, call.start())
                        if op >= 0 and t[op] == '(':
                            close = match_forward(t, op)
                            args = split_args(t, op + 1, close - 1)
                            if len(args) >= 2:
                                h = handler_text(src, index, cs, close, args[1][0])
                                reactions.append(Reaction(src, call.start(), name, h, class_at(src, call.start())))
                                found = True
                        continue
                    op = cs + at + len("RegisterCallback")
                    while op < len(t) and t[op] != '(':
                        op += 1
                    close = match_forward(t, op)
                    args = split_args(t, op + 1, close - 1)
                    h = handler_text(src, index, cs, close, args[1][0] if len(args) > 1 else close)
                    reactions.append(Reaction(src, call.start(), name, h, class_at(src, call.start())))
                    found = True
                if found:
                    continue
            unknown.append("%s:%d: %s named outside any registration the check knows" % (src.rel, src.line(m.start()), name))
        # Message handlers of the window's own.
        for m in re.finditer(r"LogicLink::on\s*(?:<\s*pto::\w+::(\w+)\s*>)?\s*\(", t):
            close = match_forward(t, m.end() - 1)
            msg = m.group(1)
            h = handler_text(src, index, m.start(), close, m.end())
            if msg is None:
                fn = re.search(r"&\s*((?:\w+::)+)(\w+)", t[m.end():close])
                if fn:
                    for _s, params, _b, _e in index.bodies(fn.group(2), fn.group(1).rstrip(":").split("::")[-1], src):
                        pm = re.search(r"pto::\w+::(\w+)", params)
                        if pm:
                            msg = pm.group(1)
            reactions.append(Reaction(src, m.start(), "message:%s" % (msg or "?"), h, class_at(src, m.start())))
        if src.rel not in STAND_INS:
            for m in re.finditer(r"\bregisterHandler\s*\(", t):
                reactions += handler_registrations(src, index, m)
        # A stand-in's handler: m_answer.stand<pto::x::SName>(handler).
        for m in re.finditer(r"(?:\.|->)\s*stand\s*<\s*pto::\w+::(\w+)\s*>\s*\(", t):
            close = match_forward(t, m.end() - 1)
            h = handler_text(src, index, m.start(), close, m.end())
            # One that hands the message to an ask (kind.answer(...)) reacts through it.
            if re.search(r"(?:\.|->)\s*answer\s*\(", h):
                continue
            reactions.append(Reaction(src, m.start(), "message:%s" % m.group(1), h, class_at(src, m.start())))
        # Web replies.
        for m in re.finditer(r"\bsetResponseCallback\s*\(", t):
            close = match_forward(t, m.end() - 1)
            h = handler_text(src, index, m.start(), close, m.end())
            if re.search(r"(?:\.|->)\s*answer\s*\(", h):
                continue
            reactions.append(Reaction(src, m.start(), "http", h, class_at(src, m.start())))
    return reactions, unknown


def message_of_id(t, expr):
    """The message an id expression names: idOf<pto::x::SName>, or a constant set to one."""
    m = re.search(r"idOf<\s*pto::\w+::(\w+)\s*>", expr)
    if m:
        return m.group(1)
    c = re.search(r"\b" + re.escape(expr) + r"\s*=[^;]*idOf<\s*pto::\w+::(\w+)\s*>", t) if re.match(r"^\w+$", expr) else None
    return c.group(1) if c else expr


def handler_registrations(src, index, m):
    """The message handlers one registerHandler call of the window's own registers: itself, the
    rows {idOf<pto::x::SName>(), &Class::fn} of its function, or the calls of the local lambda
    it sits in."""
    t = src.text
    cls = class_at(src, m.start())
    close = match_forward(t, m.end() - 1)
    fn = function_at(src, m.start())
    fb = fn[2] if fn else 0
    fe = match_forward(t, fb) if fn else len(t)
    found = []
    rows = re.findall(r"idOf<\s*pto::\w+::(\w+)\s*>\s*\(\s*\)\s*,\s*&\s*(?:\w+::)+(\w+)", t[fb:fe])
    if rows:
        for msg, method in rows:
            h = "\n".join(s.text[b:e] for s, _p, b, e in index.bodies(method, cls, src))
            found.append(Reaction(src, m.start(), "message:%s" % msg, h, cls))
        return found
    lam = None
    for d in re.finditer(r"\bauto\s+(\w+)\s*=\s*\[", t[fb:m.start()]):
        lam = d
    if lam:
        body = t.find('{', fb + lam.end())
        if body >= 0 and match_forward(t, body) > m.start():
            for call in re.finditer(r"\b" + lam.group(1) + r"\s*\(", t[m.start():fe]):
                op = m.start() + call.end() - 1
                cclose = match_forward(t, op)
                args = split_args(t, op + 1, cclose - 1)
                msg = message_of_id(t, t[args[0][0]:args[0][1]].strip())
                h = handler_text(src, index, op, cclose, args[1][0] if len(args) > 1 else cclose)
                found.append(Reaction(src, op, "message:%s" % msg, h, cls))
            return found
    args = split_args(t, m.end(), close - 1)
    msg = message_of_id(t, t[args[0][0]:args[0][1]].strip())
    h = handler_text(src, index, m.start(), close, args[1][0] if len(args) > 1 else close)
    found.append(Reaction(src, m.start(), "message:%s" % msg, h, cls))
    return found


def own_waits(sources):
    found = {}
    for src in sources:
        if src.rel in MECHANISM:
            continue
        for m in re.finditer(r"\bLinkingHold\b|\bholdLinkingBox\s*\(|\breleaseLinkingBox\s*\(", src.text):
            found.setdefault(src.rel, src.line(m.start()))
    return found


def read_list(root):
    entries, faults = {}, []
    path = os.path.join(root, LIST)
    if not os.path.exists(path):
        return entries, faults
    for n, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        m = re.match(r"(\S+)\s+(\S+)\s+(\w+):\s*(\S.*)$", line)
        if not m or (m.group(3) not in KINDS and m.group(3) not in ("own", "open")):
            faults.append("%s:%d: does not parse (<file> <events> redraw|notice|store: <reason>)" % (LIST, n))
            continue
        for key in m.group(2).split(","):
            entries[(m.group(1), key)] = (m.group(3), m.group(4), n)
    return entries, faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", default=os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")))
    ap.add_argument("--list", action="store_true", help="print every reaction found and what holds it")
    opts = ap.parse_args()
    root = opts.root

    names = event_names(root)
    fired = store_events(root, names)
    messages = requests(root)
    sources = [Source(root, rel) for rel in cpp_scan.sources(root, WINDOW_DIRS)]
    index = Index(sources)
    reactions, faults = find_reactions(root, sources, index, set(fired))
    entries, list_faults = read_list(root)
    faults += list_faults
    used = set()
    still_open = []

    for r in reactions:
        entry = entries.get((r.src.rel, r.key))
        if entry is None:
            faults.append("%s: the reaction to %s goes through no ask and is named in no line of %s"
                          % (r.where(), r.key, LIST))
            continue
        used.add((r.src.rel, r.key))
        kind, reason, n = entry
        if kind == "open":
            still_open.append("%s %s" % (r.where(), r.key))
            continue
        if kind == "own":
            faults.append("%s:%d: %s is a reaction, not a wait" % (LIST, n, r.key))
            continue
        if kind == "notice":
            also = reason.startswith("(answer too)")
            answered = None
            if r.key.startswith("message:"):
                msg = r.key.split(":", 1)[1]
                if msg.startswith("S") and "C" + msg[1:] in messages:
                    answered = "%s answers C%s" % (msg, msg[1:])
            else:
                for rel, fn, params in fired.get(r.key, []):
                    pm = re.search(r"pto::\w+::S(\w+)", params)
                    if pm and "C" + pm.group(1) in messages:
                        answered = "%s is fired by %s in %s, the answer to C%s" % (r.key, fn, rel, pm.group(1))
                        break
            if answered and not also:
                faults.append("%s: %s: not a notice (%s:%d)" % (r.where(), answered, LIST, n))
            if also and not answered:
                faults.append("%s: %s answers no request: drop its \"(answer too)\" (%s:%d)" % (r.where(), r.key, LIST, n))
            continue
        parts = reach(index, r.src, r.cls, r.handler)
        for f in faults_of(parts):
            faults.append("%s: the %s reaction to %s %s (%s:%d)" % (r.where(), kind, r.key, f, LIST, n))
        if kind == "redraw":
            press = press_runs_it(index, r)
            if press:
                faults.append("%s: the redraw reaction to %s resets a state: the press %s (%s:%d)"
                              % (r.where(), r.key, press, LIST, n))

    waits = own_waits(sources)
    for rel, line in sorted(waits.items()):
        entry = entries.get((rel, "wait"))
        if entry is not None and entry[0] == "open":
            still_open.append("%s:%d wait" % (rel, line))
            used.add((rel, "wait"))
        elif entry is None or entry[0] != "own":
            faults.append("%s:%d: a wait of its own on the linking box, named in no 'wait own:' line of %s: a "
                          "window's request waits through its ask" % (rel, line, LIST))
        else:
            used.add((rel, "wait"))
    for (rel, key), (_kind, _reason, n) in sorted(entries.items(), key=lambda kv: kv[1][2]):
        if (rel, key) not in used:
            faults.append("%s:%d: %s %s names no reaction the check finds" % (LIST, n, rel, key))

    if opts.list:
        asks = []
        for src in sources:
            for m in re.finditer(r"\b(\w+)\(\)\s*\.\s*(ask|join)\s*\(", src.text):
                asks.append("%s:%d ask %s" % (src.rel, src.line(m.start()), m.group(1)))
        for a in asks:
            print(a)
        for r in reactions:
            e = entries.get((r.src.rel, r.key))
            print("%s %s %s" % (r.where(), r.key, "%s: %s" % (e[0], e[1]) if e else "UNGUARDED"))
    for f in faults:
        print(f)
    if still_open:
        print("check-answers: %d reaction(s) still open, named in %s" % (len(still_open), LIST))
    if faults:
        print("check-answers: %d fault(s)" % len(faults), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
