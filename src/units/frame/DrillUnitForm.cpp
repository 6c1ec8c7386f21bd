#include "units/frame/DrillUnitForm.h"
