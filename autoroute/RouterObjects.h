// The autorouter's own objects: router primitives that stand for board objects (pins for pads,
// obstacles for the fixed copper and keep-outs), the class-tested casts, the test that tells a
// fixed obstacle from a piece of a connection, the list of static primitives of a run, the
// engine's silent diagnostics and its five error boxes, and the readers of the debug settings
// file.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/core/Exception.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trazelle {
class TPrimitive;
class TPad;
class TVia;
class TArc;
class TTrack;
class TConnection;
class TComp;
class TNet;
class TGroup;
}  // namespace trazelle

namespace trazelle::autoroute {

// Router primitive kinds.
inline constexpr Byte rkTrace = 9;
inline constexpr Byte rkObstacle = 10;
inline constexpr Byte rkPin = 12;
inline constexpr Byte rkSpareVia = 13;

// The net marker of the board boundary obstacle.
inline constexpr std::intptr_t BoundaryNetMarker = -32767;

class TZeltaPrimitive {
public:
    virtual ~TZeltaPrimitive() = default;

    Byte Kind = 0;
    // bit 0: a committed trace while a tentative alternative of its connection is open
    Byte Flags = 0;
    // the connection the object belongs to (1 upwards), 0 for none
    SmallInt ConnectionIndex = 0;
};

class TSpareVia : public TZeltaPrimitive {
public:
    TSpareVia() { Kind = rkSpareVia; }
    TVia* ViaTemplate = nullptr;  // not owned
    Cardinal Word0 = 0;
};

class TTrace;

class TZeltaStaticPrimitive : public TZeltaPrimitive {
public:
    virtual Integer GetX() const = 0;
    virtual Integer GetY() const = 0;
    // The board object's layer is the layer or the multi-layer.
    virtual bool IsOnLayer(Integer Layer) const;

    TComp* GetComponent() const;
    TNet* GetNet() const;
    void SetBoardObject(TPrimitive* Object) { BoardObject = Object; }
    TPrimitive* GetBoardObject() const { return BoardObject; }

    TPrimitive* BoardObject = nullptr;  // not owned
    // committed traces of the connections that end at this object; the traces are not owned
    std::vector<TTrace*> Connections;
};

class TZeltaPin : public TZeltaStaticPrimitive {
public:
    TZeltaPin() { Kind = rkPin; }
    Integer GetX() const override;
    Integer GetY() const override;
    // The pad has copper on the layer.
    bool IsOnLayer(Integer Layer) const override;
    TPad* GetPad() const;
};

struct TObstaclePoint {
    Integer X = 0;
    Integer Y = 0;
    Integer Reserved = 0;
    Integer Width = 0;
};

class TZeltaObstacle : public TZeltaStaticPrimitive {
public:
    TZeltaObstacle() { Kind = rkObstacle; }
    Integer GetX() const override;
    Integer GetY() const override;

    Integer Width = 0;
    Byte Layer = 0;  // 0: every layer
    Byte ShapeKind = 0;  // 4 for the board boundary
    void* Net = nullptr;  // the board net, BoundaryNetMarker for the boundary, or nil
    SmallInt PointCount = 0;
    std::vector<TObstaclePoint> Points;
};

class TZeltaArc : public TZeltaObstacle {
public:
    // The arc's start point (the end at its start angle).
    Integer GetX() const override;
    Integer GetY() const override;
};

// ---- Casts -------------------------------------------------------------------------------------

class ERouterCastError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// The object typed as T; nil for nil; a router class-cast error for an object of another class.
template <class T, class U>
T* RouterCast(U* Object) {
    if (!Object) return nullptr;
    if (auto* Typed = dynamic_cast<T*>(Object)) return Typed;
    throw ERouterCastError("Invalid class typecast");
}

// Whether the router must route around the board object rather than take it as a piece of a
// connection.
bool IsFixedRouterObstacle(const TPrimitive& Primitive);

// The pad's router tag as a pin; nil for no pad or no pin.
TZeltaPin* GetPadPin(const TPad* Pad);

// ---- The static primitives of a run ------------------------------------------------------------

class TStaticPrimitiveList {
public:
    // Frees the previous objects and starts empty.
    void ResetStaticPrimitives() { Items.clear(); }
    void FreeStaticPrimitives() { Items.clear(); }
    // A TZeltaArc for an arc, a TZeltaPin for a pad, a TZeltaObstacle for anything else;
    // appended (the list owns it) and returned.
    TZeltaStaticPrimitive* NewStaticPrimitive(TPrimitive* BoardObject);
    TZeltaStaticPrimitive* GetStaticPrimitive(Integer Index) const;
    Integer GetStaticPrimitiveCount() const { return static_cast<Integer>(Items.size()); }

private:
    std::vector<std::unique_ptr<TZeltaStaticPrimitive>> Items;
};

// ---- Small routines ----------------------------------------------------------------------------

// Appends the value's digits in the base (2 to 10), at most 19 digits, '-' first for a negative
// value; a base outside 2 to 10 appends nothing.
void AppendIntInBase(std::string& Text, std::int64_t Value, Integer Base);
// The decimal value of a whole number, 0 for anything else (blanks around it allowed).
Integer StrToIntOrZero(std::string_view Text);
// Splits at the first ':' or '='; key and value trimmed; without a separator the trimmed text
// is the key, the separator 0 and the value empty.
void SplitKeyValue(std::string_view Text, std::string& Key, char& Separator, std::string& Value);
Integer CountComponentPads(const TComp& Component);
// The smallest positive |dx| + |dy| between two pad locations of the component; 999990000 for
// none.
Integer MinPadPitch(const TComp& Component);
// The centre of the group's bounding rectangle (integer halves).
void GroupCentre(const TGroup& Group, Integer& X, Integer& Y);
std::string TrimmedText(std::string_view Text);
std::string UpperText(std::string_view Text);

// ---- Diagnostics -------------------------------------------------------------------------------
// Numbered places in the engine; none shows anything or changes state another operation reads.

void RouterCheckpoint(Integer Id);
inline void RouterTrace(Integer /*Id*/) {}
inline void RouterTraceValue(Integer /*Id*/, std::int64_t /*Value*/) {}
// Whether the "WARNINGS" switch of section "PARAMETERS" of the debug settings file is set (read
// once per run).
bool WarningsEnabled(Integer Severity, Integer Id);
inline void RouterWarning(Integer Id) { WarningsEnabled(1, Id); }
template <class T>
T Assume(T Value, Integer /*Id*/) {
    return Value;
}

// ---- Error boxes -------------------------------------------------------------------------------
// Each shows a plain box (text, OK) and returns, so that the engine goes on.

void ReportVoidError(Integer Id);
void ReportTextError(std::string_view Text, Integer Id);
void ReportIntError(Integer Id);
void ReportFailedAssume(Integer Id, bool Condition);
void ReportRangeError(Integer Id, std::int64_t Value, std::int64_t Low, std::int64_t High);

// ---- Debug settings file -----------------------------------------------------------------------
//
// "zeltis.ini" is read from one place only: the settings folder. A file of that name anywhere
// else (the current folder, the program's folder) changes nothing.

// The file's full name in drive form.
std::string RouterSettingsPath();
// Resets the cached "WARNINGS" switch and closes the line reader (a new control object).
void ResetRouterSettingsState();

// Profile reader.
bool ReadRouterSetting(std::string_view Section, std::string_view Key, std::string& Value);
// 0 for an empty value, else the decimal value; a value that is no whole number raises
// platform::Exception.
Integer ReadRouterIntSetting(std::string_view Section, std::string_view Key);

// Line reader: one open file with one line of look-ahead.
bool OpenRouterSettings();
void CloseRouterSettings();
// The next line that is not empty and does not begin with '#' or ';'; false at the end.
bool ReadRouterLine(std::string& Line);
// The next section header's name in upper case; false at the end.
bool NextRouterSection(std::string& Name);
// Opens the file and positions it after the header Name (upper case); false (and closed) when
// the file or the section is missing.
bool FindRouterSection(std::string_view Name);
// The next entry of the section; false at the next header (left pending) or the end.
bool NextRouterKeyValue(std::string& Key, std::string& Value);

}  // namespace trazelle::autoroute
