// How deep Nemra source and stored syntax trees may nest. The parser refuses
// a script nested deeper than kMaxParseNesting; the tree reader refuses a
// stored tree deeper than kMaxTreeDepth nodes, so every recursive pass over
// a tree (clone, walk, destruction, checks) stays within the stack.
#pragma once

inline constexpr int kMaxParseNesting = 1024;
inline constexpr int kMaxTreeDepth = 4096;
