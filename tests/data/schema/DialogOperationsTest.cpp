// The label that names a dialog part in messages: its path of positions and
// its text shortened to 80 characters.
#include "data/schema/DialogOperations.h"

#include <gtest/gtest.h>

#include <string>

#include "SchemaTestSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using namespace schema_test;

namespace {

TEST(DialogOperations, LabelsNumberThePathAndShortenTheText) {
  TNameAsTextHooks texts;
  TCorvantineGame game;
  auto part = [&](const TCorObjRef& dialog, const std::string& text) {
    TCorObjRef p = Create(game, T::DialogParts, dialog, F::DialogDialogParts);
    p.GetLink(F::DialogPartText).SetName(TUtf8Buffer(text.c_str()));
    return p;
  };
  TCorObjRef outer = Create(game, T::Dialogs, TCorObjRef(), -1);
  part(outer, "first");
  TCorObjRef second = part(outer, "second");
  TCorObjRef inner = Create(game, T::Dialogs, second, F::DialogPartNextDialog);
  TCorObjRef nested = part(inner, "hello");
  EXPECT_EQ(DialogPartLabel(second), u"2. second");
  EXPECT_EQ(DialogPartLabel(nested), u"2.1. hello");

  const std::string eighty(80, 'x');
  TCorObjRef exact = part(outer, eighty);
  EXPECT_EQ(DialogPartLabel(exact), u"3. " + Utf8StdStringToWString(eighty));
  TCorObjRef longer = part(outer, eighty + "y");
  EXPECT_EQ(DialogPartLabel(longer), u"4. " + Utf8StdStringToWString(std::string(77, 'x')) + u"...");

  TCorObjRef orphan = Create(game, T::DialogParts, TCorObjRef(), -1);
  orphan.GetLink(F::DialogPartText).SetName(TUtf8Buffer("alone"));
  EXPECT_EQ(DialogPartLabel(orphan), u" alone");
  // A part held by a dialog that does not list it contributes no number.
  TCorObjRef unlisted = Create(game, T::DialogParts, outer, F::DialogCharacter);
  unlisted.GetLink(F::DialogPartText).SetName(TUtf8Buffer("gone"));
  EXPECT_EQ(DialogPartLabel(unlisted), u" gone");
}

}  // namespace
