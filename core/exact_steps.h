#pragma once

#include "extended.h"

namespace lagrange {

// The steps of the fast Draw (EvaluateSamples) done exactly, in the software
// extended format, where faster estimates cannot decide them. Operands and
// results are six-byte values; the nodes come widened, the samples and the
// running values as doubles, which hold them exactly. An overflow of the
// six-byte store is reported, not raised (the result is then 0).

// One step of a basis product, L := six-byte( ((x - x_j) * L) / (x_i - x_j) )
// with the product and quotient rounded to 64 bits as the extended format
// does.
double ExactStep(double x, Extended xj, Extended xi, double L, bool& overflow);

// The sum step, sum := six-byte( (L * y_i) + sum ) with the product and the
// sum rounded to 64 bits as the extended format does.
double ExactSumStep(double L, Extended y, double sum, bool& overflow);

}  // namespace lagrange
