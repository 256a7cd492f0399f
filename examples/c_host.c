/*
 * c_host.c - a minimal viewer host in C: loads the filter with dlopen, fills
 * the routine table, and counts what a PIC file draws.
 *
 *   cc -Icommon/unix examples/c_host.c -ldl -o c_host
 *   ./c_host ./librorar_udi.so picture.pic
 */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include "rorar_udi.h"

/* The host's file object: the seven operations first, the host's data
 * behind them. */
typedef struct {
  /* Must stay first: the operations receive only a BlockFile pointer and cast it back to
     StdioFile, which works because base lies at offset 0. */
  BlockFile base;
  FILE *fp;
} StdioFile;

static int32_t FileClose(BlockFile *self) {
  return fclose(((StdioFile *)self)->fp) == 0 ? 0 : -1;
}
static int32_t FileRead(BlockFile *self, void *dst, uint32_t wanted,
                        uint32_t *delivered) {
  FILE *fp = ((StdioFile *)self)->fp;
  *delivered = (uint32_t)fread(dst, 1, wanted, fp);
  /* A short count at the end of the file is still success; only a stream error gives -1, and by
     then the count is already stored, as ReadRtn demands. */
  return ferror(fp) ? -1 : 0;
}
static int32_t FileSeek(BlockFile *self, uint32_t origin, int32_t offset) {
  int whence = origin == 2 ? SEEK_END : origin == 1 ? SEEK_CUR : SEEK_SET;
  return fseek(((StdioFile *)self)->fp, offset, whence) == 0 ? 0 : -1;
}
static int32_t FileTell(BlockFile *self, int32_t *position) {
  long at = ftell(((StdioFile *)self)->fp);
  if (at < 0) {
    return -1;
  }
  *position = (int32_t)at;
  return 0;
}
static int32_t FileOpen(BlockFile **result, int32_t kind, const void *what,
                        int32_t one) {
  (void)result, (void)kind, (void)what, (void)one;
  return -1; /* this host offers no related files */
}

/* What the host counts; reached through user value 1. */
typedef struct {
  int lines, polygons, texts, ended;
} Counts;

static int32_t OnBreak(int32_t code, int32_t zero, VwUser user1, VwUser user2) {
  (void)zero, (void)user2;
  if (code == SO_BREAK_EOF) {
    ((Counts *)user1)->ended = 1;
  }
  return 0; /* 0: go on to the next object */
}
static void OnObject(int32_t code, int32_t size, const void *record,
                     VwUser user1, VwUser user2) {
  Counts *counts = (Counts *)user1;
  (void)size, (void)record, (void)user2;
  /* Each comparison yields 0 or 1, so one call raises at most one counter. A polygon counts once,
     at code 775; its point list (787) and its end (776) add nothing. */
  counts->lines += code == SO_OBJ_LINE;
  counts->polygons += code == SO_OBJ_BEGINPOLYGON;
  counts->texts += code == SO_OBJ_TEXT;
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s LIBRARY FILE.pic\n", argv[0]);
    return 4;
  }
  void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == NULL) {
    fprintf(stderr, "%s\n", dlerror());
    return 1;
  }
  /* dlsym returns an object pointer, and ISO C defines no cast from that to a function pointer, so
     the address is stored through a void ** view of getRtns. */
  VwGetRtnsFn getRtns;
  *(void **)&getRtns = dlsym(library, "VwGetRtns");
  VwRtn table[VWRTN_SLOTS];
  getRtns(table, VWRTN_SLOTS);

  /* The slots hold the generic VwRtn type; each must be cast to its routine's real type before the
     call, or the call is undefined. */
  VwAllocProcFn allocProc = (VwAllocProcFn)table[VWRTN_ALLOCPROC];
  VwFreeProcFn freeProc = (VwFreeProcFn)table[VWRTN_FREEPROC];
  VwLocalUpFn localUp = (VwLocalUpFn)table[VWRTN_LOCALUP];
  VwLocalDownFn localDown = (VwLocalDownFn)table[VWRTN_LOCALDOWN];
  VwSetSoRtnFn setSoRtn = (VwSetSoRtnFn)table[VWRTN_SETSORTN];
  VwSetUserFn setUser = (VwSetUserFn)table[VWRTN_SETUSER];
  VwStreamOpenFn streamOpen = (VwStreamOpenFn)table[VWRTN_STREAMOPEN];
  VwStreamFn streamSection = (VwStreamFn)table[VWRTN_STREAMSECTION];
  VwStreamFn streamRead = (VwStreamFn)table[VWRTN_STREAMREAD];
  VwStreamCloseFn streamClose = (VwStreamCloseFn)table[VWRTN_STREAMCLOSE];

  StdioFile file = {
      {FileClose, FileRead, NULL, FileSeek, FileTell, NULL, FileOpen},
      fopen(argv[2], "rb")};
  if (file.fp == NULL) {
    perror(argv[2]);
    return 2;
  }

  Counts counts = {0, 0, 0, 0};
  CharFile *handle = NULL;
  FilterInfo info;
  VwProc *proc = allocProc();
  if (proc == NULL) {
    return 1;
  }
  localUp(&file.base, &handle, proc);
  if (handle == NULL) {
    freeProc(proc);
    return 1;
  }
  /* Registration has to follow localUp, which resets every output routine to SODummy. The IDs not
     set here keep SODummy, so headers and attributes are dropped. */
  setSoRtn(SO_BREAK, (SoRtn)OnBreak, proc);
  setSoRtn(SO_VECTOROBJECT, (SoRtn)OnObject, proc);
  setUser((VwUser)&counts, 0, proc);

  int status = 1;
  if (streamOpen(handle, VW_FILEID_LOTUS_PIC, NULL, &info, proc) == VW_OK) {
    streamSection(handle, proc);
    /* OnBreak sets ended on code 2 during a streamRead; without that registration the flag would
       stay 0 and the loop would not end. */
    while (!counts.ended) {
      streamRead(handle, proc); /* returns early only when asked to pause */
    }
    streamClose(handle, proc);
    printf("%s: lines %d, polygons %d, texts %d, ended\n", info.name,
           counts.lines, counts.polygons, counts.texts);
    status = 0;
  }

  BlockFile *back = NULL;
  /* localDown releases the handle but leaves the file open, so the host closes it through its own
     CloseRtn. dlclose comes last because the table's pointers lead into the library. */
  localDown(handle, &back, proc);
  freeProc(proc);
  back->CloseRtn(back);
  dlclose(library);
  return status;
}
