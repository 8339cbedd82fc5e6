// The import map and its resolver: bytes hash as signed numbers, names are
// found only by the same length and bytes, an unknown name is null even in
// a bucket that holds others, and a new address replaces the old one.

#include <gtest/gtest.h>

#include <string>

#include "nemra/codegen/ImportAddressMap.h"

namespace {

// The bucket of an import name as the map's owners compute it, with each
// byte taken as a signed or an unsigned number.
template <class Byte>
uint32_t ReferenceBucket(const std::string& name) {
  uint64_t h = 0;
  for (const char c : name) {
    h += static_cast<uint64_t>(static_cast<int64_t>(static_cast<Byte>(c)));
    h *= 1025;
    h ^= h >> 6;
  }
  h *= 9;
  h ^= h >> 11;
  h *= 32769;
  return static_cast<uint32_t>(h % kImportAddressBuckets);
}

int g_first, g_second, g_third;

}  // namespace

TEST(ImportAddressMap, BytesAbove127HashAsSignedNumbers) {
  const std::string names[] = {"string::CleanUp", "\xC3\xA9t\xC3\xA9", "op\x80", "op\xFF", "\xFE"};
  bool signednessMatters = false;
  for (const std::string& name : names) {
    EXPECT_EQ(NameBucket(name, kImportAddressBuckets), ReferenceBucket<int8_t>(name)) << name;
    signednessMatters = signednessMatters || ReferenceBucket<int8_t>(name) != ReferenceBucket<uint8_t>(name);
  }
  EXPECT_TRUE(signednessMatters) << "the names do not tell signed from unsigned bytes";

  RegisterNativeImport("imp\x80", &g_first);
  RegisterNativeImport("imp\x81", &g_second);
  EXPECT_EQ(MirImportResolver("imp\x80"), &g_first);
  EXPECT_EQ(MirImportResolver("imp\x81"), &g_second);
}

TEST(ImportAddressMap, OnlyTheSameLengthAndBytesMatch) {
  // The map lives as long as the process: each run has names of its own.
  static int round = 0;
  const std::string prefix = "Prefix" + std::to_string(++round);
  const std::string longer = prefix + "Deref";
  RegisterNativeImport(longer, &g_first);
  EXPECT_EQ(MirImportResolver(prefix.c_str()), nullptr);
  EXPECT_EQ(MirImportResolver((longer + "s").c_str()), nullptr);
  RegisterNativeImport(prefix, &g_second);
  EXPECT_EQ(MirImportResolver(prefix.c_str()), &g_second);
  EXPECT_EQ(MirImportResolver(longer.c_str()), &g_first);

  // An unknown name in the bucket of a known one.
  const std::string known = "BucketMate";
  RegisterNativeImport(known, &g_third);
  std::string mate;
  for (int i = 0; mate.empty(); ++i) {
    const std::string candidate = "mate" + std::to_string(i);
    if (NameBucket(candidate, kImportAddressBuckets) == NameBucket(known, kImportAddressBuckets)) mate = candidate;
  }
  EXPECT_EQ(MirImportResolver(mate.c_str()), nullptr);
  EXPECT_EQ(MirImportResolver(known.c_str()), &g_third);
  EXPECT_EQ(MirImportResolver(""), nullptr);
}

TEST(ImportAddressMap, ANewAddressReplacesTheOldOne) {
  RegisterNativeImport("Replaced", &g_first);
  const int count = ImportAddressMap().Count();
  RegisterNativeImport("Replaced", &g_second);
  EXPECT_EQ(MirImportResolver("Replaced"), &g_second);
  EXPECT_EQ(ImportAddressMap().Count(), count);
}
