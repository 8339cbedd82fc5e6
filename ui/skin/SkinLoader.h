// Loading a skin folder into the skin: the style sheet "skin.css" (parsed,
// its picture references made absolute, its sizes multiplied by the UI
// scale), the named colours and the default font the sheet gives, and the
// description ("skin.xml" from the developer window) with its faces and
// colours. Main thread only.
//
//   LoadSkin: sheet -> urls -> scale -> text caches invalid -> tables and
//             default font emptied -> "script", "actionparts" colours ->
//             "global" font (and its DINPro companion), finished ->
//             description (read on the first load only) -> faces, colours
#pragma once

#include <string>

#include "render/RenderTypes.h"

class Skin;

namespace rapidxml {
template <class Ch>
class xml_node;
}  // namespace rapidxml

// Fills the skin (folder, scale and variant set before) and the global
// sheet. The description's name is opened in the skin folder (folder + "/"
// + name) unless it is absolute. Nothing of it fails the load: a missing or
// unreadable sheet is an empty sheet, a missing, malformed or non-"plist"
// description gives no faces.
void LoadSkin(Skin& skin, const std::string& descriptionName);
// Makes one face of a "face" element, or of a "sprite" element with a
// "name", and appends it to the skin's faces; picture is the sprite's "src".
void LoadFace(Skin& skin, const rapidxml::xml_node<char>* element, const std::string& picture);
// x, y, w and h of an element as decimal integers; missing x and y give 0,
// missing w and h -1; no element gives all 0.
TRectF ReadSpriteRect(const rapidxml::xml_node<char>* element);
