# Writes the C++ source that carries the Nemra library's module texts in the
# program (nemra/engine/library/LibraryModules.h): run by the build after
# MakeNemraLibrary wrote the module files.
#   cmake -D FOLDER=<module files> -D MODULES="<names in load order>" -D OUTPUT=<source> -P EmbedLibraryModules.cmake
set(text "// The Nemra library's module texts as MakeNemraLibrary wrote them, written\n")
string(APPEND text "// by cmake/EmbedLibraryModules.cmake: installed before main.\n")
string(APPEND text "#include \"nemra/engine/library/LibraryModules.h\"\n\nnamespace {\n\n")
string(APPEND text "constexpr TLibraryModuleTexts kBuiltInTexts = {\n")
foreach(module IN LISTS MODULES)
  file(READ ${FOLDER}/${module} module_text)
  string(STRIP "${module_text}" module_text)
  if(NOT module_text MATCHES "^[A-Za-z0-9+/=]+$")
    message(FATAL_ERROR "${FOLDER}/${module} is no Base64 module text")
  endif()
  string(APPEND text "    // ${module}\n    R\"(${module_text})\",\n")
endforeach()
string(APPEND text "};\n\n")
string(APPEND text "const bool g_installed = [] {\n  InstallLibraryModuleTexts(kBuiltInTexts);\n  return true;\n}();\n\n")
string(APPEND text "}  // namespace\n")
# Written only when it changes, so that an unchanged library compiles nothing.
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
