#pragma once
#include "board/position.h"
