// The preloader thread's loop: take a picture, read its header, wait for
// room in the block, decode, hand it back together with entering it in the
// work list, so the main thread never sees a decoded picture that is not
// in the list.
#include "media/pictures/TPicturePreloader.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "media/pictures/TPictureIO.h"

namespace {

TPreloaderThread* MakePreloader(TPictureLoadQueue& queue, int blockSize, int lane) {
  return new TPicturePreloader(queue, blockSize, lane);
}

}  // namespace

void InstallPicturePreloaders() { SetPreloaderFactory(&MakePreloader); }

TPicturePreloader::TPicturePreloader(TPictureLoadQueue& queue, int blockSize, int lane)
    : m_lane(lane), m_queue(queue), m_blockSize(blockSize) {
  m_block.data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(std::max(m_blockSize, 1))));
  m_block.size = m_block.data != nullptr ? m_blockSize : 0;
}

TPicturePreloader::~TPicturePreloader() { std::free(m_block.data); }

void TPicturePreloader::Stop() {
  m_stop = true;
  TMutexLocker lock(m_mutex);
  m_inWork.clear();
}

void TPicturePreloader::Remove(TLoadablePicture* picture) {
  TMutexLocker lock(m_mutex);
  auto it = std::find(m_inWork.begin(), m_inWork.end(), picture);
  if (it != m_inWork.end()) m_inWork.erase(it);
  LeaveBlock(*static_cast<TPictureIO*>(picture));
}

void TPicturePreloader::LeaveBlock(TPictureIO& picture) {
  // Once the work list is empty the block is reused, and a later load on
  // the main thread would decode into it beside this thread. Pixels still
  // in it (a decoded picture withdrawn before its upload) go with it.
  if (picture.GetExternalBlock() != &m_block) return;
  picture.FreePixels();
  picture.SetExternalBlock(nullptr);
}

int TPicturePreloader::GetWorkCount() {
  TMutexLocker lock(m_mutex);
  return static_cast<int>(m_inWork.size());
}

void TPicturePreloader::HandBack(TPictureIO& picture) {
  TMutexLocker lock(m_mutex);
  m_inWork.push_back(&picture);
  m_queue.PushDecoded(&picture);
}

bool TPicturePreloader::WaitForRoom(TPictureIO& picture, int64_t bytes) {
  if (int64_t(m_block.size) - m_block.used >= bytes) return true;
  for (;;) {
    if (picture.GetAbort()) {
      picture.CloseDecoder();
      LeaveBlock(picture);
      picture.SetLoadState(kLoadStateFinished);
      return false;
    }
    {
      TMutexLocker lock(m_mutex);
      if (m_inWork.empty()) break;
    }
    if (m_stop) {
      // Stopping: the picture is left unfinished; nobody uploads any more.
      picture.CloseDecoder();
      LeaveBlock(picture);
      return false;
    }
    SDL_Delay(2);
  }
  m_block.used = 0;
  return true;
}

void* TPicturePreloader::Entry() {
  while (!m_stop) {
    m_queue.WaitForWork();
    if (m_stop) break;
    auto* picture = static_cast<TPictureIO*>(m_queue.TakeNext());
    if (picture == nullptr) {
      SDL_Delay(2);
      continue;
    }
    picture->SetExternalBlock(&m_block);
    picture->SetPreloader(this);
    const TPoint size = picture->ReadHeaderForPreload();
    if (size.x == -1 && size.y == -1) {
      HandBack(*picture);
      continue;
    }
    const int64_t bytes = PictureByteCount(size.x, size.y, 4);
    if (!WaitForRoom(*picture, bytes)) continue;
    picture->ReadData(m_lane);
    if (picture->GetPixels() != nullptr) m_block.used += static_cast<int32_t>(bytes);
    HandBack(*picture);
  }
  return nullptr;
}
