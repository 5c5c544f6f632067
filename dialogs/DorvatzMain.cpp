#include "dialogs/DorvatzMain.h"

#include <memory>
#include <string>

#include "dialogs/EditorBinding.h"
#include "platform/core/DynLib.h"
#include "platform/gui/Gdi.h"

namespace dorvatz {

namespace {

std::unique_ptr<TDataModule1> DataModule;
trazelle::IClient* Client = nullptr;

using TGetClientInterface = void (*)(trazelle::IClient** Client);

// The host's client interface, asked of the main program's own exports only.
trazelle::IClient* FetchHostClient() {
    const auto Get = reinterpret_cast<TGetClientInterface>(
        platform::GetMainProgramProcAddress("ClientAPI_GetClientInterface"));
    trazelle::IClient* C = nullptr;
    if (Get) Get(&C);
    return C;
}

// The library's load and unload.
struct TLibraryLife {
    TLibraryLife() { StartLibrary(); }
    ~TLibraryLife() { StopLibrary(); }
};
const TLibraryLife Life;

}  // namespace

TDataModule1* DataModule1() { return DataModule.get(); }

trazelle::IClient* HostClient() { return Client; }

void StartLibrary(const char* EditorFolder) {
    const std::string Folder = EditorFolder ? EditorFolder : "";
    BindEditorApi(Folder);
    BindColorDialog(Folder);
    DataModule = std::make_unique<TDataModule1>();
    BindColorDialog(Folder);
    Client = FetchHostClient();
}

void StopLibrary() {
    DataModule.reset();
    Client = nullptr;
}

void ReplaceBitmapColor(TPaletteImage& Image, platform::COLORREF Color, platform::COLORREF NewColor) {
    for (platform::COLORREF& C : Image.Palette)
        if (C == Color) {
            C = NewColor;
            break;
        }
    for (platform::COLORREF& C : Image.ColorTable)
        if (C == Color) {
            C = NewColor;
            break;
        }
}

void RecolorButtonGlyph(TPaletteImage& Image) {
    using platform::RGB;
    ReplaceBitmapColor(Image, RGB(255, 0, 255), platform::GetSysColor(platform::COLOR_BTNFACE));
    ReplaceBitmapColor(Image, RGB(191, 191, 191), platform::GetSysColor(platform::COLOR_BTNFACE));
    ReplaceBitmapColor(Image, RGB(192, 192, 192), platform::GetSysColor(platform::COLOR_BTNFACE));
    ReplaceBitmapColor(Image, RGB(128, 128, 128), platform::GetSysColor(platform::COLOR_BTNSHADOW));
    ReplaceBitmapColor(Image, RGB(255, 255, 255), platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT));
}

}  // namespace dorvatz
