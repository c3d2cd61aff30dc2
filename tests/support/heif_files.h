/*
 * Encodes one picture to HEIC bytes in memory. WriteHeic copies the pixels into a libheif image,
 * encodes it with the wanted orientation, attaches the metadata to the encoded image and collects
 * the output through a writer callback. A failure to get the encoder, create the image, encode or
 * write gives an empty vector.
 */
#pragma once
// HEIC files written with libheif's own HEVC encoder, for the tests and the
// fuzz seeds: we only read HEIF, so the files come from the library.
#include <libheif/heif.h>

#include <cstdint>
#include <vector>

namespace vantrel::testing {

// `pixels` must hold width * height * 3 bytes, or * 4 with alpha, without row padding; WriteHeic
// reads that many unchecked.
struct HeifPicture {
  int width = 0;
  int height = 0;
  bool alpha = false;
  // Red-green-blue(-alpha) rows from the top.
  std::vector<std::uint8_t> pixels;
  int orientation = 1;  // EXIF meaning, written as irot and imir boxes
  std::vector<std::uint8_t> exif;  // a TIFF structure
  std::vector<std::uint8_t> xmp;
  std::vector<std::uint8_t> icc;
  int quality = 90;
};

// The HEIC file of the picture, or nothing when libheif cannot write one.
inline std::vector<std::uint8_t> WriteHeic(const HeifPicture& picture) {
  std::vector<std::uint8_t> file;
  heif_context* context = heif_context_alloc();
  heif_encoder* encoder = nullptr;
  heif_image* image = nullptr;
  heif_encoding_options* options = heif_encoding_options_alloc();
  const int channels = picture.alpha ? 4 : 3;
  // Every exit goes through here. The image and encoder may still be null on an early one, and
  // `file` is then still empty.
  const auto done = [&] {
    heif_encoding_options_free(options);
    if (image) heif_image_release(image);
    if (encoder) heif_encoder_release(encoder);
    heif_context_free(context);
    return file;
  };
  if (heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code != heif_error_Ok) return done();
  heif_encoder_set_lossy_quality(encoder, picture.quality);
  if (heif_image_create(picture.width, picture.height, heif_colorspace_RGB,
                        picture.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &image)
          .code != heif_error_Ok)
    return done();
  heif_image_add_plane(image, heif_channel_interleaved, picture.width, picture.height, 8);
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
  // libheif may pad its rows, so the plane advances by `stride` while the source advances by width
  // * channels.
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width * channels; ++x)
      plane[y * stride + x] = picture.pixels[static_cast<std::size_t>(y * picture.width * channels + x)];
  if (!picture.icc.empty()) heif_image_set_raw_color_profile(image, "prof", picture.icc.data(), picture.icc.size());
  // The values of heif_orientation equal the EXIF numbers 1 to 8, so a cast is enough.
  options->image_orientation = static_cast<heif_orientation>(picture.orientation);
  heif_image_handle* handle = nullptr;
  if (heif_context_encode_image(context, image, encoder, options, &handle).code != heif_error_Ok) return done();
  // Metadata needs the handle of the encoded image, so it comes after encoding, and before the
  // context is written.
  if (!picture.exif.empty())
    heif_context_add_exif_metadata(context, handle, picture.exif.data(), static_cast<int>(picture.exif.size()));
  if (!picture.xmp.empty())
    heif_context_add_XMP_metadata(context, handle, picture.xmp.data(), static_cast<int>(picture.xmp.size()));
  heif_image_handle_release(handle);
  heif_writer writer{1, [](heif_context*, const void* data, size_t size, void* into) {
                       auto* bytes = static_cast<std::vector<std::uint8_t>*>(into);
                       bytes->insert(bytes->end(), static_cast<const std::uint8_t*>(data),
                                     static_cast<const std::uint8_t*>(data) + size);
                       return heif_error{heif_error_Ok, heif_suberror_Unspecified, ""};
                     }};
  // Clearing drops whatever the callback had collected before the failure, so no partial file gets
  // out.
  if (heif_context_write(context, &writer, &file).code != heif_error_Ok) file.clear();
  return done();
}

}  // namespace vantrel::testing
