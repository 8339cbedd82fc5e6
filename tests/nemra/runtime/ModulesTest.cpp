// Precompiled modules and the game's code: the envelope reader on hostile
// bytes, ModuleWriter and LoadPrecompiledModule, and the compile and link of
// games whose "BlockContainerCode" fields hold "#" + a module text.

#include <zlib.h>

#include "RuntimeFixture.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "files/Digest.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/codegen/TreeFormat.h"
#include "nemra/codegen/TreeStream.h"
#include "nemra/runtime/frontend/CompileDriver.h"
#include "nemra/runtime/frontend/Modules.h"

namespace {

namespace F = SchemaId;
namespace T = SchemaTable;

// An envelope of a declared size and a zlib stream of the bytes.
std::string Envelope(uint32_t declared, const std::string& bytes) {
  // compressBound gives the most room zlib can need. compress2 then stores the real length in
  // size, and the final resize cuts off the rest.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(4 + size, '\0');
  // Written lowest byte first, so 5 becomes 05 00 00 00. The declared size is independent of the
  // bytes' length, which lets a test state a wrong one.
  for (int i = 0; i < 4; ++i) out[static_cast<size_t>(i)] = static_cast<char>((declared >> (8 * i)) & 0xFF);
  compress2(reinterpret_cast<Bytef*>(out.data() + 4), &size, reinterpret_cast<const Bytef*>(bytes.data()),
            static_cast<uLong>(bytes.size()), Z_DEFAULT_COMPRESSION);
  out.resize(4 + size);
  return out;
}

// Gives the bare node stream; CodeOf adds the envelope and the "#" mark.
std::string Payload(const std::vector<const INode*>& nodes) {
  std::string payload;
  EXPECT_TRUE(WriteTreeStream(nodes, payload));
  return payload;
}

// Keeps the game, the containers and the parsed units alive for a whole test. Part collects its
// containers in call order, and tests pass that list to LinkGameScripts. CodeOf turns nodes into
// text at once, so the nodes need to live only until it returns.
class Modules : public TRuntimeTest {
 protected:
  // The module text of the nodes.
  static std::string CodeOf(const std::vector<const INode*>& nodes) {
    return "#" + WriteModuleEnvelope(Payload(nodes));
  }
  // An action part of the command with a block container holding the code.
  TCorObjRef Part(int command, const std::string& code, TCorObjRef* container = nullptr) {
    // Builds the chain from game to action, part and container. Only the container goes to the
    // link, but the resulting function is named after the part's object id.
    TCorObjRef action = game.CreateObject(T::Actions, game.GetGameObjectRef(), F::GameActions, false);
    TCorObjRef part = game.CreateObject(T::ActionParts, action, F::ActionActionParts, false);
    part.SetInt(F::ActionPartCommand, command);
    TCorObjRef block = game.CreateObject(T::BlockContainers, part, -1, false);
    block.SetStringBuffer(F::BlockContainerCode, TUtf8Buffer(code.c_str()));
    containers.push_back(block);
    if (container) *container = block;
    return part;
  }
  std::unique_ptr<BlockNode> Block(const std::string& text) {
    ScopeContext errors;
    auto block = ParseBlock(text, errors);
    EXPECT_TRUE(block) << text;
    return block;
  }
  // Parses a compile unit and keeps it with the test.
  CompileResult& Unit(const std::string& source) {
    ScopeContext errors;
    // Each unit sits behind its own pointer, so a returned reference stays valid when the vector
    // grows; one test holds two units at a time.
    units.push_back(std::make_unique<CompileResult>(ParseCompileUnit(source, errors)));
    EXPECT_TRUE(units.back()->tokens) << source;
    return *units.back();
  }
  // Gives -1 when no function has the part's name, -2 when the call fails, and otherwise the
  // function's result. Since a result could itself be -1, found reports the lookup separately.
  int64_t CallPart(const TCorObjRef& part, bool* found = nullptr) {
    bool coroutine = false;
    void* function = GetNemraRuntimeHooks().FindActionPartFunction(
        "__ap" + std::to_string(part.GetKey().objectId), coroutine);
    if (found) *found = function != nullptr;
    int64_t result = -1;
    if (function && !GetNemraRuntimeHooks().CallActionPartFunction(function, result)) return -2;
    return result;
  }

  // Declared before containers, so it outlives the references to its objects.
  TCorvantineGame game;
  std::vector<TCorObjRef> containers;
  std::vector<std::unique_ptr<CompileResult>> units;
};

TEST_F(Modules, HostileEnvelopesAreRefused) {
  // The length is given explicitly because the bytes include zeros; a plain literal would end
  // after two bytes.
  const std::string payload("\xFF\x06\x00\x00\x00", 5);
  struct TCase {
    const char* what;
    std::string envelope;
  };
  std::string badStream = Envelope(5, payload);
  // Bytes 0 to 3 are the size and 4 to 5 the zlib header, so this damages the first byte of the
  // compressed data and leaves both headers intact.
  badStream[6] ^= 0x55;
  // Deflate can't expand beyond about 1032 to 1. Five bytes compress to fewer than 20, so a
  // declared 1032 * 20 = 20640 is out of reach. The last two cases are off by one in either
  // direction from the real length of 5.
  const TCase cases[] = {
      {"three bytes", std::string("\x05\x00\x00", 3)},
      {"above 64 MiB", Envelope((64u << 20) + 1, payload)},
      {"above 1032 to 1", Envelope(1032u * 20u, payload)},
      {"a damaged stream", badStream},
      {"a shorter stream", Envelope(6, payload)},
      {"a longer stream", Envelope(4, payload)},
  };
  for (const TCase& c : cases) {
    // A capture for each case, so the message must come from this very envelope.
    TLogCapture one(LOG_MAX);
    // Filled beforehand to show that a refusal empties the output.
    std::string out = "left";
    EXPECT_FALSE(InflateModuleEnvelope(c.envelope, out)) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
    EXPECT_TRUE(one.Contains("decompressing code failed")) << c.what;
  }
  std::string out;
  // The same payload with its true size is accepted, so the refusals above come from the changes
  // made to it.
  EXPECT_TRUE(InflateModuleEnvelope(Envelope(5, payload), out));
  EXPECT_EQ(out, payload);
}

TEST_F(Modules, WriterAndLoaderRoundTrip) {
  const std::string source =
      "class Lib { static int Twice(int n) { return n * 2; } }\n"
      "extension int { int Plus(int k) { return this + k; } }\n";
  CompileResult& unit = Unit(source);
  ASSERT_TRUE(FormatCompileErrors(unit, source)) << log.Text();
  std::string text;
  EXPECT_EQ(&ModuleWriter(unit, text), &text);
  ASSERT_FALSE(text.empty());
  // ModuleWriter gives the envelope in Base64, without the "#" that marks code in a container.
  const std::string envelope = Base64Decode(text);
  // The size field is the payload's size, the text 4 + the compressed bytes.
  std::string payload;
  ASSERT_TRUE(InflateModuleEnvelope(envelope, payload));
  // The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise be
  // widened with its sign and set the higher bits.
  const uint32_t declared = static_cast<uint8_t>(envelope[0]) | static_cast<uint8_t>(envelope[1]) << 8 |
                            static_cast<uint8_t>(envelope[2]) << 16 | static_cast<uint8_t>(envelope[3]) << 24;
  EXPECT_EQ(declared, payload.size());
  EXPECT_EQ(static_cast<uint8_t>(payload[0]), 0xFF);

  const int16_t lib = static_cast<int16_t>(InternName("Lib"));
  ClassDef* written = unit.classes[0].get();
  LoadPrecompiledModule(envelope);
  ClassDef** loaded = EngineClassTable().Find(lib);
  ASSERT_TRUE(loaded && *loaded);
  // The table holds a tree newly read from the stream, not the unit's own class.
  EXPECT_NE(*loaded, written);
  EXPECT_TRUE((*loaded)->isChecked);
  EXPECT_EQ(GlobalExtensionList().size(), 1u);
  // A second load replaces the entry.
  ClassDef* first = *loaded;
  LoadPrecompiledModule(envelope);
  // Looks the name up again, since the load may have changed the table. The old pointer is only
  // compared, never followed.
  EXPECT_NE(*EngineClassTable().Find(lib), first);
}

TEST_F(Modules, TheWriterLeavesOutTheClassesOfCoroutineLowering) {
  CompileResult result;
  // The classes are empty, so the name alone has to decide: one ordinary name and three that
  // lowering gives.
  for (const char* name : {"Kept", "ScopeNode12", "nrStateMachine3", "nrStateMachineI4"}) {
    auto cls = std::make_unique<ClassDef>(TokenRange{0, 0});
    cls->nameId = static_cast<int16_t>(InternName(name));
    result.classes.push_back(std::move(cls));
  }
  std::string text;
  ModuleWriter(result, text);
  std::vector<std::unique_ptr<INode>> nodes;
  ASSERT_TRUE(ReadModuleNodes(Base64Decode(text), nodes));
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_STREQ(GetInternedName(static_cast<ClassDef*>(nodes[0].get())->nameId), "Kept");
}

TEST_F(Modules, APayloadOfAHeaderOnlyLoadsNothingAndOneWithoutIsVersionZero) {
  const size_t classes = EngineClassTable().Count();
  LoadPrecompiledModule(Envelope(5, std::string("\xFF\x06\x00\x00\x00", 5)));
  EXPECT_EQ(EngineClassTable().Count(), classes);
  std::vector<std::unique_ptr<INode>> nodes;
  // An empty payload is a valid stream without nodes, not an error.
  ASSERT_TRUE(ReadModuleNodes(Envelope(0, ""), nodes));
  EXPECT_TRUE(nodes.empty());
  // Asked after the read, because it reports state that the read leaves behind.
  EXPECT_EQ(TreeFormatVersion(), 0);
}

TEST_F(Modules, NoContainersAndNoSourceDoNothing) {
  const TLinkedScripts linked = LinkGameScripts({}, "");
  EXPECT_TRUE(linked.classes.empty());
  EXPECT_EQ(log.Text(), "");
}

TEST_F(Modules, ActionPartBlocksBecomeFunctionsOfTheActionPartClass) {
  auto say = Block("Out.Text(\"said\");");
  auto holds = Block("return 2 > 1;");
  // In these tests command 170 goes with blocks run for their effect and 171 with blocks that
  // return a condition.
  const TCorObjRef sayPart = Part(170, CodeOf({say.get()}));
  const TCorObjRef ifPart = Part(171, CodeOf({holds.get()}));
  Part(170, "");                          // empty: ignored
  Part(170, WriteModuleEnvelope("x"));   // no "#": ignored
  TCorObjRef broken;
  Part(170, "#AAAA", &broken);            // a refused envelope: logged, the others load
  const TLinkedScripts linked = LinkGameScripts(containers, "");
  ASSERT_TRUE(linked.compiled) << log.Text();
  ASSERT_TRUE(linked.actionParts);
  // Five containers go in and two functions come out. Only the refused envelope adds a
  // decompression line, hence the count of one below.
  EXPECT_EQ(linked.actionParts->functions.size(), 2u);
  EXPECT_EQ(*ScriptClassTable().Find(kNameActionParts), linked.actionParts);
  EXPECT_EQ(log.Count("decompressing code failed"), 1);
  EXPECT_EQ(CallPart(sayPart), 0);
  EXPECT_EQ(TakeOutput(), "said\n");
  // The condition 2 > 1 comes back as 1, whereas the block without a return gives 0.
  EXPECT_EQ(CallPart(ifPart), 1);
  FunctionDef* condition = FindActionPartCode("__ap" + std::to_string(ifPart.GetKey().objectId));
  ASSERT_TRUE(condition);
  EXPECT_EQ(condition->returnType.EffectiveKind(), kNemraKindBool);

  // A later call's blocks live in a new class under key 7.
  containers.clear();
  // The container list was emptied first, so this link sees only the new part and the earlier one
  // can no longer be found.
  auto again = Block("Out.Text(\"again\");");
  const TCorObjRef later = Part(170, CodeOf({again.get()}));
  const TLinkedScripts second = LinkGameScripts(containers, "");
  EXPECT_NE(second.actionParts, linked.actionParts);
  EXPECT_EQ(CallPart(later), 0);
  EXPECT_EQ(TakeOutput(), "again\n");
  // Starts as true, so the false checked below must have been written by CallPart.
  bool found = true;
  CallPart(sayPart, &found);
  EXPECT_FALSE(found);
}

TEST_F(Modules, AFailingActionPartCountsAsFailed) {
  // The list has one element, so index 3 parses and compiles but fails when the block runs.
  auto failing = Block("int[] list = [1]; return list[3] > 0;");
  const TCorObjRef part = Part(171, CodeOf({failing.get()}));
  ASSERT_TRUE(LinkGameScripts(containers, "").compiled) << log.Text();
  // The failure is reported apart from a condition that is merely false, which would give 0.
  EXPECT_EQ(CallPart(part), -2);
}

TEST_F(Modules, ACheckErrorCompilesNothingYetTheDefinitionsAreFound) {
  CompileResult& unit = Unit(
      "enum Mood { Calm, Angry }\n"
      "class Broken { static int calls = Start(); static int Start() { Out.Text(\"ran\"); return missing; } }");
  // Both nodes are written out as text, so the link works on trees read back from it and not on
  // the unit's.
  std::vector<const INode*> nodes{unit.classes[0].get(), unit.enums[0].get()};
  Part(170, CodeOf(nodes));
  const TLinkedScripts linked = LinkGameScripts(containers, "");
  EXPECT_FALSE(linked.compiled);
  EXPECT_TRUE(log.Contains("Can't resolve missing"));
  // The static initialiser would have printed "ran", so empty output shows that it was not run.
  EXPECT_EQ(TakeOutput(), "");
  // The definitions stay in their tables although the check failed.
  EXPECT_TRUE(ScriptClassTable().Find(static_cast<int16_t>(InternName("Broken"))));
  EXPECT_TRUE(EnumTable().Find(static_cast<int16_t>(InternName("Mood"))));
}

TEST_F(Modules, ClassesOfTheCodeAndOfTheSourceCompileAndInitialise) {
  CompileResult& unit = Unit("class Stored { static int calls = Start(); static int Start() { Out.Text(\"stored\"); return 1; } }");
  Part(170, CodeOf({unit.classes[0].get()}));
  const TLinkedScripts linked =
      LinkGameScripts(containers, "class Given { static int calls = Start(); static int Start() { Out.Text(\"given\"); return 1; } }");
  ASSERT_TRUE(linked.compiled) << log.Text();
  // The static initialisers of the container's class run before those of the source.
  EXPECT_EQ(TakeOutput(), "stored\ngiven\n");
  EXPECT_TRUE(ScriptClassTable().Find(static_cast<int16_t>(InternName("Given"))));
  // A syntax error drops the source only.
  containers.clear();
  // With no containers left, the empty list speaks for the source alone, where the class has no
  // name.
  EXPECT_TRUE(LinkGameScripts(containers, "class {").classes.empty());
}

TEST_F(Modules, EventFunctionsGetRaiseFunctionsThatReachEveryBehaviour) {
  CompileResult& owner = Unit(
      "class Door {\n"
      "  static Door[] all;\n"
      "  int id;\n"
      "  static void GetBehaviours(Func<Door, void> f) { for d in all { f(d); } }\n"
      "  static void Make() { all = [new Door() { id = 1 }, new Door() { id = 2 }]; }\n"
      "  void Close() {}\n"
      "}\n");
  // Event functions come as top-level functions whose first parameter is
  // their owner: here taken out of a class, without its hidden this.
  CompileResult& events = Unit(
      "class Events {\n"
      "  void Opened(Door d, int n) { Out.Int(d.id * 10 + n); }\n"
      "  void Close(Door d) { Out.Text(\"never\"); }\n"
      "  void Lost(int n) { }\n"
      "}\n");
  std::vector<std::unique_ptr<FunctionDef>> taken;
  for (auto& function : events.classes[0]->functions) {
    // The hidden this would otherwise stand first and hide the owner parameter, which has to be at
    // index 0.
    if (!function->params.empty() && function->params[0]->nameId == kNameThis) {
      function->params.erase(function->params.begin());
    }
    // Leaves null pointers behind in the Events class, so its functions must not be walked
    // afterwards.
    taken.push_back(std::move(function));
  }
  std::vector<const INode*> nodes{owner.classes[0].get()};
  // nodes only borrows its pointers; taken keeps the functions alive while CodeOf writes them.
  for (const auto& function : taken) nodes.push_back(function.get());
  Part(170, CodeOf(nodes));
  const TLinkedScripts linked = LinkGameScripts(containers, "");
  ASSERT_TRUE(linked.compiled) << log.Text();
  // The first parameter of Lost is an int, which names no owner class.
  EXPECT_TRUE(log.Contains("event function Lost has no owner class"));
  ClassDef* door = *ScriptClassTable().Find(static_cast<int16_t>(InternName("Door")));
  INode* raise = ClassDef::FindMember(door, static_cast<int16_t>(InternName("RaiseOpened")), nullptr);
  ASSERT_TRUE(raise && raise->kind == TNodeKind::FunctionDef);
  // Door already has a method named Close, and the event of that name gets no raise function.
  EXPECT_FALSE(ClassDef::FindMember(door, static_cast<int16_t>(InternName("RaiseClose")), nullptr));
  FunctionDef* make = nullptr;
  for (const auto& function : door->functions) {
    if (std::string_view(GetInternedName(function->nameId)) == "Make") make = function.get();
  }
  ASSERT_TRUE(make);
  // Make has to run first: it fills Door.all, which GetBehaviours walks.
  CallBody(*make);
  // Only n is passed, and the raise function supplies each door in turn: 1 * 10 + 7 = 17, then 2 *
  // 10 + 7 = 27.
  const uint64_t args[] = {7};
  InvokeWithArgs(*static_cast<FunctionDef*>(raise), 1, args);
  EXPECT_EQ(TakeOutput(), "17\n27\n");
}

}  // namespace
