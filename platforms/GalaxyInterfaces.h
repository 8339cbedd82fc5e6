// The GOG Galaxy apps interface that the galaxy script table asks, as the
// Galaxy library's Apps entry point returns it. Our own declaration with
// exactly the call the table makes.
#pragma once

#include <cstdint>

class TGalaxyApps {
 public:
  virtual ~TGalaxyApps() = default;
  // The language of the product (0: the game itself).
  virtual const char* GetCurrentGameLanguage(uint64_t productId) = 0;
};
