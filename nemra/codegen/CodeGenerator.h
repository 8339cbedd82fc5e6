// The code generator: checked syntax trees to machine code through MIR.
//
//   CompileToNative(classes)
//     InstallCodeGenerator        the node-kind table's value, prepare and
//                                 store slots, FunctionDef::CompileToMir
//     ClassDef::CompileFunctions  each class's functions and literals, then
//                                 what they reach, until nothing is left
//     FlushMirModule              finish, link, machine code, next module
//     FillTables                  method tables from the code addresses
//
// Natives that belong to other parts of the program are imported by name
// and entered in the import map by their owners: "nullcheck_fail",
// "rangecheck_fail" and "ScriptFail" (the runtime front end), "string::Init",
// "string::AddAssign", "wstring::Init", "wstring::AddAssign" (the standard
// library) and "ArrayRange" (its arrays). The object stores ("ObjectAssign",
// "ObjectAssignWeak") are the analysis's and bound by their addresses.
#pragma once

#include <span>
#include <vector>

class ClassDef;
class FunctionDef;

// Fills the node-kind table and the function compile hooks; idempotent.
void InstallCodeGenerator();

// ClassDef::CompileToNative for a batch: every function of the classes and
// the free functions, everything they reach, one flush, then the tables.
// False when MIR refused the module (logged; the functions have no code).
// What was generated is appended to generated when it is given.
struct TGeneratedCode;
bool CompileToNative(std::span<ClassDef* const> classes, std::span<FunctionDef* const> functions = {},
                     std::vector<TGeneratedCode>* generated = nullptr);

// ClassDef::FillTables (the runtime's PrepareClassForCalls, kept here):
// after the flush, the method tables get the code addresses (interface
// tables small adjusting stubs) and the type records in front; a struct's
// value routines become its compiled destructor, Assign and Clone; the
// static variables' addresses point into the class's static block.
void FillTables(ClassDef& cls);
