/*
 * Hands out 1, 2, 3 and so on from a counter of its own, until another source is installed.
 */
#include "platform/Serial.h"

namespace qmr {

namespace {

unsigned long long OwnNext() {
  static unsigned long long counter = 0;
  return ++counter;
}

SerialSource g_source = nullptr;

}  // namespace

unsigned long long NextSerial() { return g_source ? g_source() : OwnNext(); }

// Never null, so the result can go straight to another copy's UseSerialSource.
SerialSource CurrentSerialSource() { return g_source ? g_source : &OwnNext; }

void UseSerialSource(SerialSource source) { g_source = source; }

}  // namespace qmr
