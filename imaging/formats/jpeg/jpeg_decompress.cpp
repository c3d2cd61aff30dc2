#include "imaging/formats/jpeg/jpeg_decompress.h"
#include "translation/catalogue.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h first: its configuration decides which message codes exist.
#include <jpeglib.h>
// clang-format off
#include <jerror.h>
// clang-format on

namespace vantrel::imaging {

using translation::Tr;
namespace {

constexpr int kMaxScans = 500;
constexpr const char* kDamaged = translation::TrLater("JPEG 文件已损坏");

// Everything the callbacks share; plain data, since longjmp skips destructors.
struct Session {
  jpeg_decompress_struct info;
  jpeg_error_mgr errors;
  jpeg_progress_mgr progress;
  std::jmp_buf jump;
  bool headerOnly = false;      // warnings do not matter, a missing header does
  bool decoding = false;        // the header is read
  bool finishing = false;       // every row is out; jpeg_finish_decompress runs
  bool endedEarly = false;      // the data ran out during a scan that may yet be whole
  char failure[JMSG_LENGTH_MAX + 64] = {};
  int warningCount = 0;
  char warnings[4][JMSG_LENGTH_MAX] = {};  // the first few accepted warnings
};

Session& sessionOf(j_common_ptr info) { return *reinterpret_cast<Session*>(info->client_data); }

void libraryText(j_common_ptr info, char* out) { (*info->err->format_message)(info, out); }

[[noreturn]] void fail(j_common_ptr info, const char* ours) {
  Session& s = sessionOf(info);
  char text[JMSG_LENGTH_MAX] = {};
  libraryText(info, text);
  std::snprintf(s.failure, sizeof s.failure, Tr("%s: %s（%s）"), Tr(kDamaged), ours, text);
  std::longjmp(s.jump, 1);
}

void onError(j_common_ptr info) { fail(info, Tr("无法解码")); }

// Warnings after which rows are missing or wrong.
bool losesPixels(int code) {
  return code == JWRN_HIT_MARKER || code == JWRN_HUFF_BAD_CODE || code == JWRN_ARITH_BAD_CODE ||
         code == JWRN_MUST_RESYNC;
}

void onMessage(j_common_ptr info, int level) {
  if (level >= 0) return;  // trace output
  Session& s = sessionOf(info);
  const int code = info->err->msg_code;
  if (s.headerOnly) return;  // an end of data in the header stops it with an error
  // Arithmetic decoding stopped by a marker inside its data fills the rest
  // with zeros silently; only the missing end shows, so it fails here too.
  if (code == JWRN_JPEG_EOF && s.finishing && reinterpret_cast<j_decompress_ptr>(info)->arith_code)
    fail(info, Tr("文件在图片结束前中断"));
  if (code == JWRN_JPEG_EOF && !s.finishing) {
    // One Huffman-coded scan holding every component may have all its data
    // and only lack the end marker: the entropy decoder reads ahead. Should
    // it need bits that are not there, it says so (JWRN_HIT_MARKER), and that
    // fails below. The arithmetic decoder goes on with zeros without a word,
    // and anything else that runs out of data has lost rows or scans.
    auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    const bool oneScan = !decompress->progressive_mode && !decompress->arith_code &&
                         decompress->comps_in_scan == decompress->num_components;
    if (!s.decoding || !oneScan) fail(info, Tr("文件在图片结束前中断"));
    s.endedEarly = true;
    return;
  }
  if (losesPixels(code)) fail(info, s.endedEarly ? Tr("文件在图片结束前中断") : Tr("图片数据有错"));
  // The picture is whole: an end marker missing after the last row, bytes
  // between segments, an odd header field.
  if (s.warningCount < 4) libraryText(info, s.warnings[s.warningCount]);
  ++s.warningCount;
}

void onOutput(j_common_ptr) {}

void onProgress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans) {
    Session& s = sessionOf(info);
    std::snprintf(s.failure, sizeof s.failure, Tr("%s: 扫描次数超过 %d"), Tr(kDamaged), kMaxScans);
    std::longjmp(s.jump, 1);
  }
}

void prepare(Session& s) {
  s.info.err = jpeg_std_error(&s.errors);
  s.errors.error_exit = onError;
  s.errors.emit_message = onMessage;
  s.errors.output_message = onOutput;
  s.info.client_data = &s;
  s.progress.progress_monitor = onProgress;
}

bool readFrame(Session& s, ByteView bytes, JpegFrame& frame) {
  if (setjmp(s.jump)) return false;
  jpeg_create_decompress(&s.info);
  jpeg_mem_src(&s.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&s.info, TRUE);
  frame.width = static_cast<int>(s.info.image_width);
  frame.height = static_cast<int>(s.info.image_height);
  frame.cmyk = s.info.jpeg_color_space == JCS_CMYK || s.info.jpeg_color_space == JCS_YCCK;
  return true;
}

// Reads the header and starts decoding; false when the picture is not the
// size its header said before. libjpeg's errors jump to the caller's setjmp.
bool start(Session& s, ByteView bytes, JpegOutput output, int width, int height) {
  jpeg_create_decompress(&s.info);
  s.info.progress = &s.progress;  // after creation, which clears the rest of info
  jpeg_mem_src(&s.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&s.info, TRUE);
  s.decoding = true;
  s.info.out_color_space = output == JpegOutput::Cmyk ? JCS_CMYK : JCS_EXT_BGR;
  jpeg_start_decompress(&s.info);
  if (static_cast<int>(s.info.output_width) != width || static_cast<int>(s.info.output_height) != height) {
    std::snprintf(s.failure, sizeof s.failure, Tr("%s: 图片尺寸前后不一"), Tr(kDamaged));
    return false;
  }
  return true;
}

// Every row decoded from data that was there: only the end marker is missing.
void noteMissingEnd(Session& s) {
  if (!s.endedEarly) return;
  if (s.warningCount < 4) libraryText(reinterpret_cast<j_common_ptr>(&s.info), s.warnings[s.warningCount]);
  ++s.warningCount;
}

// After the last row: what follows it is judged as well.
void finish(Session& s) {
  s.finishing = true;
  noteMissingEnd(s);
  jpeg_finish_decompress(&s.info);
}

bool failCutShort(Session& s) {
  std::snprintf(s.failure, sizeof s.failure, "%s: %s", Tr(kDamaged), Tr("文件在图片结束前中断"));
  return false;
}

// Kept apart from the caller so that no object with a destructor lives in
// the frame that longjmp returns to.
bool run(Session& s, ByteView bytes, JpegOutput output, int width, int height, JSAMPROW* rows) {
  if (setjmp(s.jump)) return false;
  if (!start(s, bytes, output, width, height)) return false;
  while (s.info.output_scanline < s.info.output_height)
    jpeg_read_scanlines(&s.info, rows + s.info.output_scanline, s.info.output_height - s.info.output_scanline);
  finish(s);
  return true;
}

// Rows are skipped by whole iMCU rows only: libjpeg-turbo 2.1 mishandles a
// skip that ends inside a row group. Two iMCUs of margin above and beside the
// region are decoded and dropped: the upsampler sees no neighbours at the
// edge of what it decodes, and the block smoothing of a progressive file
// whose scans stop early looks two blocks away.
constexpr int kMarginIMcus = 2;

bool runRegion(Session& s, ByteView bytes, JpegOutput output, int width, int height, const JpegRegion& region,
               JSAMPROW* rows, std::uint8_t* band) {
  if (setjmp(s.jump)) return false;
  if (!start(s, bytes, output, width, height)) return false;
  const int columnsPerIMcu = s.info.max_h_samp_factor * DCTSIZE;
  const int rowsPerIMcu = s.info.max_v_samp_factor * DCTSIZE;
  const int left = std::max(0, region.x - kMarginIMcus * columnsPerIMcu);
  const int right = std::min(width, region.x + region.width + kMarginIMcus * columnsPerIMcu);
  JDIMENSION bandLeft = static_cast<JDIMENSION>(left);
  JDIMENSION bandWidth = static_cast<JDIMENSION>(right - left);
  if (bandWidth < s.info.output_width) jpeg_crop_scanline(&s.info, &bandLeft, &bandWidth);
  const int top = std::max(0, (region.y / rowsPerIMcu - kMarginIMcus) * rowsPerIMcu);
  if (top > 0) jpeg_skip_scanlines(&s.info, static_cast<JDIMENSION>(top));
  const std::size_t channels = static_cast<std::size_t>(s.info.output_components);
  const std::size_t from = (static_cast<std::size_t>(region.x) - bandLeft) * channels;
  const std::size_t rowBytes = static_cast<std::size_t>(region.width) * channels;
  const JDIMENSION bottom = static_cast<JDIMENSION>(region.y + region.height);
  while (s.info.output_scanline < bottom) {
    const int y = static_cast<int>(s.info.output_scanline);
    JSAMPROW row = band;
    if (jpeg_read_scanlines(&s.info, &row, 1) != 1) return failCutShort(s);
    if (y >= region.y) std::memcpy(rows[y - region.y], band + from, rowBytes);
  }
  noteMissingEnd(s);
  return true;  // the caller's jpeg_destroy_decompress abandons the rest
}

// The caller's band callback, whose Status must not live in a frame that
// longjmp may return to.
struct BandSink {
  const std::function<Status(const JpegBand&)>& onBand;
  Status result;
};

bool deliver(BandSink& sink, const JpegBand& band) {
  sink.result = sink.onBand(band);
  return sink.result.ok();
}

bool startBands(Session& s, ByteView bytes, JpegOutput output, int width, int height, int& rowsPerIMcu) {
  if (setjmp(s.jump)) return false;
  if (!start(s, bytes, output, width, height)) return false;
  rowsPerIMcu = s.info.max_v_samp_factor * DCTSIZE;
  return true;
}

// Bands are whole iMCU rows from the top, so every skip starts and ends on an
// iMCU-row boundary.
bool readBands(Session& s, std::span<const std::int32_t> needed, const JpegBand& strip, JSAMPROW* stripRows,
               BandSink& sink) {
  if (setjmp(s.jump)) return false;
  const int height = static_cast<int>(s.info.output_height);
  const int rowsPerIMcu = strip.count;
  std::size_t next = 0;
  while (static_cast<int>(s.info.output_scanline) < height) {
    const int top = static_cast<int>(s.info.output_scanline);
    while (next < needed.size() && needed[next] < top) ++next;
    if (next < needed.size()) {
      const int resume = (needed[next] / rowsPerIMcu - kMarginIMcus) * rowsPerIMcu;
      if (resume > top) {
        jpeg_skip_scanlines(&s.info, static_cast<JDIMENSION>(resume - top));
        continue;
      }
    }
    const int count = std::min(rowsPerIMcu, height - top);
    for (int done = 0; done < count; done = static_cast<int>(s.info.output_scanline) - top)
      if (jpeg_read_scanlines(&s.info, stripRows + done, static_cast<JDIMENSION>(count - done)) == 0)
        return failCutShort(s);
    if (!deliver(sink, JpegBand{top, count, strip.pixels, strip.stride})) return false;
  }
  finish(s);
  return true;
}

void noteWarnings(const Session& s, std::vector<std::string>& notes) {
  for (int i = 0; i < s.warningCount && i < 4; ++i) {
    char note[JMSG_LENGTH_MAX + 128];
    std::snprintf(note, sizeof note, Tr("JPEG 文件有小错，图片已完整读出（%s）"), s.warnings[i]);
    notes.push_back(note);
  }
}

}  // namespace

Result<JpegFrame> ReadJpegFrame(ByteView bytes) {
  // What every reader takes for a JPEG: libjpeg alone would skip bytes
  // between the start marker and the next one.
  if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF)
    return Result<JpegFrame>::failure(std::string(Tr(kDamaged)) + Tr(": 缺少文件头"));
  Session s;
  prepare(s);
  s.headerOnly = true;
  JpegFrame frame;
  const bool read = readFrame(s, bytes, frame);
  jpeg_destroy_decompress(&s.info);
  if (!read) return Result<JpegFrame>::failure(s.failure);
  if (frame.width <= 0 || frame.height <= 0) return Result<JpegFrame>::failure(std::string(Tr(kDamaged)) + Tr(": 图片尺寸无效"));
  return frame;
}

Status DecompressJpeg(ByteView bytes, JpegOutput output, int width, int height,
                      const std::function<std::uint8_t*(int)>& rowAt, std::vector<std::string>& notes) {
  std::vector<JSAMPROW> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = rowAt(y);
  Session s;
  prepare(s);
  const bool done = run(s, bytes, output, width, height, rows.data());
  jpeg_destroy_decompress(&s.info);
  if (!done) return Status::failure(s.failure);
  noteWarnings(s, notes);
  return {};
}

Status DecompressJpegRegion(ByteView bytes, JpegOutput output, int width, int height, const JpegRegion& region,
                            const std::function<std::uint8_t*(int)>& rowAt, std::vector<std::string>& notes) {
  std::vector<JSAMPROW> rows(static_cast<std::size_t>(region.height));
  for (int y = 0; y < region.height; ++y) rows[static_cast<std::size_t>(y)] = rowAt(y);
  // One row of the decoded band: at most the picture's width, in 4 channels.
  std::vector<std::uint8_t> band(static_cast<std::size_t>(width) * 4);
  Session s;
  prepare(s);
  const bool done = runRegion(s, bytes, output, width, height, region, rows.data(), band.data());
  jpeg_destroy_decompress(&s.info);
  if (!done) return Status::failure(s.failure);
  noteWarnings(s, notes);
  return {};
}

Status DecompressJpegBands(ByteView bytes, JpegOutput output, int width, int height,
                           std::span<const std::int32_t> neededRows,
                           const std::function<Status(const JpegBand&)>& onBand, std::vector<std::string>& notes) {
  Session s;
  prepare(s);
  BandSink sink{onBand, {}};
  int rowsPerIMcu = 0;
  bool done = startBands(s, bytes, output, width, height, rowsPerIMcu);
  if (done) {
    const std::size_t stride = static_cast<std::size_t>(width) * static_cast<std::size_t>(s.info.output_components);
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(rowsPerIMcu));
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(rowsPerIMcu));
    for (int i = 0; i < rowsPerIMcu; ++i) rows[static_cast<std::size_t>(i)] = pixels.data() + stride * static_cast<std::size_t>(i);
    done = readBands(s, neededRows, JpegBand{0, rowsPerIMcu, pixels.data(), stride}, rows.data(), sink);
  }
  jpeg_destroy_decompress(&s.info);
  if (!sink.result) return sink.result;
  if (!done) return Status::failure(s.failure);
  noteWarnings(s, notes);
  return {};
}

}  // namespace vantrel::imaging
