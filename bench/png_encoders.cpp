// PNG filter choices and deflaters side by side on the same pictures, for
// the choice of ours: the size of each against the PNG that ImageMagick wrote
// of the same picture (the corpus keeps it in png/ beside jpg/), and the CPU
// time per picture of the filter pass and of the deflater.
//   vantrel_png_encoders FILTERS DEFLATERS CORPUS_JPG_FILE...
// FILTERS: comma-separated from none sub up average paeth minsum entropy sample
// DEFLATERS: comma-separated from igzipL/H[/K] (level L 0-3, history bits H,
// level buffer of K thousand tokens; without K as the encoder sets it),
// deflateL (libdeflate level L), zlibL/S (zlib level L, strategy default,
// filtered, rle or huffman), or "all".
// One thread per picture; the CPU times are each thread's own.
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/whole_file.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/png/igzip_deflater.h"

namespace {

using namespace vantrel;

// CPU time of the calling thread only, so waiting for a core or for the mutex does not count,
// however many pictures run at once.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

// An empty text gives no parts and a trailing comma adds none, but "a,,b" gives an empty part in
// the middle.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  return parts;
}

// The picture as PNG stores it: RGB rows, top first.
struct Raw {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  // The cast comes first so that the whole product is computed in size_t rather than int.
  const std::uint8_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width * 3; }
};

// With the estimate p = a + b - c, the distances from p to a, b and c shorten to the three
// differences below. Ties go to a, then b, the order PNG decoders rely on. For a = 10, b = 20, c =
// 15 they are 5, 5 and 0, so c is returned.
std::uint8_t paeth(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  if (pa <= pb && pa <= pc) return static_cast<std::uint8_t>(a);
  return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// One row with one of the five filters, type byte first.
void filterRow(int type, const std::uint8_t* row, const std::uint8_t* above, std::size_t bytes, std::uint8_t* out) {
  // Stands in for the row above the first one, which PNG treats as all zeros. It is shared by the
  // threads and only read.
  static const std::vector<std::uint8_t> zeros(1 << 16);
  if (!above) above = zeros.data();
  *out++ = static_cast<std::uint8_t>(type);
  for (std::size_t i = 0; i < bytes; ++i) {
    // a is the same channel one pixel to the left, b the byte above, c the one above a. Left of
    // the first pixel they count as 0, hence the test for i >= 3.
    const int a = i >= 3 ? row[i - 3] : 0, b = above[i], c = i >= 3 ? above[i - 3] : 0;
    int predicted = 0;
    switch (type) {
      case 1: predicted = a; break;
      case 2: predicted = b; break;
      case 3: predicted = (a + b) >> 1; break;
      case 4: predicted = paeth(a, b, c); break;
    }
    // The cast wraps modulo 256, which the decoder undoes by adding: 5 - 250 = -245 is stored as
    // 11, and 250 + 11 wraps back to 5.
    out[i] = static_cast<std::uint8_t>(row[i] - predicted);
  }
}

// libpng's heuristic: the smallest sum of residuals read as signed bytes.
double minSum(const std::uint8_t* f, std::size_t bytes) {
  std::uint64_t sum = 0;
  // Bytes from 128 up stand for negative residuals, so 255 costs 1 and 200 costs 56.
  for (std::size_t i = 0; i < bytes; ++i) sum += f[i] < 128 ? f[i] : 256 - f[i];
  return static_cast<double>(sum);
}

// The order-0 entropy of the row's residuals, in bits.
double entropy(const std::uint8_t* f, std::size_t bytes) {
  // Each value that occurs n times adds n * -log2(n / bytes). Four bytes with two values twice
  // each come to 4 bits. Values that do not occur are skipped because log2(0) is not finite.
  std::array<int, 256> counts{};
  for (std::size_t i = 0; i < bytes; ++i) ++counts[f[i]];
  double bits = 0;
  for (int n : counts)
    if (n) bits -= n * std::log2(static_cast<double>(n) / bytes);
  return bits;
}

using Deflate = std::function<std::size_t(const std::vector<std::uint8_t>&)>;

std::size_t withLibdeflate(const std::vector<std::uint8_t>& data, int level) {
  libdeflate_compressor* c = libdeflate_alloc_compressor(level);
  // The bound covers the worst case, so the call cannot return 0 for lack of room.
  std::vector<std::uint8_t> out(libdeflate_zlib_compress_bound(c, data.size()));
  const std::size_t size = libdeflate_zlib_compress(c, data.data(), data.size(), out.data(), out.size());
  libdeflate_free_compressor(c);
  return size;
}

std::size_t withZlib(const std::vector<std::uint8_t>& data, int level, int strategy) {
  z_stream z{};
  // 15 window bits mean a 32 KB window with zlib header and trailer, the format PNG uses; 8 is
  // zlib's default memory level.
  deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy);
  // With room for the worst case and all the input present, a single Z_FINISH call completes the
  // stream.
  std::vector<std::uint8_t> out(deflateBound(&z, data.size()));
  z.next_in = const_cast<std::uint8_t*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  const std::size_t size = z.total_out;
  deflateEnd(&z);
  return size;
}

// igzip as the encoder drives it (128 KB at a time), with its level buffer
// of kiloTokens thousand tokens (0: its default).
std::size_t withIgzip(const std::vector<std::uint8_t>& data, int level, int historyBits, int kiloTokens) {
  // Without a token count the encoder's own deflater does the work, so its buffer choice is
  // measured too. The rest of the function drives the library directly.
  if (kiloTokens == 0) {
    Bytes out;
    out.reserve(data.size() / 2);
    imaging::IgzipDeflater deflater(out, level, historyBits);
    for (std::size_t at = 0; at < data.size(); at += 128 * 1024) {
      // 300000 bytes go in as 131072, 131072 and 37856; the second argument of add is true only
      // for the last piece. A failure shows as size 0.
      const std::size_t n = std::min<std::size_t>(128 * 1024, data.size() - at);
      if (!deflater.add(ByteView(data.data() + at, n), at + n >= data.size())) return 0;
    }
    return out.size();
  }
  // The library demands a minimum level buffer for each level; any level other than 1 or 2 takes
  // level 3's minimum here.
  const std::size_t required = level == 1 ? ISAL_DEF_LVL1_REQ : level == 2 ? ISAL_DEF_LVL2_REQ : ISAL_DEF_LVL3_REQ;
  // Four bytes per token on top of the minimum: 16 thousand tokens add 65536 bytes.
  std::vector<std::uint8_t> levelBuffer(required + 4 * 1024 * static_cast<std::size_t>(kiloTokens));
  isal_zstream s{};
  isal_deflate_init(&s);
  s.level = static_cast<std::uint32_t>(level);
  s.level_buf = levelBuffer.data();
  s.level_buf_size = static_cast<std::uint32_t>(levelBuffer.size());
  s.hist_bits = static_cast<std::uint16_t>(historyBits);
  // Zlib framing, so that header and checksum count in the size as they do for the other
  // deflaters.
  s.gzip_flag = IGZIP_ZLIB;
  // An eighth more than the input plus 1 KB leaves room for data that does not shrink.
  std::vector<std::uint8_t> out(data.size() + data.size() / 8 + 1024);
  s.next_out = out.data();
  s.avail_out = static_cast<std::uint32_t>(out.size());
  for (std::size_t at = 0; at < data.size(); at += 128 * 1024) {
    const std::size_t n = std::min<std::size_t>(128 * 1024, data.size() - at);
    s.next_in = const_cast<std::uint8_t*>(data.data() + at);
    s.avail_in = static_cast<std::uint32_t>(n);
    // Set only with the last piece; it makes igzip close the stream and write the trailer.
    s.end_of_stream = at + n >= data.size();
    if (isal_deflate(&s) != COMP_OK) return 0;
  }
  return out.size() - s.avail_out;
}

// Turns a name from the command line into a callable. The parsed numbers are captured by value
// because they are locals of this function.
Deflate deflaterNamed(const std::string& name) {
  int a = 0, b = 0;
  char word[16] = {};
  int k = 0;
  // Two numbers are enough, and k stays 0 when the third is absent, which withIgzip reads as the
  // default: igzip1/15 gives 1, 15, 0 and igzip1/15/8 gives 1, 15, 8.
  if (std::sscanf(name.c_str(), "igzip%d/%d/%d", &a, &b, &k) >= 2) return [=](auto& d) { return withIgzip(d, a, b, k); };
  if (std::sscanf(name.c_str(), "deflate%d", &a) == 1) return [=](auto& d) { return withLibdeflate(d, a); };
  if (std::sscanf(name.c_str(), "zlib%d/%15s", &a, word) == 2) {
    const std::string s = word;
    // Any word not listed, "default" among them, means the default strategy.
    const int strategy = s == "filtered" ? Z_FILTERED : s == "rle" ? Z_RLE : s == "huffman" ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY;
    return [=](auto& d) { return withZlib(d, a, strategy); };
  }
  std::fprintf(stderr, "unknown deflater %s\n", name.c_str());
  std::exit(2);
}

// The whole picture filtered by one strategy.
std::vector<std::uint8_t> filtered(const Raw& raw, const std::string& strategy) {
  // Each stored line is one byte longer than its pixels, for the filter type.
  const std::size_t bytes = static_cast<std::size_t>(raw.width) * 3, line = bytes + 1;
  std::vector<std::uint8_t> out(line * raw.height);
  static const char* kFixed[] = {"none", "sub", "up", "average", "paeth"};
  // Stays -1 for the strategies that choose anew for each row.
  int fixed = -1;
  for (int t = 0; t < 5; ++t)
    if (strategy == kFixed[t]) fixed = t;
  if (strategy == "sample") {
    // Every fixed filter on every 32nd band of 8 rows, libdeflate level 1 as
    // the judge; the smallest is used for the whole picture.
    std::size_t best = SIZE_MAX;
    // The sampled rows are 0 to 7, 256 to 263, 512 to 519 and so on. Each is filtered against its
    // true neighbour above, sampled or not, so the residuals equal those of the full pass. On a
    // tie the lower filter type stays.
    for (int t = 0; t < 5; ++t) {
      std::vector<std::uint8_t> sample;
      std::vector<std::uint8_t> one(line);
      for (int y = 0; y < raw.height; ++y) {
        if ((y / 8) % 32 != 0) continue;
        filterRow(t, raw.row(y), y ? raw.row(y - 1) : nullptr, bytes, one.data());
        sample.insert(sample.end(), one.begin(), one.end());
      }
      const std::size_t size = withLibdeflate(sample, 1);
      if (size < best) best = size, fixed = t;
    }
  }
  // Holds the five candidates for one row side by side, filter t at t * line, so the winner need
  // not be filtered again.
  std::vector<std::uint8_t> trial(5 * line);
  for (int y = 0; y < raw.height; ++y) {
    const std::uint8_t* above = y ? raw.row(y - 1) : nullptr;
    std::uint8_t* o = out.data() + line * y;
    if (fixed >= 0) {
      filterRow(fixed, raw.row(y), above, bytes, o);
      continue;
    }
    double best = 1e300;
    int chosen = 0;
    for (int t = 0; t < 5; ++t) {
      filterRow(t, raw.row(y), above, bytes, trial.data() + t * line);
      // The + 1 skips the type byte, which is no residual. Every strategy but minsum that gets
      // this far is judged by entropy.
      const double cost = strategy == "minsum" ? minSum(trial.data() + t * line + 1, bytes)
                                               : entropy(trial.data() + t * line + 1, bytes);
      if (cost < best) best = cost, chosen = t;
    }
    // Copies the winning line with its type byte in front.
    std::memcpy(o, trial.data() + chosen * line, line);
  }
  return out;
}

std::uint64_t fileSize(const std::string& path) {
  // A file that cannot be examined counts as 0 bytes.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

// corpus/jpg/x.jpg -> corpus/png/x.png
std::string magickPng(const std::string& jpg) {
  // The 9 is the 5 characters of "/jpg/" plus the 4 of ".jpg". For corpus/jpg/x.jpg, 16 long with
  // slash at 6, the name starts at 11 and is 16 - 6 - 9 = 1 long: "x".
  const std::size_t slash = jpg.rfind("/jpg/");
  return jpg.substr(0, slash) + "/png/" + jpg.substr(slash + 5, jpg.size() - slash - 9) + ".png";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s FILTERS DEFLATERS CORPUS_JPG_FILE...\n", argv[0]);
    return 2;
  }
  const auto filters = split(argv[1]);
  std::vector<std::string> deflaters = split(argv[2]);
  if (deflaters == std::vector<std::string>{"all"})
    deflaters = {"igzip0/15", "igzip1/1",      "igzip1/15",  "igzip2/15",  "igzip3/1",  "igzip3/8",    "igzip3/15",
                 "deflate1",  "deflate2",      "deflate3",   "deflate4",   "deflate6",  "deflate9",    "zlib1/default",
                 "zlib3/default", "zlib6/default", "zlib7/default", "zlib1/filtered", "zlib6/filtered", "zlib1/rle",
                 "zlib1/huffman"};
  const std::vector<std::string> files(argv + 3, argv + argc);

  // Sums over all pictures for one pair of filter and deflater; the averages are taken only when
  // printing.
  struct Cell {
    std::uint64_t bytes = 0;
    double seconds = 0;
  };
  // [filter][deflater]; filterSeconds[filter]
  std::vector<std::vector<Cell>> cells(filters.size(), std::vector<Cell>(deflaters.size()));
  std::vector<double> filterSeconds(filters.size());
  std::uint64_t magickBytes = 0;
  std::mutex lock;
  std::vector<std::thread> threads;
  // The file name is copied into each thread, and everything else is shared by reference, which
  // holds because main joins all threads before those locals end.
  for (const std::string& file : files)
    threads.emplace_back([&, file] {
      auto bytes = files::ReadWholeFile(file);
      // An unreadable file becomes a failed picture, so one test covers both reading and decoding.
      auto picture = bytes ? imaging::DecodePicture(bytes.value()) : Result<imaging::Bitmap>::failure("unread");
      if (!picture) {
        std::fprintf(stderr, "%s: cannot decode\n", file.c_str());
        std::exit(2);
      }
      Raw raw{picture->width(), picture->height(), {}};
      raw.pixels.resize(static_cast<std::size_t>(raw.width) * raw.height * 3);
      // The index 2 - c reverses the three bytes of each pixel, turning the bitmap's order into
      // the RGB that Raw holds.
      for (int y = 0; y < raw.height; ++y)
        for (int x = 0; x < raw.width; ++x)
          for (int c = 0; c < 3; ++c) raw.pixels[(static_cast<std::size_t>(y) * raw.width + x) * 3 + c] = picture->row(y)[x * 3 + 2 - c];
      for (std::size_t f = 0; f < filters.size(); ++f) {
        const double start = threadSeconds();
        const auto data = filtered(raw, filters[f]);
        const double filterTime = threadSeconds() - start;
        // Results gather here without the lock, so threads do not wait for each other while
        // deflating.
        std::vector<Cell> mine(deflaters.size());
        for (std::size_t d = 0; d < deflaters.size(); ++d) {
          const double t = threadSeconds();
          mine[d].bytes = deflaterNamed(deflaters[d])(data);
          mine[d].seconds = threadSeconds() - t;
        }
        // Guards the shared sums for the additions only, and is released at the end of each
        // filter's round.
        const std::lock_guard guard(lock);
        filterSeconds[f] += filterTime;
        for (std::size_t d = 0; d < deflaters.size(); ++d)
          cells[f][d].bytes += mine[d].bytes, cells[f][d].seconds += mine[d].seconds;
      }
      // The guard inside the loop is gone by now, so taking the same mutex again cannot deadlock.
      const std::lock_guard guard(lock);
      magickBytes += fileSize(magickPng(file));
    });
  // The sums may be read without the lock once every thread has ended.
  for (auto& thread : threads) thread.join();

  const double n = static_cast<double>(files.size());
  std::printf("%-10s %-16s %12s %14s %14s\n", "filter", "deflater", "size/IM", "filter s/pic", "deflate s/pic");
  // The size column divides total bytes by total bytes, so large pictures weigh more; 0.95 means 5
  // % smaller than ImageMagick's files.
  for (std::size_t f = 0; f < filters.size(); ++f)
    for (std::size_t d = 0; d < deflaters.size(); ++d)
      std::printf("%-10s %-16s %12.4f %14.3f %14.3f\n", filters[f].c_str(), deflaters[d].c_str(),
                  static_cast<double>(cells[f][d].bytes) / magickBytes, filterSeconds[f] / n,
                  cells[f][d].seconds / n);
  return 0;
}
