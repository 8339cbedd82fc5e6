// The registration's own steps that live beside EngineApi.cpp: the native
// class table (NativeClasses.cpp), the language support (LanguageSupport.cpp)
// and the array classes (ArrayClasses.cpp).
#pragma once

#include <cstdint>

class ClassDef;
class ScopeContext;

// Empties the global tables and frees what an earlier registration made.
void ResetRegistration();

// Step 4: the 90 classes of the native class table.
void RegisterNativeClasses();
// Whether the parameter count is one a native record may have (0 to 7, or
// 16 for a function; abstract records 0 to 7).
bool IsAllowedParameterCount(size_t count, bool abstract);

// Steps 5 and 6: "Array", the built-in array class, and its nine natives.
void RegisterArrayClass();
// Step 7: the classes of any, enum, byte and IntPtr, object and pobject.
void RegisterKindAndRootClasses();
// Step 8's last part: Debug.
void RegisterDebugClass();
// Step 9's last part: Enumerator and Enumerable.
void RegisterEnumeratorInterfaces();
// Step 10: the enum Ease.
void RegisterEaseEnum();
// Step 13: "GetTime", "rangecheck_fail", "Delay", "NextFrame".
void EnterGlobalNatives();
// Step 15: the generic class ArrayEnumerator, from syntax trees.
void RegisterArrayEnumerator();
// Step 19: "game", the game object's wrapper taken now.
void EnterGameNative(void* gameWrapper, ScopeContext& context);

// The array classes the analysis asks for ("int[]"), installed as the
// syntax tree's hooks.
void InstallArrayClassMaker();

extern "C" {
// The natives of Debug.
void DebugBreak();
void DebugPrint(const void* text);
// "GetTime": seconds since its first call.
float NemraGetTime();
// An enum's "Index": the value of the member of that name, -1 when none.
int32_t EnumIndexByName(const void* name, const void* enumDefinition);
}
