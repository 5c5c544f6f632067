// The aperture table: the photo-plotter apertures (D-codes) the board's arcs, fills, pads,
// tracks, vias and texts need, without duplicates, sorted, numbered from D10 and written as a
// text file (whole, under a temporary name first).
#pragma once

#include "model/base/BaseType.h"
#include "services/ServiceCommand.h"

#include <string>
#include <string_view>
#include <vector>

namespace trazelle {

class TBoard;

inline constexpr Byte apMulti = 1, apLine = 2, apFlash = 3;
inline constexpr Byte apRounded = 1, apRectangular = 2, apOctagonal = 3, apRelief = 4;

struct TAperture {
    Integer DCode = 0;
    Byte Usage = 0;
    Byte Shape = apRounded;
    Coord XSize = 500000;
    Coord YSize = 500000;
    Coord ConductorWidth = 100000;
    Coord HoleSize = 0;
    Coord AirGap = 100000;
    Integer Entries = 4;
};

class TApertureTable {
public:
    void AddAperture(Coord XSize, Integer Entries, Coord AirGap, Coord ConductorWidth, Byte Usage, Byte Shape,
                     Coord YSize);
    void Collect(TBoard& Board);
    void SortAndNumber(bool PadsFlashOnly);
    std::string Text() const;
    std::vector<TAperture> Apertures;
    // The decimals of the sizes in the status text of a new aperture; below 0 (outside a
    // collection) nothing is shown.
    Integer StatusDecimals = -1;
};

// The status text of a new aperture: its shape name in mixed case, X size "x" Y size in mils.
std::string NewApertureStatusText(const TAperture& A, Integer Decimals);

// False (told in the status bar) when the file could not be written.
bool CreateApertureFile(TBoard& Board, std::string_view FileName);

bool RunCreateApertureList(const TServiceCommand& Command, std::string& Reply);

}  // namespace trazelle
