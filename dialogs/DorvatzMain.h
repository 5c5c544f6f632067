// The dialog library's start-up and shut-down, and the library-wide pieces every dialog uses:
// the one theme engine the themed controls name, the host's client interface, and the glyph
// recolouring.
//
// Start-up, when the module loads the library: the editor's exported functions are bound
// (EditorBinding.h), then the colour dialog, the data module with its theme engine is made, the
// colour dialog is bound once more and the host's client interface is fetched through the
// host's "ClientAPI_GetClientInterface". Shut-down frees the data module; the binding needs no
// clean-up, since no reference on the module was taken.
#pragma once

#include "platform/core/GdiTypes.h"
#include "platform/gui/Gdi.h"

#include <cstdint>
#include <vector>

namespace trazelle {
struct IClient;
}

namespace dorvatz {

// The theme engine of the themed controls.
struct TThemeEngine {
    bool UseNativeXPTheme = true;
    int DeltaBrightness = 0;
    int DeltaHue = 0;
};

struct TDataModule1 {
    TThemeEngine ThemeEngine;
};

// The one data module; null before start-up and after shut-down.
TDataModule1* DataModule1();

// The host's client interface (not counted: the host outlives the module and this library);
// null when the host does not answer.
trazelle::IClient* HostClient();

// Runs the start-up / shut-down steps. The library's load and unload run them once; tests run
// them again over a folder of their choice (empty: the library's own).
void StartLibrary(const char* EditorFolder = nullptr);
void StopLibrary();

// An 8-bit palette image: the dialog pictures are drawn in fixed colours into such images, and
// RecolorButtonGlyph adapts their palette to the system colours.
struct TPaletteImage {
    int Width = 0;
    int Height = 0;
    std::vector<platform::COLORREF> Palette;  // up to 256 entries
    std::vector<std::uint8_t> Pixels;  // Width * Height palette indexes, row by row
    std::vector<platform::COLORREF> ColorTable;  // the colour table of a device-independent copy
};

// Drawing into a palette image (pixels outside the image are ignored).
TPaletteImage MakePaletteImage(int Width, int Height, std::vector<platform::COLORREF> Palette);
void FillBox(TPaletteImage& Image, int X1, int Y1, int X2, int Y2, std::uint8_t Index);
void FrameBox(TPaletteImage& Image, int X1, int Y1, int X2, int Y2, std::uint8_t Index);
void DrawLine(TPaletteImage& Image, int X1, int Y1, int X2, int Y2, std::uint8_t Index);
// An arrow head at (X, Y) pointing along (DX, DY).
void DrawArrowHead(TPaletteImage& Image, int X, int Y, int DX, int DY, std::uint8_t Index);
// A true-colour bitmap of the image as its palette now stands (the caller owns it).
platform::HBITMAP PaletteImageBitmap(const TPaletteImage& Image);
// The stock colours of the dialog pictures: the palette indexes of magenta (the background the
// recolouring turns into the button face), grey 192, grey 128, white, black, and two inks.
enum : std::uint8_t { InkBack = 0, InkLight = 1, InkShadow = 2, InkWhite = 3, InkBlack = 4, InkRed = 5, InkBlue = 6 };
std::vector<platform::COLORREF> StockPalette();

// Changes the first palette entry and the first colour-table entry equal to Color into
// NewColor; nothing when none matches.
void ReplaceBitmapColor(TPaletteImage& Image, platform::COLORREF Color, platform::COLORREF NewColor);
// Magenta and the greys 191 and 192 become the button face, grey 128 the button shadow and
// white the button highlight, in this order, each taken from the system at the time of the call.
void RecolorButtonGlyph(TPaletteImage& Image);

}  // namespace dorvatz
