// The Nemra code generator against gcc -O2: five programs (a sieve, a
// matrix multiply, an n-body step over class fields with Math.Sqrt, virtual
// calls over an array of shapes, binary trees that allocate and count),
// with fib reported beside; twice: as checked syntax trees compiled through
// CompileToNative, the code generator's own measure, and as a game gets
// them, from source. Each program has two C twins, built at -O2:
// - the plain twins (bench/baseline/NemraCodePlainTwins.c), the measure: the
//   same algorithms written as a C programmer writes them, with no null or
//   range checks, arrays from calloc, objects as structs and sqrt from
//   <math.h> ("checked:0" rows);
// - the checked twins (bench/baseline/NemraCodeTwins.c and
//   NemraCodeShapeTwins.c): line by line, the same layouts, the checks as
//   calls of no-return routines, the same count and store routines, Math.Sqrt
//   an out-of-line routine ("checked:1" rows), which show what the checks
//   and calls cost.
//
// Goals, in one run, read in the "checked:0" rows:
// - BM_SourceAgainstGcc: the programs' Nemra source
//   (bench/baseline/NemraCodePrograms.nr) on the engine API a game's start
//   registers, compiled as a running game compiles a source
//   (CompileNemraSource, "at_start:0") and as the game's start compiles the
//   trees the editor stored ("at_start:1"), called under the call guard as
//   the game calls script functions. "geomean", the geometric mean of the five speed ratios
//   (gcc's fastest run over ours), at least 0.8, no program below 0.65, and
//   "fib" at least 0.6; beside them four more programs from source only,
//   written the way game code is (bench/baseline/NemraCodeShapes.nr), each
//   at least 0.65 ("body_arrays" at least 0.75): "sieve_local" (the bound
//   a local), "body_arrays" (five bodies in parallel double arrays with
//   Math.Sqrt), "scan" (foreach over 0..<#values and over the elements),
//   "text" (a text built by += and interpolation).
// - BM_ProgramsAgainstGcc: the same goals on the five as trees made by hand
//   (tests/nemra/support/codegen/TreeBuilder.h) as the analysis leaves them.
// Each ratio is read in the median row of the five repetitions; in each
// round the two sides take turns at running first.
// - BM_CompileAgainstGcc: the five replicated to about 200 functions:
//   "speedup", gcc -O2 -c of the plain twins per function over tree to
//   machine code per function (CompileToNative), at least 50;
//   "speedup_checked" the same against gcc -O2 -c of the checked twins
//   (NemraCodeTwins.c). The chain from source (lexer, parser, tree creator,
//   analysis, CompileToNative) is reported beside as
//   "chain_us_per_function", on the same copies written in Nemra;
//   "chain_ok" is 1 when the copies' sieve, trees and fib give the right
//   results.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "baseline/NemraCodePlainTwins.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "nemra/ast/Analysis.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/codegen/CodeGenerator.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/ImportAddressMap.h"
#include "nemra/codegen/MirModule.h"
#include "nemra/engine/EngineApi.h"
#include "nemra/parser/ParseSupport.h"
#include "nemra/runtime/NemraApi.h"
#include "nemra/runtime/RuntimeCompile.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/CompileDriver.h"
#include "nemra/runtime/frontend/FrontEnd.h"
#include "nemra/runtime/frontend/Modules.h"
#include "nemra/support/codegen/InlineOperators.h"
#include "nemra/support/codegen/ProgramTrees.h"
#include "nemra/support/codegen/RuntimeStandIns.h"
#include "nemra/support/codegen/TreeBuilder.h"
#include "nemra/treecreator/NemraTreeCreator.h"

extern "C" {
int32_t twin_sieve(int32_t n);
void twin_matmul(void* a, void* b, void* c, int32_t n);
void twin_advance(void* bodies, int32_t steps, double dt);
double twin_total(void* shapes, int32_t rounds);
double twin_rect_area(void* self);
double twin_circle_area(void* self);
int32_t twin_trees(int32_t minDepth, int32_t maxDepth);
int32_t twin_fib(int32_t n);
int32_t twin_sieve_local(int32_t size);
double twin_body_arrays(int32_t steps, double dt);
int32_t twin_scan(void* values, int32_t rounds);
int32_t twin_text(int32_t count);
void twin_node_destroy(void* self, int32_t flag);
void* twin_bool_array_table = nullptr;
void* twin_node_table = nullptr;

[[noreturn]] void twin_nullcheck_fail(void) {
  std::fprintf(stderr, "NemraCodeBench: a null check failed\n");
  std::abort();
}
[[noreturn]] void twin_rangecheck_fail(void) {
  std::fprintf(stderr, "NemraCodeBench: a range check failed\n");
  std::abort();
}
void* twin_operator_new(int64_t size) { return NrOperatorNew(size); }
void twin_release(void* object) { ReleaseStrongRef(object); }
uint8_t twin_equality(const void* a, const void* b) { return EqualityTest(a, b); }
// Math.Sqrt as the checked twins call it, out of line; also the native
// behind the hand-built trees' Math.Sqrt, whose calls are an instruction.
__attribute__((noinline)) double twin_sqrt(double value) { return std::sqrt(value); }
void twin_object_assign(void* slot, void* reference) {
  void* old = LoadAt<void*>(slot, 0);
  StoreAt<void*>(slot, 0, reference);
  AcquireStrongRef(reference);
  ReleaseStrongRef(old);
}
}

namespace {

using namespace trees;

using corv_bench::Seconds;

template <class... T>
TNodes List(TNode first, T... rest) {
  TNodes list;
  list.push_back(std::move(first));
  (list.push_back(std::move(rest)), ...);
  return list;
}

// [SECTION] The programs as trees
struct TPrograms {
  FunctionDef* sieve = nullptr;
  FunctionDef* matmul = nullptr;
  FunctionDef* advance = nullptr;
  FunctionDef* makeBodies = nullptr;
  FunctionDef* total = nullptr;
  FunctionDef* makeShapes = nullptr;
  FunctionDef* trees = nullptr;
  FunctionDef* fib = nullptr;
  std::vector<ClassDef*> classes;
  int functions = 0;  // MIR functions the compile makes
};

// Math.Sqrt of a double as the engine registers it: a native (here the
// checked twins' routine) whose direct calls are one instruction.
std::unique_ptr<FunctionDef> SqrtFunction() {
  auto function =
      FunctionDef::FunctionDefEngine(Name("Sqrt"), reinterpret_cast<uint64_t>(&twin_sqrt), Double(), {Double()});
  function->isStatic = 1;
  function->inlineCode = MIR_DSQRT;
  return function;
}

TPrograms BuildPrograms(TTestEngineApi& api, TTreeBuilder& builder, const std::string& suffix) {
  TPrograms programs;
  ClassDef* math = api.AddClass(("Math" + suffix).c_str());
  FunctionDef* sqrtNative = api.AddFunction(math, SqrtFunction());

  // Sieve: bool[] flags = new bool[n + 1]; count the numbers left unmarked.
  ClassDef* programsClass = builder.NewClass(("Programs" + suffix).c_str());
  programs.sieve = AddSieveTree(builder, programsClass);
  // Matrix multiply of n x n doubles.
  programs.matmul = AddMatMulTree(builder, programsClass);
  // N-body: the bodies' velocities and positions for a number of steps.
  ClassDef* body = builder.NewClass(("Body" + suffix).c_str());
  VariableDef* x = builder.AddField(body, "x", Double());
  VariableDef* y = builder.AddField(body, "y", Double());
  VariableDef* z = builder.AddField(body, "z", Double());
  VariableDef* vx = builder.AddField(body, "vx", Double());
  VariableDef* vy = builder.AddField(body, "vy", Double());
  VariableDef* vz = builder.AddField(body, "vz", Double());
  VariableDef* mass = builder.AddField(body, "mass", Double());
  const TypeDesc bodies = builder.ArrayOf(Of(body));
  {
    FunctionDef* f =
        builder.AddMethod(programsClass, "Advance", {{"bodies", bodies}, {"steps", Int()}, {"dt", Double()}}, Void(),
                          TMethod::Static);
    auto dt = [f] { return Arg(f, 2); };
    auto count = Var("n", Int(), LenOf(Arg(f, 0)));
    VarDefNode* pn = count.get();
    VarDefNode *ps = nullptr, *pi = nullptr, *pj = nullptr, *pk = nullptr;
    auto steps = CountedLoop("s", I(0), [&](VarDefNode*) { return Arg(f, 1); }, ps);
    auto pairs = CountedLoop("i", I(0), [&](VarDefNode*) { return Use(pn); }, pi);
    auto others = CountedLoop("j", Op("Add", Use(pi), I(1)), [&](VarDefNode*) { return Use(pn); }, pj);
    auto bi = Var("bi", Of(body), Elem(Arg(f, 0), Use(pi)));
    VarDefNode* pbi = bi.get();
    auto bj = Var("bj", Of(body), Elem(Arg(f, 0), Use(pj)));
    VarDefNode* pbj = bj.get();
    auto delta = [&](VariableDef* field) { return Op("Sub", FieldOf(Use(pbi), field), FieldOf(Use(pbj), field)); };
    auto dx = Var("dx", Double(), delta(x));
    VarDefNode* pdx = dx.get();
    auto dy = Var("dy", Double(), delta(y));
    VarDefNode* pdy = dy.get();
    auto dz = Var("dz", Double(), delta(z));
    VarDefNode* pdz = dz.get();
    auto d2 = Var("d2", Double(),
                  Op("Add", Op("Add", Op("Mul", Use(pdx), Use(pdx)), Op("Mul", Use(pdy), Use(pdy))),
                     Op("Mul", Use(pdz), Use(pdz))));
    VarDefNode* pd2 = d2.get();
    auto distance = Var("distance", Double(), CallStatic(sqrtNative, List(Use(pd2))));
    VarDefNode* pdist = distance.get();
    auto magnitude = Var("magnitude", Double(), Op("Div", dt(), Op("Mul", Use(pd2), Use(pdist))));
    VarDefNode* pm = magnitude.get();
    auto mj = Var("mj", Double(), Op("Mul", FieldOf(Use(pbj), mass), Use(pm)));
    VarDefNode* pmj = mj.get();
    auto mi = Var("mi", Double(), Op("Mul", FieldOf(Use(pbi), mass), Use(pm)));
    VarDefNode* pmi = mi.get();
    others->body = Seq(N(std::move(bj)), N(std::move(dx)), N(std::move(dy)), N(std::move(dz)), N(std::move(d2)),
                       N(std::move(distance)), N(std::move(magnitude)), N(std::move(mj)), N(std::move(mi)),
                       Op("SubAssign", FieldRef(Use(pbi), vx), Op("Mul", Use(pdx), Use(pmj))),
                       Op("SubAssign", FieldRef(Use(pbi), vy), Op("Mul", Use(pdy), Use(pmj))),
                       Op("SubAssign", FieldRef(Use(pbi), vz), Op("Mul", Use(pdz), Use(pmj))),
                       Op("AddAssign", FieldRef(Use(pbj), vx), Op("Mul", Use(pdx), Use(pmi))),
                       Op("AddAssign", FieldRef(Use(pbj), vy), Op("Mul", Use(pdy), Use(pmi))),
                       Op("AddAssign", FieldRef(Use(pbj), vz), Op("Mul", Use(pdz), Use(pmi))));
    pairs->body = Seq(N(std::move(bi)), N(std::move(others)));
    auto moves = CountedLoop("k", I(0), [&](VarDefNode*) { return Use(pn); }, pk);
    auto b = Var("b", Of(body), Elem(Arg(f, 0), Use(pk)));
    VarDefNode* pb = b.get();
    moves->body = Seq(N(std::move(b)), Op("AddAssign", FieldRef(Use(pb), x), Op("Mul", dt(), FieldOf(Use(pb), vx))),
                      Op("AddAssign", FieldRef(Use(pb), y), Op("Mul", dt(), FieldOf(Use(pb), vy))),
                      Op("AddAssign", FieldRef(Use(pb), z), Op("Mul", dt(), FieldOf(Use(pb), vz))));
    steps->body = Seq(N(std::move(pairs)), N(std::move(moves)));
    f->body = Seq(N(std::move(count)), N(std::move(steps)));
    programs.advance = f;
  }
  {
    // The five bodies on fixed places (not timed).
    FunctionDef* f = builder.AddMethod(programsClass, "MakeBodies", {}, bodies, TMethod::Static);
    auto list = Var("list", bodies, NewArray(bodies, I(5)));
    VarDefNode* pl = list.get();
    TNodes statements;
    statements.push_back(N(std::move(list)));
    for (int i = 0; i < 5; ++i) {
      auto made = Var("made", Of(body), New(body));
      VarDefNode* pm = made.get();
      statements.push_back(N(Seq(N(std::move(made)), Assign(FieldRef(Use(pm), x), D(1.0 + i)),
                                 Assign(FieldRef(Use(pm), y), D(0.5 * i)), Assign(FieldRef(Use(pm), z), D(-0.25 * i)),
                                 Assign(FieldRef(Use(pm), vy), D(0.01 * i)), Assign(FieldRef(Use(pm), mass), D(1.0 + 0.1 * i)),
                                 Assign(ElemRef(Use(pl), I(i)), Use(pm)))));
    }
    statements.push_back(Return(Use(pl)));
    f->body = Block(std::move(statements));
    programs.makeBodies = f;
  }
  // Virtual calls: the areas of a mixed array of shapes, summed round after round.
  ClassDef* shape = builder.NewClass(("Shape" + suffix).c_str());
  FunctionDef* area = builder.AddMethod(shape, "Area", {}, Double(), TMethod::Virtual);
  area->body = Seq(Return(D(0.0)));
  ClassDef* rect = builder.NewClass(("Rect" + suffix).c_str(), shape);
  VariableDef* w = builder.AddField(rect, "w", Double());
  VariableDef* h = builder.AddField(rect, "h", Double());
  FunctionDef* rectArea = builder.AddMethod(rect, "Area", {}, Double(), TMethod::Override);
  rectArea->body = Seq(Return(Op("Mul", FieldOf(Arg(rectArea, 0), w), FieldOf(Arg(rectArea, 0), h))));
  ClassDef* circle = builder.NewClass(("Circle" + suffix).c_str(), shape);
  VariableDef* r = builder.AddField(circle, "r", Double());
  FunctionDef* circleArea = builder.AddMethod(circle, "Area", {}, Double(), TMethod::Override);
  circleArea->body =
      Seq(Return(Op("Mul", Op("Mul", FieldOf(Arg(circleArea, 0), r), FieldOf(Arg(circleArea, 0), r)), D(3.0))));
  const TypeDesc shapes = builder.ArrayOf(Of(shape));
  {
    FunctionDef* f = builder.AddMethod(programsClass, "Total", {{"shapes", shapes}, {"rounds", Int()}}, Double(),
                                       TMethod::Static);
    auto total = Var("total", Double(), D(0.0));
    VarDefNode* pt = total.get();
    VarDefNode* pr = nullptr;
    auto rounds = CountedLoop("r", I(0), [&](VarDefNode*) { return Arg(f, 1); }, pr);
    auto each = ForIn("s", Arg(f, 0));
    ForeachNode* pe = each.get();
    each->body = Seq(Op("AddAssign", UseRef(pt), CallMethod(Loop(pe), area)));
    rounds->body = Seq(N(std::move(each)));
    f->body = Seq(N(std::move(total)), N(std::move(rounds)), Return(Use(pt)));
    programs.total = f;
  }
  {
    FunctionDef* f = builder.AddMethod(programsClass, "MakeShapes", {{"count", Int()}}, shapes, TMethod::Static);
    auto list = Var("list", shapes, NewArray(shapes, Arg(f, 0)));
    VarDefNode* pl = list.get();
    VarDefNode* pi = nullptr;
    auto fill = CountedLoop("i", I(0), [&](VarDefNode*) { return Arg(f, 0); }, pi);
    auto square = Var("rect", Of(rect), New(rect));
    VarDefNode* ps = square.get();
    auto round = Var("circle", Of(circle), New(circle));
    VarDefNode* pc = round.get();
    fill->body = Seq(If(Op("Eq", Op("Mod", Use(pi), I(2)), I(0)),
                        Seq(N(std::move(square)), Assign(FieldRef(Use(ps), w), D(2.0)), Assign(FieldRef(Use(ps), h), D(0.5)),
                            Assign(ElemRef(Use(pl), Use(pi)), Use(ps))),
                        N(Seq(N(std::move(round)), Assign(FieldRef(Use(pc), r), D(0.5)),
                              Assign(ElemRef(Use(pl), Use(pi)), Use(pc))))));
    f->body = Seq(N(std::move(list)), N(std::move(fill)), Return(Use(pl)));
    programs.makeShapes = f;
  }
  // Binary trees: Make(depth), Check(node), the trees of a range of depths.
  ClassDef* node = builder.NewClass(("Node" + suffix).c_str());
  VariableDef* left = builder.AddField(node, "left", Of(node));
  VariableDef* right = builder.AddField(node, "right", Of(node));
  FunctionDef* make = builder.AddMethod(programsClass, "Make", {{"depth", Int()}}, Of(node), TMethod::Static);
  {
    auto made = Var("n", Of(node), New(node));
    VarDefNode* pn = made.get();
    make->body =
        Seq(N(std::move(made)),
            If(Op("Ge", Arg(make, 0), I(0)),
               Seq(Assign(FieldRef(Use(pn), left), CallStatic(make, List(Op("Sub", Arg(make, 0), I(1))))),
                   Assign(FieldRef(Use(pn), right), CallStatic(make, List(Op("Sub", Arg(make, 0), I(1))))))),
            Return(Use(pn)));
  }
  FunctionDef* check = builder.AddMethod(programsClass, "Check", {{"node", Of(node)}}, Int(), TMethod::Static);
  check->body = Seq(If(RefEq(FieldOf(Arg(check, 0), left), Null()), Seq(Return(I(1)))),
                    Return(Op("Add", Op("Add", I(1), CallStatic(check, List(FieldOf(Arg(check, 0), left)))),
                              CallStatic(check, List(FieldOf(Arg(check, 0), right))))));
  {
    FunctionDef* f = builder.AddMethod(programsClass, "Trees", {{"minDepth", Int()}, {"maxDepth", Int()}}, Int(),
                                       TMethod::Static);
    auto total = Var("total", Int(), I(0));
    VarDefNode* pt = total.get();
    auto depths = ForIn("d", RangeOf(Arg(f, 0), Arg(f, 1)));
    ForeachNode* pd = depths.get();
    auto tree = Var("tree", Of(node), CallStatic(make, List(Loop(pd))));
    VarDefNode* ptree = tree.get();
    depths->body = Seq(N(std::move(tree)), Op("AddAssign", UseRef(pt), CallStatic(check, List(Use(ptree)))));
    f->body = Seq(N(std::move(total)), N(std::move(depths)), Return(Use(pt)));
    programs.trees = f;
  }
  programs.fib = AddFibTree(builder, programsClass);
  programs.classes = {body, shape, rect, circle, node, programsClass};
  for (ClassDef* cls : programs.classes) builder.Seal(cls);
  // The MIR functions: every class's constructor (body and entry), its
  // destructor and methods.
  for (ClassDef* cls : programs.classes) {
    programs.functions += static_cast<int>(cls->functions.size()) + 1 + 2 * static_cast<int>(cls->constructors->functions.size());
  }
  return programs;
}

// [SECTION] Data of the C side
// A table of the twins' objects: the locator word (a view at offset 0) and
// the destroy entry.
struct TTwinTable {
  uint64_t locator[6] = {};
  uint64_t words[4] = {};
  void* Pointer() { return &words[1]; }
  TTwinTable(void* destroy, std::initializer_list<void*> slots) {
    words[0] = reinterpret_cast<uint64_t>(&locator[0]);
    words[1] = reinterpret_cast<uint64_t>(destroy);
    size_t at = 2;
    for (void* slot : slots) words[at++] = reinterpret_cast<uint64_t>(slot);
  }
};

void DestroyPlain(void*, int32_t) {}

struct TTwinArray {
  explicit TTwinArray(int64_t count, int32_t elementSize)
      : bytes(static_cast<size_t>(24 + count * elementSize)) {
    StoreAt<int64_t>(bytes.data(), 16, count);
  }
  void* Object() { return bytes.data(); }
  template <class T>
  T* Elements() {
    return reinterpret_cast<T*>(bytes.data() + 24);
  }
  std::vector<unsigned char> bytes;
};

struct TWorld {
  TWorld() : builder(api) {
    ReleaseMirState();
    AddInlineOperators(api);
    RegisterRuntimeStandIns();
    RegisterNativeImport("ObjectAssign", reinterpret_cast<void*>(&twin_object_assign));
    InstallCodeGenerator();
  }
  ~TWorld() { ReleaseMirState(); }
  TTestEngineApi api;
  TTreeBuilder builder;
};

constexpr int32_t kSieveN = 300000;
constexpr int32_t kMatrixN = 120;
constexpr int32_t kBodySteps = 20000;
constexpr int32_t kShapes = 1000;
constexpr int32_t kShapeRounds = 100;
constexpr int32_t kTreeMin = 4;
constexpr int32_t kTreeMax = 14;
constexpr int32_t kFibN = 27;
constexpr int32_t kBodies = 5;
constexpr int32_t kSieveLocalN = kSieveN;
constexpr int32_t kScanValues = 10000;
constexpr int32_t kScanRounds = 100;
constexpr int32_t kTextNumbers = 200000;

using TSieve = int32_t (*)(int32_t);
using TMatMul = void (*)(void*, void*, void*, int32_t);
using TAdvance = void (*)(void*, int32_t, double);
using TMakeBodies = void* (*)();
using TTotal = double (*)(void*, int32_t);
using TMakeShapes = void* (*)(int32_t);
using TTrees = int32_t (*)(int32_t, int32_t);
using TFib = int32_t (*)(int32_t);

// The C side's data: the tables of its objects, the matrices (shared by
// both sides), and copies of the bodies our side made (the same values in
// the twins' objects) and of its shapes.
struct TTwinData {
  explicit TTwinData(void* ourBodies) {
    twin_bool_array_table = boolArrayTable.Pointer();
    twin_node_table = nodeTable.Pointer();
    for (int i = 0; i < kMatrixN * kMatrixN; ++i) {
      a.Elements<double>()[i] = (i % 17) * 0.25;
      b.Elements<double>()[i] = (i % 13) - 6.0;
    }
    for (int i = 0; i < 5; ++i) {
      void* body = LoadAt<void*>(ourBodies, 24 + 8 * i);
      std::memcpy(bodyMemory[static_cast<size_t>(i)].data(), body, 72);
      StoreAt<void*>(bodyMemory[static_cast<size_t>(i)].data(), 0, boolArrayTable.Pointer());
      StoreAt<uint64_t>(bodyMemory[static_cast<size_t>(i)].data(), 8, 1);
      bodies.Elements<void*>()[i] = bodyMemory[static_cast<size_t>(i)].data();
    }
    for (int i = 0; i < kShapes; ++i) {
      unsigned char* memory = shapeMemory[static_cast<size_t>(i)].data();
      StoreAt<void*>(memory, 0, i % 2 == 0 ? rectTable.Pointer() : circleTable.Pointer());
      StoreAt<uint64_t>(memory, 8, 1);
      StoreAt<double>(memory, 16, i % 2 == 0 ? 2.0 : 0.5);
      StoreAt<double>(memory, 24, 0.5);
      shapes.Elements<void*>()[i] = memory;
    }
  }
  ~TTwinData() {
    twin_bool_array_table = nullptr;
    twin_node_table = nullptr;
  }
  TTwinData(const TTwinData&) = delete;
  TTwinData& operator=(const TTwinData&) = delete;

  TTwinTable boolArrayTable{reinterpret_cast<void*>(&DestroyPlain), {}};
  TTwinTable nodeTable{reinterpret_cast<void*>(&twin_node_destroy), {}};
  TTwinTable rectTable{reinterpret_cast<void*>(&DestroyPlain), {reinterpret_cast<void*>(&twin_rect_area)}};
  TTwinTable circleTable{reinterpret_cast<void*>(&DestroyPlain), {reinterpret_cast<void*>(&twin_circle_area)}};
  TTwinArray a{kMatrixN * kMatrixN, 8};
  TTwinArray b{kMatrixN * kMatrixN, 8};
  TTwinArray c{kMatrixN * kMatrixN, 8};
  TTwinArray bodies{5, 8};
  std::vector<std::vector<unsigned char>> bodyMemory{5, std::vector<unsigned char>(72)};
  TTwinArray shapes{kShapes, 8};
  std::vector<std::vector<unsigned char>> shapeMemory{static_cast<size_t>(kShapes), std::vector<unsigned char>(32)};
};

// The plain twins' data: the matrices' values in arrays of their own, and
// the bodies, shapes and values made as those programs make theirs.
struct TPlainData {
  TPlainData()
      : bodies(plain_make_bodies(kBodies)),
        shapes(plain_make_shapes(kShapes)),
        values(plain_make_values(kScanValues)),
        a(kMatrixN * kMatrixN),
        b(kMatrixN * kMatrixN),
        c(kMatrixN * kMatrixN) {
    for (int i = 0; i < kMatrixN * kMatrixN; ++i) {
      a[static_cast<size_t>(i)] = (i % 17) * 0.25;
      b[static_cast<size_t>(i)] = (i % 13) - 6.0;
    }
  }
  ~TPlainData() {
    plain_free_bodies(bodies, kBodies);
    plain_free_shapes(shapes, kShapes);
    std::free(values);
  }
  TPlainData(const TPlainData&) = delete;
  TPlainData& operator=(const TPlainData&) = delete;

  plain_body** bodies;
  plain_shape** shapes;
  int32_t* values;
  std::vector<double> a;
  std::vector<double> b;
  std::vector<double> c;
};

// The C side of a row: the plain twins, or the checked twins on copies of
// our side's data; the matrices of our side are the checked twins'.
class TCSide {
 public:
  TCSide(bool checked, void* ourBodies, void* ourValues)
      : m_checked(checked), m_checkedData(ourBodies), m_checkedValues(kScanValues, 4) {
    if (ourValues) {
      std::memcpy(m_checkedValues.Elements<int32_t>(), static_cast<unsigned char*>(ourValues) + 24, 4 * kScanValues);
    }
  }
  int32_t Sieve() { return m_checked ? twin_sieve(kSieveN) : plain_sieve(kSieveN); }
  // The last element of the product.
  double MatMul() {
    if (m_checked) {
      twin_matmul(m_checkedData.a.Object(), m_checkedData.b.Object(), m_checkedData.c.Object(), kMatrixN);
      return m_checkedData.c.Elements<double>()[kMatrixN * kMatrixN - 1];
    }
    plain_matmul(m_plain.a.data(), m_plain.b.data(), m_plain.c.data(), kMatrixN);
    return m_plain.c.back();
  }
  void Advance() {
    if (m_checked) {
      twin_advance(m_checkedData.bodies.Object(), kBodySteps, 0.001);
    } else {
      plain_advance(m_plain.bodies, kBodies, kBodySteps, 0.001);
    }
  }
  // The first body's x.
  double FirstX() const {
    return m_checked ? LoadAt<double>(m_checkedData.bodyMemory[0].data(), 16) : m_plain.bodies[0]->x;
  }
  double Total() {
    return m_checked ? twin_total(m_checkedData.shapes.Object(), kShapeRounds)
                     : plain_total(m_plain.shapes, kShapes, kShapeRounds);
  }
  int32_t Trees() { return m_checked ? twin_trees(kTreeMin, kTreeMax) : plain_trees(kTreeMin, kTreeMax); }
  int32_t Fib() { return m_checked ? twin_fib(kFibN) : plain_fib(kFibN); }
  int32_t SieveLocal() { return m_checked ? twin_sieve_local(kSieveLocalN) : plain_sieve_local(kSieveLocalN); }
  double BodyArrays() { return m_checked ? twin_body_arrays(kBodySteps, 0.001) : plain_body_arrays(kBodySteps, 0.001); }
  int32_t Scan() {
    return m_checked ? twin_scan(m_checkedValues.Object(), kScanRounds)
                     : plain_scan(m_plain.values, kScanValues, kScanRounds);
  }
  int32_t Text() { return m_checked ? twin_text(kTextNumbers) : plain_text(kTextNumbers); }
  // The checked twins' data, whose matrices our side multiplies too.
  TTwinData& Checked() { return m_checkedData; }

 private:
  bool m_checked;
  TTwinData m_checkedData;
  TTwinArray m_checkedValues;
  TPlainData m_plain;
};

// Each side's fastest run of each program. Which side runs first alternates
// by round: the first program after the binary trees meets the allocator
// with their freed nodes still to consolidate, and that cost would always
// fall on the same side.
class TAlternation {
 public:
  explicit TAlternation(size_t programs) : ours(programs, 1e9), theirs(programs, 1e9) {}
  void Both(size_t i, const std::function<void()>& mine, const std::function<void()>& twin) {
    if (m_round % 2 == 0) {
      ours[i] = std::min(ours[i], Seconds(mine));
      theirs[i] = std::min(theirs[i], Seconds(twin));
    } else {
      theirs[i] = std::min(theirs[i], Seconds(twin));
      ours[i] = std::min(ours[i], Seconds(mine));
    }
  }
  void NextRound() { ++m_round; }
  // gcc's fastest run over ours.
  double Ratio(size_t i) const { return theirs[i] / ours[i]; }

  std::vector<double> ours;
  std::vector<double> theirs;

 private:
  int m_round = 0;
};

// The five programs' ratios and times, their geometric mean and fib's ratio.
void CountFive(benchmark::State& state, const TAlternation& times) {
  const char* names[] = {"sieve", "matmul", "nbody", "virtual", "trees"};
  double product = 1;
  for (size_t i = 0; i < 5; ++i) {
    const double ratio = times.Ratio(i);
    state.counters[names[i]] = ratio;
    state.counters[std::string(names[i]) + "_us"] = times.ours[i] * 1e6;
    product *= ratio;
  }
  state.counters["geomean"] = std::pow(product, 1.0 / 5.0);
  state.counters["fib"] = times.Ratio(5);
}

void BM_ProgramsAgainstGcc(benchmark::State& state) {
  TWorld world;
  TPrograms programs = BuildPrograms(world.api, world.builder, "");
  if (!CompileToNative(programs.classes)) {
    state.SkipWithError("no machine code");
    return;
  }
  auto sieve = reinterpret_cast<TSieve>(programs.sieve->entryPoint);
  auto matmul = reinterpret_cast<TMatMul>(programs.matmul->entryPoint);
  auto advance = reinterpret_cast<TAdvance>(programs.advance->entryPoint);
  auto total = reinterpret_cast<TTotal>(programs.total->entryPoint);
  auto trees = reinterpret_cast<TTrees>(programs.trees->entryPoint);
  auto fib = reinterpret_cast<TFib>(programs.fib->entryPoint);

  // The bodies and shapes: ours made by the script; the checked twins'
  // copies of them, or the plain twins' own.
  void* ourBodies = reinterpret_cast<TMakeBodies>(programs.makeBodies->entryPoint)();
  void* ourShapes = reinterpret_cast<TMakeShapes>(programs.makeShapes->entryPoint)(kShapes);
  TCSide c(state.range(0) != 0, ourBodies, nullptr);
  TTwinData& matrices = c.Checked();

  TAlternation times(6);
  bool same = true;
  for (auto _ : state) {
    int32_t mine = 0, twin = 0;
    times.Both(0, [&] { mine = sieve(kSieveN); }, [&] { twin = c.Sieve(); });
    same = same && mine == twin;
    double corners[2] = {0, 0};
    times.Both(1, [&] {
      matmul(matrices.a.Object(), matrices.b.Object(), matrices.c.Object(), kMatrixN);
      corners[0] = matrices.c.Elements<double>()[kMatrixN * kMatrixN - 1];
    }, [&] { corners[1] = c.MatMul(); });
    same = same && corners[0] == corners[1];
    times.Both(2, [&] { advance(ourBodies, kBodySteps, 0.001); }, [&] { c.Advance(); });
    same = same && LoadAt<double>(LoadAt<void*>(ourBodies, 24), 16) == c.FirstX();
    double sumOurs = 0, sumTheirs = 0;
    times.Both(3, [&] { sumOurs = total(ourShapes, kShapeRounds); }, [&] { sumTheirs = c.Total(); });
    same = same && sumOurs == sumTheirs;
    times.Both(4, [&] { mine = trees(kTreeMin, kTreeMax); }, [&] { twin = c.Trees(); });
    same = same && mine == twin;
    times.Both(5, [&] { mine = fib(kFibN); }, [&] { twin = c.Fib(); });
    same = same && mine == twin;
    times.NextRound();
  }
  ReleaseStrongRef(ourBodies);
  ReleaseStrongRef(ourShapes);
  if (!same) state.SkipWithError("the generated code and its twin disagree");
  CountFive(state, times);
}
// Enough rounds for each side's fastest run, whatever the run's minimum time;
// five repetitions, of which the median row holds each ratio's median.
// "checked:0" against the plain twins, "checked:1" against the checked ones.
BENCHMARK(BM_ProgramsAgainstGcc)
    ->ArgName("checked")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// [SECTION] The programs from source, as a game compiles and calls them
// The engine API a game's start registers (RegisterEngineApi on a game
// registry, with the library modules the program carries), the source
// compiled by CompileNemraSource as a game's scripts are while it runs;
// the runtime released when it goes.
class TGameScripts {
 public:
  TGameScripts() { RegisterEngineApi(&m_registry); }
  ~TGameScripts() {
    // The editor's trees go first.
    m_editorContext.reset();
    m_editorUnit.reset();
    ReleaseNemraRuntime();
  }
  TGameScripts(const TGameScripts&) = delete;
  TGameScripts& operator=(const TGameScripts&) = delete;

  // The classes of the source; empty when it did not compile (the
  // messages logged). kWhileRunning: CompileNemraSource, as a running game
  // compiles a source. kAtStart: the source declared and checked as the
  // editor does before it stores the trees in a "BlockContainerCode" of the
  // game, then the game's start in the same process: the script driver
  // reads that container, declares, checks and compiles it
  // (LinkGameScripts, which CompileAndLinkScripts runs).
  enum TPath { kWhileRunning = 0, kAtStart = 1 };
  std::vector<ClassDef*> Compile(const std::string& source, TPath path) {
    const int saved = gLogLevel;
    gLogLevel = LOG_INFO;
    std::vector<ClassDef*> classes = path == kWhileRunning ? CompileNemraSource(source) : CompileStored(source);
    gLogLevel = saved;
    return classes;
  }

 private:
  std::vector<ClassDef*> CompileStored(const std::string& source) {
    ScopeContext syntax;
    m_editorUnit = std::make_unique<CompileResult>(ParseCompileUnit(source, syntax));
    if (!m_editorUnit->tokens) return {};
    m_editorContext = std::make_unique<ScopeContext>();
    for (const auto& cls : m_editorUnit->classes) m_editorContext->localClasses.GetOrAdd(cls->nameId) = cls.get();
    AnalyzeBatch(*m_editorContext, m_editorUnit->classes, m_editorUnit->enums, m_editorUnit->extensions);
    ClearNameNodeIndex();
    bool failed = false;
    for (const Diagnostic& message : m_editorContext->diagnostics) {
      if (message.severity != kSeverityError) continue;
      failed = true;
      LogCheckMessage(message, source, m_editorUnit->tokens.get());
    }
    std::string module;
    if (failed || ModuleWriter(*m_editorUnit, module).empty()) return {};
    TCorObjRef container = m_registry.CreateObject(SchemaTable::BlockContainers, m_registry.GetGameObjectRef(),
                                                   SchemaId::GameBlockContainers, false);
    container.SetStringBuffer(SchemaId::BlockContainerCode, TUtf8Buffer(("#" + module).c_str()));
    const TLinkedScripts linked = LinkGameScripts({container}, "");
    return linked.compiled ? linked.classes : std::vector<ClassDef*>();
  }

  TCorvantineGame m_registry;
  std::unique_ptr<CompileResult> m_editorUnit;
  std::unique_ptr<ScopeContext> m_editorContext;
};

// The class names of the programs' source carry this suffix: plain "Rect"
// and the like are the engine's.
constexpr const char* kSourceSuffix = "_game";

// The five programs and fib (every "@" given the suffix) and the four
// shapes written as game code.
std::string GameSource() {
  std::string source;
  for (char c : ReadText(NEMRA_PROGRAMS_SOURCE)) {
    if (c == '@') {
      source += kSourceSuffix;
    } else {
      source += c;
    }
  }
  return source + ReadText(NEMRA_SHAPES_SOURCE);
}

// The code of the static function of that name in the class of that name.
template <class T>
T EntryIn(const std::vector<ClassDef*>& classes, const std::string& cls, const char* function) {
  for (ClassDef* candidate : classes) {
    if (!candidate || GetInternedName(candidate->nameId) != cls) continue;
    for (const auto& member : candidate->functions) {
      if (member && std::string_view(GetInternedName(member->nameId)) == function && member->entryPoint) {
        return reinterpret_cast<T>(member->entryPoint);
      }
    }
  }
  return nullptr;
}

void BM_SourceAgainstGcc(benchmark::State& state) {
  TGameScripts game;
  const std::vector<ClassDef*> classes =
      game.Compile(GameSource(), static_cast<TGameScripts::TPath>(state.range(0)));
  const std::string programs = std::string("Programs") + kSourceSuffix;
  auto sieve = EntryIn<TSieve>(classes, programs, "Sieve");
  auto matmul = EntryIn<TMatMul>(classes, programs, "MatMul");
  auto advance = EntryIn<TAdvance>(classes, programs, "Advance");
  auto makeBodies = EntryIn<TMakeBodies>(classes, programs, "MakeBodies");
  auto total = EntryIn<TTotal>(classes, programs, "Total");
  auto makeShapes = EntryIn<TMakeShapes>(classes, programs, "MakeShapes");
  auto trees = EntryIn<TTrees>(classes, programs, "Trees");
  auto fib = EntryIn<TFib>(classes, programs, "Fib");
  auto sieveLocal = EntryIn<TSieve>(classes, "Shapes", "SieveLocal");
  auto bodyArrays = EntryIn<double (*)(int32_t, double)>(classes, "Shapes", "BodyArrays");
  auto scan = EntryIn<int32_t (*)(void*, int32_t)>(classes, "Shapes", "Scan");
  auto makeValues = EntryIn<void* (*)(int32_t)>(classes, "Shapes", "MakeValues");
  auto text = EntryIn<int32_t (*)(int32_t)>(classes, "Shapes", "Text");
  if (!sieve || !matmul || !advance || !makeBodies || !total || !makeShapes || !trees || !fib || !sieveLocal ||
      !bodyArrays || !scan || !makeValues || !text) {
    state.SkipWithError("the programs did not compile from source");
    return;
  }
  // Every call under the call guard, as the game calls a script's function.
  bool guarded = true;
  auto call = [&guarded](const std::function<void()>& code) { guarded = RunScriptGuarded(code) && guarded; };

  void* ourBodies = nullptr;
  void* ourShapes = nullptr;
  void* ourValues = nullptr;
  call([&] { ourBodies = makeBodies(); });
  call([&] { ourShapes = makeShapes(kShapes); });
  call([&] { ourValues = makeValues(kScanValues); });
  if (!guarded || !ourBodies || !ourShapes || !ourValues) {
    state.SkipWithError("the programs' data could not be made");
    return;
  }
  TCSide c(state.range(1) != 0, ourBodies, ourValues);
  TTwinData& matrices = c.Checked();

  TAlternation times(10);
  bool same = true;
  for (auto _ : state) {
    int32_t mine = 0, twin = 0;
    times.Both(0, [&] { call([&] { mine = sieve(kSieveN); }); }, [&] { twin = c.Sieve(); });
    same = same && mine == twin;
    double corners[2] = {0, 0};
    times.Both(1, [&] {
      call([&] { matmul(matrices.a.Object(), matrices.b.Object(), matrices.c.Object(), kMatrixN); });
      corners[0] = matrices.c.Elements<double>()[kMatrixN * kMatrixN - 1];
    }, [&] { corners[1] = c.MatMul(); });
    same = same && corners[0] == corners[1];
    times.Both(2, [&] { call([&] { advance(ourBodies, kBodySteps, 0.001); }); }, [&] { c.Advance(); });
    same = same && LoadAt<double>(LoadAt<void*>(ourBodies, 24), 16) == c.FirstX();
    double sumOurs = 0, sumTheirs = 0;
    times.Both(3, [&] { call([&] { sumOurs = total(ourShapes, kShapeRounds); }); }, [&] { sumTheirs = c.Total(); });
    same = same && sumOurs == sumTheirs;
    times.Both(4, [&] { call([&] { mine = trees(kTreeMin, kTreeMax); }); }, [&] { twin = c.Trees(); });
    same = same && mine == twin;
    times.Both(5, [&] { call([&] { mine = fib(kFibN); }); }, [&] { twin = c.Fib(); });
    same = same && mine == twin;
    times.Both(6, [&] { call([&] { mine = sieveLocal(kSieveLocalN); }); }, [&] { twin = c.SieveLocal(); });
    same = same && mine == twin;
    double first[2] = {0, 0};
    times.Both(7, [&] { call([&] { first[0] = bodyArrays(kBodySteps, 0.001); }); },
               [&] { first[1] = c.BodyArrays(); });
    same = same && first[0] == first[1];
    times.Both(8, [&] { call([&] { mine = scan(ourValues, kScanRounds); }); }, [&] { twin = c.Scan(); });
    same = same && mine == twin;
    times.Both(9, [&] { call([&] { mine = text(kTextNumbers); }); }, [&] { twin = c.Text(); });
    same = same && mine == twin;
    times.NextRound();
  }
  call([&] {
    ReleaseStrongRef(ourBodies);
    ReleaseStrongRef(ourShapes);
    ReleaseStrongRef(ourValues);
  });
  if (!guarded) state.SkipWithError("a script call failed");
  if (!same) state.SkipWithError("the code compiled from source and its twin disagree");
  CountFive(state, times);
  const char* shapes[] = {"sieve_local", "body_arrays", "scan", "text"};
  for (size_t i = 0; i < 4; ++i) {
    state.counters[shapes[i]] = times.Ratio(6 + i);
    state.counters[std::string(shapes[i]) + "_us"] = times.ours[6 + i] * 1e6;
  }
}
// "at_start:0" compiles with CompileNemraSource, "at_start:1" as the game's
// start compiles what the editor stored; "checked:0" against the plain
// twins, "checked:1" against the checked ones.
BENCHMARK(BM_SourceAgainstGcc)
    ->ArgNames({"at_start", "checked"})
    ->ArgsProduct({{TGameScripts::kWhileRunning, TGameScripts::kAtStart}, {0, 1}})
    ->Iterations(30)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// [SECTION] Compile time against gcc -O2 -c
constexpr int kCopies = 10;

// A twins' file for gcc: the declarations and helpers before headEnd once,
// then kCopies copies of the programs from first up to last (the end of the
// file when last is empty), every name of names given the copy's number.
// functions counts the copies' functions.
struct TTwinsFile {
  const char* path;
  const char* headEnd;
  const char* first;
  const char* last;
  std::vector<std::string> names;
  int functionsPerCopy;
};

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string ReplicatedTwins(const TTwinsFile& file, int& functions) {
  const std::string source = ReadText(file.path);
  const size_t headEnd = source.find(file.headEnd);
  const size_t first = source.find(file.first);
  const size_t last = *file.last ? source.find(file.last) : source.size();
  functions = 0;
  if (headEnd == std::string::npos || first == std::string::npos || last == std::string::npos) return {};
  std::string out = source.substr(0, headEnd);
  const std::string programs = source.substr(first, last - first);
  for (int copy = 0; copy < kCopies; ++copy) {
    std::string suffix = "_";
    suffix += std::to_string(copy);
    std::string text;
    // Whole identifiers only: twin_sieve is not the start of twin_sieve_local.
    for (size_t at = 0; at < programs.size();) {
      if (!IsIdentifierChar(programs[at])) {
        text += programs[at++];
        continue;
      }
      size_t end = at;
      while (end < programs.size() && IsIdentifierChar(programs[end])) ++end;
      const std::string word = programs.substr(at, end - at);
      text += word;
      if (std::find(file.names.begin(), file.names.end(), word) != file.names.end()) text += suffix;
      at = end;
    }
    out += text;
    functions += file.functionsPerCopy;
  }
  return out;
}

// The checked twins of the five programs and fib, and their plain twins
// (without the four more programs, which the Nemra copies lack).
const TTwinsFile kCheckedTwinsFile = {
    NEMRA_TWINS_SOURCE,
    "/* [SECTION] Sieve */",
    "/* [SECTION] Sieve */",
    "",
    {"twin_sieve", "twin_matmul", "twin_advance", "twin_rect_area", "twin_circle_area", "twin_total",
     "twin_node_construct", "twin_node_destroy", "twin_make", "twin_check", "twin_trees", "twin_fib"},
    12};
const TTwinsFile kPlainTwinsFile = {
    NEMRA_PLAIN_TWINS_SOURCE,
    "/* [SECTION] Data */",
    "/* [SECTION] Sieve */",
    "/* [SECTION] Sieve with a local bound */",
    {"plain_sieve", "plain_matmul", "plain_advance", "plain_rect_area", "plain_circle_area", "plain_rect_table",
     "plain_circle_table", "plain_total", "plain_make", "plain_check", "plain_free_tree", "plain_trees",
     "plain_fib"},
    11};

// The Nemra programs, every "@" replaced by each copy's suffix.
std::string ReplicatedPrograms() {
  const std::string source = ReadText(NEMRA_PROGRAMS_SOURCE);
  std::string out;
  for (int copy = 0; copy < kCopies; ++copy) {
    const std::string suffix = "_" + std::to_string(copy);
    for (char c : source) {
      if (c == '@') {
        out += suffix;
      } else {
        out += c;
      }
    }
  }
  return out;
}

// The static function of that name in the class of that name, compiled.
template <class T>
T EntryOf(const CompileResult& unit, const std::string& cls, const char* function) {
  for (const auto& candidate : unit.classes) {
    if (!candidate || GetInternedName(candidate->nameId) != cls) continue;
    for (const auto& member : candidate->functions) {
      if (member && std::string_view(GetInternedName(member->nameId)) == function && member->entryPoint) {
        return reinterpret_cast<T>(member->entryPoint);
      }
    }
  }
  return nullptr;
}

// Seconds from the source of the copies to machine code: lexing, parsing,
// tree creation, analysis and CompileToNative; -1 when a stage fails. ok
// tells whether each copy's sieve, trees and fib give the right results.
double ChainFromSource(const std::string& source, bool& ok) {
  TWorld world;
  ClassDef* math = world.api.AddClass("Math");
  world.api.AddFunction(math, SqrtFunction());
  double seconds = -1;
  ok = false;
  {
    CompileResult unit;
    bool compiled = false;
    const double taken = Seconds([&] {
      TParse parse(source, TEntry::CompileUnit);
      if (!parse.errors().empty() || !parse.tree()) return;
      NemraTreeCreator creator;
      unit = AnyAsCompileResult(parse.tree()->accept(&creator));
      ScopeContext context;
      for (const auto& cls : unit.classes) context.localClasses.GetOrAdd(cls->nameId) = cls.get();
      AnalyzeBatch(context, unit.classes, unit.enums, unit.extensions);
      ClearNameNodeIndex();
      for (const Diagnostic& diagnostic : context.diagnostics) {
        std::fprintf(stderr, "NemraCodeBench: %s\n", diagnostic.message.c_str());
      }
      if (!context.diagnostics.empty()) return;
      std::vector<ClassDef*> classes;
      for (const auto& cls : unit.classes) classes.push_back(cls.get());
      compiled = CompileToNative(classes);
    });
    if (compiled) {
      seconds = taken;
      ok = true;
      for (int copy = 0; copy < kCopies && ok; ++copy) {
        const std::string programs = "Programs_" + std::to_string(copy);
        auto sieve = EntryOf<int32_t (*)(int32_t)>(unit, programs, "Sieve");
        auto trees = EntryOf<int32_t (*)(int32_t, int32_t)>(unit, programs, "Trees");
        auto fib = EntryOf<int32_t (*)(int32_t)>(unit, programs, "Fib");
        // 168 primes up to 1000; trees of depths 2 to 8 hold 2^10 - 2^3 - 7
        // nodes.
        ok = sieve && trees && fib && sieve(1000) == 168 && trees(2, 8) == 1009 && fib(20) == twin_fib(20);
      }
    }
    ReleaseMirState();
  }
  return seconds;
}

// gcc -O2 -c of a twins' file in the folder: its seconds, -1 when it failed.
double TimeGcc(TTempFolder& folder, const char* name) {
  const std::string source = std::string(name) + ".c";
  const std::string object = std::string(name) + ".o";
  return corv_bench::TimeProgram({NEMRA_TWINS_COMPILER, "-O2", "-c", "-I", NEMRA_BASELINE_DIR,
                                  folder.Native(source.c_str()), "-o", folder.Native(object.c_str())});
}

void BM_CompileAgainstGcc(benchmark::State& state) {
  TTempFolder folder("corv-bench");
  int plainFunctions = 0, checkedFunctions = 0;
  if (!folder.WriteFile("plain.c", ReplicatedTwins(kPlainTwinsFile, plainFunctions)) || plainFunctions == 0 ||
      !folder.WriteFile("checked.c", ReplicatedTwins(kCheckedTwinsFile, checkedFunctions)) || checkedFunctions == 0) {
    state.SkipWithError("the twins could not be written");
    return;
  }
  const std::string programs = ReplicatedPrograms();
  double ours = 1e9, plain = 1e9, checked = 1e9, chain = 1e9;
  int ourFunctions = 0;
  bool chainOk = true;
  for (auto _ : state) {
    bool ok = false;
    const double fromSource = ChainFromSource(programs, ok);
    chainOk = chainOk && ok && fromSource >= 0;
    if (fromSource >= 0) chain = std::min(chain, fromSource);
    for (int run = 0; run < 3; ++run) {
      TWorld world;
      std::vector<ClassDef*> classes;
      ourFunctions = 0;
      for (int copy = 0; copy < kCopies; ++copy) {
        TPrograms programs = BuildPrograms(world.api, world.builder, "_" + std::to_string(copy));
        classes.insert(classes.end(), programs.classes.begin(), programs.classes.end());
        ourFunctions += programs.functions;
      }
      bool compiled = false;
      const double seconds = Seconds([&] { compiled = CompileToNative(classes); });
      if (!compiled) {
        state.SkipWithError("no machine code");
        return;
      }
      ours = std::min(ours, seconds);
    }
    const double plainGcc = TimeGcc(folder, "plain");
    const double checkedGcc = TimeGcc(folder, "checked");
    if (plainGcc < 0 || checkedGcc < 0) {
      state.SkipWithError("gcc failed");
      return;
    }
    plain = std::min(plain, plainGcc);
    checked = std::min(checked, checkedGcc);
  }
  const double oursPerFunction = ours / ourFunctions;
  const double plainPerFunction = plain / plainFunctions;
  const double checkedPerFunction = checked / checkedFunctions;
  state.counters["functions"] = ourFunctions;
  state.counters["us_per_function"] = oursPerFunction * 1e6;
  state.counters["gcc_us_per_function"] = plainPerFunction * 1e6;
  state.counters["speedup"] = plainPerFunction / oursPerFunction;
  state.counters["gcc_checked_us_per_function"] = checkedPerFunction * 1e6;
  state.counters["speedup_checked"] = checkedPerFunction / oursPerFunction;
  state.counters["chain_us_per_function"] = chain < 1e9 ? chain / ourFunctions * 1e6 : -1;
  state.counters["chain_ok"] = chainOk ? 1 : 0;
}
BENCHMARK(BM_CompileAgainstGcc)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
