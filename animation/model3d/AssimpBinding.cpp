// Assimp, bound at the first call (base/LazyBinding.h): only games with 3D
// models load it. Two of its functions are C++ ones, named as the linker
// names them: aiNode::FindNode(const char*) and aiScene::~aiScene().
#include "base/LazyBinding.h"

#ifndef CORV_SONAME_ASSIMP
#define CORV_SONAME_ASSIMP "libassimp.so"
#endif

CORV_LAZY_LIBRARY(assimp, CORV_SONAME_ASSIMP);
CORV_LAZY_FUNCTION(assimp, _ZN6aiNode8FindNodeEPKc);
CORV_LAZY_FUNCTION(assimp, _ZN7aiSceneD1Ev);
CORV_LAZY_FUNCTION(assimp, aiCreatePropertyStore);
CORV_LAZY_FUNCTION(assimp, aiGetErrorString);
CORV_LAZY_FUNCTION(assimp, aiGetMaterialColor);
CORV_LAZY_FUNCTION(assimp, aiGetMaterialTexture);
CORV_LAZY_FUNCTION(assimp, aiImportFileFromMemoryWithProperties);
CORV_LAZY_FUNCTION(assimp, aiReleaseImport);
CORV_LAZY_FUNCTION(assimp, aiReleasePropertyStore);
CORV_LAZY_FUNCTION(assimp, aiSetImportPropertyFloat);
CORV_LAZY_FUNCTION(assimp, aiSetImportPropertyInteger);
