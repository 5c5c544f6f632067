// A fake DO-file editor.
extern "C" __attribute__((visibility("default"))) int Dovrel_RunDoFileEditor() { return 42; }
