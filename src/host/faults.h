// Failures a host can arm for tests, so that a save or an opening box fails on purpose
// (the scripted host takes them from its environment). Each counter, when positive, counts
// down on every call of its kind and makes the call that brings it to zero fail.
#pragma once

namespace host {

struct Faults {
    int create = 0;   // the file layer's create() and create_beside() (errno EIO)
    int write = 0;    // its put() (errno ENOSPC)
    int close = 0;    // its close() (errno EIO)
    int replace = 0;  // its replace() (errno EIO)
    int alloc = 0;    // take_block(), the memory under a tooltip or the message box
};
extern Faults faults;

}  // namespace host
