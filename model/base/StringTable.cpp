/*
 * Finds fixed texts by number in a constant array that the program carries with it. A
 * static_assert checks the whole array at compile time, so the search can depend on its order
 * without testing it at run time. GetResString does the search and returns a view; both
 * LoadResString forms call it and copy the result into a string.
 */
#include "model/base/StringTable.h"

#include <algorithm>
#include <iterator>

namespace trazelle {

namespace {

struct TResString {
    Integer Id;
    std::string_view Text;
};

// Sorted by number, so that a lookup is a binary search.
constexpr TResString ResStrings[] = {
    {18, "Drive Read Error"},
    {19, "Drive Seek Error"},
    {20, "Drive Write Error"},
    {22, "Unrecognised Library File Format"},
    {36, "Component Designator"},
    {40, "Confirm Abort Process"},
    {54, "Convert Library to New Format (It takes a while)"},
    {96, "Marvek Design System Design Rule Check"},
    {106, "Drive Not Ready"},
    {126, "File Not Found"},
    {127, "File Not Open"},
    {129, "Select First Corner"},
    {130, "Select Measure Start Point"},
    {131, "Select First Zoom Window Corner"},
    {159, "Components Placed"},
    {160, "Selected Pins"},
    {162, "Nets Loaded"},
    {167, "Invalid Drive"},
    {168, "Invalid File Access"},
    {172, "Jump To Pad Number"},
    {173, "Jump To String "},
    {189, "Loading "},
    {194, "Load File Name"},
    {215, "Distance Measured"},
    {238, "Total Connection Length"},
    {239, "Net Name "},
    {241, "Net Name Not Found"},
    {252, "New Library File Name"},
    {260, "Component Not Found"},
    {261, "No Components Placed"},
    {262, "Component Not Found In Library"},
    {265, "No Pins Have Been Selected"},
    {271, "Out Of Memory"},
    {272, "No Nets Loaded"},
    {273, "Pad Not Found"},
    {280, "String Not Found"},
    {304, "Path Not Found"},
    {309, "Select Reference Point"},
    {318, "Select Center of Circular Array"},
    {319, "Select Starting Point For Array"},
    {327, "Select New Relative Origin"},
    {336, "Cannot Write to Read-Only File"},
    {356, "Save Netlist File Name"},
    {368, "Saving PCB File :"},
    {369, "Select Second Corner"},
    {370, "Select Measure End Point"},
    {371, "Select Second Zoom Window Corner"},
    {372, "Sector Not Found"},
    {407, "Too Many Files Open"},
    {412, "I/O Error Number : "},
    {416, "Disk Is Write Protected"},
};

// Strict ascent rules out duplicate numbers as well as a wrong order, so a new entry has to go in
// at its sorted place or the build stops.
constexpr bool TableIsValid() {
    for (std::size_t I = 0; I < std::size(ResStrings); ++I) {
        if (ResStrings[I].Id <= 0) return false;
        if (ResStrings[I].Text.size() > static_cast<std::size_t>(MaxResStringLength)) return false;
        if (I > 0 && ResStrings[I - 1].Id >= ResStrings[I].Id) return false;
    }
    return true;
}
static_assert(TableIsValid(), "string table: numbers ascending and positive, texts of at most 79 characters");

}  // namespace

// The view points at a string literal, so it stays valid for the whole run and the caller has
// nothing to free.
std::string_view GetResString(Integer Id) {
    const auto It = std::lower_bound(std::begin(ResStrings), std::end(ResStrings), Id,
                                     [](const TResString& E, Integer Key) { return E.Id < Key; });
    // lower_bound gives the first entry not below Id, which need not be a match: 21 lands on the
    // entry for 22, and 500 lands on the end. The end test comes first because the end must not be
    // dereferenced.
    if (It == std::end(ResStrings) || It->Id != Id) return {};
    return It->Text;
}

// An unknown number clears Text rather than leaving its former content.
void LoadResString(Integer Id, std::string& Text) { Text.assign(GetResString(Id)); }

std::string LoadResString(Integer Id) { return std::string(GetResString(Id)); }

}  // namespace trazelle
