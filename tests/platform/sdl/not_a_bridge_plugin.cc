// A library that is no bridge plugin: it lacks the entry point.
extern "C" __attribute__((visibility("default"))) int not_a_bridge() { return 0; }
