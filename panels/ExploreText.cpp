/*
 * Shows and edits board texts in a list: free strings as well as the designator and comment of a
 * component. Position, size and rotation run through a field table given to TExploreFieldAdapter;
 * string type, font, hiding, mirroring and auto-position are handled here. Hiding and
 * auto-position are written to the component, not the text, so the helpers look up the component
 * first and do nothing for a free string. The writing methods open a TComponentTextChange before
 * they touch the text, and its destructor revalidates the component and announces the end of the
 * change.
 */
#include "panels/ExploreText.h"

#include "model/board/Boardobj.h"
#include "model/board/Selection.h"
#include "model/groups/Compobj.h"
#include "model/robots/Events.h"

#include <array>
#include <cstdlib>

namespace trazelle {

namespace {

using Part = TExplorePrimitive::TOriginPart;

// Attributes listed here need no case in the switches below; they reach the base adapter through
// the default branches. Only X and Y name an origin part, as sizes and the angle are no positions.
const TExploreField<TText> TextFields[] = {
    DistanceField<TText>(ea::X1, &TText::X, Part::X),     DistanceField<TText>(ea::Y1, &TText::Y, Part::Y),
    DistanceField<TText>(ea::TextHeight, &TText::Height), DistanceField<TText>(ea::TextWidth, &TText::Width),
    AngleField<TText>(ea::Rotation, &TText::Rotation),
};

// Indexed by the result of StringType, so the order must match it.
constexpr std::array<std::string_view, 3> StringTypes = {"Free", "Designator", "Comment"};
// Indexed by the font number minus 1: font 2 is "Sans Serif".
constexpr std::array<std::string_view, 3> FontNames = {"Default", "Sans Serif", "Serif"};
// Valid positions are 0 to 9; the picker list and SetAutoPosition share this bound.
constexpr Integer AutoPositionCount = 10;
// One mil in Coord units.
constexpr Coord OneMil = 10000;

// 1 for a component's designator, 2 for its comment, 0 for any other text.
Integer StringType(const TText& T) { return T.IsDesignator() ? 1 : T.IsComment() ? 2 : 0; }

TComp* ComponentOfText(const TText& T) {
    // Null for a free string and for a reference that IsObjectReference rejects. Callers use that
    // null as the sign that there is no component to read, write or announce.
    return StringType(T) != 0 && IsObjectReference(T.Component) ? T.Component : nullptr;
}

Byte& AutoPositionOf(TComp& C, const TText& T) {
    // Anything but a designator is taken for a comment, so callers must have a non-null
    // ComponentOfText result first. The reference lets the same helper read and write the setting.
    return StringType(T) == 1 ? C.NameAutoPosition : C.CommentAutoPosition;
}

// A write to a designator or comment, bracketed as a change of its component: the component
// and both texts announced as modified, the component validated without its auto-positions
// disturbing the texts, and the texts placed by their auto-positions afterwards (the edited
// text becomes manually placed when the edit moved it by more than 1 mil).
class TComponentTextChange {
public:
    // Create it before the first write, since it records the starting position and announces the
    // beginning, and let it go out of scope after the last one. Without a component it does
    // nothing at either end.
    explicit TComponentTextChange(TText& AText) : T(AText), C(ComponentOfText(AText)) {
        if (!C) return;
        StartX = T.X;
        StartY = T.Y;
        C->BeginModify();
        Announce(TPCBEventCode::BeginModify);
    }
    ~TComponentTextChange() {
        if (!C) return;
        // An exception that left a destructor would terminate the program.
        try {
            End();
        } catch (...) {
            // The change itself is made; the robots bring themselves in step at the next event.
        }
    }

private:
    void Announce(TPCBEventCode Code) {
        // Either text may be missing. The component itself is announced last, at the beginning and
        // at the end.
        if (C->Designator) DispatchPCBEvent(C->Designator.get(), nullptr, Code, nullptr);
        if (C->Comment) DispatchPCBEvent(C->Comment.get(), nullptr, Code, nullptr);
        DispatchPCBEvent(C, nullptr, Code, nullptr);
    }
    void End() {
        const std::array<TText*, 2> Texts = {C->Designator.get(), C->Comment.get()};
        // Read after the edit, so a position just chosen in the list is already included. Choosing
        // 3 for a designator stores 3 in the component; it is saved here, set aside during
        // Validate and passed to SetNameAutoPosition at the end.
        const std::array<Byte, 2> Modes = {C->NameAutoPosition, C->CommentAutoPosition};
        std::array<double, 2> Rotations{};
        for (std::size_t I = 0; I < 2; ++I)
            if (Texts[I]) Rotations[I] = Texts[I]->Rotation;
        // Both modes are manual while Validate runs, so that it doesn't place the texts itself.
        C->NameAutoPosition = tapManual;
        C->CommentAutoPosition = tapManual;
        // Only a text that is in the board is relinked and reindexed, and that happens before the
        // component is validated.
        if (T.Board && T.GetInBoard()) {
            T.Board->RelinkPrimitive(&T);
            T.Board->ReindexAfterLayerChange(&T);
        }
        C->Validate();
        // Texts with an auto-position get back the rotation they had before Validate; a manual one
        // keeps what Validate left.
        for (std::size_t I = 0; I < 2; ++I)
            if (Texts[I] && Modes[I] != tapManual) Texts[I]->Rotation = Rotations[I];
        // The saved modes must be back before the setters below, which take them as their argument
        // when the text wasn't moved.
        C->NameAutoPosition = Modes[0];
        C->CommentAutoPosition = Modes[1];
        // Exactly 10000 units along an axis still counts as unmoved, 10001 as moved. The
        // subtraction is done in long long so that far apart coordinates can't overflow.
        const bool Moved = std::llabs(static_cast<long long>(T.X) - StartX) > OneMil ||
                           std::llabs(static_cast<long long>(T.Y) - StartY) > OneMil;
        const bool IsDesignator = &T == Texts[0];
        // Only the edited text can turn manual; its sibling goes through its setter with its own
        // mode. A move also wins over an auto-position chosen in the same change.
        C->SetNameAutoPosition(Moved && IsDesignator ? tapManual : C->NameAutoPosition);
        C->SetCommentAutoPosition(Moved && !IsDesignator ? tapManual : C->CommentAutoPosition);
        // Comes last, so listeners see the final placement of both texts.
        Announce(TPCBEventCode::EndModify);
    }

    TText& T;
    TComp* C;
    Coord StartX = 0, StartY = 0;
};

void SetHidden(TText& T, bool Hidden) {
    TComp* C = ComponentOfText(T);
    // The component stores "shown" flags, hence the negation below. A free string has no such flag
    // and stays as it is.
    if (!C) return;
    (StringType(T) == 1 ? C->NameOn : C->CommentOn) = !Hidden;
}

void SetFont(TText& T, Integer Font) {
    // A number outside 1 to 3 is ignored and the old font stays.
    if (Font >= 1 && Font <= 3) T.Font = static_cast<Word>(Font);
}

void SetAutoPosition(TText& T, Integer Position) {
    TComp* C = ComponentOfText(T);
    // The range check comes before the cast to Byte, where 256 would otherwise wrap to 0 and pass
    // as valid.
    if (C && Position >= 0 && Position < AutoPositionCount) AutoPositionOf(*C, T) = static_cast<Byte>(Position);
}

}  // namespace

TExploreText::TExploreText() : TExploreFieldAdapter(TextFields) {}

std::string_view TExploreText::StringTypeText(Integer Type) {
    // An unknown type gives an empty view instead of reading past the table.
    return Type >= 0 && Type < 3 ? StringTypes[std::size_t(Type)] : std::string_view();
}

const std::vector<std::string>& TExploreText::SpecialStrings() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<std::string> Strings = {
        ".Layer_Name",     ".Net_Names_On_Layer", ".Print_Date",      ".Print_Time",
        ".Print_Scale",    ".Printout_Name",      ".Pcb_File_Name",   ".Pcb_File_Name_No_Path",
        ".Plot_File_Name", ".Arc_Count",          ".Component_Count", ".Fill_Count",
        ".Hole_Count",     ".Net_Count",          ".Pad_Count",       ".String_Count",
        ".Track_Count",    ".Via_Count",          ".Designator",      ".Comment",
        ".Legend",
    };
    return Strings;
}

void TExploreText::GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* T = dynamic_cast<const TText*>(&Object);
    if (!T) return TExploreFieldAdapter::GetAttributeText(Object, Attribute, Text);
    switch (Attribute) {
        case ea::StringType: Text = StringTypeText(StringType(*T)); break;
        case ea::StringText: Text = T->GetText(); break;
        // Any number but 2 or 3 is shown as "Default", so the index can't leave the table.
        case ea::Font: Text = FontNames[T->Font == 2 ? 1 : T->Font == 3 ? 2 : 0]; break;
        case ea::AutoPosition: {
            TComp* C = ComponentOfText(*T);
            // Empty for a free string, which has no component to hold an auto-position.
            Text = C ? std::string(TextAutoPositionName(AutoPositionOf(*C, *T))) : std::string();
            break;
        }
        default: TExploreFieldAdapter::GetAttributeText(Object, Attribute, Text); break;
    }
}

bool TExploreText::GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) {
    const auto* T = dynamic_cast<const TText*>(&Object);
    if (T && Attribute == ea::Hide) {
        // A free string can't be hidden, so it gets an unchecked, greyed box; CanEditAttribute
        // refuses the edit to match.
        if (StringType(*T) != 0) {
            LoadCheckImage(Image, T->IsHidden());
        } else {
            LoadCheckImage(Image, false);
            // Set after LoadCheckImage, so that these values replace the ones of the normal check
            // box.
            Image.ResourceName = "GREYEDBITMAP";
            Image.Palette[2] = 0xC0C0C0;
        }
        return true;
    }
    if (T && Attribute == ea::Mirror) {
        LoadCheckImage(Image, T->MirrorFlag);
        return true;
    }
    return TExploreFieldAdapter::GetAttributeImage(Object, Attribute, Image);
}

void TExploreText::SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    const auto* T = dynamic_cast<const TText*>(&Object);
    if (!T) return TExploreFieldAdapter::SetupEditor(Object, Attribute, Multiple, Editor);
    // Null when the cell is not a pick list; the cases that need one then leave the editor alone.
    auto* Pick = dynamic_cast<TExplorePickEditor*>(&Editor);
    switch (Attribute) {
        case ea::Hide: SetCheckCell(Editor, T->IsHidden()); break;
        case ea::Mirror: SetCheckCell(Editor, T->MirrorFlag); break;
        case ea::StringText:
            if (!Pick) break;
            Pick->Clear();
            Pick->SetSorted(true);
            // Only free strings are offered the special strings; a designator or comment gets an
            // empty list and just its text.
            if (StringType(*T) == 0)
                for (const std::string& S : SpecialStrings()) Pick->Add(S, 0);
            // With several objects the cell starts with "{}" instead of one object's text, and
            // ApplyEditor treats what is entered as a pattern.
            Pick->Text = Multiple ? "{}" : T->GetText();
            break;
        case ea::Font:
            if (!Pick) break;
            Pick->Clear();
            // Must stay unsorted: ApplyEditor turns the list index back into a font number by
            // adding 1.
            Pick->SetSorted(false);
            for (Integer F = 0; F < 3; ++F) Pick->Add(std::string(FontNames[std::size_t(F)]), F + 1);
            // Font 3 selects index 2; a font outside 1 to 3 selects nothing.
            Pick->Select(T->Font >= 1 && T->Font <= 3 ? T->Font - 1 : -1);
            break;
        case ea::AutoPosition:
            if (!Pick) break;
            Pick->Clear();
            Pick->SetSorted(false);
            for (Integer P = 0; P < AutoPositionCount; ++P) Pick->Add(std::string(TextAutoPositionName(P)), P);
            // Looks the entry up by its stored number, not by its place in the list.
            if (TComp* C = ComponentOfText(*T)) Pick->Select(Pick->IndexOfNumber(AutoPositionOf(*C, *T)));
            break;
        default: TExploreFieldAdapter::SetupEditor(Object, Attribute, Multiple, Editor); break;
    }
}

void TExploreText::ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) {
    auto* T = dynamic_cast<TText*>(&Object);
    if (!T) return TExploreFieldAdapter::ApplyEditor(Object, Attribute, Multiple, Editor);
    // Opened before the switch so that its destructor runs after whichever case made the change.
    TComponentTextChange Change(*T);
    const auto* Pick = dynamic_cast<const TExplorePickEditor*>(&Editor);
    bool Flag = false;
    switch (Attribute) {
        case ea::Hide:
            if (ReadCheckCell(Editor, Flag)) SetHidden(*T, Flag);
            break;
        case ea::Mirror:
            if (ReadCheckCell(Editor, Flag)) T->MirrorFlag = Flag;
            break;
        case ea::StringText:
            if (Pick) {
                std::string New = Pick->Text;
                // Each text is worked out from its own current string, so one pattern can give
                // different results. New already holds the entered text, which is used as it is
                // for a single object.
                if (Multiple) ApplyReplacePattern(T->GetText(), Pick->Text, New);
                T->SetText(New);
            }
            break;
        case ea::Font:
            // Without a selected entry the font isn't touched. Index 0 becomes font 1.
            if (Pick && Pick->Selected()) SetFont(*T, Pick->ItemIndex + 1);
            break;
        case ea::AutoPosition:
            // Uses the number stored with the entry, the counterpart of IndexOfNumber in
            // SetupEditor.
            if (Pick && Pick->Selected()) SetAutoPosition(*T, Pick->Selected()->Number);
            break;
        default: TExploreFieldAdapter::ApplyEditor(Object, Attribute, Multiple, Editor); break;
    }
}

bool TExploreText::CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) {
    const auto* T = dynamic_cast<const TText*>(&Object);
    if (!T) return TExploreFieldAdapter::CanEditAttribute(Object, Attribute, Multiple);
    if (Attribute == ea::StringType || Attribute == ea::Net) return false;
    // Both settings live on the component, so a free string has nothing to edit.
    if (Attribute == ea::Hide || Attribute == ea::AutoPosition) return StringType(*T) != 0;
    return TExploreFieldAdapter::CanEditAttribute(Object, Attribute, Multiple);
}

Integer TExploreText::GetIntValue(const TPrimitive& Object, Integer Attribute) {
    const auto* T = dynamic_cast<const TText*>(&Object);
    if (!T) return TExploreFieldAdapter::GetIntValue(Object, Attribute);
    switch (Attribute) {
        case ea::StringType: return StringType(*T);
        case ea::Hide: return T->IsHidden() ? 1 : 0;
        case ea::Font: return T->Font;
        case ea::AutoPosition: {
            TComp* C = ComponentOfText(*T);
            // The 0 for a free string is also a valid position number; ask for the string type to
            // tell them apart.
            return C ? AutoPositionOf(*C, *T) : 0;
        }
        case ea::Mirror: return T->MirrorFlag ? 1 : 0;
        default: return TExploreFieldAdapter::GetIntValue(Object, Attribute);
    }
}

void TExploreText::GetTextValue(const TPrimitive& Object, Integer Attribute, std::string& Text) {
    const auto* T = dynamic_cast<const TText*>(&Object);
    if (T && Attribute == ea::StringType)
        Text = StringTypeText(StringType(*T));
    else if (T && Attribute == ea::StringText)
        Text = T->GetText();
    else
        TExploreFieldAdapter::GetTextValue(Object, Attribute, Text);
}

void TExploreText::SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) {
    auto* T = dynamic_cast<TText*>(&Object);
    if (!T) return TExploreFieldAdapter::SetIntValue(Object, Attribute, Value);
    // Later setters follow the same order: cast, open the change, then write.
    TComponentTextChange Change(*T);
    switch (Attribute) {
        case ea::Hide: SetHidden(*T, Value != 0); break;
        case ea::Font: SetFont(*T, Value); break;
        case ea::AutoPosition: SetAutoPosition(*T, Value); break;
        case ea::Mirror: T->MirrorFlag = Value != 0; break;
        default: TExploreFieldAdapter::SetIntValue(Object, Attribute, Value); break;
    }
}

void TExploreText::SetFloatValue(TPrimitive& Object, Integer Attribute, double Value) {
    auto* T = dynamic_cast<TText*>(&Object);
    if (!T) return TExploreFieldAdapter::SetFloatValue(Object, Attribute, Value);
    // The field table does the writing; the bracket is what this override adds. Setting X of a
    // designator 5 mil further, for instance, makes it manually placed.
    TComponentTextChange Change(*T);
    TExploreFieldAdapter::SetFloatValue(Object, Attribute, Value);
}

void TExploreText::SetTextValue(TPrimitive& Object, Integer Attribute, const std::string& Text) {
    auto* T = dynamic_cast<TText*>(&Object);
    if (!T) return TExploreFieldAdapter::SetTextValue(Object, Attribute, Text);
    TComponentTextChange Change(*T);
    if (Attribute == ea::StringText)
        T->SetText(Text);
    else
        TExploreFieldAdapter::SetTextValue(Object, Attribute, Text);
}

void TExploreText::SelectObjectValue(const TPrimitive& Object, Integer Attribute) {
    const auto* T = dynamic_cast<const TText*>(&Object);
    // Only the component cell leads anywhere.
    if (!T || Attribute != ea::Component) return;
    TComp* C = ComponentOfText(*T);
    // Selects the component in place of the text; a free string or a board without a selection
    // leaves everything as it was.
    if (C && T->Board && T->Board->Selection) T->Board->Selection->SelectOnly(C);
}

}  // namespace trazelle
