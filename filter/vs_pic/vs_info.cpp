/*
 * vs_info.cpp - the format identity and the information items.
 */
#include <string.h>

#include "vwfilter.h"

extern "C" {

// Answers a host's questions about this format, one item per call. PicId also serves stream
// opening, which checks the file ID and copies the name from it, so both agree on the identity.
// Answers are copied bytewise into the caller's buffer, whose size is never checked.
const PicIdRecord PicId[1] = {{VW_FILEID_LOTUS_PIC, 4, "Lotus PIC"}};

/* The build stamp of the format's reference build, kept as fixed text. */
static const char kBuildDate[12] = "Nov 21 1995";
static const char kBuildTime[9] = "09:56:29";

static uint16_t PutU16(void *answer, uint16_t value) {
  memcpy(answer, &value, sizeof value);
  return 1;
}

// Returns 1 when the item was answered and 0 for an unknown item, which leaves the buffer
// untouched.
uint16_t VwGetInfo(void *answer, uint16_t item, VwProc *ignored) {
  (void)ignored;
  switch (item) {
  case VWINFO_SAVESIZE:
    return PutU16(answer, sizeof(PicSave));
  case VWINFO_DATASIZE:
    return PutU16(answer, 1692);
  case VWINFO_ITEM3:
  case VWINFO_ITEM10:
  case VWINFO_ITEM11:
    return PutU16(answer, 0);
  case VWINFO_ITEM4:
    return PutU16(answer, 400);
  case VWINFO_ITEM5:
    return PutU16(answer, 440);
  case VWINFO_NUMFILEIDS:
    return PutU16(answer, sizeof PicId / sizeof PicId[0]);
  case VWINFO_FILEIDS: {
    uint8_t *out = static_cast<uint8_t *>(answer);
    // Packs the IDs two bytes apart, so the buffer needs twice VWINFO_NUMFILEIDS bytes; the return
    // value stays 1 however many there are.
    for (const PicIdRecord &record : PicId) {
      PutU16(out, static_cast<uint16_t>(record.id));
      out += sizeof(uint16_t);
    }
    return 1;
  }
  case VWINFO_DATE:
    // The copy includes the terminating zero: 12 bytes here, 9 for the time.
    memcpy(answer, kBuildDate, sizeof kBuildDate);
    return 1;
  case VWINFO_TIME:
    memcpy(answer, kBuildTime, sizeof kBuildTime);
    return 1;
  case VWINFO_CHECK: {
    const uint32_t check = 0x12345678u;
    memcpy(answer, &check, sizeof check);
    return 1;
  }
  default:
    return 0;
  }
}

} /* extern "C" */
