// Test helper of the renderer's tests: a picture of the renderer's picture
// interface that records what the screen pictures are given, carries a
// renderer texture a test sets, and "decodes" the files a test registers as
// RGBA pixels, without any picture code.
//
//   TFakePictures pictures;                  // installed while it lives
//   pictures.AddFile(u"fire.png", 2, 1, {...8 bytes...});
#pragma once

#include <map>
#include <vector>

#include "render/ScreenPicture.h"

class TFakeScreenPicture : public TScreenPicture {
 public:
  // The files DecodeRgba knows: path -> width, height, RGBA bytes.
  struct TFile {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
  };
  static std::map<WString, TFile>& Files() {
    static std::map<WString, TFile> files;
    return files;
  }

  void ShowBlockPixels(uint8_t* pixels, int width, int height, TMemoryBlock* block) override {
    m_pixels = pixels;
    m_width = width;
    m_height = height;
    m_block = block;
  }
  void LeaveBlock(const TMemoryBlock* block) override {
    if (m_block != block || m_pixels == nullptr) return;
    m_copy.assign(m_pixels, m_pixels + size_t(m_width) * size_t(m_height) * 3);
    m_pixels = m_copy.data();
    m_block = nullptr;
  }
  void Unload() override {
    m_pixels = nullptr;
    m_block = nullptr;
    m_copy.clear();
    ++m_unloads;
  }
  TRenderTexture* GetRenderTexture() const override { return m_texture; }
  bool DecodeRgba(const WString& path, std::vector<uint8_t>& rgba, int& width, int& height) override {
    m_decoded.push_back(path);
    const auto it = Files().find(path);
    if (it == Files().end()) return false;
    rgba = it->second.rgba;
    width = it->second.width;
    height = it->second.height;
    return true;
  }

  uint8_t* m_pixels = nullptr;
  int m_width = 0;
  int m_height = 0;
  TMemoryBlock* m_block = nullptr;
  std::vector<uint8_t> m_copy;
  int m_unloads = 0;
  TRenderTexture* m_texture = nullptr;  // not owned
  std::vector<WString> m_decoded;
};

// Installs the fake pictures as the renderer's picture factory while it lives.
class TFakePictures {
 public:
  TFakePictures() { SetScreenPictureFactory(&Make); }
  ~TFakePictures() {
    SetScreenPictureFactory(nullptr);
    TFakeScreenPicture::Files().clear();
  }
  TFakePictures(const TFakePictures&) = delete;
  TFakePictures& operator=(const TFakePictures&) = delete;

  void AddFile(const WString& path, int width, int height, std::vector<uint8_t> rgba) {
    TFakeScreenPicture::Files()[path] = TFakeScreenPicture::TFile{width, height, std::move(rgba)};
  }

 private:
  static TScreenPicture* Make() { return new TFakeScreenPicture(); }
};
