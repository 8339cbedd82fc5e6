// TCAnimation: the playback source (frame pictures, model or skeleton), the
// update step with its replay modes, loops and waits, the frame pause, the
// placing of the current frame and the skeleton time conversions.
//
// [SECTION] Construction and destruction  [SECTION] Start and update
// [SECTION] Cycles and frames              [SECTION] Accessors
// [SECTION] Pictures                       [SECTION] Skeleton time

#include "runtime/TCAnimation.h"

#include <algorithm>
#include <cmath>

#include "animation/BonesSystem.h"
#include "animation/TModel3D.h"
#include "animation/TModel3DCache.h"
#include "animation/TSpineDataCache.h"
#include "base/Log.h"
#include "base/NumberCast.h"
#include "data/TCorvantine.h"
#include "data/schema/AnimationOperations.h"
#include "data/schema/EngineRandom.h"
#include "data/schema/SchemaIds.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// One frame of a skeleton animation without a pause of its own, in seconds.
constexpr double kSkeletonStep = 0.03334;
// The hidden wait before a cycle of a loop-random animation: 5000 ms and up
// to 14999 ms more.
constexpr int kLoopWaitMinMs = 5000;
constexpr int kLoopWaitSpreadMs = 15000;

// A draw of 32000 gives 5000 + 32000 % 15000 = 7000 ms.
int LoopWaitMs() { return kLoopWaitMinMs + EngineRandom() % kLoopWaitSpreadMs; }

}  // namespace

// [SECTION] Construction and destruction

TCAnimation::TCAnimation(const TCorObjRef& activeCopy, const TCorObjRef& dataObject)
    : TSAnimation(activeCopy), m_dataObject(dataObject) {
  // Two rows are in play throughout: the plain getters and setters work on the active copy, which
  // holds the state of this run, while m_dataObject holds the settings of the animation.
  if (!IsEmpty() && !m_dataObject.IsEmpty()) SetName(m_dataObject.GetNameBuffer());
  const TCorObjRef parent = m_dataObject.GetParent();
  m_outfitAnimation = !parent.IsEmpty() && parent.GetKey().tableIndex == T::Outfits;
  if (m_outfitAnimation && OutfitHasModel(m_dataObject)) {
    // A model animation loads no frame pictures, also when the model fails.
    SetupModel(parent);
    return;
  }
  // A skeleton that cannot be set up falls through to the frame pictures, whereas the model branch
  // above has already returned.
  if (UsesSkeletonModel(m_dataObject) && SetupSkeleton(parent)) return;
  std::vector<TSprite> sprites;
  m_dataObject.GetSprites(F::AnimationSprites, sprites);
  m_frames.reserve(sprites.size());
  for (const TSprite& sprite : sprites) m_frames.push_back(new TPictureIO(sprite, m_outfitAnimation));
}

// Each early return leaves m_model null and, as the constructor loads no pictures after this, an
// animation without frames.
void TCAnimation::SetupModel(const TCorObjRef& parent) {
  TModel3DCache* cache = TModel3DCache::Instance();
  if (!cache) return;
  m_modelFile = parent.GetPath(F::OutfitModel);
  // The cache is keyed by file, so the model and its textures are loaded for the first animation
  // that uses them; later ones only create their own instance.
  if (!cache->Contains(m_modelFile)) {
    if (TModel3DRenderer* loaded = cache->Load(m_modelFile, parent, false)) {
      std::vector<TUtf8Buffer> paths;
      parent.GetPaths(F::OutfitModelTextures, paths);
      std::vector<WString> textures;
      for (const TUtf8Buffer& path : paths) textures.push_back(path.ToCanonicalPath());
      cache->SetModelTextures(loaded, textures);
    }
  }
  // Asked again because the load above may have failed.
  if (!cache->Contains(m_modelFile)) return;
  TModel3D* model = cache->CreateInstance(m_modelFile, m_dataObject.GetInt(F::AnimationModelAnimIndex));
  if (!model) return;
  const double speed = model->GetEffectiveSpeed(m_dataObject.GetInt(F::AnimationModelAnimSpeed));
  // The effective speed is written back to the data row because Update reads the cycle's duration
  // for the speed found in this field.
  m_dataObject.SetInt(F::AnimationModelAnimSpeed, SaturatingFloatToInt(speed), kSetIfChanged);
  m_modelFrame = 0;
  SetModel(model);
  cache->EnsureSetUp(m_modelFile);
}

bool TCAnimation::SetupSkeleton(const TCorObjRef& parent) {
  TSpineDataCache* cache = TSpineDataCache::Instance();
  if (parent.IsEmpty()) return false;
  const int table = parent.GetKey().tableIndex;
  // An object names a single model file, while an outfit has a list of files and is looked up by
  // its id. A parent from another table gives no skeleton.
  if (table == T::Objects) {
    m_skeleton = cache->GetByFile(parent.GetPath(F::ObjectModel));
  } else if (table == T::Outfits) {
    std::vector<TUtf8Buffer> paths;
    if (parent.GetPaths(F::OutfitModelFiles, paths) > 0) {
      std::vector<WString> files;
      for (const TUtf8Buffer& path : paths) files.push_back(path.ToCanonicalPath());
      m_skeleton = cache->GetById(parent.GetKey().objectId, files);
    }
  }
  if (!m_skeleton) return false;
  const std::string name = WStringToUtf8(m_dataObject.GetStringW(F::AnimationModelName));
  if (table == T::Outfits) {
    WString file = m_dataObject.GetPath(F::AnimationModelFile);
    std::replace(file.begin(), file.end(), u'\\', u'/');
    m_skeletonHandle = m_skeleton->StartFileAnimation(WStringToUtf8(file), name, true);
  } else {
    m_skeletonHandle = m_skeleton->StartAnimationByName(name, true);
  }
  if (m_skeletonHandle == kNoTrack) {
    // A skeleton that did not load, or lacks the animation: the frame
    // pictures stand in.
    cache->Release(m_skeleton);
    // Whether m_skeleton is null decides how Update plays the animation, so it must be null again
    // before the frame pictures take over.
    m_skeleton = nullptr;
    return false;
  }
  return true;
}

TCAnimation::~TCAnimation() {
  // This may point at one of the pictures deleted below.
  m_currentPicture = nullptr;
  if (!m_frames.empty()) {
    // Pictures a preloader is decoding leave the list: the queue deletes
    // them as orphans once the preloader is done.
    std::vector<TLoadablePicture*> pictures(m_frames.begin(), m_frames.end());
    // This has to come before the deletion: only the pictures still in the local list afterwards
    // are deleted here, so one that is being decoded is not freed under the preloader.
    if (g_renderer) g_renderer->GetLoadQueue().RemoveMany(pictures);
    for (TLoadablePicture* picture : pictures) delete static_cast<TPictureIO*>(picture);
    m_frames.clear();
  }
  RemoveObject();
  if (m_model) {
    if (TModel3DCache* cache = TModel3DCache::Instance()) cache->Release(m_model);
    m_model = nullptr;
  }
  if (m_skeleton) {
    // The track belongs to the skeleton, so it is given back before the skeleton itself is
    // released.
    m_skeleton->ReleaseTrack(m_skeletonHandle);
    TSpineDataCache::Instance()->Release(m_skeleton);
    m_skeleton = nullptr;
  }
}

// [SECTION] Start and update

void TCAnimation::Start(bool reverse, float scale) {
  int loops = m_dataObject.GetInt(F::AnimationNumberOfLoops);
  if (loops < 0) {
    LOG_WARN(u"Animation \"%s\" (data id: %d) has an invalid number of loops (%d).", m_dataObject.GetName(),
             m_dataObject.GetKey().objectId, loops);
    loops = 0;
  }
  SetInt(F::AnimationLoops, loops, kSetQuiet);
  const int replay = m_dataObject.GetInt(F::AnimationReplay);
  const bool opposite = replay == kReplayBackwards || replay == kReplayBackAndForth;
  // The two directions cancel out: a backwards animation started in reverse plays forwards. Back
  // and forth starts with the flag turned round because the first RestartCycle flips it: without
  // reverse it is set to true here, and the first cycle flips it to false and runs forwards.
  SetBool(F::PlayOppositeDirection, reverse != opposite, kSetQuiet);
  SetPoint(F::AnimationCurrentPosition, m_dataObject.GetPoint(F::AnimationPosition), kSetQuiet);
  SetFloat(F::AnimationSize, scale, kSetQuiet);
  // -1 means that no frame has been chosen yet. The next Update that gets past a wait then picks
  // one at once, whatever the pause.
  SetInt(F::AnimationCurrentSpriteIndex, -1, kSetQuiet);
  m_currentPicture = nullptr;
  m_awaitingStart = false;
  SetBool(F::AnimationActive, true, kSetQuiet);
  if (m_dataObject.GetBool(F::AnimationLoopRandom)) {
    // A loop-random animation waits before its first cycle too, not only between cycles.
    SetInt(F::AnimationWaitingTime, LoopWaitMs(), kSetQuiet);
    SetBool(F::AnimationWaiting, true, kSetQuiet);
  } else {
    SetBool(F::AnimationWaiting, false, kSetQuiet);
  }
  SetInt(F::FrameCount, 0, kSetQuiet);
  // The range counts from 1 and includes its end, while the sprite index counts from 0: five
  // pictures give the range 1 to 5 and the indexes 0 to 4.
  SetInt(F::AnimationFirstFrame, 1, kSetQuiet);
  SetInt(F::AnimationLastFrame, static_cast<int>(m_frames.size()), kSetQuiet);
  if (!m_model) {
    m_elapsed = 0;
  } else if (!m_model->IsCurrentAnimation()) {
    // The model keeps its own clock while it already shows this animation.
    m_elapsed = 0;
    m_model->SelectAnimation();
  }
}

void TCAnimation::Update(bool force) {
  if (!GetBool(F::AnimationActive)) return;
  if (m_dataObject.GetBool(F::AnimationLoopRandom) && AllowsLoopWait() && GetBool(F::AnimationWaiting)) {
    // m_elapsed does not move in here; it comes from AddElapsed or SetElapsedSeconds. The wait is
    // tested before force is looked at, so forcing does not cut it short.
    if (m_elapsed < GetInt(F::AnimationWaitingTime)) {
      m_currentPicture = nullptr;
      return;
    }
    SetBool(F::AnimationWaiting, false, kSetQuiet);
    // The time spent waiting must not count towards the first frame or the cycle that follows.
    m_elapsed = 0;
  }
  const int pause = GetFramePause();
  const int index = GetInt(F::AnimationCurrentSpriteIndex);

  if (m_model) {
    // A model has no sprite index to run out of range, so its cycle ends once the elapsed time
    // exceeds the duration at the stored speed.
    if (m_elapsed > m_model->GetDurationMs(m_dataObject.GetInt(F::AnimationModelAnimSpeed))) EndCycle(GetLoops());
    OnFrameChanged();
    return;
  }
  if (m_skeleton) {
    const float t = PlayToSkeletonTime(static_cast<float>(m_elapsed) / 1000.0f);
    const float end = SkeletonToPlayTime(m_skeleton->GetTrackDuration(m_skeletonHandle));
    if (t > end) EndCycle(GetLoops());
    OnFrameChanged();
    return;
  }

  // With a pause of 100, the frame stays at 99 ms and moves on at 100 ms. A pause of 0 advances at
  // every update, and a negative one holds the frame until force is set or the index lies outside
  // the range.
  const bool advance = index == -1 || (m_elapsed >= pause && pause >= 0) || force ||
                       index < GetInt(F::AnimationFirstFrame) - 1 || index > GetInt(F::AnimationLastFrame) - 1;
  if (!advance) return;
  const int loops = GetLoops();
  if (IsInFinalLoop() && m_currentPicture) {
    // The frame is not shown again in this run.
    m_currentPicture->ReleaseTexture();
  }
  // The surplus is dropped, not carried over: 130 ms against a pause of 100 moves one frame on and
  // starts the next one at 0.
  m_elapsed = 0;
  if (index == -1) {
    RestartCycle();
  } else {
    AdvanceFrame();
  }
  // The index may now lie just outside the range. With three frames it goes from 2 to 3, and
  // EndCycle either puts it on the start of a new cycle or makes the animation inactive, so the
  // out-of-range index itself shows nothing.
  if (IsAtEnd()) EndCycle(loops);
  ShowFrameAt(GetInt(F::AnimationCurrentSpriteIndex));
}

// An index of -1, as during a wait, and an inactive animation both end with no picture.
void TCAnimation::ShowFrameAt(int index) {
  if (GetBool(F::AnimationActive) && index >= 0 && index < static_cast<int>(m_frames.size())) {
    m_currentPicture = m_frames[static_cast<size_t>(index)];
  } else {
    m_currentPicture = nullptr;
  }
}

// [SECTION] Cycles and frames

void TCAnimation::GetRange(int& first, int& last) const {
  last = GetInt(F::AnimationLastFrame);
  // Start sets the range 1 to 0 when there are no pictures; lowering the first frame to the last
  // keeps the range from being reversed.
  first = std::min(GetInt(F::AnimationFirstFrame), last);
}

void TCAnimation::EndCycle(int loops) {
  // The picture path of Update has already read the loop count and reset the clock; for the other
  // kinds both happen here.
  if (!IsSpriteAnimation()) {
    loops = GetLoops();
    m_elapsed = 0;
  }
  // 0 repeats without end, and 1 is the last cycle. A count of 3 goes to 2, then to 1, and the
  // third end makes the animation inactive: three cycles in all.
  if (loops == 0) {
    NextCycle();
  } else if (loops == 1) {
    SetBool(F::AnimationActive, false, kSetQuiet);
  } else {
    NextCycle();
    SetInt(F::AnimationLoops, loops - 1, kSetQuiet);
  }
}

void TCAnimation::NextCycle() {
  if (m_dataObject.GetBool(F::AnimationLoopRandom)) {
    // The animation disappears and waits before the next cycle.
    SetInt(F::AnimationCurrentSpriteIndex, -1, kSetQuiet);
    // The clock is at 0 here, reset by Update for pictures and by EndCycle otherwise, so the new
    // wait counts in full.
    SetInt(F::AnimationWaitingTime, LoopWaitMs(), kSetQuiet);
    SetBool(F::AnimationWaiting, true, kSetQuiet);
  } else {
    RestartCycle();
  }
}

void TCAnimation::RestartCycle() {
  // A model is placed by its clock, not by the sprite index, so a new cycle only needs the
  // notification.
  if (m_model) {
    OnFrameChanged();
    return;
  }
  int first = 0;
  int last = 0;
  GetRange(first, last);
  int index = GetInt(F::AnimationCurrentSpriteIndex);
  switch (m_dataObject.GetInt(F::AnimationReplay)) {
    case kReplayBackAndForth: {
      // With five frames, a cycle that ran forwards to index 4 turns to max(0, 3) = 3, and one
      // that ran back to 0 turns to min(4, 1) = 1.
      const bool backwards = !GetBool(F::PlayOppositeDirection);
      SetBool(F::PlayOppositeDirection, backwards, kSetIfChanged);
      // The frame at the turn is not shown twice. With fewer than three
      // frames the index goes to the other end of the range, so two frames
      // alternate and one frame stays.
      index = backwards ? std::max(first - 1, last - 2) : std::min(last - 1, first);
      break;
    }
    case kReplayRandom:
      if (m_frames.empty()) {
        index = -1;
      } else if (first == last) {
        // A range of one frame must not reach the draw below, where last - first would be a
        // division by zero.
        index = first - 1;
      } else {
        // The start frame is drawn from the range without its last frame.
        index = first - 1 + EngineRandom() % (last - first);
      }
      // The start frame is not counted; IsAtEnd relies on the count beginning at 0 with each
      // cycle.
      SetInt(F::FrameCount, 0, kSetQuiet);
      break;
    default:
      // With the range 1 to 5, playing in the opposite direction starts at index 4, otherwise at
      // index 0.
      index = GetBool(F::PlayOppositeDirection) ? last - 1 : first - 1;
      break;
  }
  // Without pictures the index stays at -1, the value for no frame.
  SetInt(F::AnimationCurrentSpriteIndex, std::max(index, -1), kSetQuiet);
  OnFrameChanged();
}

void TCAnimation::AdvanceFrame() {
  int index = GetInt(F::AnimationCurrentSpriteIndex);
  if (m_dataObject.GetInt(F::AnimationReplay) == kReplayRandom) {
    int first = 0;
    int last = 0;
    GetRange(first, last);
    const int count = last - first + 1;
    int next = first - 1;
    // The draw repeats until it differs from the current frame, so no frame follows itself. With a
    // single frame that could never end, hence the test.
    if (count > 1) {
      do {
        next = first - 1 + EngineRandom() % count;
      } while (next == index);
    }
    SetInt(F::FrameCount, GetInt(F::FrameCount) + 1, kSetQuiet);
    index = next;
  } else {
    index += GetBool(F::PlayOppositeDirection) ? -1 : 1;
  }
  // No limit is applied here: the index may step one past either end, which is how IsAtEnd
  // recognises the end of the cycle.
  SetInt(F::AnimationCurrentSpriteIndex, index, kSetQuiet);
  OnFrameChanged();
}

bool TCAnimation::IsAtEnd() const {
  int first = 0;
  int last = 0;
  GetRange(first, last);
  // In random order the index says nothing about the end, so the draws are counted. With four
  // frames, the start frame and three draws are shown; the fourth draw ends the cycle.
  if (m_dataObject.GetInt(F::AnimationReplay) == kReplayRandom) return GetInt(F::FrameCount) == last - first + 1;
  const int index = GetInt(F::AnimationCurrentSpriteIndex);
  // For the range 1 to 3 the end is index 3 when running forwards and -1 when running backwards.
  return index >= last || index < first - 1;
}

int TCAnimation::GetFramePause() const {
  const int index = GetInt(F::AnimationCurrentSpriteIndex);
  if (m_dataObject.GetBool(F::AnimationUseIndividualPause) && index >= 0 &&
      index < static_cast<int>(m_frames.size())) {
    const int own = m_frames[static_cast<size_t>(index)]->GetPause();
    // -1 marks a frame without a pause of its own, which takes the common pause; a 0 is a real
    // value and is used.
    if (own != -1) return own;
  }
  return m_dataObject.GetInt(F::AnimationPause);
}

// [SECTION] Accessors

bool TCAnimation::IsInFinalLoop() const {
  // Update releases the current frame's texture on the strength of this, so random order is left
  // out: there a frame can come up again within the same cycle. An endless animation has the count
  // 0 and never qualifies.
  return m_currentPicture != nullptr && GetLoops() == 1 && GetInt(F::AnimationCurrentSpriteIndex) != -1 &&
         m_dataObject.GetInt(F::AnimationReplay) != kReplayRandom;
}

int TCAnimation::GetLoops() const { return GetInt(F::AnimationLoops); }

TSprite* TCAnimation::GetCurrentSprite() const { return m_currentPicture; }

int TCAnimation::GetFrameIndex() const { return m_model ? m_modelFrame : GetSpriteIndex(); }

int TCAnimation::GetSpriteIndex() const { return GetInt(F::AnimationCurrentSpriteIndex); }

int TCAnimation::GetFrameCount() const {
  // The length is counted at 30 frames per second, so a track of 2 seconds has 60 frames.
  if (m_skeleton) return SaturatingFloatToInt(m_skeleton->GetTrackDuration(m_skeletonHandle) * 30.0);
  if (m_model) return m_model->GetFrameCount();
  return static_cast<int>(m_frames.size());
}

void TCAnimation::SetModel(TModel3D* model) {
  m_model = model;
  if (model) m_modelSprite = model->GetSprite();
}

bool TCAnimation::HasValidFrame() const {
  const int index = GetInt(F::AnimationCurrentSpriteIndex);
  return !m_model && index >= 0 && index < static_cast<int>(m_frames.size());
}

bool TCAnimation::IsLoopRandom() const { return m_dataObject.GetBool(F::AnimationLoopRandom); }
bool TCAnimation::IsMoveAnimation() const { return m_dataObject.GetBool(F::AnimationMove); }
bool TCAnimation::IsRandomOrder() const { return m_dataObject.GetInt(F::AnimationReplay) == kReplayRandom; }
bool TCAnimation::IsEndless() const { return GetInt(F::AnimationLoops) == 0; }
bool TCAnimation::IsInactive() const { return !GetBool(F::AnimationActive); }
bool TCAnimation::IsWaiting() const { return GetBool(F::AnimationWaiting); }

void TCAnimation::SetPosition(const TPoint& position, float scale) {
  SetPoint(F::AnimationCurrentPosition, position, kSetQuiet);
  // A scale of -1 keeps the present size.
  if (scale != -1.0f) SetFloat(F::AnimationSize, scale, kSetQuiet);
}

float TCAnimation::GetSize() const { return GetFloat(F::AnimationSize); }

void TCAnimation::SetModelFrame(int frame) {
  const int count = m_model ? m_model->GetFrameCount() : 0;
  // A frame outside the model's range becomes 0, as does any frame when there is no model: with 10
  // frames, 9 stays and 10 turns into 0.
  m_modelFrame = frame < 0 || frame >= count ? 0 : frame;
}

void TCAnimation::SetElapsedSeconds(float seconds) {
  m_elapsed = SaturatingFloatToInt(static_cast<double>(seconds) * 1000.0);
}

// The sum is formed as a double and only then converted, so the addition itself cannot overflow an
// int.
void TCAnimation::AddElapsed(float ms) { m_elapsed = SaturatingFloatToInt(static_cast<double>(m_elapsed) + ms); }

float TCAnimation::GetFrameProgress() const {
  const int pause = GetFramePause();
  // A pause of 0 would divide by zero below. For 50 ms of a 200 ms pause the result is 0.25, and
  // once the pause is exceeded it stays at 1.
  if (pause == 0) return 0.0f;
  if (m_elapsed > pause) return 1.0f;
  return static_cast<float>(m_elapsed) / static_cast<float>(pause);
}

TPoint TCAnimation::GetFrameTopLeft() const {
  if (!m_currentPicture) return TPoint();
  m_currentPicture->EnsureTexture(TPictureLoadMode::kCachedTexture);
  const TSprite& sprite = *m_currentPicture;
  const TPoint centre = m_dataObject.GetPoint(F::AnimationCenter);
  double x = 0;
  double y = 0;
  if (sprite.IsMirrored()) {
    // The offset is mirrored about the centre. With the centre at 50, the sprite at 10 and a width
    // of 30, the sprite covers -40 to -10 from the centre; mirrored it covers 10 to 40, so its
    // left edge is at 50 - 10 - 30 = 10.
    x = static_cast<double>(centre.x) - sprite.GetPosition().x - sprite.GetWidth();
    y = static_cast<double>(sprite.GetPosition().y) - centre.y;
  } else {
    const TPoint anchor = m_model ? m_model->GetReferencePoint() : centre;
    x = static_cast<double>(sprite.GetPosition().x) - anchor.x;
    y = static_cast<double>(sprite.GetPosition().y) - anchor.y;
  }
  const float size = GetSize();
  // The size is a percentage and scales only the offset from the anchor, not the animation's
  // position: at size 50 an offset of -40 becomes -20.
  if (size != 100.0f) {
    // Rounded half away from zero.
    x = std::round(x * size / 100.0);
    y = std::round(y * size / 100.0);
  }
  const TPoint position = GetPoint(F::AnimationCurrentPosition);
  return TPoint(SaturatingFloatToInt(x + position.x), SaturatingFloatToInt(y + position.y));
}

// [SECTION] Pictures

void TCAnimation::QueueFramePictures(bool bulk) {
  if (!g_renderer) return;
  TPictureLoadQueue& queue = g_renderer->GetLoadQueue();
  for (size_t i = 0; i < m_frames.size(); ++i) {
    // The priority is set before the picture enters the queue. Outside bulk loading each picture
    // carries its frame index, so the frames of one animation are told apart.
    m_frames[i]->SetPriority(bulk ? kPriorityBulk : static_cast<int32_t>(i));
    queue.Enqueue(m_frames[i]);
  }
}

void TCAnimation::LoadFrameTextures() {
  for (TPictureIO* picture : m_frames) picture->EnsureTexture(TPictureLoadMode::kCachedTexture);
}

void TCAnimation::ReleaseFrameTextures() {
  for (TPictureIO* picture : m_frames) picture->ReleaseTexture();
}

// [SECTION] Skeleton time
// Frame j plays pauses[j] / 1000 s when the list has it and it is not -1,
// else one step. Beyond the list every frame is one step, so the frames
// there are taken in one division: a long track must not loop per frame.

namespace {

double PlayDuration(const std::vector<int>& pauses, size_t frame) {
  // A listed pause of 0 is kept and gives a frame that takes no play time.
  if (frame < pauses.size() && pauses[frame] != -1) return pauses[frame] / 1000.0;
  return kSkeletonStep;
}

// Whole steps that fit into rest (at least 0 left); 0 for NaN or below one.
double WholeSteps(double rest) {
  // Written as a negated test because comparisons with NaN are false, so NaN takes this return
  // too.
  if (!(rest >= kSkeletonStep)) return 0.0;
  return std::floor(rest / kSkeletonStep);
}

}  // namespace

float TCAnimation::SkeletonToPlayTime(float seconds) const {
  if (seconds == 0.0f) return 0.01f;
  std::vector<int> pauses;
  // Without a list of pauses both clocks are the same, and the time is returned unchanged, not
  // rounded to steps.
  if (m_dataObject.GetInts(F::AnimationPauses, pauses) == 0) return seconds;
  // The number of whole steps in the skeleton time, then the play durations
  // of that many frames.
  double rest = seconds;
  // For the pauses 100 and -1, a skeleton time of 0.1 s holds two whole steps, with 0.03332 s left
  // over; their play time is 0.1 + 0.03334 = 0.13334 s.
  size_t frames = 0;
  while (frames < pauses.size() && rest - kSkeletonStep >= 0.0) {
    rest -= kSkeletonStep;
    ++frames;
  }
  float sum = 0.0f;
  for (size_t j = 0; j < frames; ++j) sum += static_cast<float>(PlayDuration(pauses, j));
  // If the loop stopped inside the list, the rest is shorter than one step and is dropped; only
  // past the list can it hold further steps.
  if (frames == pauses.size()) sum += static_cast<float>(WholeSteps(rest) * kSkeletonStep);
  return sum;
}

float TCAnimation::PlayToSkeletonTime(float seconds) const {
  std::vector<int> pauses;
  if (m_dataObject.GetInts(F::AnimationPauses, pauses) == 0) return seconds;
  // Works the other way round, taking play durations off the time. For the pauses 100 and -1, 0.15
  // s covers both frames with 0.01666 s left, giving 2 * 0.03334 = 0.06668 s.
  double rest = seconds;
  double frames = 0;
  size_t j = 0;
  for (; j < pauses.size(); ++j) {
    const double duration = PlayDuration(pauses, j);
    // The negated form also leaves the loop when the time is NaN.
    if (!(rest - duration >= 0.0)) break;
    rest -= duration;
    frames += 1;
  }
  if (j == pauses.size()) frames += WholeSteps(rest);
  // The result is a whole number of steps, so the skeleton stands still during a long pause: 0.05
  // s into a first frame of 100 ms is still time 0.
  return static_cast<float>(kSkeletonStep * frames);
}
