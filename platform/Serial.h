// Serial numbers that are never repeated in the process: versions of tuning
// maps and stamps of debug lists, which memos compare for equality. A module
// that carries its own copy of this code draws from the library's counter.
#pragma once

namespace qmr {

using SerialSource = unsigned long long (*)();

unsigned long long NextSerial();
// The counter this copy of the code draws from (its own unless told otherwise).
SerialSource CurrentSerialSource();
// Draws from source from now on (nullptr: this copy's own counter again).
void UseSerialSource(SerialSource source);

}  // namespace qmr
