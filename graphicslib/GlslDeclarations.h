// A scanner of the top-level declarations of a GLSL 1.10 / ES 1.00 stage:
// its attributes, its uniforms and the structures they use. The OpenGL back
// end binds attributes in declaration order with it; the recording device
// answers uniform and attribute names from it without a driver.
#pragma once

#include <string>
#include <vector>

struct TGlslVariable {
  std::string type;  // "vec2", "sampler2D", a structure's name, ...
  std::string name;
  int arraySize = 0;  // 0: not an array
};

struct TGlslStruct {
  std::string name;
  std::vector<TGlslVariable> members;
};

struct TGlslDeclarations {
  std::vector<TGlslVariable> attributes;  // in declaration order
  std::vector<TGlslVariable> uniforms;    // in declaration order
  std::vector<TGlslStruct> structs;

  const TGlslStruct* FindStruct(const std::string& name) const;
  // The names a linked program answers for a uniform, in GL's form: "a";
  // "a", "a[0]" .. "a[n-1]" for an array; "s.m" or "s[i].m" for a structure
  // (or structure array) member. Element names of one variable follow each
  // other in element order.
  std::vector<std::string> UniformNames(const TGlslVariable& uniform) const;
};

// Comments and preprocessor lines are skipped; anything it does not know
// (functions, varyings, constants) is passed over.
TGlslDeclarations ScanGlslDeclarations(const std::string& source);

// The number of float components of a GLSL basic type: float 1, vec2 2 ...
// mat4 16; ints and bools count like floats; 0 for samplers and others.
int GlslTypeComponents(const std::string& type);
