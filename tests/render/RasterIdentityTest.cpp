// The pixels of whole-board drawings, held as hashes: boards of tracks at every angle, arcs
// from below a pixel to hundreds of pixels, fills at right and other angles, pads, vias and
// a polygon, drawn at several scales in the normal, transparent, masked and inverted ways.
// Faster drawing paths must leave every pixel as it was.
#include "DemoBoard.h"
#include "RenderFixture.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"

#include <cstdint>
#include <random>

using namespace trazelle;
using namespace platform;
using render_test::RenderTest;
using render_test::TRaster;

namespace {

// Builds a board of pseudo-random objects, draws it into a memory bitmap and compares the pixels
// with stored hashes, with a second drawing or with an earlier state of the same bitmap. The hash
// and clip tests go through Draw, which sets scale, window and draw area before it attaches the
// raster and lets go of it afterwards; the inverting test keeps the raster attached throughout.
// Each test fills the board and sets the painter's layer flags before it draws.
class RasterIdentityTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        CreateDrawerTable();
        GlobalSystemOptions->SetDefaults();
        GlobalSystemOptions->BoardAreaColor = RGB(0, 0, 0);
    }
    void TearDown() override {
        // The board goes while the drawer table and the options still exist; left to the fixture's
        // destructor it would outlive both.
        Board.reset();
        FreeDrawerTable();
        RenderTest::TearDown();
    }

    // Objects spread over 10000 mil, each kind in sizes from a fraction of a pixel upward at
    // the scales drawn.
    void BuildMixedBoard() {
        // A fixed seed repeats the same board in each run. Every draw shifts the ones after it, so
        // adding, dropping or reordering a call on Rng changes the board from there on, and with
        // it the stored hashes.
        std::mt19937 Rng(2026);
        // At the smallest scale used, 3.6 pixels to a million units, a Small size of 400000 is
        // about 1.4 pixels and a Len of 3000000 about 11; at forty times that scale the same Len
        // is 432 pixels.
        std::uniform_int_distribution<Coord> Pos(500000, 95000000), Len(0, 3000000), Small(1, 400000);
        std::uniform_int_distribution<int> Angle(0, 359);
        const TLayer Layers[] = {eTopLayer, eBottomLayer, eMidLayer1, eTopOverlay, eMechanical1, eKeepOutLayer};
        for (int I = 0; I < 900; ++I) {
            const TLayer L = Layers[I % 6];
            const Coord X = Pos(Rng), Y = Pos(Rng);
            switch (I % 6) {
                case 0:
                case 1: {
                    auto* T = new TTrack;
                    T->Layer = L, T->X1 = X, T->Y1 = Y;
                    const int Kind = I % 4;  // horizontal, vertical, diagonal, any angle
                    const Coord D = I % 12 < 2 ? Small(Rng) : Len(Rng);
                    T->X2 = Kind == 1 ? X : X + D;
                    T->Y2 = Kind == 0 ? Y : Kind == 2 ? Y + D : Y - Len(Rng) / 3;
                    T->Width = I % 5 == 0 ? Small(Rng) : 80000 + 40000 * (I % 7);
                    Board->AddPrimitive(T);
                    break;
                }
                case 2: {
                    auto* A = new TArc;
                    A->Layer = L, A->XCenter = X, A->YCenter = Y;
                    A->Radius = I % 3 == 0 ? Small(Rng) : Len(Rng) / 2 + 1;
                    A->StartAngle = Angle(Rng), A->EndAngle = I % 5 == 0 ? A->StartAngle : Angle(Rng);
                    A->Width = I % 4 == 0 ? Small(Rng) : 100000 + 60000 * (I % 5);
                    Board->AddPrimitive(A);
                    break;
                }
                case 3: {
                    auto* F = new TFill;
                    F->Layer = L, F->X1 = X, F->Y1 = Y;
                    F->X2 = X + (I % 9 == 0 ? Small(Rng) : Len(Rng) / 2), F->Y2 = Y + Len(Rng) / 3;
                    const double Rotations[] = {0, 90, 180, 270, 33, 0, 360, 45};
                    F->Rotation = Rotations[(I / 6) % 8];
                    Board->AddPrimitive(F);
                    break;
                }
                default: {
                    auto* T = new TTrack;
                    T->Layer = L, T->X1 = X, T->Y1 = Y, T->X2 = X + Len(Rng), T->Y2 = Y + Len(Rng);
                    T->Width = 100000;
                    // Both conditions need an even I, so only remainder 4 meets them: I = 4 is
                    // masked, 10 selected and 40 both.
                    if (I % 4 == 0) T->SetEnabled(false);  // masked
                    if (I % 10 == 0) T->SetSelectedBit(true);
                    Board->AddPrimitive(T);
                    break;
                }
            }
        }
        render_test::BuildDemoBoard(*Board);  // pads, vias, texts and a polygon among them
    }

    // The pixels of the board drawn at a scale, centred on the board, through a clip of the
    // given rectangles (none: no clip).
    std::vector<COLORREF> DrawClipped(double Scale, const std::vector<RECT>& Clip, int W = 480, int H = 360) {
        TRaster R(W, H);
        for (std::size_t I = 0; I < Clip.size(); ++I) {
            HRGN Region = CreateRectRgn(Clip[I].Left, Clip[I].Top, Clip[I].Right, Clip[I].Bottom);
            ExtSelectClipRgn(R.Dc, Region, I == 0 ? RGN_COPY : RGN_OR);
            DeleteObject(Region);
        }
        Draw(R, Scale, W, H);
        SelectClipRgn(R.Dc, HRGN{});  // every pixel readable again
        return R.Pixels();
    }
    void Draw(TRaster& R, double Scale, int W, int H) {
        P.DetachDC();
        P.DeviceRect = RECT{0, 0, W, H};
        P.SetScale(Scale);
        // Half the bitmap in board units: at a scale of 360 / 100000000 and 480 by 360 pixels that
        // is 66666667 by 50000000, so the window spans the full height of 100000000 around C.
        const Coord HalfW = RoundToInt(W / Scale / 2), HalfH = RoundToInt(H / Scale / 2);
        const Coord C = 50000000;
        P.SetBoardWindow(C - HalfW, C - HalfH, C + HalfW, C + HalfH);
        P.SetDrawArea(C - HalfW, C - HalfH, C + HalfW, C + HalfH);
        P.AttachDC(R.Dc);
        P.ClearDeviceRect();
        P.DrawPrimitive(Board.get());
        // Callers read the pixels through R's own context and then destroy it, so the painter must
        // not keep it.
        P.DetachDC();
    }
    // FNV-1a over the pixels of the whole board drawn at a scale, centred on the board.
    std::uint64_t DrawAndHash(double Scale, const std::string& Picture, int W = 480, int H = 360) {
        TRaster R(W, H);
        Draw(R, Scale, W, H);
        std::uint64_t Hash = 1469598103934665603ull;
        for (COLORREF Px : R.Pixels()) Hash = (Hash ^ Px) * 1099511628211ull;
        R.Save("identity-" + Picture + ".png");
        return Hash;
    }

    std::unique_ptr<TBoard> Board = std::make_unique<TBoard>();
};

}  // namespace

TEST_F(RasterIdentityTest, WholeBoardDrawingsKeepTheirPixels) {
    BuildMixedBoard();
    P.LayerShown.fill(true);
    P.LayerShown[eGridColor1] = P.LayerShown[eGridColor10] = false;
    P.CurrentLayer = eTopLayer;
    struct TCase {
        const char* Name;
        double Scale;
        bool Transparent;
        std::uint64_t Expected;
    };
    // Each step up in scale narrows the window: 360 pixels cover 10000 mil, then 2500, then 250.
    // The transparent case repeats the scale of quarter, so only the option differs between them.
    const TCase Cases[] = {
        {"whole", 360.0 / 100000000, false, 14353271872183768922ull},
        {"quarter", 4 * 360.0 / 100000000, false, 1155436175076245678ull},
        {"close", 40 * 360.0 / 100000000, false, 17582181364605271939ull},
        {"transparent", 4 * 360.0 / 100000000, true, 11102007924965392558ull},
    };
    for (const TCase& C : Cases) {
        GlobalSystemOptions->UseTransparent = C.Transparent;
        EXPECT_EQ(DrawAndHash(C.Scale, C.Name), C.Expected) << C.Name;
    }
}

TEST_F(RasterIdentityTest, AClipOfOneOrMoreRectanglesKeepsThePixelsOutsideAndInside) {
    BuildMixedBoard();
    P.LayerShown.fill(true);
    P.CurrentLayer = eTopLayer;
    const double Scale = 4 * 360.0 / 100000000;
    const auto Whole = DrawClipped(Scale, {});
    const std::vector<std::vector<RECT>> Clips = {
        {RECT{40, 30, 300, 200}}, {RECT{0, 0, 480, 360}}, {RECT{10, 10, 200, 150}, RECT{250, 100, 470, 350}}};
    for (const auto& Clip : Clips) {
        const auto Clipped = DrawClipped(Scale, Clip);
        std::size_t Wrong = 0;
        for (int Y = 0; Y < 360; ++Y)
            for (int X = 0; X < 480; ++X) {
                bool Inside = false;
                for (const RECT& C : Clip)
                    Inside = Inside || (X >= C.Left && X < C.Right && Y >= C.Top && Y < C.Bottom);
                const std::size_t I = std::size_t(Y) * 480 + X;
                Wrong += Clipped[I] != (Inside ? Whole[I] : RGB(0, 0, 0));
            }
        EXPECT_EQ(Wrong, 0u) << Clip.size() << " rectangles";
    }
}

TEST_F(RasterIdentityTest, InvertingTwiceRestoresTheBitmap) {
    BuildMixedBoard();
    P.LayerShown.fill(true);
    P.CurrentLayer = eTopLayer;
    TRaster R(320, 240);
    P.DetachDC();
    P.DeviceRect = RECT{0, 0, 320, 240};
    P.SetScale(4 * 240.0 / 100000000);
    P.SetBoardWindow(40000000, 40000000, 40000000 + RoundToInt(320 / P.GetScale()),
                     40000000 + RoundToInt(240 / P.GetScale()));
    P.SetDrawArea(0, 0, 100000000, 100000000);
    P.AttachDC(R.Dc);
    P.ClearDeviceRect();
    P.DrawPrimitive(Board.get());
    const auto Before = R.Pixels();
    TBoardIterator All(Board.get());
    All.SetLayerFilter(LayerSet::All());
    All.SetObjectFilter(0x3FFFE);
    std::vector<TPrimitive*> Objects;
    for (TPrimitive* Prim = All.First(); Prim; Prim = All.Next()) Objects.push_back(Prim);
    // The second round has to undo the first pixel by pixel, also where objects overlap, since
    // each pixel is then inverted an even number of times. The objects are collected beforehand so
    // that both rounds go over the same ones.
    for (int Round = 0; Round < 2; ++Round)
        for (TPrimitive* Prim : Objects) P.InvertPrimitive(Prim);
    EXPECT_EQ(R.Pixels(), Before);
    P.DetachDC();
}
