// The Nemra lexer: the token vocabulary, the rules of the default mode, and
// the two modes of interpolated strings. Rules are numbered in the order they
// stand here (actions and predicates receive that number) and, within a mode,
// the earlier rule wins a tie. The state the actions keep and the "/"
// predicate live in the hand-written base, NemraBaseLexer.
//
// The ANTLR tool generates NemraLexer.h/.cpp from this file at build time.
// Multi-character texts inside longer rules ("#!", "/*" and "*/", "//",
// "\u{", "${") are written one character at a time: the network then has
// 966 states (the literal forms give 971), which tests/nemra/parser checks
// with the network's other counts.
lexer grammar NemraLexer;

options { superClass = NemraBaseLexer; }

@header {
#include "nemra/parser/NemraBaseLexer.h"
}

// Regular-expression literals, only where NemraBaseLexer::isRegexAllowed
// says an operand may begin; at most one flag letter belongs to the token.
REGEX : '/' RegularExpressionFirstChar RegularExpressionChar* {isRegexAllowed()}? '/' [gimsu]? ;

// Operators and punctuation. There is no ">>" token: a right shift reaches
// the parser as two ">" tokens, so nested type arguments close plainly.
T0 : '^' ;
T1 : '~' ;
T2 : '%' ;
T3 : ';' ;
T4 : '&' ;
// Inside an embedded string expression, a bar may begin a format text.
T5 : '|' {FormatLookAhead();} ;
TAM : '%=' ;
TASL : '<<=' ;
TASR : '>>=' ;
TABA : '&=' ;
TABO : '|=' ;
TAP : '^=' ;
T7 : '<<' ;
T11 : '||' ;
T12 : '&&' ;
T13 : '??' ;
T14 : '?' ;
TQIndex : '?.' ;
T15 : '!=' ;
T16 : '==' ;
T17 : '=>' ;
T18 : '<=' ;
T19 : '>=' ;
T20 : '<' ;
T21 : '>' ;
T22 : '/' ;
T23 : '-' ;
T24 : '--' ;
T25 : '+' ;
T26 : '++' ;
T27 : '*' ;
T28 : '!' ;
T29 : '#' ;
T30 : '+=' ;
T31 : '-=' ;
T32 : '/=' ;
T33 : '*=' ;
T34 : '=' ;
T35 : ':' ;
T36 : ',' ;
T37 : '.' ;
T38 : '[' ;
T39 : ']' ;

// Keywords and multi-character symbols; each beats NAME on equal length.
T40 : 'try' ;
T41 : 'catch' ;
T42 : 'is' ;
TAS : 'as' ;
T43 : 'break' ;
TCONT : 'continue' ;
T44 : 'while' ;
T45 : 'repeat' ;
T46 : 'until' ;
T47 : 'if' ;
T48 : 'else' ;
T50 : 'for' ;
T51 : 'function' ;
T52 : 'null' ;
T53 : 'false' ;
T54 : 'true' ;
T55 : 'in' ;
T56 : 'return' ;
TENUM : 'enum' ;
TCLASS : 'class' ;
TSTRUCT : 'struct' ;
TINTERFACE : 'interface' ;
TOVERRIDE : 'override' ;
TUNOWNED : 'unowned' ;
TWEAK : 'weak' ;
TVIRTUAL : 'virtual' ;
TEXT : 'extension' ;
TOUTLET : 'outlet' ;
TDO : 'do' ;
TVAR : 'var' ;
TRANGE : '...' ;
TRANGEL : '..<' ;
TRANGER : '..>' ;
TNEW : 'new' ;
TSWITCH : 'switch' ;
TCASE : 'case' ;
TDEFAULT : 'default' ;
TGET : 'get' ;
TSET : 'set' ;
TREF : 'ref' ;
TSTATIC : 'static' ;
TARR : '[]' ;
TYIELD : 'yield' ;
TSEALED : 'sealed' ;

// Brackets. Inside an embedded string expression, braces are counted, and
// the brace that closes the expression goes to the hidden channel.
EXP_OPEN : '(' ;
BLOCK_OPEN : '{' {EnterBrace();} ;
EXP_CLOSE : ')' ;
BLOCK_CLOSE : '}' {LeaveBrace();} ;

// Names (ASCII letters only) and numbers; a minus sign is never part of a
// number, and a hexadecimal float always has a power-of-two exponent.
NAME : [A-Za-z_] [A-Za-z0-9_]* ;
INT : Digit+ [Ll]? ;
HEX : '0' [Xx] HexDigit+ [Ll]? ;
FLOAT : Digit+ '.' Digit+ ExponentPart? 'd'? | Digit+ ExponentPart 'd'? ;
HEX_FLOAT
  : '0' [Xx] HexDigit+ '.' HexDigit* HexExponentPart 'd'?
  | '0' [Xx] '.' HexDigit+ HexExponentPart 'd'?
  | '0' [Xx] HexDigit+ HexExponentPart 'd'?
  ;

// Fragments: parts of other rules, no tokens of their own.
fragment ExponentPart : [Ee] [+-]? Digit+ ;
fragment HexExponentPart : [Pp] [+-]? Digit+ ;
fragment EscapeSequence
  : '\\' ["'\\abfnrtvz]
  | '\\' '\r'? '\n'
  | DecimalEscape
  | HexEscape
  | UtfEscape
  ;
fragment DecimalEscape : '\\' Digit | '\\' Digit Digit | '\\' [0-2] Digit Digit ;
fragment HexEscape : '\\' 'x' HexDigit HexDigit ;
fragment UtfEscape : '\\' 'u' '{' HexDigit+ '}' ;
fragment Digit : [0-9] ;
fragment HexDigit : [0-9A-Fa-f] ;
fragment RegularExpressionFirstChar
  : ~[\n\r*/[\\\u2028\u2029]
  | RegularExpressionBackslashSequence
  | '[' RegularExpressionClassChar* ']'
  ;
fragment RegularExpressionChar
  : ~[\n\r/[\\\u2028\u2029]
  | RegularExpressionBackslashSequence
  | '[' RegularExpressionClassChar* ']'
  ;
fragment RegularExpressionClassChar : ~[\n\r\\\]\u2028\u2029] | RegularExpressionBackslashSequence ;
fragment RegularExpressionBackslashSequence : '\\' ~[\n\r\u2028\u2029] ;

// White space is dropped (a vertical tab is none); comments and "#!" lines
// anywhere in the text go to the hidden channel.
WS : [\t\n\f\r ]+ -> skip ;
SHEBANG : '#' '!' ~[\n\r]* -> channel(HIDDEN) ;
COMMENT : '/' '*' .*? '*' '/' -> channel(HIDDEN) ;
LINE_COMMENT : '/' '/' ~[\n\r]* -> channel(HIDDEN) ;

// Every double-quoted string is an interpolated string: its start token
// opens the string mode. A character literal holds one escape sequence or any
// one character but a backslash.
INTERPOLATED_REGULAR_WSTRING_START : 'L"' {OpenRegularString();} -> pushMode(INTERPOLATION_STRING) ;
INTERPOLATED_VERBATIM_WSTRING_START : '@L"' {OpenVerbatimString();} -> pushMode(INTERPOLATION_STRING) ;
INTERPOLATED_REGULAR_STRING_START : '"' {OpenRegularString();} -> pushMode(INTERPOLATION_STRING) ;
INTERPOLATED_VERBATIM_STRING_START : '@"' {OpenVerbatimString();} -> pushMode(INTERPOLATION_STRING) ;
ONECHAR_STRING : '\'' (EscapeSequence | ~'\\') '\'' ;

// Inside a string: "${" opens an embedded expression (lexed in the default
// mode), "$name" names a variable, "$$" is a dollar sign; escapes exist in
// regular strings only, a doubled quote in verbatim strings only.
mode INTERPOLATION_STRING;

OPEN_BRACE_INSIDE : '$' '{' {OpenInterpolation();} -> channel(HIDDEN), pushMode(DEFAULT_MODE) ;
SIMPLE_NAME : '$' [A-Za-z_] [A-Za-z0-9_]* ;
DOUBLE_DOLLAR : '$$' ;
REGULAR_CHAR_INSIDE : {!inVerbatim()}? EscapeSequence ;
VERBATIM_DOUBLE_QUOTE_INSIDE : {inVerbatim()}? '""' ;
DOUBLE_QUOTE_INSIDE : '"' {CloseString();} -> popMode ;
REGULAR_STRING_INSIDE : {!inVerbatim()}? ~["$\\]+ ;
VERBATIM_INSIDE_STRING : {inVerbatim()}? ~["$]+ ;

// The format text after a bar, up to the "}" that ends the embedded
// expression; "}}" stands for a brace and is format text too.
mode INTERPOLATION_FORMAT;

DOUBLE_CURLY_CLOSE_INSIDE : '}}' -> type(FORMAT_STRING) ;
CLOSE_BRACE_INSIDE : '}' {CloseFormat();} -> channel(HIDDEN), popMode ;
FORMAT_STRING : ~'}'+ ;
