/*
 * Builds syntax trees for three small programs: a prime sieve, a matrix product and a recursive
 * Fibonacci. Each builder adds a static method to the given class, then assembles its body from
 * nested nodes. Declarations are moved into the tree, so a raw pointer is taken first and later
 * uses refer to the variable through it.
 */
#include "nemra/support/codegen/ProgramTrees.h"

#include <utility>

namespace trees {

TNode Inc(VarDefNode* local) { return Op("Inc", UseRef(local)); }

// Sets variable before it calls limit, so the limit may refer to the counter. The loop runs while
// the counter is below the limit, or up to and including it when inclusive is set.
std::unique_ptr<ForNode> CountedLoop(const char* name, TNode from, std::function<TNode(VarDefNode*)> limit,
                                     VarDefNode*& variable, bool inclusive) {
  auto counter = Var(name, Int(), std::move(from));
  variable = counter.get();
  TNodes init;
  init.push_back(N(std::move(counter)));
  return For(std::move(init), Op(inclusive ? "Leq" : "Le", Use(variable), limit(variable)), Inc(variable));
}

// Counts the primes up to n: for n = 10 the result is 4 (2, 3, 5 and 7). The array has n + 1 flags
// so that index n is valid, and true marks a composite number.
FunctionDef* AddSieveTree(TTreeBuilder& builder, ClassDef* cls) {
  const TypeDesc bools = builder.ArrayOf(Bool());
  FunctionDef* f = builder.AddMethod(cls, "Sieve", {{"n", Int()}}, Int(), TMethod::Static);
  auto flags = Var("flags", bools, NewArray(bools, Op("Add", Arg(f, 0), I(1))));
  VarDefNode* pf = flags.get();
  auto count = Var("count", Int(), I(0));
  VarDefNode* pc = count.get();
  VarDefNode* pi = nullptr;
  auto outer = CountedLoop("i", I(2), [&](VarDefNode*) { return Arg(f, 0); }, pi, true);
  VarDefNode* pj = nullptr;
  auto inner = CountedLoop("j", Op("Add", Use(pi), Use(pi)), [&](VarDefNode*) { return Arg(f, 0); }, pj, true);
  // Replaces the step of one with j += i, so for i = 3 and n = 10 the loop marks 6 and 9.
  inner->step = Op("AddAssign", UseRef(pj), Use(pi));
  inner->body = Seq(Assign(ElemRef(Use(pf), Use(pj)), B(true)));
  outer->body = Seq(If(Op("Not", Elem(Use(pf), Use(pi))), Seq(Inc(pc), N(std::move(inner)))));
  f->body = Seq(N(std::move(flags)), N(std::move(count)), N(std::move(outer)), Return(Use(pc)));
  return f;
}

FunctionDef* AddMatMulTree(TTreeBuilder& builder, ClassDef* cls) {
  const TypeDesc doubles = builder.ArrayOf(Double());
  FunctionDef* f = builder.AddMethod(cls, "MatMul", {{"a", doubles}, {"b", doubles}, {"c", doubles}, {"n", Int()}},
                                     Void(), TMethod::Static);
  auto n = [f] { return Arg(f, 3); };
  VarDefNode *pi = nullptr, *pj = nullptr, *pk = nullptr;
  auto li = CountedLoop("i", I(0), [&](VarDefNode*) { return n(); }, pi);
  auto lj = CountedLoop("j", I(0), [&](VarDefNode*) { return n(); }, pj);
  auto lk = CountedLoop("k", I(0), [&](VarDefNode*) { return n(); }, pk);
  auto sum = Var("s", Double(), D(0.0));
  VarDefNode* ps = sum.get();
  // Matrices are flat arrays in row order: with n = 3, row 1 and column 2 are at index 1 * 3 + 2 =
  // 5.
  lk->body = Seq(Op("AddAssign", UseRef(ps),
                    Op("Mul", Elem(Arg(f, 0), Op("Add", Op("Mul", Use(pi), n()), Use(pk))),
                       Elem(Arg(f, 1), Op("Add", Op("Mul", Use(pk), n()), Use(pj))))));
  // The sum is declared inside the j loop, so it starts at 0.0 for each cell of c.
  lj->body = Seq(N(std::move(sum)), N(std::move(lk)),
                 Assign(ElemRef(Arg(f, 2), Op("Add", Op("Mul", Use(pi), n()), Use(pj))), Use(ps)));
  li->body = Seq(N(std::move(lj)));
  f->body = Seq(N(std::move(li)));
  return f;
}

FunctionDef* AddFibTree(TTreeBuilder& builder, ClassDef* cls) {
  FunctionDef* f = builder.AddMethod(cls, "Fib", {{"n", Int()}}, Int(), TMethod::Static);
  TNodes first, second;
  first.push_back(Op("Sub", Arg(f, 0), I(1)));
  second.push_back(Op("Sub", Arg(f, 0), I(2)));
  // Le is strict, so 0 and 1 return themselves and 2 already recurses: Fib(2) = Fib(1) + Fib(0) =
  // 1.
  f->body = Seq(If(Op("Le", Arg(f, 0), I(2)), Seq(Return(Arg(f, 0)))),
                Return(Op("Add", CallStatic(f, std::move(first)), CallStatic(f, std::move(second)))));
  return f;
}

}  // namespace trees
