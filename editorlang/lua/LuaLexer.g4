// The Lua 5.4 lexer of the script editor's language service: the token
// vocabulary and its rules. Rules are numbered in the order they stand here:
// the 55 literal tokens first, in the order of their types (there is no T27,
// and TEQ stands between T16 and T17), then the rest; the earlier rule wins
// a tie between rules that match the same longest text. Comments and the
// "#!" line go to the hidden channel, white space is skipped.
//
// The ANTLR tool generates LuaLexer.h/.cpp from this file at build time.
// The network's figures (5,441 words, 601 states, ...) are checked by
// tests/editorlang.
lexer grammar LuaLexer;

@lexer::header {
#include <memory>
#include <vector>
}

@lexer::members {
  // Every token of the text in order, hidden ones included, then EOF. Each
  // token, EOF too, carries its position in the list as its token index;
  // each holds a copy of its text, so that the tokens outlive the lexer and
  // its input (the copying token factory is installed first).
  std::vector<std::unique_ptr<antlr4::Token>> getAllTokens() override;
}

@lexer::definitions {
namespace {
// Tokens keep their own text: a copying factory, shared by every lexer.
antlr4::CommonTokenFactory g_copyingTokenFactory(true);
}  // namespace

std::vector<std::unique_ptr<antlr4::Token>> LuaLexer::getAllTokens() {
  setTokenFactory(&g_copyingTokenFactory);
  std::vector<std::unique_ptr<antlr4::Token>> tokens;
  for (;;) {
    std::unique_ptr<antlr4::Token> token = nextToken();
    if (auto* writable = dynamic_cast<antlr4::WritableToken*>(token.get())) writable->setTokenIndex(tokens.size());
    const bool end = token->getType() == antlr4::Token::EOF;
    tokens.push_back(std::move(token));
    if (end) return tokens;
  }
}
}

TSEMI : ';' ;
TBREAK : 'break' ;
TGOTO : 'goto' ;
TDO : 'do' ;
TEND : 'end' ;
TWHILE : 'while' ;
TREPEAT : 'repeat' ;
TUNTIL : 'until' ;
TIF : 'if' ;
TTHEN : 'then' ;
TELSEIF : 'elseif' ;
TELSE : 'else' ;
TFOR : 'for' ;
TIN : 'in' ;
TFUNCTION : 'function' ;
TLOCAL : 'local' ;
TRETURN : 'return' ;
TNIL : 'nil' ;
TFALSE : 'false' ;
TTRUE : 'true' ;
TOR : 'or' ;
TAND : 'and' ;
TNOT : 'not' ;
TCOMMA : ',' ;
T2 : '::' ;
T3 : ':' ;
T4 : '...' ;
T5 : '..' ;
T6 : '.' ;
T7 : '(' ;
T8 : ')' ;
T9 : '[' ;
T10 : ']' ;
T11 : '{' ;
T12 : '}' ;
T13 : '<=' ;
T14 : '>=' ;
T15 : '~=' ;
T16 : '==' ;
TEQ : '=' ;
T17 : '<' ;
T18 : '>' ;
T19 : '+' ;
T20 : '-' ;
T21 : '*' ;
T22 : '/' ;
T23 : '%' ;
T24 : '//' ;
T25 : '&' ;
T26 : '|' ;
T28 : '<<' ;
T29 : '>>' ;
T30 : '#' ;
T31 : '~' ;
T32 : '^' ;

NAME : [a-zA-Z_] [a-zA-Z_0-9]* ;

// Short strings run to the next unescaped quote of their kind, across line
// breaks; an escape the rules do not list keeps the string from matching.
NORMALSTRING : '"' ( EscapeSequence | ~('\\' | '"') )* '"' ;
CHARSTRING : '\'' ( EscapeSequence | ~('\'' | '\\') )* '\'' ;
// A long bracket of level n closes at the first closing bracket of level n.
LONGSTRING : '[' NESTED_STR ']' ;
fragment NESTED_STR : '=' NESTED_STR '=' | '[' .*? ']' ;

INT : Digit+ ;
HEX : '0' [xX] HexDigit+ ;
FLOAT
    : Digit+ '.' Digit* ExponentPart?
    | '.' Digit+ ExponentPart?
    | Digit+ ExponentPart
    ;
HEX_FLOAT
    : '0' [xX] HexDigit+ '.' HexDigit* HexExponentPart?
    | '0' [xX] '.' HexDigit+ HexExponentPart?
    | '0' [xX] HexDigit+ HexExponentPart
    ;
fragment ExponentPart : [eE] [+-]? Digit+ ;
fragment HexExponentPart : [pP] [+-]? Digit+ ;
fragment EscapeSequence
    : '\\' [abfnrtvz"'\\]
    | '\\' '\r'? '\n'
    | DecimalEscape
    | HexEscape
    | UtfEscape
    ;
fragment DecimalEscape : '\\' Digit | '\\' Digit Digit | '\\' [0-2] Digit Digit ;
fragment HexEscape : '\\' 'x' HexDigit HexDigit ;
fragment UtfEscape : '\\' 'u{' HexDigit+ '}' ;
fragment Digit : [0-9] ;
fragment HexDigit : [0-9a-fA-F] ;

// "--" and a long bracket that closes is a long comment; any other "--"
// starts a line comment, which keeps the line break that ends it.
COMMENT : '--[' NESTED_STR ']' -> channel(HIDDEN) ;
LINE_COMMENT
    : '--'
      ( // nothing
      | '[' '='*
      | '[' '='* ~[=[\r\n] ~[\r\n]*
      | ~[[\r\n] ~[\r\n]*
      )
      ( '\r\n' | '\r' | '\n' | EOF )
      -> channel(HIDDEN)
    ;
WS : [ \t\u000C\r\n]+ -> skip ;
SHEBANG : '#' '!' ~[\n\r]* -> channel(HIDDEN) ;
