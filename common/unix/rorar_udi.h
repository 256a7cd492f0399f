/*
 * rorar_udi.h - everything a host needs to drive the Lotus PIC filter.
 */
#ifndef RORAR_UDI_H
#define RORAR_UDI_H

#include "vwfile.h"
#include "vwfilter.h"
#include "vwtypes.h"
#include "vwvector.h"

#define RORAR_UDI_VERSION_MAJOR 1
#define RORAR_UDI_VERSION_MINOR 0
#define RORAR_UDI_VERSION_PATCH 0
#define RORAR_UDI_VERSION_STRING "1.0.0"

#endif /* RORAR_UDI_H */
