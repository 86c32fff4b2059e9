#pragma once
#include "solve/driver.h"
