// The list of registered seams and their probes.

#include "base/Seams.h"

namespace {

struct TSeam {
  const char* name;
  TSeamProbe probe;
};

// Built on first use: seams register during static initialisation, in any
// order of the files.
std::vector<TSeam>& Seams() {
  static std::vector<TSeam> seams;
  return seams;
}

}  // namespace

bool RegisterSeam(const char* name, TSeamProbe probe) {
  Seams().push_back({name, probe});
  return true;
}

std::vector<TSeamState> ReadSeams() {
  std::vector<TSeamState> states;
  states.reserve(Seams().size());
  for (const TSeam& seam : Seams()) states.push_back({seam.name, seam.probe()});
  return states;
}
