/*
 * Loads a screening library at run time and copies its results, net by net, into TSIScreenedNet
 * records. Starting the bridge looks up three entry points, screening calls them, and stopping
 * clears them. All of this goes through one shared Bridge object, so screening returns false
 * before a start and after a stop.
 */
#include "tools/nets/SignalIntegrityBridge.h"

#include "platform/core/DynLib.h"

#include <cstdint>
#include <cstring>

namespace trazelle {

namespace {

extern "C" {
using TGenerateScreeningData = std::int32_t (*)(const char* NetClassName, const char* FileBase, std::int32_t* Count);
using TGetScreeningInfo = void (*)(std::int32_t Handle, std::int32_t Index, unsigned char* NetName, double*, double*,
                                   double*, double*, double*, double*, double*, double*, double*, double*, double*,
                                   double*, double*);
using TFreeScreeningData = void (*)(std::int32_t Handle);
}

class TBridge {
public:
    bool Bind(const std::string& Folder) {
        Library.Reset(platform::LoadLibraryFromFolder("System\\Vorsig.DLL", Folder));
        Generate = Library.Loaded() ? platform::GetProcAddressAs<TGenerateScreeningData>(
                                          Library.Get(), "SigInt_API_GenerateScreeningData")
                                    : nullptr;
        Info = Library.Loaded()
                   ? platform::GetProcAddressAs<TGetScreeningInfo>(Library.Get(), "SigInt_API_GetScreeningInfo")
                   : nullptr;
        Free = Library.Loaded()
                   ? platform::GetProcAddressAs<TFreeScreeningData>(Library.Get(), "SigInt_API_FreeScreeningData")
                   : nullptr;
        // True needs all three entry points; a library that did not load leaves each of them null.
        return Generate && Info && Free;
    }
    void Unbind() {
        // The pointers are cleared before the library is released, so none is left pointing into
        // unloaded code.
        Generate = nullptr, Info = nullptr, Free = nullptr;
        Library.Reset();
    }

    bool ScreenNets(std::string_view NetClassName, std::string_view FileBase, std::vector<TSIScreenedNet>& Nets) {
        Nets.clear();
        if (!Generate) return false;
        // A string_view need not end in a zero byte, which the library's const char* parameters
        // rely on, hence the copies.
        const std::string Class(NetClassName), Base(FileBase);
        std::int32_t Count = 0;
        const std::int32_t Handle = Generate(Class.c_str(), Base.c_str(), &Count);
        // Handle 0 means there is no result, so there is nothing to read or free.
        if (Handle == 0) return false;
        for (std::int32_t I = 0; I < Count && Info; ++I) {
            // A short string: the length byte, then up to 255 characters.
            unsigned char Name[256] = {};
            TSIScreenedNet N;
            double* V = N.Values.data();
            // The library writes 13 doubles straight into Values, V to V + 12, so that array must
            // hold at least 13.
            Info(Handle, I, Name, V, V + 1, V + 2, V + 3, V + 4, V + 5, V + 6, V + 7, V + 8, V + 9, V + 10, V + 11,
                 V + 12);
            // The length comes from the first byte, not from a terminator: 3, 'G', 'N', 'D'
            // becomes "GND".
            N.NetName.assign(reinterpret_cast<const char*>(Name + 1), Name[0]);
            Nets.push_back(std::move(N));
        }
        // Freed after the loop, because Info reads through the handle; the records hold their own
        // copies by then.
        if (Free) Free(Handle);
        return true;
    }

private:
    platform::TDynamicLibrary Library;
    TGenerateScreeningData Generate = nullptr;
    TGetScreeningInfo Info = nullptr;
    TFreeScreeningData Free = nullptr;
};

TBridge Bridge;

}  // namespace

bool StartSignalIntegrityBridge(const std::string& Folder) { return Bridge.Bind(Folder); }

void StopSignalIntegrityBridge() { Bridge.Unbind(); }

bool ScreenSignalIntegrityNets(std::string_view NetClassName, std::string_view FileBase,
                               std::vector<TSIScreenedNet>& Nets) {
    return Bridge.ScreenNets(NetClassName, FileBase, Nets);
}

}  // namespace trazelle
