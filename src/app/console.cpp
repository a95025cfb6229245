/*
 * Runs one-line text commands against a live engine. splitLine cuts a line into words, and
 * Console::runLine passes them to run_, which unwraps `expect` and hands the command to dispatch_.
 * That looks among the command families first, then in the table of generic commands, whose
 * handlers queue input for the next frame, work on the engine directly, or answer through answer_.
 * A handler gives up by throwing ConsoleError, and runLine adds the line number. Once the game
 * quits during a frame, over_ stays set and later lines do not run.
 */
#include "app/console.h"
#include "app/shown_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <limits>

#include "platform/audio/audio.h"
#include "platform/core/codecs.h"
#include "platform/core/echo.h"
#include "platform/core/numbers.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
#include "platform/engine/engine.h"
#include "platform/fx/fx.h"
#include "platform/input/input.h"
#include "platform/profile/profile_store.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/ui.h"

namespace garrison {

// ---------------------------------------------------------------------------------------------
// Words

namespace {

// Works on a plain char without a locale. Bytes of a UTF-8 sequence, which are negative where char
// is signed, are simply not space, while std::isspace would be undefined for them. '\r' counts as
// space, so a line from a CRLF script loses its trailing carriage return.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Text that is all space leaves b equal to e after the first loop, so the result is empty and the
// second loop does not run.
std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

} // namespace

// Each word keeps its unescaped text together with the begin and end offsets of what was written,
// quotes included, so rawRest can cut the original back out of the same line. Quotes may open in
// mid-word: `a"b c"d` is the one word `ab cd`. Brackets hold spaces together: `{"a": [1, 2]}` is
// one word. A bracket left open takes the rest of the line into its word.
SplitLine splitLine(std::string_view line) {
    SplitLine out;
    size_t i = 0, n = line.size();
    for (;;) {
        while (i < n && isSpace(line[i]))
            ++i;
        if (i == n)
            break;
        // A comment starts only where a word would begin. `a#b` is one word, and a # inside quotes
        // or brackets is ordinary text.
        if (line[i] == '#') {
            out.comment = trim(line.substr(i + 1));
            break;
        }
        Word w;
        w.begin = i;
        // Notes that the word opens with a quote, which unescaping would otherwise hide: it keeps
        // `"12"` a string in wordValue and lets `"="` be an ordinary argument under `expect`. A
        // quote later in the word does not set it.
        w.quoted = line[i] == '"';
        int depth = 0; // inside [ ] or { }: JSON text, kept as written
        while (i < n) {
            char c = line[i];
            if (c == '"') {
                // The opening position is kept for the error below, which counts columns from 1: a
                // quote at offset 4 is reported as column 5.
                size_t open = i++;
                bool closed = false;
                if (depth > 0)
                    w.text += '"'; // JSON inside brackets keeps its quotes
                while (i < n) {
                    char q = line[i];
                    // The backslash and the character after it are taken as a pair, so `\"` does
                    // not close the quote. A backslash at the very end of the line has no partner
                    // and is added as plain text; the quote is then still open and the line is
                    // refused.
                    if (q == '\\' && i + 1 < n) {
                        char e = line[i + 1];
                        // JSON keeps every escape as written; outside it, only an unknown one
                        // NOLINTNEXTLINE(bugprone-branch-clone)
                        if (depth > 0) {
                            w.text += q;
                            w.text += e;
                        } else if (e == '"' || e == '\\') {
                            w.text += e;
                        } else if (e == 'n') {
                            w.text += '\n';
                        } else if (e == 't') {
                            w.text += '\t';
                        } else {
                            w.text += q;
                            w.text += e;
                        }
                        i += 2;
                        continue;
                    }
                    if (q == '"') {
                        if (depth > 0)
                            w.text += '"';
                        closed = true;
                        ++i;
                        break;
                    }
                    w.text += q;
                    ++i;
                }
                if (!closed)
                    throw ConsoleError("unterminated quote (opened at column " +
                                       std::to_string(open + 1) + ")");
                // Carries on with the same word, so text touching the closing quote joins it. An
                // empty pair of quotes still yields a word, with empty text.
                continue;
            }
            if (depth == 0 && isSpace(c))
                break;
            // One counter serves both kinds of bracket; whether the text is valid JSON is left to
            // the parser that reads it later. A closing bracket at depth 0 is an ordinary
            // character, so the depth cannot go below zero.
            if (c == '[' || c == '{')
                ++depth;
            else if ((c == ']' || c == '}') && depth > 0)
                --depth;
            w.text += c;
            ++i;
        }
        w.end = i;
        out.words.push_back(std::move(w));
    }
    return out;
}

// Gives the texts alone: the quoted flags and offsets are dropped, so `=` and `"="` come out
// alike.
std::vector<std::string> tokenize(std::string_view line) {
    std::vector<std::string> out;
    for (auto& w : splitLine(line).words)
        out.push_back(w.text);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Reading arguments

namespace {

// The reason carries no line number, because runLine puts it in front. [[noreturn]] tells the
// compiler that code after a failed check is not reached, so callers can dereference the checked
// pointer or optional right afterwards.
[[noreturn]] void fail(const std::string& reason) {
    throw ConsoleError(reason);
}

// An error echoes the words of its line through `echo`: a tab, a NUL or another control
// character in them is written as an escape, so the message stays one readable line that shows
// where it is (and a NUL does not cut it short), and a long word is cut to 80 characters.
std::string quote(std::string_view s) {
    return "\"" + echo(s) + "\"";
}

int64_t wholeNumber(const Word& w, std::string_view what) {
    auto v = parseWhole<int64_t>(w.text);
    if (!v)
        fail(std::string(what) + ": expected a whole number, got " + quote(w.text));
    return *v;
}

double number(const Word& w, std::string_view what) {
    std::string_view text = w.text;
    // One leading + is dropped before parsing, so `+5` reads as 5. The error message quotes the
    // word as it was given, sign included.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    auto v = parseWhole<double>(text);
    // Infinities and NaN are turned away here. Callers therefore get by with plain range tests
    // such as `s < 0`, which would be false for NaN and let it through.
    if (!v || !std::isfinite(*v))
        fail(std::string(what) + ": expected a number, got " + quote(w.text));
    return *v;
}

// A word as a value: JSON when it reads as JSON, else (or when quoted) a string.
Json wordValue(const Word& w) {
    // The flag decides before the parser does: `12` becomes a number and `true` a boolean, but
    // `"12"` stays a string. A word such as `Door` is not JSON; with exceptions switched off,
    // parse returns a discarded value, and the word itself is used.
    if (w.quoted)
        return Json(w.text);
    Json j = Json::parse(w.text, nullptr, false);
    if (j.is_discarded())
        return Json(w.text);
    return j;
}

std::string joinTexts(const std::vector<Word>& w, size_t from) {
    std::string s;
    // Words are joined by one space whatever spacing the line had, and their quotes are gone.
    // rawRest is the counterpart that keeps both.
    for (size_t i = from; i < w.size(); ++i) {
        if (i > from)
            s += ' ';
        s += w[i].text;
    }
    return s;
}

// The rest of the line from word `from`, exactly as written.
std::string_view rawRest(const std::vector<Word>& w, size_t from, std::string_view line) {
    // `line` must be the string the words were split from, since begin and end are offsets into
    // it. The slice stops at the last word's end, so a trailing comment is left out. The result is
    // a view and lasts no longer than the line's own storage.
    if (from >= w.size())
        return {};
    return line.substr(w[from].begin, w.back().end - w[from].begin);
}

// VALUE as the rest of the line: one word reads as a word; several read as one JSON text, or as
// the words themselves when that is not JSON.
Json restValue(const std::vector<Word>& w, size_t from, std::string_view line,
               std::string& asText) {
    // The caller makes sure that word `from` exists; `set` relies on the table's minimum of two
    // arguments. asText receives the plain text in both cases, so the caller can fall back on it
    // if the value is refused. For example, `1 2` is not one JSON text, so it becomes the string
    // `1 2`.
    if (from + 1 == w.size()) {
        asText = w[from].text;
        return wordValue(w[from]);
    }
    asText = joinTexts(w, from);
    Json j = Json::parse(rawRest(w, from, line), nullptr, false);
    if (j.is_discarded())
        return Json(asText);
    return j;
}

struct EngineResolver : Resolver {
    // Lets the readers of fields and operation arguments turn an object's name or path into an
    // object. It borrows the engine, so it must not outlive it; `call` and `set` build one on the
    // stack for a single command.
    explicit EngineResolver(Engine& e) : engine(e) {}
    Object* resolve(std::string_view nameOrPath) const override { return engine.find(nameOrPath); }
    Engine& engine;
};

std::string vec3Text(const glm::dvec3& v) {
    // World coordinates are doubles, but they are narrowed to float before formatting, so an
    // answer shows no more than float precision.
    return formatNumber(static_cast<float>(v.x)) + " " + formatNumber(static_cast<float>(v.y)) +
           " " + formatNumber(static_cast<float>(v.z));
}

// One answer is one line: a label holding a line break prints it as \n.
std::string oneLine(const std::string& s) {
    // Text without line breaks is returned unchanged. A backslash already in the text is not
    // doubled, so a real line break and a written \n look the same in the output.
    if (s.find_first_of("\r\n") == std::string::npos)
        return s;
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

const char* boolText(bool b) {
    return b ? "true" : "false";
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The commands

// What a command's handler works with: the engine, the line's words (the command word first) and
// the line as written, and the console it answers through.
struct CommandCall {
    Console& console;
    Engine& engine;
    // The words and the line belong to the caller and are only borrowed for the length of one
    // dispatch, so a handler must not keep the call or a view taken from it.
    const std::vector<Word>& words;
    std::string_view line;

    // One answer line; under `expect` it is captured and compared instead of printed.
    void answer(const std::string& s) const { console.answer_(s); }
    // Stops early once the game has quit.
    void runFrames(int64_t n) const { console.runFrames_(n); }
    const ConsoleOptions& options() const { return console.options_; }
    // A heading of the demo's output: printed as it is, unlabelled; `expect` never sees one.
    void heading(const std::string& s) const {
        if (!console.capturing_)
            console.out_(oneLine(s));
    }
};

// One row of the command table. minArgs and maxArgs count the words after the command word.
// dispatch_ checks them before it calls run, so a handler can index words up to minArgs without a
// test of its own.
struct Console::Cmd {
    std::string_view name;
    bool query; // answers one line: `expect` can check it
    int minArgs;
    int maxArgs; // -1: any number
    std::string_view usage;
    std::string_view help;
    void (*run)(const CommandCall& c);
};

namespace {

// What the TARGET part of a command stands for. type is set whenever targetNamed returns.
// component may be null after a bare `Type`, and then just the shared members can be reached, so
// users of a Target test it before touching an instance.
struct Target {
    const TypeInfo* type = nullptr;
    Component* component = nullptr; // empty when `Type` names a type with no component loaded
    std::string text;
};

} // namespace

// Lookups shared by the commands. Kept as free functions over the engine so the table below
// reads as one list.
namespace {

const TypeInfo& typeNamed(Engine& e, std::string_view name) {
    const TypeInfo* t = e.registry().find(name);
    if (!t)
        fail("unknown component type " + quote(name));
    return *t;
}

Object& objectNamed(Engine& e, std::string_view name) {
    if (name.empty())
        fail("expected an object name");
    // `@Type` means the object that carries a component of that type, which reaches objects whose
    // name is not known. The search is not limited to shown objects; shownObject adds that
    // condition for the commands that need it.
    if (name[0] == '@') {
        const TypeInfo& t = typeNamed(e, name.substr(1));
        Component* c = e.findOne(t, false);
        if (!c)
            fail("no " + t.name + " in the loaded scenes");
        return c->object();
    }
    Object* o = e.find(name);
    // An object that is already being destroyed counts as absent, so a command that names it fails
    // instead of changing something on its way out.
    if (!o || o->destroying())
        fail("no object " + quote(name) + " in the loaded scenes");
    return *o;
}

// Used by `tap`, `slide` and `drag`, which stand for a player pointing at something: a hidden
// object is an error and no input is queued.
Object& shownObject(Engine& e, std::string_view name) {
    Object& o = objectNamed(e, name);
    if (!o.shown())
        fail(quote(name) + " is not shown");
    return o;
}

template <class T>
T& componentOn(Engine& e, std::string_view name, const char* typeName) {
    Object& o = objectNamed(e, name);
    T* t = o.get<T>();
    if (!t)
        fail(quote(name) + " has no " + typeName);
    return *t;
}

Target targetNamed(Engine& e, std::string_view text) {
    Target t;
    t.text = std::string(text);
    // The last colon separates object from type, so the object's part may contain colons itself.
    // That part goes through objectNamed, so `@Slider:Rect` is the Rect on an object that has a
    // Slider. In this form a missing component is an error, unlike the bare `Type` below.
    auto colon = text.rfind(':');
    if (colon != std::string_view::npos) {
        Object& o = objectNamed(e, text.substr(0, colon));
        t.type = &typeNamed(e, text.substr(colon + 1));
        t.component = o.get(*t.type);
        if (!t.component)
            fail(quote(text.substr(0, colon)) + " has no " + t.type->name);
        return t;
    }
    t.type = &typeNamed(e, text);
    // like a click binding: the one on a shown object first, else any
    t.component = e.findOne(*t.type, true);
    if (!t.component)
        t.component = e.findOne(*t.type, false);
    return t;
}

// "TARGET.MEMBER" -> TARGET, MEMBER
std::pair<std::string_view, std::string_view> splitMember(std::string_view s, const char* what) {
    // The last dot splits, so the target may hold dots: `A.B.speed` gives `A.B` and `speed`. A dot
    // at either end would leave one part empty and is refused. Both results are views into the
    // argument, whose storage has to outlive them.
    auto dot = s.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == s.size())
        fail(std::string("expected TARGET.") + what + ", got " + quote(s));
    return {s.substr(0, dot), s.substr(dot + 1)};
}

// A field with the instance to use it on. self is a Component pointer stored as void*, so reading
// code has to cast it back to Component* and nothing else; it is null for a shared field.
struct FieldRef {
    const FieldInfo* field;
    void* self;
    std::string where; // "Type.field" for messages
};

// `enabled` is a key of every component's scene entry: the component's own flag, which the
// console reads and sets like a field (a Light has no other way to be seen from here).
const FieldInfo& enabledFlag() {
    // Static because fieldNamed hands out its address inside a FieldRef. It is built once, on
    // first use, and serves every component type, since it touches nothing but the Component base.
    static const FieldInfo flag = [] {
        FieldInfo f;
        f.name = "enabled";
        f.kind = "a boolean";
        f.read = [](void* self, const Json& j, const Resolver&) {
            if (!j.is_boolean())
                throw ValueError("", "expected a boolean, got " + describeJson(j));
            static_cast<Component*>(self)->setEnabled(j.get<bool>());
        };
        f.text = [](const void* self) {
            return std::string(static_cast<const Component*>(self)->enabled() ? "true" : "false");
        };
        return f;
    }();
    return flag;
}

FieldRef fieldNamed(Engine& e, std::string_view text) {
    auto [targetText, name] = splitMember(text, "FIELD");
    Target t = targetNamed(e, targetText);
    const FieldInfo* f = t.type->field(name);
    // A type's own field called `enabled` comes first; the component flag is the fallback when the
    // type declares none.
    if (!f && name == "enabled")
        f = &enabledFlag();
    if (!f)
        fail(t.type->name + " has no field " + quote(name));
    // A shared field belongs to the class, so it can be read and set with no component loaded. An
    // instance field needs one, and refusing here keeps a null self from reaching its reader.
    if (!f->isShared && !t.component)
        fail("no " + t.type->name + " in the loaded scenes");
    return {f, f->isShared ? nullptr : t.component, t.type->name + "." + std::string(name)};
}

// Visits every object of the loaded scenes in scene order: the current scene, then the objects
// kept across loads.
template <class F>
void forEachLoaded(Engine& e, F&& f) {
    // There may be no current scene; the persistent one is visited either way. f is passed as an
    // lvalue both times, because forwarding it to the first visit could leave it moved-from for
    // the second.
    if (Scene* s = e.currentScene())
        s->forEach(f);
    e.persistentScene().forEach(f);
}

// What `press`, `count` and `find` take as present: shown, and not on its way to destruction.
bool counts(Object& o) {
    return o.shown() && !o.destroying();
}

} // namespace

// The handlers, one per command word, in the order of the table below. The table has already
// checked the number of words.
namespace {
namespace cmd {

// --- Time and scenes

void frames(const CommandCall& c) {
    const Word& count = c.words[1];
    int64_t n = wholeNumber(count, "frames");
    int64_t most = c.options().maxFramesPerCommand;
    if (n < 0)
        fail("frames: expected a count of 0 or more, got " + count.text);
    // The limit is tested before a frame runs, so a refused count leaves the game where it was. A
    // count of 0 is valid and runs nothing.
    if (n > most)
        fail("frames: at most " + std::to_string(most) + " frames in one command, got " +
             count.text);
    c.runFrames(n);
}

void advance(const CommandCall& c) {
    const Word& seconds = c.words[1];
    double s = number(seconds, "advance");
    int64_t most = c.options().maxFramesPerCommand;
    if (s < 0)
        fail("advance: expected seconds of 0 or more, got " + seconds.text);
    // Part of a frame counts as a whole one: 2.5 becomes 3. Taking off 1e-9 first absorbs rounding
    // in the division, so a quotient of 60.0000000001 gives 60 frames and not 61. Zero seconds
    // gives zero frames. The limit is compared as a double, before the cast, because casting a
    // huge value to int64_t would be undefined.
    double frames = std::ceil(s / c.options().dt - 1e-9);
    if (frames > static_cast<double>(most))
        fail("advance: " + seconds.text + " s is more than " + std::to_string(most) +
             " frames in one command");
    c.runFrames(static_cast<int64_t>(frames));
}

void load(const CommandCall& c) {
    Engine& e = c.engine;
    const std::string& s = c.words[1].text;
    // a bad file is refused now, with its reason, rather than logged after the frame, however
    // the scene is named
    auto refuseBad = [&](const std::string& file) {
        try {
            checkSceneFile(file, e.registry());
        } catch (const SceneError& err) {
            fail(std::string("load: ") + err.what());
        }
    };
    // SCENE is tried as a build index, then as a name in the build list, then as a file path. A
    // word that reads as a whole number is settled here even when the index is out of range, so a
    // file called `3` has to be written as `./3`.
    if (std::optional<int64_t> index = parseWhole<int64_t>(s)) {
        if (*index < 0 || *index >= static_cast<int64_t>(e.buildList().size()))
            fail("load: no scene with build index " + s + " (the build list has " +
                 std::to_string(e.buildList().size()) + ")");
        refuseBad(e.buildFiles()[static_cast<size_t>(*index)]);
        e.loadScene(static_cast<int>(*index));
        return;
    }
    if (int at = e.buildIndexOf(s); at >= 0) {
        refuseBad(e.buildFiles()[static_cast<size_t>(at)]);
        e.loadScene(std::string_view(s));
        return;
    }
    // With an error code the test does not throw: a path that cannot be examined simply counts as
    // no such file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(s, ec))
        fail("load: no scene " + quote(s) + ": not in the build list and no such file");
    refuseBad(s);
    e.loadSceneFile(s);
}

// --- Input for the next frame

void key(const CommandCall& c) {
    const std::string& name = c.words[1].text;
    if (name != "escape")
        fail("key: unknown key " + quote(name) + " (known: escape)");
    // next() is the input record for the coming frame. The commands of this group write into it,
    // and the game sees the result when `frames` or `advance` runs.
    c.engine.input().next().keysDown[static_cast<size_t>(Key::Escape)] = true;
}

void press(const CommandCall& c) {
    const std::string& op = c.words[1].text;
    Object* found = nullptr;
    // The visit has no early exit, because a return leaves just the lambda; once found is set, the
    // remaining objects are skipped by the first test. The first match in scene order wins, and a
    // disabled Button is passed over.
    forEachLoaded(c.engine, [&](Object& o) {
        if (found || !counts(o))
            return;
        for (auto& comp : o.components()) {
            auto* b = componentCast<Button>(comp.get());
            if (b && b->enabled() && b->onClick.matches(op)) {
                found = &o;
                return;
            }
        }
    });
    if (!found)
        fail("press: no shown control is bound to " + op);
    c.engine.input().next().taps.emplace_back(found);
}

void tap(const CommandCall& c) {
    // Taps are appended, so several `tap` and `press` lines before a frame add up in that frame.
    // `touch` works the other way and replaces what was queued.
    c.engine.input().next().taps.emplace_back(&shownObject(c.engine, c.words[1].text));
}

// The player moves a slider to a share of its range, as a drag in the window does.
void slide(const CommandCall& c) {
    Object& o = shownObject(c.engine, c.words[1].text);
    const Slider* s = o.get<Slider>();
    if (!s || !s->interactable)
        fail("slide: " + c.words[1].text + " is no slider the player can move");
    const double share = number(c.words[2], "slide");
    if (share < 0 || share > 1)
        fail("slide: the share must be from 0 to 1");
    // Queues the share and not a slider value: 0.25 stands for a quarter of the way along the
    // range, whatever its ends are. The slider's value is not changed here.
    c.engine.input().next().slides.push_back({&o, static_cast<float>(share)});
}

void touch(const CommandCall& c) {
    const auto& w = c.words;
    // The table allows one to three words after `touch`, because its forms differ in length, so
    // each branch checks its own exact count. assign replaces the list: the last `touch` before a
    // frame decides how many fingers are down.
    auto& touches = c.engine.input().next().touches;
    const std::string& how = w[1].text;
    if (how == "move") {
        if (w.size() != 4)
            fail("usage: touch move DX DY");
        Touch t;
        t.phase = Touch::Phase::Moved;
        t.deltaPosition = {static_cast<float>(number(w[2], "touch move")),
                           static_cast<float>(number(w[3], "touch move"))};
        touches.assign(1, t);
    } else if (how == "still" || how == "two") {
        if (w.size() != 2)
            fail("usage: touch " + how);
        Touch t;
        t.phase = Touch::Phase::Stationary;
        touches.assign(how == "two" ? 2 : 1, t);
        // The two fingers start as copies of one Touch. The second is set to its own position, 100
        // along x, while the first keeps the default.
        if (how == "two")
            touches[1].position = {100.0f, 0.0f};
    } else {
        fail("touch: expected move, still or two, got " + quote(how));
    }
}

void axis(const CommandCall& c) {
    const std::string& name = c.words[1].text;
    float v = static_cast<float>(number(c.words[2], "axis"));
    auto& next = c.engine.input().next();
    if (name == "Mouse X")
        next.mouseX = v;
    else if (name == "Mouse Scroll Wheel")
        next.scrollWheel = v;
    else
        fail("axis: unknown axis " + quote(name) + " (known: \"Mouse X\", \"Mouse Scroll Wheel\")");
}

void drag(const CommandCall& c) {
    // Holds a single object, so a second `drag` before the frame replaces the first.
    c.engine.input().next().dragged = &shownObject(c.engine, c.words[1].text);
}

// --- Operations and fields

void call(const CommandCall& c) {
    const auto& w = c.words;
    auto [targetText, opName] = splitMember(w[1].text, "OP");
    Target t = targetNamed(c.engine, targetText);
    std::string where = t.type->name + "." + std::string(opName);
    const OpInfo* op = t.type->op(opName);
    if (!op)
        fail(t.type->name + " has no operation " + quote(opName));
    // A shared operation may run with no component loaded, in which case op->call receives null.
    // For the others a missing component is an error.
    if (!op->isShared && !t.component)
        fail("no " + t.type->name + " in the loaded scenes");
    size_t given = w.size() - 2;
    if (given != op->arity)
        fail(where + " takes " + std::to_string(op->arity) +
             (op->arity == 1 ? " argument" : " arguments") + ", got " + std::to_string(given));
    std::vector<Json> args;
    for (size_t i = 2; i < w.size(); ++i)
        args.push_back(wordValue(w[i]));
    EngineResolver resolver(c.engine);
    // Arguments go in as JSON first, and one that is refused may be retried as a string. A retried
    // argument is a string from then on and is not converted again, so the loop ends after at most
    // one retry per argument. For example, `call T.Op 12` tries the number 12, and if that is
    // refused at /0, the string `12`.
    for (size_t attempt = 0;; ++attempt) {
        try {
            auto result = op->call(t.component, args, resolver);
            if (result)
                c.answer(*result);
            return;
        } catch (const ValueError& err) {
            // a bare word such as 12 given where a string is wanted is that string
            size_t i = 0;
            bool retry = false;
            if (err.where.size() > 1 && err.where[0] == '/') {
                // err.where is a JSON pointer that begins with the argument's index. strtoul stops
                // at the next slash, so /1/x yields 1. The index is checked against args before it
                // is used.
                i = static_cast<size_t>(std::strtoul(err.where.c_str() + 1, nullptr, 10));
                retry = i < args.size() && !args[i].is_string() && attempt <= args.size();
            }
            if (!retry)
                fail(where + ": " + err.what());
            // The offset of 2 skips the command word and TARGET.OP, so argument i comes from word
            // i + 2, as it was typed.
            args[i] = Json(w[i + 2].text);
        }
    }
}

void set(const CommandCall& c) {
    FieldRef f = fieldNamed(c.engine, c.words[1].text);
    std::string asText;
    Json v = restValue(c.words, 2, c.line, asText);
    // Clears an object reference: for a field of this kind, `none` becomes JSON null before the
    // reader sees it. A quoted "none" does the same, since the comparison is made on the parsed
    // value.
    if (f.field->kind == std::string_view("an object name") && v == Json("none"))
        v = nullptr;
    EngineResolver resolver(c.engine);
    try {
        f.field->read(f.self, v, resolver);
    } catch (const ValueError& err) {
        // a bare word such as 12 given where a string is wanted is that string
        if (!v.is_string() && f.field->kind == std::string_view("a string")) {
            // Uses the typed text and not the parsed number, so `1.50` is stored as `1.50` and not
            // as 1.5.
            f.field->read(f.self, Json(asText), resolver);
            return;
        }
        fail("set " + f.where + err.where + ": " + err.what());
    }
}

// --- Objects

void activate(const CommandCall& c) {
    objectNamed(c.engine, c.words[1].text).setActive(true);
}

void deactivate(const CommandCall& c) {
    objectNamed(c.engine, c.words[1].text).setActive(false);
}

void mark(const CommandCall& c) {
    // Taken from the line as written, so quotes and inner spacing survive. Without any TEXT the
    // view is empty, and an empty entry is logged.
    std::string_view text = rawRest(c.words, 1, c.line);
    c.engine.log(text);
    if (c.options().echoMarks)
        c.heading(std::string(text));
}

void scene(const CommandCall& c) {
    Scene* s = c.engine.currentScene();
    // Keeps the two-part form even without a current scene, so a reader can split the answer the
    // same way in both cases.
    c.answer(s ? s->name() + " " + std::to_string(s->buildIndex()) : "none -1");
}

void shown(const CommandCall& c) {
    c.answer(boolText(objectNamed(c.engine, c.words[1].text).shown()));
}

void active(const CommandCall& c) {
    c.answer(boolText(objectNamed(c.engine, c.words[1].text).activeSelf()));
}

void text(const CommandCall& c) {
    // The component's stored text. `label` goes through shownText instead, which gives the words
    // as displayed, so the two can differ.
    c.answer(componentOn<Text>(c.engine, c.words[1].text, "Text").text);
}

void label(const CommandCall& c) {
    c.answer(shownText(c.engine, objectNamed(c.engine, c.words[1].text)));
}

void value(const CommandCall& c) {
    c.answer(formatNumber(componentOn<Slider>(c.engine, c.words[1].text, "Slider").value));
}

void size(const CommandCall& c) {
    Rect& r = componentOn<Rect>(c.engine, c.words[1].text, "Rect");
    c.answer(formatNumber(r.width) + " " + formatNumber(r.height));
}

void position(const CommandCall& c) {
    c.answer(vec3Text(objectNamed(c.engine, c.words[1].text).position()));
}

void rotation(const CommandCall& c) {
    c.answer(vec3Text(eulerFromRotation(objectNamed(c.engine, c.words[1].text).rotation())));
}

void count(const CommandCall& c) {
    const TypeInfo& t = typeNamed(c.engine, c.words[1].text);
    int64_t n = 0;
    // Counts components where `find` lists objects: an object carrying two of the type adds 2 here
    // but appears once there.
    for (Component* comp : c.engine.all(t))
        if (counts(comp->object()))
            ++n;
    c.answer(std::to_string(n));
}

void find(const CommandCall& c) {
    const TypeInfo& t = typeNamed(c.engine, c.words[1].text);
    std::string names;
    forEachLoaded(c.engine, [&](Object& o) {
        if (!counts(o) || !o.get(t))
            return;
        if (!names.empty())
            names += ' ';
        names += o.name();
    });
    c.answer(names.empty() ? "none" : names);
}

void place(const CommandCall& c) {
    const auto& w = c.words;
    Object& o = objectNamed(c.engine, w[1].text);
    o.setPosition({number(w[2], "place"), number(w[3], "place"), number(w[4], "place")});
}

void playing(const CommandCall& c) {
    const std::string& name = c.words[1].text;
    Object& o = objectNamed(c.engine, name);
    // On an object that has both, the AudioSource answers and the particle system is not
    // consulted.
    if (auto* a = o.get<AudioSource>())
        c.answer(boolText(a->isPlaying()));
    else if (auto* p = o.get<ParticleSystem>())
        c.answer(boolText(p->isPlaying()));
    else
        fail(quote(name) + " has no AudioSource or ParticleSystem");
}

// --- The engine's settings and state

// The game's own clock: frames run, game time, unscaled time. All three stand still while the
// game is suspended (an advert, a minimised window, a hidden page).
void clock(const CommandCall& c) {
    const FrameTime& t = c.engine.time();
    c.answer(std::to_string(t.frame) + " " + formatNumber(static_cast<float>(t.time)) + " " +
             formatNumber(static_cast<float>(t.unscaledTime)));
}

void timescale(const CommandCall& c) {
    // Sets first and then answers with what the engine now holds, so `expect timescale 0.5 = 0.5`
    // both changes and checks it. `input` and `volume` follow the same pattern.
    if (c.words.size() == 2) {
        double s = number(c.words[1], "timescale");
        if (s < 0)
            fail("timescale: expected 0 or more, got " + c.words[1].text);
        c.engine.setTimeScale(s);
    }
    c.answer(formatNumber(c.engine.timeScale()));
}

constexpr std::pair<InputDevice, std::string_view> kDeviceNames[] = {
    {InputDevice::none, "none"},     {InputDevice::keyboard, "keyboard"},
    {InputDevice::mouse, "mouse"},   {InputDevice::controller, "controller"},
    {InputDevice::finger, "finger"},
};

// `input [DEVICE]`: the kind of device the player used last, which shows or hides the touch
// controls; with DEVICE, the player used that one last.
void input(const CommandCall& c) {
    Input& in = c.engine.input();
    if (c.words.size() == 2) {
        const std::string& want = c.words[1].text;
        const auto* named = std::find_if(std::begin(kDeviceNames), std::end(kDeviceNames),
                                         [&](const auto& d) { return d.second == want; });
        if (named == std::end(kDeviceNames))
            fail("input: expected none, keyboard, mouse, controller or finger, got " + quote(want));
        in.setLastDevice(named->first);
    }
    // The answer comes from the same table that SET names are looked up in. A device without a row
    // could be neither chosen nor reported: the loop would end with no answer.
    for (const auto& [device, name] : kDeviceNames)
        if (device == in.lastDevice())
            c.answer(std::string(name));
}

void volume(const CommandCall& c) {
    if (c.words.size() == 2) {
        double v = number(c.words[1], "volume");
        if (v < 0 || v > 1)
            fail("volume: expected 0 to 1, got " + c.words[1].text);
        c.engine.setListenerVolume(static_cast<float>(v));
    }
    c.answer(formatNumber(c.engine.listenerVolume()));
}

void field(const CommandCall& c) {
    FieldRef f = fieldNamed(c.engine, c.words[1].text);
    // f.self is null for a shared field, so the text function of such a field must not rely on an
    // instance.
    c.answer(f.field->text(f.self));
}

void profile(const CommandCall& c) {
    const auto& w = c.words;
    ProfileStore& p = c.engine.profile();
    const std::string& how = w[1].text;
    const std::string& key = w[2 < w.size() ? 2 : 1].text;
    // The table puts no upper bound on `profile`, since a stored text may run to many words. The
    // other forms use this to insist on an exact count, which includes the command word: `profile
    // int KEY` is 3.
    auto want = [&](size_t n, const char* usage) {
        if (w.size() != n)
            fail(std::string("usage: ") + usage);
    };
    if (how == "int") {
        want(3, "profile int KEY");
        c.answer(std::to_string(p.getInt(key)));
    } else if (how == "str") {
        want(3, "profile str KEY");
        c.answer(std::string(p.getString(key)));
    } else if (how == "has") {
        want(3, "profile has KEY");
        c.answer(boolText(p.has(key)));
    } else if (how == "delete") {
        want(3, "profile delete KEY");
        p.remove(key);
    } else if (how == "set-int") {
        want(4, "profile set-int KEY N");
        int64_t n = wholeNumber(w[3], "profile set-int");
        // Checked while the value is still 64 bits wide, because the cast below would silently
        // change a number that does not fit. With a 32-bit int, 2147483648 is refused and
        // 2147483647 accepted.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            fail("profile set-int: " + w[3].text + " is out of range");
        p.setInt(key, static_cast<int>(n));
    } else if (how == "set-str") {
        if (w.size() < 3)
            fail("usage: profile set-str KEY TEXT");
        // No text stores an empty string. One word stores its unescaped text, so `"a b"` is saved
        // without quotes. Several words are saved exactly as written, with their spacing and any
        // quotes.
        if (w.size() == 3)
            p.setString(key, "");
        else if (w.size() == 4)
            p.setString(key, w[3].text);
        else
            p.setString(key, std::string(rawRest(w, 3, c.line)));
    } else {
        fail("profile: expected int, str, set-int, set-str, has or delete, got " + quote(how));
    }
}

void opened(const CommandCall& c) {
    const std::string& link = c.engine.lastLink();
    c.answer(link.empty() ? "none" : link);
}

void cursor(const CommandCall& c) {
    c.answer(boolText(c.engine.cursorVisible()));
}

void loading(const CommandCall& c) {
    const auto& load = c.engine.currentAsyncLoad();
    // A failed load is reported like no load at all. A finished one answers a fixed 1, without
    // asking for its progress.
    if (!load || load->failed())
        c.answer("none");
    else if (load->isDone())
        c.answer("1");
    else
        c.answer(formatNumber(load->progress()));
}

void quitting(const CommandCall& c) {
    c.answer(boolText(c.engine.quitting()));
}

// `expect` wraps another command, so Console::run_ takes it before the table is consulted; its
// row is here for the help and the usage.
void expect(const CommandCall&) {}

} // namespace cmd

constexpr bool query = true;   // answers one line, which `expect` can check
constexpr bool action = false; // answers nothing
constexpr int any = -1;        // no upper bound on the number of words

} // namespace

// Every generic command: its word, whether it answers, how many words may follow it, its usage and
// help (as `garrison run --help` prints them) and its handler.
const std::vector<Console::Cmd>& Console::commands_() {
    // Built on the first call and shared by all consoles. dispatch_ runs the first row whose name
    // matches, and helpLines prints the rows in this order. The query flag matters beyond the
    // help: `expect` refuses a row marked action before running it, so a new command that answers
    // must be marked query.
    static const std::vector<Cmd> table = {
        {"frames", action, 1, 1, "frames N", "run N frames", cmd::frames},
        {"advance", action, 1, 1, "advance S",
         "run enough frames for S seconds at the session's delta", cmd::advance},
        {"load", action, 1, 1, "load SCENE",
         "load a scene (build name, index or file path) after the next frame", cmd::load},
        {"key", action, 1, 1, "key escape",
         "the Escape (device Back) key goes down in the next frame", cmd::key},
        {"press", action, 1, 1, "press OP",
         "click, in the next frame, the first shown control bound to OP (Type.Op or Op)",
         cmd::press},
        {"tap", action, 1, 1, "tap NAME", "click, in the next frame, the shown object NAME",
         cmd::tap},
        {"slide", action, 2, 2, "slide NAME SHARE",
         "move, in the next frame, the shown slider NAME to SHARE of its range (0 to 1)",
         cmd::slide},
        {"touch", action, 1, 3, "touch move DX DY | touch still | touch two",
         "one finger moving by DX, DY pixels (DY > 0 is up) / resting / two fingers, for the next "
         "frame",
         cmd::touch},
        {"axis", action, 2, 2, "axis NAME V",
         "an axis value (\"Mouse X\", \"Mouse Scroll Wheel\") for the next frame", cmd::axis},
        {"drag", action, 1, 1, "drag NAME",
         "the pointer held over the shown object NAME, for the next frame", cmd::drag},
        {"call", query, 1, any, "call TARGET.OP [ARG...]",
         "call an operation now; prints its result when it returns one", cmd::call},
        {"set", action, 2, any, "set TARGET.FIELD VALUE",
         "set a field, private and class-wide ones included", cmd::set},
        {"activate", action, 1, 1, "activate NAME", "set an object's self-active flag",
         cmd::activate},
        {"deactivate", action, 1, 1, "deactivate NAME", "clear an object's self-active flag",
         cmd::deactivate},
        {"mark", action, 0, any, "mark TEXT", "write TEXT to the engine log", cmd::mark},
        {"scene", query, 0, 0, "scene", "NAME INDEX of the current scene", cmd::scene},
        {"shown", query, 1, 1, "shown NAME", "true when the object and every container are active",
         cmd::shown},
        {"active", query, 1, 1, "active NAME", "the object's self-active flag", cmd::active},
        {"text", query, 1, 1, "text NAME", "a label's text", cmd::text},
        {"label", query, 1, 1, "label NAME",
         "the words the window shows on an element (its text in its layout's format)", cmd::label},
        {"value", query, 1, 1, "value NAME", "a slider's value", cmd::value},
        {"size", query, 1, 1, "size NAME", "a rectangle's W H", cmd::size},
        {"position", query, 1, 1, "position NAME", "X Y Z in the world", cmd::position},
        {"rotation", query, 1, 1, "rotation NAME", "PITCH YAW ROLL in degrees, in the world",
         cmd::rotation},
        {"count", query, 1, 1, "count Type",
         "how many components of that type are on active objects", cmd::count},
        {"find", query, 1, 1, "find Type",
         "the active objects carrying that type, in scene order, or none", cmd::find},
        {"place", action, 4, 4, "place NAME X Y Z",
         "move an object (trigger contacts follow in the next frame)", cmd::place},
        {"playing", query, 1, 1, "playing NAME",
         "true while the audio source or particle system on NAME plays", cmd::playing},
        {"clock", query, 0, 0, "clock",
         "FRAME TIME UNSCALED: the game's frames run, its game and unscaled time in seconds",
         cmd::clock},
        {"timescale", query, 0, 1, "timescale [S]", "the game-time scale; with S, set it first",
         cmd::timescale},
        {"input", query, 0, 1, "input [DEVICE]",
         "the kind of device used last (none, keyboard, mouse, controller, finger; touch "
         "controls show only after a finger); with DEVICE, set it first",
         cmd::input},
        {"volume", query, 0, 1, "volume [V]",
         "the global listener volume (0 to 1); with V, set it first", cmd::volume},
        {"field", query, 1, 1, "field TARGET.FIELD",
         "a field, private and class-wide ones included; lists space-separated", cmd::field},
        {"profile", query, 2, any,
         "profile int|str|has|delete KEY | profile set-int KEY N | profile set-str KEY TEXT",
         "read, store or remove a profile value (absent: 0 / empty line)", cmd::profile},
        {"opened", query, 0, 0, "opened", "the last external link opened, or none", cmd::opened},
        {"cursor", query, 0, 0, "cursor", "true when the cursor is visible", cmd::cursor},
        {"loading", query, 0, 0, "loading",
         "the asynchronous load's progress (0 to 0.9, 1 when done), or none", cmd::loading},
        {"quitting", query, 0, 0, "quitting",
         "true once the game asked to quit (the session ends after that frame)", cmd::quitting},
        {"expect", action, 2, any, "expect QUERY... = VALUE",
         "run the query; fail unless it answers VALUE", cmd::expect},
    };
    return table;
}

// ---------------------------------------------------------------------------------------------

Console::Console(Engine& engine, Output answer, ConsoleOptions options)
    : engine_(engine), out_(std::move(answer)), options_(std::move(options)) {
    // The built-in families go in first with emplace, which leaves an existing entry alone if two
    // share a word.
    for (auto make : {kitCommands, adsCommands, servicesCommands, holdCommands, releaseCommands,
                      moveCommands, lookCommands, actCommands}) {
        CommandFamily f = make();
        // The key is a separate copy because f, its word included, is moved into the map in the
        // same call.
        std::string word = f.word;
        families_.emplace(std::move(word), std::move(f));
    }
    // Families given in the options replace a built-in one with the same word, and a later one
    // replaces an earlier one. They are copied, so options_ keeps its own.
    for (CommandFamily& f : options_.families) {
        std::string word = f.word;
        families_.insert_or_assign(std::move(word), f);
    }
}

Console::~Console() = default;

std::vector<std::string> Console::helpLines() {
    std::vector<std::string> lines;
    auto add = [&](std::string_view usage, std::string_view help) {
        std::string l(usage);
        // Pads the usage to 28 columns so the help texts line up, with at least two spaces after a
        // longer one: `frames N` is filled up to 28, while the 42 characters of the `touch` usage
        // become 44.
        l.resize(std::max<size_t>(l.size() + 2, 28), ' ');
        lines.push_back(l + std::string(help));
    };
    for (auto& c : commands_())
        add(c.usage, c.help);
    // Asks the built-in makers again and does not read families_, so families passed in through
    // the options are not listed.
    for (auto make : {kitCommands, adsCommands, servicesCommands, holdCommands, releaseCommands,
                      moveCommands, lookCommands, actCommands}) {
        CommandFamily f = make();
        if (f.helpLines.empty())
            add(f.word + " ...", "the " + f.word + " commands (none in this build yet)");
        for (auto& l : f.helpLines)
            lines.push_back(l);
    }
    return lines;
}

void Console::answer_(const std::string& s) {
    // A captured answer is stored untouched and not printed; run_ applies oneLine to it before
    // comparing.
    if (capturing_) {
        captured_.push_back(s);
        return;
    }
    if (options_.labelAnswers)
        out_(label_ + ": " + oneLine(s));
    else
        out_(oneLine(s));
}

void Console::runFrames_(int64_t n) {
    // over_ is tested before each frame, so a request made after the game has quit runs nothing,
    // and one that meets the quit halfway drops its remaining frames.
    for (int64_t i = 0; i < n && !over_; ++i) {
        engine_.runFrame(options_.dt);
        // the session ends after the frame in which the game asked to quit
        if (engine_.quitting())
            over_ = true;
    }
}

void Console::dispatch_(const std::vector<Word>& w, std::string_view line) {
    const std::string& name = w[0].text;
    // Families are looked up before the table, so a family that takes the word of a generic
    // command hides it. w must hold at least one word: runLine skips empty lines, and run_ refuses
    // an `expect` without a query.
    if (auto fam = families_.find(name); fam != families_.end()) {
        std::vector<std::string> args;
        for (size_t i = 1; i < w.size(); ++i)
            args.push_back(w[i].text);
        // Family commands answer through answer_ as well, so labels and `expect` work for them
        // too. They receive plain texts, without the quoted flag or the offsets.
        ConsoleContext ctx{engine_, [this](const std::string& s) { answer_(s); }};
        fam->second.run(ctx, args);
        return;
    }
    for (auto& c : commands_()) {
        if (c.name != name)
            continue;
        // Words after the command word. A maxArgs of -1 switches the upper test off.
        int given = static_cast<int>(w.size()) - 1;
        if (given < c.minArgs || (c.maxArgs >= 0 && given > c.maxArgs))
            fail("usage: " + std::string(c.usage));
        c.run(CommandCall{*this, engine_, w, line});
        return;
    }
    fail("unknown command " + quote(name) + " (garrison run --help lists the commands)");
}

void Console::run_(const SplitLine& split, std::string_view line) {
    const auto& w = split.words;
    if (w[0].text != "expect" || w[0].quoted) {
        dispatch_(w, line);
        return;
    }
    size_t eq = 0;
    // The first unquoted = divides query from value. Later ones belong to the value, and a query
    // that needs = as an argument writes it in quotes. Index 0 can stand for "not found" because
    // word 0 is `expect` itself.
    for (size_t i = 1; i < w.size(); ++i)
        if (!w[i].quoted && w[i].text == "=") {
            eq = i;
            break;
        }
    if (eq == 0)
        fail("usage: expect QUERY... = VALUE");
    if (eq == 1)
        fail("expect: no query before =");
    if (w[1].text == "expect")
        fail("expect: the query cannot be another expect");
    // an action under `expect` would run before being refused: refuse it first
    for (auto& c : commands_())
        if (c.name == w[1].text && !c.query)
            fail("expect: " + std::string(line.substr(w[1].begin, w[eq - 1].end - w[1].begin)) +
                 " is not a query (it answers nothing)");
    // The copied words keep their offsets into the full line, so rawRest and the handlers can
    // still slice `line` with them. The last copied word is the one before =, which keeps the
    // expected value out of a slice.
    std::vector<Word> query(w.begin() + 1, w.begin() + static_cast<std::ptrdiff_t>(eq));
    // Joined by single spaces, so the spacing after = does not matter. With nothing after = this
    // is empty, and `expect profile str KEY =` then checks for an empty answer.
    std::string expected = joinTexts(w, eq + 1);
    std::string queryText(rawRest(query, 0, line));

    captured_.clear();
    // The flag has to be cleared on both ways out. If it stayed set after an exception, the
    // console would go on storing later answers where they should be printed.
    capturing_ = true;
    try {
        dispatch_(query, line);
    } catch (...) {
        capturing_ = false;
        throw;
    }
    capturing_ = false;
    // Settles what the table could not rule out beforehand: a family command, or a `call` to an
    // operation with no result. Exactly one answer is required, so several are refused too.
    if (captured_.size() != 1)
        fail("expect: " + queryText + " is not a query (it answers nothing)");
    // The answer is compared in its one-line form, so a line break inside it counts as the two
    // characters \n.
    std::string got = oneLine(captured_[0]);
    if (got != expected)
        fail("expect " + queryText + ": got " + quote(got) + ", expected " + quote(expected));
}

bool Console::runLine(std::string_view line, int lineNo) {
    // False tells the caller to stop feeding lines. The line that makes the game quit returns
    // false itself, and each later one ends here without being parsed.
    if (over_)
        return false;
    try {
        SplitLine split = splitLine(line);
        // A blank line or one that holds just a comment succeeds without doing anything; returning
        // here also guarantees run_ a first word.
        if (split.words.empty())
            return true;
        if (options_.labelAnswers) {
            // An answer is labelled with the line's comment, or with the command as written when
            // there is none: `count Light # lamps` prints under `lamps`.
            label_ = split.comment;
            if (label_.empty())
                label_ = std::string(rawRest(split.words, 0, line));
        }
        run_(split, line);
    } catch (const ConsoleError& e) {
        // Some reasons include words of the line as they are, so control characters are escaped
        // here to keep the message on one line. The result has the form LINE: reason.
        throw ConsoleError(std::to_string(lineNo) + ": " + escapeControls(e.what()));
    } catch (const std::exception& e) {
        // a failure inside the game or the engine while running this line
        throw ConsoleError(std::to_string(lineNo) + ": " + escapeControls(e.what()));
    }
    return !over_;
}

int runConsoleScript(Console& console, std::istream& in, std::ostream& err,
                     std::string_view source) {
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        // some editors start a UTF-8 file with a byte-order mark; it is not part of the command
        if (lineNo == 1 && line.starts_with("\xEF\xBB\xBF"))
            line.erase(0, 3);
        try {
            // False means the game has quit, which is a normal end: the rest of the script is
            // skipped and the result is still 0.
            if (!console.runLine(line, lineNo))
                return 0;
        } catch (const ConsoleError& e) {
            // Together with the number from runLine this gives SOURCE:LINE: reason. With an empty
            // source the message starts at the line number. The first failing line ends the script
            // with 1, and the lines after it do not run.
            if (!source.empty())
                err << source << ':';
            err << e.what() << '\n' << std::flush;
            return 1;
        }
    }
    return 0;
}

} // namespace garrison
