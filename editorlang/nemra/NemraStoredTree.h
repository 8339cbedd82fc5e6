// The text form of a compiled tree in a block container's code field
// (BlockContainerCode): "#", then Base64 of the stream's length (uint32,
// little-endian) followed by the zlib stream of the tree stream (the mark
// 0xFF, int32 version 6, the nodes; nemra/codegen/TreeStream.h).
#pragma once

#include <zlib.h>

#include <string>

// The text of a tree stream; empty (with a warning in the log) when
// compressing it failed.
std::string EncodeStoredTree(const std::string& stream);
// The tree stream of a stored text; false (stream empty) for a text of
// another form, a damaged one, or one claiming more than zlib can expand
// its bytes to.
bool DecodeStoredTree(const std::string& text, std::string& stream);

// zlib's compress by default; a test may put a failing one in its place
// (null: zlib's again).
using TStoredTreeCompressor = int (*)(Bytef* out, uLongf* outLength, const Bytef* in, uLong inLength);
void SetStoredTreeCompressor(TStoredTreeCompressor compressor);
