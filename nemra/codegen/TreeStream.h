// Whole syntax-tree streams, as the precompiled library modules and the
// stored script code of the game data hold them (uncompressed): the byte
// 0xFF, the int32 format version, then the top-level nodes up to the last
// byte; a stream without the mark is a version-0 stream from its first
// byte. And the tree format's slots of the node-kind table (INode::Serialize
// and INode::Deserialize).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "nemra/ast/INode.h"

// Reads the stream's top-level nodes into nodes (appended in order; entries
// that read as no node are passed over) and sets TreeFormatVersion from its
// header. A damaged stream (a version outside 0 to 6, a length or count
// beyond the end, nesting deeper than kMaxTreeDepth, a stream ending inside
// a node) gives no nodes at all, "syntax-tree stream damaged at byte %d" in
// the log and false.
bool ReadTreeStream(std::string_view bytes, std::vector<std::unique_ptr<INode>>& nodes);

// Appends the header (version 6) and each node. A tree the format cannot
// hold (a list of more than 255 elements, nesting deeper than
// kMaxTreeDepth) is refused with a log line: false, and out as it was.
bool WriteTreeStream(std::span<const INode* const> nodes, std::string& out);

// Fills the tree format's slots of every node kind, keeping the others.
// The stream functions do it first, so a tree read from a stream can write
// itself again.
void InstallTreeFormat();
