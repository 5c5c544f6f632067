// The pictures of the property dialogs: each object kind drawn with its parameters labelled.
// They are drawn by the library itself into 8-bit palette images in fixed colours: the
// background in magenta, panels in grey 192, dimension lines in grey 128 and highlights in
// white, the colours that the glyph recolouring replaces by the system's button colours, so
// that every picture sits on the dialog's own face colour.
#pragma once

#include "dialogs/DorvatzMain.h"
#include "platform/gui/StdCtrls.h"

#include <string_view>

namespace dorvatz {

enum class TPicture {
    Arc,
    Track,
    Via,
    Fill,
    Coordinate,
    Comment,
    Designator,
    Polygon,
    LinearDimension,
    AngularDimension,
    RadialDimension,
    LeaderDimension,
    DatumDimension,
    BaselineDimension,
    CenterDimension,
    LinearDiameterDimension,
    RadialDiameterDimension,
};

inline constexpr int PictureWidth = 200;
inline constexpr int PictureHeight = 160;

// The picture in its fixed colours (palette index 0 is the magenta background).
TPaletteImage DrawPicture(TPicture Kind);
// The picture recoloured to the system colours, as a bitmap.
platform::HBITMAP PictureBitmap(TPicture Kind);
// Puts the picture into Image (sized to it).
void LoadPicture(platform::TImage& Image, TPicture Kind);

}  // namespace dorvatz
