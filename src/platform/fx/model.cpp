/*
 * Describes a model's single field, its file name.
 */
#include "platform/fx/model.h"

#include "platform/core/codecs.h"

namespace garrison {

void Model::describe(Describer<Model>& d) {
    d.field("file", &Model::file);
}

} // namespace garrison
