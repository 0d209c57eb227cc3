/* Inflates the image data of the PNG file FILE with zlib and does nothing else: the floor of a
   zlib-based reader as a whole process. Reads the file, joins its IDAT chunks' data, inflates
   it into one buffer of the size the header implies and prints "ok BYTES". */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <zlib.h>

static unsigned long Be32(const unsigned char* p) {
  return ((unsigned long)p[0] << 24) | ((unsigned long)p[1] << 16) | ((unsigned long)p[2] << 8) |
         p[3];
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  FILE* file = fopen(argv[1], "rb");
  if (file == NULL) return 1;
  fseek(file, 0, SEEK_END);
  const long size = ftell(file);
  fseek(file, 0, SEEK_SET);
  unsigned char* data = malloc((size_t)size);
  if (fread(data, 1, (size_t)size, file) != (size_t)size) return 1;
  fclose(file);
  unsigned char* idat = malloc((size_t)size);
  size_t idat_size = 0;
  /* Inflated size: rows of the widest kind (16-bit RGBA) and Adam7's extra filter bytes
     are more than any picture here needs. */
  const unsigned long width = Be32(data + 16), height = Be32(data + 20);
  const size_t out_size = (size_t)height * (width * 8 + 1) * 2;
  for (size_t at = 8; at + 12 <= (size_t)size;) {
    const unsigned long length = Be32(data + at);
    if (memcmp(data + at + 4, "IDAT", 4) == 0) {
      memcpy(idat + idat_size, data + at + 8, length);
      idat_size += length;
    }
    at += length + 12;
  }
  unsigned char* out = malloc(out_size);
  z_stream stream;
  memset(&stream, 0, sizeof(stream));
  inflateInit(&stream);
  stream.next_in = idat;
  stream.avail_in = (uInt)idat_size;
  stream.next_out = out;
  stream.avail_out = (uInt)out_size;
  const int result = inflate(&stream, Z_FINISH);
  inflateEnd(&stream);
  if (result != Z_STREAM_END) return 1;
  printf("ok %lu\n", stream.total_out);
  free(out);
  free(idat);
  free(data);
  return 0;
}
