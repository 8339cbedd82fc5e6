// The six entity events with their payloads. The physics system sends the
// update events (broadcast) and the contacts (to the entities of both
// fixtures); the running animations send the animation events to owners.
#pragma once

class b2Contact;
class TGAnimation;

struct UpdateEvent {
  float seconds = 0;  // since the last frame
};
struct FixedUpdateEvent {};  // after each fixed 0.02 s step
struct ContactBeginEvent {
  b2Contact* contact = nullptr;
};
struct ContactEndEvent {
  b2Contact* contact = nullptr;
};
struct AnimationReleasedEvent {
  TGAnimation* animation = nullptr;
};
struct AnimationAttachedEvent {
  TGAnimation* animation = nullptr;
};
