#include "data/schema/RegisterNameIds.h"

#include "data/schema/NameDictionary.h"
#include "files/XmlNames.h"

void RegisterNameIds() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterXMLFormatNames();
  for (const TSchemaName& entry : SchemaNames()) AddXMLName(entry.name, entry.id);
}
