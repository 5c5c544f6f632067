// Option records: the base of every preference record, the per-board list of records and the
// record-text helpers that cut a record into the parametric lines of a board file.
//
// A record is one or more lines; each line starts with the field "Record" naming the record,
// followed by "|KEY=VALUE" fields written through the parameter codec. Lines are separated by a
// lone carriage return. ReadParameters takes a whole record (every line of it) or a single line:
// each line is read on its own, a key a line does not hold leaves its field, so the keys of one
// line never reset those of another.
#pragma once

#include "model/base/BaseType.h"
#include "model/base/Contain.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace trazelle {

// The kind numbers of the option records.
enum : Byte {
    okNone = 0,
    okOutput = 1,
    okPrinter = 2,
    okGerber = 3,
    okAdvancedPlacer = 4,
    okDesignRuleChecker = 5,
    okSpecctraRouter = 6,
    okEngineeringChangeOrder = 8,
    okInteractiveRouting = 9,
    okSystem = 10,
};

class TAbstractOptions : public TContainedObject {
    friend class TOptionsList;  // writes and reads the records' states as its own

public:
    TAbstractOptions() = default;

    Byte OptionsKind = okNone;
    // Records compare by their fields; the snapshot and index links are no part of them.
    bool operator==(const TAbstractOptions& O) const { return OptionsKind == O.OptionsKind; }

    // Reads the keys present in Text; coordinates written without a unit are in mils when
    // DefaultImperial, else in millimetres.
    void ReadParameters(bool DefaultImperial, std::string_view Text);
    // Writes the whole record into Text (which is emptied first).
    virtual void WriteParameters(std::string& Text) const { Text.clear(); }
    void ReadParametersV4(bool DefaultImperial, std::string_view Text) { ReadParameters(DefaultImperial, Text); }
    void WriteParametersV4(std::string& Text) const { WriteParameters(Text); }
    // The same in the earlier 42-layer numbering.
    void ReadParametersV3(bool DefaultImperial, std::string_view Text);
    virtual void WriteParametersV3(std::string& Text) const { Text.clear(); }

protected:
    // Snapshots: the kind, then each class's fields, base first.
    void WriteState(TStateImage& Image) const override { Image.Put(OptionsKind); }
    void ReadState(const TStateImage& Image, std::size_t& Pos) override { Image.Get(OptionsKind, Pos); }
    // One line of the record in the current / the earlier numbering. Base: nothing.
    virtual void ReadLine(bool /*DefaultImperial*/, std::string_view /*Line*/) {}
    virtual void ReadLineV3(bool /*DefaultImperial*/, std::string_view /*Line*/) {}
};

// The option records of one board, in insertion order; the list owns them.
class TOptionsList : public TContainedObject {
public:
    void Add(std::unique_ptr<TAbstractOptions> Options);
    // The first record of that kind; nil when there is none.
    TAbstractOptions* FindByKind(Byte Kind) const;
    std::size_t Count() const { return Items.size(); }
    TAbstractOptions* Item(std::size_t Index) const { return Items[Index].get(); }
    Integer GetMemorySize() const override;
    // The records' states one after the other: undo takes a board's option changes back
    // through them.
    void WriteState(TStateImage& Image) const override;
    void ReadState(const TStateImage& Image, std::size_t& Pos) override;

private:
    std::vector<std::unique_ptr<TAbstractOptions>> Items;
};

// Appends a line break and the field "Record" naming the record: the start of a further line.
void AppendRecordBreak(std::string& Text, std::string_view RecordName);

// Builds a record line by line through the parameter codec: each line in a buffer of its own,
// so that every line carries its own "Record" field whatever mode the codec writes in.
class TRecordWriter {
public:
    explicit TRecordWriter(std::string_view RecordName);
    void Break();  // starts the next line
    void Bool(std::string_view Key, bool Value);
    void Int(std::string_view Key, Integer Value);
    void Coord(std::string_view Key, trazelle::Coord Value);
    void Real(std::string_view Key, double Value);  // three decimals
    void RealCoord(std::string_view Key, double Value);  // a coordinate held as a real
    void Text(std::string_view Key, std::string_view Value);
    void Layer(std::string_view Key, Integer Layer);
    void OldLayer(std::string_view Key, Integer OldLayer);
    // The finished record.
    std::string Finish() const;

private:
    std::string Name;
    std::string Done;  // the finished lines, each followed by its break
    std::string Line;
};

// Reads the fields of one record line through the parameter codec. Every reader answers
// whether the key was there; a field changes only when its value reads.
class TRecordReader {
public:
    TRecordReader(bool DefaultImperial, std::string_view Line) : Imperial(DefaultImperial), Text(Line) {}
    bool Bool(std::string_view Key, bool& Value) const;
    bool Int(std::string_view Key, Integer& Value) const;
    bool Byte_(std::string_view Key, Byte& Value) const;  // the low byte of an integer
    bool Coord(std::string_view Key, trazelle::Coord& Value) const;
    bool Real(std::string_view Key, double& Value) const;
    bool RealCoord(std::string_view Key, double& Value) const;
    bool Text_(std::string_view Key, std::string& Value) const;
    // A layer name; "CURRENT" stands for CurrentLayer.
    bool Layer(std::string_view Key, Byte CurrentLayer, Byte& Value) const;
    // The numbers N of the keys Prefix + N that the line holds (prefix in any case), in line
    // order: a reader of numbered keys looks up only those.
    std::vector<Integer> Numbers(std::string_view Prefix) const;

private:
    bool Imperial;
    std::string_view Text;
};

// One field of a record text: its key, its text form and the member that holds it. A record
// lists its fields once, in the order they are written; the same list reads them back.
enum class TFieldForm {
    Bool,
    Int,
    Byte,  // written as a decimal; an integer read keeps its low byte
    Coord,  // with its unit
    Real,  // three decimals
    RealCoord,  // a coordinate held as a real
    Text,
    Colour,  // a colour as a decimal
    WriteOnly,  // a colour that is written but never read back
    Break,  // no field: the next line starts here
};

template <class T>
struct TRecordField {
    std::string_view Key;
    TFieldForm Form;
    std::variant<std::nullptr_t, bool T::*, Integer T::*, Byte T::*, double T::*, std::string T::*, Cardinal T::*>
        Field;
};

template <class T>
void WriteFields(const T& O, const std::vector<TRecordField<T>>& Fields, TRecordWriter& W) {
    for (const TRecordField<T>& F : Fields) {
        switch (F.Form) {
            case TFieldForm::Bool: W.Bool(F.Key, O.*std::get<bool T::*>(F.Field)); break;
            case TFieldForm::Int: W.Int(F.Key, O.*std::get<Integer T::*>(F.Field)); break;
            case TFieldForm::Byte: W.Int(F.Key, O.*std::get<Byte T::*>(F.Field)); break;
            case TFieldForm::Coord: W.Coord(F.Key, O.*std::get<Integer T::*>(F.Field)); break;
            case TFieldForm::Real: W.Real(F.Key, O.*std::get<double T::*>(F.Field)); break;
            case TFieldForm::RealCoord: W.RealCoord(F.Key, O.*std::get<double T::*>(F.Field)); break;
            case TFieldForm::Text: W.Text(F.Key, O.*std::get<std::string T::*>(F.Field)); break;
            case TFieldForm::Colour:
            case TFieldForm::WriteOnly: W.Int(F.Key, static_cast<Integer>(O.*std::get<Cardinal T::*>(F.Field))); break;
            case TFieldForm::Break: W.Break(); break;
        }
    }
}

template <class T>
void ReadFields(T& O, const std::vector<TRecordField<T>>& Fields, const TRecordReader& R) {
    for (const TRecordField<T>& F : Fields) {
        switch (F.Form) {
            case TFieldForm::Bool: R.Bool(F.Key, O.*std::get<bool T::*>(F.Field)); break;
            case TFieldForm::Int: R.Int(F.Key, O.*std::get<Integer T::*>(F.Field)); break;
            case TFieldForm::Byte: R.Byte_(F.Key, O.*std::get<Byte T::*>(F.Field)); break;
            case TFieldForm::Coord: R.Coord(F.Key, O.*std::get<Integer T::*>(F.Field)); break;
            case TFieldForm::Real: R.Real(F.Key, O.*std::get<double T::*>(F.Field)); break;
            case TFieldForm::RealCoord: R.RealCoord(F.Key, O.*std::get<double T::*>(F.Field)); break;
            case TFieldForm::Text: R.Text_(F.Key, O.*std::get<std::string T::*>(F.Field)); break;
            case TFieldForm::Colour:
                if (Integer V = 0; R.Int(F.Key, V)) O.*std::get<Cardinal T::*>(F.Field) = static_cast<Cardinal>(V);
                break;
            case TFieldForm::WriteOnly:
            case TFieldForm::Break: break;
        }
    }
}

// Texts in a snapshot: the length, then the characters.
void PutStateText(TStateImage& Image, const std::string& Text);
void GetStateText(const TStateImage& Image, std::size_t& Pos, std::string& Text);

// Plain blocks in a snapshot, in argument order.
template <class... TBlocks>
void PutStates(TStateImage& Image, const TBlocks&... Blocks) {
    (Image.Put(Blocks), ...);
}
template <class... TBlocks>
void GetStates(const TStateImage& Image, std::size_t& Pos, TBlocks&... Blocks) {
    (Image.Get(Blocks, Pos), ...);
}

// The fields of a table in a snapshot, in table order.
template <class T>
void PutFieldStates(const T& O, const std::vector<TRecordField<T>>& Fields, TStateImage& Image) {
    for (const TRecordField<T>& F : Fields)
        std::visit(
            [&](auto Member) {
                if constexpr (std::is_same_v<decltype(Member), std::nullptr_t>)
                    return;
                else if constexpr (std::is_same_v<decltype(Member), std::string T::*>)
                    PutStateText(Image, O.*Member);
                else
                    Image.Put(O.*Member);
            },
            F.Field);
}

template <class T>
void GetFieldStates(T& O, const std::vector<TRecordField<T>>& Fields, const TStateImage& Image, std::size_t& Pos) {
    for (const TRecordField<T>& F : Fields)
        std::visit(
            [&](auto Member) {
                if constexpr (std::is_same_v<decltype(Member), std::nullptr_t>)
                    return;
                else if constexpr (std::is_same_v<decltype(Member), std::string T::*>)
                    GetStateText(Image, Pos, O.*Member);
                else
                    Image.Get(O.*Member, Pos);
            },
            F.Field);
}

// A flag text: "1" for a set flag, "0" otherwise.
std::string FlagText(const bool* Flags, std::size_t Count);
// Sets flag i (from 0) from character i, for as many characters as the text has, at most
// Count; a character other than "1" clears the flag.
void ReadFlagText(std::string_view Text, bool* Flags, std::size_t Count);
// Digit entries 0 to 2: entry i from character i, as far as the text reaches, at most Count;
// a character other than "0", "1" or "2" leaves its entry.
std::string DigitText(const Byte* Entries, std::size_t Count);
void ReadDigitText(std::string_view Text, Byte* Entries, std::size_t Count);

// The plot-layer numbers 1 to 109 of the output records and their earlier numbering 1 to 53
// (0 where a plot layer has no earlier number).
inline constexpr Integer PlotLayerCount = 109;
inline constexpr Integer OldPlotLayerCount = 53;
inline Integer OldPlotLayerToPlotLayer(Integer OldPlotLayer) { return PlotPositionToLayerIndex(OldPlotLayer); }
inline Integer PlotLayerToOldPlotLayer(Integer PlotLayer) { return LayerIndexToPlotPosition(PlotLayer); }

}  // namespace trazelle
