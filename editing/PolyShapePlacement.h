// Outline processes on rooms and polygons through a copy of the object's outline: the
// adapters that read an object's 501 outline records and write them back, the edit process
// that owns one adapter, and the placement that draws a new room vertex by vertex with the
// corner modes of the outline entry (editing/PolyShapeOutline.h).
#pragma once

#include "editing/GraphicalEdit.h"
#include "editing/PolyShapeOutline.h"

#include <memory>

namespace trazelle {

class TConfinementConstraint;
class TInteractiveRoutingOptions;
class TPoly;

// The module's shared corner state (the interactive routing record).
TInteractiveRoutingOptions& CornerStateRecord();

class TAbstractPolyshapeAdapter {
public:
    virtual ~TAbstractPolyshapeAdapter() = default;
    // Copies the object's records and count; nothing without an object.
    virtual void ReadOutline(TPolySegmentArray& Segments, Integer& Count) = 0;
    // Copies the records and count into the object; a count beyond the records is refused.
    virtual void WriteOutline(const TPolySegmentArray& Segments, Integer Count) = 0;
};

class TRoomPolyshapeAdapter final : public TAbstractPolyshapeAdapter {
public:
    explicit TRoomPolyshapeAdapter(TConfinementConstraint* ARoom) : Room(ARoom) {}
    void ReadOutline(TPolySegmentArray& Segments, Integer& Count) override;
    void WriteOutline(const TPolySegmentArray& Segments, Integer Count) override;

private:
    TConfinementConstraint* Room;
};

class TPolyPolyshapeAdapter final : public TAbstractPolyshapeAdapter {
public:
    explicit TPolyPolyshapeAdapter(TPoly* APoly) : Poly(APoly) {}
    void ReadOutline(TPolySegmentArray& Segments, Integer& Count) override;
    void WriteOutline(const TPolySegmentArray& Segments, Integer Count) override;

private:
    TPoly* Poly;
};

// An edit process on one object's outline through its adapter.
class TGraphicallyEditPolyshape : public TGraphicallyEdit {
public:
    TGraphicallyEditPolyshape(TBoard* Board, IPCBGraphicalViewInterface* View, TPrimitive* Object);
    // The adapter for the object; the base has none.
    virtual std::unique_ptr<TAbstractPolyshapeAdapter> CreateAdapter() { return nullptr; }
    void ReadOutline(TPolySegmentArray& Segments, Integer& Count);
    void WriteOutline(const TPolySegmentArray& Segments, Integer Count);

protected:
    // Called by the constructors of the concrete processes, once.
    void MakeAdapter() { Adapter = CreateAdapter(); }
    std::unique_ptr<TAbstractPolyshapeAdapter> Adapter;
};

// Draws a closed outline vertex by vertex: a click or Enter fixes the first floating leg,
// Backspace takes one back, Space steps the corner mode, a right click or Enter finishes and
// a straight leg onto the first vertex closes it; Esc cancels (the object comes back as it
// was). The commit closes the outline on its first vertex and writes it to the object.
class TProcessGraphicallyPlacePolyShape : public TGraphicallyEditPolyshape {
public:
    // The object's outline holds its start point as vertex 0 with count 0.
    TProcessGraphicallyPlacePolyShape(TBoard* Board, IPCBGraphicalViewInterface* View, TPrimitive* Object);
    ~TProcessGraphicallyPlacePolyShape() override;

    // Stores the allowed corner modes (0: mode 1 only) and answers them.
    virtual Byte SetAllowedCornerModes(Byte Modes) { return Entry.SetAllowedCornerModes(Modes); }

    void HandleLeftClick() override;
    void HandleKeyEnter() override;
    void HandleKeyBackspace() override;
    void HandleKeySpace() override;
    void HandleKeyTab() override {}
    bool IsFinished() override;
    bool IsCancelled() override;
    void DrawFeedback() override;
    void Commit() override;
    void AfterDispatch() override;

    TPolyOutline Outline;
    TOutlineEntry Entry;
    Coord ClosingX = 0, ClosingY = 0;
    Byte SavedPlaceTrackMode = 0;

protected:
    // Reads the object's outline and starts the entry on it (the concrete constructor, once
    // its adapter exists).
    void Begin();
};

// A room: modes 1 to 3 only, and Tab opens the room's property dialog.
class TProcessGraphicallyPlaceRoom final : public TProcessGraphicallyPlacePolyShape {
public:
    TProcessGraphicallyPlaceRoom(TBoard* Board, IPCBGraphicalViewInterface* View, TConfinementConstraint* Room);
    std::unique_ptr<TAbstractPolyshapeAdapter> CreateAdapter() override;
    void HandleKeyTab() override;

private:
    TConfinementConstraint* Room;
};

// The floating legs of an outline entry and its closing line to the first vertex, drawn in
// exclusive-or from the drawn corner state (shared by the room and polygon entries).
void DrawOutlineEntryLegs(TBoard& Board, const TOutlineEntry& Entry, Coord LegWidth, Coord FirstLegWidth);
void DrawOutlineClosingLine(TBoard& Board, IPCBGraphicalViewInterface* View, const TOutlineEntry& Entry,
                            Coord& ClosingX, Coord& ClosingY, Coord Width);

}  // namespace trazelle
