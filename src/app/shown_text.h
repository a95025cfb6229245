#pragma once
// The words a player reads on an interface element, as the window draws them and the console's
// `label` answers: the element's own text (or its slider as a percentage, or a fact of the
// weapon in hand) inside its layout's format. `text NAME` keeps answering the bare text.
#include <cstddef>
#include <string>

namespace garrison {

class Engine;
class Object;

// Writes into `out` (always terminated) without touching the heap; false when `o` shows no
// words (no label, slider or weapon fact).
bool shownText(Engine& engine, const Object& o, char* out, std::size_t size);
std::string shownText(Engine& engine, const Object& o);

} // namespace garrison
