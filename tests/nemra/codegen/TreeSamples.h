// A sample of stored script code for the tree-format tests: a class, an enum,
// an extension, a function and a block at top level that between them hold
// every one of the 46 node kinds, each node at a token range of its own, and
// every field the records store set to something other than its default.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nemra/ast/Nodes.h"

struct TTreeSample {
  std::vector<std::unique_ptr<INode>> nodes;

  std::vector<const INode*> Raw() const;
};

TTreeSample MakeTreeSample();

// The sample's stream, and the offsets at which its top-level nodes end
// (a stream cut there is whole).
struct TTreeSampleStream {
  std::string bytes;
  std::vector<size_t> nodeEnds;
};
TTreeSampleStream MakeTreeSampleStream();

// A short stream of one function for the mutation tests: a parameter, a
// local definition, a range, a type test, a member call with a string
// argument and a return, about 250 bytes.
std::string MakeSmallTreeStream();
