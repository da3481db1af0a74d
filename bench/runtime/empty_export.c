/* The reference for the dispatch benchmark: an exported function that does nothing. */
__attribute__((visibility("default"))) int empty_export(const void* a, void* b) {
    (void)a;
    (void)b;
    return 0;
}
