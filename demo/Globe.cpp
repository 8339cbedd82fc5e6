// The study's globe: a character standing on the desk whose outfit names a
// 3D model, a glTF 2.0 file written here: a sphere of 16 x 32 faces held up
// by a brass stem, the sphere skinned to one bone "Axis" that an animation
// "Spin" turns once about the vertical in four seconds, the stem (no skin)
// standing still; textured with our own map demo/art/globe.svg, and with a
// blob shadow on the desk around the stem's foot.
#include <cmath>
#include <string>
#include <vector>

#include "data/schema/TCorvantineGame.h"
#include "DemoBuild.h"
#include "files/TUtf8Buffer.h"
#include "GltfWriter.h"

namespace {

constexpr bool kNotify = false;
constexpr double kPi = 3.14159265358979323846;

// On the desk top, under the lamp.
constexpr TPoint kGlobeFeet(340, 238);
// The character's scale factor: the way system makes it 64 % at the desk,
// so the model image (1024 x 1024) shows at about 15 % of its size.
constexpr int kGlobeScaleFactor = 24;
constexpr int kStacks = 16;
constexpr int kSlices = 32;
constexpr float kSpinSeconds = 4.0f;
// The sphere's centre above the desk (its radius is 1) and the stem's
// half width; the stem reaches from the desk into the sphere.
constexpr float kSphereCentre = 1.7f;
constexpr float kStemHalf = 0.07f;
constexpr float kStemTop = 0.8f;

// The stem: a square column of four sides around the vertical, faces
// counter-clockwise outwards.
void AddStem(TGltf& gltf) {
  std::vector<float> positions, normals;
  std::vector<uint16_t> indices;
  const float h = kStemHalf;
  // Each side: its outward normal (x, z), then its corners (x, z) from the
  // left to the right as seen from outside.
  const float sides[4][6] = {{0, 1, -h, h, h, h}, {1, 0, h, h, h, -h}, {0, -1, h, -h, -h, -h}, {-1, 0, -h, -h, -h, h}};
  for (const float* side : sides) {
    const auto first = static_cast<uint16_t>(positions.size() / 3);
    for (const float y : {0.0f, kStemTop}) {
      positions.insert(positions.end(), {side[2], y, side[3], side[4], y, side[5]});
      for (int i = 0; i < 2; ++i) normals.insert(normals.end(), {side[0], 0.0f, side[1]});
    }
    const uint16_t leftTop = first + 2, rightBottom = first + 1, rightTop = first + 3;
    indices.insert(indices.end(), {first, rightBottom, rightTop, first, rightTop, leftTop});
  }
  const float brass[4] = {0.72f, 0.58f, 0.25f, 1.0f};
  gltf.AddNode("Stem", gltf.AddMesh(positions, normals, {}, indices, gltf.AddMaterial(brass, "")));
}

// A unit sphere around (0, 1.7, 0). Texture coordinates run from the north
// pole (v 0) and the map's left edge (u 0); faces turn counter-clockwise
// outwards.
std::string GlobeGltf() {
  std::vector<float> positions;
  std::vector<float> normals;
  std::vector<float> uvs;
  for (int stack = 0; stack <= kStacks; ++stack) {
    const double polar = kPi * stack / kStacks;
    for (int slice = 0; slice <= kSlices; ++slice) {
      const double azimuth = 2.0 * kPi * slice / kSlices;
      const float x = static_cast<float>(std::sin(polar) * std::sin(azimuth));
      const float y = static_cast<float>(std::cos(polar));
      const float z = static_cast<float>(std::sin(polar) * std::cos(azimuth));
      positions.insert(positions.end(), {x, y + kSphereCentre, z});
      normals.insert(normals.end(), {x, y, z});
      uvs.insert(uvs.end(), {static_cast<float>(slice) / kSlices, static_cast<float>(stack) / kStacks});
    }
  }
  std::vector<uint16_t> indices;
  for (int stack = 0; stack < kStacks; ++stack) {
    for (int slice = 0; slice < kSlices; ++slice) {
      const auto at = [](int s, int t) { return static_cast<uint16_t>(s * (kSlices + 1) + t); };
      const uint16_t a = at(stack, slice), b = at(stack + 1, slice);
      const uint16_t c = at(stack + 1, slice + 1), d = at(stack, slice + 1);
      indices.insert(indices.end(), {a, b, c, a, c, d});
    }
  }
  const size_t vertices = positions.size() / 3;
  std::vector<uint16_t> joints(vertices * 4, 0);
  std::vector<float> weights;
  for (size_t v = 0; v < vertices; ++v) weights.insert(weights.end(), {1, 0, 0, 0});

  TGltf gltf;
  const float white[4] = {1, 1, 1, 1};
  const int material = gltf.AddMaterial(white, "globe.png");
  const int mesh = gltf.AddMesh(positions, normals, uvs, indices, material);
  gltf.SetSkinWeights(mesh, joints, weights);
  TGltf::TNode body;
  body.name = "Globe";
  body.mesh = mesh;
  body.skin = 0;
  gltf.AddNode(body);
  const int axis = gltf.AddNode("Axis", -1);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  gltf.SetSkin({axis}, std::vector<float>(identity, identity + 16));
  // A quarter turn a second, as keys a quarter turn apart.
  TGltf::TChannel spin;
  spin.node = axis;
  spin.path = "rotation";
  for (int key = 0; key <= 4; ++key) {
    const double angle = kPi / 2.0 * key;
    spin.times.push_back(kSpinSeconds * static_cast<float>(key) / 4.0f);
    spin.values.insert(spin.values.end(), {0, static_cast<float>(std::sin(angle / 2)), 0,
                                           static_cast<float>(std::cos(angle / 2))});
  }
  gltf.AddAnimation({"Spin", {spin}});
  AddStem(gltf);
  return gltf.Write();
}

}  // namespace

const std::vector<TDemoPicture>& DemoModelPictures() {
  static const std::vector<TDemoPicture> pictures = {{"art/globe.svg", "models/globe.png"}};
  return pictures;
}

const std::vector<TDemoTextFile>& DemoModelFiles() {
  static const std::string globe = GlobeGltf();
  static const std::vector<TDemoTextFile> files = {{"models/globe.gltf", globe.c_str()}};
  return files;
}

void BuildDemoGlobe(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef start = Add(registry, T::Objects, rows.study, F::SceneObjects, "GlobeStand");
  start.SetPoint(F::ObjectPosition, kGlobeFeet);
  start.SetInt(F::ObjectDirection, kFacingPlayer);
  TCorObjRef globe = Add(registry, T::Characters, rows.game, F::GameCharacterLinks, "Globe");
  globe.SetLink(F::CharacterStartObject, start, kNotify);
  globe.SetInt(F::CharacterScaleFactor, kGlobeScaleFactor);

  // The outfit a new character comes with names the model; every one of
  // its animations plays the model's animation 0 (the "Spin") at the
  // model's own rate, without end.
  TCorObjRef outfit = globe.GetLink(F::CharacterCurrentOutfit);
  outfit.SetName(TUtf8Buffer("Spinning"));
  outfit.SetPath(F::OutfitModel, GamePath("models/globe.gltf"));
  // The map on the sphere's material; the stem's has its colour only.
  outfit.SetPaths(F::OutfitModelTextures, {TUtf8Buffer(GamePath("models/globe.png")), TUtf8Buffer()});
  outfit.SetInt(F::OutfitCameraAngle, 30);
  outfit.SetInt(F::OutfitModelShadow, 1);
  outfit.SetInt(F::OutfitModelShadowVisibility, 100);
  outfit.SetInt(F::OutfitModelAmbientOcclusion, 0);
  // Lit from the upper left, in front.
  outfit.SetFloat(F::OutfitLightPosX, -1.0f);
  outfit.SetFloat(F::OutfitLightPosY, 1.0f);
  outfit.SetFloat(F::OutfitLightPosZ, 1.5f);
  outfit.SetInt(F::OutfitLightColor, 0xC8D2D2);
  outfit.SetInt(F::OutfitAmbientLightColor, 0x505a5a);
  std::vector<TCorObjRef> animations;
  outfit.GetLinks(F::OutfitStandingAnimations, TLinkOrder::Stored, animations);
  std::vector<TCorObjRef> walks;
  outfit.GetLinks(F::OutfitWalkAnimations, TLinkOrder::Stored, walks);
  animations.insert(animations.end(), walks.begin(), walks.end());
  for (TCorObjRef& animation : animations) {
    animation.SetInt(F::AnimationModelAnimIndex, 0);
    animation.SetInt(F::AnimationNumberOfLoops, 0);  // no end
  }
}
