// The label of a dialog part: its position in each enclosing dialog and
// its shortened text.
#include "data/schema/DialogOperations.h"

#include "data/hooks/TextLanguageHooks.h"
#include "data/schema/SchemaSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using schema_detail::TableOf;

namespace {
// Dialogs nest through dialog parts; a crafted parent chain must still end.
constexpr int kMaxDialogNesting = 1000;
}  // namespace

WString DialogPartLabel(const TCorObjRef& dialogPart) {
  WString prefix;
  TCorObjRef current = dialogPart;
  TCorObjRef parent = dialogPart.GetParent();
  for (int depth = 0; depth < kMaxDialogNesting && !parent.IsEmpty(); ++depth) {
    const int table = TableOf(parent);
    if (table == T::DialogParts) {
      current = parent;
    } else if (table == T::Dialogs) {
      std::vector<TCorObjRef> parts;
      parent.GetLinks(F::DialogDialogParts, TLinkOrder::Stored, parts);
      for (size_t i = 0; i < parts.size(); ++i) {
        if (parts[i].Equals(current)) {
          prefix = FormatWString(u"%d.", static_cast<int>(i + 1)) + prefix;
          break;
        }
      }
    } else {
      break;
    }
    parent = parent.GetParent();
  }
  prefix += u' ';
  WString text = GetTextInCurrentLanguage(dialogPart.GetLink(F::DialogPartText));
  if (text.size() > kDialogPartLabelTextLength) {
    text = text.substr(0, kDialogPartLabelTextLength - 3) + u"...";
  }
  return prefix + text;
}
