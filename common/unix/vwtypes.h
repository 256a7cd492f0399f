/*
 * vwtypes.h - basic types shared by the rorar_udi filter and its host.
 *
 * Every routine crossing the library boundary has C linkage. Integers are
 * fixed-width; user values are pointer-wide so that a host may pass its own
 * pointers through them.
 */
#ifndef RORAR_VWTYPES_H
#define RORAR_VWTYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define VW_EXTERN_C_BEGIN extern "C" {
#define VW_EXTERN_C_END }
#define VW_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#define VW_MEMBER_SIZE(type, member) sizeof(type::member)
#else
#define VW_EXTERN_C_BEGIN
#define VW_EXTERN_C_END
#define VW_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#define VW_MEMBER_SIZE(type, member) sizeof(((type *)0)->member)
#endif

/* Marks the routines and data that the shared library exports. */
#if defined(RORAR_UDI_BUILDING) && defined(__GNUC__)
#define VW_EXPORT __attribute__((visibility("default")))
#else
#define VW_EXPORT
#endif

VW_EXTERN_C_BEGIN

/* Opaque value of the host, handed back unchanged as the last two arguments
 * of every output routine. */
typedef intptr_t VwUser;

/* Generic entry of the host's routine table (filled by VwGetRtns). */
typedef void (*VwRtn)(void);

/* Generic output routine as registered with VwSetSoRtn; the filter casts it
 * to the type of its ID before calling it (see vwvector.h). */
typedef void (*SoRtn)(void);

/* The instance block. Hosts treat it as opaque and only pass it back. */
typedef struct VwProc VwProc;

VW_EXTERN_C_END

#endif /* RORAR_VWTYPES_H */
