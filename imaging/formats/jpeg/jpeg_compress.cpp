#include "imaging/formats/jpeg/jpeg_compress.h"

#include <csetjmp>
#include <cstdio>
#include <new>
#include <string>

#include <jpeglib.h>

#include "imaging/pixels/buffer_reuse.h"
#include "translation/catalogue.h"
#include "translation/reason.h"

namespace vantrel::imaging {

using translation::Tr;
namespace {

// The file grows by this much at a time: libjpeg writes every byte it is
// given, so little is filled that is not written.
constexpr std::size_t kGrowth = 256 * 1024;

}  // namespace

struct JpegRowWriter::Session {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  jpeg_destination_mgr destination{};
  std::jmp_buf jump{};
  Bytes out;
  bool created = false;
  // Set once libjpeg or the file's memory failed; the reason stays.
  std::string failure;
  char libraryText[JMSG_LENGTH_MAX] = {};

  ~Session() {
    if (created) jpeg_destroy_compress(&info);
  }
};

namespace {

using Session = JpegRowWriter::Session;

Session& sessionOf(j_common_ptr info) { return *static_cast<Session*>(info->client_data); }

[[noreturn]] void onError(j_common_ptr info) {
  Session& s = sessionOf(info);
  (*info->err->format_message)(info, s.libraryText);
  std::longjmp(s.jump, 1);
}

void onOutput(j_common_ptr) {}

void onStart(j_compress_ptr info) {
  Session& s = sessionOf(reinterpret_cast<j_common_ptr>(info));
  s.destination.next_output_byte = s.out.data();
  s.destination.free_in_buffer = s.out.size();
}

// Called with the whole buffer written.
boolean onFull(j_compress_ptr info) {
  Session& s = sessionOf(reinterpret_cast<j_common_ptr>(info));
  const std::size_t written = s.out.size();
  bool grown = true;
  try {
    s.out.resize(written + kGrowth);
  } catch (const std::bad_alloc&) {
    grown = false;
  }
  if (!grown) {
    std::snprintf(s.libraryText, sizeof s.libraryText, "%s", "out of memory");
    std::longjmp(s.jump, 1);
  }
  s.destination.next_output_byte = s.out.data() + written;
  s.destination.free_in_buffer = s.out.size() - written;
  return TRUE;
}

void onEnd(j_compress_ptr info) {
  Session& s = sessionOf(reinterpret_cast<j_common_ptr>(info));
  s.out.resize(s.out.size() - s.destination.free_in_buffer);
}

// The settings of every JPEG written. libjpeg's errors jump to the caller's
// setjmp; no object with a destructor lives in these frames.
bool begin(Session& s, std::int32_t width, std::int32_t height, int quality) {
  if (setjmp(s.jump)) return false;
  jpeg_create_compress(&s.info);
  s.created = true;
  s.info.dest = &s.destination;
  s.info.image_width = static_cast<JDIMENSION>(width);
  s.info.image_height = static_cast<JDIMENSION>(height);
  s.info.input_components = 3;
  s.info.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&s.info);
  jpeg_set_quality(&s.info, quality, TRUE);
  // The fast DCT loses nothing visible below 96; above, its rounding would show.
  s.info.dct_method = quality >= 96 ? JDCT_ISLOW : JDCT_IFAST;
  jpeg_set_colorspace(&s.info, JCS_YCbCr);
  s.info.comp_info[0].h_samp_factor = 2;
  s.info.comp_info[0].v_samp_factor = 2;
  for (int c = 1; c < 3; ++c) s.info.comp_info[c].h_samp_factor = s.info.comp_info[c].v_samp_factor = 1;
  jpeg_start_compress(&s.info, TRUE);
  return true;
}

// The destination never suspends, so libjpeg takes every row it is given up
// to the picture's last.
bool write(Session& s, JSAMPARRAY rows, JDIMENSION count) {
  if (setjmp(s.jump)) return false;
  if (jpeg_write_scanlines(&s.info, rows, count) != count) {
    std::snprintf(s.libraryText, sizeof s.libraryText, "%s", "more rows than the picture has");
    return false;
  }
  return true;
}

bool end(Session& s) {
  if (setjmp(s.jump)) return false;
  jpeg_finish_compress(&s.info);
  return true;
}

std::string failureWith(const Session& s) { return translation::ReasonWith(Tr("JPEG 编码失败"), s.libraryText); }

}  // namespace

JpegRowWriter::JpegRowWriter(std::unique_ptr<Session> session) : session_(std::move(session)) {}
JpegRowWriter::JpegRowWriter(JpegRowWriter&& other) noexcept = default;
JpegRowWriter& JpegRowWriter::operator=(JpegRowWriter&& other) noexcept = default;
JpegRowWriter::~JpegRowWriter() {
  // An unfinished file goes back for reuse.
  if (session_) KeptBuffer(std::move(session_->out));
}

Result<JpegRowWriter> JpegRowWriter::start(std::int32_t width, std::int32_t height, int quality) {
  if (quality < 1 || quality > 100) return Result<JpegRowWriter>::failure(Tr("JPEG 质量须在 1 到 100 之间"));
  std::unique_ptr<Session> s;
  try {
    s = std::make_unique<Session>();
    // Room for a photograph at a high quality, untouched until written.
    s->out = TakeRoom(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) / 4 + kGrowth);
    s->out.resize(kGrowth);
  } catch (const std::bad_alloc&) {
    return Result<JpegRowWriter>::failure(Tr("JPEG 编码器无法启动"));
  }
  s->info.err = jpeg_std_error(&s->errors);
  s->errors.error_exit = onError;
  s->errors.output_message = onOutput;
  s->info.client_data = s.get();
  s->destination.init_destination = onStart;
  s->destination.empty_output_buffer = onFull;
  s->destination.term_destination = onEnd;
  if (width <= 0 || height <= 0 || !begin(*s, width, height, quality))
    return Result<JpegRowWriter>::failure(failureWith(*s));
  return JpegRowWriter(std::move(s));
}

Status JpegRowWriter::addRows(const std::uint8_t* const* rows, int count) {
  Session& s = *session_;
  if (!s.failure.empty()) return Status::failure(s.failure);
  // libjpeg only reads the rows; its interface is not const.
  if (count > 0 && !write(s, const_cast<JSAMPARRAY>(rows), static_cast<JDIMENSION>(count))) {
    s.failure = failureWith(s);
    return Status::failure(s.failure);
  }
  return {};
}

Result<Bytes> JpegRowWriter::finish() {
  Session& s = *session_;
  if (!s.failure.empty()) return Result<Bytes>::failure(s.failure);
  if (!end(s)) {
    s.failure = failureWith(s);
    return Result<Bytes>::failure(s.failure);
  }
  return std::move(s.out);
}

}  // namespace vantrel::imaging
