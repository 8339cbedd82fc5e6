// The Epic Online Services wrapper: whether its library is loaded.

#include "platforms/TEosSDK.h"

namespace {
bool g_loadForTests = false;
}  // namespace

TEosSDK::TEosSDK() : m_loaded(g_loadForTests) {}

void TEosSDK::SetLoadedForTests(bool loaded) { g_loadForTests = loaded; }
