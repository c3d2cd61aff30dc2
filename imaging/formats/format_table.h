#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "common/bytes.h"
#include "common/result.h"
#include "imaging/formats/bmff/ftyp_brands.h"
#include "imaging/formats/bmp/bmp_codec.h"
#include "imaging/formats/codec_module.h"
#include "imaging/formats/codec_types.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/formats/jpeg/metadata_jpeg.h"
#include "imaging/formats/png/metadata_png.h"
#include "imaging/formats/png/png_codec.h"
#include "imaging/pixels/bitmap.h"

// Every format the program knows, in one row each: how its files are named and
// recognised, what they can hold, and the codec behind it. A new format is its
// codec room plus one row here; a codec with heavy libraries is a module of its
// own (codec_module.h), and its row names the module.
namespace vantrel::imaging {

// Bytes at a fixed place of a file that say it is of a format.
struct Magic {
  std::size_t offset = 0;
  std::string_view bytes;
};

// The metadata blocks a format's files hold (PictureMetadata).
struct MetadataKinds {
  bool exif = false;
  bool xmp = false;
  bool icc = false;

  constexpr bool any() const { return exif || xmp || icc; }
};

// What an encoder takes beyond the picture it is given, in bytes per pixel of
// that picture: at its usual settings, lossless, and at the two highest
// efforts. Peak resident memory of one-picture runs on 12-megapixel
// photographs, less the picture itself; the run's workers are sized by it.
struct EncoderMemory {
  double usual = 0;
  double lossless = 0;
  double mostEffort = 0;

  constexpr double bytesPerPixel(const EncodeOptions& options) const {
    double bytes = usual;
    if (options.lossless && lossless > bytes) bytes = lossless;
    if (options.effort >= 8 && mostEffort > bytes) bytes = mostEffort;
    return bytes;
  }
};

struct FormatRow {
  Format format;
  // The extension results are written under and the lists show, with its dot.
  std::string_view extension;
  // Other extensions of the same format, without the dot: a source named so is
  // written back in this format.
  std::array<std::string_view, 4> aliases;
  // A file is of this format when any one of these matches.
  std::array<Magic, 4> magic;
  MetadataKinds metadata;
  bool holdsAlpha;
  Result<Bitmap> (*decode)(ByteView);
  Result<PictureSize> (*probe)(ByteView);
  // nullptr where the format holds no metadata.
  PictureMetadata (*readMetadata)(ByteView);
  void (*addMetadata)(Bytes&, const PictureMetadata&, MetadataNotes*);
  // nullptr for a format that is only read.
  Result<Bytes> (*encode)(const Bitmap&, const EncodeOptions&);
  EncoderMemory encoderMemory;
  // The decoder that also says what it worked around; nullptr where decode
  // has nothing to say.
  Result<Bitmap> (*decodeNoting)(ByteView, MetadataNotes&) = nullptr;
  // For signatures that are not at a fixed place (the brands of a file type
  // box); nullptr where the magic bytes say it all.
  bool (*recognise)(ByteView) = nullptr;
  // The codec module (its file name without .so) that the FromModule
  // functions of this row reach; empty for a codec linked into the program.
  std::string_view module = {};

  constexpr bool writable() const { return encode != nullptr; }
};

inline constexpr MetadataKinds kNoMetadata{};
inline constexpr MetadataKinds kCameraMetadata{.exif = true, .xmp = true, .icc = true};

// In the order the window lists the formats.
inline constexpr FormatRow kFormats[] = {
    // SOI alone: the decoder reads a file whose SOI is followed by stray bytes, with a note.
    {Format::Jpeg, ".jpg", {"jpeg", "jpe", "jfif", "jif"}, {{{0, "\xFF\xD8"}}}, kCameraMetadata, false,
     DecodeJpeg, ProbeJpeg, ReadJpegMetadata, AddJpegMetadata, EncodeJpeg, {1, 1, 1}, DecodeJpegNoting},
    {Format::Bmp, ".bmp", {}, {{{0, "BM"}}}, kNoMetadata, false,
     DecodeBmp, ProbeBmp, nullptr, nullptr, EncodeBmp, {3, 3, 3}},
    {Format::Gif, ".gif", {}, {{{0, "GIF87a"}, {0, "GIF89a"}}}, kNoMetadata, true,
     FromModule<Format::Gif>::decode, FromModule<Format::Gif>::probe, nullptr, nullptr, FromModule<Format::Gif>::encode,
     {5, 5, 5}, nullptr, nullptr, "codec_gif"},
    // PNG: a grainy photograph goes to libdeflate whole, with a filtered copy
    // and the output beside the picture (106 MB peak for 12 megapixels,
    // against 57 MB when igzip streams it).
    {Format::Png, ".png", {}, {{{0, "\x89PNG\r\n\x1A\n"}}}, kCameraMetadata, true,
     DecodePng, ProbePng, ReadPngMetadata, AddPngMetadata, EncodePng, {8, 8, 8}},
    // Classic TIFF, then BigTIFF (64-bit offsets), which libtiff reads alike.
    {Format::Tiff, ".tiff", {"tif"},
     {{{0, std::string_view("II*\0", 4)}, {0, std::string_view("MM\0*", 4)}, {0, std::string_view("II+\0", 4)},
       {0, std::string_view("MM\0+", 4)}}},
     kCameraMetadata, true, FromModule<Format::Tiff>::decode, FromModule<Format::Tiff>::probe,
     FromModule<Format::Tiff>::readMetadata, FromModule<Format::Tiff>::addMetadata, FromModule<Format::Tiff>::encode,
     {4, 4, 4}, nullptr, nullptr, "codec_tiff"},
    // The newer formats, after the five the window was designed with. Their
    // decoders read the metadata with the pixels; AVIF and JPEG XL encoders
    // take it before they encode, so their second step only reports.
    {Format::Webp, ".webp", {}, {{{8, "WEBP"}}}, kCameraMetadata, true,
     FromModule<Format::Webp>::decode, FromModule<Format::Webp>::probe, nullptr, FromModule<Format::Webp>::addMetadata,
     FromModule<Format::Webp>::encode, {3, 28, 3}, nullptr, nullptr, "codec_webp"},
    {Format::Avif, ".avif", {}, {}, kCameraMetadata, true,
     FromModule<Format::Avif>::decode, FromModule<Format::Avif>::probe, nullptr, nullptr,
     FromModule<Format::Avif>::encode, {19, 35, 34}, FromModule<Format::Avif>::decodeNoting, IsAvifFile, "codec_avif"},
    {Format::Jxl, ".jxl", {}, {{{0, "\xFF\x0A"}, {0, std::string_view("\0\0\0\x0CJXL \r\n\x87\n", 12)}}},
     kCameraMetadata, true, FromModule<Format::Jxl>::decode, FromModule<Format::Jxl>::probe, nullptr,
     FromModule<Format::Jxl>::addMetadata, FromModule<Format::Jxl>::encode, {44, 77, 274}, nullptr, nullptr, "codec_jxl"},
    // Read only: HEVC encoding is not offered.
    {Format::Heif, ".heic", {"heif", "hif"}, {}, kCameraMetadata, true,
     FromModule<Format::Heif>::decode, FromModule<Format::Heif>::probe, nullptr, nullptr, nullptr, {}, nullptr,
     IsHeifFile, "codec_heif"},
};

// The row of a format; nullptr for a number that names none.
const FormatRow* FindFormat(Format format);

// The format whose magic bytes open bytes.
const FormatRow* SniffFormat(ByteView bytes);

struct ExtensionRules {
  // "JPG" is "jpg".
  bool ignoreCase = true;
  // "jpeg", "jpe", "jfif", "jif" and "tif" name their formats as well as the listed extensions.
  bool aliases = true;
};

// The format an extension (without its dot) names, if any.
std::optional<Format> FormatForExtension(std::string_view extension, ExtensionRules rules = {});

// The listed extension of a format, with its dot; empty for a number that names none.
std::string_view ExtensionForFormat(Format format);

// The format a picture is written back in, given its source extension
// (without the dot, any letter case). Unknown extensions give BMP.
Format FormatCodeForExtension(std::string_view extension);

// Whether files of a format hold camera data and colour profiles.
bool FormatCarriesMetadata(Format format);

// Whether files of a format hold transparency (GIF's only as on or off).
bool FormatHoldsAlpha(Format format);

}  // namespace vantrel::imaging
