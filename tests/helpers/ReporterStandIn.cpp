// A stand-in crash reporter for the crash-handler tests. As the first thing
// it does it reads the signal mask it was started with, then writes
// "<first argument>.reported": a line "SigBlk: <mask in hex>" (bit n-1 for
// signal n, as /proc shows it), then each argument on a line of its own.
// The file appears whole (written as ".part", then renamed).
#include <signal.h>
#include <stdio.h>

#include <cstdint>
#include <string>

int main(int argc, char** argv) {
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  uint64_t bits = 0;
  for (int s = 1; s <= 64; ++s) {
    if (sigismember(&blocked, s) == 1) bits |= uint64_t(1) << (s - 1);
  }
  if (argc < 2) return 2;
  const std::string report = std::string(argv[1]) + ".reported";
  const std::string part = report + ".part";
  FILE* f = fopen(part.c_str(), "w");
  if (f == nullptr) return 1;
  fprintf(f, "SigBlk: %016llx\n", static_cast<unsigned long long>(bits));
  for (int i = 1; i < argc; ++i) fprintf(f, "%s\n", argv[i]);
  if (fclose(f) != 0) return 1;
  return rename(part.c_str(), report.c_str()) == 0 ? 0 : 1;
}
