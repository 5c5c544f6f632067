// The parameter value codec: typed readers and writers of single values in a parameter text,
// both the process parameters ("Name=Value" pairs separated by "|") and the record strings of
// the parametric file format ("|KEY=VALUE" fields). Booleans, numbers, coordinates with units,
// layers and the program's enumerations have one text form here.
//
// Two module-wide modes (user-interface thread only, unguarded):
//  - upper-case-keys mode: writers append "|KEY=VALUE" with the key upper-cased and readers
//    search the text for the upper-cased key as plain text (record strings, whose keys are
//    upper-case); off, readers and writers go through the parameter list, names compared
//    without regard to case (process parameters). File objects switch it on for their
//    lifetime (TUpperCaseKeysScope); every process on a board switches it off.
//  - fast mode: between BeginFastParameterMode(Text) and EndFastParameterMode every read is a
//    binary search in the sorted pairs of that one text, whatever text the caller passes.
//
// Getters answer true only when the key was found (and, where the getter says so, its value
// was understood); otherwise the target keeps its value. Values are read cut to 255
// characters and trimmed (GetLongStringParameter: any length).
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Layers.h"
#include "platform/core/Exception.h"
#include "services/server/RecordSplit.h"

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace trazelle {

// An enumeration value that has no text to write.
class EParameterValue : public platform::Exception {
public:
    using Exception::Exception;
};

// ---- Modes ------------------------------------------------------------------------------------

bool GetUpperCaseKeysMode();
void SetUpperCaseKeysMode(bool On);

// Switches upper-case-keys mode on for its lifetime and puts the earlier mode back.
class TUpperCaseKeysScope {
public:
    TUpperCaseKeysScope() : Saved(GetUpperCaseKeysMode()) { SetUpperCaseKeysMode(true); }
    ~TUpperCaseKeysScope() { SetUpperCaseKeysMode(Saved); }
    TUpperCaseKeysScope(const TUpperCaseKeysScope&) = delete;
    TUpperCaseKeysScope& operator=(const TUpperCaseKeysScope&) = delete;

private:
    bool Saved;
};

void BeginFastParameterMode(std::string_view Text);
// The same for a text its reader has split (the pieces must outlive the mode).
void BeginFastParameterMode(const TRecordSplit& Split);
void EndFastParameterMode();
bool InFastParameterMode();

// Fast mode for one scope (ended also when reading raises).
class TFastParameterScope {
public:
    explicit TFastParameterScope(std::string_view Text) { BeginFastParameterMode(Text); }
    ~TFastParameterScope() { EndFastParameterMode(); }
    TFastParameterScope(const TFastParameterScope&) = delete;
    TFastParameterScope& operator=(const TFastParameterScope&) = delete;
};

// ---- Reading ------------------------------------------------------------------------------------

// The text getters empty Value when the key is missing.
bool GetParameterValue(std::string_view Text, std::string_view Key, std::string& Value);
bool GetStringParameter(std::string_view Text, std::string_view Key, std::string& Value);
bool GetUpperStringParameter(std::string_view Text, std::string_view Key, std::string& Value);
// The whole value, trimmed; the key is always searched as upper-cased plain text.
bool GetLongStringParameter(std::string_view Text, std::string_view Key, std::string& Value);

// "TRUE", "FALSE", "TOGGLE" (inverts) in any case; any other value leaves Value, still true.
bool GetBooleanParameter(std::string_view Text, std::string_view Key, bool& Value);

// Decimal integers (an empty value reads 0); false and Value unchanged when it does not read.
bool GetIntegerParameter(std::string_view Text, std::string_view Key, Integer& Value);
bool GetLongIntParameter(std::string_view Text, std::string_view Key, Integer& Value);
bool GetSmallIntParameter(std::string_view Text, std::string_view Key, SmallInt& Value);  // low 16 bits
bool GetWordParameter(std::string_view Text, std::string_view Key, Word& Value);  // low 16 bits
bool GetByteParameter(std::string_view Text, std::string_view Key, Byte& Value);  // low 8 bits

bool GetFloatParameter(std::string_view Text, std::string_view Key, double& Value);
bool GetDoubleParameter(std::string_view Text, std::string_view Key, double& Value);
bool GetRealParameter(std::string_view Text, std::string_view Key, double& Value);

// A number with "mil" or "mm", else in mils (DefaultImperial) or millimetres. True when the
// key is there; Value changes only when the number reads.
bool GetCoordParameter(bool DefaultImperial, std::string_view Text, std::string_view Key, Coord& Value);
// The value's first word, as an unrounded coordinate.
bool GetCoordFloatParameter(bool DefaultImperial, std::string_view Text, std::string_view Key, double& Value);
// The coordinate plus Offset (clamped to the 32-bit range).
bool GetCoordParameterWithOffset(bool DefaultImperial, Coord Offset, std::string_view Text, std::string_view Key,
                                 Coord& Value);

// A layer name, or "CURRENT" for CurrentLayer; any other name reads as the top layer.
bool GetLayerParameter(TLayer CurrentLayer, std::string_view Text, std::string_view Key, TLayer& Layer);

// Enumerations whose unknown names make the getter answer false.
bool GetPadShapeParameter(std::string_view Text, std::string_view Key, Byte& Shape);
bool GetLeaderShapeParameter(std::string_view Text, std::string_view Key, Byte& Shape);
bool GetFontParameter(std::string_view Text, std::string_view Key, Word& Font);
bool GetPlaneConnectionParameter(std::string_view Text, std::string_view Key, Byte& Connection);
bool GetRuleKindParameter(std::string_view Text, std::string_view Key, Byte& Kind);
bool GetScopeKindParameter(std::string_view Text, std::string_view Key, Byte& Kind);
bool GetLayerKindParameter(std::string_view Text, std::string_view Key, Byte& Kind);
bool GetNetScopeParameter(std::string_view Text, std::string_view Key, Byte& Scope);
bool GetCornerStyleParameter(std::string_view Text, std::string_view Key, Byte& Style);
bool GetMatchedLengthsStyleParameter(std::string_view Text, std::string_view Key, Byte& Style);
bool GetTopologyParameter(std::string_view Text, std::string_view Key, Byte& Topology);

// Enumerations whose unknown names read as the enumeration's default (the getter answers true).
bool GetDaisyChainParameter(std::string_view Text, std::string_view Key, Byte& Role);
bool GetConnectStyleParameter(std::string_view Text, std::string_view Key, Byte& Style);
bool GetPadConnectStyleParameter(std::string_view Text, std::string_view Key, Byte& Style);
bool GetUnitStyleParameter(std::string_view Text, std::string_view Key, Byte& Style);
bool GetTextPositionParameter(std::string_view Text, std::string_view Key, Byte& Position);
bool GetArrowPositionParameter(std::string_view Text, std::string_view Key, Byte& Position);
bool GetDimensionUnitParameter(std::string_view Text, std::string_view Key, Byte& Unit);
bool GetHatchStyleParameter(std::string_view Text, std::string_view Key, Byte& Style);
bool GetDimensionKindParameter(std::string_view Text, std::string_view Key, Byte& Kind);
bool GetReannotateMethodParameter(std::string_view Text, std::string_view Key, Byte& Method);

// ---- Writing ------------------------------------------------------------------------------------
// Each writer sets or appends exactly one pair through AddParameter. A key holding "|" or "="
// is refused (EParameterName).

void AddParameter(std::string& Text, std::string_view Key, std::string_view Value);
void AddStringParameter(std::string& Text, std::string_view Key, std::string_view Value);
// Always appended as "|KEY=" and the value of any length, in either mode.
void AddLongStringParameter(std::string& Text, std::string_view Key, std::string_view Value);
void AddBooleanParameter(std::string& Text, std::string_view Key, bool Value);
void AddIntegerParameter(std::string& Text, std::string_view Key, Integer Value);
void AddLongParameter(std::string& Text, std::string_view Key, Integer Value);
void AddByteParameter(std::string& Text, std::string_view Key, Byte Value);
void AddFloatParameter(std::string& Text, std::string_view Key, double Value);  // 3 decimals
void AddDoubleParameter(std::string& Text, std::string_view Key, double Value);  // 3 decimals
void AddPreciseFloatParameter(std::string& Text, std::string_view Key, double Value);  // 6 decimals
// Mils with at most 4 (8) decimals and "mil": 100000 -> "10mil", -5000 -> "-0.5mil".
void AddCoordParameter(std::string& Text, std::string_view Key, Coord Value);
void AddCoordFloatParameter(std::string& Text, std::string_view Key, double Value);
void AddLayerParameter(std::string& Text, std::string_view Key, Integer Layer);
void AddOldLayerParameter(std::string& Text, std::string_view Key, Integer OldLayer);

// Values without a name write the enumeration's fallback name.
void AddPadShapeParameter(std::string& Text, std::string_view Key, Integer Shape);
void AddLeaderShapeParameter(std::string& Text, std::string_view Key, Integer Shape);
void AddFontParameter(std::string& Text, std::string_view Key, Integer Font);
void AddPlaneConnectionParameter(std::string& Text, std::string_view Key, Integer Connection);
void AddDaisyChainParameter(std::string& Text, std::string_view Key, Integer Role);
void AddUnitStyleParameter(std::string& Text, std::string_view Key, Integer Style);
void AddTextPositionParameter(std::string& Text, std::string_view Key, Integer Position);
void AddArrowPositionParameter(std::string& Text, std::string_view Key, Integer Position);
void AddDimensionUnitParameter(std::string& Text, std::string_view Key, Integer Unit);
void AddHatchStyleParameter(std::string& Text, std::string_view Key, Integer Style);
// Values outside the table are refused (EParameterValue).
void AddConnectStyleParameter(std::string& Text, std::string_view Key, Integer Style);
void AddPadConnectStyleParameter(std::string& Text, std::string_view Key, Integer Style);
void AddRuleKindParameter(std::string& Text, std::string_view Key, Integer Kind);
void AddScopeKindParameter(std::string& Text, std::string_view Key, Integer Kind);
void AddLayerKindParameter(std::string& Text, std::string_view Key, Integer Kind);
void AddNetScopeParameter(std::string& Text, std::string_view Key, Integer Scope);
void AddCornerStyleParameter(std::string& Text, std::string_view Key, Integer Style);
void AddMatchedLengthsStyleParameter(std::string& Text, std::string_view Key, Integer Style);
void AddTopologyParameter(std::string& Text, std::string_view Key, Integer Topology);

// ---- Other operations ---------------------------------------------------------------------------

// Removes the pair (parse, delete by name without regard to case, rebuild).
void DeleteParameter(std::string& Text, std::string_view Key);
// Upper-cases a to z in every name position: from the start and after each "|" up to "=".
void UpperCaseParameterNames(std::string& Text);

// Layer names of the parameter texts: "TOP", "MID1" .. "MID30", "BOTTOM", "TOPOVERLAY" ...
// ParameterTextToLayer reads any case, "CURRENT" as CurrentLayer, any other name as 1.
TLayer ParameterTextToLayer(TLayer CurrentLayer, std::string_view Name);
std::string LayerToParameterText(Integer Layer);  // "UNKNOWN" for a layer without a name
std::string OldLayerToParameterText(Integer OldLayer);  // a layer of the 42-layer numbering

// The names of the table-held enumerations (rule kinds 0..49, scope kinds 0..16).
inline constexpr Integer ScopeKindCount = 17;
std::string_view RuleKindName(Integer Kind);  // empty outside the table
std::string_view ScopeKindName(Integer Kind);  // empty outside the table

// ---- Process keywords -----------------------------------------------------------------------------
// A process that reads a keyword parameter fails on a value it does not know, and on a key
// given without a value: the user is told in one line (an error box) which parameter it is and
// which values it takes, and the reply says "Result=False", so the host reports the process as
// failed. Keys a process does not read are left alone: hosts send keys of their own.

// One word of a keyword parameter as messages show it ("Fit"); matched without regard to case
// and to surrounding blanks.
template <typename T>
struct TKeyword {
    const char* Name;
    T Value;
};

// The names of the words, in their order.
template <typename T, std::size_t N>
constexpr std::array<const char*, N> KeywordNames(const TKeyword<T> (&Words)[N]) {
    std::array<const char*, N> Names{};
    for (std::size_t I = 0; I < N; ++I) Names[I] = Words[I].Name;
    return Names;
}

// Whether a process does anything without the key: a missing required key fails the process.
enum class TKeywordNeed { Optional, Required };

// The position of the value among the names (any case, trimmed); -1 when it is none of them.
int FindKeywordName(std::span<const char* const> Names, std::string_view Value);
// The value is one of the words of a list "Fit, In, Out" (any case, blanks around a word or
// the value do not count); false for an empty list.
bool KeywordInList(std::string_view List, std::string_view Value);
// The names joined for a message: "Fit, In, Out".
std::string JoinKeywordNames(std::span<const char* const> Names);

// Fails the process for the key's value (read from the parameters): shows the error
// "<Process>: <Key>=<Value> is not known; <Key> takes <Takes>" ("... <Key> needs a value; ..."
// for a key without a value, "... <Key> is missing; ..." for a key not there) and writes
// "Result=False" into the reply.
void ReportUnknownKeyword(std::string_view Process, std::string& Parameters, std::string_view Key,
                          std::string_view Takes);

// What GetKeyword below does for a list of names: Found is the value's position among them,
// -1 for an optional key that is missing. MoreWords names further values that the caller has
// already taken, for the message ("PlaceLocation1 to PlaceLocation10").
bool ReadKeyword(std::string_view Process, std::string& Parameters, std::string_view Key,
                 std::span<const char* const> Names, TKeywordNeed Need, int& Found, std::string_view MoreWords = {});

// Reads a keyword parameter of a process. True when the value is one of the words (Value set to
// that word's value) or the key is missing and optional (Value unchanged); otherwise the process
// has failed (ReportUnknownKeyword with the words) and false.
template <typename T, std::size_t N>
bool GetKeyword(std::string_view Process, std::string& Parameters, std::string_view Key, const TKeyword<T> (&Words)[N],
                T& Value, TKeywordNeed Need = TKeywordNeed::Optional, std::string_view MoreWords = {}) {
    int Found = -1;
    if (!ReadKeyword(Process, Parameters, Key, KeywordNames(Words), Need, Found, MoreWords)) return false;
    if (Found >= 0) Value = Words[Found].Value;
    return true;
}

// ---- The typed fields of the records -------------------------------------------------------------

// The enumerations whose values records hold by name (the codec's tables).
enum class TParameterNames : Byte {
    PadShape,
    LeaderShape,
    Font,
    PlaneConnection,
    DaisyChain,
    ConnectStyle,
    PadConnectStyle,
    UnitStyle,
    TextPosition,
    ArrowPosition,
    DimensionUnit,
    HatchStyle,
    DimensionKind,
    ReannotateMethod,
    RuleKind,
    ScopeKind,
    LayerKind,
    NetScope,
    CornerStyle,
    MatchedLengthsStyle,
    Topology,
};

class TFastParameterList;  // model/base/Rt_FastParam.h

// The codec's fast mode as a record reader may read it straight: while On, every read answers
// from List, whatever text the caller passes.
struct TFastParameterState {
    bool On = false;
    TFastParameterList* List = nullptr;
};

// The readers and writers of one typed field, as the record readers and writers of the model,
// the formats and the setup use them: the codec above with the record rules (a missing text
// field keeps the value it had; "CURRENT" reads as the layer the field holds; enumerations by
// their table).
class TParameterFields {
public:
    // Writers append one field to Text.
    void AddStringParameter(std::string& Text, std::string_view Key, std::string_view Value) const {
        trazelle::AddStringParameter(Text, Key, Value);
    }
    void AddIntegerParameter(std::string& Text, std::string_view Key, Integer Value) const {
        trazelle::AddIntegerParameter(Text, Key, Value);
    }
    // Three decimals.
    void AddDoubleParameter(std::string& Text, std::string_view Key, double Value) const {
        trazelle::AddDoubleParameter(Text, Key, Value);
    }
    void AddBooleanParameter(std::string& Text, std::string_view Key, bool Value) const {
        trazelle::AddBooleanParameter(Text, Key, Value);
    }
    // With its unit.
    void AddCoordParameter(std::string& Text, std::string_view Key, Coord Value) const {
        trazelle::AddCoordParameter(Text, Key, Value);
    }
    // By the layer's parameter name (MECHANICAL1 ...).
    void AddLayerParameter(std::string& Text, std::string_view Key, Integer Layer) const {
        trazelle::AddLayerParameter(Text, Key, Layer);
    }
    // A layer of the earlier 42-layer numbering, by its name in that numbering.
    void AddOldLayerParameter(std::string& Text, std::string_view Key, Integer OldLayer) const {
        trazelle::AddOldLayerParameter(Text, Key, OldLayer);
    }
    // A coordinate held as a real, in mils with five more decimals and "mil".
    void AddCoordFloatParameter(std::string& Text, std::string_view Key, double Value) const {
        trazelle::AddCoordFloatParameter(Text, Key, Value);
    }
    // Six decimals.
    void AddPreciseFloatParameter(std::string& Text, std::string_view Key, double Value) const {
        trazelle::AddPreciseFloatParameter(Text, Key, Value);
    }
    // An enumeration value by its name in the table; the table's rule for a value without a
    // name (a fallback name, or a refusal) holds.
    void AddNamedParameter(std::string& Text, std::string_view Key, TParameterNames Names, Integer Value) const;
    // Removes the pair named Key (without regard to case).
    void DeleteParameter(std::string& Text, std::string_view Key) const { trazelle::DeleteParameter(Text, Key); }

    // Readers answer true when the field is there (and reads); otherwise Value is unchanged.
    bool GetStringParameter(std::string_view Text, std::string_view Key, std::string& Value) const;
    bool GetIntegerParameter(std::string_view Text, std::string_view Key, Integer& Value) const {
        return trazelle::GetIntegerParameter(Text, Key, Value);
    }
    bool GetDoubleParameter(std::string_view Text, std::string_view Key, double& Value) const {
        return trazelle::GetDoubleParameter(Text, Key, Value);
    }
    bool GetBooleanParameter(std::string_view Text, std::string_view Key, bool& Value) const {
        return trazelle::GetBooleanParameter(Text, Key, Value);
    }
    // A number without a unit is read in mils when DefaultImperial, else in millimetres.
    bool GetCoordParameter(bool DefaultImperial, std::string_view Text, std::string_view Key, Coord& Value) const {
        return trazelle::GetCoordParameter(DefaultImperial, Text, Key, Value);
    }
    // "CURRENT" reads as the layer Layer holds.
    bool GetLayerParameter(std::string_view Text, std::string_view Key, Byte& Layer) const {
        return trazelle::GetLayerParameter(Layer, Text, Key, Layer);
    }
    // The layer a value found in the fast-mode list names, as GetLayerParameter reads the value
    // it finds.
    void LayerOfValue(std::string_view Value, Byte& Layer) const { Layer = ParameterTextToLayer(Layer, Value); }
    // A coordinate held as a real (unrounded), in the unit rules of GetCoordParameter.
    bool GetCoordFloatParameter(bool DefaultImperial, std::string_view Text, std::string_view Key,
                                double& Value) const {
        return trazelle::GetCoordFloatParameter(DefaultImperial, Text, Key, Value);
    }
    // An enumeration read by name (an unknown name either fails or reads as the enumeration's
    // default, by the table).
    bool GetNamedParameter(std::string_view Text, std::string_view Key, TParameterNames Names, Integer& Value) const;
    // True while keys are upper-cased record keys (file records), false for process parameters.
    bool UpperCaseKeysMode() const { return GetUpperCaseKeysMode(); }

    // Between these two every read of Text goes through a sorted list of its keys (long records).
    void BeginFastParameterMode(std::string_view Text) const { trazelle::BeginFastParameterMode(Text); }
    // The same for a text its reader has split: the same answers, without a walk of the text.
    // The pieces must outlive the mode.
    void BeginFastParameterMode(const TRecordSplit& Split) const { trazelle::BeginFastParameterMode(Split); }
    void EndFastParameterMode() const { trazelle::EndFastParameterMode(); }
    // The fast-mode state, for readers that ask many keys of one record: while it is on, a read
    // from its list answers as the getters do. It lives as long as the module.
    const TFastParameterState* FastParameterState() const;

    // Record strings of files: the keys are written upper-cased and read as plain upper-case
    // text while the mode is on. Answers the earlier mode.
    bool SetUpperCaseKeysMode(bool On) const {
        const bool Was = GetUpperCaseKeysMode();
        trazelle::SetUpperCaseKeysMode(On);
        return Was;
    }
    // Upper-cases every key of a record string read from a file.
    void UpperCaseParameterNames(std::string& Text) const { trazelle::UpperCaseParameterNames(Text); }
};

inline constexpr TParameterFields ParameterFieldsCodec{};
inline const TParameterFields& ParameterFields() { return ParameterFieldsCodec; }

// Switches upper-case-keys mode on for the lifetime of a file object and puts the earlier mode
// back.
using TFileKeysScope = TUpperCaseKeysScope;

}  // namespace trazelle
