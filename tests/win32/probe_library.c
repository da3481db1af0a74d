/* A library for LoadLibraryA to find; PROBE_ANSWER tells the two builds apart. */
__attribute__((visibility("default"))) int Probe(void) { return PROBE_ANSWER; }
