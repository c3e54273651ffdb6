// Pointer shapes: the drawing made into a pointer (Apply), the default pointer built from
// the first tool icon, and the About screen's I-beam.
#pragma once

#include <cstdint>

#include "records/icon_record.h"

// 16 screen-mask words, then 16 cursor-mask words; column c of a row is bit (15 - c).
extern uint16_t mask[32];
extern int16_t default_mask[32];

// Rebuild mask from the drawing: non-zero cells white, cells of 0 transparent.
void calc();

// Rebuild default_mask from the record buffer holding the first tool icon: cells of the
// drawing colour are set, cells of 0 clear. The buffer is reduced in place.
void build_default_mask(icon_record& buffer);

// Apply: the drawing becomes the pointer, "Press Any Key to Continue", a beep, a key.
void apply_action();
// The default pointer.
void default_pointer_action();
