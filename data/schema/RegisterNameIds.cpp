// Registers the XML names of the format and the schema once, in id order.
#include "data/schema/RegisterNameIds.h"

#include "data/schema/NameDictionary.h"
#include "files/XmlNames.h"

void RegisterNameIds() {
  // Once the last schema id is in, later calls return at once.
  if (RegisteredXmlNameCount() >= kLastSchemaNameId) return;
  RegisterXMLFormatNames();
  for (const TSchemaName& entry : SchemaNames()) AddXMLName(entry.name, entry.id);
}
