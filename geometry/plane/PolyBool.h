// Boolean operations on polygon outlines: union, intersection, difference (first minus
// second) and exclusive or of two areas, each given as one or more closed outlines of line
// and arc records (TPolySegment). Arcs stay arcs. An area is the even-odd region of its
// outlines, so an outline lying inside another is a hole; outlines of one area may touch at
// vertices but must not cross.
//
// The operator cuts every edge of each area where it meets the other area's boundary, finds
// the pieces both boundaries share, decides for every piece on which of its sides the result
// lies and chains the pieces that separate the result from the rest into closed outlines:
// outer boundaries counter-clockwise, holes clockwise, each separate from the others (two
// regions touching at a vertex come out as two outlines). Result outlines grow as needed;
// nothing is limited to the 500 vertices of a stored polygon outline.
#pragma once

#include "geometry/plane/PolyTools.h"
#include "model/base/BaseType.h"
#include "platform/core/Exception.h"

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <vector>

namespace trazelle {

enum TBoolOperation : Integer {
    boUnion = 1,
    boIntersection = 2,
    boDifference = 3,  // first minus second
    boXor = 4,
};

namespace polybool {
// How a piece of one area's boundary lies against the other area. (In its own namespace: the
// edge-vertex map's TEdgeClass is the factory of its edges.)
enum TEdgeClass : Byte {
    ecNotClassified = 0,
    ecInside = 4,
    ecOutside = 8,
    ecShared = 12,  // the same piece lies on both boundaries
};
}  // namespace polybool

// Bad outline counts, operation codes outside 1..4 and coordinates that are not finite.
class EPolyBoolError : public Exception {
public:
    using Exception::Exception;
};

namespace polybool {
// Memory for outlines and their records. Operations make and drop outlines by the thousand,
// mostly of a few vertices: blocks of up to 2 KB are cut in turn from chunks that each thread
// takes (see PolyBool.cpp), which is cheaper than the heap and keeps an operation's outlines
// together. A block may be freed on any thread.
void* TakeOutlineBlock(std::size_t Bytes);
void GiveOutlineBlock(void* Block, std::size_t Bytes) noexcept;

template <typename T>
struct TOutlineAllocator {
    static_assert(alignof(T) <= 16, "outline blocks are aligned to 16 bytes");
    using value_type = T;
    TOutlineAllocator() = default;
    template <typename U>
    TOutlineAllocator(const TOutlineAllocator<U>&) noexcept {}
    T* allocate(std::size_t N) {
        if (N > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(TakeOutlineBlock(N * sizeof(T)));
    }
    void deallocate(T* P, std::size_t N) noexcept { GiveOutlineBlock(P, N * sizeof(T)); }
    friend bool operator==(const TOutlineAllocator&, const TOutlineAllocator&) { return true; }
};
}  // namespace polybool

// One closed outline: records 0 to Count - 1 are its vertices (each with the edge that leaves
// it), record Count repeats record 0 as a line vertex. Segments holds Count + 1 records.
struct TPolygonContour {
    std::vector<TPolySegment, polybool::TOutlineAllocator<TPolySegment>> Segments;
    Integer Count = 0;

    std::span<const TPolySegment> Records() const { return Segments; }

    static void* operator new(std::size_t Bytes) { return polybool::TakeOutlineBlock(Bytes); }
    static void operator delete(void* Block, std::size_t Bytes) noexcept { polybool::GiveOutlineBlock(Block, Bytes); }
};

using TPolygonContourList = std::vector<std::unique_ptr<TPolygonContour>>;

// An area: a list of outlines (holes are the outlines lying inside an odd number of others).
class TComplexPoly {
public:
    // Copies records 0 to Count of an outline; a count outside the records raises
    // EPolySegmentError. Outlines with fewer than one edge are ignored.
    void AddContour(std::span<const TPolySegment> Segs, Integer Count);
    void Clear() { Contours.clear(); }
    bool Empty() const { return Contours.empty(); }

    TPolygonContourList Contours;
};

// The combined area of First and Second as outlines appended to Result, each starting at
// its lowest vertex (least X, then least Y) and the new ones in that order. Outlines whose
// absolute area is MinArea or less are left out. Answers the number of outlines appended.
// Each thread keeps the working buffers of its last operation for the next one, unless they
// grew beyond 128 MB (inputs of about half a million vertices); buffers of 256 KB and more lie
// in whole 2 MB pages mapped apart.
Integer PolygonBoolean(const TComplexPoly& First, const TComplexPoly& Second, TBoolOperation Operation,
                       TPolygonContourList& Result, double MinArea = 0);

// The area of an outline, positive when it runs counter-clockwise; arcs are measured exactly.
double ContourArea(std::span<const TPolySegment> Segs, Integer Count);
// The area of a list of outlines as the even-odd region they make, assuming they do not
// cross (holes run the other way round from the outline around them): the sum of the signed
// areas.
double ContourListArea(const TPolygonContourList& List);

// The operation named "Union", "Intersection", "Difference" or "Xor" (without regard to case
// and surrounding blanks); any other name selects the union.
TBoolOperation BoolOperationFromName(std::string_view Name);

}  // namespace trazelle
