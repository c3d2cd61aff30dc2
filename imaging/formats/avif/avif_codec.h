#pragma once
#include "common/bytes.h"
#include "common/result.h"
#include "imaging/pixels/bitmap.h"
#include "imaging/formats/codec_types.h"

// AVIF through libavif: read with dav1d at 8, 10 or 12 bits (rounded to 8),
// written at 8 bits with one AV1 encoder; alpha both ways. The clean
// aperture, rotation and mirroring boxes are applied on reading (in that
// order), which libavif itself does not do.
namespace vantrel::imaging {

Result<Bitmap> DecodeAvif(ByteView bytes);
// Also says when a clean aperture box was ignored because it does not fit.
Result<Bitmap> DecodeAvifNoting(ByteView bytes, MetadataNotes& notes);
Result<PictureSize> ProbeAvif(ByteView bytes);
// Carries the picture's metadata when options.keepMetadata is set: libavif
// takes it before it encodes.
Result<Bytes> EncodeAvif(const Bitmap& bitmap, const EncodeOptions& options = {});

// The AV1 encoders libavif is built with. EncodeAvif uses the one chosen by
// measurement; the benchmark compares them all.
enum class Av1Encoder { Aom, Svt, Rav1e };
inline constexpr Av1Encoder kChosenAv1Encoder = Av1Encoder::Aom;
Result<Bytes> EncodeAvifWith(Av1Encoder encoder, const Bitmap& bitmap, const EncodeOptions& options);

// The AV1 quantizer (0 best to 63 worst) of a quality 0 to 100, as libheif
// maps it for the peers that write AVIF through it.
int AvifQuantizerForQuality(int quality);
// libavif's speed (0 slowest to 10 fastest) for our effort (1 to 9; 0: our default).
int AvifSpeedForEffort(int effort);

}  // namespace vantrel::imaging
