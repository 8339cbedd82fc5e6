// The study's hanging lamp: a scene object whose model is a Spine skeleton
// (its JSON and atlas written here, its atlas page demo/art/lamp.svg). Two
// bones, the root under the ceiling and the arm hanging from it; the cord
// is a mesh stretched along the arm, the shade a region at its end. Its
// animation "swing" turns the arm 18 degrees to either side and back in
// three seconds, for ever, whenever the study is shown.
#include "data/schema/TCorvantineGame.h"
#include "DemoBuild.h"

namespace {

constexpr bool kNotify = false;

// Under the ceiling, between the bookshelf and the door.
constexpr TPoint kLampAnchor(330, 24);

constexpr char kLampJson[] = R"({
"skeleton":{"hash":"corvantine-demo-lamp","spine":"3.8.99","x":-29,"y":-114,"width":58,"height":114,"images":"./"},
"bones":[
  {"name":"root"},
  {"name":"arm","parent":"root","length":70,"rotation":-90}
],
"slots":[
  {"name":"cord","bone":"arm","attachment":"cord"},
  {"name":"shade","bone":"arm","attachment":"shade"}
],
"skins":[{"name":"default","attachments":{
  "cord":{"cord":{"type":"mesh","uvs":[0,0,0,1,1,1,1,0],"triangles":[0,1,2,0,2,3],
                  "vertices":[0,-2,70,-2,70,2,0,2],"hull":4,"width":4,"height":64}},
  "shade":{"shade":{"x":92,"rotation":90,"width":58,"height":44}}
}}],
"animations":{"swing":{"bones":{"arm":{"rotate":[
  {"time":0,"angle":18,"curve":0.42,"c2":0,"c3":0.58,"c4":1},
  {"time":1.5,"angle":-18,"curve":0.42,"c2":0,"c3":0.58,"c4":1},
  {"time":3,"angle":18}
]}}}}
}
)";

constexpr char kLampAtlas[] = R"(
lamp.png
size: 64,64
format: RGBA8888
filter: Linear,Linear
repeat: none
shade
  rotate: false
  xy: 0, 0
  size: 58, 44
  orig: 58, 44
  offset: 0, 0
  index: -1
cord
  rotate: false
  xy: 60, 0
  size: 4, 64
  orig: 4, 64
  offset: 0, 0
  index: -1
)";

}  // namespace

const std::vector<TDemoPicture>& DemoSkeletonPictures() {
  static const std::vector<TDemoPicture> pictures = {{"art/lamp.svg", "spine/lamp.png"}};
  return pictures;
}

const std::vector<TDemoTextFile>& DemoSkeletonFiles() {
  static const std::vector<TDemoTextFile> files = {{"spine/lamp.json", kLampJson}, {"spine/lamp.atlas", kLampAtlas}};
  return files;
}

void BuildDemoLamp(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef lamp = Add(registry, T::Objects, rows.study, F::SceneObjects, "Lamp");
  lamp.SetPoint(F::ObjectPosition, kLampAnchor);
  lamp.SetPath(F::ObjectModel, GamePath("spine/lamp.json"));
  // The object's own animation names the skeleton's; it is placed at the
  // anchor, where the root bone hangs.
  TCorObjRef swing = Add(registry, T::Animations, lamp, F::ObjectAnimations, "Swing");
  swing.SetString(F::AnimationModelName, u"swing");
  swing.SetPoint(F::AnimationPosition, kLampAnchor);
  swing.SetInt(F::AnimationNumberOfLoops, 0);  // no end
  lamp.SetLink(F::ObjectAnimation, swing, kNotify);
}
