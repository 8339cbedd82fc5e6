// The Spine 3.8 skeleton JSON reader: the document (through the engine's
// depth-bounded parse) into skeleton data, checking everything it takes.
//
// [SECTION] Values: numbers, flags, names, colours
// [SECTION] Bones, slots and constraints
// [SECTION] Skins and attachments
// [SECTION] Animations
// [SECTION] The reader
#include "animation/spine/runtime/SkeletonJson.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <utility>

#include <rapidjson/document.h>

#include "animation/spine/runtime/Animation.h"
#include "animation/spine/runtime/Atlas.h"
#include "data/schema/UpgradeAudioBus.h"

namespace spine {

namespace {

using Value = rapidjson::Value;

// Vertices a mesh may have: its triangles index them in 16 bits.
constexpr size_t kMaxMeshVertices = 65536;
// Any other vertex list.
constexpr size_t kMaxVertices = size_t(1) << 22;

// A linked mesh noted while the skins are read, to be joined to its parent later by LinkMeshes.
// The mesh belongs to its skin, so the pointer owns nothing. slotIndex is the slot of the linked
// mesh itself, and the parent is looked up in that same slot.
struct TLinkedMesh {
  MeshAttachment* mesh;
  std::string skin;  // empty: the default skin
  int slotIndex;
  std::string parent;
  bool inheritDeform;
};

// Turns one document into one SkeletonData. The reading methods return false once Fail has stored
// a message, and Read then gives up the whole result, so a half-filled object does not reach the
// caller. An instance serves one document: m_data is moved out at the end, and m_linkedMeshes is
// not emptied between reads.
class TReader {
 public:
  TReader(AttachmentLoader& loader, float scale, std::string& error)
      : m_loader(loader), m_scale(scale), m_error(error) {}

  std::unique_ptr<SkeletonData> Read(const Value& root);

 private:
  // Keeps the first message, so a caller further up can fail again in vaguer words without hiding
  // the cause; ReadSkins does so for a skin without a name. It returns false so that a check can
  // end in one return statement. The error text has to be empty when reading starts, which
  // ReadSkeletonData sees to.
  bool Fail(const std::string& message) {
    if (m_error.empty()) m_error = message;
    return false;
  }

  // [SECTION] Values: numbers, flags, names, colours
  const Value* Member(const Value& object, const char* key) const {
    // FindMember may only be called on an object, so a value of another kind counts as having no
    // members. Optional reads on such a value give their fallbacks without failing; it takes a
    // required member or an IsObject test in the caller to reject it.
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(key);
    // An explicit JSON null counts as absent, so it gives the fallback too. The pointer leads into
    // the document, which has to outlive its use.
    return found != object.MemberEnd() && !found->value.IsNull() ? &found->value : nullptr;
  }
  bool Float(const Value& value, float& out, const char* what) {
    if (!value.IsNumber()) return Fail(std::string(what) + " is not a number");
    const double number = value.GetDouble();
    out = static_cast<float>(number);
    // Tested after the narrowing, because a number such as 1e300 is finite as a double but becomes
    // infinity as a float.
    if (!std::isfinite(out)) return Fail(std::string(what) + " is not a finite number");
    return true;
  }
  bool Float(const Value& object, const char* key, float fallback, float& out) {
    const Value* value = Member(object, key);
    if (value == nullptr) {
      out = fallback;
      return true;
    }
    return Float(*value, out, key);
  }
  // Lengths and positions follow the reader's scale.
  bool Scaled(const Value& object, const char* key, float fallback, float& out) {
    if (!Float(object, key, fallback, out)) return false;
    // The fallback is scaled like a value from the file: a region without "width" gets 32, which
    // at a scale of 0.5 becomes 16.
    out *= m_scale;
    return true;
  }
  bool Int(const Value& value, int& out, const char* what) {
    if (!value.IsNumber()) return Fail(std::string(what) + " is not a number");
    const double number = value.GetDouble();
    // The range is tested before the cast, since casting a double that int cannot hold has no
    // defined result. A number written as 3.0 passes and gives 3, while 3.5 fails the floor test.
    if (!(number >= -2147483648.0 && number <= 2147483647.0) || number != std::floor(number)) {
      return Fail(std::string(what) + " is not a whole number");
    }
    out = static_cast<int>(number);
    return true;
  }
  bool Int(const Value& object, const char* key, int fallback, int& out) {
    const Value* value = Member(object, key);
    if (value == nullptr) {
      out = fallback;
      return true;
    }
    return Int(*value, out, key);
  }
  bool Bool(const Value& object, const char* key, bool fallback, bool& out) {
    const Value* value = Member(object, key);
    if (value == nullptr) {
      out = fallback;
      return true;
    }
    if (!value->IsBool()) return Fail(std::string(key) + " is not true or false");
    out = value->GetBool();
    return true;
  }
  bool String(const Value& object, const char* key, const std::string& fallback, std::string& out) {
    const Value* value = Member(object, key);
    if (value == nullptr) {
      out = fallback;
      return true;
    }
    if (!value->IsString()) return Fail(std::string(key) + " is not a text");
    // Copies by length, so a zero character inside the text does not cut it short.
    out.assign(value->GetString(), value->GetStringLength());
    return true;
  }
  bool RequiredString(const Value& object, const char* key, std::string& out, const char* owner) {
    // Tests only that the member is there. A value of the wrong kind is reported by String, and an
    // empty text passes.
    if (Member(object, key) == nullptr) return Fail(std::string(owner) + " has no " + key);
    return String(object, key, std::string(), out);
  }
  // "rrggbbaa" (or "rrggbb" without alpha) into the colour.
  bool ColourText(const std::string& text, bool withAlpha, Color& colour) {
    const size_t digits = withAlpha ? 8 : 6;
    // Alpha starts at 1, so a colour of six digits comes out opaque. "ff8000" gives the bytes 255,
    // 128 and 0, and so the channels 1, about 0.502, 0 and 1.
    float channels[4] = {1, 1, 1, 1};
    // The length has to match exactly: six digits are refused where alpha is expected, and eight
    // where it is not.
    if (text.size() != digits) return Fail("bad colour: " + text);
    for (size_t i = 0; i < digits; i += 2) {
      int byte = 0;
      for (size_t k = i; k < i + 2; ++k) {
        const char c = text[k];
        const int nibble = c >= '0' && c <= '9' ? c - '0'
                           : c >= 'a' && c <= 'f' ? c - 'a' + 10
                           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                  : -1;
        if (nibble < 0) return Fail("bad colour: " + text);
        byte = byte * 16 + nibble;
      }
      channels[i / 2] = static_cast<float>(byte) / 255.0f;
    }
    // Reached only when all digits were good, so a bad text leaves the caller's colour as it was.
    colour.Set(channels[0], channels[1], channels[2], channels[3]);
    return true;
  }
  bool Colour(const Value& object, const char* key, bool withAlpha, Color& colour) {
    const Value* value = Member(object, key);
    // An absent colour is no failure and leaves the target untouched, so a caller that wants a
    // default of its own sets it before the call, as ReadBones does.
    if (value == nullptr) return true;
    if (!value->IsString()) return Fail(std::string(key) + " is not a colour");
    return ColourText(std::string(value->GetString(), value->GetStringLength()), withAlpha, colour);
  }
  // An array member; an absent one is empty.
  bool Array(const Value& object, const char* key, const Value*& out) {
    // There are three outcomes: true with the list, true with null when the member is absent, and
    // false for a value of another kind. Callers have to test for null before they walk the list.
    out = Member(object, key);
    if (out != nullptr && !out->IsArray()) return Fail(std::string(key) + " is not a list");
    return true;
  }
  bool ObjectMember(const Value& object, const char* key, const Value*& out) {
    out = Member(object, key);
    if (out != nullptr && !out->IsObject()) return Fail(std::string(key) + " is not an object");
    return true;
  }
  bool Floats(const Value& array, std::vector<float>& out, float scale, const char* what) {
    // Size and indexing need a JSON array, so callers pass a value that Array or IsArray has
    // already accepted. What out held before is overwritten.
    out.resize(array.Size());
    for (rapidjson::SizeType i = 0; i < array.Size(); ++i) {
      if (!Float(array[i], out[i], what)) return false;
      out[i] *= scale;
    }
    return true;
  }

  BoneData* BoneNamed(const std::string& name) {
    // Finds only what has been read so far, which is why the bones are read ahead of everything
    // that names them. The failure is already recorded when null comes back, so callers just
    // return false.
    BoneData* bone = m_data->FindBone(name);
    if (bone == nullptr) Fail("Bone not found: " + name);
    return bone;
  }
  SlotData* SlotNamed(const std::string& name) {
    SlotData* slot = m_data->FindSlot(name);
    if (slot == nullptr) Fail("Slot not found: " + name);
    return slot;
  }
  bool BoneList(const Value& object, std::vector<BoneData*>& bones, const char* owner) {
    const Value* names;
    if (!Array(object, "bones", names)) return false;
    if (names == nullptr) return true;
    for (const Value& name : names->GetArray()) {
      if (!name.IsString()) return Fail(std::string(owner) + " names a bone that is not a text");
      BoneData* bone = BoneNamed(name.GetString());
      if (bone == nullptr) return false;
      // Keeps the order of the file, on which ReadIk relies to tell the parent from the child. The
      // pointers lead to objects owned by m_data and stay good while its list grows, because the
      // list holds unique_ptrs.
      bones.push_back(bone);
    }
    return true;
  }

  bool ReadSkeletonInfo(const Value& root);
  bool ReadBones(const Value& root);
  bool ReadSlots(const Value& root);
  bool ReadConstraintHead(const Value& map, ConstraintData& data, const char* kind);
  bool ReadIk(const Value& root);
  bool ReadTransforms(const Value& root);
  bool ReadPaths(const Value& root);
  bool ReadSkins(const Value& root);
  bool ReadAttachment(const Value& map, Skin& skin, int slotIndex, const std::string& entryName);
  bool ReadVertices(const Value& map, VertexAttachment& attachment, size_t vertexCount);
  bool ReadVertexCount(const Value& map, size_t& count);
  bool LinkMeshes();
  bool ReadEvents(const Value& root);
  bool ReadAnimation(const std::string& name, const Value& map);
  bool ReadSlotTimelines(const Value& slots, std::vector<std::unique_ptr<Timeline>>& timelines, float& duration);
  bool ReadBoneTimelines(const Value& bones, std::vector<std::unique_ptr<Timeline>>& timelines, float& duration);
  bool ReadConstraintTimelines(const Value& map, std::vector<std::unique_ptr<Timeline>>& timelines,
                               float& duration);
  bool ReadDeformTimelines(const Value& deform, std::vector<std::unique_ptr<Timeline>>& timelines, float& duration);
  bool ReadDrawOrder(const Value& keys, std::vector<std::unique_ptr<Timeline>>& timelines, float& duration);
  bool ReadEventKeys(const Value& keys, std::vector<std::unique_ptr<Timeline>>& timelines, float& duration);

  // The key's time, at or after the one before it.
  bool KeyTime(const Value& key, float before, float& time) {
    if (!key.IsObject()) return Fail("an animation key is not an object");
    // A key without "time" is at 0, so leaving it out is only possible while the keys before it
    // are not later than 0.
    if (!Float(key, "time", 0.0f, time)) return false;
    // Equal times pass: 0, 0.5, 0.5 is accepted, but a following 0.4 fails.
    if (time < before) return Fail("animation keys are out of order");
    return true;
  }
  bool Curve(const Value& key, CurveTimeline& timeline, int frame);
  // The keys of one timeline, in order of time: readKey(key, frame, time)
  // sets each. No timeline comes of an empty key list.
  template <class TTimeline, class TKey>
  bool Keys(const Value& keys, std::unique_ptr<TTimeline> timeline, TKey&& readKey,
            std::vector<std::unique_ptr<Timeline>>& timelines, float& duration) {
    // Callers may pass keys of any kind, with a timeline made for 0 frames when it is not a list;
    // this test then reports it before a frame is set.
    if (!keys.IsArray()) return Fail("an animation's keys are not a list");
    if (keys.Empty()) return true;
    // Starts below every finite time, so the first key is free to have any time at all.
    float before = -std::numeric_limits<float>::infinity();
    int frame = 0;
    for (const Value& key : keys.GetArray()) {
      float time = 0;
      // The time is checked before readKey runs, so a frame is never set with a time out of order.
      // readKey has to call Fail itself before it returns false, or the reason is lost.
      if (!KeyTime(key, before, time) || !readKey(key, *timeline, frame, time)) return false;
      before = time;
      ++frame;
    }
    // before now holds the time of the last key, which is also the latest. The duration thus grows
    // to the end of the longest timeline: timelines ending at 1.5 and 0.8 give 1.5.
    duration = std::max(duration, before);
    timelines.push_back(std::move(timeline));
    return true;
  }
  // Keys of a curve timeline of stride floats: readRow fills the values
  // after the time.
  template <class TTimeline, class TRow>
  bool CurveKeys(const Value& keys, std::unique_ptr<TTimeline> timeline, int stride, TRow&& readRow,
                 std::vector<std::unique_ptr<Timeline>>& timelines, float& duration) {
    // One row serves all keys of the timeline, so readRow has to write each of the stride - 1
    // values; one it skipped would keep the number of the key before. stride has to agree with the
    // row that the timeline type expects.
    std::vector<float> row(static_cast<size_t>(stride));
    auto readKey = [&](const Value& key, TTimeline& target, int frame, float time) {
      row[0] = time;
      if (!readRow(key, row.data() + 1)) return false;
      target.SetFrame(frame, row.data());
      // The curve comes after the frame's values and belongs to the same frame number. It is read
      // from the key itself, so the readRow callbacks need not deal with it.
      return Curve(key, target, frame);
    };
    return Keys(keys, std::move(timeline), readKey, timelines, duration);
  }

  // The loader and the error text belong to the caller and have to outlive the reader.
  AttachmentLoader& m_loader;
  float m_scale;
  std::string& m_error;
  // Null until Read creates it. After a failure it stays here and is freed along with the reader,
  // taking the bones, skins and attachments read so far with it.
  std::unique_ptr<SkeletonData> m_data;
  std::vector<TLinkedMesh> m_linkedMeshes;
};

// [SECTION] Bones, slots and constraints

bool TReader::ReadSkeletonInfo(const Value& root) {
  const Value* skeleton;
  if (!ObjectMember(root, "skeleton", skeleton)) return false;
  // The whole block is optional; without it the fields keep the defaults of SkeletonData, such as
  // 30 for fps.
  if (skeleton == nullptr) return true;
  SkeletonData& data = *m_data;
  // Position and size are read with Float and not Scaled, so they stay in the units of the file
  // whatever the reader's scale. The && chain stops at the first bad member.
  return String(*skeleton, "hash", std::string(), data.hash) && String(*skeleton, "spine", std::string(), data.version) &&
         Float(*skeleton, "x", 0, data.x) && Float(*skeleton, "y", 0, data.y) &&
         Float(*skeleton, "width", 0, data.width) && Float(*skeleton, "height", 0, data.height) &&
         Float(*skeleton, "fps", 30, data.fps) && String(*skeleton, "images", std::string(), data.imagesPath) &&
         String(*skeleton, "audio", std::string(), data.audioPath);
}

bool TReader::ReadBones(const Value& root) {
  const Value* bones;
  if (!Array(root, "bones", bones)) return false;
  if (bones == nullptr) return true;
  // The order has to match the enumerators of TransformMode, because the position found below is
  // cast to the enum: "noScale" is at 3 and so is TransformMode::NoScale.
  static const char* const kModes[] = {"normal", "onlyTranslation", "noRotationOrReflection", "noScale",
                                       "noScaleOrReflection"};
  for (const Value& map : bones->GetArray()) {
    auto bone = std::make_unique<BoneData>();
    // Also turns away an entry that is not an object, since Member finds no name in it.
    if (!RequiredString(map, "name", bone->name, "a bone")) return false;
    std::string parent;
    if (!String(map, "parent", std::string(), parent)) return false;
    if (!parent.empty()) {
      // Parents come before their children, so a loop of parents never
      // finds its first member.
      if (parent == bone->name) return Fail("Bone is its own parent: " + parent);
      // Searches only the bones already stored, so a parent listed after its child is an error.
      // That gives the order of parents before children which SkeletonData promises.
      bone->parent = m_data->FindBone(parent);
      if (bone->parent == nullptr) return Fail("Parent bone not found: " + parent);
    }
    // Taken before the push_back below, so it is the bone's own position in the list. Timelines
    // and weighted vertices refer to bones by this number.
    bone->index = static_cast<int>(m_data->bones.size());
    std::string mode;
    // The colour of a bone that names none: Colour leaves it alone when "color" is absent.
    bone->color.Set(0x98 / 255.0f, 0x98 / 255.0f, 0x98 / 255.0f, 1.0f);
    // Length and position follow the reader's scale, while angles, scale factors and shear do not
    // depend on units and are read as they are.
    if (!Scaled(map, "length", 0, bone->length) || !Scaled(map, "x", 0, bone->x) || !Scaled(map, "y", 0, bone->y) ||
        !Float(map, "rotation", 0, bone->rotation) || !Float(map, "scaleX", 1, bone->scaleX) ||
        !Float(map, "scaleY", 1, bone->scaleY) || !Float(map, "shearX", 0, bone->shearX) ||
        !Float(map, "shearY", 0, bone->shearY) || !Bool(map, "skin", false, bone->skinRequired) ||
        !Colour(map, "color", true, bone->color) || !String(map, "transform", "normal", mode)) {
      return false;
    }
    // Compares a std::string with each entry, so the contents are matched and not the addresses.
    const auto found = std::find(std::begin(kModes), std::end(kModes), mode);
    if (found == std::end(kModes)) return Fail("Unknown transform mode: " + mode);
    bone->transformMode = static_cast<TransformMode>(found - std::begin(kModes));
    m_data->bones.push_back(std::move(bone));
  }
  return true;
}

bool TReader::ReadSlots(const Value& root) {
  const Value* slots;
  if (!Array(root, "slots", slots)) return false;
  if (slots == nullptr) return true;
  // In the order of the BlendMode enumerators, as the position found is cast to the enum.
  static const char* const kBlends[] = {"normal", "additive", "multiply", "screen"};
  for (const Value& map : slots->GetArray()) {
    auto slot = std::make_unique<SlotData>();
    std::string bone, blend;
    if (!RequiredString(map, "name", slot->name, "a slot") || !RequiredString(map, "bone", bone, "a slot")) {
      return false;
    }
    // A slot has to sit on a bone: the name is required and has to be among the bones already
    // read.
    slot->boneData = BoneNamed(bone);
    if (slot->boneData == nullptr) return false;
    // The list position doubles as the setup draw order. Skins key their attachments by it, and
    // ReadDrawOrder computes with it.
    slot->index = static_cast<int>(m_data->slots.size());
    // The setup attachment is kept as a name only and is not checked here; the skins that could
    // hold it are read later.
    if (!Colour(map, "color", true, slot->color) || !String(map, "attachment", std::string(), slot->attachmentName) ||
        !String(map, "blend", "normal", blend)) {
      return false;
    }
    // The flag records that the slot has a dark colour at all, which the colour value alone could
    // not tell. The dark colour is given without alpha, as six digits.
    if (Member(map, "dark") != nullptr) {
      slot->hasDarkColor = true;
      if (!Colour(map, "dark", false, slot->darkColor)) return false;
    }
    const auto found = std::find(std::begin(kBlends), std::end(kBlends), blend);
    if (found == std::end(kBlends)) return Fail("Unknown blend mode: " + blend);
    slot->blendMode = static_cast<BlendMode>(found - std::begin(kBlends));
    m_data->slots.push_back(std::move(slot));
  }
  return true;
}

// Reads what the three kinds of constraint have in common into their shared base. kind only serves
// the messages.
bool TReader::ReadConstraintHead(const Value& map, ConstraintData& data, const char* kind) {
  if (!map.IsObject()) return Fail(std::string("a ") + kind + " constraint is not an object");
  return RequiredString(map, "name", data.name, kind) && Int(map, "order", 0, data.order) &&
         Bool(map, "skin", false, data.skinRequired);
}

bool TReader::ReadIk(const Value& root) {
  const Value* list;
  if (!Array(root, "ik", list)) return false;
  if (list == nullptr) return true;
  for (const Value& map : list->GetArray()) {
    auto ik = std::make_unique<IkConstraintData>();
    std::string target;
    bool bendPositive = true;
    if (!ReadConstraintHead(map, *ik, "IK") || !BoneList(map, ik->bones, "an IK constraint") ||
        !RequiredString(map, "target", target, "an IK constraint")) {
      return false;
    }
    // An IK constraint takes a single bone, or a parent and its child; an empty or absent bone
    // list fails here as well.
    if (ik->bones.empty() || ik->bones.size() > 2) return Fail("IK constraint needs one or two bones: " + ik->name);
    // Each BoneData exists once in m_data, so comparing pointers is enough. The child has to hang
    // directly from the first bone: with upper arm, lower arm and hand in a chain, the pair upper
    // arm and hand is refused.
    if (ik->bones.size() == 2 && ik->bones[1]->parent != ik->bones[0]) {
      return Fail("IK constraint's second bone is not a child of its first: " + ik->name);
    }
    ik->target = BoneNamed(target);
    // Softness follows the reader's scale like a length; the mix does not.
    if (ik->target == nullptr || !Float(map, "mix", 1, ik->mix) || !Scaled(map, "softness", 0, ik->softness) ||
        !Bool(map, "bendPositive", true, bendPositive) || !Bool(map, "compress", false, ik->compress) ||
        !Bool(map, "stretch", false, ik->stretch) || !Bool(map, "uniform", false, ik->uniform)) {
      return false;
    }
    // The file holds a flag, the data a sign: true or absent gives 1, false gives -1.
    // ReadConstraintTimelines encodes the bend of its keys in the same way.
    ik->bendDirection = bendPositive ? 1 : -1;
    m_data->ikConstraints.push_back(std::move(ik));
  }
  return true;
}

bool TReader::ReadTransforms(const Value& root) {
  const Value* list;
  if (!Array(root, "transform", list)) return false;
  if (list == nullptr) return true;
  for (const Value& map : list->GetArray()) {
    auto transform = std::make_unique<TransformConstraintData>();
    std::string target;
    if (!ReadConstraintHead(map, *transform, "transform") ||
        !BoneList(map, transform->bones, "a transform constraint") ||
        !RequiredString(map, "target", target, "a transform constraint")) {
      return false;
    }
    transform->target = BoneNamed(target);
    // Only the x and y offsets are scaled. The scale offsets fall back to 0, unlike a bone's own
    // scale, which falls back to 1. The mixes fall back to 1.
    if (transform->target == nullptr || !Bool(map, "local", false, transform->local) ||
        !Bool(map, "relative", false, transform->relative) ||
        !Float(map, "rotation", 0, transform->offsetRotation) || !Scaled(map, "x", 0, transform->offsetX) ||
        !Scaled(map, "y", 0, transform->offsetY) || !Float(map, "scaleX", 0, transform->offsetScaleX) ||
        !Float(map, "scaleY", 0, transform->offsetScaleY) || !Float(map, "shearY", 0, transform->offsetShearY) ||
        !Float(map, "rotateMix", 1, transform->rotateMix) || !Float(map, "translateMix", 1, transform->translateMix) ||
        !Float(map, "scaleMix", 1, transform->scaleMix) || !Float(map, "shearMix", 1, transform->shearMix)) {
      return false;
    }
    m_data->transformConstraints.push_back(std::move(transform));
  }
  return true;
}

bool TReader::ReadPaths(const Value& root) {
  const Value* list;
  if (!Array(root, "path", list)) return false;
  if (list == nullptr) return true;
  for (const Value& map : list->GetArray()) {
    auto path = std::make_unique<PathConstraintData>();
    std::string target, position, spacing, rotate;
    if (!ReadConstraintHead(map, *path, "path") || !BoneList(map, path->bones, "a path constraint") ||
        !RequiredString(map, "target", target, "a path constraint")) {
      return false;
    }
    // A path constraint targets a slot where the IK and transform constraints target a bone, so
    // the slots have to be read before it.
    path->target = SlotNamed(target);
    if (path->target == nullptr || !String(map, "positionMode", "percent", position) ||
        !String(map, "spacingMode", "length", spacing) || !String(map, "rotateMode", "tangent", rotate)) {
      return false;
    }
    if (position == "fixed") path->positionMode = PositionMode::Fixed;
    else if (position == "percent") path->positionMode = PositionMode::Percent;
    else return Fail("Unknown position mode: " + position);
    if (spacing == "length") path->spacingMode = SpacingMode::Length;
    else if (spacing == "fixed") path->spacingMode = SpacingMode::Fixed;
    else if (spacing == "percent") path->spacingMode = SpacingMode::Percent;
    else return Fail("Unknown spacing mode: " + spacing);
    if (rotate == "tangent") path->rotateMode = RotateMode::Tangent;
    else if (rotate == "chain") path->rotateMode = RotateMode::Chain;
    else if (rotate == "chainScale") path->rotateMode = RotateMode::ChainScale;
    else return Fail("Unknown rotate mode: " + rotate);
    if (!Float(map, "rotation", 0, path->offsetRotation) || !Float(map, "position", 0, path->position) ||
        !Float(map, "spacing", 0, path->spacing) || !Float(map, "rotateMix", 1, path->rotateMix) ||
        !Float(map, "translateMix", 1, path->translateMix)) {
      return false;
    }
    // Done after the modes are known, because they decide whether a number is a length. At a scale
    // of 0.5 a fixed position of 100 becomes 50, while a percent position of 0.25 stays 0.25.
    // ReadConstraintTimelines applies the same rule to its keys, so the two have to change
    // together.
    if (path->positionMode == PositionMode::Fixed) path->position *= m_scale;
    // Spacing is a length in both the Length and the Fixed mode, so only Percent is left unscaled.
    if (path->spacingMode != SpacingMode::Percent) path->spacing *= m_scale;
    m_data->pathConstraints.push_back(std::move(path));
  }
  return true;
}

// [SECTION] Skins and attachments

bool TReader::ReadSkins(const Value& root) {
  const Value* skins = Member(root, "skins");
  if (skins == nullptr) return true;
  // Names the likely cause in the message, since a list of skins is the only layout taken here.
  if (!skins->IsArray()) return Fail("skins are not a list (an export older than Spine 3.8?)");
  for (const Value& map : skins->GetArray()) {
    std::string name;
    // When the name itself was missing or not a text, RequiredString has already stored its
    // message and this one is dropped; it counts for an entry that is no object.
    if (!map.IsObject() || !RequiredString(map, "name", name, "a skin")) return Fail("a skin has no name");
    m_data->skins.push_back(std::make_unique<Skin>(name));
    // The skin is stored first and filled afterwards. The reference stays good as further skins
    // are added, because the list holds pointers to them.
    Skin& skin = *m_data->skins.back();
    // The default skin is known by its name. Linked meshes that name no skin look for their parent
    // in it, and a Skeleton falls back to it when its own skin lacks an attachment.
    if (name == "default") m_data->defaultSkin = &skin;
    if (!BoneList(map, skin.GetBones(), "a skin")) return false;
    // The constraints the skin turns on, by kind.
    const struct {
      const char* key;
      ConstraintData* (*find)(const SkeletonData&, const std::string&);
    } kinds[] = {
        {"ik", [](const SkeletonData& d, const std::string& n) -> ConstraintData* { return d.FindIkConstraint(n); }},
        {"transform",
         [](const SkeletonData& d, const std::string& n) -> ConstraintData* { return d.FindTransformConstraint(n); }},
        {"path", [](const SkeletonData& d, const std::string& n) -> ConstraintData* { return d.FindPathConstraint(n); }},
    };
    for (const auto& kind : kinds) {
      const Value* names;
      if (!Array(map, kind.key, names)) return false;
      if (names == nullptr) continue;
      for (const Value& constraint : names->GetArray()) {
        if (!constraint.IsString()) return Fail("a skin names a constraint that is not a text");
        // Constraints are read before the skins, so a name that is not found here does not exist
        // in the file's list of that kind.
        ConstraintData* found = kind.find(*m_data, constraint.GetString());
        if (found == nullptr) return Fail(std::string("Skin constraint not found: ") + constraint.GetString());
        skin.GetConstraints().push_back(found);
      }
    }
    const Value* attachments;
    if (!ObjectMember(map, "attachments", attachments)) return false;
    if (attachments == nullptr) continue;
    for (const auto& slotEntry : attachments->GetObject()) {
      // Attachments are grouped by slot name in the file but stored by slot index, which is why
      // the slot is looked up first.
      SlotData* slot = SlotNamed(slotEntry.name.GetString());
      if (slot == nullptr) return false;
      if (!slotEntry.value.IsObject()) return Fail("a skin's slot entry is not an object");
      for (const auto& entry : slotEntry.value.GetObject()) {
        // The member's name becomes the key in the skin. The attachment may carry another name of
        // its own.
        if (!ReadAttachment(entry.value, skin, slot->index, entry.name.GetString())) return false;
      }
    }
  }
  return true;
}

// For bounding boxes, paths and clipping areas, which state their count. A mesh derives its count
// from the texture coordinates instead.
bool TReader::ReadVertexCount(const Value& map, size_t& count) {
  int vertexCount = 0;
  if (!Int(map, "vertexCount", 0, vertexCount)) return false;
  // The limit is tested before the count is doubled for the coordinates or used in a loop, so a
  // huge number in the file is refused early.
  if (vertexCount < 0 || static_cast<size_t>(vertexCount) > kMaxVertices) return Fail("bad vertex count");
  count = static_cast<size_t>(vertexCount);
  return true;
}

// Unweighted: two floats a vertex. Weighted: per vertex its bone count,
// then for each bone its index, x, y and weight.
bool TReader::ReadVertices(const Value& map, VertexAttachment& attachment, size_t vertexCount) {
  const Value* list;
  if (!Array(map, "vertices", list)) return false;
  // Set for both layouts: in the world each vertex has an x and a y, however many bones move it.
  attachment.SetWorldVerticesLength(vertexCount * 2);
  if (list == nullptr) {
    if (vertexCount != 0) return Fail("attachment has no vertices: " + attachment.GetName());
    return true;
  }
  std::vector<float> values;
  // Read without the scale, because a weighted list mixes coordinates with bone counts, indexes
  // and weights, which must not be scaled. The coordinates are scaled below, once the layout is
  // known.
  if (!Floats(*list, values, 1.0f, "a vertex")) return false;
  std::vector<float>& vertices = attachment.GetVertices();
  // The length alone tells the two layouts apart. A vertex with one bone takes five numbers and
  // each further bone four more, so weighted vertices with at least one bone each are longer than
  // two numbers a vertex. The bone list stays as it was here, and ReadDeformTimelines takes an
  // empty one to mean unweighted.
  if (values.size() == vertexCount * 2) {
    vertices = std::move(values);
    for (float& value : vertices) value *= m_scale;
    return true;
  }
  std::vector<int>& bones = attachment.GetBones();
  const size_t boneCount = m_data->bones.size();
  size_t i = 0;
  for (size_t vertex = 0; vertex < vertexCount; ++vertex) {
    // Guards the read of the next bone count when the list holds fewer vertices than were
    // promised.
    if (i >= values.size()) return Fail("weighted vertices end early: " + attachment.GetName());
    // Counts and indexes are compared as floats: a number of the file far
    // beyond any size has no size_t.
    const float count = values[i++];
    // Each bone needs four numbers, so the count is checked against what is left, and the inner
    // loop can then read without tests of its own. A count of 2 with 7 numbers left fails, because
    // it needs 8.
    if (count < 0 || count != std::floor(count) || double(count) * 4 > double(values.size() - i)) {
      return Fail("bad weighted vertex: " + attachment.GetName());
    }
    // The bone list gets the count and then that many indexes, while the vertex list gets x, y and
    // weight per bone. One vertex given as 1, 0, 5, 6, 1 at scale 2 yields the bones 1, 0 and the
    // vertices 10, 12, 1.
    bones.push_back(static_cast<int>(count));
    for (size_t k = 0; k < static_cast<size_t>(count); ++k, i += 4) {
      const float bone = values[i];
      // The index has to name a bone already read, so posing can use it without a search. It also
      // has to be whole and not negative before it is cast.
      if (bone < 0 || bone != std::floor(bone) || double(bone) >= double(boneCount)) {
        return Fail("weighted vertex names no bone: " + attachment.GetName());
      }
      bones.push_back(static_cast<int>(bone));
      vertices.push_back(values[i + 1] * m_scale);
      vertices.push_back(values[i + 2] * m_scale);
      vertices.push_back(values[i + 3]);
    }
  }
  // Numbers left over mean that the list and the vertex count disagree, even though each vertex by
  // itself looked right.
  if (i != values.size()) return Fail("weighted vertices do not match the vertex count: " + attachment.GetName());
  return true;
}

bool TReader::ReadAttachment(const Value& map, Skin& skin, int slotIndex, const std::string& entryName) {
  if (!map.IsObject()) return Fail("attachment is not an object: " + entryName);
  std::string name, type, path;
  // The fallbacks build on each other, so the order matters: the name falls back to the entry's
  // name, and the path to the name just read. An entry "arm" with the name "arm-left" and no path
  // looks for the image "arm-left" but is stored under "arm".
  if (!String(map, "name", entryName, name) || !String(map, "type", "region", type) ||
      !String(map, "path", name, path)) {
    return false;
  }
  // Hands a new attachment to the skin at once. From then on the skin owns it, so the branches
  // below can return on a bad member without freeing anything. A null from the loader ends the
  // read, with the loader's own message if it has one.
  auto made = [&](Attachment* attachment) {
    if (attachment == nullptr) {
      return Fail(!m_loader.GetError().empty() ? m_loader.GetError() : "attachment could not be made: " + name);
    }
    skin.SetAttachment(slotIndex, entryName, attachment);
    return true;
  };

  if (type == "region") {
    RegionAttachment* region = m_loader.NewRegionAttachment(skin, name, path);
    if (!made(region)) return false;
    region->path = path;
    if (!Scaled(map, "x", 0, region->x) || !Scaled(map, "y", 0, region->y) ||
        !Float(map, "scaleX", 1, region->scaleX) || !Float(map, "scaleY", 1, region->scaleY) ||
        !Float(map, "rotation", 0, region->rotation) || !Scaled(map, "width", 32, region->width) ||
        !Scaled(map, "height", 32, region->height) || !Colour(map, "color", true, region->color)) {
      return false;
    }
    // Comes after the position, scale, rotation and size are read, as the offsets are worked out
    // from them. The loader is told last, when the attachment is complete.
    region->UpdateOffset();
    m_loader.ConfigureAttachment(region);
    return true;
  }
  // Both kinds share the colour, path and size. They part below, because a linked mesh has no
  // geometry of its own in the file.
  if (type == "mesh" || type == "linkedmesh") {
    MeshAttachment* mesh = m_loader.NewMeshAttachment(skin, name, path);
    if (!made(mesh)) return false;
    mesh->path = path;
    if (!Colour(map, "color", true, mesh->color) || !Scaled(map, "width", 32, mesh->width) ||
        !Scaled(map, "height", 32, mesh->height)) {
      return false;
    }
    if (type == "linkedmesh") {
      // Only noted here: the parent may be in a skin, or at an entry, that has not been read yet.
      // Updating the texture coordinates and configuring the attachment are left to LinkMeshes for
      // the same reason.
      TLinkedMesh linked{mesh, std::string(), slotIndex, std::string(), true};
      if (!RequiredString(map, "parent", linked.parent, "a linked mesh") ||
          !String(map, "skin", std::string(), linked.skin) || !Bool(map, "deform", true, linked.inheritDeform)) {
        return false;
      }
      m_linkedMeshes.push_back(std::move(linked));
      return true;
    }
    const Value* uvs;
    if (!Array(map, "uvs", uvs)) return false;
    if (uvs == nullptr) return Fail("mesh has no texture coordinates: " + name);
    if (!Floats(*uvs, mesh->regionUVs, 1.0f, "a texture coordinate")) return false;
    // The coordinates come in pairs, one pair a vertex. With at most 65536 vertices the highest
    // index is 65535, the largest that the 16 bits of a triangle index can hold.
    if (mesh->regionUVs.size() % 2 != 0 || mesh->regionUVs.size() / 2 > kMaxMeshVertices) {
      return Fail("bad texture coordinates: " + name);
    }
    // The texture coordinates set the vertex count, so they have to be read before the vertices,
    // the triangles and the hull, which are checked against it.
    const size_t vertexCount = mesh->regionUVs.size() / 2;
    if (!ReadVertices(map, *mesh, vertexCount)) return false;
    const Value* triangles;
    if (!Array(map, "triangles", triangles)) return false;
    if (triangles != nullptr) {
      // Three indexes make a triangle, so a list of 7 is refused.
      if (triangles->Size() % 3 != 0) return Fail("mesh triangles are not whole: " + name);
      for (const Value& index : triangles->GetArray()) {
        int vertex = 0;
        if (!Int(index, vertex, "a triangle index")) return false;
        // Checked against the real vertex count, which keeps the index inside the vertex list and
        // makes the cast to 16 bits lossless.
        if (vertex < 0 || static_cast<size_t>(vertex) >= vertexCount) return Fail("triangle index out of range: " + name);
        mesh->triangles.push_back(static_cast<uint16_t>(vertex));
      }
    }
    int hull = 0;
    if (!Int(map, "hull", 0, hull)) return false;
    if (hull < 0 || static_cast<size_t>(hull) > vertexCount) return Fail("bad hull: " + name);
    // The file counts hull vertices while hullLength counts their coordinates, so a hull of 4 is
    // stored as 8.
    mesh->hullLength = hull * 2;
    const Value* edges;
    if (!Array(map, "edges", edges)) return false;
    if (edges != nullptr) {
      for (const Value& edge : edges->GetArray()) {
        int index = 0;
        if (!Int(edge, index, "an edge")) return false;
        if (index < 0 || static_cast<size_t>(index) >= vertexCount * 2) return Fail("edge out of range: " + name);
        mesh->edges.push_back(static_cast<uint16_t>(index));
      }
    }
    // Works from the region coordinates read above, so it has to follow them.
    mesh->UpdateUVs();
    m_loader.ConfigureAttachment(mesh);
    return true;
  }
  if (type == "boundingbox") {
    BoundingBoxAttachment* box = m_loader.NewBoundingBoxAttachment(skin, name);
    size_t count = 0;
    // The test of made comes first in the chain, so box is not used when the loader returned null.
    if (!made(box) || !ReadVertexCount(map, count) || !ReadVertices(map, *box, count) ||
        !Colour(map, "color", true, box->color)) {
      return false;
    }
    m_loader.ConfigureAttachment(box);
    return true;
  }
  if (type == "path") {
    PathAttachment* pathAttachment = m_loader.NewPathAttachment(skin, name);
    size_t count = 0;
    if (!made(pathAttachment) || !Bool(map, "closed", false, pathAttachment->closed) ||
        !Bool(map, "constantSpeed", true, pathAttachment->constantSpeed) || !ReadVertexCount(map, count) ||
        !ReadVertices(map, *pathAttachment, count) || !Colour(map, "color", true, pathAttachment->color)) {
      return false;
    }
    const Value* lengths;
    if (!Array(map, "lengths", lengths)) return false;
    if (lengths != nullptr && !Floats(*lengths, pathAttachment->lengths, m_scale, "a path length")) return false;
    // One length belongs to three vertices: a path of 12 vertices needs 4 lengths. The division
    // drops a remainder, so 13 vertices ask for 4 as well.
    if (pathAttachment->lengths.size() != count / 3) return Fail("path lengths do not match its curves: " + name);
    m_loader.ConfigureAttachment(pathAttachment);
    return true;
  }
  if (type == "point") {
    PointAttachment* point = m_loader.NewPointAttachment(skin, name);
    if (!made(point) || !Scaled(map, "x", 0, point->x) || !Scaled(map, "y", 0, point->y) ||
        !Float(map, "rotation", 0, point->rotation) || !Colour(map, "color", true, point->color)) {
      return false;
    }
    m_loader.ConfigureAttachment(point);
    return true;
  }
  if (type == "clipping") {
    ClippingAttachment* clipping = m_loader.NewClippingAttachment(skin, name);
    size_t count = 0;
    std::string end;
    if (!made(clipping) || !ReadVertexCount(map, count) || !ReadVertices(map, *clipping, count) ||
        !Colour(map, "color", true, clipping->color) || !String(map, "end", std::string(), end)) {
      return false;
    }
    if (!end.empty()) {
      // The slots were all read before the skins, so the end slot may be any slot of the skeleton.
      // Without a name endSlot is left as the loader made it.
      clipping->endSlot = SlotNamed(end);
      if (clipping->endSlot == nullptr) return false;
    }
    m_loader.ConfigureAttachment(clipping);
    return true;
  }
  return Fail("Unknown attachment type: " + type);
}

// Linked meshes take their parent's geometry once every skin is read; a
// parent that is itself linked goes first.
bool TReader::LinkMeshes() {
  // Holds the linked meshes that have no geometry yet. The list itself keeps its order and is
  // walked again until this set is empty.
  std::set<const MeshAttachment*> waiting;
  for (const TLinkedMesh& linked : m_linkedMeshes) waiting.insert(linked.mesh);
  while (!waiting.empty()) {
    bool progress = false;
    for (const TLinkedMesh& linked : m_linkedMeshes) {
      // Linked in an earlier pass.
      if (waiting.count(linked.mesh) == 0) continue;
      // The parent may be in another skin than the linked mesh, but it is looked up under the
      // linked mesh's own slot.
      const Skin* skin = linked.skin.empty() ? m_data->defaultSkin : m_data->FindSkin(linked.skin);
      if (skin == nullptr) return Fail("Skin not found: " + (linked.skin.empty() ? "default" : linked.skin));
      // The cast gives null both for a missing entry and for an attachment that is no mesh, so one
      // test covers the two.
      MeshAttachment* parent = dynamic_cast<MeshAttachment*>(skin->GetAttachment(linked.slotIndex, linked.parent));
      if (parent == nullptr || parent == linked.mesh) return Fail("Parent mesh not found: " + linked.parent);
      // The parent still waits for its own geometry, so this mesh is left for a later pass. If C
      // links to B, B links to the plain mesh A, and C is listed first, the first pass skips C and
      // links B, and the second links C.
      if (waiting.count(parent) != 0) continue;
      // A mesh that inherits deformation takes the attachment its parent already uses for it, so
      // along a chain of such links all end up with the same one. This works only because the
      // parent was finished first. Otherwise the mesh stands for itself.
      linked.mesh->SetDeformAttachment(linked.inheritDeform ? parent->GetDeformAttachment() : linked.mesh);
      linked.mesh->SetParentMesh(parent);
      // Follows SetParentMesh, as the texture coordinates depend on the geometry taken from the
      // parent.
      linked.mesh->UpdateUVs();
      m_loader.ConfigureAttachment(linked.mesh);
      waiting.erase(linked.mesh);
      progress = true;
    }
    // A pass that links nothing leaves the set as it was, so a further pass could not do better.
    // What remains is a ring of links, such as A to B and B to A. Without this test the loop would
    // never end.
    if (!progress) return Fail("linked meshes are each other's parents");
  }
  return true;
}

bool TReader::ReadEvents(const Value& root) {
  const Value* events;
  if (!ObjectMember(root, "events", events)) return false;
  if (events == nullptr) return true;
  for (const auto& entry : events->GetObject()) {
    auto event = std::make_unique<EventData>();
    // An event is named by its key in the JSON object and has no name member of its own.
    event->name = entry.name.GetString();
    const Value& map = entry.value;
    if (!map.IsObject()) return Fail("event is not an object: " + event->name);
    // These values are the defaults of the event; ReadEventKeys uses them for whatever a key
    // leaves out.
    if (!Int(map, "int", 0, event->intValue) || !Float(map, "float", 0, event->floatValue) ||
        !String(map, "string", std::string(), event->stringValue) ||
        !String(map, "audio", std::string(), event->audioPath) || !Float(map, "volume", 1, event->volume) ||
        !Float(map, "balance", 0, event->balance)) {
      return false;
    }
    m_data->events.push_back(std::move(event));
  }
  return true;
}

// [SECTION] Animations

// "stepped", a Bezier curve as cx1 with "c2" to "c4" (cy1, cx2, cy2), the
// older list of four, or linear when absent.
bool TReader::Curve(const Value& key, CurveTimeline& timeline, int frame) {
  const Value* curve = Member(key, "curve");
  if (curve == nullptr) return true;
  if (curve->IsString()) {
    const std::string kind(curve->GetString(), curve->GetStringLength());
    if (kind == "stepped") timeline.SetStepped(frame);
    else if (kind != "linear") return Fail("Unknown curve: " + kind);
    return true;
  }
  // The handles start as 0, 0, 1, 1, which are also the fallbacks of the separate members. A key
  // with "curve" 0.25 and "c3" 0.75 gives 0.25, 0, 0.75, 1.
  float handles[4] = {0, 0, 1, 1};
  if (curve->IsArray()) {
    // The list form has no fallbacks, so all four numbers have to be there.
    if (curve->Size() != 4) return Fail("a curve list needs four numbers");
    for (rapidjson::SizeType i = 0; i < 4; ++i) {
      if (!Float((*curve)[i], handles[i], "a curve")) return false;
    }
  } else if (!Float(*curve, handles[0], "curve") || !Float(key, "c2", 0, handles[1]) ||
             !Float(key, "c3", 1, handles[2]) || !Float(key, "c4", 1, handles[3])) {
    return false;
  }
  timeline.SetCurve(frame, handles[0], handles[1], handles[2], handles[3]);
  return true;
}

bool TReader::ReadSlotTimelines(const Value& slots, std::vector<std::unique_ptr<Timeline>>& timelines,
                                float& duration) {
  for (const auto& slotEntry : slots.GetObject()) {
    SlotData* slot = SlotNamed(slotEntry.name.GetString());
    if (slot == nullptr) return false;
    if (!slotEntry.value.IsObject()) return Fail("slot timelines are not an object");
    for (const auto& timelineEntry : slotEntry.value.GetObject()) {
      const std::string kind = timelineEntry.name.GetString();
      const Value& keys = timelineEntry.value;
      // Tested here and not left to Keys, because Size below may only be called on an array.
      if (!keys.IsArray()) return Fail("an animation's keys are not a list");
      const int count = static_cast<int>(keys.Size());
      if (kind == "attachment") {
        auto read = [&](const Value& key, AttachmentTimeline& timeline, int frame, float time) {
          std::string name;
          // A key without a name hands over an empty text. The name is not looked up in the skins,
          // since which attachment it means depends on the skin that is on.
          if (!String(key, "name", std::string(), name)) return false;
          timeline.SetFrame(frame, time, name);
          return true;
        };
        if (!Keys(keys, std::make_unique<AttachmentTimeline>(count, slot->index), read, timelines, duration)) {
          return false;
        }
      } else if (kind == "color") {
        auto read = [&](const Value& key, float* row) {
          Color colour;
          if (!Colour(key, "color", true, colour)) return false;
          // Four channels after the time make the 5 floats a row that is passed below.
          row[0] = colour.r, row[1] = colour.g, row[2] = colour.b, row[3] = colour.a;
          return true;
        };
        // The timeline is made for exactly as many frames as there are keys, and Keys numbers them
        // from 0, so each frame is set once.
        if (!CurveKeys(keys, std::make_unique<ColorTimeline>(count, slot->index), 5, read, timelines, duration)) {
          return false;
        }
      } else if (kind == "twoColor") {
        auto read = [&](const Value& key, float* row) {
          Color light, dark;
          if (!Colour(key, "light", true, light) || !Colour(key, "dark", false, dark)) return false;
          row[0] = light.r, row[1] = light.g, row[2] = light.b, row[3] = light.a;
          // The light colour takes four values and the dark one three, as it has no alpha; with
          // the time that makes a row of 8.
          row[4] = dark.r, row[5] = dark.g, row[6] = dark.b;
          return true;
        };
        if (!CurveKeys(keys, std::make_unique<TwoColorTimeline>(count, slot->index), 8, read, timelines, duration)) {
          return false;
        }
      } else {
        return Fail("Invalid timeline type for a slot: " + kind);
      }
    }
  }
  return true;
}

bool TReader::ReadBoneTimelines(const Value& bones, std::vector<std::unique_ptr<Timeline>>& timelines,
                                float& duration) {
  for (const auto& boneEntry : bones.GetObject()) {
    BoneData* bone = BoneNamed(boneEntry.name.GetString());
    if (bone == nullptr) return false;
    if (!boneEntry.value.IsObject()) return Fail("bone timelines are not an object");
    for (const auto& timelineEntry : boneEntry.value.GetObject()) {
      const std::string kind = timelineEntry.name.GetString();
      const Value& keys = timelineEntry.value;
      // Keys of the wrong kind give a count of 0, which avoids calling Size on them. Keys then
      // reports the failure, so no test is needed here.
      const int count = keys.IsArray() ? static_cast<int>(keys.Size()) : 0;
      bool ok;
      if (kind == "rotate") {
        // A row is the time and the angle. The angle is in the file's units and is not scaled.
        auto read = [&](const Value& key, float* row) { return Float(key, "angle", 0, row[0]); };
        ok = CurveKeys(keys, std::make_unique<RotateTimeline>(count, bone->index), 2, read, timelines, duration);
      } else if (kind == "translate" || kind == "scale" || kind == "shear") {
        // A scale key that leaves out an axis means 1 on it, while a missing translation or shear
        // means 0.
        const float fallback = kind == "scale" ? 1.0f : 0.0f;
        // Only translation is a length and follows the reader's scale.
        const float scale = kind == "translate" ? m_scale : 1.0f;
        auto read = [&](const Value& key, float* row) {
          if (!Float(key, "x", fallback, row[0]) || !Float(key, "y", fallback, row[1])) return false;
          row[0] *= scale;
          row[1] *= scale;
          return true;
        };
        // The scale and shear timelines are kinds of TranslateTimeline, so one pointer type and
        // one row layout of time, x and y serve all three.
        std::unique_ptr<TranslateTimeline> timeline;
        if (kind == "translate") timeline = std::make_unique<TranslateTimeline>(count, bone->index);
        else if (kind == "scale") timeline = std::make_unique<ScaleTimeline>(count, bone->index);
        else timeline = std::make_unique<ShearTimeline>(count, bone->index);
        ok = CurveKeys(keys, std::move(timeline), 3, read, timelines, duration);
      } else {
        return Fail("Invalid timeline type for a bone: " + kind);
      }
      // The messages are stored by whoever failed, so the flag is all that has to be passed on.
      if (!ok) return false;
    }
  }
  return true;
}

// The "ik", "transform" and "path" timelines of an animation.
bool TReader::ReadConstraintTimelines(const Value& map, std::vector<std::unique_ptr<Timeline>>& timelines,
                                      float& duration) {
  // Gives the position in the list, as constraint timelines refer to their constraint by index and
  // not by pointer. The list is generic so that the three kinds of constraint can share the
  // search; -1 means no such name.
  auto indexOf = [](const auto& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i]->name == name) return static_cast<int>(i);
    }
    return -1;
  };
  const Value* group;
  if (!ObjectMember(map, "ik", group)) return false;
  if (group != nullptr) {
    for (const auto& entry : group->GetObject()) {
      const int index = indexOf(m_data->ikConstraints, entry.name.GetString());
      if (index < 0) return Fail(std::string("IK constraint not found: ") + entry.name.GetString());
      const Value& keys = entry.value;
      auto read = [&](const Value& key, float* row) {
        bool bendPositive = true, compress = false, stretch = false;
        // A key falls back to fixed values, not to those of the constraint: a constraint set up
        // with a mix of 0.5 still gets 1 from a key without "mix".
        if (!Float(key, "mix", 1, row[0]) || !Scaled(key, "softness", 0, row[1]) ||
            !Bool(key, "bendPositive", true, bendPositive) || !Bool(key, "compress", false, compress) ||
            !Bool(key, "stretch", false, stretch)) {
          return false;
        }
        // Flags travel as floats because a row holds nothing else: the bend as 1 or -1, compress
        // and stretch as 1 or 0. With the time, the mix and the softness the row has 6 values.
        row[2] = bendPositive ? 1.0f : -1.0f;
        row[3] = compress ? 1.0f : 0.0f;
        row[4] = stretch ? 1.0f : 0.0f;
        return true;
      };
      const int count = keys.IsArray() ? static_cast<int>(keys.Size()) : 0;
      if (!CurveKeys(keys, std::make_unique<IkConstraintTimeline>(count, index), 6, read, timelines, duration)) {
        return false;
      }
    }
  }
  if (!ObjectMember(map, "transform", group)) return false;
  if (group != nullptr) {
    for (const auto& entry : group->GetObject()) {
      const int index = indexOf(m_data->transformConstraints, entry.name.GetString());
      if (index < 0) return Fail(std::string("Transform constraint not found: ") + entry.name.GetString());
      // The four mixes follow the time, which makes the 5 floats of the row. A missing mix counts
      // as 1.
      auto read = [&](const Value& key, float* row) {
        return Float(key, "rotateMix", 1, row[0]) && Float(key, "translateMix", 1, row[1]) &&
               Float(key, "scaleMix", 1, row[2]) && Float(key, "shearMix", 1, row[3]);
      };
      const Value& keys = entry.value;
      const int count = keys.IsArray() ? static_cast<int>(keys.Size()) : 0;
      if (!CurveKeys(keys, std::make_unique<TransformConstraintTimeline>(count, index), 5, read, timelines,
                     duration)) {
        return false;
      }
    }
  }
  if (!ObjectMember(map, "path", group)) return false;
  if (group != nullptr) {
    for (const auto& entry : group->GetObject()) {
      const int index = indexOf(m_data->pathConstraints, entry.name.GetString());
      if (index < 0) return Fail(std::string("Path constraint not found: ") + entry.name.GetString());
      const PathConstraintData& data = *m_data->pathConstraints[static_cast<size_t>(index)];
      // Path constraints have one level more than the others: the entry holds an object of
      // timelines by kind, where IK and transform entries hold the keys directly.
      if (!entry.value.IsObject()) return Fail("path constraint timelines are not an object");
      for (const auto& timelineEntry : entry.value.GetObject()) {
        const std::string kind = timelineEntry.name.GetString();
        const Value& keys = timelineEntry.value;
        const int count = keys.IsArray() ? static_cast<int>(keys.Size()) : 0;
        bool ok;
        if (kind == "position" || kind == "spacing") {
          // The constraint's own modes decide whether the numbers are lengths, by the same rule as
          // in ReadPaths. If the two differed, a key would move the constraint on another scale
          // than its setup value.
          const bool scaled = kind == "position" ? data.positionMode == PositionMode::Fixed
                                                 : data.spacingMode != SpacingMode::Percent;
          auto read = [&](const Value& key, float* row) {
            // The value's member has the same name as the timeline, so kind serves as the key for
            // both.
            if (!Float(key, kind.c_str(), 0, row[0])) return false;
            if (scaled) row[0] *= m_scale;
            return true;
          };
          std::unique_ptr<PathConstraintPositionTimeline> timeline;
          if (kind == "position") timeline = std::make_unique<PathConstraintPositionTimeline>(count, index);
          else timeline = std::make_unique<PathConstraintSpacingTimeline>(count, index);
          ok = CurveKeys(keys, std::move(timeline), 2, read, timelines, duration);
        } else if (kind == "mix") {
          // Time, rotation mix and translation mix make up the 3 floats of a row.
          auto read = [&](const Value& key, float* row) {
            return Float(key, "rotateMix", 1, row[0]) && Float(key, "translateMix", 1, row[1]);
          };
          ok = CurveKeys(keys, std::make_unique<PathConstraintMixTimeline>(count, index), 3, read, timelines,
                         duration);
        } else {
          return Fail("Invalid timeline type for a path constraint: " + kind);
        }
        if (!ok) return false;
      }
    }
  }
  return true;
}

// Keys of deform values: the setup vertices (unweighted) or zero offsets
// (weighted), with "vertices" added from "offset" on.
bool TReader::ReadDeformTimelines(const Value& deform, std::vector<std::unique_ptr<Timeline>>& timelines,
                                  float& duration) {
  for (const auto& skinEntry : deform.GetObject()) {
    // Deform timelines are filed under skin, slot and attachment entry, and all three have to
    // exist. The lookup goes by the skin's entry name, not by the attachment's own name.
    const Skin* skin = m_data->FindSkin(skinEntry.name.GetString());
    if (skin == nullptr) return Fail(std::string("Skin not found: ") + skinEntry.name.GetString());
    if (!skinEntry.value.IsObject()) return Fail("deform timelines are not an object");
    for (const auto& slotEntry : skinEntry.value.GetObject()) {
      const SlotData* slot = SlotNamed(slotEntry.name.GetString());
      if (slot == nullptr) return false;
      if (!slotEntry.value.IsObject()) return Fail("deform timelines are not an object");
      for (const auto& entry : slotEntry.value.GetObject()) {
        VertexAttachment* attachment =
            dynamic_cast<VertexAttachment*>(skin->GetAttachment(slot->index, entry.name.GetString()));
        if (attachment == nullptr) return Fail(std::string("Deform attachment not found: ") + entry.name.GetString());
        const Value& keys = entry.value;
        // A weighted attachment has a bone list. Its keys hold offsets added to each bone's x and
        // y, so they start from zeros; an unweighted one holds the positions themselves and starts
        // from the setup vertices.
        const bool weighted = !attachment->GetBones().empty();
        const size_t length = attachment->GetDeformLength();
        auto read = [&](const Value& key, DeformTimeline& timeline, int frame, float time) {
          std::vector<float> values = weighted ? std::vector<float>(length, 0.0f) : attachment->GetVertices();
          const Value* vertices;
          if (!Array(key, "vertices", vertices)) return false;
          if (vertices != nullptr) {
            int offset = 0;
            std::vector<float> given;
            // Deform values are lengths and follow the reader's scale, which the setup vertices
            // they are added to have done already. Only the part that changed need be in the file.
            if (!Int(key, "offset", 0, offset) || !Floats(*vertices, given, m_scale, "a deform vertex")) return false;
            // The sum is formed in size_t, and the stretch from offset on has to fit the
            // attachment. With a length of 8, an offset of 6 takes two values at most.
            if (offset < 0 || static_cast<size_t>(offset) + given.size() > length) {
              return Fail(std::string("deform key out of range: ") + entry.name.GetString());
            }
            // Adds to the starting values: a setup x of 10 with a given 2 becomes 12. Positions
            // outside the given stretch keep their start, and a key without "vertices" is the
            // start itself.
            for (size_t i = 0; i < given.size(); ++i) values[static_cast<size_t>(offset) + i] += given[i];
          }
          timeline.SetFrame(frame, time, std::move(values));
          return Curve(key, timeline, frame);
        };
        const int count = keys.IsArray() ? static_cast<int>(keys.Size()) : 0;
        if (!Keys(keys, std::make_unique<DeformTimeline>(count, slot->index, attachment), read, timelines, duration)) {
          return false;
        }
      }
    }
  }
  return true;
}

// Each key lists slots that move from their setup place by an offset; the
// other slots keep their setup order around them.
bool TReader::ReadDrawOrder(const Value& keys, std::vector<std::unique_ptr<Timeline>>& timelines, float& duration) {
  const int slotCount = static_cast<int>(m_data->slots.size());
  auto read = [&](const Value& key, DrawOrderTimeline& timeline, int frame, float time) {
    const Value* offsets;
    if (!Array(key, "offsets", offsets)) return false;
    std::vector<int> order;
    // A key without "offsets" passes on an empty order. An empty list is something else: it runs
    // through the steps below and yields the full setup order 0, 1, 2 and so on.
    if (offsets != nullptr) {
      order.assign(static_cast<size_t>(slotCount), -1);
      std::vector<int> unchanged;
      // The next setup index not yet dealt with. Slots passed over on the way to a moved one go to
      // unchanged, so in the end each slot is in exactly one of the two groups.
      int original = 0;
      for (const Value& entry : offsets->GetArray()) {
        std::string name;
        int offset = 0;
        if (!RequiredString(entry, "slot", name, "a draw order offset") || !Int(entry, "offset", 0, offset)) return false;
        const SlotData* slot = SlotNamed(name);
        if (slot == nullptr) return false;
        // The entries have to follow the setup order. As original has moved past each slot once it
        // is placed, this also refuses a slot listed twice.
        if (slot->index < original) return Fail("draw order offsets are out of order");
        while (original != slot->index) unchanged.push_back(original++);
        const int place = original + offset;
        // Two moved slots may not claim the same place.
        if (place < 0 || place >= slotCount || order[static_cast<size_t>(place)] != -1) {
          return Fail("draw order offset out of range: " + name);
        }
        // order maps a drawing place to a slot's setup index, with -1 for a place still free.
        order[static_cast<size_t>(place)] = original++;
      }
      while (original < slotCount) unchanged.push_back(original++);
      // Fills the free places from the back with the unmoved slots, last one first, which keeps
      // them in setup order. With four slots and slot 2 moved by -2, order is 2, -1, -1, -1 and
      // unchanged is 0, 1, 3; the result is 2, 0, 1, 3.
      for (int i = slotCount - 1; i >= 0; --i) {
        if (order[static_cast<size_t>(i)] != -1) continue;
        if (unchanged.empty()) return Fail("draw order offsets overlap");
        order[static_cast<size_t>(i)] = unchanged.back();
        unchanged.pop_back();
      }
    }
    timeline.SetFrame(frame, time, std::move(order));
    return true;
  };
  const int count = keys.IsArray() ? static_cast<int>(keys.Size()) : 0;
  return Keys(keys, std::make_unique<DrawOrderTimeline>(count), read, timelines, duration);
}

bool TReader::ReadEventKeys(const Value& keys, std::vector<std::unique_ptr<Timeline>>& timelines, float& duration) {
  auto read = [&](const Value& key, EventTimeline& timeline, int frame, float time) {
    Event event;
    std::string name;
    event.time = time;
    if (!RequiredString(key, "name", name, "an event key")) return false;
    // The event has to be defined in the skeleton, so ReadEvents must have run. The pointer leads
    // to data owned by m_data, which the timeline will live in as well.
    event.data = m_data->FindEvent(name);
    if (event.data == nullptr) return Fail("Event not found: " + name);
    // What a key leaves out comes from the event's definition: a volume of 0.5 there holds for
    // each key without a "volume" of its own. The audio path cannot be changed by a key.
    if (!Int(key, "int", event.data->intValue, event.intValue) ||
        !Float(key, "float", event.data->floatValue, event.floatValue) ||
        !String(key, "string", event.data->stringValue, event.stringValue) ||
        !Float(key, "volume", event.data->volume, event.volume) ||
        !Float(key, "balance", event.data->balance, event.balance)) {
      return false;
    }
    timeline.SetFrame(frame, std::move(event));
    return true;
  };
  const int count = keys.IsArray() ? static_cast<int>(keys.Size()) : 0;
  return Keys(keys, std::make_unique<EventTimeline>(count), read, timelines, duration);
}

bool TReader::ReadAnimation(const std::string& name, const Value& map) {
  if (!map.IsObject()) return Fail("animation is not an object: " + name);
  std::vector<std::unique_ptr<Timeline>> timelines;
  // Shared by all groups below; each timeline raises it to its own last key. It stays 0 for an
  // animation without keys.
  float duration = 0;
  const Value* group;
  // The group is tested for null before it is read, so an absent one is skipped, while one of the
  // wrong kind has already failed in ObjectMember.
  if (!ObjectMember(map, "slots", group) || (group != nullptr && !ReadSlotTimelines(*group, timelines, duration))) {
    return false;
  }
  if (!ObjectMember(map, "bones", group) || (group != nullptr && !ReadBoneTimelines(*group, timelines, duration))) {
    return false;
  }
  if (!ReadConstraintTimelines(map, timelines, duration)) return false;
  if (!ObjectMember(map, "deform", group) || (group != nullptr && !ReadDeformTimelines(*group, timelines, duration))) {
    return false;
  }
  const Value* keys = Member(map, "drawOrder");
  // Both spellings are accepted; the second is looked at only when the first is absent.
  if (keys == nullptr) keys = Member(map, "draworder");
  if (keys != nullptr && !ReadDrawOrder(*keys, timelines, duration)) return false;
  keys = Member(map, "events");
  if (keys != nullptr && !ReadEventKeys(*keys, timelines, duration)) return false;
  // The animation is stored only after all its groups were read, and takes the timelines over.
  m_data->animations.push_back(std::make_unique<Animation>(name, std::move(timelines), duration));
  return true;
}

// [SECTION] The reader

std::unique_ptr<SkeletonData> TReader::Read(const Value& root) {
  if (!root.IsObject()) {
    Fail("the skeleton text is no JSON object");
    return nullptr;
  }
  m_data = std::make_unique<SkeletonData>();
  // The order follows what names what: slots need bones, constraints need bones and slots, and
  // skins need all of these. Meshes are linked once the skins are complete. Animations come last,
  // since deform keys start from the vertices of finished meshes and event keys take defaults from
  // the events.
  if (!ReadSkeletonInfo(root) || !ReadBones(root) || !ReadSlots(root) || !ReadIk(root) || !ReadTransforms(root) ||
      !ReadPaths(root) || !ReadSkins(root) || !LinkMeshes() || !ReadEvents(root)) {
    return nullptr;
  }
  const Value* animations;
  if (!ObjectMember(root, "animations", animations)) return nullptr;
  if (animations != nullptr) {
    for (const auto& entry : animations->GetObject()) {
      if (!ReadAnimation(entry.name.GetString(), entry.value)) return nullptr;
    }
  }
  // m_data is a member and not a local, so it has to be moved out explicitly; a plain return would
  // try to copy it.
  return std::move(m_data);
}

}  // namespace

// Makes a loader of its own on the atlas and keeps it for the reader's lifetime. m_loader is set
// from m_ownLoader, so m_ownLoader has to be declared first in the class, as members are
// initialised in that order.
SkeletonJson::SkeletonJson(Atlas* atlas)
    : m_ownLoader(std::make_unique<AtlasAttachmentLoader>(atlas)), m_loader(m_ownLoader.get()) {}

// Uses the caller's loader without owning it, so the loader has to outlive this object.
SkeletonJson::SkeletonJson(AttachmentLoader* loader) : m_loader(loader) {}

SkeletonJson::~SkeletonJson() = default;

SkeletonData* SkeletonJson::ReadSkeletonData(const char* json) {
  // Cleared for each read, because Fail would otherwise keep the message of an earlier one.
  m_error.clear();
  rapidjson::Document document;
  // A null text and one that does not parse share the same message. The null test comes first
  // because strlen must not be given a null pointer.
  if (json == nullptr || !ParseBoundedJson(std::string(json, std::strlen(json)), document)) {
    m_error = "the skeleton text is not JSON, or nests deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return nullptr;
  }
  // The reader writes into m_error directly. It lives only for this call, as does the document
  // that its values point into.
  TReader reader(*m_loader, m_scale, m_error);
  std::unique_ptr<SkeletonData> data = reader.Read(document);
  // Makes sure that a null result comes with some message, even if a reading step returned false
  // without calling Fail.
  if (data == nullptr && m_error.empty()) m_error = "the skeleton could not be read";
  // Ownership passes to the caller, who has to delete the data. Null is returned after a failure.
  return data.release();
}

SkeletonData* SkeletonJson::ReadSkeletonDataFile(const std::string& utf8Path) {
  std::string text;
  if (!GetDefaultSpineExtension()->ReadFile(utf8Path, text)) {
    // Assigned directly, replacing the message of an earlier read; ReadSkeletonData, which clears
    // it, is not reached on this path.
    m_error = "Unable to read skeleton file: " + utf8Path;
    return nullptr;
  }
  return ReadSkeletonData(text.c_str());
}

}  // namespace spine
