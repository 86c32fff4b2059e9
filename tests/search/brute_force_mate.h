#pragma once
// The brute-force mate searches moved to the shared test support.
#include "support/brute_force_mate.h"
