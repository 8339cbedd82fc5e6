// Three of the code benchmark's programs as checked trees made by hand
// (bench/NemraCodeBench.cpp times them; tests/nemra/runtime/SourceTreesTest
// holds their code to that of the same programs compiled from source, as
// bench/baseline/NemraCodePrograms.nr writes them), and the counted loop
// the benchmark's trees are written with.
#pragma once

#include <functional>
#include <memory>

#include "nemra/support/codegen/TreeBuilder.h"

namespace trees {

// ++local
TNode Inc(VarDefNode* local);
// for (int name = from; name < limit; name++) { body }, or <= with
// `inclusive`; the body is the caller's to set.
std::unique_ptr<ForNode> CountedLoop(const char* name, TNode from, std::function<TNode(VarDefNode*)> limit,
                                     VarDefNode*& variable, bool inclusive = false);

// static int Sieve(int n): the numbers from 2 to n that a bool[] of n + 1
// leaves unmarked.
FunctionDef* AddSieveTree(TTreeBuilder& builder, ClassDef* cls);
// static void MatMul(double[] a, double[] b, double[] c, int n): c = a x b,
// n x n, row by row.
FunctionDef* AddMatMulTree(TTreeBuilder& builder, ClassDef* cls);
// static int Fib(int n), recursive.
FunctionDef* AddFibTree(TTreeBuilder& builder, ClassDef* cls);

}  // namespace trees
