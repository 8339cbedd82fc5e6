// The creation and runtime-reset hooks: defaults and owned children.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "data/TTableStructure.h"
#include "data/schema/DefaultShaders.h"
#include "data/schema/EngineRandom.h"
#include "SchemaTestSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using namespace schema_test;

namespace {

// The vector starts empty, so a list that yields nothing counts as 0.
int LinkCount(const TCorObjRef& ref, int field) {
  std::vector<TCorObjRef> links;
  ref.GetLinks(field, TLinkOrder::Stored, links);
  return static_cast<int>(links.size());
}

}  // namespace

TEST(SchemaHooks, NewGameDefaults) {
  TCorvantineGame game;
  TCorObjRef g = game.GetGameObjectRef();
  ASSERT_FALSE(g.IsEmpty());
  EXPECT_EQ(game.GetTableObjectCount(T::Loadings), 1);
  EXPECT_EQ(game.GetTableObjectCount(T::Languages), 1);
  EXPECT_EQ(game.GetTableObjectCount(T::InterfaceClasses), 5);
  // Covers the table indices 0 to 43. The hooks of a new game may fill only the three tables
  // checked above, and a stray object in another one is reported with its index.
  for (int table = 0; table < 44; ++table) {
    if (table != T::Loadings && table != T::Languages && table != T::InterfaceClasses) {
      EXPECT_EQ(game.GetTableObjectCount(table), 0) << table;
    }
  }
  TCorObjRef loading = g.GetLink(F::GameLoading);
  EXPECT_EQ(loading.GetKey().tableIndex, T::Loadings);
  std::vector<TCorObjRef> languages;
  ASSERT_TRUE(g.GetLinks(F::GameLanguages, TLinkOrder::Stored, languages));
  ASSERT_EQ(languages.size(), 1u);
  // The standard language has to be the very object in the list, not a second one like it.
  EXPECT_TRUE(g.GetLink(F::GameStandardLanguage).Equals(languages[0]));
  std::vector<TCorObjRef> classes;
  g.GetLinks(F::GameInterfaceClasses, TLinkOrder::Stored, classes);
  std::vector<std::u16string> classNames;
  for (const TCorObjRef& c : classes) classNames.push_back(c.GetStringW(F::InterfaceClassName));
  // The order is part of the contract: a new interface takes the first class in the list, here
  // MainInterface.
  EXPECT_EQ(classNames, (std::vector<std::u16string>{u"MainInterface", u"Inventory", u"SecondaryInterface",
                                                     u"OptionsInterface", u"Miscellaneous"}));
  struct IntCase {
    int field;
    int value;
  };
  const IntCase ints[] = {
      {F::GameFadeDelay, 600}, {F::GameFadeEffect, 3}, {F::GameScrollSpeed, 300}, {F::GameHoldTime, 600},
      {F::GameLeftClickBehaviour, 1}, {F::GameCommandBehaviour, 2}, {F::GameDrawActionText, 1},
      {F::GameMovieComposedFiles, 2}, {F::GameSceneComposedFiles, 0}, {F::GameTextAlignment, 2},
      {F::GamePictureCacheSize, 40}, {F::GameCursorHorizontalScrollDistance, 5}, {F::GamePreloadPicThreads, 3},
      {F::GamePreloadedPicBufferSize, 16384}, {F::GamePicBufferSize, 120000}, {F::SpeakerSoundPanFactor, 8},
      {F::GameMinimumTurnAngle, 30}, {F::GameMinimumWalkTurnAngle, 60}, {F::GameLimitFramerate, 0},
  };
  // The field id is printed on failure, because the values alone would not tell which row of the
  // table broke.
  for (const IntCase& c : ints) EXPECT_EQ(g.GetInt(c.field), c.value) << c.field;
  EXPECT_EQ(g.GetPoint(F::GameWindowResolution), TPoint(640, 480));
  EXPECT_TRUE(g.GetBool(F::GameKeepCharacterSpritesDuringMenus));
  EXPECT_TRUE(g.GetBool(F::GameAutoHideInterfacesInMenu));
  EXPECT_TRUE(g.GetBool(F::GameExecuteCalledActionImmediately));
  EXPECT_FALSE(g.GetBool(F::GameAlwaysAllowSkipText));
  // The reset hook did not run for a new game.
  EXPECT_NE(g.GetInt(F::GameTextSpeed), 100);
}

TEST(SchemaHooks, GameIdComesFromTheClockSeededGenerator) {
  // The clock is read before and after both games are created. Only if the two readings agree is
  // it certain that both games were seeded with the same second.
  const std::time_t before = std::time(nullptr);
  TCorvantineGame first;
  TCorvantineGame second;
  const std::time_t after = std::time(nullptr);
  const std::u16string id1 = first.GetGameObjectRef().GetStringW(F::GameId);
  if (before == after) {
    EXPECT_EQ(id1, second.GetGameObjectRef().GetStringW(F::GameId));
    // Seeding with that second and drawing once must repeat the id, so the id is the first number
    // drawn after seeding. Another draw placed ahead of it in the creation hook would break this.
    EngineRandomSeed(static_cast<uint32_t>(before));
    EXPECT_EQ(id1, FormatWString(u"%d", EngineRandom()));
  }
  // Starts outside the valid range, so an id that cannot be converted also fails the range check
  // below.
  long value = -1;
  EXPECT_TRUE(WStringToLong(id1, &value));
  EXPECT_GE(value, 0);
  EXPECT_LE(value, 32767);
}

TEST(SchemaHooks, EngineRandomIsTheLinearCongruentialGenerator) {
  // The numbers fit a generator with multiplier 214013 and increment 2531011 that returns bits 16
  // to 30 of its state. Seed 1 gives 214013 + 2531011 = 2745024, and 2745024 / 65536 is 41 after
  // rounding down. Seed 0 gives 2531011 / 65536, which is 38.
  EngineRandomSeed(1);
  EXPECT_EQ(EngineRandom(), 41);
  EXPECT_EQ(EngineRandom(), 18467);
  EXPECT_EQ(EngineRandom(), 6334);
  EngineRandomSeed(0);
  EXPECT_EQ(EngineRandom(), 38);
}

TEST(SchemaHooks, GameResetHook) {
  TCorvantineGame game;
  TCorObjRef g = game.GetGameObjectRef();
  // Both values are moved away from what the hook writes, so the checks prove that it ran.
  g.SetInt(F::GameTextSpeed, 7);
  g.SetBool(F::GameQuake, true);
  // The game object is not in a numbered table; its structure is found under index -1. The hook is
  // called by hand because creating a game does not run it.
  game.GetTableStructure(-1)->CallReadyHook(g.Get());
  EXPECT_EQ(g.GetInt(F::GameTextSpeed), 100);
  EXPECT_FALSE(g.GetBool(F::GameQuake));
  EXPECT_EQ(g.GetPoint(F::GameVideoSubtitlePosition), TPoint(-1, -1));
  EXPECT_EQ(g.GetPoint(F::GameFadeCenter), TPoint(-1, -1));
  EXPECT_EQ(g.GetPoint(F::GameFadeInCenter), TPoint(-1, -1));
}

TEST(SchemaHooks, ResetToNewGameStartsOver) {
  TCorvantineGame game;
  // The scene brings a name text of its own, so the reset has to empty the Texts table as well as
  // Scenes.
  Create(game, T::Scenes, game.GetGameObjectRef(), F::GameSceneLinks);
  game.GetGameObjectRef().SetInt(F::GameFadeDelay, 1);
  EXPECT_TRUE(game.ResetToNewGame());
  EXPECT_EQ(game.GetTableObjectCount(T::Scenes), 0);
  EXPECT_EQ(game.GetTableObjectCount(T::Texts), 0);
  EXPECT_EQ(game.GetTableObjectCount(T::Loadings), 1);
  EXPECT_EQ(game.GetTableObjectCount(T::InterfaceClasses), 5);
  // The changed delay is back at its default, which shows that the game object is set up anew and
  // not just the tables.
  EXPECT_EQ(game.GetGameObjectRef().GetInt(F::GameFadeDelay), 600);
}

TEST(SchemaHooks, NewCharacterComesWithOutfitAndAnimations) {
  TCorvantineGame game;
  // The last argument asks for the runtime-reset hook too. The checks at the end of this test
  // depend on it.
  TCorObjRef character = Create(game, T::Characters, game.GetGameObjectRef(), F::GameCharacterLinks, true);
  EXPECT_EQ(character.GetLink(F::CharacterName).GetKey().tableIndex, T::Texts);
  std::vector<TCorObjRef> outfits;
  character.GetLinks(F::CharacterOutfits, TLinkOrder::Stored, outfits);
  ASSERT_EQ(outfits.size(), 1u);
  // The current outfit is the one in the list, so the character does not own a second, unlisted
  // one.
  EXPECT_TRUE(character.GetLink(F::CharacterCurrentOutfit).Equals(outfits[0]));
  const TCorObjRef& outfit = outfits[0];
  const std::vector<std::string> names{"front", "back", "left", "right"};
  // Runs parallel to names, in degrees: front is 270, back 90, left 180 and right 0. The two lists
  // must be changed together.
  const std::vector<int> directions{270, 90, 180, 0};
  for (int list : {F::OutfitWalkAnimations, F::OutfitStandingAnimations}) {
    std::vector<TCorObjRef> animations;
    outfit.GetLinks(list, TLinkOrder::Stored, animations);
    ASSERT_EQ(animations.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(NameOf(animations[i]), names[i]);
      EXPECT_EQ(animations[i].GetInt(F::AnimationDirection), directions[i]);
      EXPECT_EQ(animations[i].GetInt(F::AnimationPause), 20);  // their own creation hook ran
    }
  }
  EXPECT_EQ(LinkCount(outfit, F::OutfitTalkAnimations), 0);
  // Four walking and four standing animations make 8. The talk list stays empty, so it adds none.
  EXPECT_EQ(game.GetTableObjectCount(T::Animations), 8);
  EXPECT_EQ(outfit.GetInt(F::OutfitCharacterSpeed), 350);
  EXPECT_TRUE(outfit.GetBool(F::OutfitSlideWalkAnimation));
  EXPECT_EQ(outfit.GetInt(F::OutfitLightColor), 0x8E9999);
  EXPECT_EQ(outfit.GetInt(F::OutfitAmbientLightColor), 0x667F7F);
  EXPECT_EQ(outfit.GetInt(F::OutfitRandomMaxTime), 30000);
  EXPECT_FLOAT_EQ(outfit.GetFloat(F::OutfitLightPosY), 1.0f);
  EXPECT_TRUE(character.GetBool(F::CharacterScale));
  EXPECT_EQ(character.GetInt(F::CharacterScaleFactor), 100);
  EXPECT_EQ(character.GetInt(F::CharacterDialogVerticalSpace), 10);
  EXPECT_EQ(character.GetPoint(F::CharacterActionDestPosition), TPoint(-1, -1));
  // Runtime reset (requested at creation).
  EXPECT_TRUE(character.GetBool(F::CharacterActive));
  EXPECT_EQ(character.GetInt(F::CharacterFollowReachDistance), -1);
  EXPECT_EQ(character.GetInt(F::CharacterTint), -1);
  EXPECT_FLOAT_EQ(character.GetFloat(F::CharacterSize), 100.0f);
  EXPECT_EQ(character.GetInt(F::CharacterMatrixId), 1);
  EXPECT_EQ(character.GetInt(F::CharacterShaderSet), -1);
  EXPECT_TRUE(character.GetBool(F::CharacterLightmapActive));
}

TEST(SchemaHooks, OwnedChildrenOfNewObjects) {
  TCorvantineGame game;
  TCorObjRef g = game.GetGameObjectRef();
  TCorObjRef scene = Create(game, T::Scenes, g, F::GameSceneLinks);
  // The table index in a linked object's key tells what kind of child the hook created. An empty
  // link or a child from the wrong table would fail the comparison.
  EXPECT_EQ(scene.GetLink(F::SceneName).GetKey().tableIndex, T::Texts);
  TCorObjRef object = Create(game, T::Objects, scene, F::SceneObjects);
  EXPECT_EQ(object.GetLink(F::ObjectName).GetKey().tableIndex, T::Texts);
  TCorObjRef entry = Create(game, T::CommentSetEntries, TCorObjRef(), -1);
  EXPECT_EQ(entry.GetLink(F::CommentSetEntryText).GetKey().tableIndex, T::Texts);
  TCorObjRef cursor = Create(game, T::Cursors, g, F::GameCursors);
  EXPECT_EQ(cursor.GetLink(F::CursorActiveAnimation).GetKey().tableIndex, T::Animations);
  EXPECT_EQ(cursor.GetLink(F::CursorInactiveAnimation).GetKey().tableIndex, T::Animations);
  // The two states need separate animations; sharing one would make an edit of the active look
  // change the inactive one.
  EXPECT_FALSE(cursor.GetLink(F::CursorActiveAnimation).Equals(cursor.GetLink(F::CursorInactiveAnimation)));

  TCorObjRef interfaceRef = Create(game, T::Interfaces, g, F::GameInterfaces);
  TCorObjRef button = Create(game, T::Buttons, interfaceRef, F::InterfaceButtons);
  EXPECT_EQ(button.GetLink(F::ButtonName).GetKey().tableIndex, T::Texts);
  EXPECT_EQ(button.GetLink(F::ButtonConjunction).GetKey().tableIndex, T::Texts);
  EXPECT_EQ(button.GetLink(F::ButtonActiveSprite).GetKey().tableIndex, T::Sprites);
  EXPECT_EQ(button.GetLink(F::ButtonInactiveSprite).GetKey().tableIndex, T::Sprites);
  EXPECT_EQ(button.GetInt(F::ButtonType), 4);
  EXPECT_EQ(button.GetInt(F::ButtonUse), 2);

  TCorObjRef dialog = Create(game, T::Dialogs, TCorObjRef(), -1);
  // Created with the runtime reset, because DialogPartAvailable gets its value from that hook and
  // not from the creation hook.
  TCorObjRef part = Create(game, T::DialogParts, dialog, F::DialogDialogParts, true);
  for (int field : {F::DialogPartText, F::DialogPartAnswerText, F::DialogPartAltText}) {
    EXPECT_EQ(part.GetLink(field).GetKey().tableIndex, T::Texts) << field;
  }
  EXPECT_TRUE(part.GetBool(F::DialogPartAvailable));

  TCorObjRef area = Create(game, T::AreaActions, TCorObjRef(), -1);
  TCorObjRef areaAction = area.GetLink(F::AreaActionAction);
  EXPECT_EQ(areaAction.GetKey().tableIndex, T::Actions);
  // An action owned by an area gets type 29, whereas one created under an object gets 6, as
  // NewActionsDependOnTheirParent shows.
  EXPECT_EQ(areaAction.GetInt(F::ActionExecutionType), 29);
  // Not every link is filled: the character is left for later, and the hook must not create one.
  EXPECT_TRUE(area.GetLink(F::AreaActionCharacter).IsEmpty());
}

TEST(SchemaHooks, ScalarDefaults) {
  TCorvantineGame game;
  // One row per default. A row marked true is created with the runtime reset, so a value that
  // moves from one hook to the other needs its flag changed as well.
  struct Case {
    int table;
    int field;
    double value;  // ints, bools and floats alike
    bool reset;    // the runtime-reset hook gives it
  };
  const Case cases[] = {
      {T::Scenes, F::SceneMusicVolume, 0, false},        {T::Scenes, F::SceneSavegameScrollStep, 1, false},
      {T::Scenes, F::SceneBrightness, 100, true},        {T::Scenes, F::SceneShaderSet, -1, true},
      {T::Objects, F::ObjectScrollFactorX, 100, false},  {T::Objects, F::ObjectScrollFactorY, 100, false},
      {T::Objects, F::ObjectVisibility, 100, true},      {T::Objects, F::ObjectShaderSet, -1, true},
      {T::Objects, F::ObjectScale, 1.0, true},           {T::Objects, F::ObjectScaleY, 1.0, true},
      {T::Objects, F::ObjectMatrixId, 1, true},          {T::Curves, F::CurveType, 0, false},
      {T::Animations, F::AnimationPause, 20, false},     {T::Animations, F::AnimationNumberOfLoops, 1, false},
      {T::ActiveAnimations, F::AnimationCurrentSpriteIndex, -1, false},
      {T::ActiveAnimations, F::AnimationSize, -1.0, false},
      {T::AnimationFrames, F::AnimationFrameSoundVolume, 100, false},
      {T::ActionParts, F::ActionPartCommand, 0, false},  {T::ActiveActions, F::ActionActionPartIndex, -1, false},
      {T::Conditions, F::ConditionIsVariable, 1, false}, {T::Conditions, F::ConditionOperator, 0, false},
      {T::Interfaces, F::InterfaceDisplacement, 1, false},
      {T::Interfaces, F::InterfaceScrollStepSize, 1, false},
      {T::Interfaces, F::InterfaceVisible, 1, false},    {T::Interfaces, F::InterfaceVisibility, 100, true},
      {T::Interfaces, F::InterfaceMatrixId, 1, true},    {T::Buttons, F::ButtonVisibility, 100, true},
      {T::Buttons, F::ButtonShaderSet, -1, true},        {T::Buttons, F::ButtonScaleX, 1.0, true},
      {T::Fonts, F::FontSize, 12.0, false},              {T::Fonts, F::FontColor, 0xFFFFFF, false},
      {T::Fonts, F::FontBorder, 1, false},               {T::Fonts, F::FontBorderSize, 2.0, false},
      {T::Fonts, F::FontLetterSpacing, -4, false},       {T::Fonts, F::VerticalLetterSpacing, 3, false},
      {T::Fonts, F::FontSpaceWidth, 10, false},          {T::Fonts, F::FontLineWidth, 100, false},
      {T::DialogParts, F::DialogPartAvailable, 1, true}, {T::ActiveTexts, F::TextActive, 0, false},
      {T::ParticleContainers, F::ParticleContainerCameraZPosition, -3.0, false},
      {T::Scripts, F::ScriptType, 1, false},             {T::Blocks, F::BlockActive, 1, false},
      {T::Components, F::ComponentType, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "table " << c.table << " field " << c.field);
    // Every row gets an object of its own without a parent, so rows cannot affect each other and
    // defaults that depend on a parent stay out of the picture.
    TCorObjRef ref = Create(game, c.table, TCorObjRef(), -1, c.reset);
    // The expected value is a double, which holds each integer of the table exactly, 0xFFFFFF
    // included. The field's own kind picks the getter: 0 is bool, 1 is int and 4 is float. Another
    // kind fails the test instead of passing unchecked.
    switch (ref.GetFieldKind(c.field)) {
      case 0: EXPECT_EQ(ref.GetBool(c.field), c.value != 0); break;
      case 1: EXPECT_EQ(ref.GetInt(c.field), static_cast<int>(c.value)); break;
      case 4: EXPECT_FLOAT_EQ(ref.GetFloat(c.field), static_cast<float>(c.value)); break;
      default: ADD_FAILURE() << "unexpected kind";
    }
  }
  TCorObjRef container = Create(game, T::ParticleContainers, TCorObjRef(), -1);
  // Compared exactly and outside the table, since the float comparison used there would accept a
  // neighbouring value.
  EXPECT_EQ(container.GetFloat(F::ParticleContainerCameraZoom), 2.0f / 3.0f);
  TCorObjRef particle = Create(game, T::Particles, TCorObjRef(), -1);
  // Curves and control points start as empty lists; the hook adds no entries of its own.
  EXPECT_EQ(particle.GetListCount(F::ParticleBlendColorCurve0), 0);
  EXPECT_EQ(particle.GetListCount(F::ParticleSizeControlPoints), 0);
}

TEST(SchemaHooks, FontAlphabetAndShaderSources) {
  TCorvantineGame game;
  TCorObjRef font = Create(game, T::Fonts, TCorObjRef(), -1);
  const std::u16string alphabet = font.GetStringW(F::FontAlphabet);
  // 26 small letters, 26 capitals and 10 digits make 62.
  EXPECT_EQ(alphabet.size(), 62u);
  EXPECT_EQ(alphabet, u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  EXPECT_EQ(font.GetPoint(F::FontShadowOffset), TPoint(1, 1));
  TCorObjRef shader = Create(game, T::Shaders, TCorObjRef(), -1);
  const std::u16string fs = shader.GetStringW(F::ShaderFS);
  const std::u16string vs = shader.GetStringW(F::ShaderVS);
  // The lengths are checked as well as the constants. Comparing with the constants alone would
  // still pass if someone edited the shader text, say by changing a line break.
  EXPECT_EQ(fs.size(), 205u);
  EXPECT_EQ(vs.size(), 275u);
  EXPECT_EQ(fs, kDefaultFragmentShader);
  EXPECT_EQ(vs, kDefaultVertexShader);
  // Pins the line breaks and the indentation around the last statement, which a mere length check
  // could miss.
  EXPECT_NE(fs.find(u"\n  gl_FragColor = (texture2D (texel, uvVarying) * color);\n}\n"), std::u16string::npos);
  // The last 20 characters are the 17 of the indented assignment, a line break, the closing brace
  // and the final line break.
  EXPECT_EQ(vs.substr(vs.size() - 20), u"  uvVarying = uv;\n}\n");
}

TEST(SchemaHooks, NewActionsDependOnTheirParent) {
  TCorvantineGame game;
  TCorObjRef g = game.GetGameObjectRef();
  TCorObjRef scene = Create(game, T::Scenes, g, F::GameSceneLinks);
  TCorObjRef object = Create(game, T::Objects, scene, F::SceneObjects);
  TCorObjRef character = Create(game, T::Characters, g, F::GameCharacterLinks);

  // The helper passes both the parent and the field through which the parent holds the new action,
  // and the defaults depend on both.
  TCorObjRef onObject = Create(game, T::Actions, object, F::ObjectActions);
  EXPECT_EQ(onObject.GetInt(F::ActionExecutionType), 6);
  TCorObjRef onScene = Create(game, T::Actions, scene, F::SceneActions);
  // A scene's action gets neither the object's type 6 nor the default name, so being inside a
  // scene is not enough.
  EXPECT_NE(onScene.GetInt(F::ActionExecutionType), 6);
  EXPECT_NE(NameOf(onScene), "Action");
  TCorObjRef onCharacter = Create(game, T::Actions, character, F::CharacterActions);
  EXPECT_EQ(NameOf(onCharacter), "Action");
  // The next three actions share the game as parent and differ only in the field. The start and
  // right-click actions are named Action, while one in the general list GameActions is not.
  TCorObjRef start = Create(game, T::Actions, g, F::GameStartAction);
  EXPECT_EQ(NameOf(start), "Action");
  TCorObjRef rightClick = Create(game, T::Actions, g, F::GameRightClickAction);
  EXPECT_EQ(NameOf(rightClick), "Action");
  TCorObjRef other = Create(game, T::Actions, g, F::GameActions);
  EXPECT_NE(NameOf(other), "Action");
  // Without a parent the hook has nothing to go by and must leave the name alone instead of
  // failing.
  TCorObjRef orphan = Create(game, T::Actions, TCorObjRef(), -1);
  EXPECT_NE(NameOf(orphan), "Action");
}

TEST(SchemaHooks, NewInterfaceTakesTheFirstInterfaceClass) {
  TCorvantineGame game;
  TCorObjRef g = game.GetGameObjectRef();
  std::vector<TCorObjRef> classes;
  g.GetLinks(F::GameInterfaceClasses, TLinkOrder::Stored, classes);
  TCorObjRef interfaceRef = Create(game, T::Interfaces, g, F::GameInterfaces);
  // The first class of the list is linked itself, so the new interface shares it with the game and
  // owns no copy.
  EXPECT_TRUE(interfaceRef.GetLink(F::InterfaceInterfaceClass).Equals(classes.front()));
  // Emptying the list first shows that creation still succeeds without any class and leaves the
  // link empty.
  g.SetLinks(F::GameInterfaceClasses, {}, false);
  TCorObjRef withoutClass = Create(game, T::Interfaces, g, F::GameInterfaces);
  EXPECT_TRUE(withoutClass.GetLink(F::InterfaceInterfaceClass).IsEmpty());
}

TEST(SchemaHooks, ActiveTextsTableDeclaresItsFields) {
  TCorvantineGame game;
  TTableStructure* active = game.GetTableStructure(T::ActiveTexts);
  EXPECT_EQ(active->GetMode(), 1);
  // The owner field is current, while the speaker it replaced is known only to old savegames. The
  // upgrade copies one to the other for versions before 124.
  EXPECT_NE(active->FindField(F::TextOwner), nullptr);
  EXPECT_EQ(active->FindField(F::TextSpeaker), nullptr);  // savegames before 124 only
  EXPECT_NE(game.GetTableStructure(T::Texts)->FindField(F::TextTextLanguages), nullptr);
  // Under the current schema the old field is absent altogether, so code that asks for it has to
  // expect null.
  EXPECT_EQ(game.GetTableStructure(T::Texts)->FindField(F::TextAll), nullptr);
  // Sets up the structures as version 100 needs them. They are fetched again afterwards, and the
  // pointer taken above is not used any more.
  game.SetupSchema(100);
  // Old fields come back marked as extra, which is how a load can hold their values until the
  // upgrade has used them.
  EXPECT_TRUE(game.GetTableStructure(T::Texts)->FindField(F::TextAll)->IsExtra());
  EXPECT_TRUE(game.GetTableStructure(T::ActiveTexts)->FindField(F::TextSpeaker)->IsExtra());
}
