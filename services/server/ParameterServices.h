// The typed field readers and writers of the parametric record format, as the board model
// needs them to store its layer stack and mechanical layer pairs in a board header. The
// codec itself lives above the model; the server installs an implementation that forwards
// to it. Without one, the model cannot read or write parameter texts: every operation raises
// EParameterServicesMissing rather than pretend that a field was written or read.
#pragma once

#include "services/ServiceSlot.h"

#include <string>
#include <string_view>

#include "model/base/BaseType.h"
#include "platform/core/Exception.h"
#include "services/server/RecordSplit.h"

namespace trazelle {

class EParameterServicesMissing : public platform::Exception {
public:
    using platform::Exception::Exception;
};

class TFastParameterList;  // model/base/Rt_FastParam.h

// The codec's fast mode as a record reader may read it straight: while On, every read answers
// from List, whatever text the caller passes.
struct TFastParameterState {
    bool On = false;
    TFastParameterList* List = nullptr;
};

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

class TParameterServices {
public:
    virtual ~TParameterServices() = default;

    // Writers append one field to Text.
    virtual void AddStringParameter(std::string& /*Text*/, std::string_view /*Key*/, std::string_view /*Value*/) {
        Missing();
    }
    virtual void AddIntegerParameter(std::string& /*Text*/, std::string_view /*Key*/, Integer /*Value*/) { Missing(); }
    // Three decimals.
    virtual void AddDoubleParameter(std::string& /*Text*/, std::string_view /*Key*/, double /*Value*/) { Missing(); }
    virtual void AddBooleanParameter(std::string& /*Text*/, std::string_view /*Key*/, bool /*Value*/) { Missing(); }
    // With its unit.
    virtual void AddCoordParameter(std::string& /*Text*/, std::string_view /*Key*/, Coord /*Value*/) { Missing(); }
    // By the layer's parameter name (MECHANICAL1 ...).
    virtual void AddLayerParameter(std::string& /*Text*/, std::string_view /*Key*/, Integer /*Layer*/) { Missing(); }
    // A layer of the earlier 42-layer numbering, by its name in that numbering.
    virtual void AddOldLayerParameter(std::string& /*Text*/, std::string_view /*Key*/, Integer /*OldLayer*/) {
        Missing();
    }
    // A coordinate held as a real, in mils with five more decimals and "mil".
    virtual void AddCoordFloatParameter(std::string& /*Text*/, std::string_view /*Key*/, double /*Value*/) {
        Missing();
    }

    // Six decimals.
    virtual void AddPreciseFloatParameter(std::string& /*Text*/, std::string_view /*Key*/, double /*Value*/) {
        Missing();
    }
    // An enumeration value by its name in the table; the codec's rule for a value without a
    // name (a fallback name, or a refusal) holds.
    virtual void AddNamedParameter(std::string& /*Text*/, std::string_view /*Key*/, TParameterNames /*Names*/,
                                   Integer /*Value*/) {
        Missing();
    }
    // Removes the pair named Key (without regard to case).
    virtual void DeleteParameter(std::string& /*Text*/, std::string_view /*Key*/) { Missing(); }

    // Readers answer true when the field is there (and reads); otherwise Value is unchanged.
    virtual bool GetStringParameter(std::string_view /*Text*/, std::string_view /*Key*/, std::string& /*Value*/) {
        Missing();
    }
    virtual bool GetIntegerParameter(std::string_view /*Text*/, std::string_view /*Key*/, Integer& /*Value*/) {
        Missing();
    }
    virtual bool GetDoubleParameter(std::string_view /*Text*/, std::string_view /*Key*/, double& /*Value*/) {
        Missing();
    }
    virtual bool GetBooleanParameter(std::string_view /*Text*/, std::string_view /*Key*/, bool& /*Value*/) {
        Missing();
    }
    // A number without a unit is read in mils when DefaultImperial, else in millimetres.
    virtual bool GetCoordParameter(bool /*DefaultImperial*/, std::string_view /*Text*/, std::string_view /*Key*/,
                                   Coord& /*Value*/) {
        Missing();
    }
    // "CURRENT" reads as the layer Layer holds.
    virtual bool GetLayerParameter(std::string_view /*Text*/, std::string_view /*Key*/, Byte& /*Layer*/) { Missing(); }
    // The layer a value found in the fast-mode list names, as GetLayerParameter reads the value
    // it finds; given by a codec that has a FastParameterState.
    virtual void LayerOfValue(std::string_view /*Value*/, Byte& /*Layer*/) { Missing(); }
    // A coordinate held as a real (unrounded), in the unit rules of GetCoordParameter.
    virtual bool GetCoordFloatParameter(bool /*DefaultImperial*/, std::string_view /*Text*/, std::string_view /*Key*/,
                                        double& /*Value*/) {
        Missing();
    }

    // An enumeration read by name: the codec's answer (an unknown name either fails or reads as
    // the enumeration's default, by the table).
    virtual bool GetNamedParameter(std::string_view /*Text*/, std::string_view /*Key*/, TParameterNames /*Names*/,
                                   Integer& /*Value*/) {
        Missing();
    }
    // True while keys are upper-cased record keys (file records), false for process parameters.
    virtual bool UpperCaseKeysMode() { Missing(); }

    // Between these two every read of Text goes through a sorted list of its keys (long records);
    // the plain search answers the same, so without a codec they do nothing.
    virtual void BeginFastParameterMode(std::string_view /*Text*/) {}
    // The same for a text its reader has split: the same answers, without a walk of the text.
    // The pieces must outlive the mode.
    virtual void BeginFastParameterMode(const TRecordSplit& Split) { BeginFastParameterMode(Split.Text); }
    virtual void EndFastParameterMode() {}
    // The codec's fast-mode state, for readers that ask many keys of one record: it lives as
    // long as the codec, and while it is on a read from its list answers as the getters do.
    // Nil without a codec (or one that has no such list).
    virtual const TFastParameterState* FastParameterState() { return nullptr; }

    // Record strings of files: the keys are written upper-cased and read as plain upper-case
    // text while the mode is on. Answers the earlier mode; without a codec nothing changes.
    virtual bool SetUpperCaseKeysMode(bool /*On*/) { return false; }
    // Upper-cases every key of a record string read from a file; without a codec nothing.
    virtual void UpperCaseParameterNames(std::string& /*Text*/) {}

private:
    [[noreturn]] static void Missing() {
        throw EParameterServicesMissing("No parameter codec is installed to read or write parameter texts");
    }
};

TRAZELLE_SERVICE_SLOT(TParameterServices, ParameterServices)

// Switches upper-case-keys mode on for the lifetime of a file object and puts the earlier mode
// back.
class TFileKeysScope {
public:
    TFileKeysScope() : Saved(ParameterServices().SetUpperCaseKeysMode(true)) {}
    ~TFileKeysScope() { ParameterServices().SetUpperCaseKeysMode(Saved); }
    TFileKeysScope(const TFileKeysScope&) = delete;
    TFileKeysScope& operator=(const TFileKeysScope&) = delete;

private:
    bool Saved;
};

}  // namespace trazelle
