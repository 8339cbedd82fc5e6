// Tokenising a GLSL stage and picking out its top-level attribute, uniform
// and structure declarations.
#include "graphicslib/GlslDeclarations.h"

#include <cctype>
#include <cstdlib>

namespace {

// Yields words and single punctuation characters in source order. Whitespace, comments and
// directives leave no token, so the parsers below can look at neighbours by index alone.
std::vector<std::string> Tokenise(const std::string& source) {
  std::vector<std::string> tokens;
  const size_t n = source.size();
  bool lineStart = true;
  for (size_t i = 0; i < n;) {
    const char c = source[i];
    if (c == '\n') {
      lineStart = true;
      ++i;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
      continue;
    }
    // A backslash steps over two characters, so the newline it escapes does not end the directive.
    // The newline that does end it is left for the main loop, which sets lineStart again.
    if (lineStart && c == '#') {  // a preprocessor line, with its continuations
      while (i < n && source[i] != '\n') i += (source[i] == '\\' && i + 1 < n) ? 2 : 1;
      continue;
    }
    lineStart = false;
    if (c == '/' && i + 1 < n && source[i + 1] == '/') {
      while (i < n && source[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && source[i + 1] == '*') {
      const size_t end = source.find("*/", i + 2);
      i = end == std::string::npos ? n : end + 2;
      continue;
    }
    // A dot inside a word stays in it, so "1.0" is one token.
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
      size_t j = i;
      while (j < n && (std::isalnum(static_cast<unsigned char>(source[j])) || source[j] == '_' || source[j] == '.')) ++j;
      tokens.emplace_back(source, i, j - i);
      i = j;
      continue;
    }
    tokens.emplace_back(1, c);
    ++i;
  }
  return tokens;
}

bool IsPrecision(const std::string& t) { return t == "lowp" || t == "mediump" || t == "highp"; }

// Reads "name [N] (, name [N])* ;" from tokens[i], appending variables of type.
size_t ReadDeclarators(const std::vector<std::string>& tokens, size_t i, const std::string& type,
                       std::vector<TGlslVariable>& out) {
  // Stops on the ";" without consuming it, or at the end of the tokens; both callers step past it
  // themselves. For type float, "a[4], b;" appends a with arraySize 4 and b with 0.
  while (i < tokens.size() && tokens[i] != ";") {
    if (tokens[i] == ",") {
      ++i;
      continue;
    }
    TGlslVariable variable{type, tokens[i], 0};
    ++i;
    if (i + 2 < tokens.size() && tokens[i] == "[" && tokens[i + 2] == "]") {
      variable.arraySize = std::atoi(tokens[i + 1].c_str());
      i += 3;
    }
    out.push_back(std::move(variable));
    while (i < tokens.size() && tokens[i] != "," && tokens[i] != ";") ++i;  // an initialiser
  }
  return i;
}

}  // namespace

// The pointer refers into structs, so it is valid only while that vector is not changed.
const TGlslStruct* TGlslDeclarations::FindStruct(const std::string& name) const {
  for (const TGlslStruct& s : structs) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

std::vector<std::string> TGlslDeclarations::UniformNames(const TGlslVariable& uniform) const {
  std::vector<std::string> names;
  const TGlslStruct* record = FindStruct(uniform.type);
  if (record != nullptr) {
    // A plain structure has arraySize 0 but still needs one pass, which then writes no index. With
    // members pos and dir, "lights[2]" gives lights[0].pos, lights[0].dir, lights[1].pos,
    // lights[1].dir.
    const int count = uniform.arraySize > 0 ? uniform.arraySize : 1;
    for (int e = 0; e < count; ++e) {
      const std::string base = uniform.arraySize > 0 ? uniform.name + "[" + std::to_string(e) + "]" : uniform.name;
      for (const TGlslVariable& member : record->members) names.push_back(base + "." + member.name);
    }
    return names;
  }
  names.push_back(uniform.name);
  for (int e = 0; e < uniform.arraySize; ++e) names.push_back(uniform.name + "[" + std::to_string(e) + "]");
  return names;
}

TGlslDeclarations ScanGlslDeclarations(const std::string& source) {
  TGlslDeclarations result;
  const std::vector<std::string> tokens = Tokenise(source);
  // Counts open braces; declarations are picked up only at depth 0, which passes over function
  // bodies.
  int depth = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == "{") {
      ++depth;
      continue;
    }
    if (t == "}") {
      --depth;
      continue;
    }
    if (depth != 0) continue;
    if (t == "struct" && i + 2 < tokens.size() && tokens[i + 2] == "{") {
      TGlslStruct record{tokens[i + 1], {}};
      // Steps over the name and the opening brace. The closing one is passed by the outer loop's
      // ++i, so neither brace of a structure reaches depth.
      i += 3;
      while (i < tokens.size() && tokens[i] != "}") {
        size_t j = i;
        while (j < tokens.size() && IsPrecision(tokens[j])) ++j;
        if (j + 1 >= tokens.size()) break;
        // The + 1 moves past the ";" to the next member's type, or to the "}" that ends the loop.
        i = ReadDeclarators(tokens, j + 1, tokens[j], record.members) + 1;
      }
      result.structs.push_back(std::move(record));
      continue;  // the "}" and any declarators after it belong to no uniform
    }
    if (t == "attribute" || t == "uniform") {
      size_t j = i + 1;
      while (j < tokens.size() && IsPrecision(tokens[j])) ++j;
      // Both a type and a name must follow; the check keeps the reads of tokens[j] and tokens[j +
      // 1] in range when the source is cut off.
      if (j + 1 >= tokens.size()) break;
      // In "uniform mediump vec4 color;" the type is vec4 and reading starts at color. i ends on
      // the ";", which the loop's ++i then passes.
      i = ReadDeclarators(tokens, j + 1, tokens[j], t == "attribute" ? result.attributes : result.uniforms);
    }
  }
  return result;
}

int GlslTypeComponents(const std::string& type) {
  if (type == "float" || type == "int" || type == "bool") return 1;
  if (type == "vec2" || type == "ivec2" || type == "bvec2") return 2;
  if (type == "vec3" || type == "ivec3" || type == "bvec3") return 3;
  if (type == "vec4" || type == "ivec4" || type == "bvec4" || type == "mat2") return 4;
  // Matrices count every element: 3 columns of 3 rows make 9.
  if (type == "mat3") return 9;
  if (type == "mat4") return 16;
  return 0;
}
