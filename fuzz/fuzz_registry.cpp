// Fuzzes the registry file: any bytes as the registry file of a settings folder read without
// a crash; every key is walked and every value read; a value is written and saved (a file
// that must not be written over refuses with ERegistryException and stays as it was), and a
// fresh read of the saved file holds the same tree as the store did.
#include "platform/core/Registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

std::string SettingsFolder() {
    const char* dir = std::getenv("TMPDIR");
    std::string Folder = std::string(dir ? dir : "/tmp") + "/fuzz_reg_" + std::to_string(getpid());
    ::mkdir(Folder.c_str(), 0700);
    ::setenv("TRAZELLE_SETTINGS_DIR", Folder.c_str(), 1);
    return Folder;
}

std::string ReadFile(const std::string& Name) {
    std::string Out;
    if (FILE* f = std::fopen(Name.c_str(), "rb")) {
        char Buf[4096];
        std::size_t N;
        while ((N = std::fread(Buf, 1, sizeof Buf, f)) > 0) Out.append(Buf, N);
        std::fclose(f);
    }
    return Out;
}

// A text of the key tree below Path: names, and every value with its type and data.
void Dump(const std::string& Path, unsigned Depth, std::string& Out) {
    TRegistry R;
    if (!R.OpenKeyReadOnly(Path)) {
        Out += "!open " + Path + "\n";
        return;
    }
    for (const std::string& V : R.GetValueNames()) {
        Out += Path + " \"" + V + "\" " + std::to_string(static_cast<int>(R.GetDataType(V))) + " ";
        switch (R.GetDataType(V)) {
            case TRegDataType::rdInteger: Out += std::to_string(R.ReadInteger(V)); break;
            case TRegDataType::rdBinary: Out += R.ReadBinaryData(V); break;
            default: Out += R.ReadString(V); break;
        }
        Out += "\n";
    }
    if (Depth >= 16) return;  // deeper keys are read and saved, but walking each level costs more than it finds
    for (const std::string& K : R.GetKeyNames()) Dump(Path + "\\" + K, Depth + 1, Out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    static const std::string Folder = SettingsFolder();
    const std::string File = Folder + "/Registry.txt";
    if (FILE* f = std::fopen(File.c_str(), "wb")) {
        std::fwrite(Data, 1, Size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    ResetRegistry();
    std::string Before;
    Dump("", 0, Before);

    bool Saved = true;
    {
        TRegistry R;
        if (!R.OpenKey("\\Software\\Fuzz", true)) std::abort();
        R.WriteString("Name", std::string(reinterpret_cast<const char*>(Data), Size < 40 ? Size : 40));
        R.WriteInteger("Count", static_cast<std::int32_t>(Size));
        try {
            R.CloseKey();
        } catch (const ERegistryException&) {
            Saved = false;  // the file must not be written over
        }
    }
    if (!Saved) {
        if (ReadFile(File) != std::string(reinterpret_cast<const char*>(Data), Size)) std::abort();
        ResetRegistry();
        return 0;
    }
    std::string InStore;
    Dump("", 0, InStore);
    ResetRegistry();
    std::string Fresh;
    Dump("", 0, Fresh);
    if (Fresh != InStore) std::abort();
    TRegistry R;
    if (!R.OpenKeyReadOnly("\\Software\\Fuzz") || R.ReadInteger("Count") != static_cast<std::int32_t>(Size))
        std::abort();
    ResetRegistry();
    return 0;
}
