// The shapes of Nemra parse trees: for each form of the grammar, the tree
// of context classes a clean parse gives (its terminals as their text), or
// the first error a parse reports. Expressions are parsed as the assigned
// value of a statement, «x = E;», so an error's column counts those four
// characters too. The parses use the callers' prediction modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParseSupport.h"

namespace {

// Names the way a case's text is parsed. The first five go to the TEntry value of the matching
// name in ShapeOf; kValue has no entry rule of its own and goes through ValueShape, which sets the
// text into a statement first. The enum is unscoped, so the tables can write the bare names. A new
// kind also needs its own case in ShapeOf: without one, its texts would give an empty string and
// fail against any shape written in a table.
enum TKind { kCompileUnit, kBlockEof, kTypeEof, kTypes, kTypeList, kValue };

// One row of a table: how to parse, what to parse, what must come back. Rows are filled by
// position, and since the text and the shape are both plain C strings, swapping them still
// compiles and shows up just as a failing comparison. The row owns neither string. The tables pass
// literals, which live as long as the program; a pointer into a temporary std::string would
// dangle. Neither may be null, because both are turned into std::string on the way.
struct TShapeCase {
  // Taken exactly as written, blanks and line breaks included, and blanks can decide the outcome:
  // "[]" is one token and an empty array, while "[ ]" is two tokens and an error. Error columns
  // count from 0 within this text, lines from 1. In a kValue row four characters come before it,
  // so the "{" of "new T { }", at offset 6 here, is reported at column 10.
  TKind kind;
  // In a shape, a node is "(Name children)", where the name is the context class without its
  // "Context" ending, and a terminal is its bare text. Brackets of the script therefore stand
  // beside brackets of the notation: in "(Fcall (Fvar f) ( ))" the inner pair is the script's
  // empty argument list and the outer pair marks the node. A rule that matched nothing still
  // appears, as "(Block)". Long shapes are split into adjacent literals, which join with nothing
  // between them, so a blank at a seam has to be inside one of the pieces.
  const char* text;
  // The tree's shape, or "error: " and the start of the first error.
  const char* shape;
};

// Gives one string for either outcome, the tree's shape or "error: " with the first message, so
// ExpectShapes can compare both through a single call. It keeps no state: a text is parsed afresh
// on each call, and no case can influence the next one through the parser.
std::string ShapeOf(TKind kind, const std::string& text) {
  // There is no default label, so a compiler that checks switches over enums can point at an
  // enumerator added without a case. A default would silence that and leave the gap to be found
  // when a table row fails.
  switch (kind) {
    // The TParse is a temporary that lives until the end of the return statement. The returned
    // string is built before it is destroyed, so nothing handed back refers to the tree, the
    // tokens or the parser. Code that wants to look at the tree itself must hold the TParse in a
    // named variable, as the nesting and error tests do.
    case kCompileUnit: return TParse(text, TEntry::CompileUnit).CleanShape();
    // This entry demands the end of the text after the block. The block rule by itself stops
    // without complaint at a token that begins no statement, so "1;" would leave an empty block
    // and no error. Here the same text fails with "expecting <EOF>", which is why so many of the
    // statement errors end in those words.
    case kBlockEof: return TParse(text, TEntry::BlockEof).CleanShape();
    case kTypeEof: return TParse(text, TEntry::TypeEof).CleanShape();
    case kTypes: return TParse(text, TEntry::Types).CleanShape();
    case kTypeList: return TParse(text, TEntry::TypeList).CleanShape();
    // The expression is parsed inside an assignment, and the shape that comes back is that of the
    // value alone, without the nodes of the statement around it. No prediction mode is passed, so
    // table rows get ValueShape's default. An expression that groups properly just in full-context
    // prediction, such as "1 ... 10 ... 20", gives an error this way and needs a test that names
    // the mode.
    case kValue: return ValueShape(text);
  }
  // Reached for a value that matches no case above. The empty string equals no shape in the
  // tables, and it does not begin with "error: " either, so such a row fails instead of passing
  // unnoticed.
  return {};
}

// Runs a whole table and reports each row that differs. The checks are EXPECT, not ASSERT, so a
// failing row does not hide those after it. A failure is reported at the line of the check in this
// function, not at the row in the table, so the text streamed into the message is what identifies
// the row. The braced list at the call becomes a temporary vector, which lives until the call
// returns.
void ExpectShapes(const std::vector<TShapeCase>& cases) {
  for (const TShapeCase& c : cases) {
    // Computed once and used in the comparison as well as in the message, so that the "whole" text
    // printed on a failure comes from the very parse that was compared, and a row costs one parse.
    const std::string actual = ShapeOf(c.kind, c.text);
    const std::string expected = c.shape;
    // Searching backwards from position 0 can match at index 0 alone, so this is a test for a
    // prefix: "error: " further inside a shape does not count. Tree shapes begin with "(", which
    // keeps the two forms apart. What the row expects picks the comparison, not what the parse
    // gave, so a clean tree where an error was expected is still compared as an error and fails.
    if (expected.rfind("error: ", 0) == 0) {
      EXPECT_EQ(actual.substr(0, expected.size()), expected) << "text: " << c.text << "\nwhole: " << actual;
    } else {
      // A tree has to match in full, so an extra, missing or reordered node fails the row. If the
      // parse met an error instead, the actual side holds "error: " and the message, and the
      // failure shows it without a separate check for errors.
      EXPECT_EQ(actual, expected) << "text: " << c.text;
    }
  }
}

// [SECTION] Compilation units and declarations
TEST(NemraParserShapes, CompilationUnitsAndDeclarations) {
  // "No viable alternative" quotes the tokens from where the choice began, joined without blanks,
  // but its column is that of the token where it failed. "class A { virtual int x; }" quotes
  // 'virtualintx;' and gives column 23, the ";". Some errors follow from what a form may hold. "A
  // x();" in a class reads as a method head, since a variable's argument list needs at least one
  // value, so a "{" is missing at the ";". A struct takes no methods, so "void F(" reads as a
  // variable with arguments and the ")" at column 18 is refused.
  ExpectShapes({
      // An empty file, or comments and blanks only, holds no declarations.
      {kCompileUnit, "",
       "(CompileUnit <EOF>)"},
      {kCompileUnit, "/* c */ // d\n  \n",
       "(CompileUnit <EOF>)"},
      // Only type declarations stand at the top level.
      {kCompileUnit, "int x;",
       "error: line 1:0 mismatched input 'int' expecting {<EOF>,"},
      {kCompileUnit, "void F() { }",
       "error: line 1:0 mismatched input 'void' expecting {<EOF>,"},
      {kCompileUnit, "x = 1;",
       "error: line 1:0 mismatched input 'x' expecting {<EOF>, 'enum',"},
      {kCompileUnit, "sealed struct S { }",
       "error: line 1:7 mismatched input 'struct' expecting 'class'"},
      {kCompileUnit, "class sealed A { }",
       "error: line 1:6 extraneous input 'sealed' expecting NAME"},
      {kCompileUnit, "sealed class A<T> : B<T>, C { }",
       "(CompileUnit (ClassDef sealed class A < (Namelist T) > : (Tplnamelist (Tplname B < (Type T) >) , "
       "(Tplname C)) { }) <EOF>)"},
      {kCompileUnit, "enum E { A, B = 2, C = 0x1F }",
       "(CompileUnit (EnumDef enum E { (Enumlist (EnumValue A) , (EnumValue B = (T_int 2)) , (EnumValue "
       "C = (T_int 0x1F))) }) <EOF>)"},
      {kCompileUnit, "enum E { }",
       "error: line 1:9 missing NAME at '}'"},
      {kCompileUnit, "enum E { A, B, }",
       "error: line 1:15 missing NAME at '}'"},
      {kCompileUnit, "enum E { A = -1 }",
       "error: line 1:13 extraneous input '-' expecting {INT, HEX}"},
      {kCompileUnit, "struct S<T> { T x; static var y = 1; }",
       "(CompileUnit (StructDef struct S < (Namelist T) > { (Variable (Type T) (Variableinner_type x)) ; "
       "(Variable static var (Variableinner_var y = (EInt (T_int 1)))) ; }) <EOF>)"},
      {kCompileUnit, "struct S { void F() { } }",
       "error: line 1:18 extraneous input ')' expecting {REGEX, '~',"},
      {kCompileUnit, "struct S : B { }",
       "error: line 1:9 mismatched input ':' expecting {'<', '{'}"},
      {kCompileUnit, "interface I : B { }",
       "error: line 1:12 mismatched input ':' expecting {'<', '{'}"},
      {kCompileUnit, "interface I<T> { void F(); int P { get; set; } int Q { get; } }",
       "(CompileUnit (InterfaceDef interface I < (Namelist T) > { (Ifunction (Type void) F ( (Paramlist) "
       ") ;) (Iclassfield (Type int) P { get ; set ; }) (Iclassfield (Type int) Q { get ; }) }) <EOF>)"},
      {kCompileUnit, "interface I { void F() { } }",
       "error: line 1:23 mismatched input '{' expecting ';'"},
      {kCompileUnit, "extension String { int Len() { return 0; } static T Pick<T>(T a) { return a; } }",
       "(CompileUnit (ExtensionDef extension String { (Function (Type int) Len ( (Paramlist) ) { (Block "
       "(Return return (EInt (T_int 0)) ;)) }) (Tplfunction static (Type T) Pick < (Namelist T) > ( "
       "(Paramlist (Param (Type T) a)) ) { (Block (Return return (EFuncCall (Fvar a)) ;)) }) }) <EOF>)"},
      // Arrays, nested type arguments, "ref" on parameters.
      {kCompileUnit, "class A { int[] a; int[][] b; }",
       "(CompileUnit (ClassDef class A { (Variable (Type int (Arrs [])) (Variableinner_type a)) ; "
       "(Variable (Type int (Arrs []) (Arrs [])) (Variableinner_type b)) ; }) <EOF>)"},
      {kCompileUnit, "class A { int[ ] a; }",
       "error: line 1:13 no viable alternative at input 'int['"},
      {kCompileUnit, "class A { List<List<int>> x; }",
       "(CompileUnit (ClassDef class A { (Variable (Type List < (Type List < (Type int) >) >) "
       "(Variableinner_type x)) ; }) <EOF>)"},
      {kCompileUnit, "class A { void F(ref int a, ref ref int b) { } }",
       "(CompileUnit (ClassDef class A { (Function (Type void) F ( (Paramlist (Param ref (Type int) a) , "
       "(Param ref (Type ref int) b)) ) { (Block) }) }) <EOF>)"},
      // Variables.
      {kCompileUnit, "class A { static outlet weak A x; var y = 1, z = 2; A w(1, 2); }",
       "(CompileUnit (ClassDef class A { (Variable static outlet weak (Type A) (Variableinner_type x)) ; "
       "(Variable var (Variableinner_var y = (EInt (T_int 1))) , (Variableinner_var z = (EInt (T_int "
       "2)))) ; (Variable (Type A) (Variableinner_type w ( (Explist (EInt (T_int 1)) , (EInt (T_int 2))) "
       "))) ; }) <EOF>)"},
      {kCompileUnit, "class A { var x; }",
       "error: line 1:15 mismatched input ';' expecting '='"},
      {kCompileUnit, "class A { weak unowned A x; }",
       "error: line 1:15 extraneous input 'unowned' expecting {'var',"},
      {kCompileUnit, "class A { outlet static A x; }",
       "error: line 1:17 extraneous input 'static' expecting"},
      {kCompileUnit, "class A { A x(); }",
       "error: line 1:15 mismatched input ';' expecting '{'"},
      {kCompileUnit, "class A { virtual int x; }",
       "error: line 1:23 no viable alternative at input 'virtualintx;'"},
      // Methods, constructors, destructors, static constructors.
      {kCompileUnit, "class A { A F() { } virtual ref int G() { } override void H(int a) { } }",
       "(CompileUnit (ClassDef class A { (Function (Type A) F ( (Paramlist) ) { (Block) }) (Function "
       "virtual ref (Type int) G ( (Paramlist) ) { (Block) }) (Function override (Type void) H ( "
       "(Paramlist (Param (Type int) a)) ) { (Block) }) }) <EOF>)"},
      {kCompileUnit, "class A { void F(); }",
       "error: line 1:18 mismatched input ';' expecting '{'"},
      {kCompileUnit, "class A { virtual override void F() { } }",
       "error: line 1:18 no viable alternative at input"},
      {kCompileUnit, "class A { A(int x) : B(x), C(x) { } ~A { } static { } }",
       "(CompileUnit (ClassDef class A { (Constructor A ( (Paramlist (Param (Type int) x)) ) : "
       "(Subconstructor B ( (Explist (EFuncCall (Fvar x))) )) , (Subconstructor C ( (Explist (EFuncCall "
       "(Fvar x))) )) { (Block) }) (Constructor ~ A { (Block) }) (Constructor static { (Block) }) }) "
       "<EOF>)"},
      {kCompileUnit, "class A { A(int x) : B(), C(x) { } }",
       "error: line 1:23 mismatched input ')' expecting {REGEX, '~',"},
      {kCompileUnit, "class A { ~A() { } }",
       "error: line 1:12 missing '{' at '('"},
      {kCompileUnit, "class A { T Make<T, U>(U u) { return u; } }",
       "(CompileUnit (ClassDef class A { (Tplfunction (Type T) Make < (Namelist T , U) > ( (Paramlist "
       "(Param (Type U) u)) ) { (Block (Return return (EFuncCall (Fvar u)) ;)) }) }) <EOF>)"},
      {kCompileUnit, "class A { virtual T Bad<T>() { } }",
       "error: line 1:23 no viable alternative at input 'virtualTBad<'"},
      // Properties.
      {kCompileUnit, "class A { virtual int P => 1; static int Q { get => 2; set { } } int R { get { return 3; } } }",
       "(CompileUnit (ClassDef class A { (Classfield virtual (Type int) P => (EInt (T_int 1)) ;) "
       "(Classfield static (Type int) Q { get => (EInt (T_int 2)) ; set { (Block) } }) (Classfield (Type "
       "int) R { get { (Block (Return return (EInt (T_int 3)) ;)) } }) }) <EOF>)"},
      {kCompileUnit, "class A { int P { get; set; } = 5; }",
       "(CompileUnit (ClassDef class A { (Classfield (Type int) P { get ; set ; } = (EInt (T_int 5)) ;) "
       "}) <EOF>)"},
      {kCompileUnit, "class A { int P { set; get; } }",
       "error: line 1:18 mismatched input 'set' expecting 'get'"},
      {kCompileUnit, "class A { int P { set; } }",
       "error: line 1:18 mismatched input 'set' expecting 'get'"},
      {kCompileUnit, "class A { static virtual int P => 1; }",
       "error: line 1:17 no viable alternative at input 'staticvirtual'"},
      // Keywords no rule accepts.
      {kCompileUnit, "class A { try x; }",
       "error: line 1:10 extraneous input 'try' expecting {'~',"},
      {kCompileUnit, "class A { void F() { try { } catch { } } }",
       "error: line 1:21 mismatched input 'try' expecting '}'"},
      {kCompileUnit, "class A { void F() { repeat { } until x; } }",
       "error: line 1:21 mismatched input 'repeat' expecting '}'"},
      {kCompileUnit, "class A { void F() { x = function; } }",
       "error: line 1:25 mismatched input 'function' expecting {REGEX,"},
  });
}

// [SECTION] Statements
TEST(NemraParserShapes, Statements) {
  // The first "=" of a statement assigns, and a later one compares: "a = b = c;" gives a the
  // result of comparing b with c, and "if a = b" is a comparison. Compound tokens such as "+="
  // have no second meaning, so "a += b += c;" fails at column 7. In "for (x = 0; ...)" the header
  // wants a declaration, so x is read as a type and a name is missing at the "=". "default" opens
  // the default case before ":", but is an expression before ";" or ".", so "case 1: default;
  // default: z();" holds one statement and then the default case.
  ExpectShapes({
      // Blocks and bodies.
      {kBlockEof, "",
       "(BlockEof (Block) <EOF>)"},
      {kBlockEof, ";",
       "error: line 1:0 extraneous input ';' expecting <EOF>"},
      {kBlockEof, "{ x(); }",
       "error: line 1:0 mismatched input '{' expecting <EOF>"},
      {kBlockEof, "if a x();",
       "error: line 1:5 missing '{' at 'x'"},
      {kBlockEof, "while a x();",
       "error: line 1:8 missing '{' at 'x'"},
      {kBlockEof, "for (;;) x();",
       "error: line 1:9 missing '{' at 'x'"},
      {kBlockEof, "do x(); while a;",
       "error: line 1:3 missing '{' at 'x'"},
      {kBlockEof, "switch a case 1: x();",
       "error: line 1:9 missing '{' at 'case'"},
      {kBlockEof, "if (a) { x(); }",
       "(BlockEof (Block (If if (EFuncCall (Fexp ( (EFuncCall (Fvar a)) ))) { (Block (Outerfunctioncall "
       "(Fcall (Fvar x) ( )) ;)) })) <EOF>)"},
      {kBlockEof, "if a { } else if b { } else if c { } else { }",
       "(BlockEof (Block (If if (EFuncCall (Fvar a)) { (Block) } (Elseif else if (EFuncCall (Fvar b)) { "
       "(Block) }) (Elseif else if (EFuncCall (Fvar c)) { (Block) }) else { (Block) })) <EOF>)"},
      // Statements begin with a name, a keyword or a primary form.
      {kBlockEof, "++x;",
       "error: line 1:0 mismatched input '++' expecting <EOF>"},
      {kBlockEof, "--x;",
       "error: line 1:0 mismatched input '--' expecting <EOF>"},
      {kBlockEof, "new T();",
       "error: line 1:0 mismatched input 'new' expecting <EOF>"},
      {kBlockEof, "1;",
       "error: line 1:0 mismatched input '1' expecting <EOF>"},
      {kBlockEof, "null;",
       "error: line 1:0 mismatched input 'null' expecting <EOF>"},
      {kBlockEof, "true;",
       "error: line 1:0 mismatched input 'true' expecting <EOF>"},
      {kBlockEof, "false;",
       "error: line 1:0 mismatched input 'false' expecting <EOF>"},
      {kBlockEof, "-x;",
       "error: line 1:0 mismatched input '-' expecting <EOF>"},
      {kBlockEof, "!x;",
       "error: line 1:0 mismatched input '!' expecting <EOF>"},
      {kBlockEof, "x...;",
       "error: line 1:1 no viable alternative at input 'x...'"},
      {kBlockEof,
       "x++; y--; a.b += 1; c[0] <<= 2; d >>= 1; e %= 2; f &= 1; g |= 1; h ^= 1; i -= 1; j *= 2; k /= 2; "
       "l = 0;",
       "(BlockEof (Block (Outerfunctioncall (Fvar x) (OperatorUnaryPostStat ++) ;) (Outerfunctioncall "
       "(Fvar y) (OperatorUnaryPostStat --) ;) (Outerfunctioncall (IndexNameOrVar (Fvar a) . b) "
       "(Assigntoken +=) (EInt (T_int 1)) ;) (Outerfunctioncall (IndexExp (Fvar c) [ (EInt (T_int 0)) ]) "
       "(Assigntoken <<=) (EInt (T_int 2)) ;) (Outerfunctioncall (Fvar d) (Assigntoken >>=) (EInt (T_int "
       "1)) ;) (Outerfunctioncall (Fvar e) (Assigntoken %=) (EInt (T_int 2)) ;) (Outerfunctioncall (Fvar "
       "f) (Assigntoken &=) (EInt (T_int 1)) ;) (Outerfunctioncall (Fvar g) (Assigntoken |=) (EInt "
       "(T_int 1)) ;) (Outerfunctioncall (Fvar h) (Assigntoken ^=) (EInt (T_int 1)) ;) "
       "(Outerfunctioncall (Fvar i) (Assigntoken -=) (EInt (T_int 1)) ;) (Outerfunctioncall (Fvar j) "
       "(Assigntoken *=) (EInt (T_int 2)) ;) (Outerfunctioncall (Fvar k) (Assigntoken /=) (EInt (T_int "
       "2)) ;) (Outerfunctioncall (Fvar l) (Assigntoken =) (EInt (T_int 0)) ;)) <EOF>)"},
      {kBlockEof, "(a).b(); [1, 2][0] = 3; \"s\".F(); 'c'.F(); /x/.F(); default.F(); [].F();",
       "(BlockEof (Block (Outerfunctioncall (Fcall (IndexNameOrVar (Fexp ( (EFuncCall (Fvar a)) )) . b) "
       "( )) ;) (Outerfunctioncall (IndexExp (EArray (Arrayconstructor [ (Entrylist (Entry (EInt (T_int "
       "1))) , (Entry (EInt (T_int 2)))) ])) [ (EInt (T_int 0)) ]) (Assigntoken =) (EInt (T_int 3)) ;) "
       "(Outerfunctioncall (Fcall (IndexNameOrVar (EInterpolatedString (Interpolated_regular_string \" "
       "(Interpolated_regular_string_part s) \")) . F) ( )) ;) (Outerfunctioncall (Fcall (IndexNameOrVar "
       "(EOneChar 'c') . F) ( )) ;) (Outerfunctioncall (Fcall (IndexNameOrVar (ERegex /x/) . F) ( )) ;) "
       "(Outerfunctioncall (Fcall (IndexNameOrVar (Fdefault default) . F) ( )) ;) (Outerfunctioncall "
       "(Fcall (IndexNameOrVar (EArray (Arrayconstructor [])) . F) ( )) ;)) <EOF>)"},
      {kBlockEof, "a += b += c;",
       "error: line 1:7 mismatched input '+=' expecting ';'"},
      {kBlockEof, "a = b = c;",
       "(BlockEof (Block (Outerfunctioncall (Fvar a) (Assigntoken =) (EComp (EFuncCall (Fvar b)) "
       "(OperatorComparison =) (EFuncCall (Fvar c))) ;)) <EOF>)"},
      {kBlockEof, "if a = b { }",
       "(BlockEof (Block (If if (EComp (EFuncCall (Fvar a)) (OperatorComparison =) (EFuncCall (Fvar b))) "
       "{ (Block) })) <EOF>)"},
      // Returns and yields.
      {kBlockEof, "return; return 1; yield return; yield return 2; yield break; break; continue;",
       "(BlockEof (Block (Return return ;) (Return return (EInt (T_int 1)) ;) (Return yield return ;) "
       "(Return yield return (EInt (T_int 2)) ;) (Break yield break ;) (Break break ;) (Continue "
       "continue ;)) <EOF>)"},
      {kBlockEof, "yield;",
       "error: line 1:5 no viable alternative at input 'yield;'"},
      {kBlockEof, "yield x;",
       "error: line 1:6 no viable alternative at input 'yieldx'"},
      // Loops.
      {kBlockEof, "for (int i = 0; i < n; i++) { }",
       "(BlockEof (Block (For for ( (Variable (Type int) (Variableinner_type i = (EInt (T_int 0)))) ; "
       "(EComp (EFuncCall (Fvar i)) (OperatorComparison <) (EFuncCall (Fvar n))) ; (PostOp (Fvar i) "
       "(OperatorUnaryPostStat ++)) ) { (Block) })) <EOF>)"},
      {kBlockEof, "for (var i = 0, j = 1; i < j; i += 1) { }",
       "(BlockEof (Block (For for ( (Variable var (Variableinner_var i = (EInt (T_int 0))) , "
       "(Variableinner_var j = (EInt (T_int 1)))) ; (EComp (EFuncCall (Fvar i)) (OperatorComparison <) "
       "(EFuncCall (Fvar j))) ; (Assign (Fvar i) (Assigntoken +=) (EInt (T_int 1))) ) { (Block) })) "
       "<EOF>)"},
      {kBlockEof, "for (int i = 0; ; f()) { }",
       "(BlockEof (Block (For for ( (Variable (Type int) (Variableinner_type i = (EInt (T_int 0)))) ; ; "
       "(Fcall (Fvar f) ( )) ) { (Block) })) <EOF>)"},
      {kBlockEof, "for (;;) { }",
       "(BlockEof (Block (For for ( ; ; ) { (Block) })) <EOF>)"},
      {kBlockEof, "for (x = 0; x < 1; x++) { }",
       "error: line 1:7 missing NAME at '='"},
      {kBlockEof, "for x in list { }",
       "(BlockEof (Block (Foreach for x in (EFuncCall (Fvar list)) { (Block) })) <EOF>)"},
      {kBlockEof, "for (x in list) { }",
       "error: line 1:7 extraneous input 'in' expecting NAME"},
      {kBlockEof, "do { } while a;",
       "(BlockEof (Block (Dowhile do { (Block) } while (EFuncCall (Fvar a)) ;)) <EOF>)"},
      {kBlockEof, "do { } while a",
       "error: line 1:14 missing ';' at '<EOF>'"},
      {kBlockEof, "while a { } continue;",
       "(BlockEof (Block (While while (EFuncCall (Fvar a)) { (Block) }) (Continue continue ;)) <EOF>)"},
      {kBlockEof, "while a { };",
       "error: line 1:11 extraneous input ';' expecting <EOF>"},
      // An object creation takes no empty body: the braces are the block's.
      {kBlockEof, "if new T { }",
       "(BlockEof (Block (If if (ENew new (Type T)) { (Block) })) <EOF>)"},
      // Switches.
      {kBlockEof, "switch x { }",
       "(BlockEof (Block (Switch switch (EFuncCall (Fvar x)) { })) <EOF>)"},
      {kBlockEof,
       "switch x { case 1, 2.5, \"s\", 'c', E.M: x(); y(); case 3: break; default: default.x(); "
       "yield break; }",
       "(BlockEof (Block (Switch switch (EFuncCall (Fvar x)) { (T_case case (T_case_values (T_case_value "
       "(T_int 1)) , (T_case_value (T_double 2.5)) , (T_case_value (Interpolated_regular_string \" "
       "(Interpolated_regular_string_part s) \")) , (T_case_value 'c') , (T_case_value E . M)) : "
       "(Outerfunctioncall (Fcall (Fvar x) ( )) ;) (Outerfunctioncall (Fcall (Fvar y) ( )) ;)) (T_case "
       "case (T_case_values (T_case_value (T_int 3))) : (Break break ;)) (Default_case default : "
       "(Outerfunctioncall (Fcall (IndexNameOrVar (Fdefault default) . x) ( )) ;) (Break yield break ;)) "
       "})) <EOF>)"},
      {kBlockEof, "switch x { case 1: default; default: z(); }",
       "(BlockEof (Block (Switch switch (EFuncCall (Fvar x)) { (T_case case (T_case_values (T_case_value "
       "(T_int 1))) : (Outerfunctioncall (Fdefault default) ;)) (Default_case default : "
       "(Outerfunctioncall (Fcall (Fvar z) ( )) ;)) })) <EOF>)"},
      {kBlockEof, "switch x { case 1: }",
       "error: line 1:19 mismatched input '}' expecting {REGEX, '[',"},
      {kBlockEof, "switch x { default: x(); case 1: y(); }",
       "error: line 1:25 mismatched input 'case' expecting '}'"},
      {kBlockEof, "switch x { case -1: x(); }",
       "error: line 1:16 extraneous input '-' expecting {NAME, INT,"},
      {kBlockEof, "switch x { case @\"v\": x(); }",
       "error: line 1:16 mismatched input '@\"' expecting {NAME, INT,"},
      {kBlockEof, "switch x { case a: x(); }",
       "error: line 1:17 mismatched input ':' expecting '.'"},
      {kBlockEof, "switch c { case a.b.c: x(); }",
       "error: line 1:19 mismatched input '.' expecting ':'"},
      // A name starts a variable when a type and a name can be read from it.
      {kBlockEof, "a[] b;",
       "(BlockEof (Block (Vardef (Variable (Type a (Arrs [])) (Variableinner_type b)) ;)) <EOF>)"},
      {kBlockEof, "a[b];",
       "(BlockEof (Block (Outerfunctioncall (IndexExp (Fvar a) [ (EFuncCall (Fvar b)) ]) ;)) <EOF>)"},
      {kBlockEof, "List<int> x = [1], y(2, 3);",
       "(BlockEof (Block (Vardef (Variable (Type List < (Type int) >) (Variableinner_type x = (EFuncCall "
       "(EArray (Arrayconstructor [ (Entrylist (Entry (EInt (T_int 1)))) ])))) , (Variableinner_type y ( "
       "(Explist (EInt (T_int 2)) , (EInt (T_int 3))) ))) ;)) <EOF>)"},
      {kBlockEof, "Map<string, List<int>> m;",
       "(BlockEof (Block (Vardef (Variable (Type Map < (Type string) , (Type List < (Type int) >) >) "
       "(Variableinner_type m)) ;)) <EOF>)"},
      {kBlockEof, "a < b;",
       "error: line 1:2 extraneous input '<' expecting NAME"},
      {kBlockEof, "ref int x = y; static outlet var z = 1; unowned A u; weak A w;",
       "(BlockEof (Block (Vardef (Variable (Type ref int) (Variableinner_type x = (EFuncCall (Fvar y)))) "
       ";) (Vardef (Variable static outlet var (Variableinner_var z = (EInt (T_int 1)))) ;) (Vardef "
       "(Variable unowned (Type A) (Variableinner_type u)) ;) (Vardef (Variable weak (Type A) "
       "(Variableinner_type w)) ;)) <EOF>)"},
  });
}

// [SECTION] Expressions
TEST(NemraParserShapes, Expressions) {
  // Several groupings differ from C. Ternaries group to the left, so "a ? b : c ? d : e" uses the
  // whole first ternary as the condition of the second. All comparisons share one level, and "is"
  // and "as" bind tighter than "*". A right shift is two ">" tokens, so "> >" with a blank is the
  // same operator, and nested type arguments can close with ">>". Type arguments on a call are
  // read after a member name: "a.F<int>(x)" is a call, but "F<int>(x)" is two comparisons. After
  // "(int a) =>" a braced body becomes a function literal of its own, while "x => { ... }" holds
  // its block directly.
  ExpectShapes({
      // Precedence and grouping.
      {kValue, "a + b * c",
       "(EAddSub (EFuncCall (Fvar a)) (OperatorAddSub +) (EMulDiv (EFuncCall (Fvar b)) "
       "(OperatorMulDivMod *) (EFuncCall (Fvar c))))"},
      {kValue, "1 - 2 - 3",
       "(EAddSub (EAddSub (EInt (T_int 1)) (OperatorAddSub -) (EInt (T_int 2))) (OperatorAddSub -) (EInt "
       "(T_int 3)))"},
      {kValue, "a < b < c",
       "(EComp (EComp (EFuncCall (Fvar a)) (OperatorComparison <) (EFuncCall (Fvar b))) "
       "(OperatorComparison <) (EFuncCall (Fvar c)))"},
      {kValue, "a & b ^ c | d && e || f",
       "(EOr (EAnd (EBitOr (EBitXor (EBitAnd (EFuncCall (Fvar a)) & (EFuncCall (Fvar b))) ^ (EFuncCall "
       "(Fvar c))) | (EFuncCall (Fvar d))) && (EFuncCall (Fvar e))) || (EFuncCall (Fvar f)))"},
      {kValue, "a == b != c <= d >= e > f",
       "(EComp (EComp (EComp (EComp (EComp (EFuncCall (Fvar a)) (OperatorComparison ==) (EFuncCall (Fvar "
       "b))) (OperatorComparison !=) (EFuncCall (Fvar c))) (OperatorComparison <=) (EFuncCall (Fvar d))) "
       "(OperatorComparison >=) (EFuncCall (Fvar e))) (OperatorComparison >) (EFuncCall (Fvar f)))"},
      {kValue, "a << b >> c > > d",
       "(EBitShift (EBitShift (EBitShift (EFuncCall (Fvar a)) (OperatorShift <<) (EFuncCall (Fvar b))) "
       "(OperatorShift > >) (EFuncCall (Fvar c))) (OperatorShift > >) (EFuncCall (Fvar d)))"},
      {kValue, "a % b / c * d",
       "(EMulDiv (EMulDiv (EMulDiv (EFuncCall (Fvar a)) (OperatorMulDivMod %) (EFuncCall (Fvar b))) "
       "(OperatorMulDivMod /) (EFuncCall (Fvar c))) (OperatorMulDivMod *) (EFuncCall (Fvar d)))"},
      {kValue, "a ?? b ?? c",
       "(EOptional (EOptional (EFuncCall (Fvar a)) ?? (EFuncCall (Fvar b))) ?? (EFuncCall (Fvar c)))"},
      {kValue, "a ? b : c ? d : e",
       "(ETernary (ETernary (EFuncCall (Fvar a)) ? (EFuncCall (Fvar b)) : (EFuncCall (Fvar c))) ? "
       "(EFuncCall (Fvar d)) : (EFuncCall (Fvar e)))"},
      {kValue, "a ? b ? c : d : e",
       "(ETernary (EFuncCall (Fvar a)) ? (ETernary (EFuncCall (Fvar b)) ? (EFuncCall (Fvar c)) : "
       "(EFuncCall (Fvar d))) : (EFuncCall (Fvar e)))"},
      {kValue, "c ? x : y ?? z",
       "(ETernary (EFuncCall (Fvar c)) ? (EFuncCall (Fvar x)) : (EOptional (EFuncCall (Fvar y)) ?? "
       "(EFuncCall (Fvar z))))"},
      {kValue, "x ... y ? a : b",
       "(ERange (EFuncCall (Fvar x)) (OperatorRange ...) (ETernary (EFuncCall (Fvar y)) ? (EFuncCall "
       "(Fvar a)) : (EFuncCall (Fvar b))))"},
      {kValue, "a ... -b",
       "(ERange (EFuncCall (Fvar a)) (OperatorRange ...) (EUnary (OperatorUnary -) (EFuncCall (Fvar "
       "b))))"},
      {kValue, "f(a...)",
       "(EFuncCall (Fcall (Fvar f) ( (Explist (EUnaryPost (EFuncCall (Fvar a)) (OperatorUnaryPost ...))) "
       ")))"},
      // Prefix operators bind tighter than every binary and postfix one.
      {kValue, "-x * y",
       "(EMulDiv (EUnary (OperatorUnary -) (EFuncCall (Fvar x))) (OperatorMulDivMod *) (EFuncCall (Fvar "
       "y)))"},
      {kValue, "-x.y(z)",
       "(EUnary (OperatorUnary -) (EFuncCall (Fcall (IndexNameOrVar (Fvar x) . y) ( (Explist (EFuncCall "
       "(Fvar z))) ))))"},
      {kValue, "- -x",
       "(EUnary (OperatorUnary -) (EUnary (OperatorUnary -) (EFuncCall (Fvar x))))"},
      {kValue, "!a is T",
       "(EIs (EUnary (OperatorUnary !) (EFuncCall (Fvar a))) is (Type T))"},
      {kValue, "-a...",
       "(EUnaryPost (EUnary (OperatorUnary -) (EFuncCall (Fvar a))) (OperatorUnaryPost ...))"},
      {kValue, "~a + #b",
       "(EAddSub (EUnary (OperatorUnary ~) (EFuncCall (Fvar a))) (OperatorAddSub +) (EUnary "
       "(OperatorUnary #) (EFuncCall (Fvar b))))"},
      {kValue, "...b",
       "(EUnary (OperatorUnary ...) (EFuncCall (Fvar b)))"},
      {kValue, "..<b",
       "(EUnary (OperatorUnary ..<) (EFuncCall (Fvar b)))"},
      {kValue, "..>b",
       "(EUnary (OperatorUnary ..>) (EFuncCall (Fvar b)))"},
      {kValue, "-1",
       "(EUnary (OperatorUnary -) (EInt (T_int 1)))"},
      {kValue, "a + b as T",
       "(EAddSub (EFuncCall (Fvar a)) (OperatorAddSub +) (EAs (EFuncCall (Fvar b)) as (Type T)))"},
      {kValue, "a as T + b",
       "(EAddSub (EAs (EFuncCall (Fvar a)) as (Type T)) (OperatorAddSub +) (EFuncCall (Fvar b)))"},
      {kValue, "a * b is T",
       "(EMulDiv (EFuncCall (Fvar a)) (OperatorMulDivMod *) (EIs (EFuncCall (Fvar b)) is (Type T)))"},
      {kValue, "x is T y",
       "(EIs (EFuncCall (Fvar x)) is (Type T) y)"},
      {kValue, "x as List<int>[] y",
       "(EAs (EFuncCall (Fvar x)) as (Type List < (Type int) > (Arrs [])) y)"},
      // Literals and object creation.
      {kValue, "null ?? false ?? true",
       "(EOptional (EOptional (ENull null) ?? (EFalse false)) ?? (ETrue true))"},
      {kValue, "12 + 12L + 0x1F + 1.5 + 1e5 + 0x1p-2",
       "(EAddSub (EAddSub (EAddSub (EAddSub (EAddSub (EInt (T_int 12)) (OperatorAddSub +) (EInt (T_int "
       "12L))) (OperatorAddSub +) (EInt (T_int 0x1F))) (OperatorAddSub +) (EDouble (T_double 1.5))) "
       "(OperatorAddSub +) (EDouble (T_double 1e5))) (OperatorAddSub +) (EDouble (T_double 0x1p-2)))"},
      {kValue, "new T",
       "(ENew new (Type T))"},
      {kValue, "new T()",
       "(ENew new (Type T) ( ))"},
      {kValue, "new T(1, 2) { a = 1, b = 2 }",
       "(ENew new (Type T) ( (Explist (EInt (T_int 1)) , (EInt (T_int 2))) ) { (Setvariable a = (EInt "
       "(T_int 1))) , (Setvariable b = (EInt (T_int 2))) })"},
      {kValue, "new { a = 1 }",
       "(ENew new { (Setvariable a = (EInt (T_int 1))) })"},
      {kValue, "new T { int x; void F() { } }",
       "(ENew new (Type T) { (Variable (Type int) (Variableinner_type x)) ; (Function (Type void) F ( "
       "(Paramlist) ) { (Block) }) })"},
      {kValue, "new T { }",
       "error: line 1:10 mismatched input '{' expecting ';'"},
      {kValue, "ref a.b[i]",
       "(ERefFuncCall ref (IndexExp (IndexNameOrVar (Fvar a) . b) [ (EFuncCall (Fvar i)) ]))"},
      // Member chains.
      {kValue, "a.b(x)[i]?.e",
       "(EFuncCall (EOptChain (IndexExp (Fcall (IndexNameOrVar (Fvar a) . b) ( (Explist (EFuncCall (Fvar "
       "x))) )) [ (EFuncCall (Fvar i)) ]) ?. e))"},
      {kValue, "a?.b.m",
       "(EFuncCall (IndexNameOrVar (EOptChain (Fvar a) ?. b) . m))"},
      {kValue, "f()",
       "(EFuncCall (Fcall (Fvar f) ( )))"},
      {kValue, "f(1, 2)",
       "(EFuncCall (Fcall (Fvar f) ( (Explist (EInt (T_int 1)) , (EInt (T_int 2))) )))"},
      {kValue, "a.F<int>(x)",
       "(EFuncCall (Fcall (IndexNameOrVar (Fvar a) . F < (Typelist (Type int)) >) ( (Explist (EFuncCall "
       "(Fvar x))) )))"},
      {kValue, "a.b<c>(d)",
       "(EFuncCall (Fcall (IndexNameOrVar (Fvar a) . b < (Typelist (Type c)) >) ( (Explist (EFuncCall "
       "(Fvar d))) )))"},
      {kValue, "a.b < c",
       "(EComp (EFuncCall (IndexNameOrVar (Fvar a) . b)) (OperatorComparison <) (EFuncCall (Fvar c)))"},
      {kValue, "F<int>(x)",
       "(EComp (EComp (EFuncCall (Fvar F)) (OperatorComparison <) (EFuncCall (Fvar int))) "
       "(OperatorComparison >) (EFuncCall (Fexp ( (EFuncCall (Fvar x)) ))))"},
      {kValue, "(a + b).c",
       "(EFuncCall (IndexNameOrVar (Fexp ( (EAddSub (EFuncCall (Fvar a)) (OperatorAddSub +) (EFuncCall "
       "(Fvar b))) )) . c))"},
      {kValue, "[1, 2][0]",
       "(EFuncCall (IndexExp (EArray (Arrayconstructor [ (Entrylist (Entry (EInt (T_int 1))) , (Entry "
       "(EInt (T_int 2)))) ])) [ (EInt (T_int 0)) ]))"},
      {kValue, "'c'.ToString()",
       "(EFuncCall (Fcall (IndexNameOrVar (EOneChar 'c') . ToString) ( )))"},
      {kValue, "a?.(x)",
       "error: line 1:7 extraneous input '(' expecting NAME"},
      {kValue, "a?.[i]",
       "error: line 1:7 extraneous input '[' expecting NAME"},
      {kValue, "default",
       "(EFuncCall (Fdefault default))"},
      // Function literals.
      {kValue, "x => x + 1",
       "(EFuncDef (Functiondef x => (EAddSub (EFuncCall (Fvar x)) (OperatorAddSub +) (EInt (T_int 1)))))"},
      {kValue, "x => { return x; }",
       "(EFuncDef (Functiondef x => { (Block (Return return (EFuncCall (Fvar x)) ;)) }))"},
      {kValue, "(int a, int b) => a + b",
       "(EFuncDef (Functiondef ( (Paramlist (Param (Type int) a) , (Param (Type int) b)) ) => (EAddSub "
       "(EFuncCall (Fvar a)) (OperatorAddSub +) (EFuncCall (Fvar b)))))"},
      {kValue, "() => 0",
       "(EFuncDef (Functiondef ( (Paramlist) ) => (EInt (T_int 0))))"},
      {kValue, "(int a) { return a; }",
       "(EFuncDef (Functiondef ( (Paramlist (Param (Type int) a)) ) { (Block (Return return (EFuncCall "
       "(Fvar a)) ;)) }))"},
      {kValue, "{ return 0; }",
       "(EFuncDef (Functiondef { (Block (Return return (EInt (T_int 0)) ;)) }))"},
      {kValue, "(int a) => { return a; }",
       "(EFuncDef (Functiondef ( (Paramlist (Param (Type int) a)) ) => (EFuncDef (Functiondef { (Block "
       "(Return return (EFuncCall (Fvar a)) ;)) }))))"},
      {kValue, "(a) => a",
       "error: line 1:8 mismatched input '=>' expecting ';'"},
      {kValue, "[weak w, unowned u, c!] () => 0",
       "(EFuncDef (Functiondef [ (Capturelist (Capture weak w) , (Capture unowned u) , (Capture c !)) ] "
       "( (Paramlist) ) => (EInt (T_int 0))))"},
      {kValue, "[a] () => a",
       "(EFuncDef (Functiondef [ (Capturelist (Capture a)) ] ( (Paramlist) ) => (EFuncCall (Fvar a))))"},
      // Arrays and tables.
      {kValue, "[]",
       "(EFuncCall (EArray (Arrayconstructor [])))"},
      {kValue, "[:]",
       "(EFuncCall (ETable (Tableconstructor [ : ])))"},
      {kValue, "[ : ]",
       "(EFuncCall (ETable (Tableconstructor [ : ])))"},
      {kValue, "[ ]",
       "error: line 1:6 no viable alternative at input '[]'"},
      {kValue, "[1, 2, 3,]",
       "(EFuncCall (EArray (Arrayconstructor [ (Entrylist (Entry (EInt (T_int 1))) , (Entry (EInt (T_int "
       "2))) , (Entry (EInt (T_int 3))) ,) ])))"},
      {kValue, "[a: 1, b: 2,]",
       "(EFuncCall (ETable (Tableconstructor [ (Fieldlist (Field (EFuncCall (Fvar a)) : (EInt (T_int "
       "1))) , (Field (EFuncCall (Fvar b)) : (EInt (T_int 2))) ,) ])))"},
      {kValue, "[,]",
       "error: line 1:5 no viable alternative at input '[,'"},
      {kValue, "[1,,2]",
       "error: line 1:7 mismatched input ',' expecting ']'"},
      {kValue, "[a: 1, 2]",
       "error: line 1:12 mismatched input ']' expecting ':'"},
      {kValue, "[a ? b : c]",
       "(EFuncCall (EArray (Arrayconstructor [ (Entrylist (Entry (ETernary (EFuncCall (Fvar a)) ? "
       "(EFuncCall (Fvar b)) : (EFuncCall (Fvar c))))) ])))"},
      {kValue, "[k ? 1 : 2 : 3]",
       "(EFuncCall (ETable (Tableconstructor [ (Fieldlist (Field (ETernary (EFuncCall (Fvar k)) ? (EInt "
       "(T_int 1)) : (EInt (T_int 2))) : (EInt (T_int 3)))) ])))"},
      // Strings.
      {kValue, "\"\"",
       "(EFuncCall (EInterpolatedString (Interpolated_regular_string \" \")))"},
      {kValue, "\"Hi ${name}!\"",
       "(EFuncCall (EInterpolatedString (Interpolated_regular_string \" (Interpolated_regular_string_part "
       "Hi ) (Interpolated_regular_string_part (Interpolated_string_expression (EFuncCall (Fvar name)))) "
       "(Interpolated_regular_string_part !) \")))"},
      {kValue, "\"Hello $name, $$5\"",
       "(EFuncCall (EInterpolatedString (Interpolated_regular_string \" (Interpolated_regular_string_part "
       "Hello ) (Interpolated_regular_string_part $name) (Interpolated_regular_string_part , ) "
       "(Interpolated_regular_string_part $$) (Interpolated_regular_string_part 5) \")))"},
      {kValue, "\"${a}${b}\"",
       "(EFuncCall (EInterpolatedString (Interpolated_regular_string \" (Interpolated_regular_string_part "
       "(Interpolated_string_expression (EFuncCall (Fvar a)))) (Interpolated_regular_string_part "
       "(Interpolated_string_expression (EFuncCall (Fvar b)))) \")))"},
      {kValue, "\"${a}${-b}\"",
       "(EFuncCall (EInterpolatedString (Interpolated_regular_string \" (Interpolated_regular_string_part "
       "(Interpolated_string_expression (EAddSub (EFuncCall (Fvar a)) (OperatorAddSub -) (EFuncCall "
       "(Fvar b))))) \")))"},
      {kValue, "\"${x, 8}\"",
       "(EFuncCall (EInterpolatedString (Interpolated_regular_string \" (Interpolated_regular_string_part "
       "(Interpolated_string_expression (EFuncCall (Fvar x)) , (EInt (T_int 8)))) \")))"},
      {kValue, "\"${n|x2}\"",
       "(EFuncCall (EInterpolatedString (Interpolated_regular_string \" (Interpolated_regular_string_part "
       "(Interpolated_string_expression (EFuncCall (Fvar n)) | x2)) \")))"},
      {kValue, "\"${a|b|c}\"",
       "(EFuncCall (EInterpolatedString (Interpolated_regular_string \" (Interpolated_regular_string_part "
       "(Interpolated_string_expression (EBitOr (EFuncCall (Fvar a)) | (EFuncCall (Fvar b))) | c)) \")))"},
      {kValue, "\"${a|}\"",
       "error: line 1:10 mismatched input '\"' expecting FORMAT_STRING"},
      {kValue, "\"${a",
       "error: line 1:8 extraneous input ';' expecting {REGEX, '~',"},
      {kValue, "@\"a\"\"b\"",
       "(EFuncCall (EInterpolatedVString (Interpolated_verbatim_string @\" "
       "(Interpolated_verbatim_string_part a) (Interpolated_verbatim_string_part \"\") "
       "(Interpolated_verbatim_string_part b) \")))"},
      {kValue, "L\"w\" + @L\"v\"",
       "(EAddSub (EFuncCall (EInterpolatedString (Interpolated_regular_string L\" "
       "(Interpolated_regular_string_part w) \"))) (OperatorAddSub +) (EFuncCall (EInterpolatedVString "
       "(Interpolated_verbatim_string @L\" (Interpolated_verbatim_string_part v) \"))))"},
  });
}

// [SECTION] Type texts
TEST(NemraParserShapes, TypeTexts) {
  // These texts are parsed as they stand, so columns carry no offset. The wording of an error
  // depends on the token after the offending one. In "int x" the x is "extraneous", because
  // dropping it leaves the expected end of text; in "a.b" the "." is "mismatched", because b would
  // still follow. A plain list needs at least one type and fails on empty text at column 0, while
  // a signature accepts "F()" but not a bare "F". The name ".ctor" arrives as two tokens, hence ".
  // ctor" in the shape.
  ExpectShapes({
      // A single type: one name with type arguments and array suffixes.
      {kTypeEof, "int",
       "(TypeEof (Type int) <EOF>)"},
      {kTypeEof, "ref List<ref int[]>[][]",
       "(TypeEof (Type ref List < (Type ref int (Arrs [])) > (Arrs []) (Arrs [])) <EOF>)"},
      {kTypeEof, "Map<string, List<int>>",
       "(TypeEof (Type Map < (Type string) , (Type List < (Type int) >) >) <EOF>)"},
      {kTypeEof, "int[ ]",
       "error: line 1:3 mismatched input '[' expecting <EOF>"},
      {kTypeEof, "int x",
       "error: line 1:4 extraneous input 'x' expecting <EOF>"},
      {kTypeEof, "int,",
       "error: line 1:3 extraneous input ',' expecting <EOF>"},
      {kTypeEof, "a.b",
       "error: line 1:1 mismatched input '.' expecting <EOF>"},
      // A list of types, at least one.
      {kTypes, "int, string[]",
       "(Types (Typelist (Type int) , (Type string (Arrs []))) <EOF>)"},
      {kTypes, "",
       "error: line 1:0 mismatched input '<EOF>' expecting {'ref', NAME}"},
      // Signatures.
      {kTypeList, "F()",
       "(TypeList F ( ) <EOF>)"},
      {kTypeList, ".ctor(int, ref string)",
       "(TypeList . ctor ( (Type int) , (Type ref string) ) <EOF>)"},
      {kTypeList, "F<T, U>(T[], U)",
       "(TypeList F < (Typelist (Type T) , (Type U)) > ( (Type T (Arrs [])) , (Type U) ) <EOF>)"},
      {kTypeList, "F",
       "error: line 1:1 mismatched input '<EOF>' expecting {'<', '('}"},
      {kTypeList, "F(int,)",
       "error: line 1:6 mismatched input ')' expecting {'ref', NAME}"},
  });
}

// A range after a range, or after a ternary, groups to the left only in
// full-context prediction. With SLL prediction alone the right operand's
// loop, predicted without its context, takes the "..." as a postfix range
// and then finds no alternative for what follows; the front ends parse
// such a text again with LL and get the left grouping.
TEST(NemraParserShapes, ARangeAfterARangeOrATernaryNeedsFullContext) {
  // Passed explicitly wherever full-context prediction is wanted, because a call that leaves the
  // mode out gets the default used by the tables above. The same two texts run both ways below,
  // and the mode is the one thing that differs.
  const antlr4::atn::PredictionMode ll = antlr4::atn::PredictionMode::LL;
  // Left grouping makes the range 1 ... 10 the left operand of the second "...", so the outer node
  // holds an ERange and then 20. Grouping to the right would put the inner ERange after the first
  // operator instead.
  EXPECT_EQ(ValueShape("1 ... 10 ... 20", ll),
            "(ERange (ERange (EInt (T_int 1)) (OperatorRange ...) (EInt (T_int 10))) (OperatorRange ...) (EInt "
            "(T_int 20)))");
  // The whole ternary becomes the left operand of the range; y alone does not. The order of the
  // operators matters here: in "x ... y ? a : b", in the expression table, the ternary comes after
  // the "..." and is the range's right operand.
  EXPECT_EQ(ValueShape("c ? x : y ... z", ll),
            "(ERange (ETernary (EFuncCall (Fvar c)) ? (EFuncCall (Fvar x)) : (EFuncCall (Fvar y))) "
            "(OperatorRange ...) (EFuncCall (Fvar z)))");
  // Without the mode argument the same text ends in an error at the second "...". It stands at
  // offset 9 of the expression, and the four characters of "x = " make that column 13. This check
  // pins the limit of the default mode: if a change to the grammar let it parse the text, the
  // check would fail and show that the second stage is no longer needed for it.
  EXPECT_EQ(ValueShape("1 ... 10 ... 20"), "error: line 1:13 no viable alternative at input '...'");
  // The "..." is at offset 10 of the expression, so it is reported at column 14. A single range is
  // enough to fail here, because a ternary comes before it; no second "..." is involved.
  EXPECT_EQ(ValueShape("c ? x : y ... z"), "error: line 1:14 no viable alternative at input '...'");
  for (const char* text : {"1 ... 10 ... 20", "c ? x : y ... z"}) {
    // The staged parse is compared with the full-context one, not with another written shape.
    // Since the LL shapes are checked literally above, equality here means that the staged parse
    // returned the left-grouped tree and that the error of its first stage did not leak into the
    // result.
    EXPECT_EQ(StagedValueShape(text), ValueShape(text, ll)) << text;
  }
  // The same grouping with literals in place of names, this time against a written shape, so the
  // check does not depend on ValueShape. The range runs from the ternary's result to 4: the 2
  // belongs to the ternary and is not the start of a range inside its last branch.
  EXPECT_EQ(StagedValueShape("false ? 1 : 2 ... 4"),
            "(ERange (ETernary (EFalse false) ? (EInt (T_int 1)) : (EInt (T_int 2))) (OperatorRange ...) (EInt "
            "(T_int 4)))");
}

// The front ends' parse of a text with an error: the first stage bails out
// quietly, the second reports what a parse with recovery reports, once.
TEST(NemraParserShapes, AStagedParseReportsItsErrorsOnce) {
  // The operand after "+" is missing, so both calls return an error text and no tree. Equality
  // shows that the staged parse gives the same first message, at the same place, as a full-context
  // parse. An error repeated by the two stages would not show up here, since this form carries the
  // first error alone; the lists compared below cover that.
  EXPECT_EQ(StagedValueShape("1 +"), ValueShape("1 +", antlr4::atn::PredictionMode::LL));
  // A text that goes wrong early and then continues: the ";" at column 9 stands where the right
  // operand of "+" is due, the bracket is still open, and a second statement follows. Both parses
  // are kept in named variables because their error lists are read after the parse, unlike the
  // temporaries in ShapeOf.
  TParse staged("x = (1 + ; y = 2;", TEntry::BlockEof, TStaged::AsTheFrontEnds);
  // The reference parse: one pass in full-context mode with no earlier stage. Its text must stay
  // the same as the staged one, character for character, since the lines compared contain columns.
  TParse full("x = (1 + ; y = 2;", TEntry::BlockEof, antlr4::atn::PredictionMode::LL);
  // Two empty lists would be equal, so without this check the comparison below could pass on a
  // text that had stopped being an error. ASSERT ends the test at this point, because the
  // comparison would then prove nothing.
  ASSERT_FALSE(full.errors().empty());
  // Compares the complete lists, so the number of errors, their order and their wording all have
  // to agree. If the first stage reported its failure as well, the staged list would hold
  // additional lines and differ.
  EXPECT_EQ(staged.errors(), full.errors());
}

}  // namespace
