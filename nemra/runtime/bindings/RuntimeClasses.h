// The descriptors of the classes whose records and natives are the
// runtime's own: the value types, the standard library, the behaviour
// bases, the event values and hooks and the action-part configuration
// values. The engine API's class table (nemra/engine/NativeClassTable.h)
// places them among the engine's classes.
#pragma once

#include "nemra/runtime/bindings/NativeTables.h"

// Declares one constant descriptor object for each script class the runtime backs itself, so that
// a class table can take their addresses without seeing how any of them is built. All share the
// type NativeClassDesc, so code that walks them needs no knowledge of the single class. The lines
// reserve no storage: each descriptor that is used needs exactly one definition in the program, or
// linking fails. The word extern matters, because a namespace-scope const in C++ is otherwise
// private to its source file; a defining file has to see this declaration or repeat the extern.
extern const NativeClassDesc kStringClass;
// Separate from kStringClass because the two texts differ in their unit, UTF-8 bytes against
// UTF-16 units, and each has its own method and property tables.
extern const NativeClassDesc kWstringClass;
extern const NativeClassDesc kCharClass;
extern const NativeClassDesc kIntClass;
extern const NativeClassDesc kLongClass;
extern const NativeClassDesc kFloatClass;
extern const NativeClassDesc kDoubleClass;
extern const NativeClassDesc kBoolClass;
extern const NativeClassDesc kMathClass;
extern const NativeClassDesc kMat3Class;
extern const NativeClassDesc kMat4Class;
extern const NativeClassDesc kVec2Class;
extern const NativeClassDesc kVec3Class;
extern const NativeClassDesc kVec4Class;
extern const NativeClassDesc kPathClass;
extern const NativeClassDesc kPointClass;
extern const NativeClassDesc kColorClass;
extern const NativeClassDesc kRangeClass;
extern const NativeClassDesc kSpriteClass;
extern const NativeClassDesc kRectClass;
extern const NativeClassDesc kTextClass;
extern const NativeClassDesc kRegexClass;
extern const NativeClassDesc kDateTimeClass;
extern const NativeClassDesc kDirectoryClass;
extern const NativeClassDesc kFileClass;
extern const NativeClassDesc kShaderClass;
extern const NativeClassDesc kFramebufferClass;
extern const NativeClassDesc kBufferClass;
extern const NativeClassDesc kTweenClass;
extern const NativeClassDesc kPictureClass;
extern const NativeClassDesc kJsonDocumentClass;
extern const NativeClassDesc kJsonObjectClass;
extern const NativeClassDesc kJsonClass;
extern const NativeClassDesc kDynLibClass;
extern const NativeClassDesc kTextRenderHookClass;
extern const NativeClassDesc kTextTextHookClass;
extern const NativeClassDesc kMouseEventClass;
extern const NativeClassDesc kControllerEventClass;
extern const NativeClassDesc kKeyEventClass;
extern const NativeClassDesc kCorvantineListenerClass;
extern const NativeClassDesc kGameBehaviourClass;
extern const NativeClassDesc kCharacterBehaviourClass;
extern const NativeClassDesc kSceneBehaviourClass;
extern const NativeClassDesc kButtonBehaviourClass;
extern const NativeClassDesc kInterfaceBehaviourClass;
extern const NativeClassDesc kAudioSourceClass;
extern const NativeClassDesc kEditorPluginClass;
// Names from here on differ by a letter or two (Integers and Integer, LinkP and LinkS). As every
// descriptor has the same type, the compiler accepts one in place of another.
extern const NativeClassDesc kAPConfigLinkClass;
extern const NativeClassDesc kAPConfigIntegersClass;
extern const NativeClassDesc kAPConfigIntegerClass;
extern const NativeClassDesc kAPConfigLinkPClass;
extern const NativeClassDesc kAPConfigLinkSClass;
extern const NativeClassDesc kActionPartConfigClass;
