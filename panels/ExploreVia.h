// The list adapter of vias: location, diameter and hole, the two layers it spans (shown by
// their places in the layer stack), test-point and tenting flags and the solder mask expansion
// with its override. Every other attribute is the base adapter's.
#pragma once

#include "model/primitives/Viaobj.h"
#include "panels/ExploreFields.h"

namespace trazelle {

class TExploreVia : public TExploreFieldAdapter<TVia> {
public:
    TExploreVia();

    void GetAttributeText(const TPrimitive& Object, Integer Attribute, std::string& Text) override;
    bool GetAttributeImage(const TPrimitive& Object, Integer Attribute, TExploreImage& Image) override;
    void SetupEditor(const TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    // Puts the via's layers in order afterwards, whatever the attribute.
    void ApplyEditor(TPrimitive& Object, Integer Attribute, bool Multiple, TExploreEditor& Editor) override;
    bool CanEditAttribute(const TPrimitive& Object, Integer Attribute, bool Multiple) override;
    Integer GetIntValue(const TPrimitive& Object, Integer Attribute) override;
    void SetIntValue(TPrimitive& Object, Integer Attribute, Integer Value) override;
};

}  // namespace trazelle
