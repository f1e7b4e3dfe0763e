// Placeholder bodies until the generator is filled in.
#include "corelang/gencvt.h"
#include "corelang/error.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

void Qel_GenConvertTop(uint16_t from, uint16_t to, int16_t cast) {
  Qel_NIY("Qel_GenConvertTop");
}

void Qel_GenConvertUnder(uint16_t from, uint16_t to, int16_t cast) {
  Qel_NIY("Qel_GenConvertUnder");
}

void Qel_GenConvertThird(uint16_t from, uint16_t to) {
  Qel_NIY("Qel_GenConvertThird");
}

void Qel_GenConvertArrayTop(uint16_t from, uint16_t to) {
  Qel_NIY("Qel_GenConvertArrayTop");
}
