#pragma once
// Every resource of the program in one table, for PmSetResources before the
// frame is created.

#include "platform/pmres.h"

extern const RESOURCES programResources;
