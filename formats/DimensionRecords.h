// The version-5 record keys of dimensions: the common dimension keys (style, text, arrows,
// extension lines, the references and the places of the text children) and the keys of each of
// the ten kinds. A record's references name their primitives by object id and save index
// ("Reference<n>ObjectID", "Reference<n>Prim"); the file loaders read those with
// ReadSavedDimensionReferences and resolve them once the whole board is in
// (ResolveDimensionReferences, model/dimensions/Dimension.h).
#pragma once

#include "model/dimensions/Dimension.h"

#include <string_view>
#include <vector>

namespace trazelle {

// The saved identities of the record's references 0 to "References_Count" - 1 (at most 200);
// a missing identity is none (-1). A count beyond 200, an object id outside the object ids or
// a save index below -1 raises EParameterRecordError.
std::vector<TSavedReference> ReadSavedDimensionReferences(std::string_view Text);

}  // namespace trazelle
