// Object proxies: the dialog library's local copies of editor objects.
//
// A proxy keeps an object's handle (a number of the module's handle table, never dereferenced)
// and a copy of its fields. Transfer(1) reads the object into the copy through the editor's
// query entries, Transfer(0) writes the copy back, Transfer(2) writes it back and has the editor
// also rebuild a dimension or move a component's primitives to match. The proxy's own fields
// are the storage the entries read and write through, so nothing is allocated for a transfer
// and the editor keeps no pointer after a call. Coordinates and sizes are internal units
// (10000 to the mil) and angles degrees, exactly as the editor holds them.
//
// A proxy lives inside one call of an exported dialog entry: made from a handle, read when the
// dialog opens, written on OK, freed with the dialog.
#pragma once

#include "server/api/PcbApi.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dorvatz {

using THandle = PcbApiHandle;

// Directions of Transfer and of every query entry.
inline constexpr std::uint8_t DirectionWrite = 0;
inline constexpr std::uint8_t DirectionRead = 1;
inline constexpr std::uint8_t DirectionWriteRebuild = 2;
inline bool IsWriteDirection(std::uint8_t Direction) { return Direction == 0 || Direction == 2; }

// Object ids of the proxied kinds.
enum : std::uint8_t {
    IdArc = 1,
    IdPad = 2,
    IdVia = 3,
    IdTrack = 4,
    IdText = 5,
    IdFill = 6,
    IdConnection = 7,
    IdNet = 8,
    IdComponent = 9,
    IdPolygon = 10,
    IdDimension = 11,
    IdCoordinate = 12,
    IdClass = 13,
    IdRule = 14,
    IdFromTo = 15,
    IdBoard = 20,
    IdBoardOutline = 21,
};

// Attribute bits.
inline constexpr std::uint16_t AttrDRCError = 0x0008, AttrSelected = 0x0010, Attr256 = 0x0100,
                               AttrTestPointTop = 0x0800, AttrKeepout = 0x1000, AttrTestPointBottom = 0x2000,
                               AttrTearDrop = 0x4000, AttrNotUserRouted = 0x8000;
// Ownership bits.
inline constexpr std::uint8_t OwnInBoard = 0x01, OwnInPolygon = 0x02, OwnInComponent = 0x08, OwnInNet = 0x10,
                              OwnInCoordinate = 0x20, OwnInDimension = 0x40;
// Enable bits.
inline constexpr std::uint16_t EnableTentingTop = 0x0002, EnableTentingBottom = 0x0004;

// A short string field of a given capacity (at most 255 characters).
std::string ShortText(const PcbApiShortString& S);
void SetShortText(PcbApiShortString& S, std::string_view Text, std::size_t Capacity = 255);

class TPCBObject {
public:
    explicit TPCBObject(THandle AHandle) : Handle(AHandle) {}
    virtual ~TPCBObject() = default;
    TPCBObject(const TPCBObject&) = delete;
    TPCBObject& operator=(const TPCBObject&) = delete;

    // ---- Transfer ----
    // Moves the fields in Direction; answers the last query's result (0 on success, 1 when the
    // handle is nil or of another kind).
    virtual std::int32_t Transfer(std::uint8_t Direction);

    // ---- Editor requests ----
    void GetBoundingRectangle(std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2, std::int32_t& Y2) const;
    // True when the editor's own property dialog changed the object.
    bool EditInEditor();
    void Invalidate();

    // ---- Flags ----
    bool GetSelected() const { return Attributes & AttrSelected; }
    bool GetInNet() const { return Ownership & OwnInNet; }
    bool GetInBoard() const { return Ownership & OwnInBoard; }
    bool GetInPolygon() const { return Ownership & OwnInPolygon; }
    bool GetInComponent() const { return Ownership & OwnInComponent; }
    bool GetInCoordinate() const { return Ownership & OwnInCoordinate; }
    bool GetInDimension() const { return Ownership & OwnInDimension; }
    void SetSelected(bool Value) { SetAttribute(AttrSelected, Value); }
    bool GetDRCError() const { return Attributes & AttrDRCError; }
    // Sets the bit and writes the proxy back at once.
    void SetDRCError(bool Value);
    bool GetAttribute256Clear() const { return !(Attributes & Attr256); }
    // Clears the bit for true, sets it for false, and writes the proxy back at once.
    void SetAttribute256Clear(bool Value);
    bool GetTenting() const { return GetTentingTop() || GetTentingBottom(); }
    void SetTenting(bool Value) {
        SetTentingTop(Value);
        SetTentingBottom(Value);
    }
    bool GetTentingTop() const { return EnableFlags & EnableTentingTop; }
    void SetTentingTop(bool Value) { SetEnable(EnableTentingTop, Value); }
    bool GetTentingBottom() const { return EnableFlags & EnableTentingBottom; }
    void SetTentingBottom(bool Value) { SetEnable(EnableTentingBottom, Value); }
    bool GetTestPointTop() const { return Attributes & AttrTestPointTop; }
    void SetTestPointTop(bool Value) { SetAttribute(AttrTestPointTop, Value); }
    bool GetTestPointBottom() const { return Attributes & AttrTestPointBottom; }
    void SetTestPointBottom(bool Value) { SetAttribute(AttrTestPointBottom, Value); }
    bool GetKeepout() const { return Attributes & AttrKeepout; }
    void SetKeepout(bool Value) { SetAttribute(AttrKeepout, Value); }
    bool GetTearDrop() const { return Attributes & AttrTearDrop; }
    void SetTearDrop(bool Value) { SetAttribute(AttrTearDrop, Value); }
    bool GetNotUserRouted() const { return Attributes & AttrNotUserRouted; }
    void SetNotUserRouted(bool Value) { SetAttribute(AttrNotUserRouted, Value); }

    // ---- Field getters ----
    THandle GetHandle() const { return Handle; }
    std::uint8_t GetObjectId() const { return ObjectId; }
    std::int32_t GetX() const { return X; }
    std::int32_t GetY() const { return Y; }
    virtual std::int32_t GetX2() const { return X; }
    virtual std::int32_t GetY2() const { return Y; }
    std::uint16_t GetAttributes() const { return Attributes; }
    std::uint16_t GetWorkIndex() const { return WorkIndex; }
    std::uint8_t GetLayer() const { return Layer; }
    bool GetMoveable() const { return Moveable != 0; }
    THandle GetNet() const { return Net; }
    THandle GetComponent() const { return Component; }
    virtual THandle GetPolygon() const { return 0; }
    virtual THandle GetCoordinate() const { return 0; }
    virtual THandle GetDimension() const { return 0; }

    // ---- Pad getters ----
    virtual std::int32_t GetTopXSize() const { return 0; }
    virtual std::int32_t GetTopYSize() const { return 0; }
    virtual std::int32_t GetMidXSize() const { return 0; }
    virtual std::int32_t GetMidYSize() const { return 0; }
    virtual std::int32_t GetBotXSize() const { return 0; }
    virtual std::int32_t GetBotYSize() const { return 0; }
    virtual std::int32_t GetHoleSize() const { return 0; }
    virtual std::uint8_t GetTopShape() const { return 0; }
    virtual std::uint8_t GetMidShape() const { return 0; }
    virtual std::uint8_t GetBotShape() const { return 0; }

    // ---- Shape getters ----
    virtual std::string GetName() const { return {}; }
    virtual double GetRotation() const { return 0; }
    virtual std::int32_t GetWidth() const { return 0; }
    virtual std::uint8_t GetShape() const { return 0; }
    virtual std::int32_t GetSize() const { return 0; }
    virtual std::int32_t GetXSize() const { return GetSize(); }
    virtual std::int32_t GetYSize() const { return GetSize(); }
    virtual std::uint8_t GetStartLayer() const { return 0; }
    virtual std::uint8_t GetEndLayer() const { return 0; }
    virtual std::int32_t GetRadius() const { return 0; }
    virtual double GetStartAngle() const { return 0; }
    virtual double GetEndAngle() const { return 0; }
    virtual std::int32_t GetLineWidth() const { return 0; }

    // ---- Bounds (asked of the editor; 0 when it does not answer) ----
    std::int32_t GetBoundsX1() const { return Bound(0); }
    std::int32_t GetBoundsY1() const { return Bound(1); }
    std::int32_t GetBoundsX2() const { return Bound(2); }
    std::int32_t GetBoundsY2() const { return Bound(3); }

    // ---- Text and layer getters ----
    virtual std::uint16_t GetFont() const { return 0; }
    virtual bool GetMirror() const { return false; }
    virtual std::string GetText() const { return {}; }
    virtual std::uint8_t GetLayer1() const { return 0; }
    virtual std::uint8_t GetLayer2() const { return 0; }

    // ---- Corners of the rectangle (X, Y)-(X2, Y2) grown by Expansion and turned by GetRotation ----
    std::int32_t GetCorner1X(std::int32_t Expansion) const { return Corner(1, Expansion, false); }
    std::int32_t GetCorner1Y(std::int32_t Expansion) const { return Corner(1, Expansion, true); }
    std::int32_t GetCorner2X(std::int32_t Expansion) const { return Corner(2, Expansion, false); }
    std::int32_t GetCorner2Y(std::int32_t Expansion) const { return Corner(2, Expansion, true); }
    std::int32_t GetCorner3X(std::int32_t Expansion) const { return Corner(3, Expansion, false); }
    std::int32_t GetCorner3Y(std::int32_t Expansion) const { return Corner(3, Expansion, true); }
    std::int32_t GetCorner4X(std::int32_t Expansion) const { return Corner(4, Expansion, false); }
    std::int32_t GetCorner4Y(std::int32_t Expansion) const { return Corner(4, Expansion, true); }

    // ---- Per-layer getters (base: the plain value on the proxy's own layer, else 0) ----
    virtual std::int32_t GetSizeOnLayer(std::uint8_t L) { return L == Layer ? GetSize() : 0; }
    virtual std::int32_t GetXSizeOnLayer(std::uint8_t L) { return L == Layer ? GetXSize() : 0; }
    virtual std::int32_t GetYSizeOnLayer(std::uint8_t L) { return L == Layer ? GetYSize() : 0; }
    virtual std::uint8_t GetShapeOnLayer(std::uint8_t L) { return L == Layer ? GetShape() : 0; }
    virtual std::int32_t GetWidthOnLayer(std::uint8_t L) { return L == Layer ? GetWidth() : 0; }
    // Corner N (1 to 4) on layer L; Y selects the Y value.
    virtual std::int32_t GetCornerOnLayer(int N, std::uint8_t L, std::int32_t Expansion, bool Y) {
        return L == Layer ? Corner(N, Expansion, Y) : 0;
    }
    std::int32_t GetCorner1XOnLayer(std::uint8_t L, std::int32_t E) { return GetCornerOnLayer(1, L, E, false); }
    std::int32_t GetCorner1YOnLayer(std::uint8_t L, std::int32_t E) { return GetCornerOnLayer(1, L, E, true); }
    std::int32_t GetCorner2XOnLayer(std::uint8_t L, std::int32_t E) { return GetCornerOnLayer(2, L, E, false); }
    std::int32_t GetCorner2YOnLayer(std::uint8_t L, std::int32_t E) { return GetCornerOnLayer(2, L, E, true); }
    std::int32_t GetCorner3XOnLayer(std::uint8_t L, std::int32_t E) { return GetCornerOnLayer(3, L, E, false); }
    std::int32_t GetCorner3YOnLayer(std::uint8_t L, std::int32_t E) { return GetCornerOnLayer(3, L, E, true); }
    std::int32_t GetCorner4XOnLayer(std::uint8_t L, std::int32_t E) { return GetCornerOnLayer(4, L, E, false); }
    std::int32_t GetCorner4YOnLayer(std::uint8_t L, std::int32_t E) { return GetCornerOnLayer(4, L, E, true); }
    // End N (1 or 2) of the centre line on layer L; Y selects the Y value.
    virtual std::int32_t GetSegmentOnLayer(int N, std::uint8_t L, bool Y) {
        if (L != Layer) return 0;
        return N == 1 ? (Y ? this->Y : X) : (Y ? GetY2() : GetX2());
    }
    std::int32_t GetSegmentX1OnLayer(std::uint8_t L) { return GetSegmentOnLayer(1, L, false); }
    std::int32_t GetSegmentY1OnLayer(std::uint8_t L) { return GetSegmentOnLayer(1, L, true); }
    std::int32_t GetSegmentX2OnLayer(std::uint8_t L) { return GetSegmentOnLayer(2, L, false); }
    std::int32_t GetSegmentY2OnLayer(std::uint8_t L) { return GetSegmentOnLayer(2, L, true); }

    // ---- Setters (only the proxy changes until the next writing Transfer) ----
    void SetHandle(THandle Value) { Handle = Value; }
    void SetObjectId(std::uint8_t Value) { ObjectId = Value; }
    void SetX(std::int32_t Value) { X = Value; }
    void SetY(std::int32_t Value) { Y = Value; }
    virtual void SetX2(std::int32_t) {}
    virtual void SetY2(std::int32_t) {}
    void SetAttributes(std::uint16_t Value) { Attributes = Value; }
    void SetWorkIndex(std::uint16_t Value) { WorkIndex = Value; }
    void SetLayer(std::uint8_t Value) { Layer = Value; }
    void SetMoveable(bool Value) { Moveable = Value ? 1 : 0; }
    void SetNet(THandle Value) { Net = Value; }
    void SetComponent(THandle Value) { Component = Value; }
    virtual void SetPolygon(THandle) {}
    virtual void SetCoordinate(THandle) {}
    virtual void SetDimension(THandle) {}
    virtual void SetTopXSize(std::int32_t) {}
    virtual void SetTopYSize(std::int32_t) {}
    virtual void SetMidXSize(std::int32_t) {}
    virtual void SetMidYSize(std::int32_t) {}
    virtual void SetBotXSize(std::int32_t) {}
    virtual void SetBotYSize(std::int32_t) {}
    virtual void SetHoleSize(std::int32_t) {}
    virtual void SetTopShape(std::uint8_t) {}
    virtual void SetMidShape(std::uint8_t) {}
    virtual void SetBotShape(std::uint8_t) {}
    virtual void SetName(std::string_view) {}
    virtual void SetRotation(double) {}
    virtual void SetWidth(std::int32_t) {}
    virtual void SetShape(std::uint8_t) {}
    virtual void SetSize(std::int32_t) {}
    virtual void SetXSize(std::int32_t) {}
    virtual void SetYSize(std::int32_t) {}
    virtual void SetStartLayer(std::uint8_t) {}
    virtual void SetEndLayer(std::uint8_t) {}
    virtual void SetRadius(std::int32_t) {}
    virtual void SetStartAngle(double) {}
    virtual void SetEndAngle(double) {}
    virtual void SetLineWidth(std::int32_t) {}
    virtual void SetFont(std::uint16_t) {}
    virtual void SetMirror(bool) {}
    virtual void SetText(std::string_view) {}
    virtual void SetLayer1(std::uint8_t) {}
    virtual void SetLayer2(std::uint8_t) {}

    // ---- Fields ----
    THandle Handle = 0;
    std::uint8_t ObjectId = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::uint16_t Attributes = 0;
    std::uint8_t Ownership = 0;
    std::uint16_t EnableFlags = 0;
    std::uint16_t WorkIndex = 0;
    std::uint8_t Layer = 0;
    std::uint8_t Moveable = 0;
    THandle Net = 0;
    THandle Component = 0;

protected:
    // The two bit-field calls that every kind makes first.
    void TransferBitFields(std::uint8_t Direction);
    // The corner geometry from X, Y, GetX2, GetY2 and GetRotation.
    std::int32_t Corner(int N, std::int32_t Expansion, bool WantY) const;

private:
    // One value of the bounding rectangle (X1, Y1, X2, Y2).
    std::int32_t Bound(int Which) const;
    void SetAttribute(std::uint16_t Bit, bool Value) {
        Attributes = static_cast<std::uint16_t>(Value ? (Attributes | Bit) : (Attributes & ~Bit));
    }
    void SetEnable(std::uint16_t Bit, bool Value) {
        EnableFlags = static_cast<std::uint16_t>(Value ? (EnableFlags | Bit) : (EnableFlags & ~Bit));
    }
};

// The corners of a rectangle of centre (CX, CY), width W and height H turned by R degrees about
// the centre: corner N (1 lower left, 2 lower right, 3 upper left, 4 upper right at R = 0).
// A zero height takes no rotation.
void RectangleCorner(double CX, double CY, double W, double H, double R, int N, std::int32_t& X, std::int32_t& Y);

// The base of the proxies of group objects (coordinates, dimensions, polygons, components, nets).
class TPcbGroupObject : public TPCBObject {
public:
    using TPCBObject::TPCBObject;
};

// ---- Primitives ---------------------------------------------------------------------------------------

class TPcbTrack : public TPCBObject {
public:
    explicit TPcbTrack(THandle H) : TPCBObject(H) { ObjectId = IdTrack; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    std::int32_t GetX2() const override { return X2; }
    std::int32_t GetY2() const override { return Y2; }
    THandle GetPolygon() const override { return Polygon; }
    THandle GetCoordinate() const override { return Coordinate; }
    THandle GetDimension() const override { return Dimension; }
    std::int32_t GetWidth() const override { return Width; }
    void SetX2(std::int32_t V) override { X2 = V; }
    void SetY2(std::int32_t V) override { Y2 = V; }
    void SetPolygon(THandle V) override { Polygon = V; }
    void SetCoordinate(THandle V) override { Coordinate = V; }
    void SetDimension(THandle V) override { Dimension = V; }
    void SetWidth(std::int32_t V) override { Width = V; }

    std::int32_t X2 = 0, Y2 = 0, Width = 0;
    THandle Polygon = 0, Coordinate = 0, Dimension = 0;
};

class TPcbVia : public TPCBObject {
public:
    explicit TPcbVia(THandle H) : TPCBObject(H) { ObjectId = IdVia; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    std::int32_t GetSize() const override { return Size; }
    std::int32_t GetHoleSize() const override { return HoleSize; }
    std::uint8_t GetStartLayer() const override { return StartLayer; }
    std::uint8_t GetEndLayer() const override { return EndLayer; }
    void SetSize(std::int32_t V) override { Size = V; }
    void SetHoleSize(std::int32_t V) override { HoleSize = V; }
    void SetStartLayer(std::uint8_t V) override { StartLayer = V; }
    void SetEndLayer(std::uint8_t V) override { EndLayer = V; }
    // Asked of the editor at the time of the call; 0 when it does not answer.
    std::int32_t GetSizeOnLayer(std::uint8_t L) override;
    std::uint8_t GetShapeOnLayer(std::uint8_t L) override;

    std::int32_t Size = 0, HoleSize = 0;
    std::uint8_t StartLayer = 0, EndLayer = 0;
};

class TPcbFill : public TPCBObject {
public:
    explicit TPcbFill(THandle H) : TPCBObject(H) { ObjectId = IdFill; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    std::int32_t GetX2() const override { return X2; }
    std::int32_t GetY2() const override { return Y2; }
    THandle GetPolygon() const override { return Polygon; }
    double GetRotation() const override { return Rotation; }
    void SetX2(std::int32_t V) override { X2 = V; }
    void SetY2(std::int32_t V) override { Y2 = V; }
    void SetPolygon(THandle V) override { Polygon = V; }
    void SetRotation(double V) override { Rotation = V; }

    std::int32_t X2 = 0, Y2 = 0;
    THandle Polygon = 0;
    double Rotation = 0;
};

class TPcbArc : public TPCBObject {
public:
    explicit TPcbArc(THandle H) : TPCBObject(H) { ObjectId = IdArc; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    THandle GetPolygon() const override { return Polygon; }
    std::int32_t GetRadius() const override { return Radius; }
    double GetStartAngle() const override { return StartAngle; }
    double GetEndAngle() const override { return EndAngle; }
    std::int32_t GetLineWidth() const override { return Width; }
    void SetPolygon(THandle V) override { Polygon = V; }
    void SetRadius(std::int32_t V) override { Radius = V; }
    void SetStartAngle(double V) override { StartAngle = V; }
    void SetEndAngle(double V) override { EndAngle = V; }
    void SetLineWidth(std::int32_t V) override { Width = V; }

    std::int32_t Radius = 0;
    double StartAngle = 0, EndAngle = 0;
    std::int32_t Width = 0;
    THandle Polygon = 0;
};

// Free texts, designators and comments.
class TPcbText : public TPCBObject {
public:
    static constexpr std::size_t TextCapacity = 254;
    explicit TPcbText(THandle H) : TPCBObject(H) { ObjectId = IdText; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    THandle GetCoordinate() const override { return Coordinate; }
    THandle GetDimension() const override { return Dimension; }
    double GetRotation() const override { return Rotation; }
    std::int32_t GetWidth() const override { return Width; }
    std::int32_t GetLineWidth() const override { return Width; }
    std::int32_t GetSize() const override { return Height; }
    std::uint16_t GetFont() const override { return static_cast<std::uint16_t>(Font); }
    bool GetMirror() const override { return Mirror != 0; }
    std::string GetText() const override { return ShortText(Text); }
    void SetCoordinate(THandle V) override { Coordinate = V; }
    void SetDimension(THandle V) override { Dimension = V; }
    void SetRotation(double V) override { Rotation = V; }
    void SetSize(std::int32_t V) override { Height = V; }
    void SetLineWidth(std::int32_t V) override { Width = V; }
    void SetFont(std::uint16_t V) override { Font = V; }
    void SetMirror(bool V) override { Mirror = V ? 1 : 0; }
    void SetText(std::string_view V) override { SetShortText(Text, V, TextCapacity); }

    std::int32_t Height = 0;
    std::uint32_t Font = 0;  // a 16-bit font number; the upper half stays zero
    double Rotation = 0;
    std::uint8_t Mirror = 0;
    PcbApiShortString Text{};
    std::int32_t Width = 0;
    THandle Coordinate = 0, Dimension = 0;
};

// A connection line between two points. Its net is read only.
class TPcbFromTo : public TPCBObject {
public:
    explicit TPcbFromTo(THandle H) : TPCBObject(H) { ObjectId = IdConnection; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    std::int32_t GetX2() const override { return X2; }
    std::int32_t GetY2() const override { return Y2; }
    std::uint8_t GetLayer1() const override { return Layer1; }
    std::uint8_t GetLayer2() const override { return Layer2; }
    void SetX2(std::int32_t V) override { X2 = V; }
    void SetY2(std::int32_t V) override { Y2 = V; }
    void SetLayer1(std::uint8_t V) override { Layer1 = V; }
    void SetLayer2(std::uint8_t V) override { Layer2 = V; }

    std::int32_t X2 = 0, Y2 = 0;
    std::uint8_t Layer1 = 0, Layer2 = 0;
};

// A from-to between two pads; Color is the connection layer's colour, read only.
class TPcbManualFromTo : public TPCBObject {
public:
    explicit TPcbManualFromTo(THandle H) : TPCBObject(H) { ObjectId = IdFromTo; }
    std::int32_t Transfer(std::uint8_t Direction) override;

    PcbApiShortString FromPad{}, ToPad{}, NetName{};
    std::uint32_t Color = 0;
};

class TPcbNet : public TPcbGroupObject {
public:
    explicit TPcbNet(THandle H) : TPcbGroupObject(H) { ObjectId = IdNet; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    std::string GetName() const override { return ShortText(Name); }

    PcbApiShortString Name{};
    std::uint8_t Visible = 0;
    std::uint32_t Color = 0;
};

// An object class with its member names (read after the class, written replacing the editor's).
class TPCBObjectClass : public TPCBObject {
public:
    explicit TPCBObjectClass(THandle H) : TPCBObject(H) { ObjectId = IdClass; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    std::string GetName() const override { return ShortText(Name); }

    PcbApiShortString Name{};
    std::uint8_t Kind = 0;
    std::uint8_t SuperClass = 0;
    std::vector<std::string> Members;
};

class TPcbCoordinate : public TPcbGroupObject {
public:
    explicit TPcbCoordinate(THandle H) : TPcbGroupObject(H) { ObjectId = IdCoordinate; }
    std::int32_t Transfer(std::uint8_t Direction) override;

    std::int32_t Size = 0, LineWidth = 0, TextHeight = 0, TextWidth = 0;
    std::int32_t Font = 0;  // a 16-bit value
    std::uint8_t Style = 0;
};

// ---- Dimensions -------------------------------------------------------------------------------------

struct TDimensionReference {
    THandle Prim = 0;
    std::int32_t PointX = 0, PointY = 0;
    std::int32_t Anchor = 0;
};
inline constexpr std::size_t MaxDimensionEntries = 200;

// The common part of the ten dimension kinds.
class TPcbDimension : public TPcbGroupObject {
public:
    explicit TPcbDimension(THandle H) : TPcbGroupObject(H) { ObjectId = IdDimension; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    std::int32_t GetX2() const override { return X2; }
    std::int32_t GetY2() const override { return Y2; }
    void SetX2(std::int32_t V) override { X2 = V; }
    void SetY2(std::int32_t V) override { Y2 = V; }

    std::uint8_t DimensionKind = 8;
    std::int32_t TextX = 0, TextY = 0, X2 = 0, Y2 = 0;
    std::int32_t Height = 0, LineWidth = 0, TextHeight = 0, TextWidth = 0;
    std::int32_t Font = 0;
    std::int32_t TextLineWidth = 0;
    std::uint8_t TextPosition = 0;
    std::int32_t TextGap = 0;
    PcbApiShortString TextFormat{};
    std::uint8_t TextDimensionUnit = 0;
    std::int32_t TextPrecision = 0;
    PcbApiShortString TextPrefix{}, TextSuffix{};
    double Value = 0;
    std::int32_t ArrowSize = 0, ArrowLineWidth = 0, ArrowLength = 0;
    std::uint8_t ArrowPosition = 0;
    std::int32_t ExtensionOffset = 0, ExtensionLineWidth = 0, ExtensionPickGap = 0;
    std::uint8_t Style = 0;
    std::array<TDimensionReference, MaxDimensionEntries> References{};
    std::int32_t ReferenceCount = 0;
};

// The kinds with an angle of their own (linear, datum, center and, through the same record
// shape, the two diameter kinds).
class TPCBLinearDimension : public TPcbDimension {
public:
    explicit TPCBLinearDimension(THandle H) : TPcbDimension(H) { DimensionKind = 1; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    double Angle = 0;
};
class TPCBAngularDimension : public TPcbDimension {
public:
    explicit TPCBAngularDimension(THandle H) : TPcbDimension(H) { DimensionKind = 2; }
    std::int32_t Transfer(std::uint8_t Direction) override;
};
class TPCBRadialDimension : public TPcbDimension {
public:
    explicit TPCBRadialDimension(THandle H) : TPcbDimension(H) { DimensionKind = 3; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    double AngleStep = 0;
};
class TPCBLeaderDimension : public TPcbDimension {
public:
    explicit TPCBLeaderDimension(THandle H) : TPcbDimension(H) { DimensionKind = 4; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    std::uint8_t Shape = 0;
    std::uint8_t Dot = 0;
    std::int32_t DotSize = 0;
};
class TPCBDatumDimension : public TPcbDimension {
public:
    explicit TPCBDatumDimension(THandle H) : TPcbDimension(H) { DimensionKind = 5; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    double Angle = 0;
};
struct TTextLocation {
    std::int32_t X = 0, Y = 0;
};
class TPCBBaselineDimension : public TPcbDimension {
public:
    explicit TPCBBaselineDimension(THandle H) : TPcbDimension(H) { DimensionKind = 6; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    double Angle = 0;
    std::array<TTextLocation, MaxDimensionEntries> TextLocations{};
    std::int32_t TextLocationCount = 0;
};
class TPCBCenterDimension : public TPcbDimension {
public:
    explicit TPCBCenterDimension(THandle H) : TPcbDimension(H) { DimensionKind = 7; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    double Angle = 0;
};

// ---- Polygons -----------------------------------------------------------------------------------------

inline constexpr std::size_t PolygonSegmentCount = 501;
inline constexpr std::size_t PolygonSegmentRecordSize = 37;

class TPcbPolygon : public TPcbGroupObject {
public:
    explicit TPcbPolygon(THandle H) : TPcbGroupObject(H) { ObjectId = IdPolygon; }
    std::int32_t Transfer(std::uint8_t Direction) override;

    std::uint8_t IsSplitPlane = 0, RemoveDead = 0, UseOctagons = 0, PourOver = 0;
    std::int32_t GridSize = 0, TrackWidth = 0, MinPrimLength = 0;
    std::int32_t LastVertexIndex = 0;
    // The outline as the editor packs it (kind byte; Vx, Vy, Cx, Cy, R; start and end angle),
    // carried back unchanged.
    std::array<std::uint8_t, PolygonSegmentCount * PolygonSegmentRecordSize> Segments{};
    std::uint8_t PrimitiveLock = 0;
    std::uint8_t HatchStyle = 0;
};

class TPcbBoardOutline : public TPcbPolygon {
public:
    explicit TPcbBoardOutline(THandle H) : TPcbPolygon(H) { ObjectId = IdBoardOutline; }
};

// ---- Components ---------------------------------------------------------------------------------------

class TPcbComponent : public TPcbGroupObject {
public:
    static constexpr std::size_t PatternCapacity = 250;
    explicit TPcbComponent(THandle H) : TPcbGroupObject(H) { ObjectId = IdComponent; }
    std::int32_t Transfer(std::uint8_t Direction) override;
    // The designator's text.
    std::string GetName() const override;
    double GetRotation() const override { return Rotation; }

    std::int32_t ChannelOffset = 0;
    std::uint8_t ComponentKind = 0;
    THandle NameText = 0, CommentText = 0;
    PcbApiShortString Pattern{};
    std::uint8_t NameOn = 0, CommentOn = 0;
    std::int32_t GroupNum = 0;
    double Rotation = 0;
    std::uint8_t PrimitiveLock = 0;
    std::int32_t Height = 0;
    std::uint8_t NameAutoPosition = 0, CommentAutoPosition = 0;
    std::int32_t UnionIndex = 0;
    PcbApiShortString SourceDesignator{}, SourceUniqueId{}, SourceHierarchicalPath{}, SourceFootprintLibrary{},
        SourceComponentLibrary{}, SourceLibReference{}, SourceDescription{};
};

// ---- Rules --------------------------------------------------------------------------------------------

// A rule's kind, net scope and layer kind; the older scope block is only filled.
class TPcbRule : public TPCBObject {
public:
    explicit TPcbRule(THandle H) : TPCBObject(H) { ObjectId = IdRule; }
    std::int32_t Transfer(std::uint8_t Direction) override;

    std::uint8_t RuleKind = 0, NetScope = 0, LayerKind = 0;
    std::array<std::uint8_t, 10> OldBytes{};
    std::array<std::int32_t, 4> OldNumbers{};
    std::array<std::uint8_t, 6> OldTail{};
};

// ---- Pads ---------------------------------------------------------------------------------------------

inline constexpr std::size_t LayerCount = 83;  // TLayer 0 to 82

class TPcbPad : public TPCBObject {
public:
    static constexpr std::size_t NameCapacity = 20;
    explicit TPcbPad(THandle H) : TPCBObject(H) { ObjectId = IdPad; }
    std::int32_t Transfer(std::uint8_t Direction) override;

    std::int32_t GetTopXSize() const override { return TopXSize; }
    std::int32_t GetTopYSize() const override { return TopYSize; }
    std::int32_t GetMidXSize() const override { return MidXSize; }
    std::int32_t GetMidYSize() const override { return MidYSize; }
    std::int32_t GetBotXSize() const override { return BotXSize; }
    std::int32_t GetBotYSize() const override { return BotYSize; }
    std::int32_t GetHoleSize() const override { return HoleSize; }
    std::uint8_t GetTopShape() const override { return TopShape; }
    std::uint8_t GetMidShape() const override { return MidShape; }
    std::uint8_t GetBotShape() const override { return BotShape; }
    void SetTopXSize(std::int32_t V) override { TopXSize = V; }
    void SetTopYSize(std::int32_t V) override { TopYSize = V; }
    void SetMidXSize(std::int32_t V) override { MidXSize = V; }
    void SetMidYSize(std::int32_t V) override { MidYSize = V; }
    void SetBotXSize(std::int32_t V) override { BotXSize = V; }
    void SetBotYSize(std::int32_t V) override { BotYSize = V; }
    void SetHoleSize(std::int32_t V) override { HoleSize = V; }
    void SetTopShape(std::uint8_t V) override { TopShape = V; }
    void SetMidShape(std::uint8_t V) override { MidShape = V; }
    void SetBotShape(std::uint8_t V) override { BotShape = V; }
    std::string GetName() const override { return ShortText(Name); }
    void SetName(std::string_view V) override { SetShortText(Name, V, NameCapacity); }
    double GetRotation() const override { return Rotation; }
    void SetRotation(double V) override { Rotation = V; }

    // Asked of the editor at the time of the call, kept in the per-layer arrays; 0 on failure.
    std::int32_t GetXSizeOnLayer(std::uint8_t L) override;
    std::int32_t GetYSizeOnLayer(std::uint8_t L) override;
    std::uint8_t GetShapeOnLayer(std::uint8_t L) override;
    std::int32_t GetWidthOnLayer(std::uint8_t L) override;
    std::int32_t GetCornerOnLayer(int N, std::uint8_t L, std::int32_t Expansion, bool Y) override;
    std::int32_t GetSegmentOnLayer(int N, std::uint8_t L, bool Y) override;

    std::int32_t TopXSize = 0, TopYSize = 0, MidXSize = 0, MidYSize = 0, BotXSize = 0, BotYSize = 0;
    std::int32_t HoleSize = 0;

private:
    // The editor's X or Y size on the layer, kept in both arrays; 0 when it does not answer.
    std::int32_t SizeOnLayer(std::uint8_t L, bool WantY);

public:
    std::uint8_t TopShape = 0, MidShape = 0, BotShape = 0;
    PcbApiShortString Name{};
    std::uint8_t DaisyChain = 0;
    double Rotation = 0;
    std::uint8_t Plated = 0;
    std::array<std::int32_t, LayerCount> XSizes{}, YSizes{};
    std::array<std::uint8_t, LayerCount> Shapes{};
    std::uint8_t StackMode = 0;
};

// ---- Factory ------------------------------------------------------------------------------------------

// The proxy of the handle's kind, read (Transfer(1)) before it is answered; none for a kind
// outside the table, a handle whose kind cannot be learned, or without the editor module. A
// dimension handle gets the common dimension part only.
std::unique_ptr<TPCBObject> CreateProxyForKind(THandle Handle);
// A short text naming the object (its GetText); empty for nil or without a proxy.
std::string GetObjectDescription(THandle Handle);

}  // namespace dorvatz
