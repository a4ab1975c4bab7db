#pragma once

// The static surroundings: contacts with them never count as touches.

#include "sim/DynamicsObject.h"

class DynamicsEnvironment : public DynamicsObject {};
