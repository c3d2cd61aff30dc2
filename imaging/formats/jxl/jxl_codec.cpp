#include "imaging/formats/jxl/jxl_codec.h"

#include <jxl/decode_cxx.h>
#include <jxl/encode_cxx.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "imaging/formats/borrowed_threads.h"
#include "imaging/pixels/buffer_reuse.h"
#include "imaging/metadata/exif_orientation.h"
#include "imaging/metadata/metadata_blocks.h"
#include "translation/catalogue.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

// libjxl's parallel loops on the run's idle workers.
JxlParallelRetCode onLentWorkers(void* lent, void* opaque, JxlParallelRunInit start, JxlParallelRunFunction work,
                                 std::uint32_t begin, std::uint32_t end) {
  const auto* workers = static_cast<const LentWorkers*>(lent);
  return workers->parallelFor(workers->run, opaque, start, work, begin, end);
}

constexpr const char* kDamaged = translation::TrLater("JPEG XL 文件已损坏");
// A metadata box may not grow past this on decompression: a few bytes of
// Brotli can claim gigabytes, and real EXIF and XMP are far smaller.
constexpr std::size_t kMaxBoxBytes = 4u << 20;

template <class T>
Result<T> damaged(const char* detail) {
  return Result<T>::failure(std::string(Tr(kDamaged)) + " (" + detail + ")");
}

bool isSrgb(const JxlColorEncoding& c) {
  return c.color_space == JXL_COLOR_SPACE_RGB && c.white_point == JXL_WHITE_POINT_D65 &&
         c.primaries == JXL_PRIMARIES_SRGB && c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// A metadata box being read: its bytes grow until the box is whole.
struct Box {
  Bytes* into = nullptr;
  Bytes buffer;
  bool exif = false;
};

class Reader {
 public:
  explicit Reader(ByteView bytes) : bytes_(bytes), decoder_(JxlDecoderMake(nullptr)) {}

  // The picture's size once the header has been read.
  PictureSize size() const { return size_; }

  // Decodes the first frame (and a still picture's boxes to its end), or
  // only the header when probing.
  Result<Bitmap> read(bool headerOnly = false) {
    if (!decoder_) return Result<Bitmap>::failure(Tr("JPEG XL 解码器无法启动"));
    JxlDecoder* d = decoder_.get();
    const int events = headerOnly ? JXL_DEC_BASIC_INFO
                                  : JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE | JXL_DEC_BOX;
    if (JxlDecoderSubscribeEvents(d, events) != JXL_DEC_SUCCESS) return damaged<Bitmap>("events");
    if (!headerOnly) JxlDecoderSetDecompressBoxes(d, JXL_TRUE);
    // The pixels are the same whatever the threads.
    if (const LentWorkers* lent = headerOnly ? nullptr : LentToDecoder())
      JxlDecoderSetParallelRunner(d, onLentWorkers, const_cast<LentWorkers*>(lent));
    JxlDecoderSetInput(d, bytes_.data(), bytes_.size());
    JxlDecoderCloseInput(d);
    for (;;) {
      const JxlDecoderStatus status = JxlDecoderProcessInput(d);
      // Past the picture, a fault costs only the boxes it cuts off.
      if (pictureDone_ && (status == JXL_DEC_ERROR || status == JXL_DEC_NEED_MORE_INPUT)) {
        dropBox();
        return finish();
      }
      switch (status) {
        case JXL_DEC_ERROR: return damaged<Bitmap>("codestream error");
        case JXL_DEC_NEED_MORE_INPUT: return damaged<Bitmap>("truncated");
        case JXL_DEC_BASIC_INFO: {
          if (std::string wrong = basicInfo(); !wrong.empty()) return Result<Bitmap>::failure(wrong);
          if (headerOnly) return Bitmap{};
          break;
        }
        case JXL_DEC_COLOR_ENCODING: colourEncoding(); break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
          // Only now, once the frame's header has been read: a few bytes can
          // declare a picture of hundreds of megabytes.
          auto made = Bitmap::createForOverwrite(size_.width, size_.height, static_cast<int>(format_.num_channels));
          if (!made) return made;
          picture_ = std::move(made).value();
          if (JxlDecoderSetImageOutCallback(d, &format_, &Reader::takePixels, this) != JXL_DEC_SUCCESS)
            return damaged<Bitmap>("output");
          break;
        }
        case JXL_DEC_BOX:
        case JXL_DEC_BOX_NEED_MORE_OUTPUT: onBox(status); break;
        // A still picture is read to its end, for the boxes after the
        // codestream; an animation's further frames are not decoded.
        case JXL_DEC_FULL_IMAGE:
          pictureDone_ = true;
          if (info_.have_animation) {
            finishBox();
            readLaterBoxes();
            return finish();
          }
          break;
        case JXL_DEC_SUCCESS: finishBox(); return finish();
        default: break;
      }
    }
  }

 private:
  std::string basicInfo() {
    if (JxlDecoderGetBasicInfo(decoder_.get(), &info_) != JXL_DEC_SUCCESS) return std::string(Tr(kDamaged)) + " (header)";
    // Orientations 5 to 8 exchange width and height on output.
    const bool turned = info_.orientation >= JXL_ORIENT_TRANSPOSE;
    const std::uint64_t width = turned ? info_.ysize : info_.xsize, height = turned ? info_.xsize : info_.ysize;
    if (width == 0 || height == 0 || width * height > static_cast<std::uint64_t>(Bitmap::kMaxPixels))
      return Tr("JPEG XL 图片过大");
    const int channels = info_.alpha_bits > 0 ? 4 : 3;
    format_ = {static_cast<std::uint32_t>(channels), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    size_ = {static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
    return {};
  }

  // Pixels kept in their own space come with their profile. Pixels coded in
  // XYB are asked for in the colour space the file names, when it names one
  // libjxl can convert to (Display P3, say), and come with the profile of
  // that space, as libvips reads them: converting them to sRGB would clip
  // the colours outside it. A file that names its space only by an ICC
  // profile is read as sRGB, which libjxl can make without a colour manager.
  void colourEncoding() {
    JxlDecoder* d = decoder_.get();
    JxlColorEncoding encoding;
    const bool named =
        JxlDecoderGetColorAsEncodedProfile(d, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &encoding) == JXL_DEC_SUCCESS;
    if (!info_.uses_original_profile) {
      // Grey comes out as sRGB grey, which needs no profile.
      const bool grey = info_.num_color_channels == 1;
      if (grey || !named || encoding.color_space != JXL_COLOR_SPACE_RGB) JxlColorEncodingSetToSRGB(&encoding, grey);
      if (JxlDecoderSetPreferredColorProfile(d, &encoding) != JXL_DEC_SUCCESS) {
        JxlColorEncodingSetToSRGB(&encoding, grey);
        JxlDecoderSetPreferredColorProfile(d, &encoding);
      }
      if (grey) return;
    }
    if (JxlDecoderGetColorAsEncodedProfile(d, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) == JXL_DEC_SUCCESS &&
        isSrgb(encoding))
      return;
    std::size_t size = 0;
    if (JxlDecoderGetICCProfileSize(d, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS || size == 0 ||
        size > kMaxBoxBytes)
      return;
    metadata_.icc.resize(size);
    if (JxlDecoderGetColorAsICCProfile(d, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, metadata_.icc.data(), size) !=
        JXL_DEC_SUCCESS)
      metadata_.icc.clear();
  }

  static void takePixels(void* opaque, std::size_t x, std::size_t y, std::size_t count, const void* pixels) {
    auto* self = static_cast<Reader*>(opaque);
    Bitmap& picture = self->picture_;
    const int channels = picture.channels();
    const auto* in = static_cast<const std::uint8_t*>(pixels);
    std::uint8_t* out = picture.row(static_cast<std::int32_t>(y)) + x * channels;
    for (std::size_t i = 0; i < count; ++i, in += channels, out += channels) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
      if (channels == 4) out[3] = in[3];
    }
  }

  void onBox(JxlDecoderStatus status) {
    if (status == JXL_DEC_BOX) {
      finishBox();
      startBox();
    } else if (!growBox()) {
      dropBox();
    }
  }

  // The boxes of an animation, after its first frame too: a second decoder
  // that is asked for boxes alone walks them without decoding any frame.
  // Those already read are not read again (the first of a kind wins).
  void readLaterBoxes() {
    if (JxlSignatureCheck(bytes_.data(), bytes_.size()) != JXL_SIG_CONTAINER) return;
    decoder_ = JxlDecoderMake(nullptr);
    JxlDecoder* d = decoder_.get();
    if (!d || JxlDecoderSubscribeEvents(d, JXL_DEC_BOX) != JXL_DEC_SUCCESS) return;
    JxlDecoderSetDecompressBoxes(d, JXL_TRUE);
    JxlDecoderSetInput(d, bytes_.data(), bytes_.size());
    JxlDecoderCloseInput(d);
    for (;;) {
      const JxlDecoderStatus status = JxlDecoderProcessInput(d);
      if (status == JXL_DEC_BOX || status == JXL_DEC_BOX_NEED_MORE_OUTPUT) {
        onBox(status);
        continue;
      }
      if (status == JXL_DEC_SUCCESS) finishBox();
      else dropBox();
      return;
    }
  }

  void dropBox() {
    if (box_.into) JxlDecoderReleaseBoxBuffer(decoder_.get());
    box_ = Box{};
  }

  void startBox() {
    JxlBoxType type;
    if (JxlDecoderGetBoxType(decoder_.get(), type, JXL_TRUE) != JXL_DEC_SUCCESS) return;
    const bool exif = std::memcmp(type, "Exif", 4) == 0, xmp = std::memcmp(type, "xml ", 4) == 0;
    if (!exif && !xmp) return;
    Bytes& into = exif ? exifBox_ : metadata_.xmp;
    if (!into.empty()) return;  // the first box of a kind wins
    box_.into = &into;
    box_.exif = exif;
    box_.buffer.resize(64u << 10);
    JxlDecoderSetBoxBuffer(decoder_.get(), box_.buffer.data(), box_.buffer.size());
  }

  bool growBox() {
    if (!box_.into) return false;
    const std::size_t used = box_.buffer.size() - JxlDecoderReleaseBoxBuffer(decoder_.get());
    if (box_.buffer.size() >= kMaxBoxBytes) {
      metadata_.notes.emplace_back(box_.exif ? Tr(kExifDropped) : Tr("XMP 数据过大, 已丢弃"));
      return false;
    }
    box_.buffer.resize(std::min(kMaxBoxBytes, box_.buffer.size() * 2));
    JxlDecoderSetBoxBuffer(decoder_.get(), box_.buffer.data() + used, box_.buffer.size() - used);
    return true;
  }

  void finishBox() {
    if (!box_.into) return;
    box_.buffer.resize(box_.buffer.size() - JxlDecoderReleaseBoxBuffer(decoder_.get()));
    *box_.into = std::move(box_.buffer);
    box_ = Box{};
  }

  Result<Bitmap> finish() {
    if (!pictureDone_) return damaged<Bitmap>("no frame");
    // The Exif box starts with the offset of its TIFF header.
    if (exifBox_.size() >= 4) {
      const std::uint64_t offset = std::uint64_t{exifBox_[0]} << 24 | exifBox_[1] << 16 | exifBox_[2] << 8 | exifBox_[3];
      if (offset <= exifBox_.size() - 4) TakeExif(ByteView(exifBox_).subspan(4 + offset), metadata_);
      else metadata_.notes.emplace_back(Tr(kExifDropped));
    }
    // libjxl has turned the pixels as the codestream says.
    SetExifOrientationUpright(metadata_.exif);
    picture_.metadata() = std::move(metadata_);
    return std::move(picture_);
  }

  ByteView bytes_;
  JxlDecoderPtr decoder_;
  JxlBasicInfo info_{};
  JxlPixelFormat format_{};
  PictureSize size_{};  // as shown, turned
  Bitmap picture_;
  PictureMetadata metadata_;
  Bytes exifBox_;
  Box box_;
  bool pictureDone_ = false;
};

template <class T>
Result<T> encodeFailure(JxlEncoder* encoder) {
  return Result<T>::failure(Tr("JPEG XL 编码失败 (error ") + std::to_string(static_cast<int>(JxlEncoderGetError(encoder))) +
                            ")");
}

constexpr const char* kIccNotWritten = translation::TrLater("ICC 颜色配置无法写入 JPEG XL, 已按 sRGB 写入");

// libjxl must understand a profile to code colours with it; a failed call
// would leave the real encoder in an error state, so a spare one tries first.
bool usableProfile(const JxlBasicInfo& info, const Bytes& icc) {
  JxlEncoderPtr trial = JxlEncoderMake(nullptr);
  return trial && JxlEncoderSetBasicInfo(trial.get(), &info) == JXL_ENC_SUCCESS &&
         JxlEncoderSetICCProfile(trial.get(), icc.data(), icc.size()) == JXL_ENC_SUCCESS;
}

Status addMetadata(JxlEncoder* encoder, const PictureMetadata& metadata) {
  if (metadata.exif.empty() && metadata.xmp.empty()) return {};
  if (JxlEncoderUseContainer(encoder, JXL_TRUE) != JXL_ENC_SUCCESS || JxlEncoderUseBoxes(encoder) != JXL_ENC_SUCCESS)
    return Status::failure(Tr("JPEG XL 元数据写入失败"));
  if (!metadata.exif.empty()) {
    // Offset 0 to the TIFF header; the codestream carries the orientation.
    Bytes box(4, 0);
    box.insert(box.end(), metadata.exif.begin(), metadata.exif.end());
    Bytes tiff(box.begin() + 4, box.end());
    SetExifOrientationUpright(tiff);
    std::copy(tiff.begin(), tiff.end(), box.begin() + 4);
    if (JxlEncoderAddBox(encoder, "Exif", box.data(), box.size(), JXL_FALSE) != JXL_ENC_SUCCESS)
      return Status::failure(Tr("JPEG XL 元数据写入失败"));
  }
  if (!metadata.xmp.empty() &&
      JxlEncoderAddBox(encoder, "xml ", metadata.xmp.data(), metadata.xmp.size(), JXL_FALSE) != JXL_ENC_SUCCESS)
    return Status::failure(Tr("JPEG XL 元数据写入失败"));
  JxlEncoderCloseBoxes(encoder);
  return {};
}

}  // namespace

float JxlDistanceForQuality(int quality) {
  quality = std::clamp(quality, 0, 100);
  if (quality == 100) return 0.0f;
  const double distance = quality >= 30 ? 0.1 + (100 - quality) * 0.09 : 6.4 + std::pow(2.5, (30 - quality) / 5.0) / 6.25;
  return static_cast<float>(std::min(distance, 25.0));
}

int JxlEffortFor(int effort) { return effort >= 1 && effort <= 9 ? effort : 7; }

Result<PictureSize> ProbeJxl(ByteView bytes) {
  Reader reader(bytes);
  auto header = reader.read(true);
  if (!header) return Result<PictureSize>::failure(header.error());
  return reader.size();
}

Result<Bitmap> DecodeJxl(ByteView bytes) { return Reader(bytes).read(false); }

void NoteJxlMetadata(Bytes& /*jxl*/, const PictureMetadata& metadata, MetadataNotes* notes) {
  if (!notes || metadata.icc.empty()) return;
  JxlBasicInfo info;
  JxlEncoderInitBasicInfo(&info);
  info.xsize = info.ysize = 1;
  if (!usableProfile(info, metadata.icc)) notes->emplace_back(Tr(kIccNotWritten));
}

Result<Bytes> EncodeJxl(const Bitmap& bitmap, const EncodeOptions& options) {
  if (options.jxlQuality < 0 || options.jxlQuality > 100) return Result<Bytes>::failure(Tr("JPEG XL 质量须在 0 到 100 之间"));
  JxlEncoderPtr owned = JxlEncoderMake(nullptr);
  if (!owned) return Result<Bytes>::failure(Tr("JPEG XL 编码器无法启动"));
  JxlEncoder* encoder = owned.get();
  // Without a runner libjxl works on the calling thread alone. Its output is
  // the same whatever the number of threads.
  JxlThreadParallelRunnerPtr runner;
  if (options.threads > 1) {
    runner = JxlThreadParallelRunnerMake(nullptr, static_cast<std::size_t>(options.threads));
    JxlEncoderSetParallelRunner(encoder, JxlThreadParallelRunner, runner.get());
  } else if (options.lentWorkers) {
    JxlEncoderSetParallelRunner(encoder, onLentWorkers, const_cast<LentWorkers*>(options.lentWorkers));
  }
  const float distance = options.lossless ? 0.0f : JxlDistanceForQuality(options.jxlQuality);
  const bool lossless = distance == 0.0f;
  const bool alpha = bitmap.hasAlpha();
  const PictureMetadata none;
  const PictureMetadata& metadata = options.keepMetadata ? bitmap.metadata() : none;

  JxlBasicInfo info;
  JxlEncoderInitBasicInfo(&info);
  info.xsize = static_cast<std::uint32_t>(bitmap.width());
  info.ysize = static_cast<std::uint32_t>(bitmap.height());
  info.bits_per_sample = 8;
  info.num_color_channels = 3;
  info.alpha_bits = alpha ? 8 : 0;
  info.num_extra_channels = alpha ? 1 : 0;
  info.uses_original_profile = lossless ? JXL_TRUE : JXL_FALSE;
  info.orientation = static_cast<JxlOrientation>(ExifOrientation(metadata.exif));
  if (JxlEncoderSetBasicInfo(encoder, &info) != JXL_ENC_SUCCESS) return encodeFailure<Bytes>(encoder);
  if (alpha) {
    JxlExtraChannelInfo channel;
    JxlEncoderInitExtraChannelInfo(JXL_CHANNEL_ALPHA, &channel);
    channel.bits_per_sample = 8;
    if (JxlEncoderSetExtraChannelInfo(encoder, 0, &channel) != JXL_ENC_SUCCESS) return encodeFailure<Bytes>(encoder);
  }
  const bool iccUsable = !metadata.icc.empty() && usableProfile(info, metadata.icc);
  if (iccUsable) {
    if (JxlEncoderSetICCProfile(encoder, metadata.icc.data(), metadata.icc.size()) != JXL_ENC_SUCCESS)
      return encodeFailure<Bytes>(encoder);
  } else {
    JxlColorEncoding srgb;
    JxlColorEncodingSetToSRGB(&srgb, JXL_FALSE);
    if (JxlEncoderSetColorEncoding(encoder, &srgb) != JXL_ENC_SUCCESS) return encodeFailure<Bytes>(encoder);
  }
  if (Status added = addMetadata(encoder, metadata); !added) return Result<Bytes>::failure(added.error());

  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
  JxlEncoderFrameSettingsSetOption(settings, JXL_ENC_FRAME_SETTING_EFFORT, JxlEffortFor(options.effort));
  if (lossless) JxlEncoderSetFrameLossless(settings, JXL_TRUE);
  else JxlEncoderSetFrameDistance(settings, distance);

  // libjxl takes red-green-blue rows from the top.
  const int channels = bitmap.channels();
  const std::size_t rowBytes = static_cast<std::size_t>(bitmap.width()) * channels;
  JxlEncoderStatus added;
  {
    KeptBuffer kept(TakeBuffer(rowBytes * static_cast<std::size_t>(bitmap.height())));
    Bytes& rgb = kept.bytes();
    for (std::int32_t y = 0; y < bitmap.height(); ++y) {
      const std::uint8_t* in = bitmap.row(y);
      std::uint8_t* out = rgb.data() + y * rowBytes;
      for (std::int32_t x = 0; x < bitmap.width(); ++x, in += channels, out += channels) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        if (channels == 4) out[3] = in[3];
      }
    }
    const JxlPixelFormat format{static_cast<std::uint32_t>(channels), JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    added = JxlEncoderAddImageFrame(settings, &format, rgb.data(), rgb.size());
  }  // libjxl has its copy: the rows go back before the output takes its room
  if (added != JXL_ENC_SUCCESS) return encodeFailure<Bytes>(encoder);
  JxlEncoderCloseInput(encoder);

  Bytes out = TakeRoom(std::max<std::size_t>(1u << 16, bitmap.pixelBytes() / 8));
  out.resize(out.capacity());
  std::uint8_t* next = out.data();
  std::size_t available = out.size();
  for (;;) {
    const JxlEncoderStatus status = JxlEncoderProcessOutput(encoder, &next, &available);
    if (status == JXL_ENC_SUCCESS) break;
    if (status != JXL_ENC_NEED_MORE_OUTPUT) return encodeFailure<Bytes>(encoder);
    const std::size_t used = static_cast<std::size_t>(next - out.data());
    out.resize(out.size() * 2);
    next = out.data() + used;
    available = out.size() - used;
  }
  out.resize(static_cast<std::size_t>(next - out.data()));
  return out;
}

}  // namespace vantrel::imaging
