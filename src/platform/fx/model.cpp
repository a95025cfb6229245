#include "platform/fx/model.h"

namespace garrison {

void Model::describe(Describer<Model>& d) { d.field("file", &Model::file); }

} // namespace garrison
