/*
 * Rasterises the illustrations into a palette image, one function per object kind. DrawPicture
 * creates a TCanvas, picks the function for the requested kind and returns the finished image;
 * PictureBitmap then recolours that image and turns it into a bitmap, and LoadPicture puts the
 * bitmap into an image control. The canvas builds its lines from overlapping discs, and its arcs
 * and arrow heads from those lines, so strokes end in Dot, which clips at the image edge.
 * Coordinates are pixels with Y growing downwards, fixed by hand for a 200 x 160 image.
 */
#include "dialogs/Pictures.h"

#include "platform/gui/Gdi.h"

#include <algorithm>
#include <cmath>

namespace dorvatz {

namespace {

using platform::RGB;

// The stock palette of the dialog pictures (the first four are the colours the recolouring
// replaces) and a metal ink for pads and vias.
enum TInk : std::uint8_t {
    // These values are palette indices written straight into the pixels. Inside TCanvas the plain
    // name Line means the method, while in the drawing functions below it means this ink.
    Back = InkBack,
    Panel = InkLight,
    Line = InkShadow,
    Light = InkWhite,
    Black = InkBlack,
    Copper = InkRed,
    Label = InkBlue,
    Metal,
};

// A 5 x 7 font of the characters the labels use; each row is five bits, the highest at the left.
struct TGlyph {
    // Rows run from top to bottom. In 'A' the first row, 14, is binary 01110 and gives the three
    // middle pixels, 17 (10001) gives the two sides, and 31 gives the full crossbar.
    char C;
    std::uint8_t Rows[7];
};
// Text searches this table linearly for an exact match. It has capitals, digits and a few signs
// but no small letters, so a new label must keep to these characters or gain a glyph here.
constexpr TGlyph Glyphs[] = {
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
    {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}}, {'I', {14, 4, 4, 4, 4, 4, 14}},
    {'J', {7, 2, 2, 2, 2, 18, 12}},      {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
    {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
    {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},     {'0', {14, 17, 19, 21, 25, 17, 14}},
    {'1', {4, 12, 4, 4, 4, 4, 14}},      {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {31, 2, 4, 2, 1, 17, 14}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},   {'6', {6, 8, 16, 30, 17, 17, 14}},
    {'7', {31, 1, 2, 4, 8, 8, 8}},       {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {',', {0, 0, 0, 0, 12, 4, 8}},       {'.', {0, 0, 0, 0, 0, 12, 12}},      {'-', {0, 0, 0, 31, 0, 0, 0}},
    {'=', {0, 0, 31, 0, 31, 0, 0}},      {'/', {1, 1, 2, 4, 8, 16, 16}},
};

class TCanvas {
public:
    TCanvas() {
        std::vector<platform::COLORREF> Palette = StockPalette();
        // Cutting or padding the palette to exactly Metal entries makes the next pushed colour
        // land at index Metal, whatever the length of the stock palette.
        Palette.resize(Metal);
        Palette.push_back(RGB(224, 176, 0));
        Image = MakePaletteImage(PictureWidth, PictureHeight, std::move(Palette));
    }
    void Dot(int X, int Y, TInk Ink) {
        // Shapes may run over the border: pixels outside are dropped here, before the index is
        // formed, so a negative X cannot land in the row above.
        if (X < 0 || Y < 0 || X >= Image.Width || Y >= Image.Height) return;
        Image.Pixels[std::size_t(Y) * Image.Width + X] = Ink;
    }
    void Box(int X1, int Y1, int X2, int Y2, TInk Ink) { FillBox(Image, X1, Y1, X2, Y2, Ink); }
    void Frame(int X1, int Y1, int X2, int Y2, TInk Ink) { FrameBox(Image, X1, Y1, X2, Y2, Ink); }
    // A line Width pixels wide (round ends).
    void Line(double X1, double Y1, double X2, double Y2, TInk Ink, double Width = 1) {
        const double L = std::hypot(X2 - X1, Y2 - Y1);
        // Two discs per pixel of length leave no gaps in the stroke. The minimum of one step keeps
        // the division by Steps valid when both ends coincide.
        const int Steps = std::max(1, int(L * 2));
        for (int I = 0; I <= Steps; ++I) {
            const double T = double(I) / Steps;
            Disc(X1 + (X2 - X1) * T, Y1 + (Y2 - Y1) * T, Width / 2, Ink);
        }
    }
    void Disc(double CX, double CY, double R, TInk Ink) {
        // A one pixel pen has radius 0.5 and becomes a single rounded dot. The distance test below
        // could miss every pixel for so small a radius at a fractional centre.
        if (R < 0.75) {
            Dot(int(std::lround(CX)), int(std::lround(CY)), Ink);
            return;
        }
        // The conversion to int cuts off the fraction, so the upper bounds get one extra pixel,
        // and the distance test decides what is drawn. Radius 1.5 at (100, 80) scans X from 98 to
        // 102 and fills a 3 x 3 block, since a corner has 1 + 1 <= 2.25.
        for (int Y = int(CY - R); Y <= int(CY + R) + 1; ++Y)
            for (int X = int(CX - R); X <= int(CX + R) + 1; ++X)
                if ((X - CX) * (X - CX) + (Y - CY) * (Y - CY) <= R * R) Dot(X, Y, Ink);
    }
    // An arc counter-clockwise from degree A1 to A2 (screen Y downwards).
    void ArcLine(double CX, double CY, double R, double A1, double A2, TInk Ink, double Width = 1) {
        // Lets an arc pass through zero: 350 to 10 becomes 350 to 370. Equal angles are left alone
        // and give a single point, not a circle.
        if (A2 < A1) A2 += 360;
        // One step covers about 0.35 pixel of arc: 20 to 160 degrees at radius 60 gives 140 * 60 /
        // 20 = 420 steps.
        const int Steps = std::max(8, int((A2 - A1) * R / 20));
        double PX = CX + R * std::cos(A1 * M_PI / 180), PY = CY - R * std::sin(A1 * M_PI / 180);
        for (int I = 1; I <= Steps; ++I) {
            const double A = (A1 + (A2 - A1) * I / Steps) * M_PI / 180;
            const double X = CX + R * std::cos(A), Y = CY - R * std::sin(A);
            Line(PX, PY, X, Y, Ink, Width);
            PX = X, PY = Y;
        }
    }
    // A dimension line with arrow heads at both ends.
    void Arrows(double X1, double Y1, double X2, double Y2, TInk Ink) {
        Line(X1, Y1, X2, Y2, Ink);
        Head(X1, Y1, X2, Y2, Ink);
        Head(X2, Y2, X1, Y1, Ink);
    }
    // An arrow head at (X, Y) pointing away from (FX, FY).
    void Head(double X, double Y, double FX, double FY, TInk Ink) {
        // The angle runs from the far point to the tip, and the two barbs go back 6 pixels at 0.45
        // radian on either side. For a tip at (145, 140) seen from (55, 140) they end near (139.6,
        // 137.4) and (139.6, 142.6).
        const double A = std::atan2(Y - FY, X - FX);
        for (double S : {-0.45, 0.45}) Line(X, Y, X - 6 * std::cos(A + S), Y - 6 * std::sin(A + S), Ink);
    }
    // X and Y are the top left corner of the first character. Each character advances 6 pixels,
    // five of glyph and one of gap; one without a glyph leaves a blank of that width.
    void Text(int X, int Y, std::string_view S, TInk Ink = Label) {
        for (char C : S) {
            for (const TGlyph& G : Glyphs)
                if (G.C == C)
                    for (int R = 0; R < 7; ++R)
                        for (int B = 0; B < 5; ++B)
                            if (G.Rows[R] & (16 >> B)) Dot(X + B, Y + R, Ink);
            X += 6;
        }
    }
    TPaletteImage Image;
};

void DrawTrack(TCanvas& C) {
    // The width arrows below depend on this slope and width: (96, 79) to (104, 95) is at right
    // angles to the track and 17.9 pixels long, against a width of 18.
    C.Line(30, 120, 170, 50, Copper, 18);
    C.Disc(30, 120, 2, Black);
    C.Disc(170, 50, 2, Black);
    C.Text(8, 132, "X1,Y1");
    C.Text(150, 30, "X2,Y2");
    // The width across the track.
    C.Arrows(96, 79, 104, 95, Line);
    C.Text(108, 96, "WIDTH");
}

void DrawArc(TCanvas& C) {
    C.ArcLine(100, 95, 60, 20, 160, Copper, 10);
    C.Disc(100, 95, 2, Black);
    C.Text(80, 104, "X,Y");
    // 0.35 radian is about 20 degrees, so the radius line meets the start of the arc.
    C.Line(100, 95, 100 + 60 * std::cos(0.35), 95 - 60 * std::sin(0.35), Line);
    C.Text(130, 92, "R");
    C.Text(150, 60, "START");
    C.Text(8, 60, "END");
    // The top of the arc lies at 95 - 60 = 35, and its width of 10 spans Y 30 to 40, the ends of
    // these arrows.
    C.Arrows(100, 30, 100, 40, Line);
    C.Text(106, 24, "WIDTH");
}

void DrawVia(TCanvas& C) {
    // The discs are painted from the largest to the smallest, as later ones cover earlier ones.
    // The arrows repeat the radii: 55 to 145 is 100 ± 45 and 80 to 120 is 100 ± 20.
    C.Disc(100, 80, 45, Metal);
    C.Disc(100, 80, 20, Panel);
    C.Disc(100, 80, 1.5, Black);
    C.Arrows(55, 140, 145, 140, Line);
    C.Text(76, 146, "DIAMETER");
    C.Arrows(80, 80, 120, 80, Black);
    C.Text(88, 64, "HOLE");
    C.Text(106, 88, "X,Y");
}

void DrawFill(TCanvas& C) {
    C.Box(40, 40, 160, 120, Copper);
    C.Disc(40, 120, 2, Black);
    C.Disc(160, 40, 2, Black);
    C.Text(8, 128, "X1,Y1");
    C.Text(140, 24, "X2,Y2");
    C.ArcLine(100, 80, 30, 0, 40, Light, 1);
    C.Text(134, 66, "ROT");
}

void DrawCoordinate(TCanvas& C) {
    C.Line(60, 60, 100, 100, Copper, 2);
    C.Line(100, 60, 60, 100, Copper, 2);
    C.Disc(80, 80, 2, Black);
    C.Text(104, 76, "X,Y", Copper);
    C.Text(100, 90, "100,200", Black);
    C.Arrows(60, 120, 100, 120, Line);
    C.Text(70, 126, "SIZE");
}

void DrawText(TCanvas& C, std::string_view Name) {
    C.Frame(40, 60, 160, 100, Line);
    C.Text(64, 76, Name, Copper);
    C.Disc(40, 100, 2, Black);
    C.Text(8, 108, "X,Y");
    C.Arrows(170, 60, 170, 100, Line);
    C.Text(150, 106, "H");
}

void DrawPolygon(TCanvas& C) {
    const double P[][2] = {{30, 130}, {30, 40}, {110, 25}, {170, 70}, {150, 130}};
    // The modulo joins the last corner to the first and closes the outline. The 5 must follow the
    // number of rows in P.
    for (std::size_t I = 0; I < 5; ++I) C.Line(P[I][0], P[I][1], P[(I + 1) % 5][0], P[(I + 1) % 5][1], Copper, 3);
    for (int X = 40; X < 160; X += 12) C.Line(X, 50, X, 120, Copper);
    for (int Y = 50; Y < 125; Y += 12) C.Line(40, Y, 155, Y, Copper);
    C.Text(60, 140, "GRID");
}

void DrawLinear(TCanvas& C, bool Diameter) {
    if (Diameter) {
        C.Disc(100, 95, 40, Metal);
        // Painting the background over the inner part leaves a ring 4 pixels thick, so this disc
        // must come second. The ring spans 100 ± 40, where the extension lines stand at 60 and
        // 140.
        C.Disc(100, 95, 36, Back);
    } else {
        C.Box(40, 90, 160, 130, Copper);
    }
    C.Line(60, 50, 60, 95, Line);
    C.Line(140, 50, 140, 95, Line);
    C.Arrows(60, 55, 140, 55, Black);
    C.Text(82, 40, "10MIL");
    C.Text(8, 140, "OFFSET");
    C.Text(146, 64, "GAP");
}

void DrawAngular(TCanvas& C) {
    C.Line(40, 130, 170, 130, Copper, 3);
    C.Line(40, 130, 140, 40, Copper, 3);
    // The slanted side rises 90 over a run of 100, which is 42 degrees, so the arc ends on it. Its
    // start, 90 right of the corner, is the (130, 130) of the arrow head.
    C.ArcLine(40, 130, 90, 0, 42, Black);
    C.Head(130, 130, 130, 120, Black);
    C.Text(134, 88, "45");
}

void DrawRadial(TCanvas& C, bool Diameter) {
    // The missing degree is under one pixel at radius 50 and is hidden by the 3 pixel pen. An
    // offset of 35 in both directions reaches 49.5 pixels, which puts the arrow tips on the
    // circle.
    C.ArcLine(100, 90, 50, 0, 359, Copper, 3);
    C.Disc(100, 90, 2, Black);
    if (Diameter) {
        C.Arrows(100 - 35, 90 + 35, 100 + 35, 90 - 35, Black);
        C.Text(140, 40, "D");
    } else {
        C.Line(100, 90, 135, 55, Black);
        C.Head(135, 55, 100, 90, Black);
        C.Text(140, 40, "R");
    }
    C.Text(70, 148, "STEP");
}

void DrawLeader(TCanvas& C) {
    C.Disc(50, 120, 4, Black);
    C.Line(50, 120, 110, 60, Black);
    C.Line(110, 60, 170, 60, Black);
    C.Frame(112, 44, 170, 58, Line);
    C.Text(118, 48, "TEXT");
    C.Text(30, 134, "DOT");
}

void DrawDatum(TCanvas& C) {
    C.Line(30, 130, 30, 30, Black);
    for (int X : {30, 80, 150}) {
        C.Line(X, 130, X, 60, Line);
        // The labels are the pixel distances from the datum at X = 30: 80 - 30 = 50 and 150 - 30 =
        // 120. Moving a line means changing its text.
        C.Text(X - 4, 40, X == 30 ? "0" : (X == 80 ? "50" : "120"), Black);
    }
    C.Line(30, 130, 170, 130, Copper, 3);
}

void DrawBaseline(TCanvas& C) {
    C.Line(30, 40, 30, 130, Line);
    for (int I = 0; I < 3; ++I) {
        // Gives lines at X 70, 110 and 150 with arrows at Y 60, 80 and 100, all measured from the
        // same left edge.
        const int X = 70 + 40 * I, Y = 60 + 20 * I;
        C.Line(X, Y - 10, X, 130, Line);
        C.Arrows(30, Y, X, Y, Black);
    }
    C.Line(30, 130, 170, 130, Copper, 3);
}

void DrawCenter(TCanvas& C) {
    C.ArcLine(100, 80, 45, 0, 359, Copper, 3);
    C.Line(100, 20, 100, 140, Black);
    C.Line(40, 80, 160, 80, Black);
    C.Text(150, 130, "SIZE");
}

}  // namespace

TPaletteImage DrawPicture(TPicture Kind) {
    TCanvas C;
    // A new TPicture value needs a case here; without one the canvas is returned with nothing
    // drawn on it.
    switch (Kind) {
        case TPicture::Arc: DrawArc(C); break;
        case TPicture::Track: DrawTrack(C); break;
        case TPicture::Via: DrawVia(C); break;
        case TPicture::Fill: DrawFill(C); break;
        case TPicture::Coordinate: DrawCoordinate(C); break;
        case TPicture::Comment: DrawText(C, "COMMENT"); break;
        case TPicture::Designator: DrawText(C, "U1"); break;
        case TPicture::Polygon: DrawPolygon(C); break;
        case TPicture::LinearDimension: DrawLinear(C, false); break;
        case TPicture::LinearDiameterDimension: DrawLinear(C, true); break;
        case TPicture::AngularDimension: DrawAngular(C); break;
        case TPicture::RadialDimension: DrawRadial(C, false); break;
        case TPicture::RadialDiameterDimension: DrawRadial(C, true); break;
        case TPicture::LeaderDimension: DrawLeader(C); break;
        case TPicture::DatumDimension: DrawDatum(C); break;
        case TPicture::BaselineDimension: DrawBaseline(C); break;
        case TPicture::CenterDimension: DrawCenter(C); break;
    }
    return C.Image;
}

platform::HBITMAP PictureBitmap(TPicture Kind) {
    TPaletteImage Image = DrawPicture(Kind);
    // Recolouring changes the palette image, so it has to come before the conversion to a bitmap.
    RecolorButtonGlyph(Image);
    return PaletteImageBitmap(Image);
}

void LoadPicture(platform::TImage& Image, TPicture Kind) {
    Image.SetBitmap(PictureBitmap(Kind));
    Image.SetWidth(PictureWidth);
    Image.SetHeight(PictureHeight);
}

}  // namespace dorvatz
