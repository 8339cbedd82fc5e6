// The Nemra lexer's and parser's decision networks. Each is built once, when
// the program makes its first lexer or parser.
#pragma once

// Builds both networks now unless they are built: for a start with time to
// spare before its first compile. Any thread may call it at any time; a
// lexer or parser made meanwhile waits for the network it needs.
void PrepareNemraGrammar();
