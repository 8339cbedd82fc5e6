// Test helper: the storage of one field value as an object has it, packed
// and deliberately at an odd address so that every kind is reached
// unaligned; initialised for its kind and destroyed with it.
#pragma once

#include <vector>

#include "data/FieldValue.h"

class TTestField {
 public:
  explicit TTestField(int kind) : m_kind(kind), m_bytes(FieldKindSize(kind) + 1) { FieldValueInit(kind, Get()); }
  ~TTestField() { FieldValueDestroy(m_kind, Get(), nullptr); }
  TTestField(const TTestField&) = delete;
  TTestField& operator=(const TTestField&) = delete;
  void* Get() { return m_bytes.data() + 1; }

 private:
  int m_kind;
  std::vector<unsigned char> m_bytes;
};
