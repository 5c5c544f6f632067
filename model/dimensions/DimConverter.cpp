/*
 * Turns dimensions into text parameter records held by embedded objects, and turns such records
 * back into dimensions. Both directions go key by key through the codec that ParameterFields
 * returns, with a table of registered functions for keys peculiar to a kind. Reading back has two
 * stages: BuildDimension makes a dimension off the board and links its references through
 * FindPrimitive, then Commit marks the embedded object and hands the dimension to AddDimension.
 * References are found by object id and SaveIndex, so primitives must be numbered before writing
 * and registered before converting. Temporary mark 2 ties conversion to RemoveMarkedEmbedded.
 */
#include "model/dimensions/DimConverter.h"

#include "model/base/PcbParam.h"
#include "model/base/RecordTexts.h"
#include "model/board/Boardobj.h"
#include "model/board/Iterator.h"
#include "model/dimensions/DimLinear.h"
#include "model/primitives/Coordobj.h"
#include "model/primitives/Rectobj.h"
#include "platform/core/ScopeExit.h"
#include "platform/core/Text.h"

#include <array>
#include <cmath>
#include <utility>

namespace trazelle {

namespace {

// The board walks here share this layer set, so numbering and converting look at the same layers.
// A layer missing from it would leave its dimensions unconverted.
const LayerSet& ConvertedLayers() {
    static const LayerSet S = LayerSet::Range(1, 75);
    return S;
}

ObjectSet SavedObjectIds() {
    ObjectSet S = 0;
    for (TObjectId Id = 1; Id <= 17; ++Id) S |= ObjectBit(Id);
    return S;
}

[[noreturn]] void Damaged(const std::string& What) {
    throw EDimensionRecordDamaged("Damaged dimension record: " + What);
}

// Builds the numbered keys: "Reference", 3 and "Prim" give "Reference3Prim". The tail stays empty
// where the number ends the name, as in "TextLocationsX0".
std::string Key(std::string_view Head, Integer N, std::string_view Tail) {
    std::string K(Head);
    K += std::to_string(N);
    K += Tail;
    return K;
}

// ---- enumerations by name ------------------------------------------------------------------------

constexpr std::array<const char*, 3> StyleNames{"None", "Normal", "Brackets"};
// The place in the list is the stored value, so reordering or inserting names changes how existing
// values are written: TextPosition 3 goes out as "Bottom".
constexpr std::array<const char*, 10> TextPositionNames{
    "Auto", "Center", "Top", "Bottom", "Right", "Left", "InsideRight", "InsideLeft", "UniDirectional", "Manual"};
constexpr std::array<const char*, 7> UnitNames{"Mils",    "Inches",  "Millimeters",  "Centimeters",
                                               "Degrees", "Radians", "AutomaticUnit"};
constexpr std::array<const char*, 2> ArrowPositionNames{"Inside", "Outside"};

template <std::size_t N>
void AddEnum(std::string& Text, std::string_view K, const std::array<const char*, N>& Names, Byte V) {
    // A value without a name (a damaged object) is written as its number, which reads back.
    if (V < N)
        ParameterFields().AddStringParameter(Text, K, Names[V]);
    else
        ParameterFields().AddIntegerParameter(Text, K, V);
}

// A missing key leaves V alone; a present one must give a value. Names are tried first, then a
// number from 0 to 255, so "Normal" and "1" both set Style to 1, while "300" or an unknown word
// raises. The range is tested before the cast to Byte, where 256 would become 0.
template <std::size_t N>
void GetEnum(std::string_view Text, std::string_view K, const std::array<const char*, N>& Names, Byte& V) {
    std::string S;
    if (!ParameterFields().GetStringParameter(Text, K, S)) return;
    for (std::size_t I = 0; I < N; ++I)
        if (platform::SameText(S, Names[I])) {
            V = static_cast<Byte>(I);
            return;
        }
    Integer Number = 0;
    if (!S.empty() && ParameterFields().GetIntegerParameter(Text, K, Number) && Number >= 0 && Number <= 255) {
        V = static_cast<Byte>(Number);
        return;
    }
    Damaged("\"" + S + "\" is no value of " + std::string(K));
}

// ---- typed fields ----------------------------------------------------------------------------------

void GetAngle(std::string_view Text, std::string_view K, double& V) {
    double D = V;
    if (!ParameterFields().GetDoubleParameter(Text, K, D)) return;
    if (!std::isfinite(D)) Damaged(std::string(K) + " is not a finite angle");
    V = D;
}

// The bound matters because callers use the result to index lists and to grow them. Without the
// key the current count is returned as it stands.
Integer GetCount(std::string_view Text, std::string_view K, Integer Current) {
    Integer N = Current;
    if (!ParameterFields().GetIntegerParameter(Text, K, N)) return Current;
    if (N < 0 || N > MaxDimensionReferences) Damaged(std::string(K) + " " + std::to_string(N) + " is out of range");
    return N;
}

// Spaces would be trimmed by the codec: the prefix and suffix carry them as character 255.
std::string SpacesTo255(std::string S) {
    for (char& C : S)
        if (C == ' ') C = static_cast<char>(255);
    return S;
}
std::string SpacesFrom255(std::string S) {
    for (char& C : S)
        if (C == static_cast<char>(255)) C = ' ';
    return S;
}

// ---- kinds' own keys -------------------------------------------------------------------------------

struct TKindKeys {
    TDimensionKeysWriter Writer = nullptr;
    TDimensionKeysReader Reader = nullptr;
};
// Indexed directly by kind, hence 11 places for kinds up to 10; RegisterDimensionKindKeys never
// fills place 0. As a local static the table exists from the first call on, even if a registration
// runs during static initialisation.
std::array<TKindKeys, 11>& KindKeys() {
    static std::array<TKindKeys, 11> K{};
    return K;
}

// Writes the keys of the built-in baseline or linear fields, then calls the kind's registered
// writer if there is one. The baseline test comes first and excludes the linear one; ReadOwnKeys
// must keep the same order.
void WriteOwnKeys(const TDimension& D, std::string& Text) {
    const TParameterFields& P = ParameterFields();
    if (const auto* B = dynamic_cast<const TBaselineDimensionFields*>(&D)) {
        P.AddDoubleParameter(Text, "Angle", B->Angle);
        P.AddIntegerParameter(Text, "TextLocations_Count", B->TextLocations_Count);
        for (Integer I = 0; I < B->TextLocations_Count && I < MaxDimensionReferences; ++I) {
            P.AddCoordParameter(Text, Key("TextLocationsX", I, ""), B->TextLocations[I].X);
            P.AddCoordParameter(Text, Key("TextLocationsY", I, ""), B->TextLocations[I].Y);
        }
    } else if (const auto* L = dynamic_cast<const TLinearDimensionFields*>(&D)) {
        P.AddDoubleParameter(Text, "Angle", L->Angle);
    }
    if (D.DimensionKind <= 10)
        if (TDimensionKeysWriter W = KindKeys()[D.DimensionKind].Writer) W(D, Text);
}

void ReadOwnKeys(TDimension& D, std::string_view Text, bool Imperial) {
    const TParameterFields& P = ParameterFields();
    if (auto* B = dynamic_cast<TBaselineDimensionFields*>(&D)) {
        GetAngle(Text, "Angle", B->Angle);
        const Integer N = GetCount(Text, "TextLocations_Count", B->TextLocations_Count);
        // When the record holds fewer locations than the object, the surplus is reset before the
        // count shrinks: with 5 on the object and 3 in the record, places 3 and 4 are cleared.
        for (Integer I = N; I < B->TextLocations_Count; ++I) B->TextLocations[I] = {};
        B->TextLocations_Count = N;
        for (Integer I = 0; I < N; ++I) {
            P.GetCoordParameter(Imperial, Text, Key("TextLocationsX", I, ""), B->TextLocations[I].X);
            P.GetCoordParameter(Imperial, Text, Key("TextLocationsY", I, ""), B->TextLocations[I].Y);
        }
    } else if (auto* L = dynamic_cast<TLinearDimensionFields*>(&D)) {
        GetAngle(Text, "Angle", L->Angle);
    }
    if (D.DimensionKind <= 10)
        if (TDimensionKeysReader R = KindKeys()[D.DimensionKind].Reader) R(D, Text);
}

// Validation held off for one record, put back as it was.
struct TValidationHold {
    // This initialiser runs before the constructor body, so Saved keeps the earlier state. Holds
    // can therefore nest: the inner one puts back true, the outer one the first value. A thrown
    // damage error restores it too.
    bool Saved = ValidationSuspended;
    TValidationHold() { ValidationSuspended = true; }
    ~TValidationHold() { ValidationSuspended = Saved; }
};

}  // namespace

void RegisterDimensionKindKeys(TDimensionKind Kind, TDimensionKeysWriter Writer, TDimensionKeysReader Reader) {
    if (Kind >= 1 && Kind <= 10) KindKeys()[Kind] = {Writer, Reader};
}

// ---------------------------------------------------------------------------------------------
// The record.

void WriteDimensionParametersV5(TDimension& D, std::string& Text) {
    const TParameterFields& P = ParameterFields();
    // Both calls come before any key is written: the references' points are written from the
    // fields brought up to date here, and the text children are numbered by their order in the
    // child list.
    D.UpdateReferencePoints();
    D.RestoreChildOrder();

    P.AddBooleanParameter(Text, "Selection", D.GetSelected());
    P.AddLayerParameter(Text, "Layer", D.Layer);
    P.AddBooleanParameter(Text, "Locked", !D.GetMoveable());
    P.AddBooleanParameter(Text, "PolygonOutline", D.GetPolygonOutline());
    P.AddBooleanParameter(Text, "UserRouted", D.GetUserRouted());
    P.AddBooleanParameter(Text, "Keepout", D.GetKeepout());

    P.AddIntegerParameter(Text, "ObjectID", D.ObjectId);
    P.AddIntegerParameter(Text, "DimensionKind", D.DimensionKind);
    P.AddBooleanParameter(Text, "DrcError", D.GetDRCError());
    P.AddIntegerParameter(Text, "vIndexForSave", D.SaveIndex);
    Coord X1, Y1, X2, Y2;
    D.GetBoundingRect(X1, Y1, X2, Y2);
    P.AddCoordParameter(Text, "lx", X1);
    P.AddCoordParameter(Text, "ly", Y1);
    P.AddCoordParameter(Text, "hx", X2);
    P.AddCoordParameter(Text, "hy", Y2);
    P.AddCoordParameter(Text, "x1", D.X);
    P.AddCoordParameter(Text, "y1", D.Y);
    P.AddCoordParameter(Text, "x2", D.SecondX);
    P.AddCoordParameter(Text, "y2", D.SecondY);
    P.AddCoordParameter(Text, "TextX", D.TextX);
    P.AddCoordParameter(Text, "TextY", D.TextY);
    P.AddCoordParameter(Text, "Height", D.Height);
    P.AddCoordParameter(Text, "LineWidth", D.LineWidth);
    P.AddCoordParameter(Text, "TextHeight", D.TextHeight);
    P.AddCoordParameter(Text, "TextWidth", D.TextWidth);
    P.AddIntegerParameter(Text, "Font", D.Font);
    AddEnum(Text, "Style", StyleNames, D.Style);
    P.AddCoordParameter(Text, "TextLineWidth", D.TextLineWidth);
    AddEnum(Text, "TextPosition", TextPositionNames, D.TextPosition);
    P.AddCoordParameter(Text, "TextGap", D.TextGap);
    std::string Escaped;
    P.AddStringParameter(Text, "TextFormat", ShortRecordTextValue("TextFormat", D.GetTextFormat(), Escaped));
    AddEnum(Text, "TextDimensionUnit", UnitNames, D.TextDimensionUnit);
    P.AddIntegerParameter(Text, "TextPrecision", D.TextPrecision);
    // Spaces become character 255 first and the record text encoding follows; the reader undoes
    // the two steps in the opposite order.
    P.AddStringParameter(Text, "TextPrefix",
                         ShortRecordTextValue("TextPrefix", SpacesTo255(D.GetTextPrefix()), Escaped));
    P.AddStringParameter(Text, "TextSuffix",
                         ShortRecordTextValue("TextSuffix", SpacesTo255(D.GetTextSuffix()), Escaped));
    P.AddCoordParameter(Text, "ArrowSize", D.ArrowSize);
    P.AddCoordParameter(Text, "ArrowLineWidth", D.ArrowLineWidth);
    P.AddCoordParameter(Text, "ArrowLength", D.ArrowLength);
    AddEnum(Text, "ArrowPosition", ArrowPositionNames, D.ArrowPosition);
    P.AddCoordParameter(Text, "ExtensionOffset", D.ExtensionOffset);
    P.AddCoordParameter(Text, "ExtensionLineWidth", D.ExtensionLineWidth);
    P.AddCoordParameter(Text, "ExtensionPickGap", D.ExtensionPickGap);

    P.AddIntegerParameter(Text, "References_Count", D.References_Count);
    for (Integer I = 0; I < D.References_Count; ++I) {
        const TDimensionReference& R = D.References[I];
        // An unlinked reference, or one whose primitive IsObjectReference rejects, gets -1 for
        // both identity keys, and BuildDimension then leaves it unlinked. A linked one needs its
        // primitive's SaveIndex numbered beforehand: object id 4 with index 12 is written as Prim
        // 12 and ObjectID 4.
        const bool HasPrim = R.Prim && IsObjectReference(R.Prim);
        P.AddIntegerParameter(Text, Key("Reference", I, "Prim"), HasPrim ? R.Prim->SaveIndex : -1);
        P.AddIntegerParameter(Text, Key("Reference", I, "ObjectID"), HasPrim ? Integer(R.Prim->ObjectId) : -1);
        P.AddCoordParameter(Text, Key("Reference", I, "PointX"), R.PointX);
        P.AddCoordParameter(Text, Key("Reference", I, "PointY"), R.PointY);
        P.AddIntegerParameter(Text, Key("Reference", I, "Anchor"), R.Anchor);
    }
    Integer N = 0;
    D.ForEachChild([&](TPrimitive* C) {
        const auto* T = dynamic_cast<const TText*>(C);
        if (!T) return;
        ++N;
        P.AddCoordParameter(Text, Key("Text", N, "X"), T->X);
        P.AddCoordParameter(Text, Key("Text", N, "Y"), T->Y);
        P.AddDoubleParameter(Text, Key("Text", N, "Angle"), T->Rotation);
        P.AddBooleanParameter(Text, Key("Text", N, "Mirror"), T->MirrorFlag);
    });
    WriteOwnKeys(D, Text);
}

void ReadDimensionParametersV5(TDimension& D, std::string_view Text) {
    if (!D.Board) return;
    TValidationHold Hold;
    const TParameterFields& P = ParameterFields();
    const bool Imperial = D.Board->IsImperialUnits();

    // Each flag starts from the present state, and its setter is called only when the key was
    // found.
    bool B = D.GetSelected();
    if (P.GetBooleanParameter(Text, "Selection", B)) D.SetSelected(B);
    Byte L = D.Layer;
    if (P.GetLayerParameter(Text, "Layer", L)) {
        // A dimension off the object layers would be found by no board walk.
        if (L < 1 || L > LastObjectLayer) Damaged("layer " + std::to_string(L) + " holds no dimension");
        D.Layer = L;
    }
    B = !D.GetMoveable();
    if (P.GetBooleanParameter(Text, "Locked", B)) D.SetMoveable(!B);
    B = D.GetPolygonOutline();
    if (P.GetBooleanParameter(Text, "PolygonOutline", B)) D.SetPolygonOutline(B);
    B = D.GetUserRouted();
    if (P.GetBooleanParameter(Text, "UserRouted", B)) D.SetUserRouted(B);
    B = D.GetKeepout();
    if (P.GetBooleanParameter(Text, "Keepout", B)) D.SetKeepout(B);

    P.GetIntegerParameter(Text, "vIndexForSave", D.SaveIndex);
    P.GetCoordParameter(Imperial, Text, "x1", D.X);
    P.GetCoordParameter(Imperial, Text, "y1", D.Y);
    P.GetCoordParameter(Imperial, Text, "x2", D.SecondX);
    P.GetCoordParameter(Imperial, Text, "y2", D.SecondY);
    P.GetCoordParameter(Imperial, Text, "TextX", D.TextX);
    P.GetCoordParameter(Imperial, Text, "TextY", D.TextY);
    P.GetCoordParameter(Imperial, Text, "Height", D.Height);
    P.GetCoordParameter(Imperial, Text, "LineWidth", D.LineWidth);
    P.GetCoordParameter(Imperial, Text, "TextHeight", D.TextHeight);
    P.GetCoordParameter(Imperial, Text, "TextWidth", D.TextWidth);
    Integer Font = D.Font;
    if (P.GetIntegerParameter(Text, "Font", Font)) D.Font = static_cast<Word>(Font);
    GetEnum(Text, "Style", StyleNames, D.Style);
    P.GetCoordParameter(Imperial, Text, "TextLineWidth", D.TextLineWidth);
    GetEnum(Text, "TextPosition", TextPositionNames, D.TextPosition);
    P.GetCoordParameter(Imperial, Text, "TextGap", D.TextGap);
    std::string S;
    if (P.GetStringParameter(Text, "TextFormat", S)) {
        RestoreRecordText(S);
        D.SetTextFormat(S);
    }
    GetEnum(Text, "TextDimensionUnit", UnitNames, D.TextDimensionUnit);
    P.GetIntegerParameter(Text, "TextPrecision", D.TextPrecision);
    if (P.GetStringParameter(Text, "TextPrefix", S)) {
        RestoreRecordText(S);
        D.SetTextPrefix(SpacesFrom255(S));
    }
    if (P.GetStringParameter(Text, "TextSuffix", S)) {
        RestoreRecordText(S);
        D.SetTextSuffix(SpacesFrom255(S));
    }
    P.GetCoordParameter(Imperial, Text, "ArrowSize", D.ArrowSize);
    P.GetCoordParameter(Imperial, Text, "ArrowLineWidth", D.ArrowLineWidth);
    P.GetCoordParameter(Imperial, Text, "ArrowLength", D.ArrowLength);
    GetEnum(Text, "ArrowPosition", ArrowPositionNames, D.ArrowPosition);
    P.GetCoordParameter(Imperial, Text, "ExtensionOffset", D.ExtensionOffset);
    P.GetCoordParameter(Imperial, Text, "ExtensionLineWidth", D.ExtensionLineWidth);
    P.GetCoordParameter(Imperial, Text, "ExtensionPickGap", D.ExtensionPickGap);

    // The record count only grows the list (the kinds' own records stay).
    const Integer Count = GetCount(Text, "References_Count", D.References_Count);
    // References are added one at a time because a kind's AddReference may also make children, as
    // the leader does with its segment tracks. With 2 on the dimension and 4 in the record, two
    // are added; with 1 in the record, both stay.
    while (D.References_Count < Count) {
        const Integer Before = D.References_Count;
        D.AddReference(TDimensionReference{});
        // An AddReference that declines to add would otherwise keep this loop running for ever;
        // the leader's does nothing once its list is full.
        if (D.References_Count == Before) break;
    }
    for (Integer I = 0; I < D.References_Count; ++I) {
        TDimensionReference& R = D.References[I];
        P.GetCoordParameter(Imperial, Text, Key("Reference", I, "PointX"), R.PointX);
        P.GetCoordParameter(Imperial, Text, Key("Reference", I, "PointY"), R.PointY);
        P.GetIntegerParameter(Text, Key("Reference", I, "Anchor"), R.Anchor);
    }
    // Must count texts as the writer did, from 1 in child order and skipping other children, or
    // positions would land on the wrong text.
    Integer N = 0;
    D.ForEachChild([&](TPrimitive* C) {
        auto* T = dynamic_cast<TText*>(C);
        if (!T) return;
        ++N;
        P.GetCoordParameter(Imperial, Text, Key("Text", N, "X"), T->X);
        P.GetCoordParameter(Imperial, Text, Key("Text", N, "Y"), T->Y);
        GetAngle(Text, Key("Text", N, "Angle"), T->Rotation);
        P.GetBooleanParameter(Text, Key("Text", N, "Mirror"), T->MirrorFlag);
    });
    ReadOwnKeys(D, Text, Imperial);
}

// ---------------------------------------------------------------------------------------------
// Converter.

TPrimitive* TDimensionConverter::FindPrimitive(Byte, Integer) { return nullptr; }

void TDimensionConverter::AddDimension(std::unique_ptr<TDimension>) {}

// Returns a finished list instead of letting callers walk the board, because RemoveMarkedEmbedded
// takes objects off the board while working through it.
std::vector<TEmbedded*> TDimensionConverter::EmbeddedObjects() const {
    std::vector<TEmbedded*> Found;
    if (!Board) return Found;
    TBoardIterator It(Board);
    It.SetLayerFilter(ConvertedLayers());
    It.SetObjectFilter(ObjectBit(eEmbeddedObject));
    for (TPrimitive* P = It.First(); P; P = It.Next())
        if (auto* E = dynamic_cast<TEmbedded*>(P)) Found.push_back(E);
    return Found;
}

void TDimensionConverter::RemoveMarkedEmbedded() {
    if (!Board) return;
    for (TEmbedded* E : EmbeddedObjects()) {
        if (!E->GetTempFlag2()) continue;
        // The object leaves the board first; only then does a unique_ptr take it over and pass it
        // on. E must not be used after that.
        Board->RemovePrimitive(E);
        // Undo records may still name it: the board frees it once nothing does.
        Board->ReleaseRemovedPrimitive(std::unique_ptr<TPrimitive>(E));
    }
}

void TDimensionConverter::DimensionToEmbedded(TDimension& D) {
    if (!Board || D.DimensionKind == dkOriginal) return;
    std::string Text;
    WriteDimensionParametersV5(D, Text);
    auto E = std::make_unique<TEmbedded>();
    E->SetRecordText(Text);  // a record too long raises before anything is added
    // The mark is set before the object joins the board, because the clean-up in
    // DimensionsToEmbedded recognises its own objects by it.
    E->SetTempFlag2(true);
    Board->AddPrimitive(E.release());
}

void TDimensionConverter::DimensionsToEmbedded() {
    if (!Board) return;
    // Old marks are cleared first: otherwise the clean-up below, or the removal after saving,
    // would also take embedded objects that were there before.
    for (TEmbedded* E : EmbeddedObjects()) E->SetTempFlag2(false);
    // The dimensions are collected in full, and the iterator is gone, before embedded objects are
    // added, so the walk never runs over a changing board.
    std::vector<TDimension*> Dims;
    {
        TBoardIterator It(Board);
        It.SetLayerFilter(ConvertedLayers());
        It.SetObjectFilter(ObjectBit(eDimensionObject));
        for (TPrimitive* P = It.First(); P; P = It.Next())
            if (auto* D = dynamic_cast<TDimension*>(P)) Dims.push_back(D);
    }
    {
        // If a record fails, for example by being too long, the embedded objects added so far are
        // removed and the error goes on to the caller.
        auto Undo = platform::ScopeFailure([&] { RemoveMarkedEmbedded(); });
        for (TDimension* D : Dims) DimensionToEmbedded(*D);
    }
}

// ReferencesInvalidFlag is only raised here, never cleared, so it gathers over several records;
// the callers put it back when building fails. The dimension returned belongs to the caller.
std::unique_ptr<TDimension> TDimensionConverter::BuildDimension(const TEmbedded& E) {
    const TParameterFields& P = ParameterFields();
    const std::string_view Text = E.GetRecordText();
    Integer Id = -1;
    if (!P.GetIntegerParameter(Text, "ObjectId", Id) || Id != eDimensionObject) return nullptr;  // other data
    Integer Kind = -1;
    if (!P.GetIntegerParameter(Text, "DimensionKind", Kind)) Damaged("the dimension kind does not read");
    if (Kind == dkOriginal) return nullptr;
    // Checked before the cast to Byte, where 257 would turn into kind 1.
    if (Kind < 1 || Kind > 10) Damaged("there is no dimension kind " + std::to_string(Kind));
    std::unique_ptr<TDimension> D = CreateDimensionOfKind(static_cast<Byte>(Kind));
    if (!D) Damaged("dimension kind " + std::to_string(Kind) + " is not available");
    // The board must be set before the reading below, which does nothing without one, and before
    // references are added, since a leader passes its board to each new track.
    D->SetBoard(Board);

    // Count is kept because it limits the linking loop to the references the record describes; a
    // kind may have made more in its constructor.
    const Integer Count = GetCount(Text, "References_Count", D->References_Count);
    while (D->References_Count < Count) {
        const Integer Before = D->References_Count;
        D->AddReference(TDimensionReference{});
        if (D->References_Count == Before) break;
    }
    ReadDimensionParametersV5(*D, Text);

    // Prim 12 with ObjectID 4 asks for FindPrimitive(4, 12). Prim -1 means no link and raises no
    // flag, while an ObjectID of 300 is never looked up and does raise it.
    for (Integer I = 0; I < Count && I < D->References_Count; ++I) {
        Integer Prim = -1, ObjectId = -1;
        P.GetIntegerParameter(Text, Key("Reference", I, "Prim"), Prim);
        P.GetIntegerParameter(Text, Key("Reference", I, "ObjectID"), ObjectId);
        TDimensionReference& R = D->References[I];
        R.Prim = nullptr;
        if (Prim == -1) continue;
        TPrimitive* Found =
            ObjectId >= 0 && ObjectId <= 255 ? FindPrimitive(static_cast<Byte>(ObjectId), Prim) : nullptr;
        // The same rule as ResolveDimensionReferences: a primitive of a kind this dimension
        // cannot reference is not taken.
        if (Found && D->CanReference(Found))
            R.Prim = Found;
        else
            ReferencesInvalidFlag = true;
    }
    // Failure here only raises the warning flag; the dimension is still returned and converted.
    if (!D->ValidateReferences()) ReferencesInvalidFlag = true;
    return D;
}

void TDimensionConverter::Commit(TEmbedded& E, std::unique_ptr<TDimension> D) {
    E.SetTempFlag2(true);
    AddDimension(std::move(D));
}

void TDimensionConverter::EmbeddedToDimension(TEmbedded& E) {
    const bool Flag = ReferencesInvalidFlag;
    std::unique_ptr<TDimension> D;
    {
        // Guards the building alone: a flag raised by a record that then turns out damaged does
        // not stay behind.
        auto Undo = platform::ScopeFailure([&] { ReferencesInvalidFlag = Flag; });
        D = BuildDimension(E);
    }
    if (D) Commit(E, std::move(D));
}

void TDimensionConverter::EmbeddedToDimensions() {
    if (!Board) return;
    const std::vector<TEmbedded*> All = EmbeddedObjects();
    // Cleared for all first, so that afterwards only converted records carry the mark and other
    // embedded data survives RemoveMarkedEmbedded.
    for (TEmbedded* E : All) E->SetTempFlag2(false);
    // Every record is built before the board changes, so a damaged one changes nothing.
    const bool Flag = ReferencesInvalidFlag;
    std::vector<std::pair<TEmbedded*, std::unique_ptr<TDimension>>> Built;
    {
        auto Undo = platform::ScopeFailure([&] { ReferencesInvalidFlag = Flag; });
        // Records that are not to be converted give null and stay unmarked. If a later one is
        // damaged, the vector frees the dimensions already built.
        for (TEmbedded* E : All)
            if (std::unique_ptr<TDimension> D = BuildDimension(*E)) Built.emplace_back(E, std::move(D));
    }
    for (auto& [E, D] : Built) Commit(*E, std::move(D));
}

// ---------------------------------------------------------------------------------------------

TPrimitive* TAsciiDimensionConverter::FindPrimitive(Byte ObjectId, Integer SaveIndex) {
    // Bit 7 is dropped before the lookup, so 0x85 and 0x05 both search id 5. The range check keeps
    // other ids from reaching the map.
    const Integer Id = ObjectId & 0x7F;
    TPrimitive* P = Id >= 1 && Id <= 17 ? Registered.Find(Id, SaveIndex) : nullptr;
    // Any saved identity that resolves to nothing is a broken reference, index 0 included.
    if (!P && SaveIndex >= 0) ReferencesInvalidFlag = true;
    return P;
}

void TAsciiDimensionConverter::AddDimension(std::unique_ptr<TDimension> D) {
    if (!D || !Board) return;
    // A record holds the dimension's definition, not its drawing: it is laid out here, also
    // while the reader holds back the validation of what it reads.
    const bool Suspended = ValidationSuspended;
    ValidationSuspended = false;
    auto Restore = platform::ScopeExit([Suspended] { ValidationSuspended = Suspended; });
    // Validation must be on for these two calls, and they come before AddPrimitive so that the
    // board receives a dimension already laid out. If Validate throws, the unique_ptr still owns
    // the dimension and frees it.
    D->InvalidateLayout();
    D->Validate();
    Board->AddPrimitive(D.release());
}

void TAsciiDimensionConverter::NumberPrimitives(TBoardIterator::TKindLists* Lists,
                                                const TBoardIterator::TKeepProc& Keep) {
    if (!Board) return;
    // One counter per object id, indexed directly, with place 0 unused. Objects of ids 5, 5, 7, 5
    // get the indexes 0, 1, 0, 2.
    std::array<Integer, 18> Next{};
    TBoardIterator It(Board);
    It.SetLayerFilter(ConvertedLayers());
    It.SetObjectFilter(SavedObjectIds());
    // The kinds are walked side by side; a kind's objects come in the iterator's order, so the
    // running number of each object id is the one a plain walk gives.
    TBoardIterator::TKindLists None;
    It.CollectByKind(Lists ? *Lists : None, [&](TPrimitive* P, std::size_t Place) {
        // The id range is tested before it indexes Next. An object that CanEditIndependently(9)
        // turns down keeps its old SaveIndex and uses up no number.
        if (P->ObjectId >= 1 && P->ObjectId <= 17 && P->CanEditIndependently(9)) P->SaveIndex = Next[P->ObjectId]++;
        return Lists && Keep && Keep(P, Place);
    });
}

void TAsciiDimensionConverter::RegisterPrimitive(TPrimitive* P) {
    // SaveIndex is part of the key, so it must have been read before the primitive is registered.
    // Null is ignored.
    if (P) Registered.Add(P->ObjectId, P->SaveIndex, P);
}

}  // namespace trazelle
