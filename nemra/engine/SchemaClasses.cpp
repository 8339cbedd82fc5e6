// The engine-object classes made from the game schema: CorObj, the enum
// CorField, for every table its class (one property per field), its
// collection class and its list class, then CorObjList and CorObjPtr.

#include "nemra/engine/SchemaClasses.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/Log.h"
#include "data/TCorvantine.h"
#include "data/TFieldKind.h"
#include "data/TTableStructure.h"
#include "data/schema/SchemaIds.h"
#include "files/XmlNames.h"
#include "nemra/ast/Nodes.h"
#include "nemra/engine/EngineNatives.h"
#include "nemra/engine/RegistrationSupport.h"
#include "nemra/engine/RegistrationSteps.h"
#include "nemra/engine/natives/CorObjNatives.h"
#include "nemra/runtime/bindings/NativeTables.h"
#include "nemra/runtime/frontend/ListNatives.h"
#include "nemra/runtime/frontend/ValueTexts.h"
#include "nemra/runtime/objects/ClassShells.h"
#include "nemra/runtime/objects/CorObjects.h"
#include "nemra/runtime/objects/Enumerators.h"
#include "nemra/runtime/objects/FieldAccess.h"
#include "nemra/runtime/objects/Listeners.h"
#include "nemra/runtime/objects/TypeTable.h"

namespace {

// [SECTION] CorObjPtr's value operations: the value is the object's address.
void CorObjPtrAssign(void* target, const void* source) { std::memcpy(target, source, sizeof(void*)); }
// Fills the given storage and returns it; both buffers must hold at least sizeof(void*) bytes.
// Only the address is copied, so the clone refers to the same object.
void* CorObjPtrClone(void* storage, const void* source) {
  std::memcpy(storage, source, sizeof(void*));
  return storage;
}

// [SECTION] The collections' natives, one set per table: the table index
// is bound into each (the natives take it as their last argument).
template <int32_t Table>
void* CollectionIndexByName(const void* name) {
  // The template argument supplies the table, so the native's own signature carries only the name.
  return TableIndexByName(name, Table);
}
template <int32_t Table>
int32_t CollectionLen() {
  return TableLen(Table);
}
template <int32_t Table>
void* CollectionIndex(int32_t i) {
  return TableIndex(i, Table);
}
template <int32_t Table>
void* CollectionEnumerator() {
  return TableGetEnumerator(Table);
}
// The addresses of one table's four natives, kept as integers because AddNativeFunction takes them
// in that form.
struct TCollectionNatives {
  uint64_t indexByName;
  uint64_t len;
  uint64_t index;
  uint64_t enumerator;
};
// Covers the tables 0 to 43. The Game table, -1, lies outside this range and has no collection
// natives.
inline constexpr int kSchemaTableCount = 44;
template <int32_t... Tables>
std::array<TCollectionNatives, sizeof...(Tables)> MakeCollectionNatives(
    std::integer_sequence<int32_t, Tables...>) {
  // The pack expands in ascending order, so position and table agree: element 3 holds
  // CollectionLen<3> and its three siblings.
  return {{{Address(&CollectionIndexByName<Tables>), Address(&CollectionLen<Tables>),
            Address(&CollectionIndex<Tables>), Address(&CollectionEnumerator<Tables>)}...}};
}
// Indexed directly by table number, so an index must be checked against 0 to 43 before it is used
// here.
const std::array<TCollectionNatives, kSchemaTableCount> kCollectionNatives =
    MakeCollectionNatives(std::make_integer_sequence<int32_t, kSchemaTableCount>());

// [SECTION] Types
TypeDesc Kind(TTypeKind kind) { return KindOf(kind); }
TypeDesc Class(std::string_view name) { return ClassNamed(name); }
TypeDesc Generic(std::string_view name, const TypeDesc& argument) { return GenericNamed(name, {argument}); }
TypeDesc ArrayOf(const TypeDesc& element) { return TypeDesc::WithArgument(kNemraKindArray, element); }

// The class of a link field's target where it is known (keyed by field id);
// the others are CorObj.
const std::unordered_map<int, const char*>& LinkTargets() {
  using namespace SchemaId;
  // Built on the first call and shared afterwards. The values are class names and not class
  // pointers, so a target may be named before its class has been made.
  static const std::unordered_map<int, const char*> targets = {
      {GameFirstScene, "Scene"}, {GameLoading, "Loading"}, {GameFirstCharacter, "Character"},
      {GameStandardLanguage, "Language"}, {GameStartAction, "Action"}, {GameRightClickAction, "Action"},
      {GameLeftDblClickAction, "Action"}, {GameLeftHoldAction, "Action"}, {GameLeftHoldingAction, "Action"},
      {GameCurrentCharacter, "Character"}, {GameCurrentScene, "Scene"}, {GameDialog, "Dialog"},
      {GameCurrentText, "ActiveText"}, {GameDialogAction, "Action"}, {GameCurrentDialogAction, "Action"},
      {GameDestinationCommand, "Button"}, {GameDestinationItem, "Object"}, {GameScrollCharacter, "Character"},
      {GameLeftClickAction, "Action"}, {GameHiddenDialog, "Dialog"}, {GameActiveCommand, "Button"},
      {GameActionTextFont, "Font"}, {GameCutsceneAction, "Action"}, {GameObjectFont, "Font"},
      {GameUsedItem, "Object"}, {GameVideoSubtitleFont, "Font"}, {GameSpeechLanguage, "Language"},
      {GameMiddleClickAction, "Action"}, {GameMouseWheelUpAction, "Action"}, {GameMouseWheelDownAction, "Action"},
      {GameDefaultSpeechBus, "AudioBus"}, {GameDefaultMovieBus, "AudioBus"}, {GameDefaultSoundBus, "AudioBus"},
      {GameWalksoundBus, "AudioBus"}, {GameDefaultMusicBus, "AudioBus"}, {GameCursor, "Cursor"},
      {GameWaitCursor, "Cursor"}, {CharacterName, "Text"}, {CharacterFont, "Font"},
      {CharacterCurrentOutfit, "Outfit"}, {CharacterCurrentCommentSet, "CommentSet"},
      {CharacterDialogCursor, "Cursor"}, {CharacterStartObject, "Object"}, {CharacterActiveDialogFont, "Font"},
      {CharacterInactiveDialogFont, "Font"}, {CharacterActiveUsedDialogFont, "Font"},
      {CharacterInactiveUsedDialogFont, "Font"}, {CharacterScene, "Scene"},
      {CharacterFollowCharacter, "Character"}, {CharacterActionCharacter, "Character"},
      {CharacterFollowAction, "Character"}, {CharacterActiveCommand, "Button"}, {CharacterAudioBus, "AudioBus"},
      {InterfaceStandardCommand, "Button"}, {InterfaceActionTextFont, "Font"}, {InterfaceLeaveAction, "Action"},
      {InterfaceActiveCommand, "Button"}, {InterfaceInterfaceClass, "InterfaceClass"},
      {ButtonActiveSprite, "Sprite"}, {ButtonInactiveSprite, "Sprite"}, {ButtonCursor, "Cursor"},
      {ButtonName, "Text"}, {ButtonConjunction, "Text"}, {ButtonCondition, "Condition"},
      {ButtonAnimation, "Animation"}, {ButtonValue, "Value"}, {FontFont, "Font"}, {SceneName, "Text"},
      {SceneCursor, "Cursor"}, {SceneSavegameFont, "Font"}, {SceneParticleSystem, "ParticleContainer"},
      {SceneCurrentWaySystem, "WaySystem"}, {SceneTestCharacter, "Character"}, {ObjectName, "Text"},
      {ObjectCondition, "Condition"}, {ObjectSprite, "Sprite"}, {ObjectAnimation, "Animation"},
      {ObjectParticleSystem, "ParticleContainer"}, {ObjectSnoopAnimation, "Animation"}, {ObjectValue, "Value"},
      {ActionFixture, "Object"}, {ActionCommand, "Button"}, {AnimationAction, "Action"},
      {AnimationMirror, "Animation"}, {DialogCharacter, "Character"}, {DialogPartCondition, "Condition"},
      {DialogPartText, "Text"}, {DialogPartAction, "Action"}, {DialogPartLinkedAction, "Action"},
      {DialogPartAnswerText, "Text"}, {DialogPartNextDialog, "Dialog"}, {DialogPartAltText, "Text"},
      {DialogPartValue, "Value"}, {CursorActiveAnimation, "Animation"}, {CursorInactiveAnimation, "Animation"},
      {TextLanguageLanguage, "Language"}, {ParticleContainerPreviewScene, "Scene"}, {TextSavedObject, "Text"},
      {TextFont, "Font"}, {ActionSavedObject, "Action"}, {AnimationSavedObject, "Animation"},
      {CommentSetEntryText, "Text"}, {CommentSetEntryCommand, "Button"}, {AnimationFrameAction, "Action"},
      {AreaActionCharacter, "Character"}, {AreaActionAction, "Action"}, {AudioBusOutputBus, "AudioBus"},
  };
  return targets;
}

// The length of the prefix the schema puts before the field names of a
// table ("Game", "Character", "CommentSetEntry", ...).
size_t PrefixLength(int table, const std::string& plural) {
  // The listed tables have fixed lengths. The others drop the last letter of the plural, so a
  // plural "Scenes" gives 5, the length of "Scene". An empty plural gives 0, since subtracting 1
  // from its size would wrap around to a huge value.
  switch (table) {
    case -1: return 4;
    case 24: return 4;
    case 25: return 6;
    case 26: return 9;
    case 27: return 15;
    case 31: return 14;
    case 37: return 8;
    default: return plural.empty() ? 0 : plural.size() - 1;
  }
}

// The Game table's name is fixed here and the registry is asked for the rest. An empty answer
// makes AddTableClasses skip the table.
std::string SingularName(const TCorvantine& registry, int table) {
  return table == kGameTableIndex ? std::string("Game") : registry.GetTableSingularName(table, false);
}

// The property type of a field; false for the kinds scripts do not see.
bool PropertyType(const TCorvantine& registry, const TFieldDescriptor& field, TypeDesc& type) {
  // On false the type is left as it was, so the caller must not use it. Class types are given by
  // name only and are resolved later by the declaration pass.
  switch (field.kind) {
    case FK_BOOL: type = Kind(kNemraKindBool); return true;
    case FK_INT:
      // One integer field is singled out by its id and typed as an action command; the other
      // integer fields become plain ints.
      type = field.id == SchemaId::ActionPartCommand ? TypeOfCode(kTypeActionCommand) : Kind(kNemraKindInt);
      return true;
    case FK_STRING: type = Kind(kNemraKindString); return true;
    case FK_PATH: type = TypeOfCode(kTypePath); return true;
    case FK_FLOAT: type = Kind(kNemraKindFloat); return true;
    case FK_RECTLIST: type = ArrayOf(TypeOfCode(kTypeRect)); return true;
    case FK_SPRITELIST: type = ArrayOf(TypeOfCode(kTypeSprite)); return true;
    case FK_POINTLIST: type = ArrayOf(TypeOfCode(kTypePoint)); return true;
    case FK_STRINGLIST:
    case FK_PATHLIST: type = ArrayOf(Kind(kNemraKindString)); return true;
    case FK_INTLIST: type = ArrayOf(Kind(kNemraKindInt)); return true;
    case FK_FLOATLIST: type = ArrayOf(Kind(kNemraKindFloat)); return true;
    case FK_POINT: type = TypeOfCode(kTypePoint); return true;
    case FK_RECT: type = TypeOfCode(kTypeRect); return true;
    case FK_SPRITE: type = TypeOfCode(kTypeSprite); return true;
    case FK_LINK: {
      // A link field without an entry still gets a property, typed with the common base class.
      const auto found = LinkTargets().find(field.id);
      type = Class(found != LinkTargets().end() ? found->second : "CorObj");
      return true;
    }
    case FK_LINKLIST:
      // A link table of -2 means no single element table, so the general list is used. Otherwise
      // the name is composed as AddTableClasses composes it: the singular "Scene" gives
      // "SceneList". Both places must keep the same suffix.
      type = Class(field.linkTable != -2 ? SingularName(registry, field.linkTable) + "List" : std::string("CorObjList"));
      return true;
    case FK_TEXTLIST: type = ArrayOf(TypeOfCode(kTypeText)); return true;
    case FK_BOOLLIST: type = ArrayOf(Kind(kNemraKindBool)); return true;
    default: return false;  // the gaps (kinds 5 and 19)
  }
}

// The property name of a field: its full name without the table's prefix
// (a name no longer than the prefix keeps its full name), renamed where it
// would hide a member of CorObj.
std::string PropertyName(const std::string& full, size_t prefix, int kind) {
  // With prefix 4, "GameFirstScene" becomes "FirstScene". The comparison is strict, so a name
  // exactly as long as its prefix stays whole and does not become empty.
  std::string name = full.size() > prefix ? full.substr(prefix) : full;
  // This rename applies to every kind, while the ones below depend on the kind. A link field
  // "CharacterName" with prefix 9 first becomes "Name" and then "NameLink"; the same name on a
  // string field would become "NameField".
  if (name == "Remove") return "PartRemoved";
  if (kind == FK_STRING && name == "Id") return "GameId";
  if (kind == FK_STRING && name == "Name") return "NameField";
  if (kind == FK_LINK && name == "Name") return "NameLink";
  return name;
}

// The CorField enum and what it keeps beside each value.
// What the CorField enum keeps beside each value: field id to (table, kind).
std::unordered_map<int32_t, std::pair<int32_t, int32_t>>& CorFieldInfos() {
  // Lives in a function so that it is created on first use. AddTableClasses fills it, CorFieldInfo
  // reads it, and RegisterSchemaClasses empties it before each new fill.
  static std::unordered_map<int32_t, std::pair<int32_t, int32_t>> infos;
  return infos;
}

// The seven members of a link list class of element type S (L: the list).
void AddListMembers(ClassDef* cls, const TypeDesc& list, const TypeDesc& element) {
  const TypeDesc none = VoidType();
  // A change of the list is a change of its owner's field: the field's
  // listeners run before it returns.
  MarkRunsScriptCode(AddNativeFunction(cls, "Add", Address(&CorLinksAdd), none, {list, element}, true));
  MarkRunsScriptCode(AddNativeFunction(cls, "Remove", Address(&CorLinksRemove), none, {list, element}, true));
  // The two Index functions share a name and differ in their second parameter, so the argument
  // type selects access by position or by name.
  AddNativeFunction(cls, "Index", Address(&CorLinksIndex), element, {list, Kind(kNemraKindInt)}, true);
  AddNativeFunction(cls, "Index", Address(&CorLinksIndexByName), element,
                    {list, Kind(kNemraKindString)}, true);
  AddNativeFunction(cls, "Len", Address(&CorLinksLen), Kind(kNemraKindInt), {list}, true);
  AddNativeFunction(cls, "ToArray", Address(&CorLinksToArray), ArrayOf(element), {list}, true);
  FunctionDef* enumerator =
      AddNativeFunction(cls, "GetEnumerator", Address(&LinkListGetEnumeratorStub),
                        Generic("Enumerator", element), {list}, true);
  // AddNativeFunction sets kVirtualNone on what it makes, so the mode has to be changed
  // afterwards. The class takes its walking interface from the Enumerable base added in ListClass.
  // The pointer is not null here because the class is not.
  enumerator->virtualMode = kVirtualOverride;
}

// Call this once per name in a registration: NewEngineClass returns an existing class unchanged,
// and a second call would append the base and the members again.
ClassDef* ListClass(std::string_view name, const TypeDesc& element) {
  ClassDef* cls = NewEngineClass(name);
  cls->isSealed = 1;
  cls->bases.push_back(Generic("Enumerable", element));
  AddListMembers(cls, Class(name), element);
  return cls;
}

// Makes up to three classes for one table, in this order: the object class with its properties,
// the collection class and the list class. The enum and the map behind CorFieldInfo are filled
// along the way.
void AddTableClasses(TCorvantine& registry, int table, EnumDef& corField) {
  const std::string singular = SingularName(registry, table);
  // A table without a singular name yields no class at all, and its fields get no CorField values
  // either.
  if (singular.empty()) return;
  ClassDef* cls = NewEngineClass(singular);
  cls->bases.push_back(Class("CorObj"));
  // The Game table has no plural; PrefixLength recognises it by its index and not by this empty
  // string.
  const std::string plural = table == kGameTableIndex ? std::string() : registry.GetTablePluralName(table, false);
  const size_t prefix = PrefixLength(table, plural);

  const TTableStructure* structure = registry.GetTableStructure(table);
  // A table without a structure simply gets no properties; its object class, collection and list
  // are still made.
  for (int i = 0; structure && i < structure->FieldCount(); ++i) {
    const TFieldDescriptor& field = structure->FieldAt(i);
    const std::string full = GetXmlName(field.id);
    // The enum value and the map entry are made before the check on accessors, so a field without
    // a property can still be named through CorField. The enum uses the full name, prefix
    // included, while the property uses the shortened one.
    corField.AddValue(full, field.id);
    CorFieldInfos()[field.id] = {table, field.kind};
    TypeDesc type;
    const TFieldAccessors accessors = FieldAccessorsOf(field.kind);
    // Both conditions are needed: the kind must have a getter and must map to a script type. A
    // missing setter does not exclude the field; it makes the property read-only.
    if (!accessors.getter || !PropertyType(registry, field, type)) continue;
    FieldDef* property = AddNativeProperty(cls, PropertyName(full, prefix, field.kind), type,
                                           Address(accessors.getter), accessors.setter, TNativeProperty::Receiver);
    // The accessors are chosen by kind alone, so one getter serves many fields. The field id
    // passed as the last argument tells it which field to read or write.
    property->extraArgument = field.id;
    // A field's change runs its listeners before the setter returns.
    property->setterRunsScripts = accessors.setter ? 1 : 0;
  }
  // The Game table stops here with only its object class. The check also keeps the index into
  // kCollectionNatives within its bounds.
  if (table < 0 || table >= kSchemaTableCount) return;

  // The collection: the table's objects by name, position, count, and walked.
  const TypeDesc element = Class(singular);
  ClassDef* collection = NewEngineClass(plural);
  const TCollectionNatives& natives = kCollectionNatives[static_cast<size_t>(table)];
  // These four are not members, so AddNativeFunction marks them static and they take no receiver.
  // The table they work on is already bound into each address.
  AddNativeFunction(collection, "Index", natives.indexByName, element, {Kind(kNemraKindString)});
  AddNativeFunction(collection, "Len", natives.len, Kind(kNemraKindInt), {});
  AddNativeFunction(collection, "Index", natives.index, element, {Kind(kNemraKindInt)});
  AddNativeFunction(collection, "GetEnumerator", natives.enumerator, Generic("Enumerator", element), {});

  // The list class, with its constructor from an array.
  const std::string listName = singular + "List";
  // ListClass adds the members and the base; the constructor is added separately because
  // CorObjList, made by the same helper, does not get one.
  ClassDef* list = ListClass(listName, element);
  // The name "Init" sends this to the constructor set. It takes no receiver, only the array, and
  // returns the new list.
  AddNativeFunction(list, "Init", Address(&CorLinksFromArray), Class(listName), {ArrayOf(element)});
}

}  // namespace


// On false both outputs keep their earlier values. Ids are known only once RegisterSchemaClasses
// has run with a registry.
bool CorFieldInfo(int32_t fieldId, int32_t& tableIndex, int32_t& fieldKind) {
  const auto found = CorFieldInfos().find(fieldId);
  if (found == CorFieldInfos().end()) return false;
  tableIndex = found->second.first;
  fieldKind = found->second.second;
  return true;
}

// Builds the base that the table classes name in their bases. Its member names are the ones
// PropertyName steers around, so a new member here may call for another rename there.
void RegisterCorObjClass() {
  ClassDef* cls = NewEngineClass("CorObj");
  cls->bases.push_back(Class("object"));
  const TypeDesc self = Class("CorObj");
  const TypeDesc none = VoidType();
  const TypeDesc intType = Kind(kNemraKindInt);
  const TypeDesc field = TypeOfCode(kTypeCorField);
  const TypeDesc ease = TypeOfCode(kTypeEase);

  // The wrapper's destructor (slot 0 of the native table) and its reference.
  auto destructor = FunctionDef::FunctionDefEngine(EngineName("destructor"), Address(&CorObjDestroy), none,
                                                   {self, intType});
  // Set by hand because the destructor goes into its own slot of the class and not through
  // AddNativeFunction. The two values match what that function gives a member, so the receiver is
  // passed first.
  destructor->functionKind = kFunctionEngineSpecial;
  destructor->signature.kind = kNemraKindMemFuncPtr;
  destructor->ownerClass = cls;
  cls->destructor = std::move(destructor);
  // The offset -1 leaves the placing of this address-sized member to the class layout.
  AddDataMember(cls, "__obj", Kind(kNemraKindIntPtr), -1);

  struct TReadOnly {
    const char* name;
    TypeDesc type;
    uint64_t getter;
  };
  // The order follows no dependency; each entry becomes a property with a null setter, which makes
  // it read-only, and its getter receives the object.
  const TReadOnly properties[] = {
      {"Name", Kind(kNemraKindString), Address(&CorObjName)},
      {"Id", intType, Address(&CorObjId)},
      {"TableId", intType, Address(&CorObjTableId)},
      {"Parent", self, Address(&CorObjParent)},
      {"ParentField", field, Address(&CorObjParentField)},
      {"EntityId", intType, Address(&CorObjEntityId)},
  };
  for (const TReadOnly& property : properties) {
    AddNativeProperty(cls, property.name, property.type, property.getter, nullptr, TNativeProperty::Receiver);
  }

  const TypeDesc boolType = Kind(kNemraKindBool);
  const TypeDesc floatType = Kind(kNemraKindFloat);
  const TypeDesc stringType = Kind(kNemraKindString);
  AddNativeFunction(cls, "Eq", Address(&CorObjEq), boolType, {self, self}, true);
  AddNativeFunction(cls, "Neq", Address(&CorObjNeq), boolType, {self, self}, true);
  // The text native takes its result storage first, as object's ToString.
  AddNativeFunction(cls, "ToString", Address(&CorObjToString), stringType, {self});
  // The three To functions differ only in their third parameter, the target value: point, int or
  // float. The field, the float after the target and the ease are the same for each.
  AddNativeFunction(cls, "To", Address(&CorObjToPoint), none, {self, field, TypeOfCode(kTypePoint), floatType, ease}, true);
  AddNativeFunction(cls, "To", Address(&CorObjToInt), none, {self, field, intType, floatType, ease}, true);
  AddNativeFunction(cls, "To", Address(&CorObjToFloat), none, {self, field, floatType, floatType, ease}, true);
  const TypeDesc listener = TypeOfCode(kTypeCorvantineListener);
  AddNativeFunction(cls, "AddListener", Address(&CorObjAddListener), none, {self, listener}, true);
  // A removed listener may go (its destructor runs).
  MarkRunsScriptCode(
      AddNativeFunction(cls, "RemoveListener", Address(&CorObjRemoveListener), none, {self, listener}, true));
  // New and removed objects change their owners' fields (the listeners
  // run); a removed object's behaviours go.
  MarkRunsScriptCode(AddNativeFunction(cls, "Duplicate", Address(&CorObjDuplicate), self, {self, stringType}, true));
  MarkRunsScriptCode(AddNativeFunction(cls, "Create", Address(&CorObjCreate), self, {self, field, stringType}, true));
  MarkRunsScriptCode(AddNativeFunction(cls, "Remove", Address(&CorObjRemove), none, {self}, true));
}

// With a null registry the CorField enum exists but has no values, CorFieldInfo finds nothing, and
// only CorObjList and CorObjPtr are made as classes.
void RegisterSchemaClasses(TCorvantine* registry) {
  // Entries of an earlier registration would otherwise remain and answer for fields that the new
  // schema may not have.
  CorFieldInfos().clear();
  EnumDef& corField = *NewEngineEnum("CorField");
  if (registry) {
    // Runs from the Game table at -1 through 43, so AddTableClasses is called 45 times, and they
    // all add their values to the same enum.
    for (int table = kGameTableIndex; table < kSchemaTableCount; ++table) AddTableClasses(*registry, table, corField);
  }

  // The general list for links whose target table is not fixed, with CorObj as its element type.
  // It stands outside the registry check because it needs no schema.
  ListClass("CorObjList", Class("CorObj"));

  ClassDef* pointer = NewEngineClass("CorObjPtr");
  // A value type exactly one address wide, which is why clone and assign copy sizeof(void*) bytes;
  // the size and those two functions must change together. No boxDestroy is set here, as the value
  // is a bare address.
  pointer->isStruct = 1;
  pointer->size = sizeof(void*);
  pointer->boxCopy = reinterpret_cast<void*>(&CorObjPtrClone);
  pointer->boxAssign = reinterpret_cast<void*>(&CorObjPtrAssign);
  AddNativeFunction(pointer, "GetObj", Address(&CorObjPtrGetObj), Class("CorObj"),
                    {TypeOfCode(kTypeCorObjPtr)});
}
