/*
 * vwfilter.h - the entry routines of the rorar_udi filter (Lotus PIC).
 *
 * A host session, on one thread per instance:
 *
 *   VwGetRtns(table, 19);                 fill the routine table
 *   proc = VwAllocProc();                 a cleared instance, or null
 *   VwLocalUp(file, &handle, proc);       wrap the host's BlockFile; resets
 *                                         all 65 output routines to SODummy
 *   VwSetSoRtn(id, routine, proc) ...     register the host's routines
 *   VwSetUser(user1, user2, proc);
 *   VwStreamOpen(handle, 1509, 0, &info, proc);   0, -1 or -6
 *   VwStreamSection(handle, proc);        section type 6, then the header
 *   VwStreamRead(handle, proc) ...        until BreakRtn received code 2;
 *                                         returns early when BreakRtn answers
 *                                         non-zero to code 10
 *   VwStreamClose(handle, proc);
 *   VwLocalDown(handle, &file, proc);
 *   VwFreeProc(proc);
 *
 * Checkpoint between two reads: VwStreamTell, then VwGetData (12 bytes).
 * Restore: VwSetData, then VwStreamSeek.
 *
 * No routine keeps global state: any number of instances may be used on
 * different threads at once, one instance by one thread at a time.
 */
#ifndef RORAR_VWFILTER_H
#define RORAR_VWFILTER_H

#include "vwfile.h"
#include "vwtypes.h"
#include "vwvector.h"

VW_EXTERN_C_BEGIN

/* Slots of the routine table that VwGetRtns fills. The host's table must
 * hold at least 18 slots; slot 18 is written only when it says 19 or more. */
enum {
  VWRTN_STREAMOPEN = 0,
  VWRTN_STREAMSECTION = 1,
  VWRTN_STREAMREAD = 2,
  VWRTN_STREAMTELL = 3,
  VWRTN_STREAMSEEK = 4,
  VWRTN_GETINFO = 5,
  VWRTN_GETDATA = 6,
  VWRTN_SETDATA = 7,
  VWRTN_LOCALUP = 8,
  VWRTN_LOCALDOWN = 9,
  VWRTN_ALLOCPROC = 10,
  VWRTN_FREEPROC = 11,
  VWRTN_SETUSER = 12,
  VWRTN_SETSORTN = 13,
  VWRTN_STREAMCLOSE = 14,
  VWRTN_RESERVED15 = 15, /* always null */
  VWRTN_RESERVED16 = 16, /* always null */
  VWRTN_STREAMREADRECORD = 17,
  VWRTN_DOSPECIAL = 18,
  VWRTN_MIN_SLOTS = 18,
  VWRTN_SLOTS = 19
};

/* Results of VwStreamOpen. */
enum { VW_OK = 0, VW_ERR_FILEID = -1, VW_ERR_NOMEMORY = -6 };

/* The file identifier of Lotus PIC. */
enum { VW_FILEID_LOTUS_PIC = 1509 };

/* Information items of VwGetInfo and the room that each answer needs. */
enum {
  VWINFO_SAVESIZE = 1,   /* uint16: 12 */
  VWINFO_DATASIZE = 2,   /* uint16: 1692 */
  VWINFO_ITEM3 = 3,      /* uint16: 0 */
  VWINFO_ITEM4 = 4,      /* uint16: 400 */
  VWINFO_ITEM5 = 5,      /* uint16: 440 */
  VWINFO_NUMFILEIDS = 6, /* uint16: records in PicId */
  VWINFO_FILEIDS = 7,    /* uint16 each: the file identifiers */
  VWINFO_DATE = 8,       /* 12 bytes: "Mmm dd yyyy" and NUL */
  VWINFO_TIME = 9,       /* 9 bytes: "hh:mm:ss" and NUL */
  VWINFO_ITEM10 = 10,    /* uint16: 0 */
  VWINFO_ITEM11 = 11,    /* uint16: 0 */
  VWINFO_CHECK = 12,     /* uint32: 0x12345678 */
  VWINFO_FIRST = 1,
  VWINFO_LAST = 12
};

/* The filter information record that VwStreamOpen fills (14 bytes of it).
 * A host may pass a larger record. */
typedef struct FilterInfo {
  uint16_t value0; /* 4 */
  uint16_t value1; /* 1 */
  char name[41];   /* "Lotus PIC" */
} FilterInfo;

/* One file-identity record of PicId. */
typedef struct PicIdRecord {
  int16_t id;   /* 1509 */
  uint8_t kind; /* 4 */
  char name[41];
} PicIdRecord;

/* The save record (VwGetData, VwSetData): the checkpoint of a stream. */
typedef struct PicSave {
  int32_t position; /* byte offset of the next byte, stored by VwStreamTell */
  uint16_t x;       /* current point */
  uint16_t y;
  uint16_t charWidth; /* text character size */
  uint16_t charHeight;
} PicSave;

VW_STATIC_ASSERT(sizeof(FilterInfo) == 46, "FilterInfo");
VW_STATIC_ASSERT(offsetof(FilterInfo, name) == 4, "FilterInfo name");
VW_STATIC_ASSERT(sizeof(PicIdRecord) == 44, "PicId record");
VW_STATIC_ASSERT(offsetof(PicIdRecord, kind) == 2, "PicId kind");
VW_STATIC_ASSERT(offsetof(PicIdRecord, name) == 3, "PicId name");
VW_STATIC_ASSERT(sizeof(PicSave) == 12, "PicSave");
VW_STATIC_ASSERT(offsetof(PicSave, x) == 4, "PicSave x");
VW_STATIC_ASSERT(offsetof(PicSave, charWidth) == 8, "PicSave width");
VW_STATIC_ASSERT(offsetof(PicSave, charHeight) == 10, "PicSave height");

/* The file formats that the filter reads: one record, 1509 "Lotus PIC". */
VW_EXPORT extern const PicIdRecord PicId[1];

/* Fills slots 0 to 17 of `table` (15 and 16 with null), and slot 18 when
 * `slots` is 19 or more. */
VW_EXPORT void VwGetRtns(VwRtn *table, uint16_t slots);
VW_EXPORT void VwStreamReadRecord(void *a, void *b, void *c);
VW_EXPORT void VwDoSpecial(void *a, void *b, void *c, void *d, void *e,
                           void *f);

/* Writes the answer of `item` at `answer`: 1 answered, 0 unknown item (the
 * area is untouched). Needs no instance. */
VW_EXPORT uint16_t VwGetInfo(void *answer, uint16_t item, VwProc *ignored);

/* The instance. */
VW_EXPORT VwProc *VwAllocProc(void);
VW_EXPORT void VwFreeProc(VwProc *proc);
/* Stores the new handle in *handle (null when memory is exhausted) and
 * resets every output routine to SODummy. */
VW_EXPORT void VwLocalUp(BlockFile *file, CharFile **handle, VwProc *proc);
/* Releases the handle and gives the file object back in *file. A null
 * handle touches nothing. */
VW_EXPORT void VwLocalDown(CharFile *handle, BlockFile **file, VwProc *proc);
/* IDs outside 1..65 are ignored; a null routine means SODummy. */
VW_EXPORT void VwSetSoRtn(int16_t id, SoRtn routine, VwProc *proc);
VW_EXPORT void VwSetUser(VwUser user1, VwUser user2, VwProc *proc);
/* Copy the 12-byte save record out and in. */
VW_EXPORT void VwGetData(void *saveArea, VwProc *proc);
VW_EXPORT void VwSetData(const void *saveArea, VwProc *proc);
VW_EXPORT void VwGetSectionData(void *a, void *b);
VW_EXPORT void VwSetSectionData(void *a, void *b);
/* The output routine of every ID that the host did not register: does
 * nothing and answers 0, so a read runs to the end of the picture. */
VW_EXPORT int32_t SODummy(void);

/* The stream. */
VW_EXPORT int32_t VwStreamOpen(CharFile *handle, int16_t fileId, void *reserved,
                               FilterInfo *info, VwProc *proc);
VW_EXPORT void VwStreamClose(CharFile *handle, VwProc *proc);
VW_EXPORT int32_t VwStreamSection(CharFile *handle, VwProc *proc);
VW_EXPORT int32_t VwStreamRead(CharFile *handle, VwProc *proc);
VW_EXPORT int32_t VwStreamTell(CharFile *handle, VwProc *proc);
VW_EXPORT int32_t VwStreamSeek(CharFile *handle, VwProc *proc);

/* Types of the routine table's slots, for hosts that call through it. */
typedef int32_t (*VwStreamOpenFn)(CharFile *, int16_t, void *, FilterInfo *,
                                  VwProc *);
typedef int32_t (*VwStreamFn)(CharFile *, VwProc *);
typedef void (*VwStreamCloseFn)(CharFile *, VwProc *);
typedef uint16_t (*VwGetInfoFn)(void *, uint16_t, VwProc *);
typedef void (*VwGetDataFn)(void *, VwProc *);
typedef void (*VwSetDataFn)(const void *, VwProc *);
typedef void (*VwLocalUpFn)(BlockFile *, CharFile **, VwProc *);
typedef void (*VwLocalDownFn)(CharFile *, BlockFile **, VwProc *);
typedef VwProc *(*VwAllocProcFn)(void);
typedef void (*VwFreeProcFn)(VwProc *);
typedef void (*VwSetUserFn)(VwUser, VwUser, VwProc *);
typedef void (*VwSetSoRtnFn)(int16_t, SoRtn, VwProc *);
typedef void (*VwGetRtnsFn)(VwRtn *, uint16_t);

VW_EXTERN_C_END

#endif /* RORAR_VWFILTER_H */
