/*
 * Moves the fields of board objects between proxies and the editor module, and works out corner
 * points from them. A proxy holds a handle and plain fields; its Transfer hands the editor the
 * direction and the addresses of those fields, so one call serves for both reading and writing.
 * The shared bit fields go first, then the fields of the kind. Class members and the layer tables
 * of pads need separate calls for each direction. CreateProxyForKind chooses the proxy from the
 * object id and reads it at once, and GetObjectDescription builds on that to get a text from a
 * bare handle.
 */
#include "dialogs/Proxies.h"

#include "dialogs/EditorBinding.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace dorvatz {

namespace ed = editor;

// The length byte alone decides where the text ends; no terminating zero is looked for.
std::string ShortText(const PcbApiShortString& S) { return std::string(S.Chars, S.Length); }

// Cuts the text to the smallest of its own size, Capacity and 255, since the length is a single
// byte: 300 characters with a Capacity of 255 become 255. No terminator is written, and the bytes
// after the new text keep their old content.
void SetShortText(PcbApiShortString& S, std::string_view Text, std::size_t Capacity) {
    const std::size_t N = std::min({Text.size(), Capacity, std::size_t{255}});
    S.Length = static_cast<std::uint8_t>(N);
    std::memcpy(S.Chars, Text.data(), N);
}

namespace {
// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3. The value must fit in 32 bits.
std::int32_t Round(double V) { return static_cast<std::int32_t>(std::lround(V)); }
constexpr double DegToRad = 0.017453292519943295769;
}  // namespace

// ---- The base --------------------------------------------------------------------------------------

void TPCBObject::TransferBitFields(std::uint8_t Direction) {
    ed::PcbApi_GetObjectBitField2(Direction, Handle, &Ownership);
    ed::PcbApi_GetObjectBitField3(Direction, Handle, &EnableFlags);
}

// The transfer of the fields common to the kinds. The answer is that of the primitive query; the
// bit field calls are not checked.
std::int32_t TPCBObject::Transfer(std::uint8_t Direction) {
    TransferBitFields(Direction);
    return ed::PcbApi_QueryPrimitive(Direction, Handle, &Attributes, &WorkIndex, &Layer, &Net, &Component, &Moveable);
}

void TPCBObject::GetBoundingRectangle(std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2, std::int32_t& Y2) const {
    ed::PcbApi_QueryObjectBoundingRectangle(Handle, &X1, &Y1, &X2, &Y2);
}

// The entry is tested first, and the && keeps the call from being made when that test fails. True
// therefore means that the entry was there and the editor answered 0.
bool TPCBObject::EditInEditor() {
    return EditorEntry(TEditorEntry::PcbApi_QueryObjectImport_FromUser) &&
           ed::PcbApi_QueryObjectImport_FromUser(Handle) == 0;
}

void TPCBObject::Invalidate() { ed::PcbApi_QueryObjectGraphicallyInvalidate(Handle); }

// Takes effect in the editor at once. Transfer writes all the fields it covers, not just this bit,
// so the proxy should hold current values before the call.
void TPCBObject::SetDRCError(bool Value) {
    SetAttribute(AttrDRCError, Value);
    Transfer(DirectionWrite);
}

// The sense is turned round: true clears the attribute, false sets it. Like SetDRCError, it writes
// the proxy straight away.
void TPCBObject::SetAttribute256Clear(bool Value) {
    SetAttribute(Attr256, !Value);
    Transfer(DirectionWrite);
}

// Which is 0 to 3 for X1, Y1, X2 and Y2, and must stay in that range because it indexes the array.
// The rectangle is asked for anew on every call, so four bounds cost four queries.
std::int32_t TPCBObject::Bound(int Which) const {
    std::array<std::int32_t, 4> B{};
    GetBoundingRectangle(B[0], B[1], B[2], B[3]);
    return B[static_cast<std::size_t>(Which)];
}

// Gives corner N of a W by H rectangle around CX, CY, turned counterclockwise by R degrees with Y
// pointing up. Unturned, 1 is lower left, 2 lower right, 3 upper left and 4 upper right; a number
// outside 1 to 4 is handled as 3.
void RectangleCorner(double CX, double CY, double W, double H, double R, int N, std::int32_t& OX, std::int32_t& OY) {
    // Without height the corners fall together in pairs, 1 and 3 at the left end, 2 and 4 at the
    // right. Leaving here also keeps W / H from becoming 0 / 0 for a rectangle with no size at
    // all.
    if (H == 0) {
        OX = Round(N == 1 || N == 3 ? CX - W / 2 : CX + W / 2);
        OY = Round(CY);
        return;
    }
    // D is half the diagonal and Phi its angle from the vertical. For W = 4 and H = 2, D is about
    // 2.236, sin(Phi) * D is 2 and cos(Phi) * D is 1, which are the half sizes again.
    const double D = std::sqrt((W / 2) * (W / 2) + (H / 2) * (H / 2));
    const double Phi = std::atan(W / H);
    const double Theta = -R * DegToRad;
    const double Psi = (90 - R) * DegToRad;
    // Opposite corners, 1 with 4 and 2 with 3, differ only in sign. With the 4 by 2 rectangle at
    // 0, 0 and R = 90, corner 1 moves from (-2, -1) to (1, -2) and corner 2 from (2, -1) to (1,
    // 2).
    switch (N) {
        case 1:
            OX = Round(CX - std::sin(Phi + Theta) * D);
            OY = Round(CY - std::cos(Phi + Theta) * D);
            break;
        case 4:
            OX = Round(CX + std::sin(Phi + Theta) * D);
            OY = Round(CY + std::cos(Phi + Theta) * D);
            break;
        case 2:
            OX = Round(CX + std::cos(Psi - Phi) * D);
            OY = Round(CY - std::sin(Psi - Phi) * D);
            break;
        default:
            OX = Round(CX - std::cos(Psi - Phi) * D);
            OY = Round(CY + std::sin(Psi - Phi) * D);
            break;
    }
}

// E widens the rectangle on every side, so a width of 100 with E = 10 counts as 120. The
// differences are taken in double, where they cannot overflow, and abs lets the two stored points
// come in either order.
std::int32_t TPCBObject::Corner(int N, std::int32_t E, bool WantY) const {
    const std::int32_t X2 = GetX2(), Y2 = GetY2();
    const double W = std::abs(double(X2) - X) + 2.0 * E;
    const double H = std::abs(double(Y2) - Y) + 2.0 * E;
    const double CX = double(X / 2) + double(X2 / 2);
    const double CY = double(Y / 2) + double(Y2 / 2);
    std::int32_t OX = 0, OY = 0;
    RectangleCorner(CX, CY, W, H, GetRotation(), N, OX, OY);
    return WantY ? OY : OX;
}

// ---- Primitives ------------------------------------------------------------------------------------------

std::int32_t TPcbTrack::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    // The order of the pointers is fixed by the editor call and differs between kinds: here
    // Moveable comes before Component, in the base transfer after it.
    return ed::PcbApi_QueryTrack(D, Handle, &Attributes, &WorkIndex, &Layer, &Net, &Moveable, &Component, &X, &Y, &X2,
                                 &Y2, &Width, &Polygon, &Coordinate, &Dimension);
}

std::int32_t TPcbVia::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    return ed::PcbApi_QueryVia(D, Handle, &Attributes, &WorkIndex, &Layer, &Net, &Moveable, &Component, &X, &Y, &Size,
                               &HoleSize, &StartLayer, &EndLayer);
}

// Only the X size is answered; the Y size is fetched and dropped. A failed query gives 0.
std::int32_t TPcbVia::GetSizeOnLayer(std::uint8_t L) {
    std::int32_t XS = 0, YS = 0;
    return ed::PcbApi_QueryPadOrViaSizeOnLayer(Handle, L, &XS, &YS) == 0 ? XS : 0;
}

std::uint8_t TPcbVia::GetShapeOnLayer(std::uint8_t L) {
    std::uint8_t S = 0;
    return ed::PcbApi_QueryPadOrViaShapeOnLayer(Handle, L, &S) == 0 ? S : 0;
}

std::int32_t TPcbFill::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    return ed::PcbApi_QueryFill(D, Handle, &Attributes, &WorkIndex, &Layer, &Net, &Moveable, &Component, &X, &Y, &X2,
                                &Y2, &Polygon, &Rotation);
}

std::int32_t TPcbArc::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    return ed::PcbApi_QueryArc(D, Handle, &Attributes, &WorkIndex, &Layer, &Net, &Moveable, &Component, &X, &Y, &Radius,
                               &StartAngle, &EndAngle, &Width, &Polygon);
}

std::int32_t TPcbText::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    // The editor call works on a 16-bit font, so the value goes through a local: loaded before the
    // call for a write, stored back after it for a read.
    std::uint16_t F = static_cast<std::uint16_t>(Font);
    const std::int32_t R =
        ed::PcbApi_QueryText(D, Handle, &Attributes, &WorkIndex, &Layer, &Net, &Moveable, &Component, &X, &Y, &Height,
                             &F, &Rotation, &Mirror, &Text, &Width, &Coordinate, &Dimension);
    Font = F;
    // ShortText and other readers trust the length byte, so a length beyond the capacity is cut
    // down before anyone uses the text.
    if (Text.Length > TextCapacity) Text.Length = TextCapacity;
    return R;
}

std::int32_t TPcbFromTo::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    // The editor reads the net out and never takes it back.
    return ed::PcbApi_QueryFromTo(D, Handle, &WorkIndex, &X, &Y, &Layer1, &X2, &Y2, &Layer2, &Net);
}

std::int32_t TPcbManualFromTo::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    return ed::PcbApi_QueryManualFromTo(D, Handle, &WorkIndex, &FromPad, &ToPad, &NetName, &Color);
}

std::int32_t TPcbNet::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    return ed::PcbApi_QueryNet(D, Handle, &WorkIndex, &Name, &Visible, &Color);
}

std::int32_t TPCBObjectClass::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    std::int32_t Result = ed::PcbApi_QueryClass(D, Handle, &WorkIndex, &Kind, &SuperClass, &Name);
    if (!IsWriteDirection(D)) {
        // The number of members is not asked for; the index runs until the editor refuses it. The
        // buffer is cleared for each member, so nothing of a longer name stays behind a shorter
        // one.
        for (std::int32_t I = 0;; ++I) {
            PcbApiShortString Member{};
            // Any answer but 0 ends the list (an index past the end answers 1).
            if (ed::PcbApi_GetMemberFromClassAt(Handle, I, &Member) != 0) break;
            Members.push_back(ShortText(Member));
        }
    } else {
        // Writing replaces the whole list: the old members are removed, then Members is added in
        // its own order. An empty Members thus leaves the class without members.
        Result = ed::PcbApi_RemoveAllMembersFromClass(Handle);
        for (const std::string& M : Members) {
            PcbApiShortString S{};
            SetShortText(S, M);
            Result = ed::PcbApi_AddMemberToClass(Handle, &S);
        }
    }
    return Result;
}

std::int32_t TPcbCoordinate::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    return ed::PcbApi_QueryCoordinate(D, Handle, &Attributes, &WorkIndex, &Moveable, &X, &Y, &Layer, &Size, &LineWidth,
                                      &TextHeight, &TextWidth, &Font, &Style);
}

// ---- Dimensions ---------------------------------------------------------------------------------------

std::int32_t TPcbDimension::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    const std::int32_t R1 =
        ed::PcbApi_QueryDimension(D, Handle, &Attributes, &WorkIndex, &Moveable, &X, &Y, &X2, &Y2, &Layer, &Height,
                                  &LineWidth, &TextHeight, &TextWidth, &Font, &Style);
    const std::int32_t R2 = ed::PcbApi_QueryExtDimension(
        D, Handle, &DimensionKind, &TextX, &TextY, &TextLineWidth, &TextPosition, &TextGap, &TextFormat,
        &TextDimensionUnit, &TextPrecision, &TextPrefix, &TextSuffix, &Value, &ArrowSize, &ArrowLineWidth, &ArrowLength,
        &ArrowPosition, &ExtensionOffset, &ExtensionLineWidth, &ExtensionPickGap);
    // This call has no direction, so the count comes from the editor on a write too. A write can
    // change the entries of existing references, but not how many there are.
    ed::PcbApi_References_Count(Handle, &ReferenceCount);
    // Bounds the loop below, and with it the index into References. ReferenceCount itself keeps
    // the editor's number, so other loops over it need the same limit.
    const std::int32_t N = std::clamp<std::int32_t>(ReferenceCount, 0, MaxDimensionEntries);
    for (std::int32_t I = 0; I < N; ++I) {
        TDimensionReference& Ref = References[static_cast<std::size_t>(I)];
        ed::PcbApi_References_At(D, Handle, I, &Ref.Prim, &Ref.PointX, &Ref.PointY, &Ref.Anchor);
    }
    return R1 & R2;
}

std::int32_t TPCBLinearDimension::Transfer(std::uint8_t D) {
    // The general dimension fields go first, and their answer is dropped; the caller gets the
    // answer of the linear query alone. The other special dimensions follow the same pattern.
    TPcbDimension::Transfer(D);
    return ed::PcbApi_QueryLinearDimension(D, Handle, &Angle);
}
std::int32_t TPCBAngularDimension::Transfer(std::uint8_t D) {
    TPcbDimension::Transfer(D);
    return ed::PcbApi_QueryAngularDimension(D, Handle);
}
std::int32_t TPCBRadialDimension::Transfer(std::uint8_t D) {
    TPcbDimension::Transfer(D);
    return ed::PcbApi_QueryRadialDimension(D, Handle, &AngleStep);
}
std::int32_t TPCBLeaderDimension::Transfer(std::uint8_t D) {
    TPcbDimension::Transfer(D);
    return ed::PcbApi_QueryLeaderDimension(D, Handle, &Shape, &Dot, &DotSize);
}
std::int32_t TPCBDatumDimension::Transfer(std::uint8_t D) {
    TPcbDimension::Transfer(D);
    return ed::PcbApi_QueryDatumDimension(D, Handle, &Angle);
}
std::int32_t TPCBBaselineDimension::Transfer(std::uint8_t D) {
    TPcbDimension::Transfer(D);
    const std::int32_t R = ed::PcbApi_QueryBaselineDimension(D, Handle, &Angle);
    // Handled like the references: the count is read from the editor in both directions and
    // limited for the loop, while TextLocationCount keeps the unlimited number.
    ed::PcbApi_TextLocations_Count(Handle, &TextLocationCount);
    const std::int32_t N = std::clamp<std::int32_t>(TextLocationCount, 0, MaxDimensionEntries);
    for (std::int32_t I = 0; I < N; ++I) {
        TTextLocation& T = TextLocations[static_cast<std::size_t>(I)];
        ed::PcbApi_TextLocations_At(D, Handle, I, &T.X, &T.Y);
    }
    return R;
}
std::int32_t TPCBCenterDimension::Transfer(std::uint8_t D) {
    TPcbDimension::Transfer(D);
    return ed::PcbApi_QueryCenterDimension(D, Handle, &Angle);
}

// ---- Polygons, components, rules -------------------------------------------------------------------

std::int32_t TPcbPolygon::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    // The segment array goes with its size in elements, which tells the editor how much room there
    // is. LastVertexIndex travels separately and marks how much of it is in use.
    return ed::PcbApi_QueryPolygon(D, Handle, &Attributes, &WorkIndex, &Layer, &Net, &Moveable, &RemoveDead,
                                   &UseOctagons, &PourOver, &GridSize, &TrackWidth, &PrimitiveLock, &HatchStyle,
                                   &MinPrimLength, &IsSplitPlane, &LastVertexIndex, Segments.data(),
                                   static_cast<std::uint32_t>(Segments.size()));
}

std::int32_t TPcbComponent::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    ed::PcbApi_QueryComponentChannelOffset(D, Handle, &ChannelOffset);
    ed::PcbApi_QueryComponentKind(D, Handle, &ComponentKind);
    // Of the calls made here only this one decides the answer; the channel offset, kind, extended
    // fields and source links are transferred without a check.
    const std::int32_t R =
        ed::PcbApi_QueryComponent(D, Handle, &Attributes, &WorkIndex, &Layer, &Moveable, &NameText, &CommentText,
                                  &Pattern, &NameOn, &CommentOn, &X, &Y, &GroupNum, &Rotation, &PrimitiveLock);
    if (Pattern.Length > PatternCapacity) Pattern.Length = PatternCapacity;
    ed::PcbApi_QueryComponentEx(D, Handle, &Height, &NameAutoPosition, &CommentAutoPosition, &UnionIndex);
    ed::PcbApi_QueryComponentSourceLinks(D, Handle, &SourceDesignator, &SourceUniqueId, &SourceHierarchicalPath,
                                         &SourceFootprintLibrary, &SourceComponentLibrary, &SourceLibReference,
                                         &SourceDescription);
    return R;
}

// NameText is the handle of a text object, not the text. Each call builds and reads a temporary
// proxy for it, and a null handle gives an empty name.
std::string TPcbComponent::GetName() const { return GetObjectDescription(NameText); }

std::int32_t TPcbRule::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    auto& B = OldBytes;
    auto& I = OldNumbers;
    auto& C = OldTail;
    // The arrays are passed element by element, as ten bytes, four numbers and six tail values.
    // Their index order is the argument order, so neither may be changed alone.
    return ed::PcbApi_QueryRule(D, Handle, &RuleKind, &NetScope, &LayerKind, &B[0], &B[1], &B[2], &B[3], &B[4], &B[5],
                                &B[6], &B[7], &B[8], &B[9], &I[0], &I[1], &I[2], &I[3], &C[0], &C[1], &C[2], &C[3],
                                &C[4], &C[5]);
}

// ---- Pads ---------------------------------------------------------------------------------------------

std::int32_t TPcbPad::Transfer(std::uint8_t D) {
    TransferBitFields(D);
    const std::int32_t R =
        ed::PcbApi_QueryPad(D, Handle, &Attributes, &WorkIndex, &Layer, &Net, &Moveable, &Component, &X, &Y, &TopXSize,
                            &TopYSize, &MidXSize, &MidYSize, &BotXSize, &BotYSize, &HoleSize, &TopShape, &MidShape,
                            &BotShape, &Name, &DaisyChain, &Plated, &Rotation);
    // A failed pad query ends the transfer here, leaving the stack mode and the layer tables as
    // they were. The bit fields have already been transferred by then.
    if (R != 0) return R;
    if (Name.Length > NameCapacity) Name.Length = NameCapacity;
    // Must come before the test below: on a read, that test depends on the mode just fetched.
    ed::PcbApi_QueryPadStackMode(D, Handle, &StackMode);
    if (StackMode == 2) {
        // Layer numbers start at 1 and index the tables directly, so entry 0 is not touched here.
        for (std::uint8_t L = 1; L <= 32; ++L) {
            if (!IsWriteDirection(D)) {
                ed::PcbApi_QueryPadOrViaShapeOnLayer(Handle, L, &Shapes[L]);
                ed::PcbApi_QueryPadOrViaSizeOnLayer(Handle, L, &XSizes[L], &YSizes[L]);
            } else {
                ed::PcbApi_SetPadShapeOnLayer(Handle, L, Shapes[L]);
                ed::PcbApi_SetPadSizeOnLayer(Handle, L, XSizes[L], YSizes[L]);
            }
        }
    }
    return R;
}

std::int32_t TPcbPad::SizeOnLayer(std::uint8_t L, bool WantY) {
    // L also indexes the tables below, so it is checked first. Both sizes are stored whichever one
    // is asked for; after a refused layer or a failed query the answer is 0 and the stored sizes
    // stay unchanged.
    if (L >= LayerCount) return 0;
    std::int32_t XS = 0, YS = 0;
    if (ed::PcbApi_QueryPadOrViaSizeOnLayer(Handle, L, &XS, &YS) != 0) return 0;
    XSizes[L] = XS;
    YSizes[L] = YS;
    return WantY ? YS : XS;
}

std::int32_t TPcbPad::GetXSizeOnLayer(std::uint8_t L) { return SizeOnLayer(L, false); }
std::int32_t TPcbPad::GetYSizeOnLayer(std::uint8_t L) { return SizeOnLayer(L, true); }

std::uint8_t TPcbPad::GetShapeOnLayer(std::uint8_t L) {
    if (L >= LayerCount) return 0;
    std::uint8_t S = 0;
    if (ed::PcbApi_QueryPadOrViaShapeOnLayer(Handle, L, &S) != 0) return 0;
    Shapes[L] = S;
    return S;
}

// The smaller of the two sizes, each fetched with its own query; 0 when a query fails.
std::int32_t TPcbPad::GetWidthOnLayer(std::uint8_t L) { return std::min(GetXSizeOnLayer(L), GetYSizeOnLayer(L)); }

// Uses the corner numbers of RectangleCorner, with X, Y as the centre and the size taken from
// layer L, widened by E on every side.
std::int32_t TPcbPad::GetCornerOnLayer(int N, std::uint8_t L, std::int32_t E, bool WantY) {
    const double W = double(GetXSizeOnLayer(L)) + 2.0 * E;
    const double H = double(GetYSizeOnLayer(L)) + 2.0 * E;
    // The rotated-rectangle formulas without the zero-height shortcut.
    const double D = std::sqrt((W / 2) * (W / 2) + (H / 2) * (H / 2));
    // For a pad without height atan2 gives a right angle, or 0 when the width is 0 too, where W /
    // H would be undefined. A flat pad is therefore still turned by Rotation.
    const double Phi = H == 0 ? std::atan2(W, 0.0) : std::atan(W / H);
    const double Theta = -Rotation * DegToRad, Psi = (90 - Rotation) * DegToRad;
    double OX = 0, OY = 0;
    switch (N) {
        case 1: OX = X - std::sin(Phi + Theta) * D, OY = Y - std::cos(Phi + Theta) * D; break;
        case 4: OX = X + std::sin(Phi + Theta) * D, OY = Y + std::cos(Phi + Theta) * D; break;
        case 2: OX = X + std::cos(Psi - Phi) * D, OY = Y - std::sin(Psi - Phi) * D; break;
        default: OX = X - std::cos(Psi - Phi) * D, OY = Y + std::sin(Psi - Phi) * D; break;
    }
    return WantY ? Round(OY) : Round(OX);
}

// Gives one end of the centre line of an elongated pad, half the size difference away from the
// centre along the longer side. A 100 by 40 pad with no rotation has A = 50 and B = 20, so end 1
// lies at X - 30 and the other at X + 30. With equal halves both ends are the centre.
std::int32_t TPcbPad::GetSegmentOnLayer(int N, std::uint8_t L, bool WantY) {
    const std::int32_t A = GetXSizeOnLayer(L) / 2, B = GetYSizeOnLayer(L) / 2;
    const double S = N == 1 ? -1 : 1;
    double OX = X, OY = Y;
    if (A > B) {
        const double R = Rotation * DegToRad;
        OX = X + S * std::cos(R) * (A - B);
        OY = Y + S * std::sin(R) * (A - B);
    } else if (B > A) {
        // The taller case counts from the other end: an unturned 40 by 100 pad has end 1 at Y + 30
        // and the other at Y - 30.
        const double Phi = (90 - Rotation) * DegToRad;
        OX = X + S * std::cos(Phi) * (B - A);
        OY = Y - S * std::sin(Phi) * (B - A);
    }
    return WantY ? Round(OY) : Round(OX);
}

// ---- Factory ---------------------------------------------------------------------------------------------

std::unique_ptr<TPCBObject> CreateProxyForKind(THandle Handle) {
    std::unique_ptr<TPCBObject> P;
    // Only the low seven bits of the id choose the kind, so 0x84 is treated like 4.
    switch (ed::PcbApi_GetObjectIdFromObjectHandle(Handle) & 0x7F) {
        case IdArc: P = std::make_unique<TPcbArc>(Handle); break;
        case IdPad: P = std::make_unique<TPcbPad>(Handle); break;
        case IdVia: P = std::make_unique<TPcbVia>(Handle); break;
        case IdTrack: P = std::make_unique<TPcbTrack>(Handle); break;
        case IdText: P = std::make_unique<TPcbText>(Handle); break;
        case IdFill: P = std::make_unique<TPcbFill>(Handle); break;
        case IdConnection: P = std::make_unique<TPcbFromTo>(Handle); break;
        case IdNet: P = std::make_unique<TPcbNet>(Handle); break;
        case IdComponent: P = std::make_unique<TPcbComponent>(Handle); break;
        case IdPolygon: P = std::make_unique<TPcbPolygon>(Handle); break;
        // Every dimension becomes the general proxy here, so fields such as the angle of a linear
        // dimension are not read.
        case IdDimension: P = std::make_unique<TPcbDimension>(Handle); break;
        case IdCoordinate: P = std::make_unique<TPcbCoordinate>(Handle); break;
        case IdClass: P = std::make_unique<TPCBObjectClass>(Handle); break;
        case IdRule: P = std::make_unique<TPcbRule>(Handle); break;
        case IdFromTo: P = std::make_unique<TPcbManualFromTo>(Handle); break;
        case IdBoardOutline: P = std::make_unique<TPcbBoardOutline>(Handle); break;
        // An unknown kind gives null without any read, so callers must test the result.
        default: return nullptr;
    }
    // The answer of the read is not passed on: a proxy that is not null shows that the kind was
    // known, not that the read succeeded.
    P->Transfer(DirectionRead);
    return P;
}

// A null handle and an unknown kind both give an empty string. The proxy lives only for this call,
// and the text is returned as a string of its own.
std::string GetObjectDescription(THandle Handle) {
    if (!Handle) return {};
    const std::unique_ptr<TPCBObject> P = CreateProxyForKind(Handle);
    return P ? P->GetText() : std::string();
}

}  // namespace dorvatz
