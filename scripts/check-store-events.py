#!/usr/bin/env python3
"""Every server message a store keeps reaches the open windows that draw it, through an event.

For each handler a store of data/ or workshop/model/ registers through LogicLink::on, the check
works out from the sources:
- the store's data members the handler writes, following the calls it makes to its own class
  (not to another object's or class's method of the same name) and to the free functions of the
  store's files and of the headers beside them; a member changed only through one field (directly
  or through a reference to it) counts as that field;
- the logic events it fires on the way;
- the windows that draw those members: every class of the screen folders whose code reaches the
  store (names its class) and reads the members, directly, through the store's methods, through
  the free fillers of those folders (called as free functions), or through a neighbour answer in
  app/ (the window names the neighbour's interface); a use that only sets a member reads nothing,
  a window of a file with others takes only the file's helpers it calls, and members read through
  one field each meet only writes of that field or of the whole member;
- the events each of those windows mentions (registers on), with those of its base classes.

A handler that writes a member some window draws must fire an event that window hears, and that
window's callbacks for what the handler fires must redraw all of it its opening drew (the opening:
the function that registers the callbacks and the usual opening functions, with what they call of
the window's own, less the lambdas they hand on and what a repeating timer draws anyway; a table's
reload runs its data source). A handler that writes store state and fires nothing, or a window
that hears none of its handler's events, must be named in store-events-listed.txt beside this
script with the reason; a window whose callback for an event redraws less is named there as
`Window <- Event [members]` with the reason. A registration whose set the check cannot tie to an
event fails unless named there as `Window ?? receiver` with the reason. A listing that says no window draws the handler's
members is checked against the windows found; a listing that no longer matches a fault is stale.
Prints each finding and exits 1 when there is one; --table prints what was derived for every handler.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import cpp_scan  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "store-events-listed.txt")
STORE_DIRS = ["data", "workshop/model"]
WINDOW_DIRS = ["ui", "GameCity", "workshop", "battle/ui", "battle/scene", "battle/view"]
ANSWER_DIRS = ["app"]
NO_WINDOW = "no window draws it"

# Names too common to tie a window to a store when it uses them on some other object.
GENERIC = {"clear", "size", "empty", "count", "find", "get", "begin", "end", "init", "reset", "data", "at",
           "insert", "erase", "push_back", "front", "back", "contains", "Instance", "getInstance", "instance",
           "destroyInstance", "deInit", "Deinit", "Init", "unregisterHandlers", "update", "type", "id", "name",
           "value", "level", "state", "show", "hide", "open", "close", "start", "stop", "list", "items", "time"}
MUTATORS = (r"push_back|emplace_back|emplace|insert|erase|clear|assign|reset|swap|resize|pop_back|pop_front|"
            r"push_front|set_\w+|mutable_\w+|add_\w+|clear_\w+|CopyFrom|MergeFrom|Swap|Clear|release|fill|"
            r"splice|remove|remove_if|merge|try_emplace|insert_or_assign|sort|unique")
# The key a store passes first (engine/base/DoorKey.h).
KEY_ARG = r"(?:engine::doors::key\s*\(\s*\)\s*,\s*)?"
REGISTER_METHOD = re.compile(r"LogicLink::on\s*(?:<\s*([\w:]+)\s*>)?\s*\(\s*" + KEY_ARG + r"this\s*,\s*&\s*(\w+)::(\w+)\s*\)")
USING_ALIAS = re.compile(r"\busing\s+(\w+)\s*=\s*([\w:]+)\s*;")
# A window's registration for an event: events->Set.RegisterCallback( or on([&]events->Set, ...).
REGISTRATION = re.compile(r"(?:->|\.)\s*(\w+)\s*(?:->|\.)\s*RegisterCallback\s*\(|\bon\s*\(\s*&?\s*\w+\s*->\s*(\w+)\s*,")
# The receiver of a registration: `e->RegisterCallback(` where e is a set or a local holding one.
SET_RECEIVER = re.compile(r"(?<![\w.>])(\w+)\s*(?:->|\.)\s*RegisterCallback\s*\(")
REGISTER_LAMBDA = re.compile(r"LogicLink::on\s*<\s*([\w:]+)\s*>\s*\(\s*" + KEY_ARG + r"\[")


def event_names(root, overrides):
    text = load(root, "events/LogicEventList.h", overrides)
    return set(re.findall(r"\bX\((\w+)(?:,\s*\w+)?\)", text))


def load(root, rel, overrides):
    if rel in overrides:
        return overrides[rel]
    return cpp_scan.read(os.path.join(root, rel))


def tokens_after_access(body):
    """Names used as a member or qualified name: x.name, x->name, X::name."""
    return set(re.findall(r"(?:\.|->|::)\s*(~?\w+)", body))


def mentioned_events(body, events, firing):
    """Events a body fires (firing=True) or hears (mentions outside a firing statement)."""
    found = set()
    for stmt in re.split(r"[;{}]", body):
        fires = bool(re.search(r"\bfireEvent\b|FireEvent\b|\bfire\w*\s*\(", stmt))
        if firing != fires and not (firing and "LogicEventSystem::" in stmt):
            continue
        # The event an ask's kind names answers the asker: the window does not hear it.
        if not firing and re.search(r"\bAskKind\s*<", stmt):
            continue
        for m in re.finditer(r"(?:::|->|\.|&)\s*(\w+)\b", stmt):
            if m.group(1) in events:
                found.add(m.group(1))
    return found


def written(body, members):
    """The members a body changes: assigned, mutated, bound to a non-const reference or handed on;
    each as `member.field` where every change goes through that field, else as the member."""
    body = re.sub(r"\bthis\s*->\s*", "", body)
    out = set()
    for x in members:
        if not re.search(r"\b%s\b" % re.escape(x), body):
            continue
        name = r"(?<![\w.])(?<!->)(?<!::)%s\b" % re.escape(x)
        keys = changes(body, name, x)
        for m in re.finditer(r"(?<=[\w>\s])&&?\s*(\w+)\s*[=:{(]\s*\*?\s*" + name + r"(\s*[;)}])?", body):
            start = max(body.rfind(c, 0, m.start()) for c in ";{}(,")
            if re.search(r"\bconst\b", body[start + 1:m.start()]):
                continue
            # What is written through a reference to the member (`Role& r = m_role;`) is the member's.
            if m.group(2) is None or body[m.start():m.end()].rstrip().endswith(":"):
                # Bound to a part of a field (`Box& b = m_role.boxes[i];`): that field changes.
                f = field_after(body, m.end())
                keys.add(f"{x}.{f}" if f and m.group(2) is None else x)
            else:
                keys |= changes(body[m.end():], r"(?<![\w.>])%s\b" % re.escape(m.group(1)), x)
        out |= {x} if x in keys else keys
    return out


def change_patterns(name):
    """How a body changes what `name` names: assigned, mutated, stepped, bound, sorted, handed on."""
    chain = r"(?:\s*\[[^\]\n]*\]|\s*(?:\.|->)\s*\w+|\s*\(\s*\))*"
    return [
        name + chain + r"\s*(?:[-+*/|&^%]?=(?!=)|<<=|>>=|\+\+|--)",
        name + chain + r"\s*(?:\.|->)\s*(?:%s)\s*\(" % MUTATORS,
        r"(?:\+\+|--)\s*\*?\s*" + name,
        r"\bfor\s*\(\s*(?!const\b)[\w:<>]+\s*&&?\s*[\w\[\],\s]+:\s*\*?\s*" + name,
        r"(?:std::)?(?:swap|sort|stable_sort|reverse|fill|shuffle|iota)\s*\(\s*" + name,
        r"[(,]\s*&?\s*" + name + r"\s*(?:\.\s*begin\s*\(\s*\)\s*)?[,)]",
    ]


def changes(body, name, x):
    """The keys of member x that a body changes through `name` (the member or a reference to it)."""
    patterns = change_patterns(name)
    keys = set()
    for n, p in enumerate(patterns):
        for m in re.finditer(p, body):
            # An assignment or a mutation through a field changes that field only.
            f = field_after(body, m.start() + re.match(name, body[m.start():]).end()) if n < 2 else None
            keys.add(f"{x}.{f}" if f else x)
    return keys


FIELD = re.compile(r"\s*(?:\.|->)\s*(\w+)\b(?!\s*\()")


def field_after(body, i):
    """The field named right after a member ending at i (`m_role.level`), or None."""
    m = FIELD.match(body, i)
    return m.group(1) if m else None


def read_keys(body, members):
    """The store's members a body reads, each as `member.field` where every use of it names a
    field, else as the member; a local copy or reference of it (`const Role& r = s.m_role;`)
    is read as the member, through its own fields."""
    keys = set()
    for x in members:
        # A use that only changes the member (assigned, cleared) reads nothing of it.
        name = r"(?<!\w)%s\b" % re.escape(x)
        changed = {m.start() + re.match(name, body[m.start():]).end() for p in change_patterns(name)[:2]
                   for m in re.finditer(p, body)}
        uses = [m.end() for m in re.finditer(r"(?<!\w)%s\b" % re.escape(x), body) if m.end() not in changed]
        if not uses:
            continue
        for m in re.finditer(r"(\w+)\s*=\s*[^;={}]*?(?<!\w)%s(?=\s*;)" % re.escape(x), body):
            through = [m.end() + a.end() for a in re.finditer(r"(?<![\w.>])%s\b" % re.escape(m.group(1)), body[m.end():])]
            # A copy that leaves the body (kept in a member of the window) is read whole.
            if through and m.end() in uses:
                uses.remove(m.end())
            uses += through
        fields = {field_after(body, i) for i in uses}
        keys |= {x} if None in fields else {f"{x}.{f}" for f in fields}
    return keys


def meet(reads, writes):
    """The written keys a reader's keys meet: the same field, or a whole member on either side."""
    out = set()
    for w in writes:
        wm = w.split(".")[0]
        for r in reads:
            if r == w or r == wm or w == r.split(".")[0]:
                out.add(w)
    return out


def free_calls(body):
    """The names a body calls as free functions: not x.f(), x->f(), nor a declaration `T f(...)`."""
    out = set()
    for m in re.finditer(r"(?<![\w.>])(\w+)\s*\(", body):
        before = re.search(r"(\w+|\S)\s*$", body[max(0, m.start() - 40):m.start()])
        if before and (before.group(1) == ">" or (re.fullmatch(r"\w+", before.group(1)) and before.group(1) not in
                                                  ("return", "else", "case", "throw", "co_return", "do"))):
            continue
        out.add(m.group(1))
    return out


def own_calls(body, cls):
    """The names a body calls on its own class or as free functions: not a member of another
    object (x.f(), x->f()), not another class's (Other::f()), not the class's constructor."""
    out = set()
    for m in re.finditer(r"(?<![.\w])(?:this\s*->\s*)?(?:(\w+)\s*::\s*)?(\w+)\s*\(", body):
        qual, name = m.group(1), m.group(2)
        if qual not in (None, cls) or name == cls:
            continue
        if body[max(0, m.start() - 2):m.start()] == "->" or body[max(0, m.start() - 2):m.start()] == "::":
            continue
        out.add(name)
    return out


# The functions a window runs when it opens, beside the one that registers its callbacks.
OPENINGS = {"init", "initLayer", "initUI", "initView", "initData", "initWithInfo", "onEnter", "show", "create",
            "build", "setup"}
# A table's reload runs the window's data source for it.
TABLE_RELOAD = re.compile(r"(?:\.|->)\s*(?:reloadData|updateCellAtIndex|reloadDataInPos)\s*\(|\breload\s*\(\s*\w*[tT]able")
TABLE_SOURCE = {"tableCellAtIndex", "numberOfCellsInTableView", "tableCellSizeForIndex", "cellSizeForTable"}
# Calls that run the lambda they are handed at once: what it reads is read there and then.
RUN_AT_ONCE = {"sort", "stable_sort", "find_if", "find_if_not", "count_if", "any_of", "all_of", "none_of",
               "remove_if", "erase_if", "for_each", "transform", "accumulate", "max_element", "min_element",
               "partition", "stable_partition", "lower_bound", "upper_bound", "copy_if", "minmax_element"}
LAMBDA = re.compile(r"(?<![\w\])])\[[^\[\]]*\]\s*(?:\((?:[^()]|\([^()]*\))*\))?\s*(?:mutable\s*)?(?:noexcept\s*)?"
                    r"(?:->\s*[\w:<>*&\s]+?)?\s*\{")


def enclosing(text, i):
    """The offset of the innermost bracket open at i, or -1."""
    depth = 0
    for j in range(i - 1, -1, -1):
        c = text[j]
        if c in ")]}":
            depth += 1
        elif c in "([{":
            if depth == 0:
                return j
            depth -= 1
    return -1


def name_before(text, i):
    m = re.search(r"(\w+)\s*(?:<[^<>;]*>)?\s*$", text[max(0, i - 80):i])
    return m.group(1) if m else ""


def strip_deferred(text):
    """The text with the bodies of the lambdas it hands on for later blanked (a button's, a
    timer's, a callback's): kept are those an algorithm runs at once, those called on the spot
    and those kept in a local."""
    out, last = [], 0
    for m in LAMBDA.finditer(text):
        if m.start() < last:
            continue
        end = cpp_scan.match_close(text, m.end() - 1, "{", "}")
        if end < 0:
            continue
        open_at = enclosing(text, m.start())
        called = open_at >= 0 and text[open_at] == "(" and name_before(text, open_at) in RUN_AT_ONCE
        if called or re.match(r"\s*\(", text[end:]) or re.search(r"(?<![=!<>])=\s*$", text[max(0, m.start() - 4):m.start()]):
            continue
        out.append(text[last:m.end()])
        out.append(re.sub(r"[^\n]", " ", text[m.end():end - 1]))
        last = end - 1
    out.append(text[last:])
    return "".join(out)


DOOR = re.compile(r"\bRedrawDoor\s+\w+\s*\{")


def door_registrations(body):
    """The registrations the redraw door members of a class body make, written as the check reads
    a window's own: `events->Set.RegisterCallback(this, <the door's draw>);` per set it names."""
    out = []
    for m in DOOR.finditer(body):
        close = cpp_scan.match_close(body, m.end() - 1, "{", "}")
        if close < 0:
            continue
        inner = body[m.end():close - 1]
        draw = LAMBDA.search(inner)
        end = cpp_scan.match_close(inner, draw.end() - 1, "{", "}") if draw else -1
        if end < 0:
            continue
        for event in re.findall(r"LogicEventSystem::(\w+)", inner[end:]):
            out.append(f"events->{event}.RegisterCallback(this, {inner[draw.start():end]});")
    return "\n".join(out)


def lambda_body(text, body):
    """The body of the lambda a registration's text hands on (written there, or a local it names),
    or the text itself (a `&Cls::name` or a call naming the callback)."""
    m = LAMBDA.search(text)
    if m is None:
        for name in cpp_scan.IDENT.findall(text):
            local = re.search(r"\b%s\s*=\s*(?=\[)" % re.escape(name), body)
            found = LAMBDA.match(body, local.end()) if local else None
            end = cpp_scan.match_close(body, found.end() - 1, "{", "}") if found else -1
            if end >= 0:
                # A local that wraps what it is handed (on(&Cls::name)): the text names that too.
                return text + "\n" + body[found.end():end - 1]
        return text
    end = cpp_scan.match_close(text, m.end() - 1, "{", "}")
    return text[m.end():end - 1] if end >= 0 else text


def registration_callback(body, start, end, wrapped=False):
    """The callback of a registration naming an event set between start and end, or None when
    the mention registers nothing."""
    after = re.compile(r"\s*(?:\.|->)\s*RegisterCallback\s*\(").match(body, end)
    if after:
        close = cpp_scan.match_close(body, after.end() - 1, "(", ")")
        return lambda_body(body[after.end():close - 1], body) if close >= 0 else None
    open_at = enclosing(body, start)
    if open_at < 0:
        return None
    if body[open_at] == "(":
        # on(e->Set, cb), bind(e.Set, &Cls::name), join(&e->Set, ...): a call handed the set and
        # a callback, written there or kept in a local.
        name = name_before(body, open_at)
        close = cpp_scan.match_close(body, open_at, "(", ")")
        if close < 0 or "UnRegister" in name or re.search(r"[Ff]ire|^(?:if|for|while|switch|return)$", name):
            return None
        args = body[end:close - 1]
        named = name == "on" or re.search(r"[Rr]egister|[Ss]ubscribe|[Ww]atch|[Ll]isten", name)
        if not named and not (LAMBDA.search(args) or re.search(r"&\s*\w+::\w+", args)):
            # The set handed through a wrapper first: on(heroSet(e->Set), cb).
            start_of = open_at - len(name) if not args.strip() else -1
            return registration_callback(body, start_of, close, True) if start_of > 0 and not wrapped else None
        return lambda_body(args, body)
    if body[open_at] == "{":
        # The sets of a loop that registers each: the loop's body registers them.
        head = enclosing(body, open_at)
        if head < 0 or body[head] != "(" or name_before(body, head) != "for":
            return None
        close = cpp_scan.match_close(body, head, "(", ")")
        if close < 0:
            return None
        rest = re.compile(r"\s*").match(body, close).end()
        stop = cpp_scan.match_close(body, rest, "{", "}") if body.startswith("{", rest) else body.find(";", rest) + 1
        loop = body[rest:stop] if stop > 0 else ""
        if not re.search(r"RegisterCallback|\bon\s*\(", loop) or "UnRegister" in loop:
            return None
        return lambda_body(loop, body)
    return None


class Store:
    def __init__(self, name):
        self.name = name
        self.members = set()
        self.mutable = set()  # members a const method may change
        self.methods = {}  # name -> [Function]
        self.files = set()
        self.helpers = {}  # free functions of the store's files: name -> [Function]
        self.declared = []  # the class bodies, nested blocks blanked

    def gives_nothing(self, name):
        """The method returns nothing and fills no parameter: its caller gets none of what it reads.
        A parameter that may carry data out (a non-const reference or pointer, a callable) says no."""
        found = False
        for flat in self.declared:
            for m in re.finditer(r"(?:^|[;:}\s])(?:virtual\s+|static\s+|inline\s+)*([\w:<>]+)\s+%s\s*\(([^()]*)\)"
                                 % re.escape(name), flat):
                if m.group(1) != "void":
                    return False
                for param in filter(None, (p.strip() for p in m.group(2).split(","))):
                    if re.search(r"[&*]", param) and not param.startswith("const ") or re.search(r"function|<", param):
                        return False
                found = True
        return found


class Model:
    """What the check derives from the tree."""

    def __init__(self, root, overrides=None):
        self.root = root
        overrides = overrides or {}
        self.events = event_names(root, overrides)
        self.code = {}
        self._functions = {}
        for rel in cpp_scan.sources(root, STORE_DIRS + WINDOW_DIRS + ANSWER_DIRS):
            self.code[rel] = cpp_scan.blank(load(root, rel, overrides))
        self._stores(overrides)
        self._windows()

    def functions(self, rel):
        if rel not in self._functions:
            self._functions[rel] = cpp_scan.functions(self.code[rel], rel)
        return self._functions[rel]

    # --- stores -------------------------------------------------------------------------------
    def _stores(self, overrides):
        store_files = [p for p in self.code if p.split("/")[0] == "data" or p.startswith("workshop/model/")]
        classes, funcs = {}, []
        for rel in store_files:
            code = self.code[rel]
            for name, (bases, body) in cpp_scan.classes(code).items():
                classes.setdefault(name, []).append((rel, body))
            funcs.extend(self.functions(rel))
        self.handlers = []  # (key, store, message, Function)
        owners = {}
        for f in funcs:
            # A registering function may name its class through a local alias (using Self = Store).
            alias = dict(USING_ALIAS.findall(f.body))
            for m in REGISTER_METHOD.finditer(f.body):
                cls = alias.get(m.group(2), m.group(2)).split("::")[-1]
                owners.setdefault(cls, set()).add(f.path)
                self.handlers.append([f"{cls}::{m.group(3)}", cls, m.group(1), m.group(3), None])
            for m in REGISTER_LAMBDA.finditer(f.body):
                if f.cls is None:
                    continue
                start = f.body.index("(", m.end() - 1)
                brace = f.body.find("{", start)
                end = cpp_scan.match_close(f.body, brace, "{", "}") if brace >= 0 else -1
                if end < 0:
                    continue
                owners.setdefault(f.cls, set()).add(f.path)
                short = m.group(1).split("::")[-1]
                lam = cpp_scan.Function(f.cls, f"on<{short}>", f.path, f.body[brace:end])
                self.handlers.append([f"{f.cls}::on<{short}>", f.cls, m.group(1), None, lam])
        self.stores = {}
        for name in owners:
            s = Store(name)
            for rel, body in classes.get(name, []):
                s.files.add(rel)
                s.members |= cpp_scan.data_members(body)
                s.declared.append(cpp_scan.top_level(body))
                s.mutable |= cpp_scan.mutable_members(body)
                for fn in cpp_scan.functions(body, rel, inside_class=name):
                    s.methods.setdefault(fn.name, []).append(fn)
            for f in funcs:
                if f.cls == name:
                    s.methods.setdefault(f.name, []).append(f)
                    s.files.add(f.path)
            # The store's free helpers: those of its files and of the headers beside them.
            folders = {os.path.dirname(rel) for rel in s.files}
            for f in funcs:
                if f.cls is None and (f.path in s.files or (f.path.endswith(".h") and os.path.dirname(f.path) in folders)):
                    s.helpers.setdefault(f.name, []).append(f)
            self.stores[name] = s
        for h in self.handlers:
            s = self.stores[h[1]]
            if h[4] is None:
                found = s.methods.get(h[3], [])
                h[4] = found[0] if found else cpp_scan.Function(h[1], h[3], "", "")

    def closure(self, store, bodies):
        """Every body reached from `bodies` through calls to the store's methods and helpers."""
        seen, todo, out = set(), list(bodies), []
        while todo:
            body = todo.pop()
            if id(body) in seen:
                continue
            seen.add(id(body))
            out.append(body)
            for call in own_calls(body, store.name):
                for f in store.methods.get(call, []) + store.helpers.get(call, []):
                    if call not in ("init", "clear", "unregisterHandlers") and id(f.body) not in seen:
                        todo.append(f.body)
        return out

    def handler_effects(self, h):
        store = self.stores[h[1]]
        bodies = self.closure(store, [h[4].body])
        const = {id(f.body) for fs in store.methods.values() for f in fs if f.const}
        writes, fires = set(), set()
        for b in bodies:
            writes |= written(b, store.mutable if id(b) in const else store.members)
            fires |= mentioned_events(b, self.events, True)
        return writes, fires

    def accessor_reads(self, store, name):
        """Members a store's method reads (its body and the methods it calls) or the member itself."""
        if name in store.members:
            return {name}
        if store.gives_nothing(name):
            return set()
        key = (store.name, name)
        if key in self._accessor_memo:
            return self._accessor_memo[key]
        reads = set()
        for b in self.closure(store, [f.body for f in store.methods.get(name, [])]):
            reads |= read_keys(b, store.members & set(cpp_scan.IDENT.findall(b)))
        self._accessor_memo[key] = reads
        return reads

    # --- windows ------------------------------------------------------------------------------
    def _windows(self):
        self.units = {}    # window class -> [bodies]
        self.methods_of = {}  # window class -> name -> [bodies]
        self.aliases = {}  # filler or answer name -> [(required names, body, path)]
        self.parts = {}  # window class -> {data member: its type}
        self.bases = {}  # class -> the classes it derives from
        self.own_names = {}  # window class -> the functions it defines: its methods, its files' helpers
        self.helpers_of = {}  # window class -> its files' free helpers it calls: name -> [bodies]
        per_file_free = {}
        inlines = {}
        for rel, code in self.code.items():
            if rel.split("/")[0] == "data" or rel.startswith("workshop/model/"):
                continue
            answer_dir = rel.split("/")[0] in ANSWER_DIRS
            defined = cpp_scan.classes(code)
            for name, (bases, _) in defined.items():
                self.bases.setdefault(name, set()).update(
                    n for n in re.findall(r"(\w+)\s*(?:<[^<>]*>)?\s*(?:,|$)", bases.strip())
                    if n not in ("public", "protected", "private", "virtual"))
            providers = {n for n, (bases, _) in defined.items() if re.search(r"\w+(Calls|Neighbour|Slots)\b", bases)}
            for name, (bases, body) in defined.items():
                inline = cpp_scan.functions(body, rel, inside_class=name)
                # A redraw door member registers its draw on the sets it names: read as the
                # registrations it makes when the window opens it (the opening draws too).
                doors = door_registrations(body)
                if doors and not answer_dir:
                    self.units.setdefault(name, []).append(doors)
                inlines.setdefault(rel, {})[name] = inline
                if name in providers:
                    need = set(re.findall(r"\w+(?:Calls|Neighbour|Slots)\b", bases))
                    for fn in inline:
                        self.aliases.setdefault(fn.name, []).append((need, fn.body, rel))
                elif not answer_dir:
                    self.parts.setdefault(name, {}).update(cpp_scan.member_types(body))
                    self.units.setdefault(name, []).extend(fn.body for fn in inline)
                    for fn in inline:
                        self.methods_of.setdefault(name, {}).setdefault(fn.name, []).append(fn.body)
            free = []
            for fn in self.functions(rel):
                if fn.cls is None:
                    free.append(fn)
                elif fn.cls in providers or answer_dir:
                    need = set(re.findall(r"\w+(?:Calls|Neighbour|Slots)\b", defined.get(fn.cls, ("", ""))[0]))
                    self.aliases.setdefault(fn.name, []).append((need, fn.body, rel))
                else:
                    self.units.setdefault(fn.cls, []).append(fn.body)
                    self.methods_of.setdefault(fn.cls, {}).setdefault(fn.name, []).append(fn.body)
            per_file_free[rel] = (free, {fn.cls for fn in self.functions(rel) if fn.cls} - providers)
        for rel, (free, owners) in per_file_free.items():
            owners = {o for o in owners if o in self.units}
            if not owners or rel.split("/")[0] in ANSWER_DIRS:
                for fn in free:  # a file of free fillers: what it reads, its callers read
                    self.aliases.setdefault(fn.name, []).append((set(), fn.body, rel))
            elif len(owners) == 1:
                only = next(iter(owners))
                self.units[only].extend(fn.body for fn in free)
                for fn in free:
                    self.helpers_of.setdefault(only, {}).setdefault(fn.name, []).append(fn.body)
                self.own_names.setdefault(only, set()).update(fn.name for fn in free)
            else:
                # A file of several windows: each takes the helpers it calls, directly or through another.
                for o in owners:
                    names, taken = set(), set()
                    for b in self.units[o]:
                        names |= free_calls(b)
                    grew = True
                    while grew:
                        grew = False
                        for fn in free:
                            if fn.name in names and id(fn.body) not in taken:
                                taken.add(id(fn.body))
                                names |= free_calls(fn.body)
                                self.units[o].append(fn.body)
                                self.helpers_of.setdefault(o, {}).setdefault(fn.name, []).append(fn.body)
                                self.own_names.setdefault(o, set()).add(fn.name)
                                grew = True
        self.units = {k: v for k, v in self.units.items() if v}
        for unit, methods in self.methods_of.items():
            self.own_names.setdefault(unit, set()).update(methods)
        # A filler or answer whose name many classes define too (create, initLayer, ...) cannot be
        # told from them by name: it ties no window to a store.
        defined, inline = {}, inlines
        for rel, code in self.code.items():
            for fn in self.functions(rel):
                if fn.cls:
                    defined.setdefault(fn.name, set()).add(fn.cls)
            for name, fns in inline.get(rel, {}).items():
                for fn in fns:
                    defined.setdefault(fn.name, set()).add(name)
        self.common_names = {n for n, owners in defined.items() if len(owners) >= 3}
        self._alias_memo = {}
        self._info_memo = {}
        self._names_memo = {}
        self._accessor_memo = {}
        self._kept = []

    def _info(self, bodies):
        """(names used, names used as members, names called) of some bodies, kept per body list."""
        key = tuple(id(b) for b in bodies)
        if key not in self._info_memo:
            text = "\n".join(bodies)
            self._info_memo[key] = (set(cpp_scan.IDENT.findall(text)), tokens_after_access(text) - GENERIC,
                                    set(re.findall(r"(\w+)\s*\(", text)) - GENERIC,
                                    free_calls(text) - GENERIC)
        return self._info_memo[key]

    def reads_of(self, bodies, store, depth=0, rel=None, own=frozenset(), named=False):
        """Members of `store` some bodies read, directly or through fillers and answers: in each
        body, the store's members and methods it uses where it names the store. `own` are the
        names the window defines itself: its plain calls of them are its own, not a filler's.
        `named`: the bodies are of a window that names the store elsewhere (a helper of its file
        hands the store on)."""
        reads = set()
        for body in bodies:
            names, accessed, called, called_free = self._info([body])
            # A filler or answer may reach the store through a helper of its file.
            if named or store.name in names or (rel is not None and store.name in self._file_names(rel)):
                for name in accessed:
                    if name in store.methods or name in store.members:
                        if name.startswith("process") or name.startswith("~"):
                            continue
                        if name in store.members:
                            reads |= read_keys(body, {name})
                        else:
                            reads |= self.accessor_reads(store, name)
            if depth >= 2:
                continue
            for name in called & self.aliases.keys():
                if name in own and not re.search(r"(?:\.|->|::)\s*%s\s*\(" % re.escape(name), body):
                    continue
                for need, alias, alias_rel in self.aliases[name]:
                    # An answer is told from others by its interface, which the caller names; a
                    # filler by its name, unless many classes define it too.
                    # A filler is a free function: x.name() or x->name() is another object's.
                    if (need and not need & names) or (not need and (name in self.common_names or
                                                                      name not in called_free)):
                        continue
                    key = (id(alias), store.name, depth)
                    if key not in self._alias_memo:
                        self._alias_memo[key] = self.reads_of([alias], store, depth + 1, alias_rel)
                    reads |= self._alias_memo[key]
        return reads

    def _file_names(self, rel):
        if rel not in self._names_memo:
            self._names_memo[rel] = set(cpp_scan.IDENT.findall(self.code[rel]))
        return self._names_memo[rel]

    def polled(self, unit):
        """The bodies a window runs every frame or tick: its update (a scene's step), its repeating timers' functions
        and what they call of its own (a timer's, not the lambdas they hand on)."""
        methods = self.methods_of.get(unit, {})
        # A common scene's own part of the frame is its step, which its update runs.
        frame = ["update"] + (["step"] if "CommonScene" in self.all_bases(unit) else [])
        seen, todo = set(), [(b, False) for name in frame for b in methods.get(name, [])]
        # What a repeating timer runs is drawn anew at each of its ticks, as the update is.
        for body in self.units.get(unit, []):
            for m in re.finditer(r"(?<![\w.>])schedule\s*\(", body):
                end = cpp_scan.match_close(body, m.end() - 1, "(", ")")
                text = body[m.end():end] if end > 0 else ""
                for call in own_calls(text, unit) | set(re.findall(r"&\s*\w+::(\w+)", text)):
                    todo.extend((b, True) for b in methods.get(call, []))
        while todo:
            body, timer = todo.pop()
            if id(body) in seen:
                continue
            seen.add(id(body))
            text = strip_deferred(body) if timer else body
            for call in set(re.findall(r"(?<![.\w])(?:this\s*->\s*)?(\w+)\s*\(", text)):
                todo.extend((b, timer) for b in methods.get(call, []) if id(b) not in seen)
        return seen

    def hears(self, unit, seen=None):
        """The events a window registers on, its base classes' with them."""
        seen = seen if seen is not None else set()
        seen.add(unit)
        out = set()
        for b in self.units.get(unit, []):
            out |= mentioned_events(b, self.events, False)
        for base in self.bases.get(unit, ()):
            if base not in seen:
                out |= self.hears(base, seen)
        return out

    def heard_by_parts(self):
        """part class -> the events its holders register on and hand to it: a window drawn in parts
        (a class it holds as a member) registers for them, and its callback, or a method of its
        own that the callback calls, calls the part."""
        out = {}
        for holder, members in self.parts.items():
            parts = {m: t for m, t in members.items() if t in self.units and t != holder}
            if not parts or holder not in self.units:
                continue
            methods = self.methods_of.get(holder, {})
            for body in self.units[holder]:
                for m in REGISTRATION.finditer(body):
                    event = m.group(1) or m.group(2)
                    opening = m.end() - 1 if m.group(1) else body.index("(", m.start())
                    end = cpp_scan.match_close(body, opening, "(", ")")
                    if event not in self.events or end < 0:
                        continue
                    reached, todo, seen = [], [body[opening + 1:end]], set()
                    while todo and len(seen) < 8:  # the callback, then the holder's methods it calls
                        text = todo.pop()
                        reached.append(text)
                        calls = re.findall(r"(?<![.\w>])(\w+)\s*\(|&\s*\w+::(\w+)", text)
                        for call in {a or b for a, b in calls} - seen:
                            seen.add(call)
                            todo.extend(methods.get(call, []))
                    for text in reached:
                        for member in set(re.findall(r"\b(\w+)\s*(?:\.|->)\s*\w+\s*\(", text)) & parts.keys():
                            out.setdefault(parts[member], set()).add(event)
        return out

    # --- drawn whole --------------------------------------------------------------------------
    def own_methods(self, unit, seen=None):
        """name -> bodies of what a window may call as its own: its methods, those of its bases it
        does not override, and its files' helpers."""
        seen = seen if seen is not None else set()
        seen.add(unit)
        out = {}
        for base in self.bases.get(unit, ()):
            if base not in seen:
                out.update(self.own_methods(base, seen))
        out.update(self.helpers_of.get(unit, {}))
        out.update(self.methods_of.get(unit, {}))
        return out

    def all_bases(self, unit, seen=None):
        seen = seen if seen is not None else set()
        for base in self.bases.get(unit, ()):
            if base not in seen:
                seen.add(base)
                self.all_bases(base, seen)
        return seen

    def slot_calls(self, store, fn):
        """(slot interface, method) of each call a handler makes, directly or through its store's
        methods, on a window through a store slot: `if (LobbySlot* l = StoreSlots::currentLobby())
        l->updateRoleInfo(true);`."""
        out = set()
        for body in self.closure(store, [fn.body]):
            for m in re.finditer(r"(\w+)\s*\*\s*(\w+)\s*=\s*[\w:]*StoreSlots::\w+\s*\(\s*\)\s*\)\s*(\w+)\s*->\s*(\w+)\s*\(", body):
                if m.group(2) == m.group(3):
                    out.add((m.group(1), m.group(4)))
        return sorted(out)

    def kept(self, text):
        """The text kept alive: the memos key on a body's id."""
        self._kept.append(text)
        return text

    def registrations(self, unit, seen=None):
        """(event, the callback's text, the body it sits in) of every registration of a window
        and of its bases: `e->Set.RegisterCallback(this, cb)`, `on(e->Set, cb)`, and a loop
        over sets `for (LogicEventSet* s : {&e->A, &e->B}) s->RegisterCallback(this, cb)`."""
        seen = seen if seen is not None else set()
        seen.add(unit)
        out = []
        for body in self.units.get(unit, []):
            for m in re.finditer(r"(?:->|\.|&)\s*(\w+)\b", body):
                event = m.group(1)
                if event not in self.events:
                    continue
                stmt = body[max(body.rfind(c, 0, m.start()) for c in ";{}") + 1:m.start()]
                if re.search(r"\bfireEvent\b|FireEvent\b|\bfire\w*\s*\(|UnRegister", stmt + body[m.end():m.end() + 40]):
                    continue
                text = registration_callback(body, m.start(), m.end())
                if text is not None:
                    out.append((event, self.kept(text), body))
            for m in SET_RECEIVER.finditer(body):
                for event in sorted(self.set_variable(unit, body, m.group(1), m.start())):
                    text = registration_callback(body, m.start(), m.end(1))
                    if text is not None:
                        out.append((event, self.kept(text), body))
        for base in self.bases.get(unit, ()):
            if base not in seen:
                out.extend(self.registrations(base, seen))
        return out

    def set_variable(self, unit, body, name, at):
        """The events a local set variable registered on at `at` holds: `LogicEventSet* e =
        &events->Set;` or `= setOf();`, a function of the window's own that returns an event set."""
        if name in self.events:
            return set()
        found = None
        for m in re.finditer(r"\b%s\s*=\s*(?!=)" % re.escape(name), body[:at]):
            found = m
        if found is None:
            return set()
        init = re.match(r"&?\s*(?:(\w+)\s*\(\s*\)|[\w:]+(?:\s*(?:->|\.)\s*\w+)*)", body[found.end():])
        if init is None:
            return set()
        if init.group(1):
            texts = self.own_methods(unit).get(init.group(1), [])
            return {e for t in texts for r in re.findall(r"\breturn\b[^;]*;", t)
                    for e in re.findall(r"(?:->|\.|::)\s*(\w+)\b", r) if e in self.events}
        last = re.findall(r"(?:->|\.|::)\s*(\w+)", init.group(0))
        return {last[-1]} if last and last[-1] in self.events else set()

    def unread_registrations(self, unit):
        """The receivers of a window's own RegisterCallback calls the check cannot tie to an event
        set: neither a set named there, a local holding one, nor a loop's variable over sets."""
        out = set()
        for body in self.units.get(unit, []):
            for m in SET_RECEIVER.finditer(body):
                name = m.group(1)
                if name in self.events or self.set_variable(unit, body, name, m.start()):
                    continue
                # The variable of a loop over sets: for (LogicEventSet* s : {&e->A, &e->B}) s->Register...
                loop = None
                for loop in re.finditer(r"\bfor\s*\(", body[:m.start()]):
                    pass
                head = body[loop.end():m.start()] if loop else ""
                if loop and ";" not in head and re.search(r"\b%s\s*:" % re.escape(name), head) and any(
                        e in self.events for e in re.findall(r"(?:->|\.)\s*(\w+)", head)):
                    continue
                # A local helper handed the set: its calls, join(e->Set, cb), are read as registrations.
                helper = re.search(r"\bauto\s+(\w+)\s*=\s*\[[^\]]*\]\s*\(([^,)]*)[^{}]*\{[^{}]*$", body[:m.start()])
                if helper and re.search(r"\b%s\s*$" % re.escape(name), helper.group(2)):
                    continue
                out.add(name)
        return out

    def reached(self, unit, texts, methods, polled, refs):
        """The window's bodies run from `texts`: they and the window's own functions they call, a
        callback's deferred lambdas (a button's, a timer's) left out; `refs` follows `&Cls::name`
        too (a callback named so)."""
        out, todo, seen = [], [strip_deferred(t) for t in texts], set()
        parts = {m: t for m, t in self.parts.get(unit, {}).items() if t in self.units and t != unit}
        while todo:
            text = todo.pop()
            out.append(self.kept(text))
            names = own_calls(text, unit)
            if TABLE_RELOAD.search(text):
                names |= TABLE_SOURCE
            if refs:
                names |= set(re.findall(r"&\s*\w+::(\w+)", text))
            for name in names - seen:
                seen.add(name)
                todo.extend(strip_deferred(b) for b in methods.get(name, []) if id(b) not in polled)
            # A part the window holds (a member of a window class) draws what the window asks of it.
            for member, call in re.findall(r"(?<![\w.>])(\w+)\s*(?:\.|->)\s*(\w+)\s*\(", text):
                part = parts.get(member)
                if part is not None and (part, call) not in seen:
                    seen.add((part, call))
                    todo.extend(strip_deferred(b) for b in self.own_methods(part).get(call, []))
        return out

    def redraws(self, unit, polled):
        """Per event a window registers on: (the bodies its opening runs, those its callback runs).
        The opening is what the registering function and the usual opening functions (init,
        initLayer, onEnter, show, create, the constructor) run, the callbacks left out."""
        methods = self.own_methods(unit)
        regs = self.registrations(unit)
        if not regs:
            return {}
        starts = [b for name in OPENINGS | {unit} for b in methods.get(name, [])]
        starts += [body for _, _, body in regs]
        opening = self.reached(unit, list({id(b): b for b in starts}.values()), methods, polled, False)
        out = {}
        for event, text, _ in regs:
            # A callback may redraw through what a timer runs too.
            out.setdefault(event, (opening, []))[1].extend(self.reached(unit, [text], methods, set(), True))
        return out


PARTIAL_LINE = re.compile(r"(\w+)\s*<-\s*(\w+)\s*\[([^\]]*)\]\s*:\s*(.+)$")


def load_partial(path):
    """(window, event) -> (the members named, reason) of the lines `Window <- Event [members]:
    reason`: the window's callback for the event redraws none of those members its opening drew."""
    if not os.path.exists(path):
        return {}
    out = {}
    for n, line in enumerate(cpp_scan.read(path).splitlines(), 1):
        if re.match(r"\s*\w+\s*<-", line):
            m = PARTIAL_LINE.match(line.strip())
            if not m:
                raise SystemExit(f"{path}:{n}: not `Window <- Event [members]: reason`")
            out[(m.group(1), m.group(2))] = (set(re.findall(r"[\w.]+", m.group(3))), m.group(4))
    return out


UNREAD_LINE = re.compile(r"(\w+)\s*\?\?\s*(\w+)\s*:\s*(.+)$")


def load_unread(path):
    """(window, receiver) -> reason of the lines `Window ?? receiver: reason`: a registration
    whose set the check cannot tie to an event, and why it draws nothing a store writes."""
    out = {}
    for n, line in enumerate(cpp_scan.read(path).splitlines() if os.path.exists(path) else [], 1):
        if re.match(r"\s*\w+\s*\?\?", line):
            m = UNREAD_LINE.match(line.strip())
            if not m:
                raise SystemExit(f"{path}:{n}: not `Window ?? receiver: reason`")
            out[(m.group(1), m.group(2))] = m.group(3)
    return out


def load_list(path):
    """handler -> {window or None: reason}; a line is `Store::handler [-> Window]: reason`."""
    entries = {}
    if not os.path.exists(path):
        return entries
    for n, line in enumerate(cpp_scan.read(path).splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#") or re.match(r"\w+\s*(?:<-|\?\?)", line):
            continue
        m = re.match(r"([\w:<>]+)\s*(?:->\s*(\w+))?\s*:\s*(.+)$", line)
        if not m:
            raise SystemExit(f"{path}:{n}: not `Store::handler [-> Window]: reason`")
        entries.setdefault(m.group(1), {})[m.group(2)] = m.group(3)
    return entries


def drawn_whole(model, fired_by, polled, slot_calls):
    """(window, event, store, what its callbacks miss, the handlers writing it) of every window
    whose callbacks for what a store's handler fires redraw less than its opening drew of what
    that handler writes. A handler firing two events the window hears is met by both callbacks,
    and by what it calls of the window through a store slot the window answers."""
    out = []
    for unit in sorted(model.units):
        own = model.own_names.get(unit, frozenset())
        redraws = model.redraws(unit, polled[unit])
        if not redraws:
            continue
        opening = next(iter(redraws.values()))[0]
        stores = {}  # store -> handler -> (what it writes, the events it fires that the window hears)
        for event in redraws:
            for store_name, key, writes in fired_by.get(event, []):
                stores.setdefault(store_name, {}).setdefault(key, (writes, set()))[1].add(event)
        for store_name, handlers in sorted(stores.items()):
            store = model.stores[store_name]
            named = any(store_name in model._info([b])[0] for b in model.units[unit])
            drew = model.reads_of(opening, store, own=own, named=named)
            if not drew:
                continue
            redrew = {e: model.reads_of(redraws[e][1], store, own=own, named=named)
                      for e in set().union(*(events for _, events in handlers.values()))}
            missed = {}  # event -> (what is missed, by which handlers)
            for key, (writes, events) in sorted(handlers.items()):
                covered = set().union(*(redrew[e] for e in events))
                for slot, method in slot_calls.get(key, ()):
                    if slot in model.all_bases(unit):
                        bodies = model.reached(unit, model.own_methods(unit).get(method, []), model.own_methods(unit),
                                               set(), True)
                        covered |= model.reads_of(bodies, store, own=own, named=named)
                lost = {w for w in meet(drew, writes) if not meet(covered, {w})}
                for e in events if lost else ():
                    missed.setdefault(e, (set(), set()))
                    missed[e][0].update(lost)
                    missed[e][1].add(key)
            for event, (lost, keys) in sorted(missed.items()):
                out.append((unit, event, store_name, sorted(lost), sorted(keys)))
    return out


def check(root=ROOT, list_path=LIST, overrides=None, table=False):
    """The findings (empty when the tree passes) and the derived rows."""
    model = Model(root, overrides)
    listed = load_list(list_path)
    used = set()
    problems, rows = [], []
    hears = {u: model.hears(u) for u in model.units}
    for part, heard in model.heard_by_parts().items():
        hears[part] |= heard
    drawn = {}  # store -> window -> members it reads
    fired_by = {}  # event -> [(store, handler, what it writes)]
    slot_calls = {}  # handler -> [(slot interface, method)] it calls on a window through a store slot
    polled = {u: model.polled(u) for u in model.units}
    for key, store_name, message, method, fn in sorted(model.handlers, key=lambda h: h[0]):
        store = model.stores[store_name]
        writes, fires = model.handler_effects([key, store_name, message, method, fn])
        for event in fires:
            fired_by.setdefault(event, []).append((store_name, key, writes))
        slot_calls[key] = model.slot_calls(store, fn)
        readers = {}
        if writes:
            if store_name not in drawn:
                # What a window reads in its frame update it draws anew every frame.
                drawn[store_name] = {u: model.reads_of([x for x in b if id(x) not in polled[u]], store,
                                                       own=model.own_names.get(u, frozenset()))
                                     for u, b in model.units.items()}
            for unit, reads in drawn[store_name].items():
                r = meet(reads, writes)
                if r:
                    readers[unit] = r
        deaf = sorted(u for u in readers if not hears[u] & fires)
        rows.append((key, sorted(writes), sorted(fires), {u: sorted(r) for u, r in readers.items()}, deaf))
        entry = listed.get(key, {})
        if writes and not fires:
            reason = entry.get(None)
            if reason is None:
                problems.append(f"{key} writes {', '.join(sorted(writes))} and fires no event"
                                + (f"; drawn by {', '.join(sorted(readers))}" if readers else "")
                                + ": fire one, or list it with the reason")
            else:
                used.add((key, None))
                if reason.startswith(NO_WINDOW) and readers:
                    problems.append(f"{key} is listed as `{NO_WINDOW}`, but "
                                    + "; ".join(f"{u} reads {', '.join(sorted(r))}" for u, r in sorted(readers.items())))
            continue
        for u in deaf:
            if u in entry:
                used.add((key, u))
            elif None in entry and not entry[None].startswith(NO_WINDOW):
                used.add((key, None))
            else:
                problems.append(f"{key} writes {', '.join(sorted(readers[u]))}, which {u} draws, and fires "
                                f"{', '.join(sorted(fires))}, which {u} does not hear: register it there, or list "
                                f"`{key} -> {u}` with the reason")
    partial = load_partial(list_path)
    redraw_rows = drawn_whole(model, fired_by, polled, slot_calls)
    missed = {}  # (window, event) -> what its callback misses, of every store
    for unit, event, store_name, missing, handlers in redraw_rows:
        missed.setdefault((unit, event), set()).update(missing)
        named = partial.get((unit, event), (set(), ""))[0]
        if set(missing) - named:
            problems.append(f"{unit} redraws on {event} only part of what its opening draws of {store_name}: not "
                            f"{', '.join(m for m in missing if m not in named)}, which {', '.join(handlers)} writes: "
                            f"redraw through the function the opening draws with, or list `{unit} <- {event} "
                            f"[{', '.join(missing)}]` with the reason")
    for (unit, event), (named, _) in sorted(partial.items()):
        stale = named - missed.get((unit, event), set())
        if stale == named:
            problems.append(f"listed {unit} <- {event} is no fault now: remove the line")
        elif stale:
            problems.append(f"listed {unit} <- {event} names {', '.join(sorted(stale))}, which it redraws now: "
                            f"take them off the line")
    unread = load_unread(list_path)
    for unit in sorted(model.units):
        for name in sorted(model.unread_registrations(unit)):
            if (unit, name) not in unread:
                problems.append(f"{unit} registers through `{name}`, which the check cannot tie to an event set: "
                                f"name the set there, or list `{unit} ?? {name}` with the reason")
    for unit, name in sorted(unread):
        if name not in model.unread_registrations(unit):
            problems.append(f"listed {unit} ?? {name} is no unread registration now: remove the line")
    known = {r[0] for r in rows}
    for key, entry in listed.items():
        for window in entry:
            if key not in known:
                problems.append(f"listed {key} is no handler of a store: remove the line")
            elif (key, window) not in used:
                problems.append(f"listed {key}{' -> ' + window if window else ''} is no fault now: remove the line")
    if table:
        for key, writes, fires, readers, deaf in rows:
            print(f"{key}\n  writes: {', '.join(writes) or '-'}\n  fires: {', '.join(fires) or '-'}")
            for u, r in sorted(readers.items()):
                print(f"  drawn by {u}{' (deaf)' if u in deaf else ''}: {', '.join(r)}")
    return problems, rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--table", action="store_true", help="print what was derived for every handler")
    parser.add_argument("--root", default=ROOT)
    parser.add_argument("--list", default=LIST)
    args = parser.parse_args()
    problems, rows = check(args.root, args.list, table=args.table)
    for p in problems:
        print(f"check-store-events: {p}", file=sys.stderr)
    listed = sum(len(v) for v in load_list(args.list).values()) + len(load_partial(args.list)) + len(load_unread(args.list))
    print(f"check-store-events: {len(rows)} handlers, {listed} listed, {len(problems)} unlisted faults")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
