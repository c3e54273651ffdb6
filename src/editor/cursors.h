// Pointer shapes: the drawing made into a pointer (Apply), the default pointer built from
// the first tool icon, and the About screen's I-beam.
#pragma once

#include <cstdint>

#include "records/icon_record.h"

// Rebuild the drawn pointer shape from the drawing: non-zero cells white, cells of 0
// transparent.
void build_drawn_pointer();

// Rebuild the default pointer shape from the record buffer holding the first tool icon:
// cells of the drawing colour are set, cells of 0 clear. The buffer is reduced in place.
void build_default_pointer(icon_record& buffer);

// Apply: the drawing becomes the pointer, "Press Any Key to Continue", a beep, a key.
void apply_action();
// The default pointer.
void default_pointer_action();
