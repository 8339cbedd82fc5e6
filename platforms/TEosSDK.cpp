// The Epic Online Services wrapper without its library: loaded only by the test
// switch; every call answers as a failed one.
#include "platforms/TEosSDK.h"

namespace {
bool g_loadForTests = false;
}  // namespace

TEosSDK::TEosSDK() : m_loaded(g_loadForTests) {}

void TEosSDK::SetLoadedForTests(bool loaded) { g_loadForTests = loaded; }

bool TEosSDK::IsLoaded() { return m_loaded; }

void TEosSDK::Tick() {}

bool TEosSDK::IsInitialized(bool) { return false; }

bool TEosSDK::Init(const WString&, const WString&, const WString&, const WString&, const WString&) { return false; }

bool TEosSDK::GetAchievement(const WString&) { return false; }

int32_t TEosSDK::GetStat(const WString&) { return -1; }

bool TEosSDK::SetAchievement(const WString&) { return false; }

bool TEosSDK::SetStat(const WString&, int32_t) { return false; }

bool TEosSDK::ClearAchievement(const WString&) { return false; }

bool TEosSDK::ResetStats() { return false; }

bool TEosSDK::OpenOverlayWebPage(const WString&) { return false; }
