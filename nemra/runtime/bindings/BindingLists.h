// The record lists of the runtime's classes, declared for the class
// descriptors (NativeTables.cpp) and defined in the family files.
#pragma once

#include "nemra/runtime/bindings/NativeTables.h"

#define NR_DECLARE_METHODS(cls) extern const NativeBinding k##cls##Methods[]
#define NR_DECLARE_PROPERTIES(cls) extern const NativeProperty k##cls##Properties[]
#define NR_DECLARE_FIELDS(cls) extern const NativeField k##cls##Fields[]

// Numbers (NumberBindings.cpp)
NR_DECLARE_METHODS(Char); NR_DECLARE_PROPERTIES(Char);
NR_DECLARE_METHODS(Int); NR_DECLARE_PROPERTIES(Int);
NR_DECLARE_METHODS(Long); NR_DECLARE_PROPERTIES(Long);
NR_DECLARE_METHODS(Float); NR_DECLARE_PROPERTIES(Float);
NR_DECLARE_METHODS(Double);
NR_DECLARE_METHODS(Bool);
NR_DECLARE_METHODS(Math); NR_DECLARE_PROPERTIES(Math);
// Texts (StringBindings.cpp)
NR_DECLARE_METHODS(String); NR_DECLARE_PROPERTIES(String);
NR_DECLARE_METHODS(WString); NR_DECLARE_PROPERTIES(WString);
// Geometry (GeometryBindings.cpp)
NR_DECLARE_METHODS(Mat3);
NR_DECLARE_METHODS(Mat4);
NR_DECLARE_METHODS(Vec2); NR_DECLARE_PROPERTIES(Vec2); NR_DECLARE_FIELDS(Vec2);
NR_DECLARE_METHODS(Vec3); NR_DECLARE_PROPERTIES(Vec3); NR_DECLARE_FIELDS(Vec3);
NR_DECLARE_METHODS(Vec4); NR_DECLARE_PROPERTIES(Vec4); NR_DECLARE_FIELDS(Vec4);
NR_DECLARE_METHODS(Point); NR_DECLARE_FIELDS(Point);
NR_DECLARE_METHODS(Color); NR_DECLARE_PROPERTIES(Color); NR_DECLARE_FIELDS(Color);
NR_DECLARE_METHODS(Rect); NR_DECLARE_FIELDS(Rect);
// Ranges, paths, sprites, texts, dates (ValueBindings.cpp)
NR_DECLARE_METHODS(Range); NR_DECLARE_PROPERTIES(Range); NR_DECLARE_FIELDS(Range);
NR_DECLARE_METHODS(Path);
NR_DECLARE_METHODS(Sprite);
NR_DECLARE_METHODS(Text);
NR_DECLARE_METHODS(DateTime); NR_DECLARE_PROPERTIES(DateTime);
// The behaviour bases (BehaviourBindings.cpp)
NR_DECLARE_METHODS(GameBehaviour);
NR_DECLARE_METHODS(CharacterBehaviour);
NR_DECLARE_METHODS(SceneBehaviour);
NR_DECLARE_METHODS(ButtonBehaviour);
NR_DECLARE_METHODS(InterfaceBehaviour);
NR_DECLARE_METHODS(AudioSource);
NR_DECLARE_METHODS(EditorPlugin);
// Runtime library classes (LibraryBindings.cpp)
NR_DECLARE_METHODS(Regex);
NR_DECLARE_METHODS(Directory);
NR_DECLARE_METHODS(File); NR_DECLARE_PROPERTIES(File);
NR_DECLARE_METHODS(Shader);
NR_DECLARE_METHODS(Framebuffer);
NR_DECLARE_METHODS(Buffer);
NR_DECLARE_METHODS(Tween);
NR_DECLARE_METHODS(Picture); NR_DECLARE_PROPERTIES(Picture);
NR_DECLARE_METHODS(JsonDocument);
NR_DECLARE_METHODS(Json);
NR_DECLARE_METHODS(DynLib);
// Event values, text hooks, the engine listener and the action-part
// configuration values (EngineBindings.cpp)
NR_DECLARE_METHODS(TextRenderHook);
NR_DECLARE_METHODS(TextTextHook);
NR_DECLARE_METHODS(MouseEvent); NR_DECLARE_FIELDS(MouseEvent);
NR_DECLARE_FIELDS(ControllerEvent);
NR_DECLARE_FIELDS(KeyEvent);
NR_DECLARE_METHODS(CorvantineListener);
NR_DECLARE_METHODS(APConfigLink); NR_DECLARE_FIELDS(APConfigLink);
NR_DECLARE_METHODS(APConfigIntegers); NR_DECLARE_FIELDS(APConfigIntegers);
NR_DECLARE_METHODS(APConfigInteger); NR_DECLARE_FIELDS(APConfigInteger);
NR_DECLARE_METHODS(APConfigLinkP); NR_DECLARE_FIELDS(APConfigLinkP);
NR_DECLARE_METHODS(APConfigLinkS); NR_DECLARE_FIELDS(APConfigLinkS);
NR_DECLARE_METHODS(ActionPartConfig); NR_DECLARE_FIELDS(ActionPartConfig);

// The prototypes of the behaviour bases, AudioSource and EditorPlugin
// (BehaviourBindings.cpp): static instances whose dispatch tables hold the
// empty default hooks.
extern const NativePrototype kGameBehaviourPrototype;
extern const NativePrototype kObjectBehaviourPrototype;
extern const NativePrototype kCharacterBehaviourPrototype;
extern const NativePrototype kSceneBehaviourPrototype;
extern const NativePrototype kButtonBehaviourPrototype;
extern const NativePrototype kInterfaceBehaviourPrototype;
extern const NativePrototype kAudioSourcePrototype;
extern const NativePrototype kEditorPluginPrototype;
