/* Links to the installed library and asks it for its format's name. */
#include <stdio.h>
#include <string.h>

#include <rorar_udi.h>

int main(void) {
  uint16_t count = 0;
  if (VwGetInfo(&count, VWINFO_NUMFILEIDS, NULL) != 1 || count != 1) {
    return 1;
  }
  printf("%s %d\n", PicId[0].name, PicId[0].id);
  return strcmp(PicId[0].name, "Lotus PIC") == 0 ? 0 : 1;
}
