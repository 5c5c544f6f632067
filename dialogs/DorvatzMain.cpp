/*
 * Holds the data module and the host's client interface for the whole library, and draws small
 * palette images. A static object runs StartLibrary at load and StopLibrary at unload; either may
 * also be called again, so a new start replaces what the last one left. Drawing stores palette
 * indexes only, through one clipping routine, and PaletteImageBitmap looks the colours up last, so
 * recolouring has to come before it.
 */
#include "dialogs/DorvatzMain.h"

#include "dialogs/EditorBinding.h"
#include "platform/core/DynLib.h"
#include "platform/gui/Gdi.h"
#include "server/HostInterfaces.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace dorvatz {

namespace {

std::unique_ptr<TDataModule1> DataModule;
trazelle::IClient* Client = nullptr;

using TGetClientInterface = void (*)(trazelle::IClient** Client);

// The host's client interface, asked of the main program's own exports only.
trazelle::IClient* FetchHostClient() {
    const auto Get =
        reinterpret_cast<TGetClientInterface>(platform::GetMainProgramProcAddress("ClientAPI_GetClientInterface"));
    trazelle::IClient* C = nullptr;
    if (Get) Get(&C);
    return C;
}

// The library's load and unload.
struct TLibraryLife {
    TLibraryLife() { StartLibrary(); }
    ~TLibraryLife() { StopLibrary(); }
};
// Stands after DataModule and Client because statics of one source file are destroyed in reverse
// order, so StopLibrary still finds both alive.
const TLibraryLife Life;

}  // namespace

TDataModule1* DataModule1() { return DataModule.get(); }

trazelle::IClient* HostClient() { return Client; }

void StartLibrary(const char* EditorFolder) {
    // A null folder becomes the empty string, which the binding functions take as the library's
    // own folder.
    const std::string Folder = EditorFolder ? EditorFolder : "";
    BindEditorApi(Folder);
    BindColorDialog(Folder);
    DataModule = std::make_unique<TDataModule1>();
    BindColorDialog(Folder);
    // A repeated start gives back the reference it still holds before the pointer is overwritten.
    if (Client) Client->Release();
    Client = FetchHostClient();
}

void StopLibrary() {
    DataModule.reset();
    // The host handed over one reference with its interface.
    if (Client) Client->Release();
    // Cleared so that the unload after an explicit stop does not release the interface twice.
    Client = nullptr;
}

TPaletteImage MakePaletteImage(int Width, int Height, std::vector<platform::COLORREF> Palette) {
    TPaletteImage I;
    I.Width = Width;
    I.Height = Height;
    // Has to be copied before the next line moves Palette away.
    I.ColorTable = Palette;
    I.Palette = std::move(Palette);
    I.Pixels.assign(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height), 0);
    return I;
}

namespace {
// The range test comes before the casts, where a negative coordinate would turn into a huge index.
void Plot(TPaletteImage& Image, int X, int Y, std::uint8_t Index) {
    if (X < 0 || Y < 0 || X >= Image.Width || Y >= Image.Height) return;
    Image.Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Image.Width) + static_cast<std::size_t>(X)] =
        Index;
}
}  // namespace

void FillBox(TPaletteImage& Image, int X1, int Y1, int X2, int Y2, std::uint8_t Index) {
    for (int Y = std::min(Y1, Y2); Y <= std::max(Y1, Y2); ++Y)
        for (int X = std::min(X1, X2); X <= std::max(X1, X2); ++X) Plot(Image, X, Y, Index);
}

void FrameBox(TPaletteImage& Image, int X1, int Y1, int X2, int Y2, std::uint8_t Index) {
    DrawLine(Image, X1, Y1, X2, Y1, Index);
    DrawLine(Image, X2, Y1, X2, Y2, Index);
    DrawLine(Image, X2, Y2, X1, Y2, Index);
    DrawLine(Image, X1, Y2, X1, Y1, Index);
}

// Bresenham's line, both ends included. DY is kept negative, and both tests use the error from
// before the step, so one pass can move in X and Y together. From (0, 0) to (3, 1) Err starts at 2
// and the pixels are (0, 0), (1, 0), (2, 1) and (3, 1).
void DrawLine(TPaletteImage& Image, int X1, int Y1, int X2, int Y2, std::uint8_t Index) {
    const int DX = std::abs(X2 - X1), DY = -std::abs(Y2 - Y1);
    const int SX = X1 < X2 ? 1 : -1, SY = Y1 < Y2 ? 1 : -1;
    int Err = DX + DY;
    for (;;) {
        Plot(Image, X1, Y1, Index);
        if (X1 == X2 && Y1 == Y2) break;
        const int E2 = 2 * Err;
        if (E2 >= DY) Err += DY, X1 += SX;
        if (E2 <= DX) Err += DX, Y1 += SY;
    }
}

// Each barb ends 4 pixels behind the tip and 3 to one side. A tip at (10, 10) pointing along (1,
// 0) gets lines to (6, 13) and (6, 7); a zero direction draws nothing.
void DrawArrowHead(TPaletteImage& Image, int X, int Y, int DX, int DY, std::uint8_t Index) {
    const double L = std::hypot(double(DX), double(DY));
    if (L == 0) return;
    const double UX = DX / L, UY = DY / L;
    for (int Side : {-1, 1}) {
        const int EX = X - static_cast<int>(std::lround(4 * UX - Side * 3 * UY));
        const int EY = Y - static_cast<int>(std::lround(4 * UY + Side * 3 * UX));
        DrawLine(Image, X, Y, EX, EY, Index);
    }
}

platform::HBITMAP PaletteImageBitmap(const TPaletteImage& Image) {
    if (Image.Width <= 0 || Image.Height <= 0) return platform::HBITMAP{};
    const platform::COLORREF Back = Image.Palette.empty() ? platform::RGB(255, 255, 255) : Image.Palette[0];
    const platform::HBITMAP Bitmap = platform::CreateFilledBitmap(Image.Width, Image.Height, Back);
    const platform::HDC Dc = platform::CreateCompatibleDC(platform::HDC{});
    const platform::HBITMAP Old = platform::SelectObject(Dc, Bitmap);
    for (int Y = 0; Y < Image.Height; ++Y)
        for (int X = 0; X < Image.Width; ++X) {
            const std::uint8_t I = Image.Pixels[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Image.Width) +
                                                static_cast<std::size_t>(X)];
            // Index 0 is already there from the fill, and an index beyond the palette keeps that
            // background too.
            if (I != 0 && I < Image.Palette.size()) platform::SetPixelV(Dc, X, Y, Image.Palette[I]);
        }
    // The bitmap is taken out of the context before the context goes, since the caller receives
    // it.
    platform::SelectObject(Dc, Old);
    platform::DeleteDC(Dc);
    return Bitmap;
}

std::vector<platform::COLORREF> StockPalette() {
    using platform::RGB;
    return {RGB(255, 0, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(255, 255, 255),
            RGB(0, 0, 0),     RGB(192, 0, 0),     RGB(0, 0, 160)};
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

// Matching goes by the colours as they stand after the earlier calls. With a button face of 240,
// 240, 240, entries 0 and 1 of the stock palette both end as that grey, and the call for 191 finds
// nothing.
void RecolorButtonGlyph(TPaletteImage& Image) {
    using platform::RGB;
    ReplaceBitmapColor(Image, RGB(255, 0, 255), platform::GetSysColor(platform::COLOR_BTNFACE));
    ReplaceBitmapColor(Image, RGB(191, 191, 191), platform::GetSysColor(platform::COLOR_BTNFACE));
    ReplaceBitmapColor(Image, RGB(192, 192, 192), platform::GetSysColor(platform::COLOR_BTNFACE));
    ReplaceBitmapColor(Image, RGB(128, 128, 128), platform::GetSysColor(platform::COLOR_BTNSHADOW));
    ReplaceBitmapColor(Image, RGB(255, 255, 255), platform::GetSysColor(platform::COLOR_BTNHIGHLIGHT));
}

}  // namespace dorvatz
