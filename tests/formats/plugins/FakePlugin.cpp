// A plug-in library of the tests, built once per role: an importer that accepts files starting
// with "OK", an exporter that writes its description into the file, or a library without a
// description entry. It notes the description it was handed in "<file>.seen".
#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string Described(const unsigned char* Description) {
    return std::string(reinterpret_cast<const char*>(Description) + 1, Description[0]);
}

void Note(const char* FileName, const std::string& Text) {
    if (FILE* F = std::fopen((std::string(FileName) + ".seen").c_str(), "wb")) {
        std::fputs(Text.c_str(), F);
        std::fclose(F);
    }
}

}  // namespace

extern "C" {

#if defined(PLUGIN_IMPORTER)
__attribute__((visibility("default"))) const char* GetPcbImporterDescription() { return PLUGIN_DESCRIPTION; }

__attribute__((visibility("default"))) bool ImportFileIntoPcb(const char* FileName, const unsigned char* Description) {
    Note(FileName, Described(Description));
    FILE* F = std::fopen(FileName, "rb");
    if (!F) return false;
    char Head[2] = {};
    const bool Ok = std::fread(Head, 1, 2, F) == 2 && std::memcmp(Head, "OK", 2) == 0;
    std::fclose(F);
    return Ok;
}
#elif defined(PLUGIN_EXPORTER)
__attribute__((visibility("default"))) const char* GetPcbExporterDescription() { return PLUGIN_DESCRIPTION; }

__attribute__((visibility("default"))) void ExportFileFromPcb(const char* FileName, const unsigned char* Description) {
    Note(FileName, Described(Description));
    if (FILE* F = std::fopen(FileName, "wb")) {
        std::fputs(PLUGIN_DESCRIPTION, F);
        std::fclose(F);
    }
}
#else
__attribute__((visibility("default"))) void ImportFileIntoPcb() {}
#endif
}
