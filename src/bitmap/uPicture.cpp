/*
 * Turns picture files held in memory into a TDBitmap and back. DecodePicture picks a decoder by
 * file extension, either one written here or stb_image. Each decoder checks the dimensions before
 * Prepare allocates the pixels, and reports trouble through a TDecodeResult. Pictures with alpha
 * pass through PutRGBA, which replaces it by a key colour, because the bitmap has no alpha
 * channel. EncodePicture goes the other way with the writers for BMP, PPM and GIF or with
 * stb_image_write, and throws when it cannot write.
 */
#include "bitmap/uPicture.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "bitmap/uDBitmap.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
// The macros must stand before the includes, which read them: they limit the sides, leave out file
// access and choose the decoders that are built. The two IMPLEMENTATION macros put the function
// bodies here, so a second source file defining them would clash at link time.
#define STBI_MAX_DIMENSIONS 32767
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#define STBI_ONLY_BMP
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

// The key colour of every decoded icon, and the colour from which UnusedKey starts its search.
constexpr TColor IconKey = RGB(131, 130, 129);

TDecodeResult Fail(std::string Error) { return {TDecodeStatus::Failed, std::move(Error)}; }
TDecodeResult Truncated() { return {TDecodeStatus::Truncated, "File is truncated."}; }

// The readers assemble little-endian values byte by byte, so P needs no alignment; the caller must
// have checked that the bytes exist.
uint16_t U16(const uint8_t* P) { return static_cast<uint16_t>(P[0] | P[1] << 8); }
uint32_t U32(const uint8_t* P) {
  return static_cast<uint32_t>(P[0]) | static_cast<uint32_t>(P[1]) << 8 | static_cast<uint32_t>(P[2]) << 16 |
         static_cast<uint32_t>(P[3]) << 24;
}
int32_t I32(const uint8_t* P) { return static_cast<int32_t>(U32(P)); }

// The sides are tested before the product, and the arithmetic is 64-bit, so W * H is only formed
// from values already within the limit.
bool SizeAllowed(int64_t W, int64_t H) {
  return W >= 1 && H >= 1 && W <= MaxPictureSide && H <= MaxPictureSide && W * H <= MaxPicturePixels;
}

// Sizes the bitmap for a decoded picture; false (bitmap empty) when refused.
bool Prepare(TDBitmap& Bitmap, int64_t W, int64_t H, TColor Fill) {
  // Emptying first matters: SetSize keeps the old pixels when the size stays the same, and Fill
  // would then have no effect.
  Bitmap.SetSize(0, 0, clNone);
  Bitmap.Transparent = false;
  Bitmap.TransparentColor = clNone;
  if (!SizeAllowed(W, H)) return false;
  Bitmap.SetSize(static_cast<int32_t>(W), static_cast<int32_t>(H), Fill);
  // SetSize leaves a 0 × 0 picture when memory runs out, so this also catches a failed allocation.
  return !Bitmap.Empty();
}
// Callers return this for a failed Prepare as well, so a lack of memory is reported with the same
// text.
TDecodeResult TooLarge() { return Fail("Picture is too large."); }

// A colour that no opaque pixel of the RGBA picture has, preferring the
// colour the transparent pixels carry (a PNG's or GIF's own key).
uint32_t UnusedKey(const uint8_t* Rgba, size_t Count) {
  // One flag per 24-bit colour; as packed bits they take 2 MB.
  std::vector<bool> used(size_t{1} << 24);
  // No 24-bit colour has this value, so it can mean that no clear pixel was seen yet.
  uint32_t preferred = 0xFFFFFFFF;
  for (size_t i = 0; i < Count; ++i) {
    const uint8_t* p = Rgba + 4 * i;
    uint32_t c = static_cast<uint32_t>(p[2] | p[1] << 8 | p[0] << 16);
    if (p[3] >= 128)
      used[c] = true;
    else if (preferred == 0xFFFFFFFF)
      preferred = c;
  }
  // The first clear pixel's colour is used only if no opaque pixel has it; otherwise those opaque
  // pixels would turn transparent too.
  if (preferred != 0xFFFFFFFF && !used[preferred]) return preferred;
  // The step is odd, so the search modulo 2^24 passes through every colour before one repeats.
  for (uint32_t c = ColorToPixel(IconKey);; c = (c + 0x010203) & 0xFFFFFF)
    if (!used[c]) return c;
}

enum class TAlphaRule { PNG, GIF, Icon };

// Copies an RGBA picture into the bitmap: pixels of alpha 128 and above are
// drawn, the others become the key colour of the format's rule.
void PutRGBA(TDBitmap& Bitmap, const uint8_t* Rgba, TAlphaRule Rule) {
  const size_t count = static_cast<size_t>(Bitmap.Width()) * static_cast<size_t>(Bitmap.Height());
  bool anyClear = false;
  for (size_t i = 0; i < count && !anyClear; ++i) anyClear = Rgba[4 * i + 3] < 128;
  // For PNG and GIF this default matters only when no pixel is clear, and then it is written
  // nowhere; the costly search in UnusedKey is skipped.
  uint32_t key = ColorToPixel(IconKey);
  if (anyClear && Rule != TAlphaRule::Icon) key = UnusedKey(Rgba, count);
  // The loop below runs through all rows with one index, so it relies on them lying one after
  // another from the top. The picture must not be empty, as ScanLine would give null.
  uint32_t* d = Bitmap.ScanLine(0);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = Rgba + 4 * i;
    // Alpha is a plain threshold without blending: 127 becomes the key, 128 keeps its full colour.
    // The bytes change from red, green, blue to the bitmap's blue, green, red.
    d[i] = p[3] >= 128 ? static_cast<uint32_t>(p[2] | p[1] << 8 | p[0] << 16) : key;
  }
  switch (Rule) {
    case TAlphaRule::PNG:
      Bitmap.Transparent = anyClear;
      Bitmap.TransparentColor = anyClear ? PixelToColor(key) : clNone;
      break;
    case TAlphaRule::GIF:
      // A GIF's key is the colour most corners agree on.
      Bitmap.Transparent = anyClear;
      // When the corners are undecided the guess is clNone and the picture ends up opaque, its
      // clear pixels showing the key colour.
      if (anyClear) {
        Bitmap.TransparentColor = Bitmap.GuessTransparentColor();
        Bitmap.Transparent = Bitmap.TransparentColor != clNone;
      }
      break;
    case TAlphaRule::Icon:
      // An icon is marked transparent even if none of its pixels is clear.
      Bitmap.Transparent = true;
      Bitmap.TransparentColor = IconKey;
      break;
  }
}

// The pixels come from stb_image's allocator and must go back through its own function; the
// unique_ptr does so on every way out of DecodeStb.
struct StbFree {
  void operator()(uint8_t* P) const { stbi_image_free(P); }
};

TDecodeResult DecodeStb(const uint8_t* Data, size_t Size, TDBitmap& Bitmap, TAlphaRule Rule) {
  // stb_image takes the length as an int, so a larger size would not survive the cast.
  if (Size > 0x7FFFFFFF) return TooLarge();
  const int len = static_cast<int>(Size);
  int w = 0, h = 0, n = 0;
  // Reads only the header, so that an oversized picture is refused before stb_image allocates its
  // pixels.
  if (!stbi_info_from_memory(Data, len, &w, &h, &n)) {
    const char* why = stbi_failure_reason();
    return Fail(std::string("Picture cannot be read: ") + (why ? why : "unknown format") + ".");
  }
  if (!SizeAllowed(w, h)) return TooLarge();
  // The last argument asks for four channels whatever the file has, which is the layout PutRGBA
  // expects; n merely receives the file's own count.
  std::unique_ptr<uint8_t, StbFree> rgba(stbi_load_from_memory(Data, len, &w, &h, &n, 4));
  if (!rgba) {
    const char* why = stbi_failure_reason();
    return Fail(std::string("Picture cannot be read: ") + (why ? why : "damaged data") + ".");
  }
  if (!Prepare(Bitmap, w, h, clNone)) return TooLarge();
  PutRGBA(Bitmap, rgba.get(), Rule);
  return {};
}

bool StartsWith(const uint8_t* Data, size_t Size, std::string_view Magic) {
  return Size >= Magic.size() && std::memcmp(Data, Magic.data(), Magic.size()) == 0;
}
const std::string_view PNGMagic("\x89PNG\r\n\x1a\n", 8);

// ---- Icons ---------------------------------------------------------------

TDecodeResult DecodeIconImage(const uint8_t* Data, size_t Size, TDBitmap& Bitmap) {
  // An icon entry may hold a complete PNG file instead of a bitmap header.
  if (StartsWith(Data, Size, PNGMagic)) return DecodeStb(Data, Size, Bitmap, TAlphaRule::Icon);
  // The fixed header is 40 bytes long; the fields read below all lie within it.
  if (Size < 40) return Truncated();
  const uint32_t headerSize = U32(Data);
  const int64_t w = I32(Data + 4), h2 = I32(Data + 8);
  const int bpp = U16(Data + 14);
  if (headerSize < 40 || headerSize > Size || U32(Data + 16) != 0) return Fail("Icon format not supported.");
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return Fail("Icon format not supported.");
  // The height counts the colour rows and the mask rows.
  const int64_t h = h2 / 2;
  // A zero or negative side means a damaged header; otherwise the size is over the limit.
  if (!SizeAllowed(w, h)) return w > 0 && h > 0 ? TooLarge() : Fail("Icon is damaged.");
  int64_t colours = U32(Data + 32);
  // A count of 0 stands for the full palette, such as 256 colours at 8 bits; an impossible count
  // is treated alike.
  if (bpp <= 8 && (colours == 0 || colours > (int64_t{1} << bpp))) colours = int64_t{1} << bpp;
  if (bpp > 8) colours = 0;
  // The parts follow each other: header, palette, colour rows, mask rows.
  const int64_t paletteAt = headerSize, xorAt = paletteAt + 4 * colours;
  // Rows are padded to 32 bits. With w = 17 and 4 bits a colour row takes (68 + 31) / 32 * 4 = 12
  // bytes, a mask row (17 + 31) / 32 * 4 = 4.
  const int64_t xorRow = (w * bpp + 31) / 32 * 4, andRow = (w + 31) / 32 * 4;
  const int64_t andAt = xorAt + xorRow * h;
  if (andAt > static_cast<int64_t>(Size)) return Truncated();
  // The colour rows must be complete, but a missing or cut-off mask is tolerated; the picture is
  // then opaque unless it has alpha of its own.
  const bool hasMask = andAt + andRow * h <= static_cast<int64_t>(Size);

  // Expand to RGBA, rows bottom-up in the file.
  std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
  bool anyAlpha = false;
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* row = Data + xorAt + (h - 1 - y) * xorRow;
    for (int64_t x = 0; x < w; ++x) {
      uint8_t* out = &rgba[static_cast<size_t>((y * w + x) * 4)];
      uint32_t index = 0;
      switch (bpp) {
        // The leftmost pixel sits in the highest bit, and below in the high half of the byte.
        case 1: index = (row[x / 8] >> (7 - x % 8)) & 1; break;
        case 4: index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15; break;
        case 8: index = row[x]; break;
        case 24: out[0] = row[3 * x + 2], out[1] = row[3 * x + 1], out[2] = row[3 * x]; break;
        case 32:
          out[0] = row[4 * x + 2], out[1] = row[4 * x + 1], out[2] = row[4 * x], out[3] = row[4 * x + 3];
          // A 32-bit icon whose alpha bytes are all 0 counts as having no alpha; otherwise it
          // would vanish completely.
          anyAlpha |= out[3] != 0;
          break;
      }
      // An index beyond the palette keeps the zeros of the vector and so becomes black.
      if (bpp <= 8 && index < colours) {
        const uint8_t* pal = Data + paletteAt + 4 * index;
        out[0] = pal[2], out[1] = pal[1], out[2] = pal[0];
      }
    }
  }
  // Icons with an alpha channel use it; the others their AND mask (1 = clear).
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* mask = hasMask ? Data + andAt + (h - 1 - y) * andRow : nullptr;
    for (int64_t x = 0; x < w; ++x) {
      uint8_t& a = rgba[static_cast<size_t>((y * w + x) * 4 + 3)];
      if (bpp == 32 && anyAlpha) continue;
      // Without a mask every pixel gets 255.
      a = mask && ((mask[x / 8] >> (7 - x % 8)) & 1) ? 0 : 255;
    }
  }
  if (!Prepare(Bitmap, w, h, IconKey)) return TooLarge();
  PutRGBA(Bitmap, rgba.data(), TAlphaRule::Icon);
  return {};
}

TDecodeResult DecodeICO(const uint8_t* Data, size_t Size, TDBitmap& Bitmap) {
  if (Size < 6) return Truncated();
  const int type = U16(Data + 2), count = U16(Data + 4);
  if (U16(Data) != 0 || (type != 1 && type != 2) || count == 0) return Fail("File is not an icon.");
  // The directory of 16-byte entries must be complete before the loop reads it.
  if (6 + 16 * static_cast<size_t>(count) > Size) return Truncated();
  // The largest image, and of those the one with the most colours.
  int best = -1;
  int64_t bestArea = -1, bestBits = -1;
  for (int i = 0; i < count; ++i) {
    const uint8_t* e = Data + 6 + 16 * i;
    // A size byte of 0 means 256. In a cursor (type 2) the field at offset 6 holds the hot spot
    // rather than a bit count, so it is not compared.
    int64_t w = e[0] ? e[0] : 256, h = e[1] ? e[1] : 256, bits = type == 1 ? U16(e + 6) : 0;
    // Since bestArea starts at -1 the first entry is always taken, so best is a valid index
    // afterwards. Of equal entries the earlier one stays.
    if (w * h > bestArea || (w * h == bestArea && bits > bestBits)) best = i, bestArea = w * h, bestBits = bits;
  }
  const uint8_t* e = Data + 6 + 16 * best;
  const uint64_t length = U32(e + 8), offset = U32(e + 12);
  // The offset is tested first, so the subtraction cannot wrap around.
  if (offset >= Size || length > Size - offset) return Truncated();
  return DecodeIconImage(Data + offset, static_cast<size_t>(length), Bitmap);
}

// ---- PPM -----------------------------------------------------------------

class TTokens {
 public:
  // P stays accessible because DecodePPM reads binary samples directly from where the header
  // ended.
  TTokens(const uint8_t* Data, size_t Size) : P(Data), End(Data + Size) {}
  // The next decimal number, skipping blanks and comments; false at the end
  // of the data or on anything else.
  bool Number(int64_t& Value, bool& AtEnd) {
    for (;;) {
      while (P < End && (*P == ' ' || *P == '\t' || *P == '\r' || *P == '\n' || *P == '\v' || *P == '\f')) ++P;
      if (P < End && *P == '#') {
        while (P < End && *P != '\n' && *P != '\r') ++P;
        // After a comment more blanks or another comment may follow, so skipping starts over.
        continue;
      }
      break;
    }
    // Lets the caller tell a file that stops too early from one with a wrong character; a number
    // that is too large counts as the latter.
    AtEnd = P == End;
    if (AtEnd || *P < '0' || *P > '9') return false;
    Value = 0;
    while (P < End && *P >= '0' && *P <= '9') {
      Value = Value * 10 + (*P++ - '0');
      // Tested after every digit, so even an endless row of digits cannot overflow Value.
      if (Value > 0x7FFFFFFF) return false;
    }
    return true;
  }
  const uint8_t* P;
  const uint8_t* End;
};

TDecodeResult DecodePPM(const uint8_t* Data, size_t Size, TDBitmap& Bitmap) {
  if (Size < 2) return Truncated();
  if (Data[0] != 'P' || (Data[1] != '2' && Data[1] != '3' && Data[1] != '5' && Data[1] != '6'))
    return Fail("File is not a portable pixmap.");
  // P2 and P3 are text, P5 and P6 binary; P2 and P5 are grey with one sample per pixel.
  const bool ascii = Data[1] == '2' || Data[1] == '3';
  const int channels = Data[1] == '3' || Data[1] == '6' ? 3 : 1;
  TTokens t(Data + 2, Size - 2);
  int64_t w, h, maxval;
  bool atEnd = false;
  if (!t.Number(w, atEnd) || !t.Number(h, atEnd) || !t.Number(maxval, atEnd))
    return atEnd ? Truncated() : Fail("Pixmap header is damaged.");
  if (maxval < 1 || maxval > 65535) return Fail("Pixmap header is damaged.");
  if (!SizeAllowed(w, h)) return w > 0 && h > 0 ? TooLarge() : Fail("Pixmap header is damaged.");
  const int64_t samples = w * h * channels;
  const int bytes = maxval > 255 ? 2 : 1;
  if (!ascii) {
    // One blank ends the header; the samples follow.
    if (t.P >= t.End) return Truncated();
    ++t.P;
    // Checked once for all binary samples, so the loop below can read them without further tests.
    // Text samples have no fixed length and are checked one by one.
    if (t.End - t.P < samples * bytes) return Truncated();
  }
  if (!Prepare(Bitmap, w, h, clNone)) return TooLarge();
  uint32_t* d = Bitmap.ScanLine(0);
  for (int64_t i = 0; i < w * h; ++i) {
    int64_t c[3];
    for (int k = 0; k < channels; ++k) {
      int64_t v;
      if (ascii) {
        if (!t.Number(v, atEnd)) {
          // Part of the picture may already be written; a failed decode must not leave it behind.
          Bitmap.SetSize(0, 0, clNone);
          return atEnd ? Truncated() : Fail("Pixmap data is damaged.");
        }
      } else {
        // Two-byte samples store the high byte first, unlike the other formats here.
        v = bytes == 2 ? (t.P[0] << 8 | t.P[1]) : t.P[0];
        t.P += bytes;
      }
      // Scales to 0..255 with rounding, after limiting samples above maxval. With maxval = 100 a
      // sample of 50 gives (12750 + 50) / 100 = 128.
      c[k] = (std::min(v, maxval) * 255 + maxval / 2) / maxval;
    }
    if (channels == 1) c[1] = c[2] = c[0];
    d[i] = static_cast<uint32_t>(c[2] | c[1] << 8 | c[0] << 16);
  }
  return {};
}

}  // namespace

// ---- Run-length BMP (stb_image lacks it) ---------------------------------

TDecodeResult DecodeRLEBMP(const uint8_t* Data, size_t Size, TDBitmap& Bitmap) {
  // 14 bytes of file header and 40 of picture header.
  if (Size < 54) return Truncated();
  const uint32_t dataAt = U32(Data + 10), headerSize = U32(Data + 14), compression = U32(Data + 30);
  const int64_t w = I32(Data + 18), h = I32(Data + 22);
  const int bpp = U16(Data + 28);
  // Only 8-bit and 4-bit run-length data is taken; NotHandled leaves the file to the next decoder
  // in DecodePicture.
  if (headerSize < 40 || !((compression == 1 && bpp == 8) || (compression == 2 && bpp == 4)))
    return {TDecodeStatus::NotHandled, {}};
  if (!SizeAllowed(w, h)) return w > 0 && h > 0 ? TooLarge() : Fail("Bitmap header is damaged.");
  int64_t colours = U32(Data + 46);
  if (colours == 0 || colours > (int64_t{1} << bpp)) colours = int64_t{1} << bpp;
  const int64_t paletteAt = 14 + int64_t{headerSize};
  if (paletteAt + 4 * colours > static_cast<int64_t>(Size) || dataAt >= Size) return Truncated();
  auto colour = [&](uint32_t Index) {
    return Index < colours ? U32(Data + paletteAt + 4 * Index) & 0xFFFFFF : 0u;
  };
  if (!Prepare(Bitmap, w, h, clNone)) return TooLarge();
  // Runs may skip pixels by jumps or early line ends; those keep palette colour 0.
  for (int32_t y = 0; y < h; ++y) std::fill_n(Bitmap.ScanLine(y), w, colour(0));
  // Rows bottom-up; runs never write outside the picture.
  int64_t x = 0, y = 0;
  // x advances even outside the picture, so an overlong run is cut off at the right edge instead
  // of wrapping into the next row.
  auto put = [&](uint32_t Index) {
    if (x < w && y < h) Bitmap.ScanLine(static_cast<int32_t>(h - 1 - y))[x] = colour(Index);
    ++x;
  };
  const uint8_t* p = Data + dataAt;
  const uint8_t* end = Data + Size;
  while (end - p >= 2) {
    const uint8_t count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      // In 4-bit data the two halves of the value alternate: count 5 with value 0x12 gives 1, 2,
      // 1, 2, 1.
      for (int i = 0; i < count; ++i) put(bpp == 8 ? value : (i % 2 ? value & 15 : value >> 4));
      continue;
    }
    // A count of 0 introduces a command: 0 ends the row, 1 ends the picture, 2 moves the position
    // right and up by the next two bytes, and larger values announce literal pixels.
    if (value == 0) {
      x = 0, ++y;
    } else if (value == 1) {
      return {};
    } else if (value == 2) {
      if (end - p < 2) break;
      x += p[0], y += p[1];
      p += 2;
    } else {
      // Absolute run of `value` pixels, padded to a 16-bit boundary.
      const int64_t bytes = bpp == 8 ? value : (value + 1) / 2;
      // Padding is checked with the data: 5 pixels of 4 bits need 3 bytes and occupy 4.
      if (end - p < bytes + (bytes & 1)) break;
      for (int i = 0; i < value; ++i) put(bpp == 8 ? p[i] : (i % 2 ? p[i / 2] & 15 : p[i / 2] >> 4));
      p += bytes + (bytes & 1);
    }
    // With all rows passed the picture is complete, even if the end command is absent.
    if (y >= h) return {};
  }
  return Truncated();
}

namespace {

// ---- Writers -------------------------------------------------------------

void Append16(std::vector<uint8_t>& Out, uint32_t V) {
  Out.push_back(static_cast<uint8_t>(V)), Out.push_back(static_cast<uint8_t>(V >> 8));
}
void Append32(std::vector<uint8_t>& Out, uint32_t V) { Append16(Out, V & 0xFFFF), Append16(Out, V >> 16); }

void EncodeBMP(const TDBitmap& B, std::vector<uint8_t>& Out) {
  const uint32_t w = static_cast<uint32_t>(B.Width()), h = static_cast<uint32_t>(B.Height());
  const uint64_t image = uint64_t{w} * h * 4;
  // The file size is stored in 32 bits and includes the 54 header bytes.
  if (image > 0xFFFFFFFF - 54) throw std::runtime_error("Picture is too large.");
  Out.reserve(static_cast<size_t>(54 + image));
  Out.push_back('B'), Out.push_back('M');
  Append32(Out, static_cast<uint32_t>(54 + image)), Append32(Out, 0), Append32(Out, 54);
  Append32(Out, 40), Append32(Out, w), Append32(Out, h), Append16(Out, 1), Append16(Out, 32);
  Append32(Out, 0), Append32(Out, static_cast<uint32_t>(image)), Append32(Out, 2835), Append32(Out, 2835);
  Append32(Out, 0), Append32(Out, 0);
  // The positive height in the header announces rows from the bottom up. At 32 bits per pixel they
  // need no padding.
  for (int32_t y = B.Height() - 1; y >= 0; --y) {
    const uint32_t* row = B.ScanLine(y);
    for (uint32_t x = 0; x < w; ++x) Append32(Out, row[x] & 0xFFFFFF);
  }
}

void EncodePPM(const TDBitmap& B, std::vector<uint8_t>& Out) {
  // The single line break after 255 is the one blank that separates header and samples, which
  // DecodePPM steps over.
  std::string header = "P6\n" + std::to_string(B.Width()) + " " + std::to_string(B.Height()) + "\n255\n";
  Out.assign(header.begin(), header.end());
  for (int32_t y = 0; y < B.Height(); ++y) {
    const uint32_t* row = B.ScanLine(y);
    for (int32_t x = 0; x < B.Width(); ++x)
      Out.push_back(static_cast<uint8_t>(row[x] >> 16)), Out.push_back(static_cast<uint8_t>(row[x] >> 8)),
          Out.push_back(static_cast<uint8_t>(row[x]));
  }
}

// RGB bytes, or RGBA with the key colour clear.
std::vector<uint8_t> ToBytes(const TDBitmap& B, bool WithAlpha) {
  const int n = WithAlpha ? 4 : 3;
  // Used only with alpha; EncodePicture asks for that only when a key colour is set.
  const uint32_t key = ColorToPixel(B.TransparentColor);
  std::vector<uint8_t> out(static_cast<size_t>(B.Width()) * static_cast<size_t>(B.Height()) * n);
  size_t i = 0;
  for (int32_t y = 0; y < B.Height(); ++y) {
    const uint32_t* row = B.ScanLine(y);
    for (int32_t x = 0; x < B.Width(); ++x) {
      out[i++] = static_cast<uint8_t>(row[x] >> 16), out[i++] = static_cast<uint8_t>(row[x] >> 8);
      out[i++] = static_cast<uint8_t>(row[x]);
      // The fourth byte of a pixel has no meaning and is masked off, or equal colours could fail
      // to match.
      if (WithAlpha) out[i++] = (row[x] & 0xFFFFFF) == key ? 0 : 255;
    }
  }
  return out;
}

// stb_image_write delivers its output in pieces; Context is the vector passed with the callback,
// and each piece is appended.
void StbSink(void* Context, void* Data, int Size) {
  auto* out = static_cast<std::vector<uint8_t>*>(Context);
  out->insert(out->end(), static_cast<uint8_t*>(Data), static_cast<uint8_t*>(Data) + Size);
}

void EncodeGIF(const TDBitmap& B, std::vector<uint8_t>& Out);

}  // namespace

// The comparison is exact, so the extension must come in lower case and without a dot.
bool IsPictureExtension(std::string_view Ext) {
  for (std::string_view e : {"bmp", "jpg", "jpeg", "jfif", "gif", "png", "ppm", "tga", "ico"})
    if (Ext == e) return true;
  return false;
}

TDecodeResult DecodeOwnBMP(const uint8_t* Data, size_t Size, TDBitmap& Bitmap) {
  if (Size < 54) return {TDecodeStatus::Truncated, "File is truncated."};
  if (Data[0] != 'B' || Data[1] != 'M') return {TDecodeStatus::NotBitmap, "File is not bitmap."};
  const uint32_t dataAt = U32(Data + 10), headerSize = U32(Data + 14);
  const int64_t w = I32(Data + 18), rawH = I32(Data + 22);
  const int bpp = U16(Data + 28);
  // Compressed files and other depths go on to the next decoder; a file without the BM mark has
  // already been rejected for good.
  if (U32(Data + 30) != 0 || headerSize < 40 || (bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32))
    return {TDecodeStatus::NotHandled, {}};
  // A negative height stores the rows top-down.
  const bool topDown = rawH < 0;
  const int64_t h = topDown ? -rawH : rawH;
  // A file without any pixels is accepted and gives an empty picture; Prepare is called just to
  // clear the bitmap, so its result is ignored.
  if (w <= 0 || h == 0) {
    Prepare(Bitmap, 0, 0, clNone);
    return {};
  }
  if (!SizeAllowed(w, h)) return TooLarge();
  // Padded to 32 bits: three 24-bit pixels fill 9 bytes, and (72 + 31) / 32 * 4 gives 12.
  const int64_t rowSize = (w * bpp + 31) / 32 * 4;
  int64_t colours = U32(Data + 46);
  if (bpp <= 8 && (colours == 0 || colours > (int64_t{1} << bpp))) colours = int64_t{1} << bpp;
  const int64_t paletteAt = 14 + int64_t{headerSize};
  if (bpp <= 8 && paletteAt + 4 * colours > static_cast<int64_t>(Size)) return Truncated();
  // dataAt is widened to 64 bits here, so a huge offset cannot wrap past the test.
  if (dataAt + rowSize * h > static_cast<int64_t>(Size)) return Truncated();
  if (!Prepare(Bitmap, w, h, clWhite)) return TooLarge();
  for (int64_t i = 0; i < h; ++i) {
    const uint8_t* row = Data + dataAt + i * rowSize;
    uint32_t* d = Bitmap.ScanLine(static_cast<int32_t>(topDown ? i : h - 1 - i));
    for (int64_t x = 0; x < w; ++x) {
      uint32_t index;
      switch (bpp) {
        case 4: index = (row[x / 2] >> (x % 2 ? 0 : 4)) & 15; break;
        case 8: index = row[x]; break;
        // The file has the same byte order as the bitmap, so nothing is swapped. The continue goes
        // to the next pixel, past the palette lookup.
        case 24: d[x] = static_cast<uint32_t>(row[3 * x] | row[3 * x + 1] << 8 | row[3 * x + 2] << 16); continue;
        default: d[x] = U32(row + 4 * x) & 0xFFFFFF; continue;
      }
      d[x] = index < colours ? U32(Data + paletteAt + 4 * index) & 0xFFFFFF : 0;
    }
  }
  return {};
}

TDecodeResult DecodePicture(std::string_view Ext, const uint8_t* Data, size_t Size, TDBitmap& Bitmap) {
  // Clears the old picture first, since some decoders return before touching the bitmap.
  Bitmap.SetSize(0, 0, clNone);
  Bitmap.Transparent = false;
  Bitmap.TransparentColor = clNone;
  TDecodeResult r;
  if (Ext == "bmp") {
    r = DecodeOwnBMP(Data, Size, Bitmap);
    // Each step runs only if the one before answered NotHandled; a truncated or otherwise refused
    // file ends the chain with its own message.
    if (r.Status == TDecodeStatus::NotHandled) r = DecodeRLEBMP(Data, Size, Bitmap);
    if (r.Status == TDecodeStatus::NotHandled) r = DecodeStb(Data, Size, Bitmap, TAlphaRule::PNG);
  } else if (Ext == "jpg" || Ext == "jpeg" || Ext == "jfif") {
    // stb_image recognises formats by content, so without the signature test it would accept
    // another format under this extension.
    r = StartsWith(Data, Size, "\xFF\xD8") ? DecodeStb(Data, Size, Bitmap, TAlphaRule::PNG)
                                           : Fail("File is not a JPEG picture.");
  } else if (Ext == "gif") {
    r = StartsWith(Data, Size, "GIF8") ? DecodeStb(Data, Size, Bitmap, TAlphaRule::GIF)
                                       : Fail("File is not a GIF picture.");
  } else if (Ext == "png") {
    r = StartsWith(Data, Size, PNGMagic) ? DecodeStb(Data, Size, Bitmap, TAlphaRule::PNG)
                                         : Fail("File is not a PNG picture.");
  } else if (Ext == "tga") {
    // TGA files have no signature at their start, so the decision is left to stb_image.
    r = DecodeStb(Data, Size, Bitmap, TAlphaRule::PNG);
  } else if (Ext == "ppm") {
    r = DecodePPM(Data, Size, Bitmap);
  } else if (Ext == "ico") {
    r = DecodeICO(Data, Size, Bitmap);
  } else {
    r = Fail("Picture format not supported.");
  }
  // A decoder can fail after it has written rows, as with run-length data that breaks off; the
  // caller then still gets an empty picture.
  if (r.Status != TDecodeStatus::Ok) {
    Bitmap.SetSize(0, 0, clNone);
    Bitmap.Transparent = false;
    Bitmap.TransparentColor = clNone;
  }
  return r;
}

bool EncodePicture(std::string_view Ext, const TDBitmap& Bitmap, std::vector<uint8_t>& Out) {
  Out.clear();
  // Icons can be read but not written. An unwritable extension gives false, while an empty picture
  // or a failed writer throws.
  const bool known = IsPictureExtension(Ext) && Ext != "ico";
  if (!known) return false;
  if (Bitmap.Empty()) throw std::runtime_error("Picture is empty.");
  const int w = Bitmap.Width(), h = Bitmap.Height();
  bool ok = true;
  if (Ext == "bmp") {
    EncodeBMP(Bitmap, Out);
  } else if (Ext == "ppm") {
    EncodePPM(Bitmap, Out);
  } else if (Ext == "gif") {
    EncodeGIF(Bitmap, Out);
  } else if (Ext == "png") {
    // Only PNG output carries transparency through the key colour; without a key three channels
    // are enough.
    const bool alpha = Bitmap.Transparent && Bitmap.TransparentColor != clNone;
    std::vector<uint8_t> bytes = ToBytes(Bitmap, alpha);
    // A global variable of stb_image_write, so the setting stays in force for later PNG output
    // too.
    stbi_write_png_compression_level = 9;
    const int n = alpha ? 4 : 3;
    ok = stbi_write_png_to_func(StbSink, &Out, w, h, n, bytes.data(), w * n) != 0;
  } else if (Ext == "tga") {
    std::vector<uint8_t> bytes = ToBytes(Bitmap, false);
    ok = stbi_write_tga_to_func(StbSink, &Out, w, h, 3, bytes.data()) != 0;
  } else {
    // Only the three JPEG extensions are left here; 90 is the quality.
    std::vector<uint8_t> bytes = ToBytes(Bitmap, false);
    ok = stbi_write_jpg_to_func(StbSink, &Out, w, h, 3, bytes.data(), 90) != 0;
  }
  if (!ok) throw std::runtime_error("Picture cannot be written.");
  return true;
}

namespace {
// GIF: the colours reduced to a fixed 6 × 7 × 6 palette with Floyd–Steinberg
// dithering, then LZW-compressed in one image block.
void EncodeGIF(const TDBitmap& B, std::vector<uint8_t>& Out) {
  const int w = B.Width(), h = B.Height();
  // The format stores both sides in 16 bits.
  if (w > 0xFFFF || h > 0xFFFF) throw std::runtime_error("Picture is too large.");
  // level finds the nearest of n steps, value turns a step back into 0..255. For v = 100 and n = 6
  // they give step (500 + 127) / 255 = 2 and value 102, an error of -2.
  auto level = [](int v, int n) { return (v * (n - 1) + 127) / 255; };
  auto value = [](int l, int n) { return l * 255 / (n - 1); };
  std::vector<uint8_t> index(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Errors carried to the next row, per channel (blue, green, red), in sixteenths.
  std::vector<int> err(static_cast<size_t>(w + 2) * 3 * 2, 0);
  int* cur = err.data();
  int* next = err.data() + (w + 2) * 3;
  for (int y = 0; y < h; ++y) {
    // After the swap this row still holds the errors of an earlier row and must be cleared before
    // new ones are added.
    std::fill(next, next + (w + 2) * 3, 0);
    const uint32_t* row = B.ScanLine(y);
    for (int x = 0; x < w; ++x) {
      int q[3], l[3];
      static constexpr int Levels[3] = {6, 7, 6};
      for (int k = 0; k < 3; ++k) {
        int v = std::clamp(static_cast<int>((row[x] >> (8 * k)) & 0xFF) + cur[(x + 1) * 3 + k] / 16, 0, 255);
        l[k] = level(v, Levels[k]);
        q[k] = v - value(l[k], Levels[k]);
        // The shares 7 (right), 3, 5 and 1 (below) add up to 16, so the whole error is passed on;
        // an error of -2 adds -14, -6, -10 and -2 sixteenths.
        cur[(x + 2) * 3 + k] += q[k] * 7;
        next[x * 3 + k] += q[k] * 3;
        next[(x + 1) * 3 + k] += q[k] * 5;
        next[(x + 2) * 3 + k] += q[k];
      }
      // l[2] is red, l[1] green, l[0] blue. White gives 5 * 42 + 6 * 6 + 5 = 251, so the indices
      // fill 0..251.
      index[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(l[2] * 42 + l[1] * 6 + l[0]);
    }
    std::swap(cur, next);
  }
  Out.insert(Out.end(), {'G', 'I', 'F', '8', '9', 'a'});
  Append16(Out, static_cast<uint32_t>(w)), Append16(Out, static_cast<uint32_t>(h));
  Out.insert(Out.end(), {0xF7, 0, 0});  // global table of 256 entries
  for (int i = 0; i < 256; ++i) {
    // Undoes the index formula above, and the entries must match what value returns, or the
    // dithering would correct errors against other colours. The last four entries are never used
    // and stay black.
    int r = i / 42, g = i / 6 % 7, b = i % 6;
    if (i >= 252) r = g = b = 0;
    Out.push_back(static_cast<uint8_t>(r * 255 / 5)), Out.push_back(static_cast<uint8_t>(g * 255 / 6));
    Out.push_back(static_cast<uint8_t>(b * 255 / 5));
  }
  // The image descriptor: position 0, 0, the full size, no table of its own. The 8 after it is the
  // LZW code size for 256 colours.
  Out.push_back(0x2C);
  Append32(Out, 0), Append16(Out, static_cast<uint32_t>(w)), Append16(Out, static_cast<uint32_t>(h));
  Out.push_back(0), Out.push_back(8);
  // LZW with codes of growing width; the table restarts when full.
  std::vector<uint8_t> block;
  uint32_t bits = 0;
  int nbits = 0;
  // Codes are packed from the lowest bit up. At most 7 bits wait when a code of up to 12 arrives,
  // so 32 bits suffice. Full bytes gather in blocks of at most 255, each written behind its length
  // byte.
  auto emit = [&](int code, int width) {
    bits |= static_cast<uint32_t>(code) << nbits;
    nbits += width;
    while (nbits >= 8) {
      block.push_back(static_cast<uint8_t>(bits));
      bits >>= 8;
      nbits -= 8;
      if (block.size() == 255) Out.push_back(255), Out.insert(Out.end(), block.begin(), block.end()), block.clear();
    }
  };
  // Codes 0..255 are the colours themselves, so the first free one is 258.
  constexpr int Clear = 256, EndCode = 257;
  // Indexed by the code of a known string times 256 plus the next colour; holds the code of the
  // longer string, or -1.
  std::vector<int> table(4096 * 256, -1);
  int nextCode = 258, width = 9;
  emit(Clear, width);
  int prefix = index.empty() ? -1 : index[0];
  for (size_t i = 1; i < index.size(); ++i) {
    const int c = index[i];
    int& slot = table[static_cast<size_t>(prefix) * 256 + static_cast<size_t>(c)];
    // As long as the string is known it just grows; a code is written when the next pixel no
    // longer fits.
    if (slot >= 0) {
      prefix = slot;
      continue;
    }
    emit(prefix, width);
    if (nextCode < 4096) {
      slot = nextCode++;
      // The reader adds each entry one code later than the writer. So the width rises only when
      // nextCode reaches 513, after code 512 was assigned, and the reader then has 511.
      if (nextCode > (1 << width) && width < 12) ++width;
    } else {
      // The clear code still goes out at the old width; only then do both sides start again with 9
      // bits.
      emit(Clear, width);
      std::fill(table.begin(), table.end(), -1);
      nextCode = 258;
      width = 9;
    }
    // The pixel that did not fit starts the next string.
    prefix = c;
  }
  if (prefix >= 0) emit(prefix, width);
  emit(EndCode, width);
  // Fills the last byte with zero bits, so no code stays behind in the buffer.
  if (nbits > 0) emit(0, 8 - nbits);
  if (!block.empty()) Out.push_back(static_cast<uint8_t>(block.size())), Out.insert(Out.end(), block.begin(), block.end());
  // A block of length 0 ends the image data, and the byte after it ends the file.
  Out.push_back(0);
  Out.push_back(0x3B);
}
}  // namespace
