// The codec floor of a benchmark job: the time the decoding and encoding
// alone take for a set of files, spread over the same number of workers as
// the real run, with the same libraries. Sources are mapped and faulted in
// before the clock starts; nothing is read from or written to disk while it
// runs. Workers keep their buffers between pictures, and the process the
// memory its pictures free, as in a run. What a run takes above this is
// overhead.
//   vantrel_codec_floor JOB WORKERS REPEATS FILE...
//   JOB: jpg2png png2jpg scale crop jpgcrop watermark jpg2webp jpg2avif jpg2jxl webp2jpg avif2jpg jxl2jpg
// Prints "wall_seconds cpu_seconds" (the median run's wall time, its CPU time).
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "batch/kept_heap.h"
#include "imaging/formats/codec.h"
#include "imaging/formats/jpeg/jpeg_codec.h"
#include "imaging/pixels/buffer_reuse.h"
#include "imaging/operations/crop_bmp.h"
#include "imaging/operations/scale_picture.h"

namespace {

using namespace vantrel;

struct Source {
  vantrel::ByteView bytes;
  imaging::Bitmap scaled;  // scale only: the half-size picture to encode
};

ByteView mapWhole(const char* path) {
  const int fd = ::open(path, O_RDONLY);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(2);
  }
  void* at = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  ::close(fd);
  if (at == MAP_FAILED) {
    std::fprintf(stderr, "cannot map %s\n", path);
    std::exit(2);
  }
  return {static_cast<const std::uint8_t*>(at), static_cast<std::size_t>(st.st_size)};
}

double cpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The codec work of one picture; false when it failed.
// Results go back to the worker's kept buffers, as in a run.
bool work(const std::string& job, const Source& source) {
  const imaging::EncodeOptions options{};
  auto kept = [](Result<Bytes> result) {
    if (!result) return false;
    const imaging::KeptBuffer written(std::move(result).value());
    return true;
  };
  if (job == "crop") return kept(imaging::CropBmp(source.bytes, {100, 200, 1000, 800}));
  if (job == "jpgcrop") {
    imaging::MetadataNotes notes;
    auto cut = imaging::DecodeJpegRegion(source.bytes, {100, 200, 1000, 800}, notes);
    return cut && kept(imaging::EncodePicture(cut.value(), imaging::Format::Jpeg, options));
  }
  auto picture = imaging::DecodePicture(source.bytes);
  if (!picture) return false;
  if (job == "jpg2png") return kept(imaging::EncodePicture(picture.value(), imaging::Format::Png, options));
  // The newer formats at the defaults the command line uses.
  if (job == "jpg2webp") return kept(imaging::EncodePicture(picture.value(), imaging::Format::Webp, options));
  if (job == "jpg2avif") return kept(imaging::EncodePicture(picture.value(), imaging::Format::Avif, options));
  if (job == "jpg2jxl") return kept(imaging::EncodePicture(picture.value(), imaging::Format::Jxl, options));
  if (job == "scale") return kept(imaging::EncodePicture(source.scaled, imaging::Format::Jpeg, options));
  // png2jpg, watermark, webp2jpg, avif2jpg, jxl2jpg
  return kept(imaging::EncodePicture(picture.value(), imaging::Format::Jpeg, options));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s JOB WORKERS REPEATS FILE...\n", argv[0]);
    return 2;
  }
  const std::string job = argv[1];
  const int workers = std::max(1, std::atoi(argv[2]));
  const int repeats = std::max(1, std::atoi(argv[3]));
  std::vector<Source> sources;
  for (int i = 4; i < argc; ++i) sources.push_back({mapWhole(argv[i]), {}});
  const batch::KeptHeap heap;
  if (job == "scale") {
    // The half-size pictures are made before the clock starts, on the workers
    // (one after the other this took longer than the timed part).
    std::atomic<std::size_t> next{0};
    std::atomic<bool> broken{false};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
      threads.emplace_back([&] {
        for (std::size_t i; (i = next.fetch_add(1)) < sources.size();) {
          auto picture = imaging::DecodePicture(sources[i].bytes);
          auto half = picture ? imaging::ScalePicture(picture.value(), picture->width() / 2, picture->height() / 2)
                              : Result<imaging::Bitmap>::failure(picture.error());
          if (!half) {
            std::fprintf(stderr, "%s: %s\n", argv[4 + i], half.error().c_str());
            broken = true;
            continue;
          }
          sources[i].scaled = std::move(half).value();
        }
      });
    for (auto& thread : threads) thread.join();
    if (broken) return 2;
  }

  struct Run {
    double wall, cpu;
  };
  std::vector<Run> runs;
  std::atomic<bool> failed{false};
  for (int r = 0; r < repeats; ++r) {
    std::atomic<std::size_t> next{0};
    const double cpuStart = cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
      threads.emplace_back([&] {
        const imaging::BufferReuse reuse;
        for (std::size_t i; (i = next.fetch_add(1)) < sources.size();)
          if (!work(job, sources[i])) failed = true;
      });
    for (auto& thread : threads) thread.join();
    runs.push_back({std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                    cpuSeconds() - cpuStart});
  }
  if (failed) {
    std::fprintf(stderr, "some pictures failed\n");
    return 1;
  }
  std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.wall < b.wall; });
  const Run& median = runs[runs.size() / 2];
  std::printf("%.3f %.2f\n", median.wall, median.cpu);
  return 0;
}
