// Nemra source compiled while the game runs: a compile unit into new
// classes, a statement block run once, and the calls that find a member or
// a constructor of a compiled class and call it from native code under the
// guard. Main thread only; no two compiles at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ClassDef;

// The classes of the source, compiled and initialised, appended to the
// compiled-class list; empty on any error (syntax errors and check errors
// are logged with their lines at info level, warnings are not).
std::vector<ClassDef*> CompileNemraSource(const std::string& source);
// Compiles the statements as a function, runs it once and gives its result;
// 0 when the text does not compile (any message, also a warning, refuses it).
uint64_t RunNemraSnippet(const std::string& source);

// The static member of that name called with two pointers, or a pointer
// and an int, under the guard: its result (0 after a failure); a member
// that is no single function is given back as it is (null for none).
void* CallStaticByName2(ClassDef* cls, const std::string& name, void* a, void* b);
void* CallStaticByNameInt(ClassDef* cls, const std::string& name, void* a, int32_t n);
// A new object through the class's constructor (cls, typeName) with the
// argument block, or its constructor without arguments; null and a log line
// when the class has no such constructor, and after a failure.
void* NewInstanceWithArg(ClassDef* cls, const std::string& typeName, void* block);
void* NewInstance(ClassDef* cls);
