// A fake worksheet server that exports two of the worksheet entries.
extern "C" __attribute__((visibility("default"))) int TabulonAPI_GetCurrentTabulonHandle() { return 7; }
extern "C" __attribute__((visibility("default"))) int TabulonAPI_FormatColumn() { return 0; }
