#pragma once
#include <filesystem>
#include <string>

#include "common/bytes.h"

// Seed inputs for the fuzz targets: small files of every kind each target
// reads, written into one folder per target.
namespace vantrel::fuzz::seeds {

void Write(const std::filesystem::path& folder, const std::string& name, const Bytes& bytes);
Bytes Read(const std::filesystem::path& file);
// A small picture with gradients and edges, as blue-green-red(-alpha) rows from the top.
Bytes TestPixels(int width, int height, int channels);

// BMP seeds beyond the suite.
void MakeBmpSeeds(const std::filesystem::path& folder);
void MakeJpegSeeds(const std::filesystem::path& folder);
void MakeTiffSeeds(const std::filesystem::path& folder);
void MakeGifSeeds(const std::filesystem::path& folder);
void MakePngSeeds(const std::filesystem::path& folder);
void MakeCropSeeds(const std::filesystem::path& testdata, const std::filesystem::path& folder);
void MakeWatermarkSeeds(const std::filesystem::path& testdata, const std::filesystem::path& folder);
void MakeProfileSeeds(const std::filesystem::path& folder);
// One folder each: webp, avif, jxl, heif.
void MakeNewFormatSeeds(const std::filesystem::path& out);

}  // namespace vantrel::fuzz::seeds
