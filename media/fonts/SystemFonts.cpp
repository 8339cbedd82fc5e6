// The system font lookup on fontconfig.
#include "media/fonts/SystemFonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Only A to Z are folded, so the bytes of multi-byte UTF-8 names are compared exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// An empty prefix matches any non-null text. The test for 0 comes first, so a text shorter than
// the prefix ends the loop at its terminator.
bool BeginsWithNoCase(const char* text, const std::string& prefix) {
  if (text == nullptr) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (text[i] == 0 || LowerAscii(text[i]) != LowerAscii(prefix[i])) return false;
  }
  return true;
}

// Any of the pattern's family or full names begins with name.
bool NamesBeginWith(FcPattern* pattern, const std::string& name) {
  for (const char* object : {FC_FAMILY, FC_FULLNAME}) {
    FcChar8* value = nullptr;
    // A pattern may hold several values per object, such as one family name per language; the
    // index runs until fontconfig reports no further value.
    for (int i = 0; FcPatternGetString(pattern, object, i, &value) == FcResultMatch; ++i) {
      if (BeginsWithNoCase(reinterpret_cast<const char*>(value), name)) return true;
    }
  }
  return false;
}

// The returned string is a copy, because the FcChar8 data belongs to the pattern and dies with it.
// A null pattern gives an empty path, which lets FindSystemFontFile pass a failed match.
std::string FileOf(FcPattern* pattern) {
  FcChar8* file = nullptr;
  if (pattern == nullptr || FcPatternGetString(pattern, FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
    return std::string();
  }
  return std::string(reinterpret_cast<const char*>(file));
}

// The first listed font, by file path, whose names begin with name.
std::string FirstListedFont(const std::string& name) {
  // An empty pattern puts no condition on the listing, so every installed font is returned, with
  // only the three objects asked for.
  FcPattern* all = FcPatternCreate();
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FULLNAME, FC_FILE, nullptr);
  FcFontSet* fonts = FcFontList(nullptr, all, objects);
  std::vector<std::string> found;
  if (fonts != nullptr) {
    for (int i = 0; i < fonts->nfont; ++i) {
      if (NamesBeginWith(fonts->fonts[i], name)) {
        std::string file = FileOf(fonts->fonts[i]);
        if (!file.empty()) found.push_back(std::move(file));
      }
    }
    FcFontSetDestroy(fonts);
  }
  FcObjectSetDestroy(objects);
  FcPatternDestroy(all);
  if (found.empty()) return std::string();
  // The listing has no promised order; taking the smallest path gives the same font on each run.
  return *std::min_element(found.begin(), found.end());
}

// fontconfig's configuration, loaded by the first lookup, is given back at exit.
bool InitFontconfig() {
  // The static runs the lambda once, so a failed FcInit is remembered and not tried again.
  static const bool ready = [] {
    if (FcInit() == FcFalse) return false;
    std::atexit([] { FcFini(); });
    return true;
  }();
  return ready;
}

}  // namespace

std::string FindSystemFontFile(const std::string& name) {
  if (!InitFontconfig()) return std::string();
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  // FcFontMatch expects both substitutions to have been applied to the pattern first.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);

  std::string path;
  if (match != nullptr && NamesBeginWith(match, name)) path = FileOf(match);
  if (path.empty()) path = FirstListedFont(name);
  // The match is kept alive until here because its file is the last resort.
  if (path.empty()) path = FileOf(match);
  if (match != nullptr) FcPatternDestroy(match);
  return path;
}
