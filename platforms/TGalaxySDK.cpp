// The GOG Galaxy wrapper without the Galaxy library: never loaded; every
// call answers as a failed one.
#include "platforms/TGalaxySDK.h"

bool TGalaxySDK::IsLoaded() { return false; }

void TGalaxySDK::ProcessData() {}

bool TGalaxySDK::IsInitialized(bool) { return false; }

bool TGalaxySDK::Init(const WString&, const WString&) { return false; }

bool TGalaxySDK::GetAchievement(const WString&) { return false; }

int32_t TGalaxySDK::GetStat(const WString&) { return -1; }

bool TGalaxySDK::SetAchievement(const WString&) { return false; }

bool TGalaxySDK::ClearAchievement(const WString&) { return false; }

bool TGalaxySDK::SetStat(const WString&, int32_t) { return false; }

bool TGalaxySDK::ResetStats() { return false; }

bool TGalaxySDK::OpenOverlayWebPage(const WString&) { return false; }
