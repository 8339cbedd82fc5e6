// A shared library that exports none of the store platforms' entry points:
// the fixture of a store library that loads but offers nothing.
extern "C" int CorvEmptyStoreLibrary() { return 0; }
