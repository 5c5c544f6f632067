/*
 * Lets the attributes of dimension objects be shown, edited, read and written by attribute id.
 * Plain distances and angles are bound to members in field tables, while formats, units, fonts,
 * positions and shapes are handled in the switch or if chain of each method. A call starts in the
 * adapter of the dimension's class, goes on to the shared dimension adapter when the id is not
 * handled there, and from there to the field adapter. Writes end by invalidating the layout of the
 * dimension. Pick lists tie SetupEditor to ApplyEditor: the order or texts filled in by the first
 * are what the second turns back into stored values.
 */
#include "panels/ExploreDimension.h"

#include "model/base/TextValues.h"
#include "model/board/Boardobj.h"
#include "model/dimensions/DimensionLayout.h"
#include "platform/core/Text.h"

#include <array>

namespace trazelle {

namespace {

using Part = TExplorePrimitive::TOriginPart;

// Ids bound here need no case in the switches below. ea::ArrowLength is the one with a further
// condition, in CanEditAttribute.
const TExploreField<TDimension> SharedFields[] = {
    DistanceField<TDimension>(ea::DimensionTextLineWidth, &TDimension::TextLineWidth),
    DistanceField<TDimension>(ea::DimensionTextHeight, &TDimension::TextHeight),
    DistanceField<TDimension>(ea::DimensionTextGap, &TDimension::TextGap),
    DistanceField<TDimension>(ea::ArrowSize, &TDimension::ArrowSize),
    DistanceField<TDimension>(ea::ArrowLineWidth, &TDimension::ArrowLineWidth),
    DistanceField<TDimension>(ea::ArrowLength, &TDimension::ArrowLength),
    DistanceField<TDimension>(ea::ExtensionOffset, &TDimension::ExtensionOffset),
    DistanceField<TDimension>(ea::ExtensionLineWidth, &TDimension::ExtensionLineWidth),
    DistanceField<TDimension>(ea::ExtensionPickGap, &TDimension::ExtensionPickGap),
};

// The index is the value stored in TextDimensionUnit, so "Degrees" is 4 and "Radians" is 5.
// ApplyEditor stores the index of the matching name, so reordering the names would change the
// meaning of stored units.
constexpr std::array<std::string_view, 7> UnitNames = {"Mils",    "Inches",  "Millimeters", "Centimeters",
                                                       "Degrees", "Radians", "Automatic"};
// The index is the stored TextPosition. The bound of 10 is repeated in TextPositionText,
// ApplyEditor and SetIntValue and must change along with this array.
constexpr std::array<std::string_view, 10> TextPositions = {
    "Automatic",      "Aligned - Center",       "Aligned - Top",         "Aligned - Bottom", "Aligned - Right",
    "Aligned - Left", "Aligned - Inside Right", "Aligned - Inside Left", "Unidirectional",   "Manual"};
// Indexed by the stored ArrowPosition; "Outside" has to stay at the index ArrowOutside holds.
constexpr std::array<std::string_view, 2> ArrowPositions = {"Inside", "Outside"};
constexpr std::array<std::string_view, 3> FontNames = {"Default", "Sans Serif", "Serif"};
// These are the texts stored in TextFormat. The picker shows each one filled in with the measured
// value, never the pattern itself.
constexpr std::array<std::string_view, 3> LinearForms = {"10", "10mil", "10 (mil)"};
constexpr std::array<std::string_view, 4> AngularForms = {"10", "10*", "10*10*", "10*10*10**"};
// The stored shape is used as the index when the picker is filled, so the order has to follow
// lsNone, lsRound, lsSquare.
constexpr std::array<std::string_view, 3> LeaderShapes = {"None", "Round", "Square"};
constexpr std::array<std::string_view, 3> UnitStyles = {"None", "Normal", "Brackets"};
constexpr TDimensionArrowPosition ArrowOutside = 1;

// A dimension without a board counts as imperial.
bool Imperial(const TDimension& D) { return D.Board ? D.Board->IsImperialUnits() : true; }

// Sorting is switched off before the texts go in, so that the position of an item equals its array
// index. ApplyEditor relies on this when it stores the position, or the position plus one for
// fonts.
template <std::size_t N>
void FillTexts(TExplorePickEditor& Pick, const std::array<std::string_view, N>& Texts, Integer Selected) {
    Pick.Clear();
    Pick.SetSorted(false);
    for (std::size_t I = 0; I < N; ++I) Pick.Add(std::string(Texts[I]), Integer(I));
    Pick.Select(Selected);
}

// Gives -1 both for an editor that is no pick list and for a list with nothing selected, so a test
// for Index >= 0 covers the two cases at once.
Integer PickedIndex(const TExploreEditor& Editor) {
    const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor);
    return Pick && Pick->Selected() ? Pick->ItemIndex : -1;
}

// Maps font 2 to index 1 and font 3 to index 2; font 1 and any number out of range read as
// "Default".
std::string_view FontText(Integer Font) { return FontNames[Font == 2 ? 1 : Font == 3 ? 2 : 0]; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// What every dimension shares.

TExploreDimension::TExploreDimension() : TExploreFieldAdapter(SharedFields) {}

// A unit outside 0..6 gives an empty text instead of reading past the array.
std::string_view TExploreDimension::UnitText(Integer Unit) {
    return Unit >= 0 && Unit < 7 ? UnitNames[std::size_t(Unit)] : std::string_view();
}

std::string_view TExploreDimension::TextPositionText(Integer Position) {
    return Position >= 0 && Position < 10 ? TextPositions[std::size_t(Position)] : std::string_view();
}

// Called after writes because texts, sizes and positions feed the layout, which would otherwise
// still reflect the old values. An object that is no dimension is left alone.
void TExploreDimension::MarkForUpdate(TPrimitive& Object) {
    if (auto* D = dynamic_cast<TDimension*>(&Object)) D->InvalidateLayout();
}

// Gives the text a list cell shows, which for the format differs from the stored value that
// GetTextValue returns.
void TExploreDimension::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* D = dynamic_cast<const TDimension*>(&Object);
    if (!D) return TExploreFieldAdapter::GetAttributeText(Object, Attribute, Text);
    switch (Attribute) {
        // The cell shows the measured value as the format renders it, not the pattern. The prefix
        // and suffix of the dimension are not passed in, as they have attributes of their own. An
        // empty pattern shows as "None".
        case ea::DimensionFormat:
            Text = D->TextFormat.View().empty()
                       ? std::string("None")
                       : FormatDimensionValue(D->TextFormat.View(), D->TextDimensionUnit, D->TextPrecision,
                                              D->MeasuredValue, "", "", Imperial(*D));
            break;
        case ea::DimensionUnit: Text = UnitText(D->TextDimensionUnit); break;
        case ea::DimensionPrecision: Text = IntToText(D->TextPrecision); break;
        case ea::DimensionPrefix: Text = D->TextPrefix.Get(); break;
        case ea::DimensionSuffix: Text = D->TextSuffix.Get(); break;
        case ea::DimensionFont: Text = FontText(D->Font); break;
        case ea::DimensionTextPosition: Text = TextPositionText(D->TextPosition); break;
        case ea::ArrowPosition: Text = D->ArrowPosition == ArrowOutside ? "Outside" : "Inside"; break;
        default: TExploreFieldAdapter::GetAttributeText(Object, Attribute, Text); break;
    }
}

// Fills the cell editor with the choices and the current value. A pick attribute whose editor is
// no pick list is left untouched.
void TExploreDimension::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple,
                                    TExploreEditor& Editor) {
    const auto* D = dynamic_cast<const TDimension*>(&Object);
    auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor);
    if (!D) return TExploreFieldAdapter::SetupEditor(Object, Attribute, Multiple, Editor);
    switch (Attribute) {
        case ea::DimensionFormat: {
            if (!Pick) break;
            Pick->Clear();
            Pick->SetSorted(false);
            // Item 0 stands for the empty format, and the patterns follow as 1 to 3. ApplyEditor
            // maps the positions back with fixed texts, so both places must keep the same order.
            Pick->Add("None", 0);
            for (std::size_t I = 0; I < LinearForms.size(); ++I)
                Pick->Add(FormatDimensionValue(LinearForms[I], D->TextDimensionUnit, D->TextPrecision, D->MeasuredValue,
                                               "", "", Imperial(*D)),
                          Integer(I + 1));
            const std::string_view F = D->TextFormat.View();
            // "10" selects 1 and "10mil" selects 2; "10 (mil)" and any other non-empty text select
            // 3.
            Pick->Select(F.empty() ? 0 : F == "10" ? 1 : F == "10mil" ? 2 : 3);
            break;
        }
        case ea::DimensionPrefix:
        case ea::DimensionSuffix: {
            std::string Text;
            GetAttributeText(Object, Attribute, Text);
            SetTextCell(Editor, Text);
            break;
        }
        case ea::DimensionUnit:
            if (!Pick) break;
            Pick->Clear();
            Pick->SetSorted(false);
            // Degrees and Radians are left out here, and the order is not that of the unit
            // numbers: Millimeters sits at position 1 but has number 2. The current unit is
            // therefore looked up by number, and ApplyEditor goes by the name.
            for (Integer U : {0, 2, 1, 3, 6}) Pick->Add(std::string(UnitText(U)), U);
            // A negative lookup result is raised to 0, which selects Mils.
            Pick->Select(std::max<Integer>(Pick->IndexOfNumber(D->TextDimensionUnit), 0));
            break;
        case ea::DimensionPrecision:
            if (!Pick) break;
            Pick->Clear();
            Pick->SetSorted(false);
            // The items run from 0 to 6, so the position equals the precision and can be selected
            // directly. A stored value outside that range selects 0.
            for (Integer P = 0; P <= 6; ++P) Pick->Add(IntToText(P), P);
            Pick->Select(D->TextPrecision >= 0 && D->TextPrecision <= 6 ? D->TextPrecision : 0);
            break;
        case ea::DimensionFont:
            // Fonts 1 to 3 become positions 0 to 2; any other number selects "Default".
            if (Pick) FillTexts(*Pick, FontNames, D->Font >= 1 && D->Font <= 3 ? D->Font - 1 : 0);
            break;
        case ea::DimensionTextPosition:
            if (Pick) FillTexts(*Pick, TextPositions, D->TextPosition);
            break;
        case ea::ArrowPosition:
            if (Pick) FillTexts(*Pick, ArrowPositions, D->ArrowPosition);
            break;
        default: TExploreFieldAdapter::SetupEditor(Object, Attribute, Multiple, Editor); break;
    }
}

// Takes over what SetupEditor offered. Formats, fonts and positions are read by item position,
// unit and precision by the text of the item.
void TExploreDimension::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    auto* D = dynamic_cast<TDimension*>(&Object);
    if (!D) return TExploreFieldAdapter::ApplyEditor(Object, Attribute, Multiple, Editor);
    const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor);
    const Integer Index = PickedIndex(Editor);
    std::string Text;
    switch (Attribute) {
        case ea::DimensionFormat:
            // The reverse of the list built in SetupEditor: position 0 clears the format, 1 stores
            // "10" and 2 stores "10mil".
            if (Pick) D->TextFormat.Set(Index == 0 ? "" : Index == 1 ? "10" : Index == 2 ? "10mil" : "10 (mil)");
            break;
        case ea::DimensionUnit:
            // The name is compared with all seven units, not just those the linear list offers,
            // because the angular adapter sends its units through here too. "Centimeters" matches
            // at U = 3 and stores 3; a text that matches no name leaves the unit as it was.
            if (Pick)
                for (std::size_t U = 0; U < UnitNames.size(); ++U)
                    if (platform::SameText(Pick->Text, UnitNames[U])) D->TextDimensionUnit = static_cast<Byte>(U);
            break;
        case ea::DimensionPrecision:
            // A text that is no integer leaves the precision unchanged.
            if (Integer P = 0; Pick && TextToIntegerStrict(Pick->Text, P)) D->TextPrecision = P;
            break;
        case ea::DimensionPrefix:
            if (ReadTextCell(Editor, Text)) D->TextPrefix.Set(Text);
            break;
        case ea::DimensionSuffix:
            if (ReadTextCell(Editor, Text)) D->TextSuffix.Set(Text);
            break;
        case ea::DimensionFont:
            // Position 2, "Serif", is stored as font 3; the -1 of an empty selection stores
            // nothing.
            if (Index >= 0) D->Font = static_cast<Word>(Index + 1);
            break;
        case ea::DimensionTextPosition:
            if (Index >= 0 && Index < 10) D->TextPosition = static_cast<Byte>(Index);
            break;
        case ea::ArrowPosition:
            if (Index >= 0 && Index < 2) D->ArrowPosition = static_cast<Byte>(Index);
            break;
        default: TExploreFieldAdapter::ApplyEditor(Object, Attribute, Multiple, Editor); break;
    }
    // Reached also when the editor gave no value, so the layout is invalidated whether or not a
    // member changed.
    MarkForUpdate(Object);
}

// Unit and precision only affect the text that the format produces, so they are locked while the
// format is empty. The arrow length can be edited only with the arrows outside. What passes these
// tests is still subject to the answer of the base class.
bool TExploreDimension::CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) {
    if (const auto* D = dynamic_cast<const TDimension*>(&Object)) {
        if (Attribute == ea::DimensionUnit || Attribute == ea::DimensionPrecision) {
            if (D->TextFormat.View().empty()) return false;
        } else if (Attribute == ea::ArrowLength) {
            if (D->ArrowPosition != ArrowOutside) return false;
        }
    }
    return TExploreFieldAdapter::CanEditAttribute(Object, Attribute, Multiple);
}

// Returns the numbers as stored, not picker positions: "Sans Serif" is 2 here but sits at position
// 1 in the list.
Integer TExploreDimension::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    if (const auto* D = dynamic_cast<const TDimension*>(&Object)) {
        switch (Attribute) {
            case ea::DimensionUnit: return D->TextDimensionUnit;
            case ea::DimensionPrecision: return D->TextPrecision;
            case ea::DimensionFont: return D->Font;
            case ea::DimensionTextPosition: return D->TextPosition;
            case ea::ArrowPosition: return D->ArrowPosition;
            default: break;
        }
    }
    return TExploreFieldAdapter::GetIntValue(Object, Attribute);
}

// Returns the pattern itself, such as "10mil", where GetAttributeText returns the rendered
// measurement. This is the form SetTextValue takes back.
void TExploreDimension::GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* D = dynamic_cast<const TDimension*>(&Object);
    if (D && Attribute == ea::DimensionFormat)
        Text = D->TextFormat.Get();
    else if (D && Attribute == ea::DimensionPrefix)
        Text = D->TextPrefix.Get();
    else if (D && Attribute == ea::DimensionSuffix)
        Text = D->TextSuffix.Get();
    else
        TExploreFieldAdapter::GetTextValue(Object, Attribute, Text);
}

// For unit, font, text position and arrow position a number out of range is ignored and the old
// value stays; font 0, for instance, changes nothing.
void TExploreDimension::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    auto* D = dynamic_cast<TDimension*>(&Object);
    if (!D) return TExploreFieldAdapter::SetIntValue(Object, Attribute, Value);
    switch (Attribute) {
        case ea::DimensionUnit:
            if (Value >= 0 && Value < 7) D->TextDimensionUnit = static_cast<Byte>(Value);
            break;
        case ea::DimensionPrecision: D->TextPrecision = Value; break;
        case ea::DimensionFont:
            if (Value >= 1 && Value <= 3) D->Font = static_cast<Word>(Value);
            break;
        case ea::DimensionTextPosition:
            if (Value >= 0 && Value < 10) D->TextPosition = static_cast<Byte>(Value);
            break;
        case ea::ArrowPosition:
            if (Value >= 0 && Value < 2) D->ArrowPosition = static_cast<Byte>(Value);
            break;
        default: TExploreFieldAdapter::SetIntValue(Object, Attribute, Value); break;
    }
    MarkForUpdate(Object);
}

// The base class does the write; the override exists to have the layout invalidated afterwards.
void TExploreDimension::SetFloatValue(TPrimitive& Object, Integer Attribute, double Value) {
    TExploreFieldAdapter::SetFloatValue(Object, Attribute, Value);
    MarkForUpdate(Object);
}

// The format is stored as given, without comparing it with LinearForms. SetupEditor then selects
// its last entry for a text it does not know.
void TExploreDimension::SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) {
    auto* D = dynamic_cast<TDimension*>(&Object);
    if (D && Attribute == ea::DimensionFormat)
        D->TextFormat.Set(Text);
    else if (D && Attribute == ea::DimensionPrefix)
        D->TextPrefix.Set(Text);
    else if (D && Attribute == ea::DimensionSuffix)
        D->TextSuffix.Set(Text);
    else
        TExploreFieldAdapter::SetTextValue(Object, Attribute, Text);
    MarkForUpdate(Object);
}

// ---------------------------------------------------------------------------------------------
// The kinds with one or two own fields.

namespace {

// Each table is typed by its dimension class because the entries hold pointers to members of that
// class.
const TExploreField<TLinearDimension> LinearFields[] = {
    AngleField<TLinearDimension>(ea::Rotation, &TLinearDimension::Angle)};
const TExploreField<TBaselineDimension> BaselineFields[] = {
    AngleField<TBaselineDimension>(ea::Rotation, &TBaselineDimension::Angle)};
const TExploreField<TDatumDimension> DatumFields[] = {
    AngleField<TDatumDimension>(ea::Rotation, &TDatumDimension::Angle)};
// ea::CoordinateSize stands for Height here and in the leader and original tables as well.
const TExploreField<TCenterDimension> CenterFields[] = {
    AngleField<TCenterDimension>(ea::Rotation, &TCenterDimension::Angle),
    DistanceField<TCenterDimension>(ea::CoordinateSize, &TCenterDimension::Height)};
const TExploreField<TRadialDimension> RadialFields[] = {
    AngleField<TRadialDimension>(ea::AngularStep, &TRadialDimension::AngleStep)};
// ea::ArrowGap is bound to ExtensionPickGap. The height and the dot size are also subject to the
// conditions in the leader's CanEditAttribute.
const TExploreField<TLeaderDimension> LeaderFields[] = {
    DistanceField<TLeaderDimension>(ea::CoordinateSize, &TLeaderDimension::Height),
    DistanceField<TLeaderDimension>(ea::ArrowGap, &TLeaderDimension::ExtensionPickGap),
    DistanceField<TLeaderDimension>(ea::LeaderDotSize, &TLeaderDimension::DotSize)};
// The two points carry an origin part, X or Y, because they are positions. The sizes and widths
// below them are plain lengths and go without one.
const TExploreField<TOriginalDimension> OriginalFields[] = {
    DistanceField<TOriginalDimension>(ea::X1, &TOriginalDimension::X, Part::X),
    DistanceField<TOriginalDimension>(ea::Y1, &TOriginalDimension::Y, Part::Y),
    DistanceField<TOriginalDimension>(ea::X2, &TOriginalDimension::SecondX, Part::X),
    DistanceField<TOriginalDimension>(ea::Y2, &TOriginalDimension::SecondY, Part::Y),
    DistanceField<TOriginalDimension>(ea::TextHeight, &TOriginalDimension::TextHeight),
    DistanceField<TOriginalDimension>(ea::TextWidth, &TOriginalDimension::TextWidth),
    DistanceField<TOriginalDimension>(ea::CoordinateSize, &TOriginalDimension::Height),
    DistanceField<TOriginalDimension>(ea::CoordinateLineWidth, &TOriginalDimension::LineWidth)};

}  // namespace

// The table handed over must have the dimension class of the adapter as its element type.
TExploreLinearDimension::TExploreLinearDimension() : TExploreDimensionKind(LinearFields) {}
TExploreBaselineDimension::TExploreBaselineDimension() : TExploreDimensionKind(BaselineFields) {}
TExploreDatumDimension::TExploreDatumDimension() : TExploreDimensionKind(DatumFields) {}
TExploreCenterDimension::TExploreCenterDimension() : TExploreDimensionKind(CenterFields) {}
TExploreRadialDimension::TExploreRadialDimension() : TExploreDimensionKind(RadialFields) {}

// ---------------------------------------------------------------------------------------------
// Angular dimensions.

TExploreAngularDimension::TExploreAngularDimension()
    : TExploreDimensionKind(std::span<const TExploreField<TAngularDimension>>()) {}

// Angles go through FormatDimensionAngle instead of the linear formatter. An empty format leaves
// the cell blank here, while the shared adapter shows "None".
void TExploreAngularDimension::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* D = dynamic_cast<const TAngularDimension*>(&Object);
    if (D && Attribute == ea::DimensionFormat)
        Text = D->TextFormat.View().empty() ? std::string()
                                            : FormatDimensionAngle(D->TextFormat.View(), D->TextDimensionUnit,
                                                                   D->TextPrecision, D->MeasuredValue, "", "");
    else
        TExploreDimensionKind::GetAttributeText(Object, Attribute, Text);
}

// Builds its own lists for format, unit and precision, since the choices differ from those of
// lengths. Other attributes, and editors that are no pick list, go to the shared method.
void TExploreAngularDimension::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple,
                                           TExploreEditor& Editor) {
    const auto* D = dynamic_cast<const TAngularDimension*>(&Object);
    auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor);
    if (!D || !Pick ||
        (Attribute != ea::DimensionFormat && Attribute != ea::DimensionUnit && Attribute != ea::DimensionPrecision))
        return TExploreDimensionKind::SetupEditor(Object, Attribute, Multiple, Editor);
    Pick->Clear();
    Pick->SetSorted(false);
    if (Attribute == ea::DimensionFormat) {
        Pick->Add("None", 0);
        // In radians (unit 5) just the first form, "10", is offered, so the list has two items
        // instead of five.
        const bool Radians = D->TextDimensionUnit == 5;
        const std::size_t Forms = Radians ? 1 : AngularForms.size();
        for (std::size_t I = 0; I < Forms; ++I)
            Pick->Add(
                FormatDimensionAngle(AngularForms[I], D->TextDimensionUnit, D->TextPrecision, D->MeasuredValue, "", ""),
                Integer(I + 1));
        const std::string_view F = D->TextFormat.View();
        // Position 2, which is "10*", is the starting value and stays when the stored text matches
        // none of the forms. With "10*10*" the loop matches at I = 2 and selects position 3.
        Integer Index = 2;
        if (F.empty())
            Index = 0;
        else if (Radians)
            Index = 1;
        else
            for (std::size_t I = 0; I < AngularForms.size(); ++I)
                if (F == AngularForms[I]) Index = Integer(I + 1);
        Pick->Select(Index);
    } else if (Attribute == ea::DimensionUnit) {
        // The numbers 4 and 5 are the indexes of these names in UnitNames. The shared ApplyEditor
        // finds the same numbers again from the texts.
        Pick->Add("Degrees", 4);
        Pick->Add("Radians", 5);
        // Any other stored unit, such as 6 for Automatic, has no item here and the selection falls
        // back to Degrees.
        Pick->Select(std::max<Integer>(Pick->IndexOfNumber(D->TextDimensionUnit), 0));
    } else {
        // The list stops at 5, one short of the linear one, and a stored 6 selects 0.
        for (Integer P = 0; P <= 5; ++P) Pick->Add(IntToText(P), P);
        Pick->Select(D->TextPrecision >= 0 && D->TextPrecision <= 5 ? D->TextPrecision : 0);
    }
}

// Only the format needs its own handling, because its positions refer to AngularForms. Unit and
// precision are read by text, which the shared method can do for these lists too.
void TExploreAngularDimension::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple,
                                           TExploreEditor& Editor) {
    auto* D = dynamic_cast<TAngularDimension*>(&Object);
    if (D && Attribute == ea::DimensionFormat) {
        if (!dynamic_cast<const TExplorePickEditor*>(&Editor)) return;
        const Integer Index = PickedIndex(Editor);
        // Position 0 clears the format, and the others are shifted by one: position 3 stores
        // AngularForms[2], "10*10*". An index outside 0..4 stores "10*", the same form SetupEditor
        // falls back to.
        D->TextFormat.Set(Index == 0                 ? std::string_view()
                          : Index >= 1 && Index <= 4 ? AngularForms[std::size_t(Index - 1)]
                                                     : AngularForms[1]);
        // Needed here because this branch returns without reaching the shared method, which would
        // have done it.
        MarkForUpdate(Object);
        return;
    }
    TExploreDimensionKind::ApplyEditor(Object, Attribute, Multiple, Editor);
}

// ---------------------------------------------------------------------------------------------
// Leaders.

TExploreLeaderDimension::TExploreLeaderDimension() : TExploreDimensionKind(LeaderFields) {}

// A leader keeps its own text in TextFormat, so ea::StringText shows it as it stands, without any
// formatting. The dot has no text because its state is shown as a check cell.
void TExploreLeaderDimension::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* D = dynamic_cast<const TLeaderDimension*>(&Object);
    if (D && Attribute == ea::StringText)
        Text = D->TextFormat.Get();
    else if (D && Attribute == ea::LeaderShape)
        Text = D->Shape == lsRound ? "Round" : D->Shape == lsSquare ? "Square" : "None";
    else if (D && Attribute == ea::LeaderDot)
        Text.clear();
    else
        TExploreDimensionKind::GetAttributeText(Object, Attribute, Text);
}

void TExploreLeaderDimension::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple,
                                          TExploreEditor& Editor) {
    const auto* D = dynamic_cast<const TLeaderDimension*>(&Object);
    if (D && Attribute == ea::StringText) {
        SetTextCell(Editor, D->TextFormat.Get());
    } else if (D && Attribute == ea::LeaderDot) {
        SetCheckCell(Editor, D->Dot);
    } else if (D && Attribute == ea::LeaderShape) {
        // A stored shape above lsSquare selects "None", which agrees with the text
        // GetAttributeText gives for it.
        if (auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor))
            FillTexts(*Pick, LeaderShapes, D->Shape <= lsSquare ? D->Shape : 0);
    } else {
        TExploreDimensionKind::SetupEditor(Object, Attribute, Multiple, Editor);
    }
}

// When the text or check cell cannot be read, the stored value is kept.
void TExploreLeaderDimension::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple,
                                          TExploreEditor& Editor) {
    auto* D = dynamic_cast<TLeaderDimension*>(&Object);
    std::string Text;
    bool Flag = false;
    if (D && Attribute == ea::StringText) {
        if (ReadTextCell(Editor, Text)) D->TextFormat.Set(Text);
    } else if (D && Attribute == ea::LeaderDot) {
        if (ReadCheckCell(Editor, Flag)) D->Dot = Flag;
    } else if (D && Attribute == ea::LeaderShape) {
        // The shape is taken from the item's text, and a text other than "Round" or "Square" sets
        // lsNone. This differs from the unit, where an unknown text changes nothing.
        if (const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor))
            D->Shape = platform::SameText(Pick->Text, "Round")    ? lsRound
                       : platform::SameText(Pick->Text, "Square") ? lsSquare
                                                                  : lsNone;
    } else {
        // Returns at once, since the shared method invalidates the layout itself.
        return TExploreDimensionKind::ApplyEditor(Object, Attribute, Multiple, Editor);
    }
    MarkForUpdate(Object);
}

// The size belongs to the shape and the dot size to the dot, so each is locked while its owner is
// switched off. The shared conditions still apply to the rest.
bool TExploreLeaderDimension::CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) {
    if (const auto* D = dynamic_cast<const TLeaderDimension*>(&Object)) {
        if (Attribute == ea::CoordinateSize && D->Shape == lsNone) return false;
        if (Attribute == ea::LeaderDotSize && !D->Dot) return false;
    }
    return TExploreDimensionKind::CanEditAttribute(Object, Attribute, Multiple);
}

Integer TExploreLeaderDimension::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    if (const auto* D = dynamic_cast<const TLeaderDimension*>(&Object)) {
        if (Attribute == ea::LeaderDot) return D->Dot ? 1 : 0;
        if (Attribute == ea::LeaderShape) return D->Shape;
    }
    return TExploreDimensionKind::GetIntValue(Object, Attribute);
}

void TExploreLeaderDimension::GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    if (const auto* D = dynamic_cast<const TLeaderDimension*>(&Object); D && Attribute == ea::StringText)
        Text = D->TextFormat.Get();
    else
        TExploreDimensionKind::GetTextValue(Object, Attribute, Text);
}

// Any number but 0 switches the dot on. A shape out of range is stored as lsNone rather than
// ignored, so 7 removes a round shape.
void TExploreLeaderDimension::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    auto* D = dynamic_cast<TLeaderDimension*>(&Object);
    if (D && Attribute == ea::LeaderDot)
        D->Dot = Value != 0;
    else if (D && Attribute == ea::LeaderShape)
        D->Shape = Value >= lsNone && Value <= lsSquare ? static_cast<Byte>(Value) : lsNone;
    else
        return TExploreDimensionKind::SetIntValue(Object, Attribute, Value);
    MarkForUpdate(Object);
}

void TExploreLeaderDimension::SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) {
    if (auto* D = dynamic_cast<TLeaderDimension*>(&Object); D && Attribute == ea::StringText) {
        D->TextFormat.Set(Text);
        MarkForUpdate(Object);
    } else {
        TExploreDimensionKind::SetTextValue(Object, Attribute, Text);
    }
}

// ---------------------------------------------------------------------------------------------
// The earlier form.

TExploreOriginalDimension::TExploreOriginalDimension() : TExploreDimensionKind(OriginalFields) {}

// A font outside 1..3 or a style above 2 gives a blank text, unlike FontText, which falls back to
// "Default".
void TExploreOriginalDimension::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* D = dynamic_cast<const TOriginalDimension*>(&Object);
    if (D && Attribute == ea::Font)
        Text = D->Font >= 1 && D->Font <= 3 ? std::string(FontNames[std::size_t(D->Font - 1)]) : std::string();
    else if (D && Attribute == ea::CoordinateUnitStyle)
        Text = D->Style < 3 ? std::string(UnitStyles[D->Style]) : std::string();
    else
        TExploreDimensionKind::GetAttributeText(Object, Attribute, Text);
}

void TExploreOriginalDimension::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple,
                                            TExploreEditor& Editor) {
    const auto* D = dynamic_cast<const TOriginalDimension*>(&Object);
    auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor);
    if (D && Attribute == ea::Font) {
        // Font 3 selects position 2. A number out of range selects "Default" although the cell
        // text for it is blank.
        if (Pick) FillTexts(*Pick, FontNames, D->Font >= 1 && D->Font <= 3 ? D->Font - 1 : 0);
    } else if (D && Attribute == ea::CoordinateUnitStyle) {
        if (Pick) FillTexts(*Pick, UnitStyles, D->Style);
    } else {
        TExploreDimensionKind::SetupEditor(Object, Attribute, Multiple, Editor);
    }
}

void TExploreOriginalDimension::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple,
                                            TExploreEditor& Editor) {
    auto* D = dynamic_cast<TOriginalDimension*>(&Object);
    // Read once ahead of the tests because both branches use it; -1 leaves font and style
    // unchanged.
    const Integer Index = PickedIndex(Editor);
    if (D && Attribute == ea::Font) {
        if (Index >= 0) D->Font = static_cast<Word>(Index + 1);
    } else if (D && Attribute == ea::CoordinateUnitStyle) {
        // Styles count from 0, so the position is stored as it is, without the shift by one that
        // fonts need.
        if (Index >= 0 && Index < 3) D->Style = static_cast<Byte>(Index);
    } else {
        return TExploreDimensionKind::ApplyEditor(Object, Attribute, Multiple, Editor);
    }
    MarkForUpdate(Object);
}

Integer TExploreOriginalDimension::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    if (const auto* D = dynamic_cast<const TOriginalDimension*>(&Object)) {
        if (Attribute == ea::Font) return D->Font;
        if (Attribute == ea::CoordinateUnitStyle) return D->Style;
    }
    return TExploreDimensionKind::GetIntValue(Object, Attribute);
}

// Numbers out of range are ignored: font 4 or style 3 keeps the old value, though the layout is
// still invalidated.
void TExploreOriginalDimension::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    auto* D = dynamic_cast<TOriginalDimension*>(&Object);
    if (D && Attribute == ea::Font) {
        if (Value >= 1 && Value <= 3) D->Font = static_cast<Word>(Value);
    } else if (D && Attribute == ea::CoordinateUnitStyle) {
        if (Value >= 0 && Value < 3) D->Style = static_cast<Byte>(Value);
    } else {
        return TExploreDimensionKind::SetIntValue(Object, Attribute, Value);
    }
    MarkForUpdate(Object);
}

}  // namespace trazelle
