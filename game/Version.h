// The engine version the player reports in its log and crash dumps.
#pragma once

constexpr const char* kEngineVersion = "5.2";
constexpr const char16_t* kEngineVersionW = u"5.2";
constexpr const char* kBuildDate = "May 24 2023";
constexpr const char16_t* kBuildDateW = u"May 24 2023";
constexpr int kBuildNumber = 1234;
