// The checks of bare names: the lookup order, references of names, and the
// implicit members (this.x, ClassName.x, this.__this.x).

#include <gtest/gtest.h>

#include "AnalysisSupport.h"

namespace {

class Names : public AnalysisTest {
 protected:
  // The target of an assignment statement.
  static INode* TargetOf(INode* statement) {
    return statement && statement->kind == TNodeKind::Assign ? static_cast<AssignNode*>(statement)->target.get()
                                                             : nullptr;
  }
  // "object.member" of a member access, with nested accesses inside.
  static std::string AccessText(const INode* node) {
    if (!node) return "_";
    if (node->kind == TNodeKind::Var) return GetInternedName(static_cast<const VarNode*>(node)->nameId);
    if (node->kind != TNodeKind::Index) return "?";
    const auto* access = static_cast<const IndexNode*>(node);
    const INode* member = access->member.get();
    const int16_t name = member && member->kind == TNodeKind::StringVar ? static_cast<const StringVarNode*>(member)->nameId : 0;
    return AccessText(access->object.get()) + "." + GetInternedName(name);
  }
};

}  // namespace

TEST_F(Names, ImplicitMembersAndReferences) {
  TScript script(R"(class A {
  int x;
  static int s;
  void f(int p, ref int r) {
    x = 1;
    s = 2;
    r = 4;
    int loc = 5;
    loc = 6;
  }
  void fp(int p) { p = 3; }
  void fa() { A = 7; }
  void ffoo() { foo; }
  static void g() { s = 1; x = 2; }
}
class C {
  A __this;
  void h() { x = 1; }
})");
  Analyze(script);
  EXPECT_EQ(Diagnostics(script), (std::vector<TDiagnostic>{
                                     {"arg cannot be converted to ref", "p", "p"},
                                     {"class cannot be converted to ref", "A", "A"},
                                     {"Can't resolve foo", "foo", "foo"},
                                     {"Can't resolve x", "x", "x"},
                                 }));
  ClassDef* a = script.Class("A");
  auto* x = static_cast<VarNode*>(TargetOf(Statement(a, "f", 0)));
  ASSERT_TRUE(x && x->rewrite);
  EXPECT_EQ(AccessText(x->rewrite.get()), "this.x");
  EXPECT_TRUE(static_cast<VarNode*>(static_cast<IndexNode*>(x->rewrite.get())->object.get())->isGenerated);
  EXPECT_TRUE(x->TypeOf()->isRef);  // the assignment asked for a reference
  auto* s = static_cast<VarNode*>(TargetOf(Statement(a, "f", 1)));
  EXPECT_EQ(AccessText(s->rewrite.get()), "A.s");
  auto* r = static_cast<VarNode*>(TargetOf(Statement(a, "f", 2)));
  EXPECT_FALSE(r->isDereferenced);
  EXPECT_EQ(r->TypeOf()->ToString(), "ref int");
  EXPECT_EQ(r->localTag, 2);
  auto* local = static_cast<VarNode*>(TargetOf(Statement(a, "f", 4)));
  EXPECT_EQ(local->capture, Statement(a, "f", 3));
  EXPECT_EQ(static_cast<VarDefNode*>(Statement(a, "f", 3))->uses, (std::vector<VarNode*>{local}));
  EXPECT_EQ(local->TypeOf()->ToString(), "ref int");
  // A static function reaches the static member through the class on the stack.
  EXPECT_EQ(AccessText(static_cast<VarNode*>(TargetOf(Statement(a, "g", 0)))->rewrite.get()), "A.s");
  // In a closure class, the members of the object that made the closure.
  auto* outer = static_cast<VarNode*>(TargetOf(Statement(script.Class("C"), "h", 0)));
  EXPECT_EQ(AccessText(outer->rewrite.get()), "this.__this.x");
  // The editor's index holds every checked name by its range.
  VarNode** indexed = NameNodeIndex().Find(local->range);
  ASSERT_TRUE(indexed);
  EXPECT_EQ(*indexed, local);
  // Its names (one token each) spread over all its buckets; before, only
  // four of them took every name and a long script's checks slowed down
  // with the square of its names.
  std::vector<bool> used(kNameNodeIndexBuckets, false);
  for (int32_t token = 0; token < static_cast<int32_t>(kNameNodeIndexBuckets); ++token) {
    used[TTokenRangeBucket::Bucket(TokenRange{token, token}, kNameNodeIndexBuckets)] = true;
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), true), static_cast<ptrdiff_t>(kNameNodeIndexBuckets));
  EXPECT_TRUE(context.StacksEmpty());
}

TEST_F(Names, TheLookupOrder) {
  // A parameter shadows a class; a class shadows a native function, which
  // shadows a built-in type; an enum shadows a script class of its name.
  api.AddClass("GetTime");
  TypeDesc signature = FuncType(kNemraKindFuncPtr, {TypeDesc(kNemraKindInt)});
  NativeFunctionMap().GetOrAdd(Name("float")) = NativeFunctionEntry{&signature, nullptr, 0};
  ClassDef* mood = api.AddScriptClass("Mood");
  ScriptClassTable().GetOrAdd(mood->nameId) = mood;
  EnumDef* moods = api.AddEnum("Mood", {"Happy"});
  ClassDef* script = api.AddScriptClass("Later");
  ScriptClassTable().GetOrAdd(script->nameId) = script;
  EnumDef* extra = api.Keep(std::make_unique<EnumDef>());
  extra->nameId = Name("Extra");
  ExtraEnumTable().GetOrAdd(extra->nameId) = extra;

  context.PushScope(true);
  bpParam shadow(Name("GetTime"), TypeDesc(kNemraKindBool), TokenRange{1, 1});
  auto check = [&](std::string_view name) {
    auto node = std::make_unique<VarNode>(Name(name), TokenRange{2, 2}, false);
    EXPECT_TRUE(node->Check(context)) << name;
    return node;
  };
  EXPECT_EQ(check("GetTime")->classDef, EngineClassTable().Find(Name("GetTime")) ? *EngineClassTable().Find(Name("GetTime")) : nullptr);
  context.DefineParameter(&shadow, &shadow.type, 0, Name("GetTime"));
  EXPECT_EQ(check("GetTime")->TypeOf()->kind, kNemraKindBool);
  EXPECT_EQ(check("float")->TypeOf()->ToString(), "FuncPtr<int>");
  auto type = check("int");
  EXPECT_EQ(type->TypeOf()->kind, kNemraKindClassOf);
  EXPECT_EQ(type->classDef, api.intClass);
  auto enumName = check("Mood");
  EXPECT_EQ(enumName->enumDef, moods);
  EXPECT_EQ(enumName->TypeOf()->classDef, api.enumClass);
  EXPECT_EQ(check("Later")->classDef, script);
  EXPECT_EQ(check("Extra")->enumDef, extra);
  auto delay = check("Delay");
  EXPECT_EQ(delay->yieldsFlags, kNativeSuspendsCaller);
  EXPECT_TRUE(delay->nativeAddress);
  // A generated name is never a member, and reports itself.
  VarNode generated(Name("nowhere"), TokenRange{3, 3}, true);
  EXPECT_FALSE(generated.Check(context));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can't resolve nowhere"});
  context.PopScope();
  // LocalNode resolves its type.
  LocalNode value;
  value.type = std::make_unique<TypeDesc>(ClassType("object"));
  EXPECT_TRUE(value.Check(context));
  EXPECT_EQ(value.type->classDef, api.object);
}
