#pragma once

// French texts in tests are written as UTF-8 literals, read through the program's own helper.
#include "processeur/Utf8.h"
