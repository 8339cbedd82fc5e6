// The walk over the binding tables (see the header): the member names of a
// class's records, the coverage of a family's rows, and the run of a row's
// scripts with the lines they print.

#include "nemra/engine/members/MemberWalk.h"

#include <gtest/gtest-spi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <regex>
#include <set>

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/engine/NativeClassTable.h"
#include "nemra/runtime/LoggedLines.h"
#include "nemra/runtime/RuntimeCompile.h"
#include "nemra/runtime/bindings/NativeTables.h"
#include "nemra/runtime/objects/TypeTable.h"

namespace member_walk {

namespace {

// [SECTION] Members of the records

struct TRecordName {
  std::string cls;
  std::string member;
  int32_t overload = -1;  // -1: the only record of that name
  bool setter = false;
  bool property = false;
};

// Gives null for a name the class table does not hold, which callers use to tell an unknown class
// from one without members. The pointer leads into the table itself, so nothing is copied or owned
// here.
const NativeClassDesc* ClassNamed(const std::string& name) {
  const int32_t index = NativeClassIndex(name.c_str());
  return index < 0 ? nullptr : &NativeClassTable()[static_cast<size_t>(index)];
}

// The method list ends at a record with a null name, and a class may have no list at all, in which
// case the count is 0.
int32_t RecordsNamed(const NativeClassDesc& desc, const char* name) {
  int32_t count = 0;
  for (const NativeBinding* m = desc.methods; m && m->name; ++m) count += std::strcmp(m->name, name) == 0 ? 1 : 0;
  return count;
}

// Builds the names that rows must use, in table order: the methods first, then each property's
// getter and, where there is one, its setter. An unknown class gives an empty list, not a failure,
// so ExpectEveryMemberHasARow checks the class names by itself.
std::vector<std::string> MembersOfClass(const std::string& cls) {
  std::vector<std::string> members;
  const NativeClassDesc* desc = ClassNamed(cls);
  if (!desc) return members;
  std::map<std::string, int32_t> seen;
  for (const NativeBinding* m = desc->methods; m && m->name; ++m) {
    // operator[] starts a new name at 0 and the increment comes after the read, so positions count
    // from 0 separately for each name.
    const int32_t position = seen[m->name]++;
    std::string name = cls + "." + m->name;
    // The whole list is counted because the first record must already know that another one
    // follows. The two ToString records of int become "int.ToString#0" and "int.ToString#1", while
    // the single Parse stays "int.Parse". Adding an overload to a single record therefore renames
    // it, and its row has to follow.
    if (RecordsNamed(*desc, m->name) > 1) name += "#" + std::to_string(position);
    members.push_back(name);
  }
  for (const NativeProperty* p = desc->properties; p && p->name; ++p) {
    members.push_back(cls + "." + p->name);
    // A setter counts as present when it has either an address or an op code; checking the address
    // alone would lose the setters that have only an op code.
    if (p->setter.address || p->setter.opCode) members.push_back(cls + "." + p->name + "=");
  }
  return members;
}

// The binding record a method name stands for; null for none or a property.
const NativeBinding* BindingOf(const std::string& member) {
  // "Math.Lerp#2" splits into the class "Math", the name "Lerp" and the overload 2; without a "#"
  // the overload stays 0, the first record of that name.
  const size_t dot = member.find('.');
  if (dot == std::string::npos) return nullptr;
  const NativeClassDesc* desc = ClassNamed(member.substr(0, dot));
  if (!desc) return nullptr;
  std::string name = member.substr(dot + 1);
  int32_t overload = 0;
  if (const size_t hash = name.find('#'); hash != std::string::npos) {
    overload = std::stoi(name.substr(hash + 1));
    name.resize(hash);
  }
  for (const NativeBinding* m = desc->methods; m && m->name; ++m) {
    // The name is compared first, so only records of that name count the overload down. For
    // "Lerp#2" the first two Lerp records take it from 2 to 0 and the third is returned. A number
    // past the last record, or a setter name ending in "=", runs off the list and gives null.
    if (name == m->name && overload-- == 0) return m;
  }
  return nullptr;
}

// Compares the parameter types pair by pair and leaves the return type out. Two empty parameter
// lists are the same.
bool SameParameters(const NativeBinding& a, const NativeBinding& b) {
  const size_t count = CountParams(a.params);
  if (count != CountParams(b.params)) return false;
  for (size_t i = 0; i < count; ++i) {
    const TypeDesc* x = BuiltinType(a.params[i].type);
    const TypeDesc* y = BuiltinType(b.params[i].type);
    // A type that BuiltinType does not resolve makes the records differ, so a record is called a
    // repeat only when each of its types is known to match. The null checks must stay ahead of
    // Equals, which goes through x and y.
    if (!x || !y || !x->Equals(*y)) return false;
  }
  return true;
}

// [SECTION] Scripts of a row

std::string Replaced(std::string text, const std::string& value) {
  // The search goes on behind the inserted value, so a "$" inside the value is left alone and
  // cannot make the loop endless. With "kept", "$.x + $.y" becomes "kept.x + kept.y".
  for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at + value.size())) {
    text.replace(at, 1, value);
  }
  return text;
}

// An empty text means no lines at all, so a row that prints nothing can leave `expected` empty.
// Otherwise the text behind the last newline is a line too: "a\nb" gives two lines, and "a\n"
// gives "a" and an empty line that must then be printed.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(text.substr(start, nl - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

// ScriptsOfRow fills this by position in braces, so the order of the fields matters: body, helpers
// and form are all strings, and swapping two of them would still compile.
struct TScript {
  std::string body;                 // the statements of Run
  std::string helpers;              // further members of the row's class
  std::vector<std::string> printed;  // what it prints
  std::string form;                 // for messages
};

// The failure names a member without its overload number or the "=" of a setter, so both are cut:
// "Class.Member#1" and "Class.Member=" each expect "fail: not implemented: Class.Member".
std::string NotImplementedLine(const std::string& member) {
  std::string name = member;
  if (const size_t hash = name.find('#'); hash != std::string::npos) name.resize(hash);
  if (!name.empty() && name.back() == '=') name.pop_back();
  return "fail: not implemented: " + name;
}

// Turns a row into the scripts to run: none for a Repeated row, one for each call of a
// NotImplemented row, one for a row of plain statements, and four for a result row. RunRows and
// ScriptsOf both go through here, so they see the same scripts.
std::vector<TScript> ScriptsOfRow(const TMemberRow& row) {
  std::vector<TScript> scripts;
  if (row.kind == TRowKind::Repeated) return scripts;
  if (row.kind == TRowKind::NotImplemented) {
    const std::vector<std::string> calls = SplitLines(row.source);
    // Calls and members are paired by position: line i of the source must be the call of member i,
    // and each call must fit on one line.
    for (size_t i = 0; i < calls.size() && i < row.members.size(); ++i) {
      // "returned" is printed behind the call but is not among the expected lines. Once a member
      // gets a real native, that line appears, the failure line does not, and the row fails until
      // it is turned into a row that checks the result.
      scripts.push_back({calls[i] + "\nP(\"returned\");", row.helpers, {NotImplementedLine(row.members[i])},
                         row.members[i]});
    }
    return scripts;
  }
  // An empty `call` is what marks a row of plain statements; type, show and after are not read for
  // it.
  if (row.call.empty()) {
    scripts.push_back({row.source, row.helpers, SplitLines(row.expected), "statements"});
    return scripts;
  }
  std::vector<std::string> expected = SplitLines(row.expected);
  // Only the first expected line is the shown value; the others come from `after` and stay the
  // same in all four forms.
  const std::string shown = expected.empty() ? std::string() : expected.front();
  // The brackets make what `show` appends apply to the whole call, also when the call is an
  // operator expression: with "a + b" and "$.x" the text is "(a + b).x" and not "a + b.x".
  const std::string call = "(" + row.call + ")";
  // Show takes the value as a parameter of the row's type, which is how the argument form passes a
  // result on. It is joined straight to the row's own helpers, so these must be complete members.
  const std::string helper =
      row.helpers + "static string Show(" + row.type + " v) { return " + Replaced(row.show, "v") + "; }\n";
  const std::string local = row.type + " kept = " + row.call + ";\nP(" + Replaced(row.show, "kept") + ");";
  // Each "$" becomes a call of its own. A `show` that names the value twice, as for the two
  // components of a vec2, evaluates the call twice here and four times in the form below, so the
  // call has to give the same result each time.
  const std::string inside = "P(" + Replaced(row.show, call) + ");";
  const std::string argument = "P(Show(" + row.call + "));";
  const std::string twice = "P(" + Replaced(row.show, call) + " + \" \" + " + Replaced(row.show, call) + ");";
  std::vector<std::string> twiceExpected = expected;
  // For the vec2 Lerp row the lines "2,5", "0,2", "4,8" become "2,5 2,5", "0,2", "4,8". The check
  // for an empty list comes first because front() needs an element.
  if (!twiceExpected.empty()) twiceExpected.front() = shown + " " + shown;
  // A loop over a braced list needs elements of one type. The tuples decay their literals to const
  // char*, so forms of different length still give the same tuple type.
  for (const auto& [form, statement, lines] :
       {std::tuple{"kept in a local", local, expected}, std::tuple{"inside an expression", inside, expected},
        std::tuple{"passed on as an argument", argument, expected},
        std::tuple{"twice in one expression", twice, twiceExpected}}) {
    // Each form repeats the setup, so none sees what another changed, and `after` can read the
    // setup's variables. This is how a row shows that a call left its operands as they were.
    scripts.push_back({row.source + "\n" + statement + "\n" + row.after, helper, lines, form});
  }
  return scripts;
}

// What P prints starts with this mark, which the lines read back lose.
constexpr std::string_view kPrintMark = "#> ";

// Wraps a script as a class whose P puts the print mark before each text, and appends the row's
// further classes behind it. "@ROW@" is replaced last, over the whole text, so it works in the
// statements, the helpers and the further classes alike. The name must be the one RunRows later
// looks for among the compiled classes.
std::string ClassText(const std::string& name, const TScript& script, const std::string& classes) {
  std::string text = "class " + name + " {\n  static void P(string s) { Debug.Print(\"" + std::string(kPrintMark) +
                     "\" + s); }\n" + script.helpers + "  static void Run() {\n" + script.body + "\n  }\n}\n" +
                     classes;
  for (size_t at = text.find("@ROW@"); at != std::string::npos; at = text.find("@ROW@", at + name.size())) {
    text.replace(at, 5, name);
  }
  return text;
}

// The lines logged since `from`, without the stack traces of failures;
// the printed ones without their mark. Only the printed lines and the
// failure lines when the others are ignored.
std::vector<std::string> LinesSince(const TLogCapture& log, size_t from, TOtherLines others = TOtherLines::Checked) {
  static const std::regex frame(R"(^\S*::\S*\+0x[0-9a-f]+ line -?\d+\+[0-9a-f]+$)");
  // `from` is an index into this list without stamps, so callers must take it from the size of
  // LinesWithoutStamps and not from another count of the log.
  const std::vector<std::string> all = LinesWithoutStamps(log);
  std::vector<std::string> lines;
  bool afterFailure = false;
  for (size_t i = from; i < all.size(); ++i) {
    // Frames are skipped before afterFailure is set anew, so the empty line that ends a trace is
    // still known to belong to the failure. "fail: x", a frame and an empty line leave only "fail:
    // x". An empty text printed by a script carries the mark, so it is not empty here and is kept.
    if (std::regex_match(all[i], frame)) continue;
    if (afterFailure && all[i].empty()) continue;
    // rfind with position 0 tests for a prefix. A script that prints a text starting with "fail: "
    // does not match, since its line starts with the print mark.
    afterFailure = all[i].rfind("fail: ", 0) == 0;
    if (all[i].rfind(kPrintMark, 0) == 0) {
      lines.push_back(all[i].substr(kPrintMark.size()));
    } else if (others == TOtherLines::Checked || afterFailure) {
      lines.push_back(all[i]);
    }
  }
  return lines;
}

std::string WithWords(std::string text, const TWords& words) {
  for (const auto& [word, value] : words) {
    // The search resumes behind the inserted value, so a value that contains its own word does not
    // loop. The words are replaced one after another in the map's key order, so a value holding a
    // later word has that word replaced as well.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + value.size())) {
      text.replace(at, word.size(), value);
    }
  }
  return text;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

}  // namespace

// [SECTION] Rows

TMemberRow Result(std::vector<std::string> members, std::string setup, std::string type, std::string call,
                  std::string show, std::string expected, std::string after) {
  // The setup goes into `source`, and the non-empty `call` makes ScriptsOfRow treat this as a
  // result row. Kind and needs keep their defaults, Calls and Library.
  TMemberRow row;
  row.members = std::move(members);
  row.source = std::move(setup);
  row.type = std::move(type);
  row.call = std::move(call);
  row.show = std::move(show);
  row.expected = std::move(expected);
  row.after = std::move(after);
  return row;
}

TMemberRow NotImplemented(std::vector<std::string> members, std::vector<std::string> calls, TRowNeeds needs) {
  TMemberRow row;
  row.members = std::move(members);
  // Joins the calls with newlines, which ScriptsOfRow splits again: "A();" and "B();" are stored
  // as "A();\nB();" and run as two scripts.
  for (const std::string& call : calls) row.source += (row.source.empty() ? "" : "\n") + call;
  row.kind = TRowKind::NotImplemented;
  row.needs = needs;
  return row;
}

// Holds names only. The row exists for ExpectEveryMemberHasARow, which counts its members as
// covered and checks that they really are repeats; RunRows passes over it.
TMemberRow Repeated(std::vector<std::string> members) {
  TMemberRow row;
  row.members = std::move(members);
  row.kind = TRowKind::Repeated;
  return row;
}

// The row still counts as covering its members; only RunRows leaves it out and prints the name. An
// empty name would leave the row running.
TMemberRow WaitsFor(TMemberRow row, std::string mend) {
  row.waitsFor = std::move(mend);
  return row;
}

// Like the other With functions, this takes the row by value and returns it, so calls can be
// nested around a row inside a table. It replaces earlier helpers and does not add to them.
TMemberRow WithHelpers(TMemberRow row, std::string helpers) {
  row.helpers = std::move(helpers);
  return row;
}

// The classes share the runtime with those of other scripts, so their names should contain
// "@ROW@", which becomes a different class name for each script.
TMemberRow WithClasses(TMemberRow row, std::string classes) {
  row.classes = std::move(classes);
  return row;
}

// The row's own prints and the failure lines are still compared.
TMemberRow IgnoringOtherLines(TMemberRow row) {
  row.otherLines = TOtherLines::Ignored;
  return row;
}

std::vector<std::string> MembersOf(const std::vector<std::string>& classes) {
  std::vector<std::string> members;
  for (const std::string& cls : classes) {
    const std::vector<std::string> of = MembersOfClass(cls);
    members.insert(members.end(), of.begin(), of.end());
  }
  return members;
}

// Only records ahead of this one are compared, so the first of two equal records is not a repeat
// while the second is. "Init" records are never called repeated, whatever their parameters, so
// each constructor needs a row that is not a Repeated one. A property, or a name without a record,
// gives false.
bool IsRepeatedRecord(const std::string& member) {
  const NativeBinding* binding = BindingOf(member);
  if (!binding || std::strcmp(binding->name, "Init") == 0) return false;
  const NativeClassDesc* desc = ClassNamed(member.substr(0, member.find('.')));
  // Needs no check for the end of the list or for a null class: BindingOf found the record in this
  // same list, so the loop meets it before the end.
  for (const NativeBinding* m = desc->methods; m != binding; ++m) {
    if (std::strcmp(m->name, binding->name) == 0 && SameParameters(*m, *binding)) return true;
  }
  return false;
}

const std::vector<std::string>& FamilyClasses(TFamily family) {
  static const std::map<TFamily, std::vector<std::string>> classes = {
      {TFamily::Numbers, {"char", "int", "long", "float", "double", "bool", "Math"}},
      {TFamily::Texts, {"string", "wstring"}},
      {TFamily::Geometry, {"vec2", "vec3", "vec4", "mat3", "mat4", "point", "Color", "rect"}},
      {TFamily::Values, {"range", "path", "sprite", "text", "DateTime"}},
      {TFamily::LibraryClasses,
       {"Regex", "Directory", "File", "Shader", "Framebuffer", "Buffer", "Tween", "Picture", "Graphics",
        "JsonDocument", "JsonObject", "Json", "Network", "DynLib"}},
      {TFamily::Physics,
       {"b2Transform", "b2FixtureDef", "b2Body", "b2JointEdge", "b2BodyDef", "b2Filter", "userdata", "b2AABB",
        "b2Joint", "b2JointDef", "b2MouseJointDef", "b2MouseJoint", "b2World", "b2Fixture", "b2ContactEdge",
        "b2Contact", "b2ContactFilter", "b2QueryCallback", "b2RayCastCallback"}},
      {TFamily::Engine,
       {"H_CorObj", "Action", "Animation", "ActiveAnimation", "Character", "Font", "Object", "Scene", "Curve",
        "Dialog", "Cor", "Movie", "System", "TextRenderHook", "TextTextHook", "MouseEvent", "ControllerEvent",
        "KeyEvent", "CorvantineListener", "Editor", "Player", "APConfigLink", "APConfigIntegers", "APConfigInteger",
        "APConfigLinkP", "APConfigLinkS", "ActionPartConfig"}},
      {TFamily::Behaviours,
       {"GameBehaviour", "ObjectBehaviour", "CharacterBehaviour", "SceneBehaviour", "ButtonBehaviour",
        "InterfaceBehaviour", "AudioSource", "EditorPlugin"}},
  };
  // at() throws for a family without an entry in the map, so a new family needs its entry here and
  // a place in the list that ClassesOfNoFamily walks.
  return classes.at(family);
}

std::vector<std::string> ClassesOfNoFamily() {
  std::set<std::string> named;
  // The families are listed by hand. One left out here would have its classes reported as
  // belonging to no family.
  for (TFamily family : {TFamily::Numbers, TFamily::Texts, TFamily::Geometry, TFamily::Values,
                         TFamily::LibraryClasses, TFamily::Physics, TFamily::Engine, TFamily::Behaviours}) {
    const std::vector<std::string>& classes = FamilyClasses(family);
    // insert reports false in `second` when the name was there already, which catches a class
    // listed in two families or twice in one.
    for (const std::string& cls : classes) EXPECT_TRUE(named.insert(cls).second) << cls << " is in two families";
  }
  std::vector<std::string> missing;
  for (const NativeClassDesc& desc : NativeClassTable()) {
    if (!named.count(desc.name)) missing.push_back(desc.name);
  }
  return missing;
}

// Compares names in both directions: each member of the family must be in a row, and each name in
// a row must be a member. It runs no script.
void ExpectEveryMemberHasARow(TFamily family, const std::vector<TMemberRow>& rows) {
  const std::vector<std::string>& classes = FamilyClasses(family);
  // MembersOf gives nothing for an unknown class, so without this check a misspelt class would
  // simply ask for no rows.
  for (const std::string& cls : classes) EXPECT_NE(ClassNamed(cls), nullptr) << "no class " << cls;
  const std::vector<std::string> members = MembersOf(classes);
  const std::set<std::string> known(members.begin(), members.end());
  // The set drops duplicates, so a smaller set means two members share a name, for instance a
  // method and a property, and one row would seem to cover both.
  EXPECT_EQ(known.size(), members.size()) << "two members of one name";
  std::set<std::string> named;
  for (const TMemberRow& row : rows) {
    for (const std::string& member : row.members) {
      named.insert(member);
      EXPECT_TRUE(known.count(member)) << "a row names " << member << ", which is no member of the family";
      if (row.kind == TRowKind::Repeated) {
        // A Repeated row covers a member without running anything, so the claim is checked against
        // the table; otherwise it could hide a member that scripts do reach.
        EXPECT_TRUE(IsRepeatedRecord(member)) << member << " repeats no earlier record";
      }
    }
  }
  // The missing members are gathered into one failure, so a new class shows its whole list at
  // once, and the test below can rely on a single failure.
  std::string missing;
  for (const std::string& member : members) {
    if (!named.count(member)) missing += "  " + member + "\n";
  }
  EXPECT_TRUE(missing.empty()) << "members without a row:\n" << missing;
}

// Uses the fixed class name "Row" and leaves words such as "@DIR@" as they are. Nothing is
// compiled or run.
std::vector<std::string> ScriptsOf(const TMemberRow& row) {
  std::vector<std::string> texts;
  for (const TScript& script : ScriptsOfRow(row)) texts.push_back(ClassText("Row", script, row.classes));
  return texts;
}

// Compiles and runs each script by itself and compares what it logged. Rows with other needs are
// passed over without a message, so a family with rows of both kinds has to call this once from
// each fixture.
void RunRows(const std::vector<TMemberRow>& rows, TRowNeeds needs, const TLogCapture& log, const TWords& words) {
  // Static, so the numbers go on across rows, forms and families in one program and no two scripts
  // compile a class of the same name.
  static int32_t serial = 0;
  std::vector<std::string> notImplemented;
  std::vector<std::string> waiting;
  for (const TMemberRow& row : rows) {
    if (row.needs != needs || row.kind == TRowKind::Repeated) continue;
    const std::string first = row.members.empty() ? std::string("?") : row.members.front();
    // Stands before the NotImplemented case, so a waiting row is reported as skipped only and not
    // listed as not implemented too.
    if (!row.waitsFor.empty()) {
      waiting.push_back(first + " (waits for the " + row.waitsFor + " mend)");
      continue;
    }
    if (row.kind == TRowKind::NotImplemented) {
      notImplemented.insert(notImplemented.end(), row.members.begin(), row.members.end());
    }
    for (const TScript& script : ScriptsOfRow(row)) {
      const std::string name = "MemberRow" + std::to_string(++serial);
      // The words are replaced after the class text is complete, so they also reach the helpers
      // and the further classes.
      const std::string text = WithWords(ClassText(name, script, row.classes), words);
      SCOPED_TRACE(first + ", " + script.form + ":\n" + text);
      // A crash ends the program before the trace is shown: on demand each
      // script is printed before it runs.
      static const bool tracing = std::getenv("CORV_MEMBERS_TRACE") != nullptr;
      if (tracing) std::cerr << first << ", " << script.form << ":\n" << text << std::flush;
      // Marks the log before compiling, so a script that does not compile can show just its own
      // messages.
      const size_t before = LinesWithoutStamps(log).size();
      const std::vector<ClassDef*> classes = CompileNemraSource(text);
      // One source may give several classes, since a row can bring its own beside the script's
      // class, so the one to run is found by name and not by position.
      ClassDef* const* own = std::find_if(classes.data(), classes.data() + classes.size(), [&](ClassDef* cls) {
        return GetInternedName(cls->nameId) == name;
      });
      if (own == classes.data() + classes.size()) {
        ADD_FAILURE() << "does not compile:\n" << Joined(LinesSince(log, before));
        // Goes on with the next script: a form that does not compile fails the test but does not
        // keep the others from running.
        continue;
      }
      // A second mark, taken after compiling, keeps the compiler's lines out of the comparison
      // with the script's output.
      const size_t start = LinesWithoutStamps(log).size();
      CallStaticByName2(*own, "Run", nullptr, nullptr);
      const std::vector<std::string> printed = LinesSince(log, start, row.otherLines);
      std::vector<std::string> expected;
      // The expected lines get the same words as the script, so a row can expect a path in the
      // test's folder by writing "@DIR@".
      for (const std::string& line : script.printed) expected.push_back(WithWords(line, words));
      // Compares whole lists, so a missing line, an extra one or a changed order fails as well as
      // a wrong text.
      EXPECT_EQ(printed, expected) << "printed:\n" << Joined(printed) << "expected:\n" << Joined(expected);
    }
  }
  if (!notImplemented.empty()) {
    std::cout << "[ members  ] not implemented:";
    for (const std::string& member : notImplemented) std::cout << " " << member;
    std::cout << "\n";
  }
  for (const std::string& line : waiting) std::cout << "[ members  ] skipped: " << line << "\n";
}

// Fails when the class table gains a class that no family lists, and the comparison prints its
// name.
TEST(MemberFamilies, CoverTheClassTable) { EXPECT_EQ(ClassesOfNoFamily(), std::vector<std::string>{}); }

// The walk refuses a family whose rows leave a member out, name a member
// the tables do not have, or call a record repeated that is none.
TEST(MemberFamilies, RefuseRowsThatMissOrMisnameMembers) {
  const std::vector<std::string> members = MembersOf(FamilyClasses(TFamily::Values));
  // One row claims all members of the family, so each step below changes a single thing.
  // EXPECT_NONFATAL_FAILURE wants exactly one failure, containing the given text.
  std::vector<TMemberRow> rows = {TMemberRow(members, "", "")};
  rows.front().members.erase(std::find(rows.front().members.begin(), rows.front().members.end(), "range.Upper"));
  EXPECT_NONFATAL_FAILURE(ExpectEveryMemberHasARow(TFamily::Values, rows), "range.Upper");
  // Adds "range.Upper" back, so nothing is missing any more and the unknown "range.Lower" is the
  // only thing left to fail.
  rows.push_back(TMemberRow({"range.Upper", "range.Lower"}, "", ""));
  EXPECT_NONFATAL_FAILURE(ExpectEveryMemberHasARow(TFamily::Values, rows), "range.Lower");
  // The name is known and covered now; only the claim that it repeats an earlier record is wrong.
  rows.back() = Repeated({"range.Upper"});
  EXPECT_NONFATAL_FAILURE(ExpectEveryMemberHasARow(TFamily::Values, rows), "repeats no earlier record");
  // The second Add of vec2 has the parameter types of the one before it, the third has types of
  // its own, so the answer depends on the types and not on the name alone.
  EXPECT_TRUE(IsRepeatedRecord("vec2.Add#1"));
  EXPECT_FALSE(IsRepeatedRecord("vec2.Add#2"));
}

}  // namespace member_walk
