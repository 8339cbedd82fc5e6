// Overviews of the loaded game for the developer console: each appends its
// lines to the console's list and changes nothing in the registry.
#pragma once

#include <vector>

#include "base/WString.h"

class TCorvantine;

void ListScenes(std::vector<WString>& lines, TCorvantine& registry);
void ListCharacters(std::vector<WString>& lines, TCorvantine& registry);
// Stored values, not evaluated ones.
void ListConditions(std::vector<WString>& lines, TCorvantine& registry);
void ListValues(std::vector<WString>& lines, TCorvantine& registry);
