/* A small host written against the installed library alone: it posts a CFF2
 * layout with a tuning file and prints the NC program on standard output.
 *
 *   host TUNING LAYOUT
 *
 * The files are read as bytes and widened one byte to one character, which
 * is right for the ASCII of the example files. */
#include <quillmar.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wchar.h>

static wchar_t* widen(const char* s, size_t n) {
  wchar_t* w = malloc((n + 1) * sizeof *w);
  if (!w) exit(3);
  for (size_t i = 0; i < n; ++i) w[i] = (unsigned char)s[i];
  w[n] = 0;
  return w;
}

/* Sends every line of the file, its line end removed, as a tuning line. */
static int send_tuning(const char* path) {
  FILE* f = fopen(path, "rb");
  if (!f) return 0;
  char* line = NULL;
  size_t cap = 0;
  size_t len = 0;
  int c;
  Qmr_ClearTuning();
  for (;;) {
    c = fgetc(f);
    if (c == EOF || c == '\n') {
      if (c == EOF && len == 0) break;
      if (len > 0 && line[len - 1] == '\r') --len;
      wchar_t* w = widen(line ? line : "", len);
      Qmr_ReadTuneLine(w);
      free(w);
      len = 0;
      if (c == EOF) break;
      continue;
    }
    if (len + 1 >= cap) {
      cap = cap ? cap * 2 : 256;
      line = realloc(line, cap);
      if (!line) exit(3);
    }
    line[len++] = (char)c;
  }
  free(line);
  fclose(f);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s TUNING LAYOUT\n", argv[0]);
    return 2;
  }
  if (!send_tuning(argv[1])) {
    fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  wchar_t* layout = widen(argv[2], strlen(argv[2]));
  Qmr_OpenCF2File(layout);
  free(layout);
  Qmr_End();

  short count = 0;
  Qmr_GetNumOfBuffers(&count);
  for (short n = 1; n <= count; ++n) {
    Qmr_SetCurBuffer(n);
    for (;;) {
      int more = 0;
      Qmr_CurBufferHasMoreData(&more);
      if (!more) break;
      wchar_t* entry = NULL;
      Qmr_GetOutputBuffer(&entry);
      /* Every returned text is the host's to free, once. */
      const unsigned len = QmrBstrLen(entry);
      for (unsigned i = 0; i < len; ++i) putchar(entry[i] < 256 ? (int)entry[i] : '?');
      QmrBstrFree(entry);
    }
  }
  Qmr_Clear();
  return count > 0 ? 0 : 1;
}
