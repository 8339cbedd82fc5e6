// A folder of the user's own under a shared folder (the EOS cache in the
// temporary folder): created with mode 0700, or taken over when it is
// already this user's, so other users can neither read nor plant files in it.
#pragma once

#include <string>

namespace platform {

// <parent>/<name>-<uid>, or a fresh <parent>/<name>-<uid>-XXXXXX when that
// path is another user's, a link or no folder. "" when neither can be made.
std::string MakeUserPrivateFolder(const std::string& parent, const std::string& name);

}  // namespace platform
