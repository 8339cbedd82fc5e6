// How many rule invocations the parsers generated from our grammars (Lua
// and Nemra) may have open at once. Each open invocation is a stack frame of
// the parser's own recursion, and the passes over the tree it builds go down
// as far again; at this bound both stay well inside the main thread's stack,
// with room to spare in sanitizer builds, whose frames are several times
// larger. A text that nests deeper is refused ("nesting too deep").
#pragma once

inline constexpr int kMaxOpenParserRules = 256;
