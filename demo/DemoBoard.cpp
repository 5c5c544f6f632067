#include "demo/DemoBoard.h"

#include "formats/FootprintLibrary.h"
#include "model/board/Boardobj.h"
#include "model/board/LayerStack.h"
#include "model/board/PlaneManager.h"
#include "model/board/Sheet.h"
#include "model/dimensions/DimLinear.h"
#include "model/groups/Classobj.h"
#include "model/groups/Compobj.h"
#include "model/groups/Netobj.h"
#include "model/primitives/Padobj.h"
#include "model/primitives/Polyobj.h"
#include "model/primitives/Rectobj.h"
#include "model/primitives/Trackobj.h"
#include "model/primitives/Viaobj.h"
#include "rules/Rule.h"
#include "rules/RuleKinds.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace trazelle::demo {

namespace {

constexpr Coord SignalWidth = 10 * Mil;
constexpr Coord PowerTrackWidth = 20 * Mil;
constexpr Coord ViaDiameter = 40 * Mil;
constexpr Coord ViaHole = 20 * Mil;

// The DIP row: six ICs with their lower pin row at DipY, 800 mil apart.
constexpr Coord DipX0 = 400 * Mil, DipPitchX = 800 * Mil, DipY = 2200 * Mil, DipRowGap = 300 * Mil;
constexpr int DipCount = 6;
// The resistors below the ICs: pad 1 at ResistorY, pad 2 400 mil below.
constexpr Coord ResistorY = 1800 * Mil, ResistorLength = 400 * Mil;
// The connector row and the levels of the horizontal jogs towards it.
constexpr Coord ConnectorX = 2600 * Mil, ConnectorY = 600 * Mil, JogTopY = 1300 * Mil, JogStep = 50 * Mil;
// The SOICs sit above the ICs with these indexes.
constexpr std::array<int, 4> SoicOver = {0, 1, 3, 4};
constexpr Coord SoicY = 2900 * Mil;

// The planted fault: a ground via 6 mil (edge to edge) from the vertical track of the sixth IC's
// pin 2, and a near miss 14 mil from the fifth IC's pin 2 track.
constexpr Coord PlantedGap = 6 * Mil, NearMissGap = 14 * Mil;
constexpr Coord PlantY = 2000 * Mil;

Coord DipX(int Ic) { return DipX0 + Ic * DipPitchX; }

std::string Name(const char* Format, int A, int B = 0) {
    char Text[64];
    std::snprintf(Text, sizeof Text, Format, A, B);
    return Text;
}

class TBuilder {
public:
    explicit TBuilder(TBoard& ABoard) : Board(ABoard) {}

    TNet* Net(const std::string& NetName) {
        if (TNet* Found = FindNetByName(&Board, NetName)) return Found;
        auto* N = new TNet;
        N->SetName(NetName);
        Board.AddPrimitive(N);
        return N;
    }

    void Track(TLayer Layer, TNet* N, Coord X1, Coord Y1, Coord X2, Coord Y2, Coord Width = SignalWidth) {
        auto* T = new TTrack;
        T->Layer = Layer, T->Net = N, T->Width = Width;
        T->X1 = X1, T->Y1 = Y1, T->X2 = X2, T->Y2 = Y2;
        Board.AddPrimitive(T);
    }

    void Arc(TLayer Layer, TNet* N, Coord Cx, Coord Cy, Coord R, double Start, double End) {
        auto* A = new TArc;
        A->Layer = Layer, A->Net = N, A->Width = SignalWidth;
        A->XCenter = Cx, A->YCenter = Cy, A->Radius = R, A->StartAngle = Start, A->EndAngle = End;
        Board.AddPrimitive(A);
    }

    void Via(TNet* N, Coord X, Coord Y) {
        auto* V = new TVia;
        V->Net = N, V->X = X, V->Y = Y, V->Diameter = ViaDiameter, V->HoleSize = ViaHole;
        Board.AddPrimitive(V);
    }

    void Text(TLayer Layer, Coord X, Coord Y, std::string_view S, Coord Height = 80 * Mil) {
        auto* T = new TText;
        T->Layer = Layer, T->X = X, T->Y = Y, T->Height = Height, T->Width = 10 * Mil;
        T->SetText(S);
        Board.AddPrimitive(T);
    }

    TBoard& Board;
};

// ---- footprints -----------------------------------------------------------------------------

TPad* AddPad(TGroup& C, std::string_view PadName, Coord X, Coord Y, TShapeKind Shape, Coord XSize, Coord YSize,
             Coord Hole) {
    auto* P = new TPad;
    P->SetName(PadName);
    P->X = C.X + X, P->Y = C.Y + Y;
    P->Layer = Hole ? eMultiLayer : C.Layer;
    P->HoleSize = Hole;
    P->SetTopShape(Shape), P->SetTopXSize(XSize), P->SetTopYSize(YSize);
    P->SetMidShape(Shape), P->SetMidXSize(XSize), P->SetMidYSize(YSize);
    P->SetBotShape(Shape), P->SetBotXSize(XSize), P->SetBotYSize(YSize);
    C.AddPrimitive(P);
    return P;
}

void AddOutline(TGroup& C, Coord X1, Coord Y1, Coord X2, Coord Y2) {
    const Coord Xs[] = {X1, X2, X2, X1}, Ys[] = {Y1, Y1, Y2, Y2};
    for (int I = 0; I < 4; ++I) {
        auto* T = new TTrack;
        T->Layer = eTopOverlay, T->Width = 8 * Mil;
        T->X1 = C.X + Xs[I], T->Y1 = C.Y + Ys[I], T->X2 = C.X + Xs[(I + 1) % 4], T->Y2 = C.Y + Ys[(I + 1) % 4];
        C.AddPrimitive(T);
    }
}

// Pads and outline of a footprint, relative to the component's reference point.
void FillFootprint(TGroup& C, std::string_view Footprint) {
    using namespace PadShape;
    const std::string Label(Footprint);
    if (Footprint == "DIP14") {
        // Pins 1..7 along the lower row left to right, 8..14 back along the upper row.
        for (int I = 0; I < 7; ++I)
            AddPad(C, Name("%d", I + 1), I * 100 * Mil, 0, I == 0 ? Rectangular : Round, 60 * Mil, 60 * Mil, 32 * Mil);
        for (int I = 0; I < 7; ++I)
            AddPad(C, Name("%d", I + 8), (6 - I) * 100 * Mil, DipRowGap, Round, 60 * Mil, 60 * Mil, 32 * Mil);
        AddOutline(C, -60 * Mil, 60 * Mil, 660 * Mil, DipRowGap - 60 * Mil);
    } else if (Footprint == "SOIC8") {
        for (int I = 0; I < 4; ++I) AddPad(C, Name("%d", I + 1), I * 50 * Mil, 0, Rectangular, 24 * Mil, 80 * Mil, 0);
        for (int I = 0; I < 4; ++I)
            AddPad(C, Name("%d", I + 5), (3 - I) * 50 * Mil, 240 * Mil, Rectangular, 24 * Mil, 80 * Mil, 0);
        AddOutline(C, -40 * Mil, 60 * Mil, 190 * Mil, 180 * Mil);
    } else if (Footprint == "AXIAL0.4") {
        AddPad(C, "1", 0, 0, Round, 60 * Mil, 60 * Mil, 32 * Mil);
        AddPad(C, "2", 0, -ResistorLength, Round, 60 * Mil, 60 * Mil, 32 * Mil);
        AddOutline(C, -35 * Mil, -300 * Mil, 35 * Mil, -100 * Mil);
    } else if (Footprint == "RAD0.2") {
        AddPad(C, "1", 0, 0, Rectangular, 50 * Mil, 50 * Mil, 28 * Mil);
        AddPad(C, "2", 0, -200 * Mil, Round, 50 * Mil, 50 * Mil, 28 * Mil);
    } else if (Footprint == "0805") {
        AddPad(C, "1", -40 * Mil, 0, Rectangular, 40 * Mil, 50 * Mil, 0);
        AddPad(C, "2", 40 * Mil, 0, Rectangular, 40 * Mil, 50 * Mil, 0);
    } else if (Footprint == "HDR1X10" || Footprint == "HDR1X4") {
        const int Pins = Footprint == "HDR1X10" ? 10 : 4;
        for (int I = 0; I < Pins; ++I)
            AddPad(C, Name("%d", I + 1), I * 100 * Mil, 0, I == 0 ? Rectangular : Round, 60 * Mil, 60 * Mil, 38 * Mil);
        AddOutline(C, -50 * Mil, -50 * Mil, (Pins - 1) * 100 * Mil + 50 * Mil, 50 * Mil);
    } else if (Footprint == "TESTPOINT") {
        AddPad(C, "1", 0, 0, Round, 60 * Mil, 60 * Mil, 32 * Mil);
    }
}

TComp* Place(TBoard& Board, std::string_view Footprint, std::string_view Designator, std::string_view Comment, Coord X,
             Coord Y, const std::vector<std::pair<std::string_view, TNet*>>& PadNets) {
    auto* C = new TComp;
    C->X = X, C->Y = Y, C->Layer = eTopLayer;
    C->Pattern.SetText(Footprint);
    C->SourceFootprintLibrary = "Demo.LIB";
    FillFootprint(*C, Footprint);
    C->Designator->SetText(Designator);
    C->Comment->SetText(Comment);
    Board.AddPrimitive(C);
    C->ApplyTextAutoPositions();
    // The pads join their nets once they are on the board.
    for (const auto& [PadName, N] : PadNets)
        if (TPad* P = C->FindPadByName(PadName); P && N) N->AddPrimitive(P);
    return C;
}

Word NextPriority = 0;

template <class TKind>
TKind& AddRule(TBoard& Board, std::string_view RuleName, std::string_view Scope1, std::string_view Comment) {
    auto Rule = std::make_unique<TKind>();
    TKind& R = *Rule;
    R.SetName(RuleName);
    R.SetComment(Comment);
    R.SetScope1Expression(Scope1);
    R.SetScope2Expression("All");
    Board.AddNewPrimitive(std::move(Rule));
    R.EnableFlags = ++NextPriority;
    return R;
}

// The design's own rules, each kind's narrower scope first (the first rule of a kind's list
// has the highest priority), then the defaults of every other kind.
void AddDesignRules(TBoard& Board) {
    // Each new rule comes after the ones made before it in its kind's priority order.
    NextPriority = 0;
    AddRule<TClearanceConstraint>(Board, "Clearance", "All", "").Gap = 10 * Mil;
    auto& PowerWidth =
        AddRule<TMaxMinWidthConstraint>(Board, "PowerWidth", "InNetClass('Power')", "Supplies run 20 mil");
    PowerWidth.MinLimit = 10 * Mil, PowerWidth.MaxLimit = 50 * Mil, PowerWidth.PreferedWidth = PowerTrackWidth;
    auto& Width = AddRule<TMaxMinWidthConstraint>(Board, "Width", "All", "");
    Width.MinLimit = 8 * Mil, Width.MaxLimit = 50 * Mil, Width.PreferedWidth = SignalWidth;
    auto& Vias = AddRule<TRoutingViaStyleRule>(Board, "RoutingVias", "All", "");
    Vias.MinHoleWidth = 15 * Mil, Vias.HoleWidth = ViaHole, Vias.MaxHoleWidth = 30 * Mil;
    Vias.MinWidth = 30 * Mil, Vias.Width = ViaDiameter, Vias.MaxWidth = 60 * Mil;
    Board.SortRuleLists();
    Board.AddDefaultRules();
}

}  // namespace

TPlantedViolation PlantedViolation() {
    // The sixth IC's pin 2 runs down at its pad's x; the via sits to its right.
    const Coord TrackX = DipX(DipCount - 1) + 100 * Mil;
    return {TrackX + SignalWidth / 2 + PlantedGap + ViaDiameter / 2, PlantY, "U6_2"};
}

void BuildDemoBoard(TBoard& Board) {
    TBuilder B(Board);
    // A board as a new document makes it: its component texts are the components' own.
    Board.Loaded = true;

    // Layer stack: top, ground plane, split power plane, bottom.
    TLayerStack& Stack = *Board.LayerStack;
    Stack.GetPlane(eInternalPlane1)->SetNetName("GND");
    Stack.GetPlane(static_cast<TLayer>(eInternalPlane1 + 1))->SetNetName("VCC");

    // Classes and rules come first, so that the pour and every later object meet them.
    Board.AddDefaultClasses();
    AddDesignRules(Board);

    TNet* Gnd = B.Net("GND");
    TNet* Vcc = B.Net("VCC");
    TNet* V33 = B.Net("3V3");

    // Board outline.
    {
        TBoardOutline* Outline = Board.EnsureBoardOutline();
        std::vector<TPolySegment> R(5);
        const Coord Xs[] = {0, BoardWidth, BoardWidth, 0, 0}, Ys[] = {0, 0, BoardHeight, BoardHeight, 0};
        for (int I = 0; I < 5; ++I) R[I].Vx = Xs[I], R[I].Vy = Ys[I];
        Outline->SetSegments(R, 4);
        Outline->Validate();
    }

    // The DIP ICs with their decoupling capacitors, resistors and signal routes.
    int JogIndex = 0;
    std::vector<TComp*> Ics;
    std::vector<TNet*> ConnectorNets;
    for (int Ic = 0; Ic < DipCount; ++Ic) {
        const Coord X = DipX(Ic);
        TNet* Supply = Ic < 3 ? Vcc : V33;
        std::vector<std::pair<std::string_view, TNet*>> Pins{{"7", Gnd}, {"14", Supply}};
        std::vector<std::string> SignalNames;
        for (int Pin = 1; Pin <= 4; ++Pin) SignalNames.push_back(Name("U%d_%d", Ic + 1, Pin));
        std::vector<TNet*> Signals;
        for (const std::string& S : SignalNames) Signals.push_back(B.Net(S));
        const std::array<std::string, 4> PinNames = {"1", "2", "3", "4"};
        for (int I = 0; I < 4; ++I) Pins.emplace_back(PinNames[I], Signals[I]);
        TNet *ToSoic1 = nullptr, *ToSoic4 = nullptr, *Unrouted = nullptr, *ToTest = nullptr;
        const bool HasSoic = std::find(SoicOver.begin(), SoicOver.end(), Ic) != SoicOver.end();
        if (HasSoic) {
            ToSoic1 = B.Net(Name("U%d_13", Ic + 1));
            ToSoic4 = B.Net(Name("U%d_11", Ic + 1));
            Unrouted = B.Net(Name("U%d_12", Ic + 1));
            ToTest = B.Net(Name("TP_U%d", Ic + 1));
            Pins.insert(Pins.end(), {{"13", ToSoic1}, {"11", ToSoic4}, {"12", Unrouted}, {"10", ToTest}});
        }
        Ics.push_back(Place(Board, "DIP14", Name("U%d", Ic + 1), Ic < 3 ? "74HC00" : "74LVC00", X, DipY, Pins));

        // Decoupling between this IC and the next, straight onto the planes.
        Place(Board, "RAD0.2", Name("C%d", Ic + 1), "100nF", X + 700 * Mil, DipY + 250 * Mil,
              {{"1", Supply}, {"2", Gnd}});

        // Pins 1..4 run straight down on the bottom layer into their resistors.
        for (int Pin = 0; Pin < 4; ++Pin) {
            const Coord PX = X + Pin * 100 * Mil;
            const int R = Ic * 4 + Pin + 1;
            TNet* Lower = nullptr;
            if (JogIndex < 10) {
                Lower = B.Net(Name("D%d", JogIndex));
                ConnectorNets.push_back(Lower);
            } else {
                Lower = Gnd;  // a pull-down onto the ground plane and the poured polygon
            }
            Place(Board, "AXIAL0.4", Name("R%d", R), JogIndex < 10 ? "1k" : "10k", PX, ResistorY,
                  {{"1", Signals[Pin]}, {"2", Lower}});
            B.Track(eBottomLayer, Signals[Pin], PX, DipY, PX, ResistorY);
            if (JogIndex < 10) {
                // Down to the jog level, across on the top layer, down to the connector pin.
                const Coord JogY = JogTopY - JogIndex * JogStep;
                const Coord CX = ConnectorX + JogIndex * 100 * Mil;
                B.Track(eBottomLayer, Lower, PX, ResistorY - ResistorLength, PX, JogY);
                B.Via(Lower, PX, JogY);
                B.Track(eTopLayer, Lower, PX, JogY, CX, JogY);
                B.Via(Lower, CX, JogY);
                B.Track(eBottomLayer, Lower, CX, JogY, CX, ConnectorY);
                ++JogIndex;
            }
        }

        if (HasSoic) {
            const Coord SX = X + 100 * Mil;  // the SOIC's pin 1 sits above the DIP's pin 13
            TNet* Rn = B.Net(Name("U%d_SER", Ic + 11));
            Ics.push_back(
                Place(Board, "SOIC8", Name("U%d", Ic + 11), "24C02", SX, SoicY,
                      {{"1", ToSoic1}, {"2", Unrouted}, {"4", ToSoic4}, {"5", Gnd}, {"7", Rn}, {"8", Supply}}));
            const Coord Top = DipY + DipRowGap;
            // Pin 13 straight up; pin 11 up, a 45-degree step left, up into SOIC pin 4.
            B.Track(eTopLayer, ToSoic1, SX, Top, SX, SoicY);
            B.Track(eTopLayer, ToSoic4, X + 300 * Mil, Top, X + 300 * Mil, 2750 * Mil);
            B.Track(eTopLayer, ToSoic4, X + 300 * Mil, 2750 * Mil, X + 250 * Mil, 2800 * Mil);
            B.Track(eTopLayer, ToSoic4, X + 250 * Mil, 2800 * Mil, X + 250 * Mil, SoicY);
            // Pin 12 to SOIC pin 2 is left unrouted.
            // Fan-out of the SOIC's supply pins to vias onto the planes.
            const Coord UpperY = SoicY + 240 * Mil;
            B.Track(eTopLayer, Supply, SX, UpperY, SX, 3250 * Mil, PowerTrackWidth);
            B.Via(Supply, SX, 3250 * Mil);
            B.Track(eTopLayer, Gnd, SX + 150 * Mil, UpperY, SX + 150 * Mil, 3250 * Mil, PowerTrackWidth);
            B.Via(Gnd, SX + 150 * Mil, 3250 * Mil);
            // A series resistor on pin 7.
            Place(Board, "0805", Name("R%d", 25 + Ic), "33R", SX + 90 * Mil, 3350 * Mil, {{"1", Rn}});
            B.Track(eTopLayer, Rn, SX + 50 * Mil, UpperY, SX + 50 * Mil, 3350 * Mil);
            // The SOIC's decoupling capacitor with its vias.
            const Coord CapX = X + 450 * Mil;
            Place(Board, "0805", Name("C%d", 11 + Ic), "100nF", CapX, 3000 * Mil, {{"1", Supply}, {"2", Gnd}});
            B.Track(eTopLayer, Supply, CapX - 40 * Mil, 3000 * Mil, CapX - 40 * Mil, 2880 * Mil, PowerTrackWidth);
            B.Via(Supply, CapX - 40 * Mil, 2880 * Mil);
            B.Track(eTopLayer, Gnd, CapX + 40 * Mil, 3000 * Mil, CapX + 40 * Mil, 2880 * Mil, PowerTrackWidth);
            B.Via(Gnd, CapX + 40 * Mil, 2880 * Mil);
            // Pin 10 runs up, turns right along a quarter arc and ends on a test point.
            const Coord PX = X + 400 * Mil;
            B.Track(eTopLayer, ToTest, PX, Top, PX, 2650 * Mil);
            B.Arc(eTopLayer, ToTest, PX + 100 * Mil, 2650 * Mil, 100 * Mil, 90, 180);
            B.Track(eTopLayer, ToTest, PX + 100 * Mil, 2750 * Mil, PX + 250 * Mil, 2750 * Mil);
            Place(Board, "TESTPOINT", Name("TP%d", Ic + 1), "TP", PX + 250 * Mil, 2750 * Mil, {{"1", ToTest}});
        }
    }

    // The connectors: the ten jogged signals and the supplies.
    {
        std::vector<std::pair<std::string_view, TNet*>> Pins;
        static const std::array<std::string, 10> PinNames = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
        for (std::size_t I = 0; I < ConnectorNets.size(); ++I) Pins.emplace_back(PinNames[I], ConnectorNets[I]);
        Place(Board, "HDR1X10", "J1", "Data", ConnectorX, ConnectorY, Pins);
        // The 3V3 supply enters in the plane's 3V3 island.
        Place(Board, "HDR1X4", "J2", "Power", 4250 * Mil, 3250 * Mil, {{"1", V33}, {"2", Gnd}, {"3", Gnd}, {"4", V33}});
    }

    // Ground stitching vias beside two resistor tracks: the planted fault and a near miss.
    {
        const TPlantedViolation Planted = PlantedViolation();
        B.Via(Gnd, Planted.ViaX, Planted.ViaY);
        const Coord NearTrackX = DipX(DipCount - 2) + 100 * Mil;
        B.Via(Gnd, NearTrackX + SignalWidth / 2 + NearMissGap + ViaDiameter / 2, PlantY);
    }

    // The planes: the ground plane whole, the power plane split by a closed line into the VCC
    // outside and a 3V3 island under the right-hand ICs. The island's region takes its net from
    // the split-plane polygon drawn there first.
    {
        const TLayer PowerPlane = static_cast<TLayer>(eInternalPlane1 + 1);
        const Coord X1 = DipX(3) - 50 * Mil, Y1 = 1550 * Mil, X2 = BoardWidth - 100 * Mil, Y2 = BoardHeight - 100 * Mil;
        auto* Island = new TPoly;
        Island->PolygonType = ptSplitPlane;
        Island->Layer = PowerPlane, Island->Net = V33;
        std::vector<TPolySegment> R(5);
        const Coord Xs[] = {X1, X2, X2, X1, X1}, Ys[] = {Y1, Y1, Y2, Y2, Y1};
        for (int I = 0; I < 5; ++I) R[I].Vx = Xs[I], R[I].Vy = Ys[I];
        // Offset from the split line, so that the region inside the line and this polygon
        // overlap without either lying strictly inside the other.
        for (TPolySegment& S : R) S.Vx += 50 * Mil;
        Island->SetSegments(R, 4);
        Board.AddPrimitive(Island);
        for (TPolySegment& S : R) S.Vx -= 50 * Mil;
        for (int I = 0; I < 4; ++I) B.Track(PowerPlane, nullptr, Xs[I], Ys[I], Xs[I + 1], Ys[I + 1], SignalWidth);
        Board.PlaneManager->RebuildPlane(eInternalPlane1);
        Board.PlaneManager->RebuildPlane(PowerPlane);
    }

    // The poured ground polygon on the bottom layer under the resistors and the connectors.
    {
        auto* Pour = new TPoly;
        Pour->Layer = eBottomLayer, Pour->Net = Gnd;
        Pour->TrackWidth = 12 * Mil, Pour->GridSize = 10 * Mil, Pour->RemoveDead = true;
        const Coord X1 = 100 * Mil, Y1 = 150 * Mil, X2 = BoardWidth - 100 * Mil, Y2 = 1500 * Mil;
        std::vector<TPolySegment> R(5);
        const Coord Xs[] = {X1, X2, X2, X1, X1}, Ys[] = {Y1, Y1, Y2, Y2, Y1};
        for (int I = 0; I < 5; ++I) R[I].Vx = Xs[I], R[I].Vy = Ys[I];
        Pour->SetSegments(R, 4);
        Board.AddPrimitive(Pour);
        Pour->Rebuild();
    }

    // Texts and the board's dimensions.
    B.Text(eTopOverlay, 200 * Mil, 3350 * Mil, "TRAZELLE DEMO REV A");
    B.Text(eBottomOverlay, 4800 * Mil, 200 * Mil, "BOTTOM");
    {
        auto* Width = new TLinearDimension;
        Width->Layer = eMechanical1;
        Width->References[0] = {nullptr, 0, -150 * Mil, 0, 0};
        Width->References[1] = {nullptr, BoardWidth, -150 * Mil, 0, 0};
        Board.AddPrimitive(Width);
        Width->InvalidateLayout();
        Width->Validate();
    }

    // Classes: the power nets and the ICs.
    {
        auto* Power = new TObjectClass(ckNetClass);
        Power->SetName("Power");
        for (TNet* N : {Gnd, Vcc, V33}) Power->AddMember(N);
        Board.AddPrimitive(Power);
        auto* IcClass = new TObjectClass(ckComponentClass);
        IcClass->SetName("ICs");
        for (TComp* C : Ics) IcClass->AddMember(C);
        Board.AddPrimitive(IcClass);
    }
}

void BuildDemoLibrary(TPCBComponentLibrary& Library) {
    for (std::string_view Footprint : FootprintNames) {
        TLibComponent* F = Library.NewFootprint();
        F->SetName(Footprint);
        F->Layer = eTopLayer;
        FillFootprint(*F, Footprint);
    }
}

}  // namespace trazelle::demo
