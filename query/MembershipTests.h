// Whether one board object belongs to a named class, channel class, from-to or footprint. The
// membership checks of the query vocabulary decide which object is tested (the primitive, its
// component, its layer); these tests do the looking up through the board's classes.
//
// A class name matches a pattern when it equals it exactly or matches it as a wildcard ("*" any
// run, "?" one character, case ignored). All answer false for a missing object or board.
#pragma once

#include <string_view>

namespace trazelle {

class TBoard;
class TComp;
class TPrimitive;

// Case ignored, wildcards allowed (equality is a match).
bool NameMatches(std::string_view Name, std::string_view Pattern);

bool FootprintMatches(const TComp* Component, std::string_view Pattern);
bool IsInPadClass(const TPrimitive* Object, std::string_view Pattern);
bool IsInComponentClassByName(const TPrimitive* Object, std::string_view Pattern);
bool IsInChannelClass(const TPrimitive* Object, std::string_view Pattern);
bool IsInLayerClass(int Layer, std::string_view Pattern, const TBoard* Board);
// A from-to: its name matches Pattern. Another object of a net: the from-to named Pattern
// exactly (case ignored, no wildcards) is on the object's net and connects it.
bool IsInFromTo(const TPrimitive* Object, std::string_view Pattern);
bool IsInFromToClassAsFromTo(const TPrimitive* FromTo, std::string_view ClassName);
bool IsInFromToClass(const TPrimitive* Object, std::string_view ClassName);
// Has a net and is in that net, or is not a board-level object.
bool BelongsToNet(const TPrimitive* Object);

}  // namespace trazelle
