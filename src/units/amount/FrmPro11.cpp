#include "units/amount/FrmPro11.h"
