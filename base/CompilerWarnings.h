// Compiler warnings that report what cannot happen, silenced only on the
// lines they fall on: BEGIN on the line before (with the reason beside it),
// END on the line after. The build is otherwise free of warnings, and CI
// builds with -Werror (CORV_WERROR).
#pragma once

// GCC 12 takes std::string's insert at the front, once inlined ("[" + text,
// text = "i", text.replace(at, 5, "\n")), for a copy that may overlap
// itself by more bytes than memory holds (GCC bugs 105329 and 105651).
// Clang has no such warning and would report the unknown name.
#if defined(__GNUC__) && !defined(__clang__)
#define CORV_IGNORE_STRING_OVERLAP_BEGIN \
  _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wrestrict\"")
#define CORV_IGNORE_STRING_OVERLAP_END _Pragma("GCC diagnostic pop")
#else
#define CORV_IGNORE_STRING_OVERLAP_BEGIN
#define CORV_IGNORE_STRING_OVERLAP_END
#endif

// Clang warns of a C-linkage function that returns a C++ type. The script
// natives return the wrappers of nemra/runtime/bindings/ScriptTypes.h, each
// trivially copyable and as large as the int or pointer it wraps, which the
// generated code receives in the same register as that int or pointer.
#ifdef __clang__
#define CORV_IGNORE_C_LINKAGE_RETURN_BEGIN \
  _Pragma("clang diagnostic push") _Pragma("clang diagnostic ignored \"-Wreturn-type-c-linkage\"")
#define CORV_IGNORE_C_LINKAGE_RETURN_END _Pragma("clang diagnostic pop")
#else
#define CORV_IGNORE_C_LINKAGE_RETURN_BEGIN
#define CORV_IGNORE_C_LINKAGE_RETURN_END
#endif
