// A library named like a plug-in that does not export the plug-in entry point: the launcher must report and skip it.
extern "C" __attribute__((visibility("default"))) int kdox_sem_entrada() {
    return 0;
}
