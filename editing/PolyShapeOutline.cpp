/*
 * Builds a closed outline one leg at a time, keeping the fixed vertices in the outline records and
 * the floating corner in the shared routing options. Start must run first, on an outline whose
 * record 0 already holds the first vertex. As the cursor moves, ComputeCorner derives the corner
 * M, and RememberDrawn saves it as the drawn state. FixLeg then turns the stretch from B to M into
 * records, through AddLineLeg or AddArcLeg, and moves B to M. Record N holds a vertex and the kind
 * of edge leaving it, so a leg sets the kind on the last record before it appends the next vertex.
 */
#include "editing/PolyShapeOutline.h"

#include "setup/preferences/BoardOptions.h"

#include <cmath>
#include <cstdlib>

namespace trazelle {

namespace cf = corner_field;

// The closing test is a strict "less than", so a tolerance of 0 could never be met; it is raised
// to 1, which matches only the exact vertex.
TOutlineEntry::TOutlineEntry(TPolyOutline& AOutline, TInteractiveRoutingOptions& AOptions, Coord ACloseWithin)
    : Outline(AOutline), Options(AOptions), CloseWithin(ACloseWithin < 1 ? 1 : ACloseWithin) {}

Coord& TOutlineEntry::Field(int Index) const { return Options.Coords[static_cast<std::size_t>(Index)]; }

void TOutlineEntry::Start(Coord CursorX, Coord CursorY) {
    // Set before ResetCorner, which does nothing while no placement is running.
    IsPlacing = true;
    Outline.Segments[0].Kind = PolySegmentLine;
    Outline.Segments[1].Kind = PolySegmentLine;
    Outline.Count = 0;
    First = {Outline.Segments[0].Vx, Outline.Segments[0].Vy};
    Field(cf::BeginX) = First.X;
    Field(cf::BeginY) = First.Y;
    ResetCorner(CursorX, CursorY);
}

Byte TOutlineEntry::SetAllowedCornerModes(Byte Modes) {
    // Bit 1 (value 2) is mode 1. The current mode is left as it is, even when the new set excludes
    // it; NextCornerMode is what consults the set.
    Allowed = Modes == 0 ? Byte{2} : Modes;
    return Allowed;
}

Byte TOutlineEntry::Mode() const { return Options.PlaceTrackMode; }
void TOutlineEntry::SetMode(Byte AMode) { Options.PlaceTrackMode = AMode; }
Coord TOutlineEntry::BeginX() const { return Field(cf::BeginX); }
Coord TOutlineEntry::BeginY() const { return Field(cf::BeginY); }
Coord TOutlineEntry::MidX() const { return Field(cf::MidX); }
Coord TOutlineEntry::MidY() const { return Field(cf::MidY); }
Coord TOutlineEntry::DrawnCursorX() const { return Field(cf::OldCursorX); }
Coord TOutlineEntry::DrawnCursorY() const { return Field(cf::OldCursorY); }
Coord TOutlineEntry::DrawnMidX() const { return Field(cf::OldMidX); }
Coord TOutlineEntry::DrawnMidY() const { return Field(cf::OldMidY); }

TCornerArc TOutlineEntry::Arc() const {
    return {Field(cf::ArcX), Field(cf::ArcY), Field(cf::ArcRadius), Field(cf::ArcAngle1), Field(cf::ArcAngle2)};
}

TCornerArc TOutlineEntry::DrawnArc() const {
    return {Field(cf::OldArcX), Field(cf::OldArcY), Field(cf::OldArcRadius), Field(cf::OldArcAngle1),
            Field(cf::OldArcAngle2)};
}

bool TOutlineEntry::IsArcCorner() const { return Mode() == 4 && MidX() != BeginX() && MidY() != BeginY(); }

// Only the corner has a drawn copy: the mode and B are read as they are now, so the answer fits
// the drawn leg only until one of them changes.
bool TOutlineEntry::IsDrawnArcCorner() const {
    return Mode() == 4 && DrawnMidX() != BeginX() && DrawnMidY() != BeginY();
}

void TOutlineEntry::ComputeCorner(Coord Cx, Coord Cy) {
    // Cleared first, so that a corner without an arc does not keep the previous one's.
    for (int I : {cf::ArcX, cf::ArcY, cf::ArcRadius, cf::ArcAngle1, cf::ArcAngle2}) Field(I) = 0;
    const Coord Bx = BeginX(), By = BeginY();
    const Byte M = Mode();
    Coord Mx = Cx, My = Cy;
    // Stands for a vertical slope when the cursor is straight above or below B, which avoids
    // dividing by zero and selects the steep case.
    double T = 99;
    if (M != 1) {
        if (Cx != Bx) T = (static_cast<double>(By) - Cy) / (static_cast<double>(Bx) - Cx);
        const bool Straight = M == 2;
        // The slope picks the corner. With B (0,0) and cursor (100,60), T is 0.6 and M is (60,60),
        // or (0,60) in mode 2; with cursor (100,150), T is 1.5 and M is (100,100), or (100,0) in
        // mode 2. Below 0.5 or above 2, modes 2 to 4 all put M on an axis through B.
        if (std::fabs(T) < 0.5) {
            Mx = Cx, My = By;
        } else if (std::fabs(T) > 2) {
            Mx = Bx, My = Cy;
        } else if (T >= 0.5 && T <= 1) {
            Mx = Straight ? Bx : Bx + (Cy - By), My = Cy;
        } else if (T > 1 && T <= 2) {
            Mx = Cx, My = Straight ? By : By + (Cx - Bx);
        } else if (T >= -1 && T <= -0.5) {
            Mx = Straight ? Bx : Bx - (Cy - By), My = Cy;
        } else {  // -2 <= T < -1
            Mx = Cx, My = Straight ? By : By - (Cx - Bx);
        }
    }
    Field(cf::MidX) = Mx;
    Field(cf::MidY) = My;
    if (M != 4 || std::fabs(T) < 0.5) return;
    // The quarter circle that joins B and M.
    const bool Left = Mx < Bx, Below = My < By;
    // M shares the cursor's X, so the second leg is vertical and the arc has to reach M
    // vertically. For B (0,0) and M (100,100) the centre is (0,100), the radius 100 and the angles
    // 270 to 360. The other branch mirrors this for a horizontal second leg: M (60,60) gives
    // centre (60,0) and angles 90 to 180.
    if (Cx == Mx) {
        Field(cf::ArcX) = Bx;
        Field(cf::ArcY) = My;
        Field(cf::ArcRadius) = std::abs(Mx - Bx);
        const Coord Start = Left ? (Below ? 90 : 180) : (Below ? 0 : 270);
        Field(cf::ArcAngle1) = Start;
        Field(cf::ArcAngle2) = Start + 90;
    } else {
        Field(cf::ArcX) = Mx;
        Field(cf::ArcY) = By;
        Field(cf::ArcRadius) = std::abs(My - By);
        const Coord Start = Left ? (Below ? 270 : 0) : (Below ? 180 : 90);
        Field(cf::ArcAngle1) = Start;
        Field(cf::ArcAngle2) = Start + 90;
    }
}

void TOutlineEntry::ResetCorner(Coord Cx, Coord Cy) {
    if (!IsPlacing) return;
    Field(cf::MidX) = Field(cf::OldMidX) = Cx;
    Field(cf::MidY) = Field(cf::OldMidY) = Cy;
    Field(cf::OldCursorX) = Cx;
    Field(cf::OldCursorY) = Cy;
    Field(cf::ArcX) = Cx;
    Field(cf::ArcY) = Cy;
    for (int I : {cf::ArcRadius, cf::ArcAngle1, cf::ArcAngle2}) Field(I) = 0;
    Field(cf::OldArcX) = Cx;
    Field(cf::OldArcY) = Cy;
    for (int I : {cf::OldArcRadius, cf::OldArcAngle1, cf::OldArcAngle2}) Field(I) = 0;
}

void TOutlineEntry::RememberDrawn(Coord Cx, Coord Cy) {
    Field(cf::OldCursorX) = Cx;
    Field(cf::OldCursorY) = Cy;
    Field(cf::OldMidX) = MidX();
    Field(cf::OldMidY) = MidY();
    Field(cf::OldArcX) = Field(cf::ArcX);
    Field(cf::OldArcY) = Field(cf::ArcY);
    Field(cf::OldArcRadius) = Field(cf::ArcRadius);
    Field(cf::OldArcAngle1) = Field(cf::ArcAngle1);
    Field(cf::OldArcAngle2) = Field(cf::ArcAngle2);
}

bool TOutlineEntry::IsVertex(Integer Index, Coord X, Coord Y) const {
    const TPolySegment& S = Outline.Segments[static_cast<std::size_t>(Index)];
    return S.Vx == X && S.Vy == Y;
}

void TOutlineEntry::AppendVertex(Coord X, Coord Y) {
    auto& S = Outline.Segments;
    Integer& N = Outline.Count;
    // A run needs two earlier vertices in line with the new one. After (0,0) and (0,50), adding
    // (0,80) moves the last vertex and leaves Count alone, so this works even when the records are
    // full.
    if (N > 0) {
        TPolySegment& Last = S[static_cast<std::size_t>(N)];
        const TPolySegment& Before = S[static_cast<std::size_t>(N - 1)];
        if (X == Last.Vx && X == Before.Vx) {
            Last.Vy = Y;
            return;
        }
        if (Y == Last.Vy && Y == Before.Vy) {
            Last.Vx = X;
            return;
        }
    }
    if (N >= MaxOutlineVertices) return;
    ++N;
    S[static_cast<std::size_t>(N)].Vx = X;
    S[static_cast<std::size_t>(N)].Vy = Y;
}

void TOutlineEntry::AddLineLeg() {
    Outline.Segments[static_cast<std::size_t>(Outline.Count)].Kind = PolySegmentLine;
    // A leg that starts away from the last vertex keeps its start as well as its end.
    if (!IsVertex(Outline.Count, BeginX(), BeginY())) AppendVertex(BeginX(), BeginY());
    AppendVertex(MidX(), MidY());
}

void TOutlineEntry::AddArcLeg() {
    TPolySegment& S = Outline.Segments[static_cast<std::size_t>(Outline.Count)];
    const TCornerArc A = Arc();
    S.Kind = PolySegmentArc;
    S.Cx = A.X;
    S.Cy = A.Y;
    S.R = A.Radius;
    S.StartAngle = static_cast<double>(A.Angle1);
    S.EndAngle = static_cast<double>(A.Angle2);
    Integer SX = 0, SY = 0, EX = 0, EY = 0;
    PolyArcEndPoints(S, SX, SY, EX, EY);
    // The angles always run from start to end, whichever way the leg is drawn, so B may be either
    // end of the arc. The end that is not yet the last vertex is the one to append.
    if (IsVertex(Outline.Count, EX, EY))
        AppendVertex(SX, SY);
    else
        AppendVertex(EX, EY);
}

void TOutlineEntry::FixLeg(Coord Cx, Coord Cy) {
    const Coord Mx = MidX(), My = MidY();
    // A leg of no length adds no record.
    if (Mx == BeginX() && My == BeginY()) {
        ResetCorner(Cx, Cy);
        return;
    }
    if (!IsArcCorner()) {
        // Only a straight leg can end the placement. M is stored where it lies, not moved onto the
        // first vertex; Close adds the exact joining vertex.
        if (std::abs(static_cast<long long>(Mx) - First.X) < CloseWithin &&
            std::abs(static_cast<long long>(My) - First.Y) < CloseWithin)
            IsPlacing = false;
        AddLineLeg();
    } else {
        AddArcLeg();
    }
    Field(cf::BeginX) = Mx;
    Field(cf::BeginY) = My;
    // Has no effect once the leg above has ended the placement, so M then stays equal to B.
    ResetCorner(Cx, Cy);
}

// Removes one record, not one click: two clicks merged into a single vertical run go back
// together. With Count 0 only the corner is recomputed.
void TOutlineEntry::TakeBack(Coord Cx, Coord Cy) {
    if (Outline.Count > 0) {
        --Outline.Count;
        const TPolySegment& S = Outline.Segments[static_cast<std::size_t>(Outline.Count)];
        Field(cf::BeginX) = S.Vx;
        Field(cf::BeginY) = S.Vy;
    }
    ComputeCorner(Cx, Cy);
}

void TOutlineEntry::NextCornerMode(Coord Cx, Coord Cy) {
    Byte M = Mode();
    // Every byte value is visited at most once, so a set without a reachable mode ends too.
    for (int Step = 0; Step < 256; ++Step) {
        // Mode 4 wraps to 1. With the set 14 (modes 1 to 3), stepping from 3 passes over 4 and
        // lands on 1.
        M = M == 4 ? Byte{1} : static_cast<Byte>(M + 1);
        if (M < 8 && (Allowed >> M) & 1) break;
    }
    SetMode(M);
    ComputeCorner(Cx, Cy);
}

void TOutlineEntry::Close() {
    auto& S = Outline.Segments;
    S[static_cast<std::size_t>(Outline.Count)].Kind = PolySegmentLine;
    // A closed outline repeats record 0's vertex in its last record; if it is already there,
    // nothing is added.
    if (!IsVertex(Outline.Count, S[0].Vx, S[0].Vy)) {
        AppendVertex(S[0].Vx, S[0].Vy);
        // A full outline gives up its last vertex rather than stay open.
        if (!IsVertex(Outline.Count, S[0].Vx, S[0].Vy)) {
            S[static_cast<std::size_t>(Outline.Count)].Vx = S[0].Vx;
            S[static_cast<std::size_t>(Outline.Count)].Vy = S[0].Vy;
        }
        S[static_cast<std::size_t>(Outline.Count)].Kind = PolySegmentLine;
    }
}

}  // namespace trazelle
