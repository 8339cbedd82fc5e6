// Writing a command's syntax line and logging its syntax.
#include "commands/framework/CommandDoc.h"

#include "base/File.h"
#include "base/Log.h"
#include "commands/framework/TArgSyntax.h"

// Turns a command's TArgSyntax into text for people, either as an HTML syntax line or as a listing
// in the log. The HTML line is built from the argument names, with optional ones in square
// brackets, followed by the flags as a Lua table. Type codes become sample values through the
// switch here, while the log uses the type names instead. The syntax is only read, so it must be
// filled in beforehand.
const char16_t* ArgTypeDocText(int32_t type) {
  switch (type) {
    case 0: return u"NONE";
    case 1: return u"true|false";
    case 2: return u"int";
    case 3: return u"float";
    case 4: return u"{x=int,y=int}";
    case 5: return u"{x=int,y=int,width=int,height=int}";
    case 6: return u"\"string\"";
    case 7: return u"\"string\" (string should contain 'corpath:' prefix)";
    case 8:
      return u"{x=int,y=int,path=\"string\",cutting={x=int,y=int,width=int,height=int},"
             u"transparent={x=int,y=int}}";
    case 9: return u"\"object path\"|\"object id\"|object";
    case 10: return u"{text=\"string\",sound=\"string\",language=intlang}";
    case 11: return u"{int,...}";
    case 12: return u"{float,...}";
    case 13: return u"{{x=int,y=int},...}";
    case 14: return u"{{x=int,y=int,width=int,height=int},...}";
    case 15: return u"{\"string1\",\"string2\",...}";
    case 17:
      return u"{{x=xval1,y=yval1,path=\"string\",cutting={x=int,y=int,width=int,height=int},"
             u"transparent={x=int,y=int}},...}";
    case 18: return u"{\"object path1\"|\"object id1\"|object1,...}";
    case 19: return u"{{text=\"string\",sound=\"string\",language=intlang},...}";
    case 21: return u"VARIANT";
    default: return u"";
  }
}

WString FormatCommandSyntaxLine(const TArgSyntax& syntax, const WString& commandName) {
  WString line = u"<pre class=\"command-syntax\">";
  line += commandName;
  line += u"(";
  const auto& docs = syntax.GetArgumentDocs();
  const int mandatory = syntax.GetMandatoryCount();
  for (size_t i = 0; i < docs.size(); ++i) {
    // The bracket opens before the comma of the first optional argument: with one mandatory
    // argument of three the result is "a [, b, c]", and with none mandatory " [a, b, c]".
    if ((int)i == mandatory) line += u" [";
    if (i > 0) line += u", ";
    line += docs[i].name;
  }
  // Closes the bracket under the same condition that opened it in the loop, namely that at least
  // one argument lies beyond the mandatory ones.
  if (mandatory < (int)docs.size()) line += u"]";
  if (syntax.HasFlags()) {
    if (!docs.empty()) line += u", ";
    line += u"{flags=1";
    for (const WString& shortName : syntax.GetFlagShortNames()) {
      const TArgFlag* flag = syntax.FindFlagByShortName(shortName);
      if (flag == nullptr) continue;
      line += u", \n    ";
      line += flag->longName;
      line += u" = ";
      // A value text given with the flag's documentation wins; the general text for its type is
      // the fallback.
      line += flag->valueText.empty() ? WString(ArgTypeDocText(flag->type)) : flag->valueText;
    }
    line += u"}";
  }
  line += u")</pre>\n";
  return line;
}

void WriteCommandSyntaxDoc(const TArgSyntax& syntax, const WString& commandName, wxFile& file) {
  file.WriteLine(FormatCommandSyntaxLine(syntax, commandName));
}

void LogCommandSyntax(const TArgSyntax& syntax) {
  LOG_INF(u"command-syntax:");
  syntax.ForEachFlagByShortName([](const TArgFlag& flag) {
    LOG_INF(u" Flag: %s\t%s\ttype: %s", flag.shortName, flag.longName, ArgTypeName(flag.type));
  });
  const auto& types = syntax.GetArgumentTypes();
  for (size_t i = 0; i < types.size(); ++i) LOG_INF(u" Arg[%d]: %s", (int)i, ArgTypeName(types[i]));
}
