// The library the dynamic-library tests load by its bare name from the test program's run path.
extern "C" __attribute__((visibility("default"))) int ZorelOsProbe() {
    return 42;
}
